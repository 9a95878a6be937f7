#include "morvix/PowerModelCustomCPCTDataSet.h"

#include <cmath>
#include <stdexcept>

#include "core/interpolation.h"
#include "core/pytext.h"
#include "morvix/PowerModelFixedPitchDataSet.h"

namespace morvix {

using power_detail::divide;

namespace {

// An efficiency only where the propeller absorbs power: where Cp is not above
// 0 (windmilling, or a coefficient that crosses zero between user points) the
// ratio Ct J / Cp is no efficiency, and a negative over a negative would make a
// large positive one that became the design point.
double efficiency(double J, double Cp, double Ct) {
  return Cp > 0 ? Ct * J / Cp : 0.0;
}

}  // namespace

PowerModelCustomCPCTDataSet::PowerModelCustomCPCTDataSet(
    double engine_power_, double engine_powerloss_, double propeller_RPM_,
    double propeller_diameter_, std::vector<double> J_values_, std::vector<double> Cp_values_,
    std::vector<double> Ct_values_, Table full_throttle_power_table_) {
  set_engine(engine_power_, engine_powerloss_, propeller_RPM_, propeller_diameter_,
             full_throttle_power_table_);
  J_values = std::move(J_values_);
  Cp_values = std::move(Cp_values_);
  Ct_values = std::move(Ct_values_);

  for (std::size_t i = 0; i < J_values.size(); ++i)
    Eff_values.push_back(efficiency(J_values[i], Cp_values.at(i), Ct_values.at(i)));

  // Sample rows (J, Cp, Ct, efficiency) by increasing J.
  Table samples;
  if (J_values.size() < static_cast<std::size_t>(sampling_limit)) {
    const double first = J_values.at(0);
    const std::vector<double> points(J_values.begin(), J_values.end());
    const interpolation::Akima cp_curve(
        points, std::vector<double>(Cp_values.begin(), Cp_values.begin() + points.size()));
    const interpolation::Akima ct_curve(
        points, std::vector<double>(Ct_values.begin(), Ct_values.begin() + points.size()));
    for (double J : interpolation::linspace(first, J_values.back(), sample_count)) {
      const double Cp = cp_curve(J);
      const double Ct = ct_curve(J);
      samples.push_back({J, Cp, Ct, efficiency(J, Cp, Ct)});
    }
  } else {
    // Dense enough already: the user's own points.
    for (std::size_t i = 0; i < J_values.size(); ++i)
      samples.push_back({J_values[i], Cp_values[i], Ct_values[i], Eff_values[i]});
  }
  // The curve closes at the last advance ratio.
  samples.back()[2] = 0.0;
  samples.back()[3] = 0.0;

  // Design point: of equal highest efficiencies, the first.
  const Row *design = nullptr;
  double best = 0.0;
  for (const Row &row : samples) {
    if (row[3] > best) {
      best = row[3];
      design = &row;
    }
  }
  if (!design)
    throw std::domain_error(
        "no advance ratio of the propeller coefficients gives a positive efficiency");
  const double n = propeller_RPM / 60;
  const double D = propeller_diameter;
  advance_ratio_at_max_eff = (*design)[0];
  global_eff_coef = (*design)[3];
  power_coef = (*design)[1];
  thrust_coef = (*design)[2];
  thrust_max = thrust_coef * 1.225 * std::pow(n, 2) * std::pow(D, 4);
  power_max = power_coef * 1.225 * std::pow(n, 3) * std::pow(D, 5);

  max_advance_ratio = samples.back()[0];
  for (const Row &row : samples) {
    cp_table.push_back({row[0], row[1]});
    ct_table.push_back({row[0], row[2]});
    eff_table.push_back({row[0], row[3]});
  }

  // A virtual blade fitted to the design point.
  const double J = advance_ratio_at_max_eff;
  const BladeSetting setting = find_blade_setting(J);
  twist = power_detail::setting_twist(setting);
  cp_at_J_max_eff = find_value_by_linear_interpolation(
      power_detail::positive_power_coefficients(setting), 0, 1, J);
  solidity_correc = divide(power_coef, cp_at_J_max_eff);
  blade_shape = power_detail::fitted_blade(setting, D, solidity_correc);
}

SpeedCorrection PowerModelCustomCPCTDataSet::autocorrect_propeller_speed(
    double altitude, double velocity, double requested_RPM) const {
  return lower_propeller_speed(altitude, velocity, requested_RPM);
}

double PowerModelCustomCPCTDataSet::thrust_weight(const Row &b, double J) const {
  return power_detail::design_thrust_weight(b, J, advance_ratio_at_max_eff, max_advance_ratio);
}

QString PowerModelCustomCPCTDataSet::fvoptions_design_line() const {
  return "// power_HP=" + pytext::repr(engine_power) +
         "  J_design=" + pytext::format_fixed(advance_ratio_at_max_eff, 3) +
         "  max_eff=" + pytext::format_fixed(global_eff_coef, 3) +
         " twist=" + pytext::format_fixed(twist, 3) + "\n";
}

}  // namespace morvix
