#pragma once
// Specific consumption of an engine against propeller speed: fuel in kg/hr/kW
// or electric current in A/kW (the model's type says which; the numbers are
// treated alike).  A few measured points, sorted and resampled at 200 speeds.
#include <vector>

#include "core/Json.h"
#include "morvix/morvix.h"

namespace morvix {

class ConsumptionModelDataSet {
 public:
  // conso_values needs an entry per speed (std::out_of_range otherwise); extra
  // entries are ignored.  Two or more points at the same speed are refused by
  // the interpolation (std::invalid_argument).
  ConsumptionModelDataSet(std::vector<double> RPM_values, std::vector<double> conso_values);
  // From a consumption model's param_dict ("RPM_values", "conso_values");
  // std::invalid_argument for an entry that is missing or not a list of numbers.
  static ConsumptionModelDataSet from_param_dict(const Json &param_dict);

  // Consumption (kg/hr or A) for power_value_kW at prop_RPM rev/min: the power
  // times the specific consumption at that speed, clamped to the ends of the
  // curve.  std::out_of_range when the model was built from fewer than 2 points.
  double compute_conso_from_power_and_RPM(double power_value_kW, double prop_RPM) const;

  std::vector<double> RPM_values;    // as given
  std::vector<double> conso_values;  // as given
  Table sorted_data;                 // (rev/min, consumption) by increasing speed
  Table interpolated_data;           // 200 pairs from 2 points on, else none

  static constexpr int sample_count = 200;
};

}  // namespace morvix
