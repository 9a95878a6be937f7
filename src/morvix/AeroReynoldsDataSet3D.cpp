/*
 * Supplies the row layout of three-dimensional angle-of-attack runs to the shared two-velocity
 * dataset and exposes its columns by velocity index. The base class builds and holds the tables;
 * the methods here choose a column position, sorted or sampled rows, and the name used in index
 * errors.
 */
#include "morvix/AeroReynoldsDataSet3D.h"

namespace morvix {

namespace {
// Fixes the sweep argument so that polar::row_3D fits the one-argument row reader of the layout.
// An empty optional is passed on for a run that gives no row.
std::optional<Row> row_3D_aoa(const run::RunRecord &run) {
  return polar::row_3D(run, polar::Sweep::angle_of_attack);
}
const AeroReynoldsDataSet::Layout &layout_3D() {
  // A paired row holds six low coefficients at 1 to 6 and six high ones at 7 to 12. The correction
  // takes CD, CL and Cmm, at 1, 3 and 5 for the low velocity and six places further, 7, 9 and 11,
  // for the high one.
  static const AeroReynoldsDataSet::Layout layout{
      "AeroReynoldsDataSet3D", "AeroReynoldsDataSet3D", row_3D_aoa, 3, {1, 3, 5, 7, 9, 11}};
  return layout;
}
}  // namespace

AeroReynoldsDataSet3D::AeroReynoldsDataSet3D(RunList runs_)
    : AeroReynoldsDataSet(std::move(runs_), layout_3D()) {}

std::optional<std::pair<double, double>> AeroReynoldsDataSet3D::velocity_values() const {
  // Velocities of 10, 20 and 30 return (10, 20) although the constructor left the polars empty, so
  // a value here does not prove there are rows.
  if (velocities.size() < 2) return std::nullopt;
  return std::make_pair(velocities[0], velocities[1]);
}

std::vector<double> AeroReynoldsDataSet3D::aoa_list(int index) const {
  return column_list(index, false, "aoa_list", 0);
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_aoa_list(int index) const {
  return column_list(index, true, "interpolated_aoa_list", 0);
}
std::vector<double> AeroReynoldsDataSet3D::CD_list(int index) const {
  return column_list(index, false, "CD_list", 1);
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_CD_list(int index) const {
  return column_list(index, true, "interpolated_CD_list", 1);
}
std::vector<double> AeroReynoldsDataSet3D::CY_list(int index) const {
  return column_list(index, false, "CY_list", 2);
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_CY_list(int index) const {
  return column_list(index, true, "interpolated_CY_list", 2);
}
// Side force at 2 puts lift at 3, one place later than in two-dimensional rows; the layout's CL
// must match.
std::vector<double> AeroReynoldsDataSet3D::CL_list(int index) const {
  return column_list(index, false, "CL_list", 3);
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_CL_list(int index) const {
  return column_list(index, true, "interpolated_CL_list", 3);
}
std::vector<double> AeroReynoldsDataSet3D::LDratio_list(int index) const {
  return LDratio_column(index, false, "LDratio_list");
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_LDratio_list(int index) const {
  return LDratio_column(index, true, "interpolated_LDratio_list");
}
std::vector<double> AeroReynoldsDataSet3D::Cml_list(int index) const {
  return column_list(index, false, "Cml_list", 4);
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_Cml_list(int index) const {
  return column_list(index, true, "interpolated_Cml_list", 4);
}
std::vector<double> AeroReynoldsDataSet3D::Cmm_list(int index) const {
  return column_list(index, false, "Cmm_list", 5);
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_Cmm_list(int index) const {
  return column_list(index, true, "interpolated_Cmm_list", 5);
}
// Last of the seven columns, at 6 in single rows; positions of paired rows do not apply to these
// lists.
std::vector<double> AeroReynoldsDataSet3D::Cmn_list(int index) const {
  return column_list(index, false, "Cmn_list", 6);
}
std::vector<double> AeroReynoldsDataSet3D::interpolated_Cmn_list(int index) const {
  return column_list(index, true, "interpolated_Cmn_list", 6);
}

}  // namespace morvix
