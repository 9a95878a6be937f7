// Construction of the fixed-pitch propeller power model from its design values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "morvix/PowerModelFixedPitchDataSet.h"
#include "platform/propeller_data.h"

namespace {

using morvix::PowerModelFixedPitchDataSet;
using morvix::Table;

// Returned by reference, so the tests read the reference tables directly and copy nothing.
const propeller_data::NASAReport640Data &R() {
  return propeller_data::NASA_report_640_data();
}

// A light-aircraft engine and propeller: 100 hp, 2700 rev/min at most, best
// efficiency at 2400 rev/min and 50 m/s, 1.8 m.
PowerModelFixedPitchDataSet light_aircraft(Table table = {}) {
  // The maximum and the reference speed differ, 2700 against 2400, so a test built on this model
  // also exercises the scaling of the design velocity by their ratio.
  return PowerModelFixedPitchDataSet(100, 3, 2700, 2400, 0.8, 1.8, 50, std::move(table));
}

// With 1 rev/min and a 60 m diameter, n D = 1: the design advance ratio is the
// velocity itself, exactly.
PowerModelFixedPitchDataSet at_advance_ratio(double J) {
  // Both speeds are 1, so the velocity is not rescaled by a speed ratio either: 0.641 passed in
  // stays an advance ratio of 60 * 0.641 / (1 * 60) = 0.641.
  return PowerModelFixedPitchDataSet(100, 0, 1, 1, 0.8, 60, J);
}

double highest(const Table &table) {
  // The start value lies far below the table values, so a column of negative numbers still gives
  // its true maximum; an empty table returns the start value itself.
  double best = -1e300;
  for (const auto &row : table) best = std::max(best, row[1]);
  return best;
}

TEST(PowerFixedPitch, RatedPowerAndHighestEfficiencyComeFromTheDesignValues) {
  const auto m = light_aircraft();
  // 100 hp at 745.7 W each is 74570 W; the power loss of 3 passed to the constructor does not
  // reduce the rated power.
  EXPECT_NEAR(m.power_max, 100 * 745.7, 1e-9);
  EXPECT_DOUBLE_EQ(highest(m.eff_table), 0.8);
  // 3000 / 4320, about 0.694.
  EXPECT_DOUBLE_EQ(m.advance_ratio_at_max_eff, 60 * 50.0 / (2400 * 1.8));
  // The design velocity is carried over to the maximum speed.
  EXPECT_DOUBLE_EQ(m.propeller_velocity, 2700 * 50.0 / 2400);
  EXPECT_TRUE(m.full_throttle_power_table.empty());
  EXPECT_DOUBLE_EQ(m.max_advance_ratio, m.eff_table.back()[0]);
  // Efficiency is J * Ct / Cp, solved here for Ct at the design point.
  EXPECT_DOUBLE_EQ(m.thrust_coef, 0.8 * m.power_coef / m.advance_ratio_at_max_eff);
}

TEST(PowerFixedPitch, SameSpeedsKeepTheGivenVelocity) {
  const PowerModelFixedPitchDataSet m(100, 3, 2400, 2400, 0.8, 1.8, 50);
  EXPECT_EQ(m.propeller_velocity, 50.0);
}

TEST(PowerFixedPitch, MaximumSpeedAloneChangesNoTable) {
  const auto a = light_aircraft();
  const PowerModelFixedPitchDataSet b(100, 3, 3000, 2400, 0.8, 1.8, 50);
  // The velocities are 56.25 and 62.5 m/s, but each grows with its own maximum speed, so 60 V / (N
  // D) is 0.694 for both and the same tables follow.
  EXPECT_NE(a.propeller_velocity, b.propeller_velocity);
  EXPECT_NEAR(a.advance_ratio_at_max_eff, b.advance_ratio_at_max_eff, 1e-12);
  // The loop indexes both models with one counter, so a difference in length has to end the test
  // here.
  ASSERT_EQ(a.cp_table.size(), b.cp_table.size());
  for (std::size_t i = 0; i < a.cp_table.size(); ++i) {
    EXPECT_NEAR(a.cp_table[i][1], b.cp_table[i][1], 1e-12);
    EXPECT_NEAR(a.ct_table[i][1], b.ct_table[i][1], 1e-12);
  }
  EXPECT_NEAR(a.twist, b.twist, 1e-12);
}

struct SettingCase {
  const char *name;
  double J;
  std::size_t setting;  // the reference setting taken unchanged
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const SettingCase &c, std::ostream *os) {
  *os << c.name;
}

class PowerFixedPitchSetting : public ::testing::TestWithParam<SettingCase> {};

// At a tabulated peak, below the last one and (mended: setting 0 is not
// blended towards the last setting) at or above the first one, the design
// setting is one reference setting unchanged.
TEST_P(PowerFixedPitchSetting, TakesTheReferenceSettingUnchanged) {
  const auto &c = GetParam();
  const auto m = at_advance_ratio(c.J);
  // Exact equality holds only if no interpolation arithmetic has touched the value.
  EXPECT_EQ(m.twist, R().twist_table[c.setting]);
  const Table &curve = R().eff_table[c.setting];
  ASSERT_EQ(m.eff_table.size(), curve.size());
  // The reference curve keeps its shape and is scaled so that its peak becomes the requested 0.8;
  // the advance ratios stay as they are.
  const double f = 0.8 / highest(curve);
  for (std::size_t k = 0; k < curve.size(); ++k) {
    EXPECT_EQ(m.eff_table[k][0], curve[k][0]);
    EXPECT_DOUBLE_EQ(m.eff_table[k][1], curve[k][1] * f);
  }
  // Pitch of the setting: the blade angle at 0.75 R is the setting's angle.
  for (std::size_t k = 0; k < R().blade_shape.size(); ++k) {
    // Reference columns are the radius fraction, the chord, then one pitch-to-diameter ratio per
    // setting, hence the offset of 2. The angle follows from pitch = 2 pi r tan(angle): a ratio of
    // 1 at 0.75 R gives atan(1 / 2.356), about 23 degrees.
    const auto &ref = R().blade_shape[k];
    const double angle =
        std::atan(ref[c.setting + 2] / (std::numbers::pi * ref[0])) * 180 / std::numbers::pi;
    EXPECT_NEAR(m.blade_shape[k][2], angle, 1e-9) << "station " << k;
  }
}

// The peaks fall as the setting index rises, so a ratio above the first peak is held at setting 0
// and one below the last peak at setting 5.
INSTANTIATE_TEST_SUITE_P(Settings, PowerFixedPitchSetting,
                         ::testing::Values(SettingCase{"AtSecondPeak", 1.477, 1},
                                           SettingCase{"AtLastPeak", 0.641, 5},
                                           SettingCase{"BelowLastPeak", 0.3, 5},
                                           SettingCase{"AtFirstPeak", 1.7, 0},
                                           SettingCase{"AboveFirstPeak", 2.0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PowerFixedPitch, BetweenTwoPeaksBlendsTheirSettings) {
  // Halfway between two neighbouring peaks both settings weigh 0.5, so each expected value is a
  // plain mean.
  const double J = 0.5 * (R().J_table[2] + R().J_table[3]);
  const auto m = at_advance_ratio(J);
  EXPECT_NEAR(m.twist, 0.5 * (R().twist_table[2] + R().twist_table[3]), 1e-9);
  EXPECT_NEAR(m.eff_table.back()[0],
              0.5 * (R().eff_table[2].back()[0] + R().eff_table[3].back()[0]), 1e-9);
}

TEST(PowerFixedPitch, CorrectedCurvePassesThroughTheDemandedPowerCoefficient) {
  const auto m = light_aircraft();
  EXPECT_NEAR(
      morvix::find_value_by_linear_interpolation(m.cp_table, 0, 1, m.advance_ratio_at_max_eff),
      m.power_coef, 1e-12);
  // This ratio lifts the reference curve to the demanded coefficient at the design point, and the
  // chords of the blade stations are multiplied by it too.
  EXPECT_DOUBLE_EQ(m.solidity_correc, m.power_coef / m.cp_at_J_max_eff);
}

TEST(PowerFixedPitch, CoefficientTablesShareTheirAdvanceRatiosAndDropZeroThrust) {
  const auto m = light_aircraft();
  ASSERT_EQ(m.cp_table.size(), m.ct_table.size());
  ASSERT_FALSE(m.cp_table.empty());
  for (std::size_t i = 0; i < m.cp_table.size(); ++i) {
    EXPECT_EQ(m.cp_table[i][0], m.ct_table[i][0]);
    // Thrust is efficiency * Cp / J, which has no value at J = 0, so no row may start there.
    EXPECT_GT(m.cp_table[i][0], 0.0);
    EXPECT_GT(m.cp_table[i][1], 0.0);
    EXPECT_NE(m.ct_table[i][1], 0.0);
    if (i > 0) {
      // Strictly rising ratios keep every interval wider than zero, which interpolation divides
      // by.
      EXPECT_GT(m.cp_table[i][0], m.cp_table[i - 1][0]);
    }
  }
  // Beyond zero thrust the efficiency looks up to 0: no point there.
  EXPECT_LT(m.cp_table.back()[0], m.max_advance_ratio);
}

TEST(PowerFixedPitch, BladeStationsScaleWithTheDiameter) {
  const auto m = light_aircraft();
  ASSERT_EQ(m.blade_shape.size(), R().blade_shape.size());
  for (std::size_t k = 0; k < m.blade_shape.size(); ++k) {
    ASSERT_EQ(m.blade_shape[k].size(), 3u);
    EXPECT_DOUBLE_EQ(m.blade_shape[k][0], R().blade_shape[k][0] * 0.9);
    // The chord follows the solidity correction, while the radius above follows half the diameter,
    // 0.9 m.
    EXPECT_DOUBLE_EQ(m.blade_shape[k][1], R().blade_shape[k][1] * 2 * m.solidity_correc);
  }
}

TEST(PowerFixedPitch, FullThrottleTableIsKept) {
  const Table table{{1000, 40}, {2000, 80}, {2700, 100}};
  const auto m = light_aircraft(table);
  EXPECT_EQ(m.full_throttle_power_table, table);
}

struct FailureCase {
  const char *name;
  double rpm, ref_rpm, diameter, velocity;
};
void PrintTo(const FailureCase &c, std::ostream *os) {
  *os << c.name;
}
class PowerFixedPitchFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PowerFixedPitchFailure, IsADivisionByZero) {
  const auto &c = GetParam();
  // Dividing doubles by zero gives infinity or NaN in C++ without an exception, so the constructor
  // has to raise this error itself.
  EXPECT_THROW(PowerModelFixedPitchDataSet(100, 3, c.rpm, c.ref_rpm, 0.8, c.diameter, c.velocity),
               std::domain_error);
}

// Each case sets one argument to zero and leaves the others valid, so the exception can be traced
// to that argument.
INSTANTIATE_TEST_SUITE_P(Failures, PowerFixedPitchFailure,
                         ::testing::Values(FailureCase{"ZeroReferenceSpeed", 2700, 0, 1.8, 50},
                                           FailureCase{"ZeroMaximumSpeed", 0, 2400, 1.8, 50},
                                           FailureCase{"ZeroDiameter", 2700, 2400, 0, 50},
                                           FailureCase{"ZeroVelocity", 2700, 2400, 1.8, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PowerFixedPitch, ZeroReferenceSpeedSaysFloatDivision) {
  try {
    PowerModelFixedPitchDataSet(100, 3, 2700, 0, 0.8, 1.8, 50);
    // Reached only when the constructor returns normally; EXPECT_THROW would check the type but
    // not the message.
    FAIL();
  } catch (const std::domain_error &e) {
    EXPECT_STREQ(e.what(), "float division");
  }
}

TEST(PowerFixedPitch, PairsOnlyInTheFullThrottleTable) {
  // A row with a speed but no power is refused with a different exception type than the divisions
  // by zero.
  EXPECT_THROW(light_aircraft(Table{{1000}}), std::invalid_argument);
}

}  // namespace
