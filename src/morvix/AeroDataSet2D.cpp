/*
 * Turns a list of two-dimensional runs into a polar and answers questions about it. The
 * constructor does the work once: it fills the raw, sorted and interpolated rows through the
 * shared polar routines. After that the methods only read: the point queries use the interpolated
 * rows, while each plain list uses the sorted rows and has an interpolated twin. CD, CL and Cmm
 * sit at positions 1, 2 and 3.
 */
#include "morvix/AeroDataSet2D.h"

namespace morvix {

AeroDataSet2D::AeroDataSet2D(RunList runs_) : runs(std::move(runs_)) {
  // Uses the member runs, since runs_ has already been moved from.
  polar::build_one_polar(runs, polar::row_2D, "AeroDataSet2D", "angle of attack", data, sorted_data,
                         interpolated_data);
}

PointResult AeroDataSet2D::stall() const {
  return polar::stall(interpolated_data, 2);
}
Json AeroDataSet2D::preliminary_stall() const {
  return polar::preliminary_stall(interpolated_data, 1, 2);
}
PointResult AeroDataSet2D::cdmin() const {
  return polar::cdmin(interpolated_data, 1);
}
PointResult AeroDataSet2D::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_data, 1, 2);
}
PointResult AeroDataSet2D::cd_0lift() const {
  return polar::cd_0lift(interpolated_data, 1, 2);
}
// Area, altitude and mass are ignored: the caller gets a copy of the same polar for every flight
// condition.
Table AeroDataSet2D::flight_polar(double, double, double) const {
  return interpolated_data;
}

std::vector<double> AeroDataSet2D::aoa_list() const {
  return polar::column(sorted_data, 0);
}
std::vector<double> AeroDataSet2D::interpolated_aoa_list() const {
  return polar::column(interpolated_data, 0);
}
std::vector<double> AeroDataSet2D::CD_list() const {
  return polar::column(sorted_data, 1);
}
std::vector<double> AeroDataSet2D::interpolated_CD_list() const {
  return polar::column(interpolated_data, 1);
}
std::vector<double> AeroDataSet2D::CL_list() const {
  return polar::column(sorted_data, 2);
}
std::vector<double> AeroDataSet2D::interpolated_CL_list() const {
  return polar::column(interpolated_data, 2);
}
// CD = 0 gives an infinity (or NaN) in its place rather than failing the list.
std::vector<double> AeroDataSet2D::LDratio_list() const {
  return polar::ratio(sorted_data, 2, 1);
}
// The numerator position comes first here, so CL (2) precedes CD (1), the reverse of the order
// ld_ratio_max takes.
std::vector<double> AeroDataSet2D::interpolated_LDratio_list() const {
  return polar::ratio(interpolated_data, 2, 1);
}
std::vector<double> AeroDataSet2D::Cmm_list() const {
  return polar::column(sorted_data, 3);
}
std::vector<double> AeroDataSet2D::interpolated_Cmm_list() const {
  return polar::column(interpolated_data, 3);
}

}  // namespace morvix
