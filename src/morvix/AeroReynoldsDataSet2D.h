#pragma once
// Two two-dimensional polars of one analysis, at the low and at the high
// velocity of its runs, paired angle by angle for the Reynolds correction.
// Rows (aoa, CD, CL, Cmm); paired rows (aoa, CD, CL, Cmm low, CD, CL, Cmm high).
// Complete once built.
#include <optional>
#include <utility>
#include <vector>

#include "morvix/AeroDataSet.h"

namespace morvix {

class AeroReynoldsDataSet2D : public AeroDataSet {
 public:
  // Runs at other than exactly two velocities give an empty dataset and a
  // logged warning; runs without results give no row.
  explicit AeroReynoldsDataSet2D(RunList runs);
  explicit AeroReynoldsDataSet2D(const std::vector<std::shared_ptr<run::Run>> &runs)
      : AeroReynoldsDataSet2D(as_run_list(runs)) {}

  // (low, high) velocity in m/s, or nothing without exactly two velocities.
  std::optional<std::pair<double, double>> velocity_values() const;
  // The polar (aoa, CD, CL, Cmm) flown by `mass` kg on `ref_area` m² at
  // `altitude` m, one row per paired row.  Outside the standard atmosphere: an
  // empty polar and a logged warning.
  Table reynolds_corrected_polar(double ref_area, double altitude, double mass) const;

  // stall and preliminary_stall on the low-velocity polar, the others on the high.
  PointResult stall() const override;
  Json preliminary_stall() const override;
  PointResult cdmin() const override;
  PointResult ld_ratio_max() const override;
  PointResult cd_0lift() const override;
  Table flight_polar(double ref_area, double altitude, double mass) const override {
    return reynolds_corrected_polar(ref_area, altitude, mass);
  }

  // `index` 0: the low velocity, 1: the high one; any other index logs an
  // error and gives an empty list.
  std::vector<double> aoa_list(int index) const;
  std::vector<double> interpolated_aoa_list(int index) const;
  std::vector<double> CD_list(int index) const;
  std::vector<double> interpolated_CD_list(int index) const;
  std::vector<double> CL_list(int index) const;
  std::vector<double> interpolated_CL_list(int index) const;
  std::vector<double> LDratio_list(int index) const;
  std::vector<double> interpolated_LDratio_list(int index) const;
  std::vector<double> Cmm_list(int index) const;
  std::vector<double> interpolated_Cmm_list(int index) const;

  RunList runs;
  std::vector<double> velocities;  // distinct run velocities, ascending
  Table data_v0, data_v1;
  Table sorted_data_v0, sorted_data_v1;
  Table interpolated_data_v0, interpolated_data_v1;
  Table reynolds_data;

 private:
  const Table *rows_of(int index, bool interpolated, const char *method) const;
};

}  // namespace morvix
