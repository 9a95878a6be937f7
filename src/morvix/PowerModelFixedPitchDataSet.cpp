/*
 * Fits a fixed-pitch propeller to one design point by scaling the curves and blade of a reference
 * propeller. The constructor does the whole fit: engine data, design advance ratio, blade setting,
 * efficiency curve, then the power and thrust coefficient tables and the blade shape. Later steps
 * read members set by earlier ones, so the order matters. The overrides are const and leave the
 * fit unchanged.
 */
#include "morvix/PowerModelFixedPitchDataSet.h"

#include <cmath>
#include <stdexcept>

#include "core/pytext.h"
#include "platform/propeller_data.h"

namespace morvix {

using power_detail::divide;

namespace power_detail {

// Two straight segments through b[1] at J = 0, b[2] at J_design and b[3] at J_max, constant
// beyond. With weights 1, 2, 4, J_design 0.5 and J_max 1.0, J = 0.25 gives 1.5 and J = 0.75 gives
// 3.
double design_thrust_weight(const Row &b, double J, double J_design, double J_max) {
  if (J <= J_design) return b.at(1) + divide(J, J_design) * (b.at(2) - b.at(1));
  // Reaching the division means J_design < J < J_max, so the divisor is positive.
  if (J < J_max) return b.at(2) + ((J - J_design) / (J_max - J_design)) * (b.at(3) - b.at(2));
  return b.at(3);
}

Table fitted_blade(const BladeSetting &setting, double D, double solidity_correc) {
  const auto &reference = propeller_data::NASA_report_640_data().blade_shape;
  const Table pitch = pitch_distribution(setting);
  Table out;
  out.reserve(pitch.size());
  for (std::size_t k = 0; k < pitch.size(); ++k) {
    const double radius = pitch[k][0] * (D / 2);
    // Station k is paired with row k of the reference blade; at() throws if the reference has
    // fewer rows. The solidity correction widens the chord only, not the radius.
    const double chord = (reference.at(k).at(1) * 2) * solidity_correc;
    out.push_back({radius, chord, pitch_angle(pitch[k][1], D, radius)});
  }
  return out;
}

}  // namespace power_detail

PowerModelFixedPitchDataSet::PowerModelFixedPitchDataSet(
    double engine_power_, double engine_powerloss_, double propeller_RPM_, double ref_propeller_RPM,
    double global_eff_coef_, double propeller_diameter_, double propeller_velocity_,
    Table full_throttle_power_table_) {
  const auto &R = propeller_data::NASA_report_640_data();
  if (ref_propeller_RPM == 0) throw std::domain_error("float division");
  set_engine(engine_power_, engine_powerloss_, propeller_RPM_, propeller_diameter_,
             full_throttle_power_table_);
  global_eff_coef = global_eff_coef_;
  // Scaling flight speed with rotation keeps the advance ratio: 50 m/s at 2400 rev/min becomes
  // 56.25 m/s at 2700, and with D = 2 m both give J = 0.625.
  propeller_velocity = (propeller_RPM * propeller_velocity_) / ref_propeller_RPM;

  const double D = propeller_diameter;
  const double rho = R.density;
  const double n = ref_propeller_RPM / 60;
  advance_ratio_at_max_eff = divide(propeller_velocity, (propeller_RPM * D) / 60);
  const double J = advance_ratio_at_max_eff;

  const BladeSetting setting = find_blade_setting(J);
  twist = power_detail::setting_twist(setting);

  // Highest point of the design curve; of equal maxima the later one.
  J_max_eff =
      power_detail::scale_efficiency_curve(power_detail::efficiency_curve(setting), global_eff_coef,
                                           "design efficiency curve", eff_table);
  // Must follow the call above, which fills eff_table.
  max_advance_ratio = eff_table.back()[0];

  const Table reference_cp = power_detail::positive_power_coefficients(setting);

  // 745.7 turns horsepower into watts; n comes from the reference speed, not from propeller_RPM.
  power_coef = divide(engine_power * 745.7, (rho * std::pow(n, 3)) * std::pow(D, 5));
  thrust_coef = divide(global_eff_coef * power_coef, J);
  thrust_max = ((thrust_coef * rho) * std::pow(n, 2)) * std::pow(D, 4);
  power_max = ((power_coef * rho) * std::pow(n, 3)) * std::pow(D, 5);

  cp_at_J_max_eff = find_value_by_linear_interpolation(reference_cp, 0, 1, J);
  // Ratio of the needed to the reference power coefficient at J: 0.06 against 0.05 gives 1.2,
  // which then multiplies the reference power coefficients and chords.
  solidity_correc = divide(power_coef, cp_at_J_max_eff);

  for (const Row &point : reference_cp) {
    const double Cc = point[1] * solidity_correc;
    const double eta = find_value_by_linear_interpolation(eff_table, 0, 1, point[0]);
    const double Ct = (Cc * eta) / point[0];
    // Both tables receive a point or neither does, so their rows stay paired by J.
    if (Ct != 0) {
      cp_table.push_back({point[0], Cc});
      ct_table.push_back({point[0], Ct});
    }
  }

  blade_shape = power_detail::fitted_blade(setting, D, solidity_correc);
}

SpeedCorrection PowerModelFixedPitchDataSet::autocorrect_propeller_speed(
    double altitude, double velocity, double requested_RPM) const {
  return lower_propeller_speed(altitude, velocity, requested_RPM);
}

// The middle weight applies at the requested design advance ratio, not at the curve's peak
// J_max_eff.
double PowerModelFixedPitchDataSet::thrust_weight(const Row &b, double J) const {
  return power_detail::design_thrust_weight(b, J, advance_ratio_at_max_eff, max_advance_ratio);
}

QString PowerModelFixedPitchDataSet::fvoptions_blade_count_line() const {
  return QStringLiteral(
      "\n// use nblade=1 with this tables regardless of actual blade quantity.\n");
}

QString PowerModelFixedPitchDataSet::fvoptions_design_line() const {
  return "// power_HP=" + pytext::repr(engine_power) +
         "  J_design=" + pytext::format_fixed(J_max_eff, 3) +
         "  max_eff=" + pytext::format_fixed(global_eff_coef, 3) +
         " twist=" + pytext::format_fixed(twist, 3) + "\n";
}

}  // namespace morvix
