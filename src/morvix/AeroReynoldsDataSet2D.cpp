/*
 * Supplies the row layout of two-dimensional runs to the shared two-velocity dataset and exposes
 * its columns by velocity index. The base constructor does the building; the list methods pass a
 * fixed column position and their own name, which appears in the error for a bad index.
 */
#include "morvix/AeroReynoldsDataSet2D.h"

namespace morvix {

namespace {
// The closing message names the two-dimensional class without its suffix.
const AeroReynoldsDataSet::Layout &layout_2D() {
  // Lift is at 2 in a single row. In a paired row CD, CL and Cmm sit at 1 to 3 for the low
  // velocity and 4 to 6 for the high one, so low CL at 2 pairs with high CL at 5.
  static const AeroReynoldsDataSet::Layout layout{
      "AeroReynoldsDataSet2D", "AeroReynoldsDataSet", polar::row_2D, 2, {1, 2, 3, 4, 5, 6}};
  return layout;
}
}  // namespace

AeroReynoldsDataSet2D::AeroReynoldsDataSet2D(RunList runs_)
    : AeroReynoldsDataSet(std::move(runs_), layout_2D()) {}

std::optional<std::pair<double, double>> AeroReynoldsDataSet2D::velocity_values() const {
  // Three velocities give nothing here, matching the constructor, which builds no polars for them.
  if (velocities.size() != 2) return std::nullopt;
  return std::make_pair(velocities[0], velocities[1]);
}

std::vector<double> AeroReynoldsDataSet2D::aoa_list(int index) const {
  return column_list(index, false, "aoa_list", 0);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_aoa_list(int index) const {
  return column_list(index, true, "interpolated_aoa_list", 0);
}
std::vector<double> AeroReynoldsDataSet2D::CD_list(int index) const {
  return column_list(index, false, "CD_list", 1);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_CD_list(int index) const {
  return column_list(index, true, "interpolated_CD_list", 1);
}
std::vector<double> AeroReynoldsDataSet2D::CL_list(int index) const {
  return column_list(index, false, "CL_list", 2);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_CL_list(int index) const {
  return column_list(index, true, "interpolated_CL_list", 2);
}
// Takes the lift position from the layout, while the other lists hard-code theirs; both must agree
// with polar::row_2D.
std::vector<double> AeroReynoldsDataSet2D::LDratio_list(int index) const {
  return LDratio_column(index, false, "LDratio_list");
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_LDratio_list(int index) const {
  return LDratio_column(index, true, "interpolated_LDratio_list");
}
std::vector<double> AeroReynoldsDataSet2D::Cmm_list(int index) const {
  return column_list(index, false, "Cmm_list", 3);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_Cmm_list(int index) const {
  return column_list(index, true, "interpolated_Cmm_list", 3);
}

}  // namespace morvix
