/*
 * Builds the angle-of-attack polar of three-dimensional runs and serves its columns and
 * characteristic points. Construction fills three tables in turn, raw, sorted and interpolated,
 * and the methods then read them without changing them. Point queries and the flight polar rest on
 * the interpolated rows, the plain lists on the sorted ones. Side force takes position 2, so lift
 * is at 3 and the three moments follow at 4 to 6.
 */
#include "morvix/AeroDataSet3D.h"

namespace morvix {

namespace {
// A RowReader takes only a run, whereas row_3D also needs the sweep, so this function fixes the
// sweep and can be passed as a plain function pointer.
std::optional<Row> row_of(const run::RunRecord &run) {
  return polar::row_3D(run, polar::Sweep::angle_of_attack);
}
}  // namespace

AeroDataSet3D::AeroDataSet3D(RunList runs_) : runs(std::move(runs_)) {
  polar::build_one_polar(runs, row_of, "AeroDataSet3D", "angle of attack", data, sorted_data,
                         interpolated_data);
}

PointResult AeroDataSet3D::stall() const {
  return polar::stall(interpolated_data, 3);
}
Json AeroDataSet3D::preliminary_stall() const {
  return polar::preliminary_stall(interpolated_data, 1, 3);
}
PointResult AeroDataSet3D::cdmin() const {
  return polar::cdmin(interpolated_data, 1);
}
PointResult AeroDataSet3D::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_data, 1, 3);
}
PointResult AeroDataSet3D::cd_0lift() const {
  return polar::cd_0lift(interpolated_data, 1, 3);
}
// Flight conditions do not alter this polar. Callers must find CL through flight_CL_column(),
// which is 3 here; the base default of 2 would read CY instead.
Table AeroDataSet3D::flight_polar(double, double, double) const {
  return interpolated_data;
}

std::vector<double> AeroDataSet3D::aoa_list() const {
  return polar::column(sorted_data, 0);
}
std::vector<double> AeroDataSet3D::interpolated_aoa_list() const {
  return polar::column(interpolated_data, 0);
}
std::vector<double> AeroDataSet3D::CD_list() const {
  return polar::column(sorted_data, 1);
}
std::vector<double> AeroDataSet3D::interpolated_CD_list() const {
  return polar::column(interpolated_data, 1);
}
std::vector<double> AeroDataSet3D::CY_list() const {
  return polar::column(sorted_data, 2);
}
std::vector<double> AeroDataSet3D::interpolated_CY_list() const {
  return polar::column(interpolated_data, 2);
}
std::vector<double> AeroDataSet3D::CL_list() const {
  return polar::column(sorted_data, 3);
}
std::vector<double> AeroDataSet3D::interpolated_CL_list() const {
  return polar::column(interpolated_data, 3);
}
// CL over CD row by row: CL 0.5 with CD 0.02 gives 25. A zero CD yields an infinity or NaN, and
// the list keeps its length.
std::vector<double> AeroDataSet3D::LDratio_list() const {
  return polar::ratio(sorted_data, 3, 1);
}
std::vector<double> AeroDataSet3D::interpolated_LDratio_list() const {
  return polar::ratio(interpolated_data, 3, 1);
}
std::vector<double> AeroDataSet3D::Cml_list() const {
  return polar::column(sorted_data, 4);
}
std::vector<double> AeroDataSet3D::interpolated_Cml_list() const {
  return polar::column(interpolated_data, 4);
}
std::vector<double> AeroDataSet3D::Cmm_list() const {
  return polar::column(sorted_data, 5);
}
std::vector<double> AeroDataSet3D::interpolated_Cmm_list() const {
  return polar::column(interpolated_data, 5);
}
std::vector<double> AeroDataSet3D::Cmn_list() const {
  return polar::column(sorted_data, 6);
}
std::vector<double> AeroDataSet3D::interpolated_Cmn_list() const {
  return polar::column(interpolated_data, 6);
}

}  // namespace morvix
