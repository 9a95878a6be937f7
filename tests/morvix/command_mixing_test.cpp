// The command mixing law: row choice by end angle, the 180 special case and
// the failures when no range fits.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

#include "morvix/Command_mixing.h"

using morvix::Command_mixing;
using morvix::CommandMixingError;

namespace {

using Rows = std::vector<std::vector<double>>;

// Columns 0 and 1 are the range, then one slope and offset pair per axis, starting with pitch and
// yaw. The three remaining pairs stay zero, so those axes contribute 0 at an angle that finds a
// row.
std::vector<double> row(double start, double end, double Pc, double Po, double Yc = 0,
                        double Yo = 0) {
  return {start, end, Pc, Po, Yc, Yo, 0, 0, 0, 0, 0, 0};
}

// (-180, 0): pitch * 1 + 0; (0, 180): pitch * 2 + 5; other axes 0.
const Rows kTwoRows{row(-180, 0, 1, 0), row(0, 180, 2, 5)};
// At 180 this gives 180 * 3 + 1 = 541.
const Rows kOneRow{row(-180, 180, 3, 1)};
// The same rows swapped, to show that the law neither sorts nor rejects them.
const Rows kOutOfOrder{row(0, 180, 2, 5), row(-180, 0, 1, 0)};

struct AxisCase {
  const char *label;
  // Points to a table at namespace scope, which must outlive the tests because the case holds no
  // copy of the rows.
  const Rows *rows;
  const char *axis;
  double angle;
  std::optional<double> expected;  // none: the query fails
};
void PrintTo(const AxisCase &c, std::ostream *os) { *os << c.label; }

class AxisContribution : public ::testing::TestWithParam<AxisCase> {};

// The first row whose end angle is strictly above the angle is used, and its start angle is not
// compared. That is why -200 still answers with the first row, and why -10 in kOutOfOrder takes
// the row ending at 180: -10 * 2 + 5 = -15. Exactly 180 lies below no end angle, so it has its own
// rule and takes the last row: 180 * 2 + 5 = 365. NaN is neither below an end nor equal to 180, so
// it fails.
TEST_P(AxisContribution, ChoosesTheRowByEndAngle) {
  const auto &c = GetParam();
  const Command_mixing law(*c.rows);
  if (c.expected)
    EXPECT_DOUBLE_EQ(law.get_axis_contribution(c.axis, c.angle), *c.expected);
  else
    EXPECT_THROW(law.get_axis_contribution(c.axis, c.angle), CommandMixingError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AxisContribution,
    ::testing::Values(AxisCase{"first_row", &kTwoRows, "pitch", -10, -10.0},
                      AxisCase{"end_angle_belongs_to_next_row", &kTwoRows, "pitch", 0, 5.0},
                      AxisCase{"second_row", &kTwoRows, "pitch", 10, 25.0},
                      AxisCase{"exactly_180_uses_last_row", &kTwoRows, "pitch", 180, 365.0},
                      AxisCase{"above_180_fails", &kTwoRows, "pitch", 180.5, std::nullopt},
                      AxisCase{"below_first_range_uses_first_row", &kTwoRows, "pitch", -200,
                               -200.0},
                      AxisCase{"zero_axes", &kTwoRows, "yaw", 120, 0.0},
                      AxisCase{"zero_axis_180", &kTwoRows, "airbrake", 180, 0.0},
                      AxisCase{"nan_fails", &kTwoRows, "pitch", std::nan(""), std::nullopt},
                      AxisCase{"one_row_180", &kOneRow, "pitch", 180, 541.0},
                      AxisCase{"one_row_below", &kOneRow, "pitch", -179.5, -537.5},
                      AxisCase{"one_row_above_fails", &kOneRow, "pitch", 181, std::nullopt},
                      AxisCase{"out_of_order_first_given_row", &kOutOfOrder, "pitch", -10, -15.0},
                      AxisCase{"out_of_order_180_last_row", &kOutOfOrder, "pitch", 180, 180.0},
                      AxisCase{"unknown_axis_fails", &kTwoRows, "Pitch", 10, std::nullopt}));

TEST(CommandMixing, ResultIsTheSumOfTheFiveContributions) {
  // Slope and offset both equal the position of the axis. The sum 70 is reached only when each
  // angle meets its own pair of columns; any exchange of two angles gives less.
  const Command_mixing law(Rows{{-180, 180, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}});
  // 1*1+1 + 2*2+2 + 3*3+3 + 4*4+4 + 5*5+5
  EXPECT_DOUBLE_EQ(law.get_result_angle(1, 2, 3, 4, 5), 2 + 6 + 12 + 20 + 30);
  const Command_mixing two(kTwoRows);
  EXPECT_DOUBLE_EQ(two.get_result_angle(10, 0, 0, 0, 0), 25.0);
  EXPECT_EQ(two.get_result_angle(10, 0, 0, 0, 0), two.get_result_angle(10.0, 0.0, 0.0, 0.0, 0.0));
}

TEST(CommandMixing, OneAxisWithoutARowFailsTheResult) {
  const Command_mixing law(kTwoRows);
  // The yaw coefficients are all zero here, yet 200 fails: a row has to be found before its
  // coefficients count.
  EXPECT_THROW(law.get_result_angle(10, 200, 0, 0, 0), CommandMixingError);
  EXPECT_THROW(law.get_result_angle(10, 0, 0, 0, 180.01), CommandMixingError);
}

// The rule for exactly 180 needs a last row, so an empty law must give the same CommandMixingError
// as an angle without a range, and not read past the end of the rows.
TEST(CommandMixing, ALawWithoutRowsIsBuiltAndAnswersNothing) {
  const Command_mixing law(Json::array());
  EXPECT_TRUE(law.values.empty());
  EXPECT_TRUE(law.end_angles_of_ranges.empty());
  EXPECT_THROW(law.get_axis_contribution("pitch", 180), CommandMixingError);
  EXPECT_THROW(law.get_result_angle(0, 0, 0, 0, 0), CommandMixingError);
}

// end_angles_of_ranges is column 1 of the rows in the order given, so index i in it belongs to
// values[i]. Whole and decimal JSON numbers are both read as double.
TEST(CommandMixing, KeepsTheRowsAndTheirEndAngles) {
  const Command_mixing law(Json::parse(
      "[[-180, -20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0], [-20, 180.0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0]]"));
  ASSERT_EQ(law.values.size(), 2u);
  EXPECT_EQ(law.values[1][3], 5.0);
  EXPECT_EQ(law.end_angles_of_ranges, (std::vector<double>{-20, 180}));
}

TEST(CommandMixing, RefusesValuesThatAreNoRowsOfNumbers) {
  EXPECT_THROW(Command_mixing(Json("table")), std::invalid_argument);
  EXPECT_THROW(Command_mixing(Json::parse("[1, 2]")), std::invalid_argument);
  EXPECT_THROW(Command_mixing(Json::parse(R"([[-180, "180", 1, 0]])")), std::invalid_argument);
  // A row of one number passes the type check but has no end angle, hence a different exception
  // from the lines above.
  EXPECT_THROW(Command_mixing(Json::parse("[[-180]]")), std::out_of_range);
}

// Row length is not checked when the law is built. Pitch needs columns 2 and 3, giving 3 * 2 + 1 =
// 7, while yaw needs columns 4 and 5 and throws. The sum reads all five axes, so it fails as well.
TEST(CommandMixing, AShortRowAnswersOnlyTheAxesItHolds) {
  const Command_mixing law(Rows{{-180, 180, 2, 1}});
  EXPECT_DOUBLE_EQ(law.get_axis_contribution("pitch", 3), 7.0);
  EXPECT_THROW(law.get_axis_contribution("yaw", 3), std::out_of_range);
  EXPECT_THROW(law.get_result_angle(3, 0, 0, 0, 0), std::out_of_range);
}

}  // namespace
