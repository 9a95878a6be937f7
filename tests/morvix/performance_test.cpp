/*
 * Checks the flight functions against hand-computed values, using a polar whose answers are fixed
 * by the test. Each function gets its rows from the polar and combines them with wing area,
 * altitude and mass, here mostly 10, 0 and 1000. The tests change the public fields of FakePolar
 * to reach one limit at a time: missing angles, lift that is not positive, altitudes out of range
 * and empty polars.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "morvix/AeroDataSet.h"
#include "morvix/morvix.h"
#include "morvix_support.h"

namespace {

using morvix::is_NA;
using morvix::NA;
using morvix::PointResult;
using morvix::Table;

// A polar with the query answers a test wants.
class FakePolar : public morvix::AeroDataSet {
 public:
  // Columns are angle, CD and CL. The stall, drag and ratio answers below are set apart from these
  // rows, so changing rows does not move them.
  Table rows{{0, 0.02, 0.2}, {5, 0.03, 0.7}, {10, 0.05, 1.1}, {15, 0.10, 1.3}, {20, 0.20, 1.0}};
  Json stall_angle = 15.0;
  Json preliminary = NA();
  int CL_column = 2;

  PointResult stall() const override { return {1.3, stall_angle}; }
  Json preliminary_stall() const override { return preliminary; }
  PointResult cdmin() const override { return {0.02, NA()}; }
  PointResult ld_ratio_max() const override { return {25.0, 5.0}; }
  PointResult cd_0lift() const override { return {NA(), NA()}; }
  // The arguments are ignored, so altitude and mass can act only through the formulas of the
  // function under test.
  Table flight_polar(double, double, double) const override { return rows; }
  int flight_CL_column() const override { return CL_column; }
};

void expect_pair(const std::pair<Json, Json> &result, double V, double Vz) {
  // Stops this helper before get<double>() meets an "NA" text; the calling test goes on.
  ASSERT_TRUE(result.first.is_number());
  EXPECT_NEAR(result.first.get<double>(), V, 5e-6);
  EXPECT_NEAR(result.second.get<double>(), Vz, 5e-6);
}

void expect_NA(const std::pair<Json, Json> &result) {
  EXPECT_TRUE(is_NA(result.first));
  EXPECT_TRUE(is_NA(result.second));
}

TEST(FindVelocity, AtTheChosenRow) {
  const FakePolar polar;
  // At CL 1.3, V = sqrt(2 * 1000 * 9.81 / (1.225 * 10 * 1.3)) = 35.10022. Vz is V * sin(atan(CD /
  // CL)), here 2.69206, not the slightly larger V * CD / CL.
  expect_pair(morvix::find_velocity(polar, 10, 0, 1000, "stall"), 35.10022, 2.69206);
  expect_pair(morvix::find_velocity(polar, 10, 0, 1000, "max_eff"), 47.83353, 2.04813);
  // No interpolation between rows: 7.5 takes the row at 10 degrees.
  expect_pair(morvix::find_velocity(polar, 10, 0, 1000, "aoa", 7.5), 38.15796, 1.73266);
  expect_pair(morvix::find_velocity(polar, 10, 0, 1000, "aoa", 5.0), 47.83353, 2.04813);
}

TEST(FindVelocity, NotAvailable) {
  const FakePolar polar;
  expect_NA(morvix::find_velocity(polar, 10, 0, 1000, "aoa", 25.0));
  expect_NA(morvix::find_velocity(polar, 10, 0, 1000, "aoa"));
  // Mode names are case sensitive.
  expect_NA(morvix::find_velocity(polar, 10, 0, 1000, "Stall"));
  expect_NA(morvix::find_velocity(polar, 10, 0, 1000, "preliminary_stall"));
  expect_NA(morvix::find_velocity(polar, 10, 20500, 1000, "stall"));
  FakePolar negative;
  negative.rows = {{0, 0.02, -0.2}, {5, 0.03, 0.7}};
  expect_NA(morvix::find_velocity(negative, 10, 0, 1000, "aoa", 0.0));
  FakePolar empty;
  empty.rows.clear();
  expect_NA(morvix::find_velocity(empty, 10, 0, 1000, "stall"));
}

TEST(PowerRequired, RowsBelowTheCriticalAngle) {
  FakePolar polar;
  // Angle, velocity and power in kW. Power is weight * CD / CL * V / cos(angle): at 5 degrees 9810
  // * 0.03 / 0.7 * 47.83353 / 0.99619 gives 20187.4 W.
  const Table expected{{0, 89.48834, 87.78806}, {5, 47.83353, 20.18740}, {10, 38.15796, 17.27746}};
  const auto check = [&](const Table &values, std::size_t count) {
    ASSERT_EQ(values.size(), count);
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(values[i][c], expected[i][c], 5e-6) << i << "," << c;
  };
  check(morvix::compute_power_required(polar, 10, 0, 1000), 3);
  polar.stall_angle = NA();
  check(morvix::compute_power_required(polar, 10, 0, 1000), 3);  // falls back to 15 deg
  polar.preliminary = 12.0;
  check(morvix::compute_power_required(polar, 10, 0, 1000), 3);
  // The limit is strict: at 10.0 the row at 10 degrees drops out and two rows remain.
  polar.preliminary = 10.0;
  check(morvix::compute_power_required(polar, 10, 0, 1000), 2);
}

TEST(PowerRequired, LiftAndAltitudeLimits) {
  FakePolar polar;
  // Rows with zero or negative CL have no level flight velocity and are skipped.
  polar.rows = {{0, 0.02, 0.0}, {2, 0.02, -0.1}, {5, 0.03, 0.7}};
  const auto values = morvix::compute_power_required(polar, 10, 0, 1000);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0][0], 5);
  EXPECT_THROW(morvix::compute_power_required(polar, 10, 25000, 1000), std::domain_error);
  // With no rows the altitude does not matter, so the same call returns an empty table instead of
  // throwing.
  polar.rows.clear();
  EXPECT_TRUE(morvix::compute_power_required(polar, 10, 25000, 1000).empty());
}

TEST(FindVz, FirstRowAtOrAboveTheAngle) {
  FakePolar polar;
  EXPECT_NEAR(morvix::find_vz(polar, 10, 0, 1000, 10.0), 1.73266, 5e-6);
  EXPECT_NEAR(morvix::find_vz(polar, 10, 0, 1000, 10.000001), 2.69206, 5e-6);
  EXPECT_THROW(morvix::find_vz(polar, 10, 0, 1000, 30.0), std::out_of_range);
  EXPECT_THROW(morvix::find_vz(polar, 10, 30000, 1000, 10.0), std::domain_error);
  polar.rows.clear();
  EXPECT_THROW(morvix::find_vz(polar, 10, 0, 1000, 0.0), std::out_of_range);
}

TEST(FlightPerformance, ReadsTheLiftColumnOfTheDataset) {
  FakePolar polar;
  // Column 2 holds a decoy of 0.3; the expected velocity follows from the 1.1 in column 3.
  polar.rows = {{10, 0.05, 0.3, 1.1, 0, 0, 0}};
  polar.CL_column = 3;
  expect_pair(morvix::find_velocity(polar, 10, 0, 1000, "aoa", 10.0), 38.15796, 1.73266);
}

TEST(ClimbAngle, Values) {
  // The angle is asin(Vz / V) in degrees: asin(0.1) = 5.73917, where atan would give 5.71059.
  EXPECT_NEAR(morvix::climb_angle(30, 3).get<double>(), 5.73917, 5e-6);
  EXPECT_NEAR(morvix::climb_angle(25, -2).get<double>(), -4.58857, 5e-6);
  EXPECT_TRUE(is_NA(morvix::climb_angle(3, 3)));
  EXPECT_TRUE(is_NA(morvix::climb_angle(2, 3)));
  EXPECT_TRUE(is_NA(morvix::climb_angle(NAN, 3)));
  // Climbing at V or faster gives NA, but a sink rate beyond V throws.
  EXPECT_THROW(morvix::climb_angle(0, -1), std::domain_error);
  EXPECT_THROW(morvix::climb_angle(10, -20), std::domain_error);
}

}  // namespace
