/*
 * Checks the air look-ups in both directions: density and viscosity from altitude, and altitude
 * from density. Both hand back an ok flag with an error text when the input is outside the table,
 * while density_at throws. Expected numbers are compared exactly, so the tests also pin the
 * rounding of the results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "morvix/morvix.h"

namespace {

using morvix::interpolate_altitude;
using morvix::interpolate_density;

struct DensityCase {
  double altitude, density, viscokin;
};
void PrintTo(const DensityCase &c, std::ostream *os) { *os << c.altitude << " m"; }

class DensityAtAltitude : public ::testing::TestWithParam<DensityCase> {};

TEST_P(DensityAtAltitude, GivesTableValuesRounded) {
  const auto &c = GetParam();
  const auto air = interpolate_density(c.altitude);
  ASSERT_TRUE(air.ok);
  EXPECT_EQ(air.density, c.density);
  EXPECT_EQ(air.viscokin, c.viscokin);
}

// 125 m shows the linear step: 1.210435 is the mean of 1.225 at 0 m and 1.19587 at 250 m. The rows
// for -500 and 20000 show that both limits belong to the range.
INSTANTIATE_TEST_SUITE_P(Table, DensityAtAltitude,
                         ::testing::Values(DensityCase{0, 1.225, 1.4792327e-05},
                                           DensityCase{125, 1.210435, 1.4938496e-05},
                                           DensityCase{-500, 1.28489, 1.4228767e-05},
                                           DensityCase{20000, 0.088035, 0.000162692296}));

TEST(Atmosphere, AltitudeOutOfBoundsGivesTheErrorText) {
  for (double altitude : {-500.0001, 20000.0001, double(INFINITY), -double(INFINITY)}) {
    const auto air = interpolate_density(altitude);
    EXPECT_FALSE(air.ok);
    EXPECT_EQ(air.error, "Error : altitude given is out of bounds.");
  }
  EXPECT_THROW(morvix::density_at(20500), std::domain_error);
}

TEST(Atmosphere, AltitudeAtDensity) {
  struct Case { double density, altitude; };
  // Density falls as altitude rises, so the largest accepted density gives -500 m.
  for (const auto &c : {Case{1.225, 0.0}, Case{1.28489, -500.0}, Case{0.0880349, 20000.0},
                        Case{1.0, 2064.758}, Case{1.19587, 250.0}}) {
    const auto result = interpolate_altitude(c.density);
    ASSERT_TRUE(result.ok) << c.density;
    EXPECT_EQ(result.altitude, c.altitude) << c.density;
  }
  for (double density : {1.2849, 0.088034}) {
    const auto result = interpolate_altitude(density);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Error : density given is out of bounds.");
  }
}

// NaN compares false with both limits, so ok stays true here and does not prove that the result is
// a number.
TEST(Atmosphere, NaNPassesTheBoundsAndGivesNaN) {
  const auto air = interpolate_density(NAN);
  ASSERT_TRUE(air.ok);
  EXPECT_TRUE(std::isnan(air.density));
  EXPECT_TRUE(std::isnan(interpolate_altitude(NAN).altitude));
}

}  // namespace
