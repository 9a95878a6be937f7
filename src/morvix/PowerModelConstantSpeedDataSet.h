#pragma once
// Power model of an engine driving a constant-speed propeller: one blade
// setting below velocity_1, another above velocity_2, and the peak-efficiency
// envelope of the reference propeller in between, where the pitch controller
// acts.
#include "morvix/PowerModelDataSet.h"

namespace morvix {

class PowerModelConstantSpeedDataSet : public PowerModelDataSet {
 public:
  // As the fixed-pitch model, with velocity_1 and velocity_2 (m/s, at the
  // reference speed) where the pitch controller starts and stops acting.
  PowerModelConstantSpeedDataSet(double engine_power, double engine_powerloss, double propeller_RPM,
                                 double ref_propeller_RPM, double global_eff_coef,
                                 double propeller_diameter, double velocity_1, double velocity_2,
                                 Table full_throttle_power_table = {});

  double velocity_1 = 0.0;  // carried over to propeller_RPM, m/s
  double velocity_2 = 0.0;
  double advance_ratio_at_V_1 = 0.0;
  double advance_ratio_at_V_2 = 0.0;
  double twist_1 = 0.0;  // blade angle at 0.75 R held below velocity_1, degrees
  double twist_2 = 0.0;  // held above velocity_2
  double J_max_eff = 0.0;

  // Outside the governed range the propeller speed is lowered; inside it the
  // air speed, by 1 m/s steps down to velocity_1.
  SpeedCorrection autocorrect_propeller_speed(double altitude, double velocity,
                                              double propeller_RPM) const override;

 protected:
  double station_twist(const Row &blade_row, double J) const override;
  double thrust_weight(const Row &repartition_row, double J) const override;
  QString fvoptions_speed_line(const CorrectorsTable &result, double velocity,
                               double propeller_RPM) const override;
  QString fvoptions_design_line() const override;
  double fvoptions_flight_rpm(const CorrectorsTable &result, double propeller_RPM) const override;
};

}  // namespace morvix
