#pragma once
// Power model of an engine driving a fixed-pitch propeller, fitted to the NACA
// Report 640 reference propeller from a few design values.
#include "morvix/PowerModelDataSet.h"

namespace morvix {

class PowerModelFixedPitchDataSet : public PowerModelDataSet {
 public:
  // engine_power hp, engine_powerloss hp per 1000 ft, propeller_RPM (maximum
  // speed) and ref_propeller_RPM (speed of best efficiency) rev/min,
  // global_eff_coef a fraction, propeller_diameter m, propeller_velocity m/s
  // (flight speed of best efficiency at the reference speed),
  // full_throttle_power_table (rev/min, hp) by increasing speed.
  PowerModelFixedPitchDataSet(double engine_power, double engine_powerloss, double propeller_RPM,
                              double ref_propeller_RPM, double global_eff_coef,
                              double propeller_diameter, double propeller_velocity,
                              Table full_throttle_power_table = {});

  double propeller_velocity = 0.0;  // design flight speed carried over to propeller_RPM, m/s
  double advance_ratio_at_max_eff = 0.0;
  double twist = 0.0;      // blade angle at 0.75 R of the design setting, degrees
  double J_max_eff = 0.0;  // advance ratio of the highest point of the design efficiency curve
  double cp_at_J_max_eff = 0.0;

  SpeedCorrection autocorrect_propeller_speed(double altitude, double velocity,
                                              double propeller_RPM) const override;

 protected:
  double thrust_weight(const Row &repartition_row, double J) const override;
  QString fvoptions_blade_count_line() const override;
  QString fvoptions_design_line() const override;
};

namespace power_detail {
// Thrust weight of a repartition row at J for a design advance ratio
// J_design and a largest advance ratio J_max (fixed-pitch and custom models).
double design_thrust_weight(const Row &b, double J, double J_design, double J_max);
// The blade of a setting: (radius m, chord, blade angle deg) per station.
Table fitted_blade(const BladeSetting &setting, double D, double solidity_correc);
}  // namespace power_detail

}  // namespace morvix
