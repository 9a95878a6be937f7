// Power available at the propeller and the engine's output for a flight
// condition.  Horsepower is 745.7 W throughout (the formula of the power
// computation once used 735 W, which gave 58.8 kW for 100 hp at an
// efficiency of 0.8 where 59.656 kW is right).
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"

namespace {

using morvix::PowerModelConstantSpeedDataSet;
using morvix::PowerModelFixedPitchDataSet;
using morvix::Table;

// A 100 hp model whose propeller efficiency is 0.8 at every advance ratio.
PowerModelFixedPitchDataSet flat_efficiency(Table table = {}, double powerloss = 3) {
  PowerModelFixedPitchDataSet m(100, powerloss, 2700, 2400, 0.8, 1.8, 50, std::move(table));
  m.eff_table = {{0.0, 0.8}};
  return m;
}

struct ZeroCase {
  const char *name;
  double velocity, rpm;
};
void PrintTo(const ZeroCase &c, std::ostream *os) {
  *os << c.name;
}
class PowerComputeZero : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(PowerComputeZero, GivesNoPowerEvenOutsideTheAtmosphere) {
  const auto m = flat_efficiency({{0, 100}, {3000, 100}});
  const auto r = m.compute_power(50000, GetParam().velocity, GetParam().rpm);
  EXPECT_EQ(r.power_available_kW, 0.0);
  EXPECT_EQ(r.engine_power_kW, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, PowerComputeZero,
                         ::testing::Values(ZeroCase{"ZeroVelocity", 0, 2500},
                                           ZeroCase{"NegativeVelocity", -3, 2500},
                                           ZeroCase{"ZeroSpeed", 40, 0},
                                           ZeroCase{"NaNVelocity", NAN, 2500}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PowerCompute, RatedPowerAtSeaLevel) {
  const auto r = flat_efficiency().compute_power(0, 40, 2500);
  EXPECT_NEAR(r.power_available_kW, 100 * 745.7 * 0.8 / 1000, 1e-12);  // 59.656 kW
  EXPECT_NEAR(r.engine_power_kW, 74.57, 1e-12);
}

TEST(PowerCompute, LossPerThousandFeet) {
  // 3 hp per 1000 ft at 10 000 ft: 70 hp left.
  const auto r = flat_efficiency().compute_power(3048, 40, 2500);
  EXPECT_NEAR(r.power_available_kW, 70 * 745.7 * 0.8 / 1000, 1e-9);  // 41.7592 kW
  EXPECT_NEAR(r.engine_power_kW, 70 * 0.7457, 1e-9);
  // The ratio of the two is the propeller efficiency.
  EXPECT_NEAR(r.power_available_kW / r.engine_power_kW, 0.8, 1e-12);
}

TEST(PowerCompute, TablePowerScalesTheLoss) {
  // 50 hp on a 100 hp engine loses half as much per 1000 ft: 50 - 15.
  const auto m = flat_efficiency({{0, 50}, {3000, 50}});
  const auto r = m.compute_power(3048, 40, 2500);
  EXPECT_NEAR(r.power_available_kW, 35 * 745.7 * 0.8 / 1000, 1e-9);
  EXPECT_NEAR(r.engine_power_kW, 35 * 0.7457, 1e-9);
}

TEST(PowerCompute, LossBeyondTheEnginePowerLeavesNothing) {
  const auto r = flat_efficiency({}, 20).compute_power(6000, 40, 2500);
  EXPECT_EQ(r.power_available_kW, 0.0);
  EXPECT_EQ(r.engine_power_kW, 0.0);
}

TEST(PowerCompute, EfficiencyIsClampedToTheCurveEnds) {
  auto m = flat_efficiency();
  m.eff_table = {{0.5, 0.6}, {1.0, 0.8}};
  // J = 10 / (1.8 * 2500 / 60) = 0.133, below the first row; 200 m/s above the last.
  EXPECT_NEAR(m.compute_power(0, 10, 2500).power_available_kW, 74.57 * 0.6, 1e-9);
  EXPECT_NEAR(m.compute_power(0, 200, 2500).power_available_kW, 74.57 * 0.8, 1e-9);
}

TEST(PowerCompute, UsesTheCorrectedPropellerSpeed) {
  // Power up to 2650 rev/min only: 200 hp at 2650, 150 hp at 2000.
  auto m = flat_efficiency({{2000, 150}, {2650, 200}, {2655, 0}, {3000, 0}}, 0);
  ASSERT_EQ(m.autocorrect_propeller_speed(0, 50, 2700).propeller_RPM, 2650.0);
  const auto r = m.compute_power(0, 50, 2700);
  EXPECT_NEAR(r.engine_power_kW, 200 * 0.7457, 1e-9);
}

TEST(PowerCompute, ZeroEnginePowerFails) {
  PowerModelFixedPitchDataSet m(100, 3, 2700, 2400, 0.8, 1.8, 50);
  m.engine_power = 0;
  EXPECT_THROW(m.compute_power(0, 40, 2500), std::domain_error);
}

TEST(PowerCompute, OutsideTheAtmosphereFailsWithATableOnly) {
  EXPECT_THROW(flat_efficiency({{0, 100}, {3000, 100}}).compute_power(25000, 40, 2500),
               std::domain_error);
  EXPECT_NO_THROW(flat_efficiency().compute_power(25000, 40, 2500));
}

TEST(PowerCompute, ConstantSpeedIgnoresTheLoweredAirSpeed) {
  PowerModelConstantSpeedDataSet m(180, 0, 2700, 2700, 0.85, 1.9, 40, 70, {{0, 0}, {3000, 0}});
  const double V = m.velocity_1 + 10;
  ASSERT_LT(m.autocorrect_propeller_speed(0, V, 2700).velocity, V);
  m.full_throttle_power_table = {{0, 100}, {3000, 100}};
  const auto with_table = m.compute_power(0, V, 2700);
  m.full_throttle_power_table = {};
  m.engine_power = 100;
  const auto without = m.compute_power(0, V, 2700);
  EXPECT_DOUBLE_EQ(with_table.power_available_kW, without.power_available_kW);
}

}  // namespace
