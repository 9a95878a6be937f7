#pragma once
// Two two-dimensional polars of one analysis, at the low and at the high
// velocity of its runs, paired angle by angle for the Reynolds correction.
// Rows (aoa, CD, CL, Cmm); paired rows (aoa, CD, CL, Cmm low, CD, CL, Cmm high).
// Complete once built.
#include <optional>
#include <utility>
#include <vector>

#include "morvix/AeroReynoldsDataSet.h"

namespace morvix {

class AeroReynoldsDataSet2D : public AeroReynoldsDataSet {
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
  Table reynolds_corrected_polar(double ref_area, double altitude, double mass) const {
    return corrected_polar(ref_area, altitude, mass);
  }
  Table flight_polar(double ref_area, double altitude, double mass) const override {
    return corrected_polar(ref_area, altitude, mass);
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
};

}  // namespace morvix
