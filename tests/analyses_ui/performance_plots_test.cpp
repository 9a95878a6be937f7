/*
 * Exercises the two plots of an analysis and their export to pictures: update_plot_1 draws polar
 * curves from a data set of runs, and update_plot_2 draws power curves from lists stored in the
 * analysis itself. The tests build synthetic input with analysis_of and polar_runs, pass it to an
 * update function together with a choice string, and read titles, limits and series back from the
 * canvas. The return value tells whether the choice could be drawn. Canvases are reused between
 * calls on purpose, so that what a later call replaces, keeps or adds can be seen.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "analyses/performance_results.h"
#include "analyses/ui/performance_plot_views.h"
#include "core/Project.h"
#include "morvix/AeroDataSet2D.h"
#include "morvix/AeroDataSetSideslip.h"
#include "plots/MplCanvas.h"
#include "runs/Run.h"

namespace {

using Vec = std::vector<double>;

// Fills everything but the type with fixed values. The tests set the power fields they need on the
// returned object, since no power data is passed in here.
std::shared_ptr<project::Analysis> analysis_of(const QString &type) {
  return std::make_shared<project::Analysis>("A1", type, "", "P1", "G1", "C1", "3D", Json("NA"),
                                             Json("NA"), Json("NA"), Json("NA"), "NA", Json(0.01),
                                             Json(0.5), Json(2.0), Json(0.3), Json(1.6), Json("NA"),
                                             Json("NA"), Json("NA"), Json("NA"));
}

// Builds runs whose angle starts at -2 and grows by 3, so six runs give -2, 1, 4, 7, 10 and 13.
// With sideslip the angle goes into the second angle argument and the first stays 0.
std::vector<std::shared_ptr<run::Run>> polar_runs(int count, bool sideslip = false) {
  std::vector<std::shared_ptr<run::Run>> runs;
  for (int i = 0; i < count; ++i) {
    const double angle = -2.0 + 3.0 * i;
    auto r = std::make_shared<run::Run>(i + 1, "P1", "G1", "C1", 30.0, sideslip ? 0.0 : angle,
                                        sideslip ? angle : 0.0, 0.0, "sa", "Steady", "3D", false,
                                        0.0, 1.5e-5, 1.225, "Finished");
    // At angle 4 this gives CD 0.036 and CL 0.6. CD falls from 0.024 at -2 to 0.021 at 1 and then
    // rises, so a plot over CD gets x values that do not simply increase.
    r->CD = 0.02 + 0.001 * angle * angle;
    r->CY = -0.01 * angle;
    r->CL = sideslip ? 0.3 : 0.1 * angle + 0.2;
    r->Cml = 0.0;
    r->Cmm = 0.0;
    r->Cmn = 0.0;
    runs.push_back(r);
  }
  return runs;
}

// The size check must come first, as the loop indexes b by the length of a. A failed ASSERT leaves
// this helper but not the test that called it.
void expect_near(const Vec &a, const Vec &b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << i;
}

TEST(PolarPlot, OnePolarChoices) {
  const auto analysis = analysis_of("Aerodynamics");
  const auto runs = polar_runs(6);
  const morvix::AeroDataSet2D data(runs);
  plots::MplCanvas canvas(nullptr, {.width = 10, .height = 6});
  // The inputs are raw pointers, so the analysis and the data set must outlive the calls. The
  // second place takes the 2D data set and the third the sideslip one.
  const analyses_ui::PolarInputs in{analysis.get(), &data, nullptr, nullptr};
  struct Case {
    const char *value, *y, *x;
    // The expected points come from the data set itself, so the cases check which list lands on
    // which axis, not how the lists are computed.
    Vec xs, ys;
  } cases[] = {{"CL(aoa)", "CL", "AoA(°)", data.aoa_list(), data.CL_list()},
               {"CD(aoa)", "CD", "AoA(°)", data.aoa_list(), data.CD_list()},
               {"L/D(aoa)", "L/D", "AoA(°)", data.aoa_list(), data.LDratio_list()},
               {"CL(CD)", "CL", "CD", data.CD_list(), data.CL_list()},
               {"CD(CL)", "CD", "CL", data.CL_list(), data.CD_list()}};
  // One canvas serves all five cases. The count of three in every round shows that a new polar
  // replaces the previous one instead of adding to it.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(analyses_ui::update_plot_1(canvas, c.value, in));
    EXPECT_EQ(canvas.y_axis_title(), c.y);
    EXPECT_EQ(canvas.x_axis_title(), QString::fromUtf8(c.x));
    ASSERT_EQ(canvas.series_count(), 3);
    expect_near(canvas.series(1).x, c.xs);
    expect_near(canvas.series(1).y, c.ys);
    EXPECT_EQ(canvas.series(1).marker, "P");
    EXPECT_EQ(canvas.series(2).label, "polar-akima");
    EXPECT_EQ(canvas.series(2).color, "blue");
    EXPECT_EQ(canvas.series(2).x.size(), 200u);
  }
  // Refused choices must leave the canvas as it was: the last accepted case was CD(CL), so three
  // series and the CD title remain.
  for (const char *value : {"", "CY(aoa)", "CL(aoa)_[aos=0]"})
    EXPECT_FALSE(analyses_ui::update_plot_1(canvas, value, in)) << value;
  EXPECT_EQ(canvas.series_count(), 3);
  EXPECT_EQ(canvas.y_axis_title(), "CD");
  // A valid choice is refused as well when its data set is null.
  EXPECT_FALSE(
      analyses_ui::update_plot_1(canvas, "CL(aoa)", {analysis.get(), nullptr, nullptr, nullptr}));
}

// One run is too few for a curve, yet the call succeeds: the axes get their titles, and one series
// is left instead of the three seen with enough runs.
TEST(PolarPlot, TooFewRunsGiveLabelledEmptyAxes) {
  const auto analysis = analysis_of("Sideslip");
  const auto runs = polar_runs(1, true);
  const morvix::AeroDataSetSideslip data(runs);
  plots::MplCanvas canvas;
  ASSERT_TRUE(
      analyses_ui::update_plot_1(canvas, "CL(aos)", {analysis.get(), nullptr, &data, nullptr}));
  EXPECT_EQ(canvas.series_count(), 1);
  EXPECT_EQ(canvas.x_axis_title(), QString::fromUtf8("AoS(°)"));
  // Four sideslip runs have angles -2, 1, 4 and 7, so CY runs from 0.02 down to -0.07 and the x
  // values of CD(CY) decrease with the angle.
  const auto more = polar_runs(4, true);
  const morvix::AeroDataSetSideslip data4(more);
  ASSERT_TRUE(
      analyses_ui::update_plot_1(canvas, "CD(CY)", {analysis.get(), nullptr, &data4, nullptr}));
  EXPECT_EQ(canvas.x_axis_title(), "CY");
  expect_near(canvas.series(1).x, data4.CY_list());
  expect_near(canvas.series(1).y, data4.CD_list());
}

struct PowerCase {
  const char *choice;
  double x_hi, y_hi;
  const char *ylabel, *xlabel;
};

// The upper limits are 1.2 times the largest values, converted afterwards: 50 m/s gives 60 m/s or
// 60 * 1.943844 = 116.63064 kn, and 80 kW gives 96 kW or 96 * 1.341022 = 128.738112 HP.
TEST(PowerPlot, RangesWithHeadroomInEachUnitPair) {
  const auto analysis = analysis_of("Aerodynamics");
  analysis->power_models = Json::parse(R"([["engine", 2700]])");
  // The second and third numbers of an entry are what gets plotted, as velocity and power. The
  // velocities fall from 30 to 22 on purpose, so that any sorting would show.
  analysis->power_needed = Json::parse("[[2, 30, 40.0], [4, 25, 30.0], [6, 22, 35.0]]");
  analysis->power_avail = Json::parse("[[1, 10.0], [2, 20.0], [50, 80.0]]");
  analysis->max_vel = 50;
  analysis->max_power = 80.0;
  const PowerCase cases[] = {
      {"Power (kW) / Velocity TAS (m/s)", 60, 96, "Power (kW)", "Velocity TAS (m/s)"},
      {"Power (HP) / Velocity TAS (kn)", 116.63064, 128.738112, "Power (HP)", "Velocity TAS (kn)"},
      {"Power (HP) / Velocity TAS (m/s)", 60, 128.738112, "Power (HP)", "Velocity TAS (m/s)"},
      {"Power (kW) / Velocity TAS (kn)", 116.63064, 96, "Power (kW)", "Velocity TAS (kn)"},
  };
  plots::MplCanvas canvas(nullptr, {.legend = true, .width = 10, .height = 6});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.choice);
    ASSERT_TRUE(analyses_ui::update_plot_2(canvas, c.choice, *analysis, true));
    EXPECT_NEAR(canvas.axes.get_xlim().first, 0, 1e-12);
    EXPECT_NEAR(canvas.axes.get_xlim().second, c.x_hi, 1e-9);
    EXPECT_NEAR(canvas.axes.get_ylim().second, c.y_hi, 1e-9);
    EXPECT_EQ(canvas.y_axis_title(), c.ylabel);
    EXPECT_EQ(canvas.x_axis_title(), c.xlabel);
    ASSERT_EQ(canvas.series_count(), 2);
    EXPECT_EQ(canvas.series(0).label, "Required power");
    EXPECT_EQ(canvas.series(0).color, "blue");
    EXPECT_EQ(canvas.series(1).label, "Available power");
    EXPECT_EQ(canvas.series(1).color, "red");
  }
  // The required power follows its stored order, in the chosen units.
  analyses_ui::update_plot_2(canvas, "Power (HP) / Velocity TAS (kn)", *analysis, true);
  // For the first entry, 30 m/s becomes 58.31532 kn and 40 kW becomes 53.64088 HP.
  expect_near(canvas.series(0).x, {30 * 1.943844, 25 * 1.943844, 22 * 1.943844});
  expect_near(canvas.series(0).y, {40 * 1.341022, 30 * 1.341022, 35 * 1.341022});
  // Setting this variable to a folder saves the last plot there for a look by eye. Unset or empty,
  // it changes nothing.
  if (const QByteArray out = qgetenv("NIMBREL_PLOT_OUT"); !out.isEmpty())
    canvas.fig.savefig(QString::fromUtf8(out) + "/plot2_power.png");
}

TEST(PowerPlot, NothingNewWithoutAChoiceDatasetOrModel) {
  const auto analysis = analysis_of("Aerodynamics");
  analysis->power_models = Json::parse(R"([["engine", 2700]])");
  analysis->power_avail = Json::parse("[[1, 10.0], [2, 20.0]]");
  analysis->max_vel = 2;
  plots::MplCanvas canvas(nullptr, {.legend = true});
  ASSERT_TRUE(
      analyses_ui::update_plot_2(canvas, "Power (kW) / Velocity TAS (m/s)", *analysis, true));
  // Unlike the polar plot, a refused power plot does touch the canvas: the empty choice, the false
  // flag and the empty model list add one series apiece, while the curve drawn first stays at
  // index 0.
  const int before = canvas.series_count();
  EXPECT_FALSE(analyses_ui::update_plot_2(canvas, "", *analysis, true));
  EXPECT_FALSE(
      analyses_ui::update_plot_2(canvas, "Power (kW) / Velocity TAS (m/s)", *analysis, false));
  analysis->power_models = Json::array();
  EXPECT_FALSE(
      analyses_ui::update_plot_2(canvas, "Power (kW) / Velocity TAS (m/s)", *analysis, true));
  EXPECT_EQ(canvas.series_count(), before + 3);  // only the empty set-up series were added
  EXPECT_EQ(canvas.series(0).label, "Available power");
}

}  // namespace

namespace {

// A slash in a choice would act as a folder separator in the file name, so L/D(aoa) is saved as
// plot1_LD(aoa).png. The power pictures are numbered instead.
TEST(PolarPlot, ExportNamesDropTheSlash) {
  const auto analysis = analysis_of("Aerodynamics");
  analysis->power_models = Json::parse(R"([["engine", 2700]])");
  analysis->power_avail = Json::parse("[[1, 10.0], [2, 20.0]]");
  const auto runs = polar_runs(6);
  const morvix::AeroDataSet2D data(runs);
  plots::MplCanvas plot1, plot2(nullptr, {.legend = true});
  QTemporaryDir dir;
  // The choice after the list is the one left on the canvas, hence the CL title below although L/D
  // comes last in the list.
  const QStringList polar =
      analyses_ui::export_polar_plots(plot1, {"CL(aoa)", "L/D(aoa)"}, "CL(aoa)", dir.path(),
                                      {analysis.get(), &data, nullptr, nullptr});
  EXPECT_EQ(polar.size(), 2);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("plot1_LD(aoa).png")));
  EXPECT_EQ(plot1.y_axis_title(), "CL");
  const QStringList power = analyses_ui::export_power_plots(plot2, analyses::power_plot_choices(),
                                                            "Power (kW) / Velocity TAS (m/s)",
                                                            dir.path(), *analysis, true);
  EXPECT_EQ(power.size(), 4);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("plot2_3.png")));
}

}  // namespace
