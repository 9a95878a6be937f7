#include "morvix/AeroDataSetSideslip.h"

#include "runs/Run.h"

namespace morvix {

AeroDataSetSideslip::AeroDataSetSideslip(RunList runs_) : runs(std::move(runs_)) {
  polar::RawRows raw;
  for (const auto &run : runs) {
    if (auto row = polar::row_3D(*run, polar::Sweep::angle_of_sideslip)) {
      raw.rows.push_back(std::move(*row));
      raw.run_IDs.push_back(run->ID);
    }
  }
  data = raw.rows;
  const auto sorted_rows = polar::sorted(raw);
  sorted_data = sorted_rows.rows;
  const auto sampling = polar::sample(sorted_rows, "AeroDataSetSideslip", "angle of sideslip", interpolated_data);
  polar::log_creation("AeroDataSetSideslip", runs.size(), sampling);
}

std::vector<double> AeroDataSetSideslip::aoy_list() const { return polar::column(sorted_data, 0); }
std::vector<double> AeroDataSetSideslip::interpolated_aoy_list() const { return polar::column(interpolated_data, 0); }
std::vector<double> AeroDataSetSideslip::CD_list() const { return polar::column(sorted_data, 1); }
std::vector<double> AeroDataSetSideslip::interpolated_CD_list() const { return polar::column(interpolated_data, 1); }
std::vector<double> AeroDataSetSideslip::CY_list() const { return polar::column(sorted_data, 2); }
std::vector<double> AeroDataSetSideslip::interpolated_CY_list() const { return polar::column(interpolated_data, 2); }
std::vector<double> AeroDataSetSideslip::CL_list() const { return polar::column(sorted_data, 3); }
std::vector<double> AeroDataSetSideslip::interpolated_CL_list() const { return polar::column(interpolated_data, 3); }
std::vector<double> AeroDataSetSideslip::LDratio_list() const { return polar::ratio(sorted_data, 3, 1); }
std::vector<double> AeroDataSetSideslip::interpolated_LDratio_list() const { return polar::ratio(interpolated_data, 3, 1); }
std::vector<double> AeroDataSetSideslip::Cml_list() const { return polar::column(sorted_data, 4); }
std::vector<double> AeroDataSetSideslip::interpolated_Cml_list() const { return polar::column(interpolated_data, 4); }
std::vector<double> AeroDataSetSideslip::Cmm_list() const { return polar::column(sorted_data, 5); }
std::vector<double> AeroDataSetSideslip::interpolated_Cmm_list() const { return polar::column(interpolated_data, 5); }
std::vector<double> AeroDataSetSideslip::Cmn_list() const { return polar::column(sorted_data, 6); }
std::vector<double> AeroDataSetSideslip::interpolated_Cmn_list() const { return polar::column(interpolated_data, 6); }

}  // namespace morvix
