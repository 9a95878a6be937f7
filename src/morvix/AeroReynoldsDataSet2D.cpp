#include "morvix/AeroReynoldsDataSet2D.h"

#include "core/pytext.h"
#include "runs/Run.h"

namespace morvix {

AeroReynoldsDataSet2D::AeroReynoldsDataSet2D(RunList runs_) : runs(std::move(runs_)) {
  velocities = polar::distinct_velocities(runs);
  if (velocities.size() != 2) {
    logger()->warn("{}", ("Warning : we must have exactly 2 velocity values in the runs given to "
                          "build the dataset, but here is the velocities that were given : " +
                          polar::number_list_text(velocities))
                             .toStdString());
  } else {
    polar::RawRows raw_v0, raw_v1;
    for (const auto &run : runs) {
      if (run->velocity == velocities[0])
        if (auto row = polar::row_2D(*run)) {
          raw_v0.rows.push_back(*row);
          raw_v0.run_IDs.push_back(run->ID);
        }
      if (run->velocity == velocities[1])
        if (auto row = polar::row_2D(*run)) {
          raw_v1.rows.push_back(*row);
          raw_v1.run_IDs.push_back(run->ID);
        }
    }
    data_v0 = raw_v0.rows;
    data_v1 = raw_v1.rows;
    const auto sorted_v0 = polar::sorted(raw_v0);
    const auto sorted_v1 = polar::sorted(raw_v1);
    sorted_data_v0 = sorted_v0.rows;
    sorted_data_v1 = sorted_v1.rows;
    polar::sample(sorted_v0, "AeroReynoldsDataSet2D (velocity " + pytext::repr(velocities[0]) + ")",
                  "angle of attack", interpolated_data_v0);
    polar::sample(sorted_v1, "AeroReynoldsDataSet2D (velocity " + pytext::repr(velocities[1]) + ")",
                  "angle of attack", interpolated_data_v1);
    reynolds_data = polar::paired_rows(interpolated_data_v0, interpolated_data_v1);
  }
  logger()->info("{}", ("Info : a AeroReynoldsDataSet was created from " +
                        pytext::str(static_cast<std::int64_t>(runs.size())) + " runs. " +
                        pytext::str(static_cast<std::int64_t>(reynolds_data.size())) +
                        " interpolated aoa values.")
                           .toStdString());
}

std::optional<std::pair<double, double>> AeroReynoldsDataSet2D::velocity_values() const {
  if (velocities.size() != 2) return std::nullopt;
  return std::make_pair(velocities[0], velocities[1]);
}

Table AeroReynoldsDataSet2D::reynolds_corrected_polar(double ref_area, double altitude,
                                                      double mass) const {
  return polar::reynolds_corrected_polar(reynolds_data, velocities, {1, 2, 3, 4, 5, 6},
                                         "AeroReynoldsDataSet2D", ref_area, altitude, mass);
}

PointResult AeroReynoldsDataSet2D::stall() const { return polar::stall(interpolated_data_v0, 2); }
Json AeroReynoldsDataSet2D::preliminary_stall() const {
  return polar::preliminary_stall(interpolated_data_v0, 1, 2);
}
PointResult AeroReynoldsDataSet2D::cdmin() const { return polar::cdmin(interpolated_data_v1, 1); }
PointResult AeroReynoldsDataSet2D::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_data_v1, 1, 2);
}
PointResult AeroReynoldsDataSet2D::cd_0lift() const { return polar::cd_0lift(interpolated_data_v1, 1, 2); }

const Table *AeroReynoldsDataSet2D::rows_of(int index, bool interpolated, const char *method) const {
  if (index == 0) return interpolated ? &interpolated_data_v0 : &sorted_data_v0;
  if (index == 1) return interpolated ? &interpolated_data_v1 : &sorted_data_v1;
  logger()->error("Error : index value for AeroReynoldsDataSet2D.{} must be 0 or 1.", method);
  return nullptr;
}

namespace {
std::vector<double> column_or_empty(const Table *rows, std::size_t position) {
  return rows ? polar::column(*rows, position) : std::vector<double>{};
}
std::vector<double> ratio_or_empty(const Table *rows) {
  return rows ? polar::ratio(*rows, 2, 1) : std::vector<double>{};
}
}  // namespace

std::vector<double> AeroReynoldsDataSet2D::aoa_list(int index) const {
  return column_or_empty(rows_of(index, false, "aoa_list"), 0);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_aoa_list(int index) const {
  return column_or_empty(rows_of(index, true, "interpolated_aoa_list"), 0);
}
std::vector<double> AeroReynoldsDataSet2D::CD_list(int index) const {
  return column_or_empty(rows_of(index, false, "CD_list"), 1);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_CD_list(int index) const {
  return column_or_empty(rows_of(index, true, "interpolated_CD_list"), 1);
}
std::vector<double> AeroReynoldsDataSet2D::CL_list(int index) const {
  return column_or_empty(rows_of(index, false, "CL_list"), 2);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_CL_list(int index) const {
  return column_or_empty(rows_of(index, true, "interpolated_CL_list"), 2);
}
std::vector<double> AeroReynoldsDataSet2D::LDratio_list(int index) const {
  return ratio_or_empty(rows_of(index, false, "LDratio_list"));
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_LDratio_list(int index) const {
  return ratio_or_empty(rows_of(index, true, "interpolated_LDratio_list"));
}
std::vector<double> AeroReynoldsDataSet2D::Cmm_list(int index) const {
  return column_or_empty(rows_of(index, false, "Cmm_list"), 3);
}
std::vector<double> AeroReynoldsDataSet2D::interpolated_Cmm_list(int index) const {
  return column_or_empty(rows_of(index, true, "interpolated_Cmm_list"), 3);
}

}  // namespace morvix
