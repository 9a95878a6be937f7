// Construction of the constant-speed propeller power model: two blade
// settings joined by the peak-efficiency envelope of the reference propeller.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "platform/propeller_data.h"

namespace {

using morvix::PowerModelConstantSpeedDataSet;

// The cases build constant-speed models and compare their public fields with values worked out
// from the constructor arguments or read from the reference propeller's tables, which R() returns
// by reference. typical() fixes the arguments except the two air speeds, so a case can move the
// blade settings apart or make them coincide. The constructor does the work under test: once it
// returns, the cases read the curves, coefficients and blade without calling further methods on
// the model.
const propeller_data::NASAReport640Data &R() {
  return propeller_data::NASA_report_640_data();
}

PowerModelConstantSpeedDataSet typical(double v1 = 40, double v2 = 70) {
  return PowerModelConstantSpeedDataSet(180, 3, 2700, 2400, 0.85, 1.9, v1, v2);
}

// Air speeds given at the reference speed are scaled to the maximum speed: 2700 * 40 / 2400 = 45
// and 2700 * 70 / 2400 = 78.75. The advance ratios stay 40 / 76 = 0.526 and 70 / 76 = 0.921,
// because air speed and rotation grow by the same factor.
TEST(PowerConstantSpeed, VelocitiesAndAdvanceRatios) {
  const auto m = typical();
  EXPECT_DOUBLE_EQ(m.velocity_1, 2700 * 40.0 / 2400);
  EXPECT_DOUBLE_EQ(m.velocity_2, 2700 * 70.0 / 2400);
  // At the reference speed, whatever the maximum speed.
  EXPECT_NEAR(m.advance_ratio_at_V_1, 40 / (2400 / 60.0 * 1.9), 1e-12);
  EXPECT_NEAR(m.advance_ratio_at_V_2, 70 / (2400 / 60.0 * 1.9), 1e-12);
  const PowerModelConstantSpeedDataSet same(180, 3, 2400, 2400, 0.85, 1.9, 40, 70);
  EXPECT_EQ(same.velocity_1, 40.0);
  EXPECT_EQ(same.velocity_2, 70.0);
}

TEST(PowerConstantSpeed, ComposedCurveRunsThroughTheEnvelope) {
  const auto m = typical();
  const double J1 = m.advance_ratio_at_V_1, J2 = m.advance_ratio_at_V_2;
  std::size_t inside = 0;
  for (std::size_t i = 0; i < m.eff_table.size(); ++i) {
    if (i > 0) {
      // Strictly increasing, so a row repeated where two pieces of the curve join would fail here.
      EXPECT_GT(m.eff_table[i][0], m.eff_table[i - 1][0]);
    }
    // Strict on both sides, as in the envelope count below, so rows lying on J1 or J2 themselves
    // count in neither total.
    if (m.eff_table[i][0] > J1 && m.eff_table[i][0] < J2) ++inside;
  }
  std::size_t envelope = 0;
  for (const auto &row : R().max_eff_table) envelope += row[2] > J1 && row[2] < J2;
  EXPECT_EQ(inside, envelope);
  // Without this the equality above could pass as 0 == 0, with no envelope row in the range.
  EXPECT_GT(envelope, 0u);
  double best = 0;
  for (const auto &row : m.eff_table) best = std::max(best, row[1]);
  EXPECT_DOUBLE_EQ(best, 0.85);
  EXPECT_DOUBLE_EQ(morvix::find_value_by_linear_interpolation(m.eff_table, 0, 1, m.J_max_eff),
                   best);
  EXPECT_DOUBLE_EQ(m.max_advance_ratio, m.eff_table.back()[0]);
  EXPECT_NEAR(m.power_max, 180 * 745.7, 1e-9);
  // Follows from efficiency = J * Ct / Cp, solved for Ct at the peak.
  EXPECT_DOUBLE_EQ(m.thrust_coef, 0.85 * m.power_coef / m.J_max_eff);
}

TEST(PowerConstantSpeed, RatedPowerIsAbsorbedWhereTheControllerStops) {
  const auto m = typical();
  EXPECT_NEAR(morvix::find_value_by_linear_interpolation(m.cp_table, 0, 1, m.advance_ratio_at_V_2),
              m.power_coef, 1e-12);
  ASSERT_EQ(m.cp_table.size(), m.ct_table.size());
  for (std::size_t i = 0; i < m.cp_table.size(); ++i) {
    EXPECT_EQ(m.cp_table[i][0], m.ct_table[i][0]);
    EXPECT_NE(m.ct_table[i][1], 0.0);
  }
}

TEST(PowerConstantSpeed, BladeAtBothSettings) {
  const auto m = typical();
  ASSERT_EQ(m.blade_shape.size(), R().blade_shape.size());
  for (const auto &row : m.blade_shape) {
    ASSERT_EQ(row.size(), 4u);
    EXPECT_LT(row[2], row[3]);  // the high-speed setting has the coarser pitch
  }
  EXPECT_LT(m.twist_1, m.twist_2);
  // Equal velocities: one setting, equal angles, no envelope.
  const auto one = typical(50, 50);
  for (const auto &row : one.blade_shape) EXPECT_EQ(row[2], row[3]);
  EXPECT_EQ(one.twist_1, one.twist_2);
}

// J2 is 200 / (40 * 1.9) = 2.63 here.
TEST(PowerConstantSpeed, SettingsAtOrAboveTheFirstPeakAreTheFirstSetting) {
  // J2 far above every peak: setting 0 itself (not blended towards the last).
  const PowerModelConstantSpeedDataSet m(180, 3, 2400, 2400, 0.85, 1.9, 40, 200);
  EXPECT_EQ(m.twist_2, R().twist_table.front());
}

TEST(PowerConstantSpeed, Failures) {
  EXPECT_THROW(PowerModelConstantSpeedDataSet(180, 3, 2700, 0, 0.85, 1.9, 40, 70),
               std::domain_error);
  EXPECT_THROW(PowerModelConstantSpeedDataSet(180, 3, 0, 2400, 0.85, 1.9, 40, 70),
               std::domain_error);
  EXPECT_THROW(PowerModelConstantSpeedDataSet(180, 3, 2700, 2400, 0.85, 0, 40, 70),
               std::domain_error);
}

}  // namespace
