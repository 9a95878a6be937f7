/*
 * Models a propeller whose blade setting changes between two advance ratios, J1 and J2, using
 * curves from reference propeller data. The constructor joins three segments, the first setting up
 * to J1, the peak-efficiency envelope between, and the second setting from J2, then scales them to
 * the given efficiency and rated power. autocorrect_propeller_speed reads the resulting cp_table
 * to relieve an overloaded engine. station_twist and thrust_weight switch formula at the same two
 * limits, so blade and curves stay consistent. The fvoptions methods turn the results into comment
 * lines and a flight speed.
 */
#include "morvix/PowerModelConstantSpeedDataSet.h"

#include <cmath>
#include <stdexcept>

#include "core/pytext.h"
#include "platform/propeller_data.h"

namespace morvix {

using power_detail::divide;

using power_detail::setting_twist;

PowerModelConstantSpeedDataSet::PowerModelConstantSpeedDataSet(
    double engine_power_, double engine_powerloss_, double propeller_RPM_, double ref_propeller_RPM,
    double global_eff_coef_, double propeller_diameter_, double velocity_1_, double velocity_2_,
    Table full_throttle_power_table_) {
  const auto &R = propeller_data::NASA_report_640_data();
  if (ref_propeller_RPM == 0) throw std::domain_error("float division");
  // This must precede the lines below, which read the propeller speed, diameter and engine power
  // from the members.
  set_engine(engine_power_, engine_powerloss_, propeller_RPM_, propeller_diameter_,
             full_throttle_power_table_);
  global_eff_coef = global_eff_coef_;
  // Scaling air speed with propeller speed preserves the advance ratio: 40 m/s at 2400 rev/min
  // becomes 30 m/s at 1800, and with a 2 m propeller both give 0.5.
  velocity_1 = propeller_RPM * velocity_1_ / ref_propeller_RPM;
  velocity_2 = propeller_RPM * velocity_2_ / ref_propeller_RPM;

  const double D = propeller_diameter;
  const double rho = R.density;
  const double n = ref_propeller_RPM / 60;
  advance_ratio_at_V_1 = divide(velocity_1, propeller_RPM * D / 60);
  advance_ratio_at_V_2 = divide(velocity_2, propeller_RPM * D / 60);
  const double J1 = advance_ratio_at_V_1;
  const double J2 = advance_ratio_at_V_2;

  const BladeSetting s1 = find_blade_setting(J1);
  const BladeSetting s2 = find_blade_setting(J2);
  twist_1 = setting_twist(s1);
  twist_2 = setting_twist(s2);

  // Envelope rows strictly inside (J1, J2), by increasing advance ratio.
  Table envelope;
  // The strict bounds leave J1 and J2 to the outer segments, which include them, so an envelope
  // row cannot repeat an end point.
  for (auto row = R.max_eff_table.rbegin(); row != R.max_eff_table.rend(); ++row)
    if (row->at(2) > J1 && row->at(2) < J2) envelope.push_back(*row);

  // Composed efficiency curve: setting 1 up to J1, the envelope, setting 2 from J2.
  Table E;
  for (const Row &point : power_detail::efficiency_curve(s1))
    if (point[0] <= J1) E.push_back(point);
  for (const Row &row : envelope) E.push_back({row.at(2), row.at(1)});
  for (const Row &point : power_detail::efficiency_curve(s2))
    if (point[0] >= J2) E.push_back(point);

  // The call fills eff_table as well as returning the peak's advance ratio, so the table can be
  // read only after it.
  J_max_eff =
      power_detail::scale_efficiency_curve(E, global_eff_coef, "efficiency curve", eff_table);
  max_advance_ratio = eff_table.back()[0];

  // Composed power coefficient curve, the same three segments.
  Table P;
  for (const Row &point : power_detail::positive_power_coefficients(s1))
    if (point[0] <= J1) P.push_back(point);
  for (const Row &row : envelope) P.push_back({row.at(2), row.at(3)});
  for (const Row &point : power_detail::positive_power_coefficients(s2))
    if (point[0] >= J2) P.push_back(point);

  // 745.7 converts horsepower to watts. For 200 hp, a density of 1.225, 40 rev/s and a 2 m
  // diameter this is 149140 / 2508800, about 0.059.
  power_coef = divide(engine_power * 745.7, (rho * std::pow(n, 3)) * std::pow(D, 5));
  // Rearranges efficiency = Ct * J / Cp, taken at the point of peak efficiency.
  thrust_coef = divide(global_eff_coef * power_coef, J_max_eff);
  thrust_max = ((thrust_coef * rho) * std::pow(n, 2)) * std::pow(D, 4);
  power_max = ((power_coef * rho) * std::pow(n, 3)) * std::pow(D, 5);

  // The rated power is absorbed at the reference speed where the controller
  // stops acting.
  solidity_correc = divide(power_coef, find_value_by_linear_interpolation(P, 0, 1, J2));

  // Thrust is derived from the corrected power coefficient and the scaled efficiency, so the three
  // tables agree with each other. A point without thrust is left out of both tables, which keeps
  // cp_table and ct_table on the same advance ratios.
  for (const Row &point : P) {
    const double Cpc = point[1] * solidity_correc;
    const double eta = find_value_by_linear_interpolation(eff_table, 0, 1, point[0]);
    const double Ct = divide(Cpc * eta, point[0]);
    if (Ct != 0) {
      cp_table.push_back({point[0], Cpc});
      ct_table.push_back({point[0], Ct});
    }
  }

  const Table G1 = power_detail::pitch_distribution(s1);
  const Table G2 = power_detail::pitch_distribution(s2);
  // Both settings describe the same stations, so radius and chord are taken once and only the
  // pitch angle differs. Items 2 and 3 of the row are the two angles that station_twist blends.
  for (std::size_t k = 0; k < G1.size(); ++k) {
    const double radius = G1[k][0] * (D / 2);
    // The chord takes the same factor as the power coefficients, so blade width and absorbed power
    // change together.
    const double chord = R.blade_shape.at(k).at(1) * 2 * solidity_correc;
    blade_shape.push_back({radius, chord, power_detail::pitch_angle(G1[k][1], D, radius),
                           power_detail::pitch_angle(G2.at(k)[1], D, radius)});
  }
}

SpeedCorrection PowerModelConstantSpeedDataSet::autocorrect_propeller_speed(
    double altitude, double velocity, double requested_RPM) const {
  SpeedCorrection out{requested_RPM, velocity, false};
  // Without a full-throttle table there is no power limit to compare with, so the request is
  // returned unchanged.
  if (full_throttle_power_table.empty()) return out;
  const double J = advance_ratio(requested_RPM, velocity);
  // J1 itself counts as outside the governed range and J2 as inside.
  if (J <= advance_ratio_at_V_1 || J > advance_ratio_at_V_2)
    return lower_propeller_speed(altitude, velocity, requested_RPM);

  // Inside the governed range the propeller speed is held: the air speed goes down.
  const double N = requested_RPM;
  double V = velocity;
  // Available power is computed once, because the propeller speed and altitude stay fixed while
  // the air speed drops.
  const double available = power_available_W(N, altitude);
  double Cp = find_value_by_linear_interpolation(cp_table, 0, 1, advance_ratio(N, V));
  const double density = density_at(altitude);
  double needed = power_needed_W(N, Cp, density);
  // Requiring a full 1 m/s of margin keeps V from passing below velocity_1. From 50 with
  // velocity_1 at 47.5, V can go to 49 and 48, then stops even if the engine is still overloaded.
  while (needed > available && V >= velocity_1 + 1) {
    V -= 1;
    Cp = find_value_by_linear_interpolation(cp_table, 0, 1, advance_ratio(N, V));
    needed = power_needed_W(N, Cp, density);
  }
  out.velocity = V;
  out.still_overloaded = needed > available;
  if (out.still_overloaded && V != velocity)
    log_still_overloaded(pytext::repr(velocity) + " m/s", pytext::repr(V) + " m/s");
  return out;
}

// Blends linearly between the two settings and holds the nearer one outside. With limits 0.4 and
// 0.8 and angles 20 and 30, a J of 0.5 gives 22.5.
double PowerModelConstantSpeedDataSet::station_twist(const Row &row, double J) const {
  const double J1 = advance_ratio_at_V_1;
  const double J2 = advance_ratio_at_V_2;
  const double low = row.at(2);
  const double high = row.at(3);
  if (J1 < J && J < J2) return low + (J - J1) * (high - low) / (J2 - J1);
  if (J >= J2) return high;
  return low;
}

// Moves from item 1 at rest to item 2 at J1, holds it up to J2, then moves to item 3 at the last
// advance ratio. The pieces meet at their limits, so the weight does not jump.
double PowerModelConstantSpeedDataSet::thrust_weight(const Row &b, double J) const {
  const double J1 = advance_ratio_at_V_1;
  const double J2 = advance_ratio_at_V_2;
  const double Jm = max_advance_ratio;
  if (J < J1) return b.at(1) + divide(J, J1) * (b.at(2) - b.at(1));
  if (J <= J2) return b.at(2);
  // Here J lies above J2 and below Jm, so the divisor is positive.
  if (J < Jm) return b.at(2) + ((J - J2) / (Jm - J2)) * (b.at(3) - b.at(2));
  return b.at(3);
}

QString PowerModelConstantSpeedDataSet::fvoptions_speed_line(const CorrectorsTable &result,
                                                             double velocity,
                                                             double requested_RPM) const {
  // A changed propeller speed takes the base class's wording; the text below covers the governed
  // range, where the air speed changed instead.
  if (result.propeller_RPM != requested_RPM)
    return PowerModelDataSet::fvoptions_speed_line(result, velocity, requested_RPM);
  if (result.velocity != velocity) {
    QString line = "// WARNING : Air speed has been modified to avoid engine overload! from " +
                   pytext::repr(velocity) + " to " + pytext::repr(result.velocity) + " m/s.";
    if (result.still_overloaded)
      line += QStringLiteral(" The engine is still overloaded at this speed.");
    return line + "\n";
  }
  return QStringLiteral("//\n");
}

QString PowerModelConstantSpeedDataSet::fvoptions_design_line() const {
  return "// power_HP=" + pytext::repr(engine_power) +
         "  J_design=" + pytext::format_fixed(J_max_eff, 3) + " (" +
         pytext::repr(advance_ratio_at_V_1) + "/" + pytext::repr(advance_ratio_at_V_2) +
         ")  max_eff=" + pytext::format_fixed(global_eff_coef, 3) +
         " twist_min/max=" + pytext::format_fixed(twist_1, 3) + "/" +
         pytext::format_fixed(twist_2, 3) + "\n";
}

// Returns the requested speed regardless of the one held in the corrector result.
double PowerModelConstantSpeedDataSet::fvoptions_flight_rpm(const CorrectorsTable &,
                                                            double requested_RPM) const {
  return requested_RPM;
}

}  // namespace morvix
