// MplCanvas: what a page hands to the canvas is what the plot area holds, and
// the figure comes out as a PNG of the figure's size.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "plots/MplCanvas.h"

using plots::CanvasOptions;
using plots::CurveStyle;
using plots::MplCanvas;
using plots::PointsStyle;
using plots::SeriesView;

namespace {

// Feeds curves, points, lines and titles to a canvas and reads back what it holds: series in the
// order added, texts, lines, legend, axis titles and ranges. Some tests also save the figure and
// examine the PNG. draw_count() shows which calls redraw: adding points or a curve does, while
// titles, vertical lines and clearing do not. Most tests share xs and ys, whose uneven steps and
// falling value would expose a series that was resampled or sorted by y.
const std::vector<double> xs = {0.0, 1.0, 2.0, 4.0};
const std::vector<double> ys = {1.0, 3.0, 2.0, 5.0};

}  // namespace

// The pixel size is inches times dpi, 5 x 3 at 100 by default. When a layout stretches the widget
// the dpi stays and the inches follow, so 900 pixels become a width of 9.0.
TEST(MplCanvas, DefaultsGiveA500By300FigureThatGrowsWithItsLayout) {
  QWidget host;
  MplCanvas canvas;
  EXPECT_EQ(canvas.size(), QSize(500, 300));
  EXPECT_EQ(canvas.sizeHint(), QSize(500, 300));
  EXPECT_DOUBLE_EQ(canvas.fig.width(), 5.0);
  EXPECT_DOUBLE_EQ(canvas.fig.height(), 3.0);
  EXPECT_DOUBLE_EQ(canvas.fig.dpi(), 100.0);
  EXPECT_EQ(canvas.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(canvas.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  EXPECT_TRUE(canvas.grid);
  EXPECT_FALSE(canvas.legend);
  EXPECT_TRUE(canvas.xlabel.isEmpty());
  EXPECT_EQ(canvas.series_count(), 0);
  EXPECT_FALSE(canvas.grid_visible());  // nothing drawn yet: the empty plot area

  auto *layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(&canvas);
  host.resize(900, 700);
  host.show();
  // Applies the layout at once, so the new size can be read without waiting for the event loop.
  layout->activate();
  EXPECT_EQ(canvas.size(), QSize(900, 700));
  EXPECT_DOUBLE_EQ(canvas.fig.width(), 9.0);
  // Adding the canvas to the layout made it a child of host, yet it lives on the stack. Detaching
  // it ends that ownership before either object is destroyed.
  layout->removeWidget(&canvas);
  canvas.setParent(nullptr);
}

TEST(MplCanvas, ParentAndSizeFromTheOptions) {
  QWidget form;
  // Created with new because the form, as its parent, deletes it.
  auto *canvas = new MplCanvas(&form, {.legend = true, .width = 10, .height = 6});
  EXPECT_EQ(canvas->parentWidget(), &form);
  EXPECT_EQ(canvas->size(), QSize(1000, 600));
  EXPECT_TRUE(canvas->legend);
  EXPECT_TRUE(canvas->grid);
}

TEST(MplCanvas, FigureWithCurvePointsLineLegendAndTitleIsSavedAsPng) {
  QTemporaryDir dir;
  MplCanvas canvas(nullptr, {.legend = true, .xlabel = "CD", .ylabel = "CL"});
  canvas.set_title("Polar");
  // Vertical lines are kept apart from the series, so the curve added next is still series 0 and
  // the count below is 3.
  canvas.add_axvlines(std::vector<double>{1.5, 3.0});
  canvas.add_curve(xs, ys, {.color = "blue", .linestyle = "--", .label = "polar-akima"});
  canvas.add_points(xs, ys, {.marker = "P", .color = "#66b3ff", .label = "runs"});
  canvas.add_points(xs, ys, {.marker = "o", .color = "green"});  // no label: not in the legend

  const QString path = dir.filePath("polar.png");
  ASSERT_TRUE(canvas.fig.savefig(path));
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(QFileInfo(path).size(), 0);
  EXPECT_EQ(image.size(), QSize(500, 300));

  ASSERT_EQ(canvas.series_count(), 3);
  const SeriesView curve = canvas.series(0);
  EXPECT_EQ(curve.kind, SeriesView::Kind::curve);
  EXPECT_EQ(curve.x, xs);
  EXPECT_EQ(curve.y, ys);
  EXPECT_EQ(curve.drawn_color, QColor("#0000ff"));
  EXPECT_DOUBLE_EQ(curve.line_width, 2.0);
  EXPECT_TRUE(curve.draws_line);
  EXPECT_FALSE(curve.draws_symbols);
  // Dash length followed by gap length, the numbers matplotlib uses for "--".
  EXPECT_EQ(curve.dashes, (std::vector<double>{3.7, 1.6}));

  const SeriesView points = canvas.series(1);
  EXPECT_EQ(points.kind, SeriesView::Kind::points);
  EXPECT_EQ(points.x, xs);
  EXPECT_EQ(points.marker, "P");
  EXPECT_EQ(points.drawn_color, QColor("#66b3ff"));
  EXPECT_DOUBLE_EQ(points.line_width, 0.0);
  EXPECT_TRUE(points.draws_symbols);
  EXPECT_FALSE(points.draws_line);

  // The lines come back in the order given, although they were added before any series existed.
  EXPECT_EQ(canvas.axvlines(), (std::vector<double>{1.5, 3.0}));
  EXPECT_EQ(canvas.legend_labels(), (QStringList{"polar-akima", "runs"}));
  ASSERT_EQ(canvas.texts().size(), 1u);
  EXPECT_EQ(canvas.texts()[0].text, "Polar");
  EXPECT_EQ(canvas.texts()[0].position, QPointF(0.5, 1.1));
  EXPECT_DOUBLE_EQ(canvas.texts()[0].font_size, 14.0);
  EXPECT_EQ(canvas.x_axis_title(), "CD");
  EXPECT_EQ(canvas.y_axis_title(), "CL");
  EXPECT_TRUE(canvas.grid_visible());
}

TEST(MplCanvas, SavingReplacesAnExistingFileAndReportsAnUnwritablePath) {
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.png");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The old content is no image, so the picture read back below can only come from savefig.
  old.write("not an image");
  old.close();
  MplCanvas canvas(nullptr, {.width = 4, .height = 2, .dpi = 50});
  canvas.add_curve(xs, ys);
  ASSERT_TRUE(canvas.fig.savefig(path));
  // 4 x 2 inches at 50 dpi make 200 x 100 pixels.
  EXPECT_EQ(QImage(path).size(), QSize(200, 100));
  // A missing folder is reported through the return value, not by an exception, and callers have
  // to check it.
  EXPECT_FALSE(canvas.fig.savefig(dir.filePath("missing-folder/plot.png")));
}

TEST(MplCanvas, LegendLayoutLeavesTheRightOfTheFigureToTheLegend) {
  MplCanvas canvas(nullptr, {.legend = true});
  canvas.add_curve(xs, ys, {.label = "a"});
  // left 0.1, bottom 0.16, width 0.6, height 0.75 of a 500 x 300 figure
  EXPECT_EQ(canvas.plot_area(), QRect(50, 27, 300, 225));
  // upper-left corner at (1.05, 1) of the plot area, no gap
  EXPECT_EQ(canvas.legend_area().topLeft(), QPoint(50 + 315, 27));
}

TEST(MplCanvas, WithoutLegendThePlotAreaFillsTheFigure) {
  MplCanvas canvas;
  canvas.add_curve(xs, ys, {.label = "a"});
  const QRect area = canvas.plot_area();
  // A lower bound instead of an exact size. The 300 pixels of the legend layout would fail it, so
  // this shows that no room is kept for a legend.
  EXPECT_GT(area.width(), 400);
  EXPECT_GT(area.height(), 220);
  EXPECT_FALSE(canvas.legend_visible());
  EXPECT_TRUE(canvas.legend_labels().isEmpty());
}

// One row of the legend test. The name also becomes the suffix of the generated test, so it must
// be unique and made of letters, digits and underscores.
struct LegendCase {
  const char *name;
  bool legend;
  std::vector<QString> labels;  // one series per label; empty: unlabelled
  QStringList expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LegendCase. It makes failures show the case name instead of raw bytes.
void PrintTo(const LegendCase &c, std::ostream *os) {
  *os << c.name;
}

// Adds nothing of its own and only ties the parameter type to the suite name.
class LegendEntries : public testing::TestWithParam<LegendCase> {};

TEST_P(LegendEntries, OnlyLabelledSeriesInTheOrderAdded) {
  const LegendCase &c = GetParam();
  MplCanvas canvas(nullptr, {.legend = c.legend});
  for (std::size_t i = 0; i < c.labels.size(); ++i) {
    // Alternates between curves and points, so the expected order runs across both kinds. For "c",
    // "a", "b" the middle entry is a points series, and it must not be moved behind the curves.
    if (i % 2 == 0)
      canvas.add_curve(xs, ys, {.label = c.labels[i]});
    else
      canvas.add_points(xs, ys, {.marker = "o", .label = c.labels[i]});
  }
  EXPECT_EQ(canvas.legend_labels(), c.expected);
  // A legend that is switched on but has no labelled series is not shown either.
  EXPECT_EQ(canvas.legend_visible(), !c.expected.isEmpty());
}

// The lambda names each instance after its row, which gives readable test names instead of index
// numbers.
INSTANTIATE_TEST_SUITE_P(
    MplCanvas, LegendEntries,
    testing::Values(LegendCase{"legend_off", false, {"a", "b"}, {}},
                    LegendCase{"in_order", true, {"c", "a", "b"}, {"c", "a", "b"}},
                    LegendCase{"unlabelled_left_out", true, {"a", "", "b", ""}, {"a", "b"}},
                    LegendCase{"nothing_labelled", true, {"", ""}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MplCanvas, ClearPlotsEmptiesEverythingAndTheNextCurveRestoresTheFields) {
  MplCanvas canvas(nullptr, {.legend = true, .xlabel = "V", .ylabel = "P"});
  canvas.set_title("Power");
  canvas.add_axvlines(std::vector<double>{2.0});
  canvas.add_curve(xs, ys, {.label = "required"});
  canvas.axes.set_aspect("equal");
  // Taken after the curve has drawn, as the base for both comparisons below.
  const int draws = canvas.draw_count();

  canvas.clear_plots();
  EXPECT_EQ(canvas.draw_count(), draws);  // no redraw
  EXPECT_EQ(canvas.series_count(), 0);
  EXPECT_TRUE(canvas.axvlines().empty());
  EXPECT_TRUE(canvas.texts().empty());
  EXPECT_FALSE(canvas.legend_visible());
  EXPECT_FALSE(canvas.grid_visible());
  EXPECT_TRUE(canvas.x_axis_title().isEmpty());
  EXPECT_TRUE(canvas.y_axis_title().isEmpty());
  EXPECT_EQ(canvas.axes.get_aspect(), "auto");
  // Clearing empties the plot but keeps the canvas fields, and the next add call sets the axes up
  // from them again.
  EXPECT_EQ(canvas.xlabel, "V");
  EXPECT_TRUE(canvas.legend);

  // The field is read when a series is added, so a change made between clearing and adding takes
  // effect. The untouched ylabel comes back as "P".
  canvas.xlabel = "TAS";
  canvas.add_curve(xs, ys, {.label = "available"});
  EXPECT_EQ(canvas.draw_count(), draws + 1);
  EXPECT_TRUE(canvas.grid_visible());
  EXPECT_EQ(canvas.x_axis_title(), "TAS");
  EXPECT_EQ(canvas.y_axis_title(), "P");
  EXPECT_EQ(canvas.legend_labels(), QStringList{"available"});
}

TEST(MplCanvas, EmptyAxisLabelLeavesTheAxisWithoutTitle) {
  MplCanvas canvas(nullptr, {.xlabel = "", .ylabel = "CL"});
  canvas.add_curve(xs, ys);
  EXPECT_TRUE(canvas.x_axis_title().isEmpty());
  EXPECT_EQ(canvas.y_axis_title(), "CL");
}

TEST(MplCanvas, GridOffLeavesTheGridOff) {
  MplCanvas canvas(nullptr, {.grid = false});
  canvas.add_curve(xs, ys);
  EXPECT_FALSE(canvas.grid_visible());
}

// Without a marker nothing of the series is visible, yet it still takes a place in the series list
// and in the legend.
TEST(MplCanvas, PointsWithoutMarkerShowNothingButCount) {
  MplCanvas canvas(nullptr, {.legend = true});
  canvas.add_points(xs, ys, {.label = "hidden"});
  ASSERT_EQ(canvas.series_count(), 1);
  EXPECT_FALSE(canvas.series(0).draws_symbols);
  EXPECT_FALSE(canvas.series(0).draws_line);
  EXPECT_EQ(canvas.legend_labels(), QStringList{"hidden"});
}

// set_title adds a text and does not replace the earlier one, so both lie on the same spot.
// Changing a title therefore needs clear_plots() first.
TEST(MplCanvas, TwoTitlesWithoutClearingAreBothShown) {
  MplCanvas canvas;
  canvas.set_title("first");
  canvas.set_title("second");
  ASSERT_EQ(canvas.texts().size(), 2u);
  EXPECT_EQ(canvas.texts()[0].text, "first");
  EXPECT_EQ(canvas.texts()[1].text, "second");
  EXPECT_EQ(canvas.texts()[0].position, canvas.texts()[1].position);
}

// Titles and vertical lines do not redraw by themselves, so they belong before the points or curve
// whose call draws them.
TEST(MplCanvas, OnlyPointsAndCurvesRedraw) {
  MplCanvas canvas;
  canvas.add_axvlines(std::vector<double>{1.0});
  canvas.set_title("t");
  EXPECT_EQ(canvas.draw_count(), 0);
  canvas.add_points(xs, ys, {.marker = "o"});
  EXPECT_EQ(canvas.draw_count(), 1);
  canvas.add_curve(xs, ys);
  EXPECT_EQ(canvas.draw_count(), 2);
}

// Tried with y too short and with x too short. The refusal leaves no half-added series and causes
// no redraw.
TEST(MplCanvas, ListsOfDifferentLengthsAreRefusedAndNothingIsDrawn) {
  MplCanvas canvas;
  const std::vector<double> shorter = {1.0, 2.0};
  EXPECT_THROW(canvas.add_points(xs, shorter, {.marker = "o"}), std::invalid_argument);
  EXPECT_THROW(canvas.add_curve(shorter, ys), std::invalid_argument);
  EXPECT_EQ(canvas.series_count(), 0);
  EXPECT_EQ(canvas.draw_count(), 0);
}

TEST(MplCanvas, EmptyListsAddAnEmptySeriesAndStillSetUpTheAxes) {
  MplCanvas canvas(nullptr, {.legend = true, .xlabel = "x"});
  canvas.add_points({}, {}, {.marker = "P", .label = "empty"});
  ASSERT_EQ(canvas.series_count(), 1);
  EXPECT_TRUE(canvas.series(0).x.empty());
  EXPECT_EQ(canvas.legend_labels(), QStringList{"empty"});
  EXPECT_EQ(canvas.x_axis_title(), "x");
  // With no data to fit, the range falls back to 0 to 1.
  EXPECT_EQ(canvas.axes.get_xlim(), (std::pair{0.0, 1.0}));
}

TEST(MplCanvas, AutomaticColoursFollowTheSequenceAndRestartAfterClearing) {
  MplCanvas canvas;
  canvas.add_curve(xs, ys);
  canvas.add_curve(xs, ys, {.color = "red"});  // a given colour takes no turn
  // Gets the second automatic colour although it is the third series, because the red curve used
  // none.
  canvas.add_points(xs, ys, {.marker = "o"});
  EXPECT_EQ(canvas.series(0).drawn_color, QColor("#1f77b4"));
  EXPECT_EQ(canvas.series(1).drawn_color, QColor("#ff0000"));
  EXPECT_EQ(canvas.series(2).drawn_color, QColor("#ff7f0e"));
  canvas.clear_plots();
  canvas.add_curve(xs, ys);
  EXPECT_EQ(canvas.series(0).drawn_color, QColor("#1f77b4"));
}

TEST(MplCanvas, RangesFitTheDataWithAMarginUnlessFixed) {
  MplCanvas canvas;
  canvas.add_curve(std::vector<double>{0, 10}, std::vector<double>{-1, 1});
  auto [x0, x1] = canvas.axes.get_xlim();
  // The margin is 5 percent of the span on each side: 10 * 0.05 = 0.5 for x and 2 * 0.05 = 0.1 for
  // y.
  EXPECT_DOUBLE_EQ(x0, -0.5);
  EXPECT_DOUBLE_EQ(x1, 10.5);
  auto [y0, y1] = canvas.axes.get_ylim();
  EXPECT_DOUBLE_EQ(y0, -1.1);
  EXPECT_DOUBLE_EQ(y1, 1.1);

  canvas.add_axvlines(std::vector<double>{20.0});  // vertical lines count for x
  canvas.add_points(std::vector<double>{1}, std::vector<double>{0}, {.marker = "o"});
  // The series reach only to x = 10, so the line at 20 sets the span: 20 + 20 * 0.05 = 21.
  EXPECT_DOUBLE_EQ(canvas.axes.get_xlim().second, 21.0);

  // Limits set by hand win over later data, and a reversed pair keeps its order instead of being
  // sorted.
  canvas.axes.set_xlim(2, 4);
  canvas.axes.set_ylim(5, -5);  // turned round
  canvas.add_curve(std::vector<double>{0, 100}, std::vector<double>{0, 100});
  EXPECT_EQ(canvas.axes.get_xlim(), (std::pair{2.0, 4.0}));
  EXPECT_EQ(canvas.axes.get_ylim(), (std::pair{5.0, -5.0}));

  canvas.clear_plots();
  // Clearing has released the fixed limits. A span of zero is widened by 5 percent of the value,
  // so 3 becomes 2.85 to 3.15, and around 0 by a fixed 0.05.
  canvas.add_curve(std::vector<double>{3, 3}, std::vector<double>{0, 0});  // a single value
  EXPECT_DOUBLE_EQ(canvas.axes.get_xlim().first, 2.85);
  EXPECT_DOUBLE_EQ(canvas.axes.get_xlim().second, 3.15);
  EXPECT_DOUBLE_EQ(canvas.axes.get_ylim().first, -0.05);
  EXPECT_DOUBLE_EQ(canvas.axes.get_ylim().second, 0.05);
}

TEST(MplCanvas, NonFiniteValuesAreGapsAndDoNotStretchTheRanges) {
  MplCanvas canvas;
  const double inf = std::numeric_limits<double>::infinity();
  canvas.add_curve(std::vector<double>{0, 1, 2, 3}, std::vector<double>{0, NAN, inf, 1});
  // Infinity is read back as NaN, like the value that was NaN already. The points keep their
  // places, and the y range comes from 0 and 1 alone, hence 1 + 0.05.
  const SeriesView v = canvas.series(0);
  EXPECT_TRUE(std::isnan(v.y[1]));
  EXPECT_TRUE(std::isnan(v.y[2]));
  EXPECT_DOUBLE_EQ(canvas.axes.get_ylim().second, 1.05);
}

TEST(MplCanvas, EqualAspectGivesBothAxesTheSameScale) {
  MplCanvas canvas(nullptr, {.width = 8, .height = 4});
  canvas.add_curve(std::vector<double>{0, 1, 1, 0}, std::vector<double>{0, 0, 1, 1});
  canvas.axes.set_aspect("equal");
  const QRect area = canvas.plot_area();
  auto [x0, x1] = canvas.axes.get_xlim();
  auto [y0, y1] = canvas.axes.get_ylim();
  // Compares pixels per data unit on both axes. The tolerance allows for plot areas made of whole
  // pixels. The data is square and the figure is twice as wide as high, so without the equal
  // aspect the two scales would differ clearly.
  EXPECT_NEAR(area.width() / (x1 - x0), area.height() / (y1 - y0), 1.0);
}

TEST(MplCanvas, DenseCurveKeepsANarrowSpikeWhenDrawn) {
  // 100k points over 500 pixels are thinned before drawing; a one-sample
  // spike must still reach its height.
  QTemporaryDir dir;
  const int n = 100000;
  std::vector<double> x(n), y(n, 0.0);
  for (int i = 0; i < n; ++i) x[std::size_t(i)] = double(i) / (n - 1);
  // Sample 50000 lies at x of about 0.500005, in the middle of the plot, where some 200 samples
  // share one pixel column.
  y[n / 2] = 1.0;
  MplCanvas canvas(nullptr, {.grid = false});
  canvas.add_curve(x, y, {.color = "blue"});
  // Thinning affects the drawing only, and the stored series keeps its full length.
  ASSERT_EQ(canvas.series(0).x.size(), std::size_t(n));
  const QString path = dir.filePath("spike.png");
  ASSERT_TRUE(canvas.fig.savefig(path));
  const QImage image(path);
  const QRect area = canvas.plot_area();
  // y = 1 lies 0.05 / 1.1 of the height below the top of the plot area
  const int top = area.top() + int(std::lround(area.height() * 0.05 / 1.1));
  const int column = area.left() + area.width() / 2;
  bool found = false;
  // Looks two columns to either side and two rows below the computed peak, to allow for rounding.
  // The limit on red rules out the white background, whose blue is high too.
  for (int dx = -2; dx <= 2; ++dx)
    if (image.pixelColor(column + dx, top + 2).blue() > 200 &&
        image.pixelColor(column + dx, top + 2).red() < 120)
      found = true;
  EXPECT_TRUE(found);
}
