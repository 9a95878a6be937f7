// The custom-coefficient power model: the user's advance ratios, power and
// thrust coefficients resampled, and a virtual blade fitted to them.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "platform/propeller_data.h"

namespace {

using morvix::PowerModelCustomCPCTDataSet;

// The cases feed lists of user points to the constructor and check what it derives from them:
// efficiencies at the points, sampled curves, the design point of highest efficiency, the loads
// there and a blade scaled from the reference propeller. Each stage depends on the one before, so
// a wrong efficiency would move the design point and with it the loads and the blade. Small
// helpers supply either a smooth curve with a chosen number of points or a flat one with a planted
// peak.
PowerModelCustomCPCTDataSet typical(std::vector<double> J, std::vector<double> Cp,
                                    std::vector<double> Ct) {
  return PowerModelCustomCPCTDataSet(100, 3, 2500, 1.8, std::move(J), std::move(Cp), std::move(Ct));
}

// n user points on a smooth propeller-like curve over J 0.1 .. 1.0.
PowerModelCustomCPCTDataSet with_points(int n) {
  // Needs n >= 2, since the spacing divides by n - 1. The last point has J = 1.0, Cp = 0.02 and Ct
  // = 0.01.
  std::vector<double> J, Cp, Ct;
  for (int i = 0; i < n; ++i) {
    const double j = 0.1 + 0.9 * i / (n - 1);
    J.push_back(j);
    Cp.push_back(0.06 - 0.04 * j * j);
    Ct.push_back(0.1 - 0.09 * j * j);
  }
  return typical(J, Cp, Ct);
}

class PowerCustomSampling : public ::testing::TestWithParam<int> {};

// The user's last Ct is 0.01, so the zeros expected at the end of the thrust and efficiency curves
// are set by the model, while Cp keeps a non-zero value there.
TEST_P(PowerCustomSampling, MakesExactly120SamplesClosedAtTheLastAdvanceRatio) {
  const auto m = with_points(GetParam());
  ASSERT_EQ(m.cp_table.size(), 120u);
  ASSERT_EQ(m.ct_table.size(), 120u);
  ASSERT_EQ(m.eff_table.size(), 120u);
  EXPECT_EQ(m.max_advance_ratio, m.J_values.back());
  EXPECT_EQ(m.ct_table.back()[1], 0.0);
  EXPECT_EQ(m.eff_table.back()[1], 0.0);
  EXPECT_NE(m.cp_table.back()[1], 0.0);
  EXPECT_EQ(m.cp_table.front()[0], m.J_values.front());
  EXPECT_EQ(m.cp_table.back()[0], m.J_values.back());
  double best = 0;
  for (const auto &row : m.eff_table) best = std::max(best, row[1]);
  EXPECT_EQ(best, m.global_eff_coef);
}

INSTANTIATE_TEST_SUITE_P(PointCounts, PowerCustomSampling, ::testing::Values(3, 4, 10, 59));

// Efficiency is Ct * J / Cp: 0.08 * 0.2 / 0.05 = 0.32 at the first point. The middle point has Cp
// = 0 and must give 0, not an infinite value that would win as the design point.
TEST(PowerCustom, EfficiencyOfTheUserPoints) {
  const auto m = typical({0.2, 0.5, 0.8}, {0.05, 0.0, 0.03}, {0.08, 0.05, 0.02});
  ASSERT_EQ(m.Eff_values.size(), 3u);
  EXPECT_DOUBLE_EQ(m.Eff_values[0], 0.08 * 0.2 / 0.05);
  EXPECT_EQ(m.Eff_values[1], 0.0);
  EXPECT_DOUBLE_EQ(m.Eff_values[2], 0.02 * 0.8 / 0.03);
}

// From 60 points on the user's points are the samples; with them the design
// point is exact.
PowerModelCustomCPCTDataSet sixty_points(double tie_J = -1) {
  // J runs from 0.02 to 1.2. Away from the planted peaks the efficiency is at most 0.01 * 1.2 /
  // 0.05 = 0.24, far below 2. The default tie_J of -1 matches no point and leaves the single peak
  // at J = 1.
  std::vector<double> J, Cp, Ct;
  for (int i = 0; i < 60; ++i) {
    const double j = 0.02 * (i + 1);
    J.push_back(j);
    Cp.push_back(0.05);
    Ct.push_back(j == 1.0 || j == tie_J ? 0.1 / j : 0.01);  // efficiency 2 there, small elsewhere
  }
  return PowerModelCustomCPCTDataSet(100, 3, 2400, 2, J, Cp, Ct);
}

TEST(PowerCustom, DesignLoadsAtSeaLevelDensityAndTheMaximumSpeed) {
  const auto m = sixty_points();
  ASSERT_DOUBLE_EQ(m.advance_ratio_at_max_eff, 1.0);
  EXPECT_DOUBLE_EQ(m.thrust_coef, 0.1);
  EXPECT_DOUBLE_EQ(m.power_coef, 0.05);
  EXPECT_NEAR(m.thrust_max, 3136, 1e-9);
  EXPECT_NEAR(m.power_max, 125440, 1e-9);
}

TEST(PowerCustom, OfEqualHighestEfficienciesTheLowerAdvanceRatioWins) {
  const auto m = sixty_points(0.5);
  EXPECT_DOUBLE_EQ(m.advance_ratio_at_max_eff, 0.5);
}

// Beyond zero power a negative Ct over a negative Cp is no efficiency: it must
// not become the design point.
TEST(PowerCustom, WindmillingSamplesAreNoDesignPoint) {
  // The last point would give -0.03 * 1.0 / -0.01 = 3, higher than any real efficiency in the
  // list, if the signs were left to cancel.
  const auto m =
      typical({0.2, 0.5, 0.8, 1.0}, {0.05, 0.04, 0.01, -0.01}, {0.08, 0.06, 0.01, -0.03});
  EXPECT_LT(m.advance_ratio_at_max_eff, 0.95);
  EXPECT_LT(m.global_eff_coef, 1.0);
  for (const auto &row : m.eff_table) {
    const double Cp = morvix::find_value_by_linear_interpolation(m.cp_table, 0, 1, row[0]);
    if (Cp <= 0) {
      EXPECT_EQ(row[1], 0.0) << "J " << row[0];
    }
  }
}

// Radii scale with the propeller's radius, 0.9 m, while widths scale with the ratio of the wanted
// power coefficient to the one the reference has at that advance ratio. The blade angle must stay
// within the reference settings, whose table runs from the largest angle to the smallest.
TEST(PowerCustom, BladeFittedToTheDesignPoint) {
  const auto m = with_points(8);
  const auto &R = propeller_data::NASA_report_640_data();
  ASSERT_EQ(m.blade_shape.size(), R.blade_shape.size());
  EXPECT_DOUBLE_EQ(m.solidity_correc, m.power_coef / m.cp_at_J_max_eff);
  EXPECT_GE(m.twist, R.twist_table.back());
  EXPECT_LE(m.twist, R.twist_table.front());
  for (std::size_t k = 0; k < m.blade_shape.size(); ++k) {
    EXPECT_DOUBLE_EQ(m.blade_shape[k][0], R.blade_shape[k][0] * 0.9);
    EXPECT_DOUBLE_EQ(m.blade_shape[k][1], R.blade_shape[k][1] * 2 * m.solidity_correc);
  }
}

TEST(PowerCustom, Failures) {
  EXPECT_THROW(typical({}, {}, {}), std::out_of_range);
  EXPECT_THROW(typical({0.2, 0.5, 0.8}, {0.05, 0.04}, {0.08, 0.05, 0.02}), std::out_of_range);
  EXPECT_THROW(typical({0.2, 0.5, 0.8}, {0.05, 0.04, 0.03}, {0.08, 0.05}), std::out_of_range);
  // Advance ratios that do not increase.
  EXPECT_THROW(typical({0.5, 0.2, 0.8}, {0.05, 0.04, 0.03}, {0.08, 0.05, 0.02}),
               std::invalid_argument);
  // No positive efficiency anywhere.
  EXPECT_THROW(typical({0.2, 0.5, 0.8}, {0.05, 0.04, 0.03}, {-0.01, -0.02, -0.03}),
               std::domain_error);
  // The lists are valid, so the zero diameter alone causes the failure.
  EXPECT_THROW(PowerModelCustomCPCTDataSet(100, 3, 2500, 0, {0.2, 0.5, 0.8}, {0.05, 0.04, 0.03},
                                           {0.08, 0.05, 0.02}),
               std::domain_error);
}

}  // namespace
