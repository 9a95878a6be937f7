/*
 * Checks two sets of lift and drag data against angle of attack. DraftDataSet takes angles and
 * lift from an analysis and derives the drag from a parabola; TypicalDataSet takes a whole table,
 * or the configured one when built without arguments. Both sort their rows by angle and resample
 * them to 200 rows when there are enough. The stall queries read interpolated_data at the time of
 * the call, so some tests replace that member after construction. DraftDataSet also supplies
 * points and curves for charts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/Project.h"
#include "morvix/DraftDataSet.h"
#include "morvix/TypicalDataSet.h"
#include "morvix_support.h"
#include "support/test_support.h"

namespace {

using morvix::DraftDataSet;
using morvix::is_NA;
using morvix::PointResult;
using morvix::Table;
using morvix::TypicalDataSet;

// S = 4 m², c = 1 m: aspect ratio 4, e = 0.8, CD0 = 0.02.
project::Analysis draft(const Json &aoa_CL) {
  project::Analysis a("d", "Draft", "", "p", "NA", "NA", "NA", 4.0, 1.0, 0.02, 0.8, "NA", "NA",
                      "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", aoa_CL);
  return a;
}

double parabolic(double CL) {
  return 0.02 + CL * CL / (std::numbers::pi * 0.8 * 4.0 / 1.0 / 1.0);
}

// With no rows the searches return the values they start from, such as 99999999 for the lowest
// drag. The NA in second is what tells a caller that nothing was found.
TEST(DraftDataSet, EmptyTableGivesTheStartValues) {
  morvix_test::LogCapture log;
  const DraftDataSet ds(draft(Json::array()));
  EXPECT_TRUE(ds.data.empty() && ds.sorted_data.empty() && ds.interpolated_data.empty());
  EXPECT_EQ(ds.cdmin(), (PointResult{99999999, "NA"}));
  EXPECT_EQ(ds.ld_ratio_max(), (PointResult{0, "NA"}));
  EXPECT_EQ(ds.cd_0lift(), (PointResult{"NA", "NA"}));
  EXPECT_EQ(ds.stall(), (PointResult{0, "NA"}));
  EXPECT_TRUE(is_NA(ds.preliminary_stall()));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"WARNING|Warning : a DraftDataSet was created "
                                                  "from 0 values. Interpolation was skipped."});
  const auto points = ds.get_points(0, 2, 4);
  EXPECT_TRUE(points[0].empty() && points[1].empty());
  EXPECT_TRUE(ds.get_curve(0, 2, 4)[0].empty());
}

TEST(DraftDataSet, RowsOfBothSidesInPassOrderAndTheParabolicDrag) {
  morvix_test::LogCapture log;
  const DraftDataSet ds(draft({{4, 0.6}, {-4, -0.2}, {0, 0.2}, {-2, 0.0}, {2, 0.4}}));
  ASSERT_EQ(ds.data.size(), 5u);
  // Negative angles come first, from the one nearest zero outwards, then zero and the positive
  // ones upwards. Only data has this order; the list functions follow the sorted rows.
  const std::vector<double> order = {-2, -4, 0, 2, 4};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ds.data[i][0], order[i]);
  EXPECT_EQ(ds.aoa_list(), (std::vector<double>{-4, -2, 0, 2, 4}));
  const auto CL = ds.CL_list(), CD = ds.CD_list();
  for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(CD[i], parabolic(CL[i]));
  EXPECT_EQ(ds.interpolated_data.size(), 200u);
  EXPECT_EQ(ds.interpolated_data.front()[0], -4.0);
  EXPECT_EQ(ds.interpolated_data.back()[0], 4.0);
  EXPECT_TRUE(log.contains(
      "INFO|Info : a DraftDataSet was created from 5 values. The data was interpolated to "
      "obtain a continuous curve."));
  // Zero lift between -4 and -2: the first non-negative resampled row.
  const auto zero_lift = ds.cd_0lift();
  // The samples are 8 / 199 = 0.04 degrees apart, so the first row that is not negative can lie
  // slightly above the exact -2.
  EXPECT_GE(zero_lift.second.get<double>(), -2.1);
  EXPECT_LE(zero_lift.second.get<double>(), -1.9);
}

// Tables without a negative or without a positive side must lose no row in the two passes. A
// negative side alone is still listed from zero outwards, and a single row is kept but not
// resampled.
TEST(DraftDataSet, TablesOnOneSideOfZeroKeepEveryRow) {
  struct Case {
    Json table;
    std::vector<double> data_angles;
  };
  const std::vector<Case> cases = {
      {{{0, 0.2}, {3, 0.5}, {6, 0.8}}, {0, 3, 6}},
      {{{-6, -0.4}, {-3, -0.1}, {-1, 0.1}}, {-1, -3, -6}},
      {{{2, 0.4}}, {2}},
      {{{-2, 0.0}}, {-2}},
  };
  for (const Case &c : cases) {
    const DraftDataSet ds(draft(c.table));
    ASSERT_EQ(ds.data.size(), c.data_angles.size()) << c.table.dump();
    for (std::size_t i = 0; i < c.data_angles.size(); ++i)
      EXPECT_EQ(ds.data[i][0], c.data_angles[i]);
    EXPECT_EQ(ds.interpolated_data.size(), c.data_angles.size() >= 2 ? 200u : 0u);
  }
  morvix_test::LogCapture log;
  const DraftDataSet two(draft({{1, 0.3}, {5, 0.7}}));
  EXPECT_EQ(two.sorted_data.size(), 2u);
  EXPECT_TRUE(
      log.contains("WARNING|Warning : a DraftDataSet was created from 2 values. Only a linear "
                   "interpolation was possible."));
}

// Lift whose parabolic drag is 0.09, 0.10, 0.12, 0.11, 0.10 at 6 to 14 degrees
// (CL² = (CD - 0.02) π e A).
double lift_for(double CD) {
  return std::sqrt((CD - 0.02) * std::numbers::pi * 0.8 * 4.0);
}

// Past the highest lift the parabola would let drag fall with lift, from 0.12 to 0.11 and 0.10.
// Instead the last rise is repeated: 0.12 + (0.12 - 0.10) = 0.14, then 0.14 + 0.02 = 0.16. The
// negative side has to mirror this.
TEST(DraftDataSet, DragIsCarriedPastStallOnBothSides) {
  const std::vector<double> angles = {6, 8, 10, 12, 14};
  const std::vector<double> drags = {0.09, 0.10, 0.12, 0.11, 0.10};
  const std::vector<double> expected = {0.09, 0.10, 0.12, 0.14, 0.16};
  for (const double side : {1.0, -1.0}) {
    // Two rows around zero lift give the table a start on the other side, so the stall is met
    // while moving away from zero.
    Json table = {{-side * 2, 0.1}, {0, 0.2}};
    for (std::size_t i = 0; i < angles.size(); ++i)
      table.push_back({side * angles[i], side * lift_for(drags[i])});
    const DraftDataSet ds(draft(table));
    for (const auto &row : ds.sorted_data) {
      for (std::size_t i = 0; i < angles.size(); ++i) {
        // Exact comparison works because the angle in the table came from the same product.
        if (row[0] == side * angles[i]) {
          EXPECT_NEAR(row[1], expected[i], 1e-12) << side << " " << row[0];
        }
      }
    }
  }
}

TEST(DraftDataSet, OnsetOfStallIsHalfwayBetweenThePair) {
  DraftDataSet ds(draft(Json::array()));
  // Rows are angle, drag, lift. From 8 to 8.5 degrees drag grows by 0.06 and lift by only 0.02,
  // the first pair where drag gains more, so the onset is 8.25. The stall itself is the row with
  // the highest lift, 0.72 at 8.5.
  ds.interpolated_data = {{4, 0.01, 0.4}, {5, 0.02, 0.5},   {6, 0.03, 0.6},
                          {8, 0.04, 0.7}, {8.5, 0.1, 0.72}, {9, 0.2, 0.6}};
  EXPECT_EQ(ds.preliminary_stall(), Json(8.25));
  EXPECT_EQ(ds.stall(), (PointResult{0.72, 8.5}));
  // A quotient of exactly 1 does not qualify.
  ds.interpolated_data = {{6, 0.0, 0.5}, {7, 0.5, 1.0}, {8, 0.5, 1.5}};
  EXPECT_TRUE(is_NA(ds.preliminary_stall()));
}

// The first argument chooses the quantity the chart runs along, the other two the abscissa and the
// ordinate. Positions used here are 0 for angle of attack, 1 for sideslip, 2 for drag, 4 for lift,
// 6 for a moment and 8 for lift over drag. They differ from the columns of sorted_data, where drag
// is 1 and lift is 2.
TEST(DraftDataSet, ChartPointsAndCurves) {
  const DraftDataSet three(draft({{0, 0.2}, {4, 0.6}, {8, 0.9}, {12, 1.1}}));
  const auto &rows = three.sorted_data;
  // L/D at position 8; moments have no value.
  const auto points = three.get_points(0, 0, 8);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(*points[1][i], rows[i][2] / rows[i][1]);
  // A moment keeps its place as an empty optional, so both lists stay equally long. Sideslip is a
  // real 0 and not an absent value.
  const auto absent = three.get_points(0, 6, 1);
  for (const auto &v : absent[0]) EXPECT_FALSE(v.has_value());
  for (const auto &v : absent[1]) EXPECT_EQ(*v, 0.0);
  // Along aoa: 200 values from the first to the last row.
  const auto curve = three.get_curve(0, 2, 4);
  ASSERT_EQ(curve[0].size(), 200u);
  EXPECT_DOUBLE_EQ(*curve[0].front(), rows.front()[1]);
  EXPECT_DOUBLE_EQ(*curve[1].back(), rows.back()[2]);
  const auto by_angle = three.get_curve(0, 0, 4);
  EXPECT_EQ(*by_angle[0].front(), 0.0);
  EXPECT_EQ(*by_angle[0].back(), 12.0);
  const auto angle_as_ordinate = three.get_curve(0, 4, 0);
  EXPECT_EQ(*angle_as_ordinate[1].back(), 12.0);
  EXPECT_DOUBLE_EQ(*angle_as_ordinate[0].back(), 1.1);
  // Same column everywhere: the points, ordered by it.
  EXPECT_EQ(three.get_curve(4, 4, 4), three.get_points(4, 4, 4));
  EXPECT_EQ(three.get_curve(4, 4, 4)[0].size(), 4u);
  // Sideslip is 0 everywhere: points in aoa order, but no curve along it.
  EXPECT_EQ(three.get_points(1, 1, 4)[1][0], rows[0][2]);
  // Sideslip has the same value in all rows, so there is no interval to interpolate over.
  EXPECT_THROW(three.get_curve(1, 1, 4), std::domain_error);
  // Ordering by a quantity without values fails, while plotting it in get_points only gives empty
  // entries. A curve refuses it as an ordinate too, and position 9 does not exist.
  EXPECT_THROW(three.get_points(6, 0, 4), std::domain_error);
  EXPECT_THROW(three.get_points(0, 9, 4), std::out_of_range);
  EXPECT_THROW(three.get_curve(0, 2, 6), std::domain_error);

  // With two rows the curve is just the two points and is not resampled to 200.
  const DraftDataSet two(draft({{0, 0.2}, {4, 0.6}}));
  EXPECT_EQ(two.get_curve(0, 2, 4)[0].size(), 2u);
}

TEST(TypicalDataSet, TableInAnyOrderIsSortedAndResampled) {
  morvix_test::LogCapture log;
  // The table holds parallel lists, and the length of aoa sets the number of rows. The surplus 99
  // at the end of the others must not appear anywhere.
  const Json table = {{"aoa", {4, -4, 0, 8, 12}},
                      {"CD", {0.04, 0.03, 0.03, 0.07, 0.12, 99}},
                      {"CL", {0.7, -0.1, 0.3, 1.1, 1.3, 99}},
                      {"Cm", {0.0, 0.1, 0.05, -0.05, -0.1, 99}}};
  const TypicalDataSet ds(table);
  ASSERT_EQ(ds.data.size(), 5u);
  // data keeps the order of the input, so the row for 4 degrees stays first; aoa_list and the
  // resampled rows are sorted.
  EXPECT_EQ(ds.data[0][0], 4.0);
  EXPECT_EQ(ds.aoa_list(), (std::vector<double>{-4, 0, 4, 8, 12}));
  ASSERT_EQ(ds.interpolated_data.size(), 200u);
  EXPECT_EQ(ds.interpolated_data.front(), (morvix::Row{-4, 0.03, -0.1, 0.1}));
  EXPECT_EQ(ds.interpolated_data.back(), (morvix::Row{12, 0.12, 1.3, -0.1}));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"INFO|Info : a TypicalDataSet was created."});
  EXPECT_EQ(ds.Cmm_list(), (std::vector<double>{0.1, 0.05, 0.0, -0.05, -0.1}));
}

TEST(TypicalDataSet, OnsetOfStallIsHalfwayBetweenThePair) {
  TypicalDataSet ds;
  // Rows carry the moment as a fourth column here. As in the draft set, 8 to 8.5 degrees is the
  // first pair where drag gains more than lift.
  ds.interpolated_data = {
      {4, 0.01, 0.4, 0}, {8, 0.04, 0.7, 0}, {8.5, 0.1, 0.72, 0}, {9, 0.2, 0.6, 0}};
  EXPECT_EQ(ds.preliminary_stall(), Json(8.25));
}

// The table comes from the configuration, so the test asks for a stall between 12 and 18 degrees
// and for numbers in the other results, not for exact values.
TEST(TypicalDataSet, TheConfigurationsTableGivesAStall) {
  const TypicalDataSet ds;
  EXPECT_EQ(ds.interpolated_data.size(), 200u);
  const auto stall = ds.stall();
  ASSERT_TRUE(stall.second.is_number());
  EXPECT_GT(stall.second.get<double>(), 12.0);
  EXPECT_LT(stall.second.get<double>(), 18.0);
  EXPECT_TRUE(ds.preliminary_stall().is_number());
  EXPECT_TRUE(ds.ld_ratio_max().second.is_number());
  EXPECT_TRUE(ds.cd_0lift().second.is_number());
}

}  // namespace
