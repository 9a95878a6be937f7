/*
 * Checks the moment coefficient plots: which series reach the canvas, in what order and style, and
 * with what values. World supplies the runs, project sizes, geometry and centres; a data set is
 * built from the runs, or from listing files on disk, and inputs() ties both together for
 * update_plot_3. Expected curves come from calling the morvix transfer functions directly with the
 * same numbers. When a choice can be drawn the canvas starts afresh, with an empty set-up series
 * at index 0; when it can't, false is returned and the canvas stays as it was.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "analyses/moment_plots.h"
#include "analyses/ui/moment_plot_view.h"
#include "core/Geometry.h"
#include "core/Project.h"
#include "morvix/AeroDataSet2D.h"
#include "morvix/AeroDataSetSideslip.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/AeroReynoldsDataSet2D.h"
#include "morvix/morvix.h"
#include "morvix/vlm_dataset_support.h"
#include "plots/MplCanvas.h"
#include "runs/Run.h"

namespace {

using Vec = std::vector<double>;

// The names P1 and G1 link analysis, project, geometry and runs. The project's sizes 12, 1.4 and 9
// differ from the analysis's own 2, 0.3 and 1.6, so a result shows which set was used: the
// project's for runs, the analysis's for the vortex lattice.
struct World {
  std::vector<std::shared_ptr<run::Run>> runs;
  std::vector<std::shared_ptr<project::Project>> projects{std::make_shared<project::Project>(
      "P1", "NS_3D_SA", "", Json(12.0), Json(1.4), Json(9.0), Json(10.0), "NA")};
  std::vector<std::shared_ptr<geometry::Geometry>> geometries;
  std::shared_ptr<project::Analysis> analysis;

  explicit World(const QString &type) {
    analysis = std::make_shared<project::Analysis>(
        "A1", type, "", "P1", "G1", "C1", "3D", Json("NA"), Json("NA"), Json("NA"), Json("NA"),
        "NA", Json(0.01), Json(0.5), Json(2.0), Json(0.3), Json(1.6), Json("NA"), Json("NA"),
        Json("NA"), Json("NA"));
    // These three rows become CoG-2 to CoG-4. CoG-1 is the polar as it stands, about the
    // geometry's centre at 0.7.
    analysis->CoGs = Json::parse(R"([[1.0, 0.0, 0.0], [0.2, 0.1, 0.0], [0.5, 0.0, 0.1]])");
    geometries.push_back(std::make_shared<geometry::Geometry>(
        "G1", "NS", "", "P1", Json::array(), Json::array(), Json::array(), Json::array(), "m",
        Vec{0.7, 0.0, 0.0}, std::vector<Vec>{}));
  }
  // Also notes the id on the analysis, to keep both lists in step. The defaults of 30 for velocity
  // and 1.1 for density return in the expected values, so changing them breaks those.
  void add_run(int id, double aoa, double aos, double CD, double CY, double CL, double Cml,
               double Cmm, double Cmn, double velocity = 30.0, double density = 1.1) {
    auto r = std::make_shared<run::Run>(id, "P1", "G1", "C1", velocity, aoa, aos, 0.0, "sa",
                                        "Steady", "3D", false, 0.0, 1.5e-5, density, "Finished");
    r->CD = CD;
    r->CY = CY;
    r->CL = CL;
    r->Cml = Cml;
    r->Cmm = Cmm;
    r->Cmn = Cmn;
    runs.push_back(r);
    analysis->associated_runIDs.push_back(id);
  }
  // Hands out plain addresses into this object, so the World and the data sets must outlive the
  // result. A null data set stands for one that is absent.
  analyses::MomentInputs inputs(const morvix::AeroDataSet *polar,
                                const morvix::AeroDataSetSideslip *sideslip = nullptr) const {
    return {analysis.get(), polar, sideslip, &runs, &projects, &geometries};
  }
};

// Six angles from -2 to 13 in steps of 3. At 4 degrees, for example, CD = 0.02 + 0.001 * 16 =
// 0.036, CL = 0.6 and Cmm = -0.06.
World aerodynamics_world() {
  World w("Aerodynamics");
  for (int i = 0; i < 6; ++i) {
    const double aoa = -2.0 + 3.0 * i;
    w.add_run(i + 1, aoa, 0.0, 0.02 + 0.001 * aoa * aoa, 0.0, 0.1 * aoa + 0.2, 0.0,
              -0.01 * aoa - 0.02, 0.0);
  }
  return w;
}

void expect_style(const plots::SeriesView &s, plots::SeriesView::Kind kind, const char *marker,
                  const char *color, const char *label) {
  EXPECT_EQ(s.kind, kind);
  EXPECT_EQ(s.marker, marker);
  EXPECT_EQ(s.color, color);
  EXPECT_EQ(s.label, label);
}

void expect_near(const Vec &a, const Vec &b) {
  // A failed size check leaves this helper before the loop could read past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;
}

using Kind = plots::SeriesView::Kind;

TEST(MomentPlot, AerodynamicsCentresInTheirStyles) {
  World w = aerodynamics_world();
  const morvix::AeroDataSet2D data(w.runs);
  plots::MplCanvas canvas(nullptr, {.legend = true, .width = 10, .height = 6});
  ASSERT_TRUE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data)));
  EXPECT_EQ(canvas.y_axis_title(), "Cm");
  EXPECT_EQ(canvas.x_axis_title(), QString::fromUtf8("aoa(°)"));
  ASSERT_EQ(canvas.series_count(), 9);  // the empty set-up series, then points and curve per centre
  EXPECT_TRUE(canvas.series(0).x.empty());
  const char *markers[] = {"P", "o", "X", "v"};
  const char *colors[] = {"blue", "green", "red", "magenta"};
  const char *labels[] = {"CoG-1", "CoG-2", "CoG-3", "CoG-4"};
  // Centre k owns series 1 + 2k and 2 + 2k, so CoG-3 (k = 2) has its points at 5 and its curve at
  // 6. The points carry no label, which keeps each centre to one legend entry.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    expect_style(canvas.series(1 + 2 * k), Kind::points, markers[k], colors[k], "");
    expect_style(canvas.series(2 + 2 * k), Kind::curve, "", colors[k], labels[k]);
  }
  expect_near(canvas.series(1).y, data.Cmm_list());
  expect_near(canvas.series(2).y, data.interpolated_Cmm_list());
  // CoG-2 moved with the first run's density and speed and the project's sizes.
  const Vec moved = morvix::pitching_at_custom_CoG(
      data.interpolated_aoa_list(), data.interpolated_CD_list(), data.interpolated_CL_list(),
      data.interpolated_Cmm_list(), 1.1, 30.0, 12.0, 1.4, {0.7, 0.0, 0.0}, {1.0, 0.0, 0.0});
  expect_near(canvas.series(4).y, moved);
  expect_near(canvas.series(4).x, data.interpolated_aoa_list());
  EXPECT_EQ(canvas.legend_labels(), (QStringList{"CoG-1", "CoG-2", "CoG-3", "CoG-4"}));

  // Against CL: the points at the raw CL, the curves at the interpolated CL.
  ASSERT_TRUE(analyses_ui::update_plot_3(canvas, "Cm(CL)", w.inputs(&data)));
  EXPECT_EQ(canvas.x_axis_title(), "CL");
  expect_near(canvas.series(3).x, data.CL_list());
  expect_near(canvas.series(4).x, data.interpolated_CL_list());
}

TEST(MomentPlot, UndefinedCentresAreSkipped) {
  World w = aerodynamics_world();
  // Colour and number follow the row's position, not the count of curves drawn: CoG-3 stays red
  // although CoG-2 is missing. The set-up series plus two centres with two series each gives 5.
  w.analysis->CoGs = Json::parse(R"([["NA", "NA", "NA"], [0.2, 0.1, 0.0], ["NA", "NA", "NA"]])");
  const morvix::AeroDataSet2D data(w.runs);
  plots::MplCanvas canvas;
  analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data));
  ASSERT_EQ(canvas.series_count(), 5);
  EXPECT_EQ(canvas.series(4).label, "CoG-3");
  EXPECT_EQ(canvas.series(4).color, "red");
}

TEST(MomentPlot, ChoicesThatDoNotApplyLeaveTheCanvas) {
  World w = aerodynamics_world();
  const morvix::AeroDataSet2D data(w.runs);
  plots::MplCanvas canvas;
  analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data));
  const int before = canvas.series_count();
  // A sideslip choice, an empty one, a wrong letter case and an added suffix: the text has to
  // match exactly.
  for (const char *value : {"Cn(CY)", "", "cm(aoa)", "Cm(aoa) [aos=0]"})
    EXPECT_FALSE(analyses_ui::update_plot_3(canvas, value, w.inputs(&data))) << value;
  EXPECT_FALSE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(nullptr)));
  w.analysis->type = "Custom";
  EXPECT_FALSE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data)));
  EXPECT_EQ(canvas.series_count(), before);
  EXPECT_EQ(canvas.y_axis_title(), "Cm");
}

TEST(MomentPlot, AFailureKeepsWhatWasDrawn) {
  World w = aerodynamics_world();
  w.geometries.clear();  // no reference centre: CoG-1 only
  const morvix::AeroDataSet2D data(w.runs);
  plots::MplCanvas canvas;
  // Called directly to read the failure text, since update_plot_3 returns true even here, having
  // something to draw.
  const auto plot = analyses::moment_plot("Cm(aoa)", w.inputs(&data));
  ASSERT_TRUE(plot);
  EXPECT_FALSE(plot->failure.isEmpty());
  EXPECT_TRUE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data)));
  ASSERT_EQ(canvas.series_count(), 3);
  EXPECT_EQ(canvas.series(2).label, "CoG-1");
  // Two entries only: CoG-2 and CoG-3 drawn, then the end of the list.
  World two = aerodynamics_world();
  // Leaves rows for CoG-2 and CoG-3. With CoG-1 that makes 1 + 3 * 2 = 7 series.
  two.analysis->CoGs.erase(2);
  analyses_ui::update_plot_3(canvas, "Cm(aoa)", two.inputs(&data));
  EXPECT_EQ(canvas.series_count(), 7);
}

TEST(MomentPlot, VortexLatticeMachFiveTenthsIs170MetresPerSecond) {
  QTemporaryDir dir;
  using namespace vlm_dataset_test;
  const double angles[] = {-2, 0, 2, 4, 6};
  // The files carry the analysis name and the angle, such as A1.aoa-2, and must exist before the
  // data set is built from the directory.
  for (double a : angles)
    write(dir.filePath(QString("A1.aoa%1").arg(a)),
          listing({wing(0.1 * a + 0.2, 0.01 + 0.001 * a, -0.02 * a)}));
  World w("Forward long. stab. limit (VLM)");
  const morvix::AeroDataSetVLM data(*w.analysis, dir.path());
  ASSERT_FALSE(data.interpolated_data.empty());
  w.add_run(1, 0, 0, 0.1, 0, 0.1, 0, 0, 0, 99.0, 0.5);  // not used by a vortex-lattice plot
  plots::MplCanvas canvas;
  ASSERT_TRUE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data)));
  ASSERT_EQ(canvas.series_count(), 9);
  // Mach 0.5 times 340 gives the 170 m/s, the density is 1.225, and the sizes are the analysis's
  // own. Series 7 holds the points of CoG-4, hence the raw lists and the third centre.
  const Vec moved = morvix::pitching_at_custom_CoG(data.aoa_list(), data.CD_list(), data.CL_list(),
                                                   data.Cmm_list(), 1.225, 170.0, 2.0, 0.3,
                                                   {0.7, 0.0, 0.0}, {0.5, 0.0, 0.1});
  expect_near(canvas.series(7).y, moved);
  // A Mach number that is not a number: nothing drawn, the canvas kept.
  w.analysis->VLM_mach = "NA";
  EXPECT_FALSE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data)));
  EXPECT_EQ(canvas.series_count(), 9);
}

TEST(MomentPlot, SideslipYawAndRoll) {
  World w("Sideslip");
  for (int i = 0; i < 5; ++i) {
    const double aos = -4.0 + 2.0 * i;
    w.add_run(i + 1, 0.0, aos, 0.03, -0.01 * aos, 0.3, -0.002 * aos, -0.02, 0.003 * aos);
  }
  const morvix::AeroDataSetSideslip data(w.runs);
  plots::MplCanvas canvas;
  ASSERT_TRUE(analyses_ui::update_plot_3(canvas, "Cn(aos)", w.inputs(nullptr, &data)));
  EXPECT_EQ(canvas.y_axis_title(), "Cn");
  EXPECT_EQ(canvas.x_axis_title(), QString::fromUtf8("aos(°)"));
  ASSERT_EQ(canvas.series_count(), 9);
  // Yaw takes the project's 9.0 where pitch takes 1.4, and CY in place of CL. Series 5 holds the
  // points of CoG-3, so the second centre is used.
  const Vec moved =
      morvix::yawing_at_custom_CoG(data.aoy_list(), data.CD_list(), data.CY_list(), data.Cmn_list(),
                                   1.1, 30.0, 12.0, 9.0, {0.7, 0.0, 0.0}, {0.2, 0.1, 0.0});
  expect_near(canvas.series(5).y, moved);
  ASSERT_TRUE(analyses_ui::update_plot_3(canvas, "Cl(CY)", w.inputs(nullptr, &data)));
  EXPECT_EQ(canvas.y_axis_title(), "Cl");
  EXPECT_EQ(canvas.x_axis_title(), "CY");
  expect_near(canvas.series(1).x, data.CY_list());
  expect_near(canvas.series(1).y, data.Cml_list());
}

TEST(MomentPlot, ExportWritesOneImagePerChoice) {
  World w = aerodynamics_world();
  const morvix::AeroDataSet2D data(w.runs);
  plots::MplCanvas canvas(nullptr, {.legend = true, .width = 10, .height = 6});
  QTemporaryDir dir;
  // The choices are drawn on this same canvas, so it would be left on Cm(CL); the x title checked
  // below shows that the current choice is drawn again.
  const QStringList files = analyses_ui::export_moment_plots(
      canvas, {"Cm(aoa)", "Cm(CL)"}, "Cm(aoa)", dir.path(), w.inputs(&data));
  EXPECT_EQ(files.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("plot3_Cm(aoa).png")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("plot3_Cm(CL).png")));
  EXPECT_EQ(canvas.x_axis_title(), QString::fromUtf8("aoa(°)"));  // the current choice again
  if (const QByteArray out = qgetenv("NIMBREL_PLOT_OUT"); !out.isEmpty())
    canvas.fig.savefig(QString::fromUtf8(out) + "/plot3_Cm(aoa).png");
}

}  // namespace

namespace {

TEST(MomentPlot, ReynoldsCorrectedCurves) {
  World w("Aerodynamics-with-Reynolds-correction");
  int id = 1;
  for (double velocity : {20.0, 40.0})
    for (int i = 0; i < 5; ++i) {
      const double aoa = -2.0 + 3.0 * i;
      w.add_run(id++, aoa, 0.0, 0.02 + 0.001 * aoa * aoa, 0.0, 0.1 * aoa + 0.2, 0.0, -0.01 * aoa,
                0.0, velocity);
    }
  // The same velocities as the runs; without this entry nothing is drawn, as the last step shows.
  w.analysis->param_dict["velocity"] = Json::array({20.0, 40.0});
  w.analysis->mass = 400;
  w.analysis->CoGs = Json::parse(R"([[1.0, 0.0, 0.0], ["NA", "NA", "NA"], [0.5, 0.0, 0.1]])");
  const morvix::AeroReynoldsDataSet2D data(w.runs);
  plots::MplCanvas canvas;
  // No performance results yet: the two polars' points only.
  ASSERT_TRUE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data)));
  ASSERT_EQ(canvas.series_count(), 3);
  EXPECT_EQ(canvas.series(1).marker, "p");
  EXPECT_EQ(canvas.series(2).color, "blue");
  // A non-empty list is what brings in the corrected curves; before this the canvas has points
  // alone.
  w.analysis->power_needed = Json::parse("[[0, 30, 10]]");
  ASSERT_TRUE(analyses_ui::update_plot_3(canvas, "Cm(CL)", w.inputs(&data)));
  // The centres have curves without points here. CoG-3 is undefined and skipped, and the colours
  // go by the order drawn: CoG-4 gets red, not the magenta it has in the plain plot.
  ASSERT_EQ(canvas.series_count(), 6);  // set-up, two point sets, CoG-1, CoG-2, CoG-4
  EXPECT_EQ(canvas.series(3).label, "CoG-1");
  EXPECT_EQ(canvas.series(4).color, "green");
  EXPECT_EQ(canvas.series(5).label, "CoG-4");
  EXPECT_EQ(canvas.series(5).color, "red");
  const morvix::Table table = data.reynolds_corrected_polar(12.0, 0.0, 400);
  Vec a, cd, cl, cm;
  // The columns are angle, CD, CL and Cm, in the order the transfer function takes them.
  for (const auto &row : table) {
    a.push_back(row[0]);
    cd.push_back(row[1]);
    cl.push_back(row[2]);
    cm.push_back(row[3]);
  }
  expect_near(canvas.series(3).x, cl);
  expect_near(canvas.series(3).y, cm);
  // Mean of the two velocities of the polar, the first run's density.
  expect_near(canvas.series(4).y,
              morvix::pitching_at_custom_CoG(a, cd, cl, cm, 1.1, 30.0, 12.0, 1.4, {0.7, 0, 0},
                                             {1.0, 0.0, 0.0}));
  // Cm(aoa) without the velocities in the analysis: nothing drawn.
  w.analysis->param_dict = Json::object();
  EXPECT_FALSE(analyses_ui::update_plot_3(canvas, "Cm(aoa)", w.inputs(&data)));
  EXPECT_EQ(canvas.series_count(), 6);
}

}  // namespace
