/*
 * Turns four parallel coefficient lists into a polar and answers queries on it. The constructor
 * builds rows in list order, sorts them by angle, then resamples them; changing the public data
 * member later does not refresh the other two tables. Characteristic points come from the
 * resampled rows, while the getters without the interpolated prefix read the sorted ones. Columns
 * 0 to 3 are angle, CD, CL and Cm in all three tables.
 */
#include "morvix/TypicalDataSet.h"

#include <stdexcept>

#include "morvix/dataset_sampling.h"
#include "platform/configuration.h"

namespace morvix {

TypicalDataSet::TypicalDataSet() : TypicalDataSet(configuration::typical_coefs()) {}

TypicalDataSet::TypicalDataSet(const Json &typical_coefs) {
  // The explicit return type keeps this a reference into the caller's table; a deduced one would
  // copy the list.
  const auto list = [&](const char *key) -> const Json & {
    if (!typical_coefs.is_object() || !typical_coefs.contains(key) ||
        !typical_coefs[key].is_array())
      throw std::invalid_argument(std::string("TypicalDataSet: the table has no list \"") + key +
                                  "\"");
    return typical_coefs[key];
  };
  const Json &aoa = list("aoa");
  const Json &CD = list("CD");
  const Json &CL = list("CL");
  const Json &Cm = list("Cm");
  for (std::size_t i = 0; i < aoa.size(); ++i) {
    // Only a list that is too short fails; surplus entries beyond the last angle are ignored.
    if (i >= CD.size() || i >= CL.size() || i >= Cm.size())
      throw std::invalid_argument("TypicalDataSet: a list of the table is shorter than \"aoa\"");
    data.push_back(Row{number_of(aoa[i]), number_of(CD[i]), number_of(CL[i]), number_of(Cm[i])});
  }
  sorted_data = sampling::sorted_by(data, 0);
  // Taking columns 1, 2, 3 in this order keeps the column numbers the same in raw and resampled
  // rows. With fewer than two usable angles interpolated_data stays empty.
  sampling::resample(sorted_data, 0, {1, 2, 3}, interpolated_data);
  logger()->info("Info : a TypicalDataSet was created.");
}

PointResult TypicalDataSet::stall() const {
  return polar::stall(interpolated_data, 2);
}
// Returns the middle of the first interval above 5 degrees where CL gains less than CD. From (10,
// CD 0.05, CL 1.0) to (10.2, 0.06, 1.005) the slope is 0.5, so the result is 10.1.
Json TypicalDataSet::preliminary_stall() const {
  const Table &rows = interpolated_data;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The last row has no successor to form a slope with.
    if (!(rows[i][0] > 5) || i + 1 >= rows.size()) continue;
    const double dCD = rows[i + 1][1] - rows[i][1];
    const double dCL = rows[i + 1][2] - rows[i][2];
    if (dCL / dCD < 1.0) return (rows[i][0] + rows[i + 1][0]) / 2;
  }
  return NA();
}
PointResult TypicalDataSet::cdmin() const {
  return polar::cdmin(interpolated_data, 1);
}
PointResult TypicalDataSet::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_data, 1, 2);
}
PointResult TypicalDataSet::cd_0lift() const {
  return polar::cd_0lift(interpolated_data, 1, 2);
}
// The arguments have no effect: the same rows serve any area, altitude and mass.
Table TypicalDataSet::flight_polar(double, double, double) const {
  return interpolated_data;
}

std::vector<double> TypicalDataSet::aoa_list() const {
  return polar::column(sorted_data, 0);
}
std::vector<double> TypicalDataSet::interpolated_aoa_list() const {
  return polar::column(interpolated_data, 0);
}
std::vector<double> TypicalDataSet::CD_list() const {
  return polar::column(sorted_data, 1);
}
std::vector<double> TypicalDataSet::interpolated_CD_list() const {
  return polar::column(interpolated_data, 1);
}
std::vector<double> TypicalDataSet::CL_list() const {
  return polar::column(sorted_data, 2);
}
std::vector<double> TypicalDataSet::interpolated_CL_list() const {
  return polar::column(interpolated_data, 2);
}
std::vector<double> TypicalDataSet::LDratio_list() const {
  return polar::ratio(sorted_data, 2, 1);
}
std::vector<double> TypicalDataSet::interpolated_LDratio_list() const {
  return polar::ratio(interpolated_data, 2, 1);
}
std::vector<double> TypicalDataSet::Cmm_list() const {
  return polar::column(sorted_data, 3);
}
std::vector<double> TypicalDataSet::interpolated_Cmm_list() const {
  return polar::column(interpolated_data, 3);
}

}  // namespace morvix
