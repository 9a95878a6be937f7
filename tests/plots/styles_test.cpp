// The colour, marker and line-style codes the pages pass, read as matplotlib
// reads them.
#include <gtest/gtest.h>

#include <optional>

#include "plots/MplCanvas.h"
#include "plots/MplStyle.h"

namespace mpl = plots::mpl;

// An empty expected value means the text must be refused. Otherwise the number is packed with
// alpha in the top byte, so the text "#ff000080", which carries its alpha last, is expected as
// 0x80ff0000.
struct ColorCase {
  const char *text;
  std::optional<QRgb> expected;  // argb
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ColorCase. A failing case is then shown by its text instead of a dump of its bytes.
void PrintTo(const ColorCase &c, std::ostream *os) {
  *os << '"' << c.text << '"';
}

class ColorNames : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorNames, ReadAsMatplotlibDoes) {
  const ColorCase &c = GetParam();
  const std::optional<QColor> color = mpl::parse_color(c.text);
  // The fatal check ends the test on a mismatch, so the dereference of c.expected below is reached
  // only when both sides hold a value.
  ASSERT_EQ(color.has_value(), c.expected.has_value());
  if (color) {
    // rgba() keeps the alpha, which rgb() would force to opaque. That is what tells "none"
    // (0x00000000) from black (0xff000000).
    EXPECT_EQ(color->rgba(), *c.expected) << color->name(QColor::HexArgb).toStdString();
  }
}

// The name "none" is a valid colour with zero alpha, while "transparent" is not a colour at all.
// Short hex doubles its digits, so "#abc" becomes aabbcc, names ignore letter case ("Red"), and a
// grey level above 1 such as "1.5" is refused.
INSTANTIATE_TEST_SUITE_P(
    Plots, ColorNames,
    testing::Values(ColorCase{"green", 0xff008000}, ColorCase{"blue", 0xff0000ff},
                    ColorCase{"deepskyblue", 0xff00bfff}, ColorCase{"mediumorchid", 0xffba55d3},
                    ColorCase{"thistle", 0xffd8bfd8}, ColorCase{"lightsteelblue", 0xffb0c4de},
                    ColorCase{"indigo", 0xff4b0082}, ColorCase{"goldenrod", 0xffdaa520},
                    ColorCase{"darkgray", 0xffa9a9a9}, ColorCase{"Red", 0xffff0000},
                    ColorCase{"rebeccapurple", 0xff663399}, ColorCase{"#c0c0c0", 0xffc0c0c0},
                    ColorCase{"#66b3ff", 0xff66b3ff}, ColorCase{"#99FF99", 0xff99ff99},
                    ColorCase{"#ff000080", 0x80ff0000}, ColorCase{"#abc", 0xffaabbcc},
                    ColorCase{"b", 0xff0000ff}, ColorCase{"k", 0xff000000},
                    ColorCase{"w", 0xffffffff}, ColorCase{"tab:orange", 0xffff7f0e},
                    ColorCase{"C0", 0xff1f77b4}, ColorCase{"C9", 0xff17becf},
                    ColorCase{"0", 0xff000000}, ColorCase{"1.0", 0xffffffff},
                    ColorCase{"none", 0x00000000}, ColorCase{"", std::nullopt},
                    ColorCase{"notacolour", std::nullopt}, ColorCase{"#12345", std::nullopt},
                    ColorCase{"#gggggg", std::nullopt}, ColorCase{"1.5", std::nullopt},
                    ColorCase{"transparent", std::nullopt},
                    ColorCase{"tab:nothing", std::nullopt}));

TEST(Plots, AutomaticColourSequenceIsTab10AndWraps) {
  EXPECT_EQ(mpl::cycle_color(0), QColor("#1f77b4"));
  EXPECT_EQ(mpl::cycle_color(3), QColor("#d62728"));
  // The sequence holds ten colours, so index 10 comes round to the colour of index 0.
  EXPECT_EQ(mpl::cycle_color(10), QColor("#1f77b4"));
}

// The filled flag is compared only for markers of the path kind. In the pixel and none rows its
// value has no effect.
struct MarkerCase {
  const char *code;
  mpl::Marker::Kind kind;
  bool filled;
};
void PrintTo(const MarkerCase &c, std::ostream *os) {
  *os << '"' << c.code << '"';
}

