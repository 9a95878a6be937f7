#pragma once
// Two three-dimensional polars of one analysis, at the low and at the high
// velocity of its runs, paired angle by angle for the Reynolds correction.
// Rows (aoa, CD, CY, CL, Cml, Cmm, Cmn); paired rows: the angle, the six low
// coefficients, the six high ones.  Complete once built.
#include <optional>
#include <utility>
#include <vector>

#include "morvix/AeroReynoldsDataSet.h"

namespace morvix {

class AeroReynoldsDataSet3D : public AeroReynoldsDataSet {
 public:
  // Runs at other than exactly two velocities give an empty dataset and a
  // logged warning; runs without results give no row.
  explicit AeroReynoldsDataSet3D(RunList runs);
  explicit AeroReynoldsDataSet3D(const std::vector<std::shared_ptr<run::Run>> &runs)
      : AeroReynoldsDataSet3D(as_run_list(runs)) {}

  // The first two velocities (m/s), or nothing with fewer than two.
  std::optional<std::pair<double, double>> velocity_values() const;
  // The polar (aoa, CD, CL, Cmm) flown by `mass` kg on `ref_area` m² at
  // `altitude` m.  Outside the standard atmosphere: an empty polar and a
  // logged warning.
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
  std::vector<double> CY_list(int index) const;
  std::vector<double> interpolated_CY_list(int index) const;
  std::vector<double> CL_list(int index) const;
  std::vector<double> interpolated_CL_list(int index) const;
  std::vector<double> LDratio_list(int index) const;
  std::vector<double> interpolated_LDratio_list(int index) const;
  std::vector<double> Cml_list(int index) const;
  std::vector<double> interpolated_Cml_list(int index) const;
  std::vector<double> Cmm_list(int index) const;
  std::vector<double> interpolated_Cmm_list(int index) const;
  std::vector<double> Cmn_list(int index) const;
  std::vector<double> interpolated_Cmn_list(int index) const;
};

}  // namespace morvix
