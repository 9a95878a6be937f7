// The overload correction: the propeller speed (or, inside the governed range
// of a constant-speed propeller, the air speed) lowered until the engine can
// deliver the power the propeller absorbs.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"

namespace {

using morvix::PowerModelConstantSpeedDataSet;
using morvix::PowerModelFixedPitchDataSet;
using morvix::Table;

PowerModelFixedPitchDataSet fixed_pitch(Table table = {}, double powerloss = 3) {
  return PowerModelFixedPitchDataSet(100, powerloss, 2700, 2400, 0.8, 1.8, 50, std::move(table));
}

PowerModelConstantSpeedDataSet constant_speed(Table table = {}) {
  return PowerModelConstantSpeedDataSet(180, 3, 2700, 2700, 0.85, 1.9, 40, 70, std::move(table));
}

// Power the propeller of `m` absorbs at N rev/min and V m/s at altitude h, W.
double power_needed(const morvix::PowerModelDataSet &m, double N, double V, double h) {
  const double J = V / ((m.propeller_diameter * N) / 60);
  const double Cp = morvix::find_value_by_linear_interpolation(m.cp_table, 0, 1, J);
  return Cp * morvix::density_at(h) * std::pow(N / 60, 3) * std::pow(m.propeller_diameter, 5);
}

TEST(PowerSpeedCorrection, NoFullThrottleTableChangesNothing) {
  const auto fp = fixed_pitch().autocorrect_propeller_speed(0, 40, 900);
  EXPECT_EQ(fp.propeller_RPM, 900.0);
  EXPECT_FALSE(fp.still_overloaded);
  const auto cs = constant_speed().autocorrect_propeller_speed(0, 40, 900);
  EXPECT_EQ(cs.propeller_RPM, 900.0);
  EXPECT_EQ(cs.velocity, 40.0);
  // The altitude is not looked at.
  EXPECT_EQ(fixed_pitch().autocorrect_propeller_speed(50000, 40, 900).propeller_RPM, 900.0);
}

TEST(PowerSpeedCorrection, EnoughPowerKeepsTheRequest) {
  const auto m = fixed_pitch({{0, 1000}, {3000, 1000}});
  const auto c = m.autocorrect_propeller_speed(0, 50, 2500);
  EXPECT_EQ(c.propeller_RPM, 2500.0);
  EXPECT_EQ(c.velocity, 50.0);
  EXPECT_FALSE(c.still_overloaded);
}

TEST(PowerSpeedCorrection, LowersBy5RpmUntilTheEngineCopes) {
  // 200 hp available up to 2650 rev/min, nothing above.
  auto m = fixed_pitch({{0, 200}, {2650, 200}, {2655, 0}, {3000, 0}}, 0);
  ASSERT_LT(power_needed(m, 2650, 50, 0), 745.7 * 200);
  const auto c = m.autocorrect_propeller_speed(0, 50, 2700);
  EXPECT_EQ(c.propeller_RPM, 2650.0);
  EXPECT_FALSE(c.still_overloaded);
}

struct FloorCase {
  double request, expected;
  bool lowered;
};
void PrintTo(const FloorCase &c, std::ostream *os) {
  *os << c.request << " rpm";
}
class PowerSpeedFloor : public ::testing::TestWithParam<FloorCase> {};

// A loss at altitude above every table power leaves a negative power
// available: the speed runs down to its floor and says it is still overloaded.
TEST_P(PowerSpeedFloor, PersistentOverloadEndsAtTheFloor) {
  const auto m = fixed_pitch({{0, 10}, {3000, 10}}, 100);
  const auto c = m.autocorrect_propeller_speed(1000, 50, GetParam().request);
  EXPECT_EQ(c.propeller_RPM, GetParam().expected);
  EXPECT_TRUE(c.still_overloaded);
}

INSTANTIATE_TEST_SUITE_P(Requests, PowerSpeedFloor,
                         ::testing::Values(FloorCase{102, 2, true}, FloorCase{100, 5, true},
                                           FloorCase{5, 5, false}, FloorCase{3, 3, false}));

TEST(PowerSpeedCorrection, AltitudeMustLieInTheStandardAtmosphereWithATable) {
  const auto m = fixed_pitch({{0, 1000}, {3000, 1000}});
  EXPECT_NO_THROW(m.autocorrect_propeller_speed(-500, 50, 2500));
  EXPECT_NO_THROW(m.autocorrect_propeller_speed(20000, 50, 2500));
  EXPECT_THROW(m.autocorrect_propeller_speed(-500.1, 50, 2500), std::domain_error);
  EXPECT_THROW(m.autocorrect_propeller_speed(0, 50, 0), std::domain_error);
}

TEST(PowerSpeedCorrection, SpeedsBeyondTheTableTakeItsEndRows) {
  // One row: the same power at every speed.
  const auto one_row = fixed_pitch({{2000, 1000}});
  EXPECT_EQ(one_row.autocorrect_propeller_speed(0, 50, 2500).propeller_RPM, 2500.0);
}

// --- Constant-speed propeller -------------------------------------------------

TEST(PowerSpeedCorrectionConstantSpeed, OutsideTheGovernedRangeLowersThePropellerSpeed) {
  const auto probe = constant_speed();
  // J exactly at the lower end of the governed range takes the speed branch.
  const double N = 2700;
  const double V = probe.advance_ratio_at_V_1 * (probe.propeller_diameter * N) / 60;
  ASSERT_EQ(V / ((probe.propeller_diameter * N) / 60), probe.advance_ratio_at_V_1);
  const auto m = constant_speed({{0, 0}, {3000, 0}});
  const auto c = m.autocorrect_propeller_speed(0, V, N);
  EXPECT_EQ(c.propeller_RPM, 5.0);
  EXPECT_EQ(c.velocity, V);
}

TEST(PowerSpeedCorrectionConstantSpeed, InsideTheGovernedRangeLowersTheAirSpeed) {
  auto m = constant_speed({{0, 0}, {3000, 0}});
  const double N = 2700;
  // 3.5 m/s above velocity_1 with a persistent overload: 3 steps, 0.5 m/s above.
  const double V = m.velocity_1 + 3.5;
  const double J = V / ((m.propeller_diameter * N) / 60);
  ASSERT_GT(J, m.advance_ratio_at_V_1);
  ASSERT_LE(J, m.advance_ratio_at_V_2);
  const auto c = m.autocorrect_propeller_speed(0, V, N);
  EXPECT_EQ(c.propeller_RPM, N);
  EXPECT_DOUBLE_EQ(c.velocity, m.velocity_1 + 0.5);
  EXPECT_TRUE(c.still_overloaded);
}

TEST(PowerSpeedCorrectionConstantSpeed, BelowVelocity1PlusOneTheAirSpeedStays) {
  const auto m = constant_speed({{0, 0}, {3000, 0}});
  const double V = m.velocity_1 + 0.5;
  const auto c = m.autocorrect_propeller_speed(0, V, 2700);
  EXPECT_EQ(c.velocity, V);
  EXPECT_EQ(c.propeller_RPM, 2700.0);
}

TEST(PowerSpeedCorrectionConstantSpeed, AtTheUpperEndTheAirSpeedIsLowered) {
  const auto probe = constant_speed();
  const double N = 2700;
  const double V = probe.advance_ratio_at_V_2 * (probe.propeller_diameter * N) / 60;
  ASSERT_EQ(V / ((probe.propeller_diameter * N) / 60), probe.advance_ratio_at_V_2);
  const auto m = constant_speed({{0, 0}, {3000, 0}});
  const auto c = m.autocorrect_propeller_speed(0, V, N);
  EXPECT_EQ(c.propeller_RPM, N);
  EXPECT_LT(c.velocity, V);
  EXPECT_GE(c.velocity, m.velocity_1);
}

TEST(PowerSpeedCorrectionConstantSpeed, AirSpeedStopsWhereTheEngineCopes) {
  auto m = constant_speed();
  const double N = 2700;
  // Enough power for 55 m/s, not for 56.
  const double hp = power_needed(m, N, 55, 0) / 745.7 * (1 + 1e-9);
  ASSERT_GT(power_needed(m, N, 56, 0), hp * 745.7);
  m.full_throttle_power_table = {{0, hp}, {3000, hp}};
  const auto c = m.autocorrect_propeller_speed(0, 60, N);
  EXPECT_EQ(c.propeller_RPM, N);
  EXPECT_EQ(c.velocity, 55.0);
  EXPECT_FALSE(c.still_overloaded);
}

}  // namespace
