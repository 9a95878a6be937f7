// MplPieCanvas: shares, labels, percentage texts, colours and the stacking of
// pies until clear_pie.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "plots/MplPieCanvas.h"

using plots::MplPieCanvas;
using plots::WedgeView;

// Follows sizes, labels and colours from update_pie into the wedges that the canvas reports, and
// finally into a saved PNG. Each update_pie call adds another pie and redraws, and wedges(i) reads
// the i-th one, while labels() and sizes() hold the input of the latest call. clear_pie removes
// all pies without a redraw, so code that wants one fresh pie has to call it before updating.
TEST(MplPieCanvas, WedgesTakeTheirShareFromStraightUpCounterClockwise) {
  MplPieCanvas pie(nullptr, {.width = 4.5, .height = 4.5});
  EXPECT_EQ(pie.size(), QSize(450, 450));
  pie.update_pie({"Finished", "Failed", "Queued"}, std::vector<double>{3, 1, 4},
                 {"#99ff99", "#ff9999", "#66b3ff"});
  EXPECT_EQ(pie.labels(), (QStringList{"Finished", "Failed", "Queued"}));
  EXPECT_EQ(pie.sizes(), (std::vector<double>{3, 1, 4}));
  ASSERT_EQ(pie.pie_count(), 1);
  const std::vector<WedgeView> w = pie.wedges(0);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].label, "Finished");
  EXPECT_DOUBLE_EQ(w[0].fraction, 0.375);
  EXPECT_EQ(w[0].percent_text, "37.5%");
  EXPECT_EQ(w[1].percent_text, "12.5%");
  EXPECT_EQ(w[2].percent_text, "50.0%");
  // Angles are in degrees and grow counter-clockwise from 90, straight up. The first share is 3 of
  // 8, so it spans 0.375 * 360 = 135 degrees and ends at 225. They are not wrapped at 360, so the
  // last wedge ends at 90 + 360 = 450.
  EXPECT_DOUBLE_EQ(w[0].start_angle, 90.0);
  EXPECT_DOUBLE_EQ(w[0].end_angle, 225.0);
  EXPECT_DOUBLE_EQ(w[1].start_angle, 225.0);
  EXPECT_DOUBLE_EQ(w[2].end_angle, 450.0);
  EXPECT_EQ(w[0].color, QColor("#99ff99"));
  EXPECT_EQ(w[2].color, QColor("#66b3ff"));
}

TEST(MplPieCanvas, PercentagesHaveOneDecimal) {
  MplPieCanvas pie;
  pie.update_pie({"a", "b", "c"}, std::vector<double>{1, 1, 1});
  EXPECT_EQ(pie.wedges(0)[0].percent_text, "33.3%");
  pie.clear_pie();
  pie.update_pie({"a", "b"}, std::vector<double>{2, 1});
  EXPECT_EQ(pie.wedges(0)[0].percent_text, "66.7%");
}

TEST(MplPieCanvas, ColoursRepeatWhenFewerAndFollowTheSequenceWhenNone) {
  MplPieCanvas pie;
  pie.update_pie({"a", "b", "c"}, std::vector<double>{1, 1, 1}, {"red", "blue"});
  // Two colours for three wedges: the third starts the list again and is red.
  EXPECT_EQ(pie.wedges(0)[2].color, QColor("#ff0000"));
  pie.clear_pie();
  pie.update_pie({"a", "b"}, std::vector<double>{1, 1});
  EXPECT_EQ(pie.wedges(0)[0].color, QColor("#1f77b4"));
  EXPECT_EQ(pie.wedges(0)[1].color, QColor("#ff7f0e"));
}

TEST(MplPieCanvas, SecondPieIsDrawnOverTheFirstUntilCleared) {
  MplPieCanvas pie;
  pie.update_pie({"a"}, std::vector<double>{1});
  const int draws = pie.draw_count();
  pie.update_pie({"b", "c"}, std::vector<double>{1, 3});
  EXPECT_EQ(pie.draw_count(), draws + 1);
  EXPECT_EQ(pie.pie_count(), 2);
  // The latest call replaces the labels, although the first pie is still there.
  EXPECT_EQ(pie.labels(), (QStringList{"b", "c"}));

  pie.clear_pie();
  EXPECT_EQ(pie.draw_count(), draws + 1);  // no redraw
  EXPECT_EQ(pie.pie_count(), 0);
  EXPECT_TRUE(pie.labels().isEmpty());
  EXPECT_TRUE(pie.sizes().empty());
}

TEST(MplPieCanvas, SizesSummingToZeroDrawNoWedgeAndNegativesCountAsZero) {
  MplPieCanvas pie;
  pie.update_pie({"a", "b"}, std::vector<double>{0, 0});
  EXPECT_TRUE(pie.wedges(0).empty());
  // The pie without wedges still counts, so this one has index 1. The -2 becomes 0 before the
  // total is formed, which leaves 2 and gives "b" the whole pie instead of a division by zero.
  pie.update_pie({"a", "b"}, std::vector<double>{-2, 2});
  EXPECT_DOUBLE_EQ(pie.wedges(1)[0].fraction, 0.0);
  EXPECT_EQ(pie.wedges(1)[0].percent_text, "0.0%");
  EXPECT_DOUBLE_EQ(pie.wedges(1)[1].fraction, 1.0);
}

TEST(MplPieCanvas, IsSavedAsPngOfItsSize) {
  QTemporaryDir dir;
  MplPieCanvas pie(nullptr, {.width = 4.5, .height = 4.5});
  pie.update_pie({"Finished", "Failed"}, std::vector<double>{1, 1}, {"#99ff99", "#ff9999"});
  const QString path = dir.filePath("pie.png");
  ASSERT_TRUE(pie.fig.savefig(path));
  const QImage image(path);
  ASSERT_EQ(image.size(), QSize(450, 450));
  // the wedges fill a circle centred on the figure: the first one, starting
  // straight up, covers the upper left; the corners stay white
  EXPECT_EQ(image.pixelColor(180, 180).rgb(), QColor("#99ff99").rgb());
  // The centre is at (225, 225). Two equal shares split the circle down the middle, the first
  // covering 90 to 270 degrees on the left, so this point right of the centre belongs to the
  // second.
  EXPECT_EQ(image.pixelColor(270, 270).rgb(), QColor("#ff9999").rgb());
  EXPECT_EQ(image.pixelColor(5, 5).rgb(), QColor(Qt::white).rgb());
}
