/*
 * Turns measured points into a dense curve once, at construction, so that a query is just a linear
 * lookup multiplied by the power. Sorting has to precede resampling, because the grid runs from
 * the first sorted speed to the last.
 */
#include "morvix/ConsumptionModelDataSet.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/interpolation.h"
#include "morvix/PowerModelDataSet.h"

namespace morvix {

ConsumptionModelDataSet::ConsumptionModelDataSet(std::vector<double> RPM_values_,
                                                 std::vector<double> conso_values_)
    : RPM_values(std::move(RPM_values_)), conso_values(std::move(conso_values_)) {
  for (std::size_t i = 0; i < RPM_values.size(); ++i)
    sorted_data.push_back({RPM_values[i], conso_values.at(i)});
  std::stable_sort(sorted_data.begin(), sorted_data.end(),
                   [](const Row &a, const Row &b) { return a[0] < b[0]; });
  // One point spans no range to resample; construction still succeeds and the failure surfaces at
  // the query.
  if (sorted_data.size() < 2) return;

  std::vector<double> speeds, consos;
  for (const Row &row : sorted_data) {
    speeds.push_back(row[0]);
    consos.push_back(row[1]);
  }
  const std::vector<double> at =
      interpolation::linspace(speeds.front(), speeds.back(), sample_count);
  std::vector<double> values;
  // Akima is used from three points on. Two points get a straight line: 0.30 at 1000 and 0.40 at
  // 2000 give about 0.35 near 1500.
  if (sorted_data.size() >= 3)
    values = interpolation::Akima(speeds, consos)(at);
  else
    values = interpolation::Linear(speeds, consos)(at);
  for (std::size_t i = 0; i < at.size(); ++i) interpolated_data.push_back({at[i], values[i]});
}

ConsumptionModelDataSet ConsumptionModelDataSet::from_param_dict(const Json &param_dict) {
  return ConsumptionModelDataSet(power_detail::number_list_entry(param_dict, "RPM_values"),
                                 power_detail::number_list_entry(param_dict, "conso_values"));
}

double ConsumptionModelDataSet::compute_conso_from_power_and_RPM(double power_value_kW,
                                                                 double prop_RPM) const {
  // Column 0 is the speed and column 1 the specific consumption: 100 kW at 0.30 gives 30.
  const double c = find_value_by_linear_interpolation(interpolated_data, 0, 1, prop_RPM);
  return power_value_kW * c;
}

}  // namespace morvix
