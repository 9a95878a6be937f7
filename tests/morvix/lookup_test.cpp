/*
 * Checks the two table routines: a linear look-up from one column to another, and a resampling of
 * a few rows to a wanted number along an Akima curve. The look-up scans the rows as they stand and
 * relies on the caller for ascending order. The resampling sorts by the first column itself, so
 * its result can be handed to the look-up.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <stdexcept>

#include "morvix/morvix.h"

namespace {

using morvix::find_value_by_linear_interpolation;
using morvix::interpolate_n_points;
using morvix::Table;

struct LookUpCase {
  double value, expected;
};
void PrintTo(const LookUpCase &c, std::ostream *os) { *os << "at " << c.value; }

class LinearLookUp : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(LinearLookUp, InterpolatesOrTakesTheEndRows) {
  // 3.5 lies halfway between the rows 3 and 4, so the result is 6 + 0.5 * (2 - 6) = 4. Values
  // outside the table take the end row, so 5 gives 2.0.
  const Table table{{0, 0.0}, {1, 1.0}, {2, 4.0}, {3, 6.0}, {4, 2.0}};
  EXPECT_DOUBLE_EQ(find_value_by_linear_interpolation(table, 0, 1, GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LinearLookUp,
                         ::testing::Values(LookUpCase{3.5, 4.0}, LookUpCase{0.5, 0.5}, LookUpCase{0, 0.0},
                                           LookUpCase{-1, 0.0}, LookUpCase{4, 2.0}, LookUpCase{5, 2.0}));

// The unsorted table shows the cost of a wrong order: 1.5 stops at the row for 2, and 1.5 / 2 * 4
// = 3 comes out although a nearer row for 1 follows.
TEST(LinearLookUp, OneRowUnsortedAndEmptyTables) {
  for (double v : {-1.0, 2.0, 3.0}) EXPECT_EQ(find_value_by_linear_interpolation({{2, 7.5}}, 0, 1, v), 7.5);
  // The scan stops at the first row above the value.
  EXPECT_DOUBLE_EQ(find_value_by_linear_interpolation({{0, 0.0}, {2, 4.0}, {1, 1.0}, {3, 9.0}}, 0, 1, 1.5), 3.0);
  EXPECT_THROW(find_value_by_linear_interpolation(Table{}, 0, 1, 1.0), std::out_of_range);
  EXPECT_THROW(find_value_by_linear_interpolation({{0, 1}, {1, 2}}, 0, 4, 0.5), std::out_of_range);
}

TEST(LinearLookUp, ReadsOtherColumnsAndFixedSizeRows) {
  const std::vector<std::array<double, 3>> rows{{{0, 10, 100}}, {{10, 20, 300}}};
  EXPECT_DOUBLE_EQ(find_value_by_linear_interpolation(rows, 1, 2, 15), 200);
  // 150 is a quarter of the way from 100 to 300, hence 2.5 in column 0. The source column may lie
  // to the right of the result column.
  EXPECT_DOUBLE_EQ(find_value_by_linear_interpolation(rows, 2, 0, 150), 2.5);
}

TEST(Resampling, EnoughRowsAreOnlySorted) {
  const Table given{{3, 9}, {1, 1}, {2, 4}};
  // The number of points is a minimum: rows are never dropped to reach it, and zero or a negative
  // number just sorts.
  for (int n : {3, 2, 1, 0, -4}) EXPECT_EQ(interpolate_n_points(given, n), (Table{{1, 1}, {2, 4}, {3, 9}}));
  // Stable, and single-column rows are accepted when not resampling.
  EXPECT_EQ(interpolate_n_points({{2, 1}, {1, 5}, {2, 0}}, 3), (Table{{1, 5}, {2, 1}, {2, 0}}));
  EXPECT_EQ(interpolate_n_points({{2}, {1}}, 2), (Table{{1}, {2}}));
}

TEST(Resampling, FewRowsFollowTheAkimaCurve) {
  // The given points lie on y = x * x and the curve returns 0.25 and 2.25 between them, where
  // straight lines would give 0.5 and 2.5. The order of the input must not matter.
  const Table expected{{0.0, 0.0}, {0.5, 0.25}, {1.0, 1.0}, {1.5, 2.25}, {2.0, 4.0}};
  for (const Table &given : {Table{{0, 0}, {1, 1}, {2, 4}}, Table{{2, 4}, {0, 0}, {1, 1}}}) {
    const Table result = interpolate_n_points(given, 5);
    ASSERT_EQ(result.size(), expected.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
      ASSERT_EQ(result[i].size(), 2u);
      EXPECT_DOUBLE_EQ(result[i][0], expected[i][0]);
      EXPECT_NEAR(result[i][1], expected[i][1], 1e-12) << i;
    }
  }
}

// The first row after sorting sets the width, so the fourth value of the longer rows is dropped.
// At most six columns are resampled, which cuts eight to six.
TEST(Resampling, ColumnsComeFromTheFirstSortedRow) {
  const Table three = interpolate_n_points({{0, 1, 2}, {1, 2, 3, 4}, {2, 3, 4, 5}}, 7);
  for (const auto &row : three) EXPECT_EQ(row.size(), 3u);
  const Table six = interpolate_n_points({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7, 8}}, 4);
  for (const auto &row : six) EXPECT_EQ(row.size(), 6u);
  const Table last = interpolate_n_points({{0, 0}, {0.1, 1}, {0.7, 3}}, 1000);
  EXPECT_EQ(last.size(), 1000u);
  // The last abscissa must equal the last given one exactly; adding up 999 rounded steps could
  // miss it.
  EXPECT_EQ(last.back()[0], 0.7);
}

// An empty table fails even when no points are asked for. Resampling also needs two rows, distinct
// abscissas, and rows at least as wide as the first.
TEST(Resampling, RefusesWhatCannotBeInterpolated) {
  EXPECT_THROW(interpolate_n_points({}, 0), std::out_of_range);
  EXPECT_THROW(interpolate_n_points({{1, 2}}, 2), std::invalid_argument);
  EXPECT_THROW(interpolate_n_points({{1, 2}, {1, 3}}, 3), std::invalid_argument);
  EXPECT_THROW(interpolate_n_points({{1, 2}, {2}}, 3), std::out_of_range);
}

}  // namespace