class MarkerCodes : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerCodes, DrawTheirSymbolWithinAboutOneMarkerSize) {
  const MarkerCase &c = GetParam();
  const mpl::Marker m = mpl::marker(c.code);
  EXPECT_EQ(m.kind, c.kind);
  // The other kinds skip the outline checks, so their path need not hold anything.
  if (m.kind != mpl::Marker::Kind::path) return;
  EXPECT_EQ(m.filled, c.filled);
  const QRectF box = m.path.boundingRect();
  // Width and height are added rather than tested one by one, so a symbol that is a bare stroke
  // with no extent in one direction can still pass.
  EXPECT_GT(box.width() + box.height(), 0.4);
  EXPECT_LE(std::max(box.width(), box.height()), 1.5);
  // The tolerance admits symbols that sit off centre. A path reaching from -0.5 to 0 on one axis
  // has its centre at -0.25 and still passes.
  EXPECT_NEAR(box.center().x(), 0.0, 0.26);
  EXPECT_NEAR(box.center().y(), 0.0, 0.26);
}

using K = mpl::Marker::Kind;
// A code that is not in the marker table, such as "?", yields the none kind, the same as "None"
// and "none".
INSTANTIATE_TEST_SUITE_P(
    Plots, MarkerCodes,
    testing::Values(MarkerCase{"o", K::path, true}, MarkerCase{"P", K::path, true},
                    MarkerCase{"p", K::path, true}, MarkerCase{"X", K::path, true},
                    MarkerCase{"v", K::path, true}, MarkerCase{"^", K::path, true},
                    MarkerCase{"<", K::path, true}, MarkerCase{">", K::path, true},
                    MarkerCase{"s", K::path, true}, MarkerCase{"d", K::path, true},
                    MarkerCase{"D", K::path, true}, MarkerCase{"*", K::path, true},
                    MarkerCase{"h", K::path, true}, MarkerCase{"H", K::path, true},
                    MarkerCase{"8", K::path, true}, MarkerCase{".", K::path, true},
                    MarkerCase{"x", K::path, false}, MarkerCase{"+", K::path, false},
                    MarkerCase{"1", K::path, false}, MarkerCase{"2", K::path, false},
                    MarkerCase{"3", K::path, false}, MarkerCase{"4", K::path, false},
                    MarkerCase{"|", K::path, false}, MarkerCase{"_", K::path, false},
                    MarkerCase{",", K::pixel, true}, MarkerCase{"", K::none, false},
                    MarkerCase{"None", K::none, false}, MarkerCase{"none", K::none, false},
                    MarkerCase{"?", K::none, false}));

TEST(Plots, TriangleDownPointsDownOnTheScreen) {
  const QRectF box = mpl::marker("v").path.boundingRect();
  // screen y grows downwards: the tip is the lowest point, at +0.5
  EXPECT_DOUBLE_EQ(box.bottom(), 0.5);
  // These two probes settle the direction, which the bounding box alone cannot. With a top edge
  // from -0.5 to 0.5, the triangle is only 0.05 wide on either side of the axis at y = 0.4, so
  // (0.4, 0.4) lies outside.
  EXPECT_TRUE(mpl::marker("v").path.contains(QPointF(0, -0.4)));
  EXPECT_FALSE(mpl::marker("v").path.contains(QPointF(0.4, 0.4)));
}

struct LineCase {
  const char *code;
  bool visible;
  // Alternating drawn and skipped lengths, so the count is even. An empty list stands for an
  // unbroken line, and also for "None", which differs from it by visible alone.
  std::vector<double> dashes;
};
void PrintTo(const LineCase &c, std::ostream *os) {
  *os << '"' << c.code << '"';
}

class LineStyles : public testing::TestWithParam<LineCase> {};

TEST_P(LineStyles, GiveTheirDashPattern) {
  const LineCase &c = GetParam();
  plots::MplCanvas canvas;
  // The style goes in through add_curve, so the test covers what the canvas stores in the series,
  // here index 0 as the first curve.
  canvas.add_curve(std::vector<double>{0, 1}, std::vector<double>{0, 1}, {.linestyle = c.code});
  EXPECT_EQ(canvas.series(0).draws_line, c.visible);
  EXPECT_EQ(canvas.series(0).dashes, c.dashes);
  // The code is kept as it was passed: "dashed" stays "dashed" although it gives the same dashes
  // as "--".
  EXPECT_EQ(canvas.series(0).linestyle, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Plots, LineStyles,
    testing::Values(LineCase{"", true, {}}, LineCase{"-", true, {}}, LineCase{"solid", true, {}},
                    LineCase{"--", true, {3.7, 1.6}}, LineCase{"dashed", true, {3.7, 1.6}},
                    LineCase{":", true, {1.0, 1.65}}, LineCase{"dotted", true, {1.0, 1.65}},
                    LineCase{"-.", true, {6.4, 1.6, 1.0, 1.6}},
                    LineCase{"dashdot", true, {6.4, 1.6, 1.0, 1.6}}, LineCase{"None", false, {}}));
