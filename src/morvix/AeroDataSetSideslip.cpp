/*
 * Builds the polar of three-dimensional runs swept in sideslip and hands out its columns. The
 * constructor fills the raw, sorted and interpolated tables in one call, and the methods
 * afterwards only copy columns or divide two of them. Each quantity comes as a pair of lists, one
 * at the angles of the runs and one at the sampled angles. Values at the same index in lists of
 * the same kind belong to the same angle.
 */
#include "morvix/AeroDataSetSideslip.h"

namespace morvix {

namespace {
// Selects the sideslip angle for position 0 of the row; the six coefficients keep the positions
// they have in an angle-of-attack sweep.
std::optional<Row> row_of(const run::RunRecord &run) {
  return polar::row_3D(run, polar::Sweep::angle_of_sideslip);
}
}  // namespace

AeroDataSetSideslip::AeroDataSetSideslip(RunList runs_) : runs(std::move(runs_)) {
  polar::build_one_polar(runs, row_of, "AeroDataSetSideslip", "angle of sideslip", data,
                         sorted_data, interpolated_data);
}

std::vector<double> AeroDataSetSideslip::aoy_list() const {
  return polar::column(sorted_data, 0);
}
std::vector<double> AeroDataSetSideslip::interpolated_aoy_list() const {
  return polar::column(interpolated_data, 0);
}
std::vector<double> AeroDataSetSideslip::CD_list() const {
  return polar::column(sorted_data, 1);
}
std::vector<double> AeroDataSetSideslip::interpolated_CD_list() const {
  return polar::column(interpolated_data, 1);
}
std::vector<double> AeroDataSetSideslip::CY_list() const {
  return polar::column(sorted_data, 2);
}
std::vector<double> AeroDataSetSideslip::interpolated_CY_list() const {
  return polar::column(interpolated_data, 2);
}
std::vector<double> AeroDataSetSideslip::CL_list() const {
  return polar::column(sorted_data, 3);
}
std::vector<double> AeroDataSetSideslip::interpolated_CL_list() const {
  return polar::column(interpolated_data, 3);
}
// Lift is at position 3 and drag at 1, position 2 being side force. The division follows IEEE
// rules, so a zero CD does not stop the list.
std::vector<double> AeroDataSetSideslip::LDratio_list() const {
  return polar::ratio(sorted_data, 3, 1);
}
std::vector<double> AeroDataSetSideslip::interpolated_LDratio_list() const {
  return polar::ratio(interpolated_data, 3, 1);
}
std::vector<double> AeroDataSetSideslip::Cml_list() const {
  return polar::column(sorted_data, 4);
}
std::vector<double> AeroDataSetSideslip::interpolated_Cml_list() const {
  return polar::column(interpolated_data, 4);
}
std::vector<double> AeroDataSetSideslip::Cmm_list() const {
  return polar::column(sorted_data, 5);
}
std::vector<double> AeroDataSetSideslip::interpolated_Cmm_list() const {
  return polar::column(interpolated_data, 5);
}
std::vector<double> AeroDataSetSideslip::Cmn_list() const {
  return polar::column(sorted_data, 6);
}
std::vector<double> AeroDataSetSideslip::interpolated_Cmn_list() const {
  return polar::column(interpolated_data, 6);
}

}  // namespace morvix
