// Radial force correctors of a propeller disk: expected station loads from the
// reference distribution over the calculated blade-element loads.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"
#include "platform/propeller_data.h"

namespace {

using morvix::PowerModelConstantSpeedDataSet;
using morvix::PowerModelFixedPitchDataSet;
using morvix::Table;

// The cases run compute_fvoptions_correctors_table on fixed-pitch and constant-speed models and
// rebuild its station loads independently. The totals come from the coefficient curves at the
// current advance ratio, the reference weights divide them over the stations, and a factor relates
// each share to the blade-element load unless the row is guarded. Since speed correction comes
// before all of this, the expected advance ratios use the returned speeds and not the requested
// ones. Some cases edit the blade after construction, which works because the loads are computed
// from the model's current blade_shape.
const Table &repartitions() {
  return propeller_data::blade_force_repartitions();
}

PowerModelFixedPitchDataSet fixed_pitch(Table table = {}) {
  return PowerModelFixedPitchDataSet(100, 3, 2700, 2400, 0.8, 1.8, 50, std::move(table));
}

// Worked condition: 2500 rev/min and 1.8 m give 1.8 * 2500 / 60 = 75 m/s, so 45 m/s is an advance
// ratio of 0.6. Without a power table the requested speeds come back unchanged.
TEST(PowerCorrectors, RowsFollowTheReferenceDistribution) {
  const auto m = fixed_pitch();
  const auto r = m.compute_fvoptions_correctors_table(500, 45, 2500);
  ASSERT_EQ(r.correctors_table.size(), repartitions().size());
  double power = 0, thrust = 0;
  for (std::size_t k = 0; k < r.correctors_table.size(); ++k) {
    const auto &row = r.correctors_table[k];
    // Column 0 holds fractions of the radius, and 0.9 is half the 1.8 m diameter.
    EXPECT_DOUBLE_EQ(row.radius_position, repartitions()[k][0] * 0.9);
    EXPECT_DOUBLE_EQ(row.corrected_drag, repartitions()[k][4] * r.tot_power);
    // A guarded row has a factor of zero in place of the quotient, so the ratio is compared just
    // for the others.
    if (!row.drag_correc_guarded) {
      EXPECT_DOUBLE_EQ(row.drag_correc_factor, row.corrected_drag / row.calculated_drag);
    }
    if (!row.lift_correc_guarded) {
      EXPECT_DOUBLE_EQ(row.lift_correc_factor, row.corrected_lift / row.calculated_lift);
    }
    power += row.corrected_drag;
    thrust += row.corrected_lift;
  }
  // The weights of each column sum to 1: the stations share the totals.
  EXPECT_NEAR(power, r.tot_power, 1e-9 * r.tot_power);
  EXPECT_NEAR(thrust, r.tot_thrust, 1e-9 * r.tot_thrust);
  EXPECT_EQ(r.propeller_RPM, 2500.0);
  EXPECT_EQ(r.velocity, 45.0);
  EXPECT_DOUBLE_EQ(r.current_advance_ratio, 45 / ((1.8 * 2500) / 60));
  const double rho = morvix::density_at(500);
  const double J = r.current_advance_ratio;
  // Power is Cp * rho * n^3 * D^5 and thrust below is Ct * rho * n^2 * D^4, with n in revolutions
  // per second, hence the division by 60.
  EXPECT_DOUBLE_EQ(r.tot_power, morvix::find_value_by_linear_interpolation(m.cp_table, 0, 1, J) *
                                    rho * std::pow(2500 / 60.0, 3) * std::pow(1.8, 5));
  EXPECT_DOUBLE_EQ(r.tot_thrust, morvix::find_value_by_linear_interpolation(m.ct_table, 0, 1, J) *
                                     rho * std::pow(2500 / 60.0, 2) * std::pow(1.8, 4));
}

// With no forward speed the inflow angle is zero, which leaves the blade angle as the angle of
// attack. The thrust weights are those of column 1, the other end of the blend from column 3.
TEST(PowerCorrectors, AtZeroAirSpeedEveryStationMeetsTheAirAtItsTwist) {
  const auto m = fixed_pitch();
  const auto r = m.compute_fvoptions_correctors_table(0, 0, 2500);
  EXPECT_EQ(r.current_advance_ratio, 0.0);
  for (std::size_t k = 0; k < r.correctors_table.size(); ++k) {
    EXPECT_NEAR(r.correctors_table[k].angle_of_attack, m.blade_shape[k][2], 1e-12);
    EXPECT_DOUBLE_EQ(r.correctors_table[k].corrected_lift, repartitions()[k][1] * r.tot_thrust);
  }
}

struct WeightCase {
  const char *name;
  int column;
};
void PrintTo(const WeightCase &c, std::ostream *os) {
  *os << c.name;
}
class PowerCorrectorsWeight : public ::testing::TestWithParam<WeightCase> {};

// At the design advance ratio the thrust weights are column 2, at the largest
// advance ratio column 3.
TEST_P(PowerCorrectorsWeight, ThrustWeightsOfTheColumn) {
  const auto m = fixed_pitch();
  const double J = GetParam().column == 2 ? m.advance_ratio_at_max_eff : m.max_advance_ratio;
  // A speed at which the air speed gives back J exactly.
  double N = 2500, V = 0;
  // Multiplying by J and dividing again can round to a neighbour of J, which would blend in a
  // little of another column. The loop tries whole speeds until the round trip is exact. If none
  // is, N ends at 2600 while V still belongs to 2599, and the assertion below stops the test.
  for (; N < 2600; N += 1) {
    V = J * ((1.8 * N) / 60);
    if (V / ((1.8 * N) / 60) == J) break;
  }
  ASSERT_EQ(V / ((1.8 * N) / 60), J);
  const auto r = m.compute_fvoptions_correctors_table(0, V, N);
  for (std::size_t k = 0; k < r.correctors_table.size(); ++k)
    EXPECT_NEAR(r.correctors_table[k].corrected_lift,
                repartitions()[k][GetParam().column] * r.tot_thrust, 1e-12 * std::abs(r.tot_thrust))
        << "station " << k;
}

INSTANTIATE_TEST_SUITE_P(Columns, PowerCorrectorsWeight,
                         ::testing::Values(WeightCase{"DesignPoint", 2},
                                           WeightCase{"MaximumAdvanceRatio", 3}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PowerCorrectors, NoWeightMeansAnIntegerZero) {
  const auto r = fixed_pitch().compute_fvoptions_correctors_table(0, 45, 2500);
  const auto &tip = r.correctors_table.back();
  // Precondition of the case: the last station has no drag weight, so its zero factor comes from
  // the reference distribution and not from the blade.
  ASSERT_EQ(repartitions().back()[4], 0.0);
  EXPECT_TRUE(tip.drag_correc_guarded);
  EXPECT_TRUE(tip.lift_correc_guarded);
  EXPECT_EQ(tip.drag_correc_factor, 0.0);
}

// A station whose calculated load is zero (here a strip of zero area) gets no
// correction instead of failing with a division by zero.
TEST(PowerCorrectors, ZeroCalculatedLoadIsGuardedToo) {
  // A strip's area uses the mean of the widths at its two ends, so both widths must be zero to
  // empty the strip shared by stations 0 and 1. Station 2 keeps its own width, so its strip to
  // station 1 still has area and stays unguarded.
  auto m = fixed_pitch();
  m.blade_shape[0][1] = 0.0;
  m.blade_shape[1][1] = 0.0;
  const auto r = m.compute_fvoptions_correctors_table(0, 0, 2500);
  // The weight is not zero, so the guard on station 0 must come from the calculated load.
  ASSERT_NE(repartitions()[0][1], 0.0);
  for (int k : {0, 1}) {
    EXPECT_EQ(r.correctors_table[k].calculated_lift, 0.0);
    EXPECT_TRUE(r.correctors_table[k].lift_correc_guarded);
    EXPECT_TRUE(r.correctors_table[k].drag_correc_guarded);
  }
  EXPECT_FALSE(r.correctors_table[2].lift_correc_guarded);
}

// The area is a trapezoid: the radial distance between the stations times their mean width. At
// zero air speed the station meets the air at 2 * pi * r * n, and its lift coefficient is looked
// up at the blade angle itself.
TEST(PowerCorrectors, TheFirstTwoStationsShareTheirStrip) {
  const auto m = fixed_pitch();
  // Static: the first station's lift on the strip between it and the second.
  const auto r = m.compute_fvoptions_correctors_table(0, 0, 2500);
  const auto &b = m.blade_shape;
  const double strip = (b[1][0] - b[0][0]) * (b[1][1] + b[0][1]) / 2;
  const double rho = morvix::density_at(0);
  const double u0 = 2 * std::numbers::pi * b[0][0] * 2500 / 60;
  const double cl0 = morvix::find_value_by_linear_interpolation(
      propeller_data::NASA_report_640_data().clarkY_airfoil_data, 0, 2, b[0][2]);
  EXPECT_NEAR(r.correctors_table[0].calculated_lift, 0.5 * rho * u0 * u0 * strip * cl0, 1e-9);
}

// The table offers 200 hp up to 2650 rev/min and nothing from 2655, so a request for 2700 comes
// down to 2650. The advance ratio must follow: 50 / 79.5 = 0.629, where the requested speed would
// give 50 / 81 = 0.617.
TEST(PowerCorrectors, LoweredSpeedIsUsedEverywhere) {
  const auto m = fixed_pitch({{0, 200}, {2650, 200}, {2655, 0}, {3000, 0}});
  const auto r = m.compute_fvoptions_correctors_table(0, 50, 2700);
  EXPECT_EQ(r.propeller_RPM, 2650.0);
  EXPECT_DOUBLE_EQ(r.current_advance_ratio, 50 / ((1.8 * 2650) / 60));
}

// Two separate failures: an altitude below the range of the atmosphere, and a propeller speed of
// zero, for which the advance ratio has no value.
TEST(PowerCorrectors, OutsideTheAtmosphereFails) {
  EXPECT_THROW(fixed_pitch().compute_fvoptions_correctors_table(-600, 45, 2500), std::domain_error);
  EXPECT_THROW(fixed_pitch().compute_fvoptions_correctors_table(0, 45, 0), std::domain_error);
}

// --- Constant-speed propeller ---------------------------------------------

PowerModelConstantSpeedDataSet constant_speed(Table table = {}) {
  // Maximum and reference speed are equal, so velocity_1 is exactly 40 and velocity_2 exactly 70,
  // with no scaling between them and the advance ratios.
  return PowerModelConstantSpeedDataSet(180, 3, 2700, 2700, 0.85, 1.9, 40, 70, std::move(table));
}

// Inverse of J = V / (n * D). The rounding differs from the model's own order of operations, so
// callers should take J from the result and not assume the one passed in.
double speed_for(const morvix::PowerModelDataSet &m, double J, double N) {
  return J * (m.propeller_diameter * N) / 60;
}

// Checks both ends and the middle of the range between the two settings. At the ends the blade
// angle is column 2 or 3; between them it is linear in the advance ratio, so the midpoint gives
// the mean of both columns.
TEST(PowerCorrectorsConstantSpeed, TwistAndWeightsFollowTheGovernedRange) {
  const auto m = constant_speed();
  const double N = 2700;
  struct Case {
    double J;
    int twist_column;  // 2: low, 3: high, 0: in between
  };
  for (const Case c : {Case{m.advance_ratio_at_V_1, 2}, Case{m.advance_ratio_at_V_2, 3},
                       Case{0.5 * (m.advance_ratio_at_V_1 + m.advance_ratio_at_V_2), 0}}) {
    const double V = speed_for(m, c.J, N);
    const auto r = m.compute_fvoptions_correctors_table(0, V, N);
    const double J = r.current_advance_ratio;
    for (std::size_t k = 0; k < r.correctors_table.size(); ++k) {
      const auto &b = m.blade_shape[k];
      const double u = 2 * std::numbers::pi * b[0] * N / 60;
      // Angle between the rotation and the resulting air stream, equal to atan(V / u) for V >= 0.
      const double inflow = std::acos(u / std::sqrt(u * u + V * V)) * 180 / std::numbers::pi;
      double twist = c.twist_column ? b[c.twist_column]
                                    : b[2] + (J - m.advance_ratio_at_V_1) * (b[3] - b[2]) /
                                                 (m.advance_ratio_at_V_2 - m.advance_ratio_at_V_1);
      EXPECT_NEAR(r.correctors_table[k].angle_of_attack, twist - inflow, 1e-9)
          << "J " << c.J << " station " << k;
      // Inside the range, both ends included, the thrust weights are column 2.
      EXPECT_NEAR(r.correctors_table[k].corrected_lift, repartitions()[k][2] * r.tot_thrust,
                  1e-12 * std::abs(r.tot_thrust));
    }
  }
}

// A table of zero power can't satisfy any condition, so the correction runs to its limit. The air
// speed falls from 43.5 to 40.5 and stops short of velocity_1 = 40, the propeller keeps its 2700
// rev/min, and the overload flag stays set. The advance ratio then is 40.5 / 85.5 = 0.474.
TEST(PowerCorrectorsConstantSpeed, LoweredAirSpeedIsUsedAndReturned) {
  const auto m = constant_speed({{0, 0}, {3000, 0}});
  const double V = m.velocity_1 + 3.5;
  const auto r = m.compute_fvoptions_correctors_table(0, V, 2700);
  EXPECT_EQ(r.propeller_RPM, 2700.0);
  EXPECT_DOUBLE_EQ(r.velocity, m.velocity_1 + 0.5);
  EXPECT_DOUBLE_EQ(r.current_advance_ratio, r.velocity / ((1.9 * 2700) / 60));
  EXPECT_TRUE(r.still_overloaded);
}

}  // namespace
