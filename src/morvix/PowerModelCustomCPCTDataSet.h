#pragma once
// Power model from the user's own propeller coefficients: advance ratios with
// their power and thrust coefficients.  The design point is the sample of
// highest efficiency; the reference propeller only lends its blade shape.
#include <vector>

#include "morvix/PowerModelDataSet.h"

namespace morvix {

class PowerModelCustomCPCTDataSet : public PowerModelDataSet {
 public:
  // engine_power hp, engine_powerloss hp per 1000 ft, propeller_RPM rev/min
  // (the design speed), propeller_diameter m; J_values strictly increasing,
  // one power and one thrust coefficient per advance ratio.
  PowerModelCustomCPCTDataSet(double engine_power, double engine_powerloss, double propeller_RPM,
                              double propeller_diameter, std::vector<double> J_values,
                              std::vector<double> Cp_values, std::vector<double> Ct_values,
                              Table full_throttle_power_table = {});

  std::vector<double> J_values;
  std::vector<double> Cp_values;
  std::vector<double> Ct_values;
  std::vector<double> Eff_values;  // efficiency of each user point; 0 where Cp is not above 0
  double advance_ratio_at_max_eff = 0.0;
  double twist = 0.0;
  double cp_at_J_max_eff = 0.0;

  SpeedCorrection autocorrect_propeller_speed(double altitude, double velocity,
                                              double propeller_RPM) const override;

  static constexpr int sample_count = 120;
  // From this many user points on, the points themselves are the sample table.
  static constexpr int sampling_limit = 60;

 protected:
  double thrust_weight(const Row &repartition_row, double J) const override;
  QString fvoptions_design_line() const override;
};

}  // namespace morvix
