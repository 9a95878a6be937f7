#pragma once
// The polar of a three-dimensional Navier-Stokes analysis swept in angle of
// attack: rows (aoa, CD, CY, CL, Cml, Cmm, Cmn), one per run with results,
// sorted by aoa and sampled at 200 angles.  Complete once built.
#include <vector>

#include "morvix/AeroDataSet.h"

namespace morvix {

class AeroDataSet3D : public AeroDataSet {
 public:
  // Runs whose coefficients are not numbers yet give no row; rows with a value
  // that is not finite stay out of the curve.  Logs how the polar was
  // interpolated.
  explicit AeroDataSet3D(RunList runs);
  explicit AeroDataSet3D(const std::vector<std::shared_ptr<run::Run>> &runs)
      : AeroDataSet3D(as_run_list(runs)) {}

  PointResult stall() const override;
  Json preliminary_stall() const override;
  PointResult cdmin() const override;
  PointResult ld_ratio_max() const override;
  PointResult cd_0lift() const override;
  Table flight_polar(double ref_area, double altitude, double mass) const override;
  int flight_CL_column() const override { return 3; }

  std::vector<double> aoa_list() const;
  std::vector<double> interpolated_aoa_list() const;
  std::vector<double> CD_list() const;
  std::vector<double> interpolated_CD_list() const;
  std::vector<double> CY_list() const;
  std::vector<double> interpolated_CY_list() const;
  std::vector<double> CL_list() const;
  std::vector<double> interpolated_CL_list() const;
  std::vector<double> LDratio_list() const;
  std::vector<double> interpolated_LDratio_list() const;
  std::vector<double> Cml_list() const;
  std::vector<double> interpolated_Cml_list() const;
  std::vector<double> Cmm_list() const;
  std::vector<double> interpolated_Cmm_list() const;
  std::vector<double> Cmn_list() const;
  std::vector<double> interpolated_Cmn_list() const;

  RunList runs;
  Table data;               // one row per run with results, in run order
  Table interpolated_data;  // 200 rows, or none with fewer than 2 angles
  Table sorted_data;        // ascending angle, stable
};

}  // namespace morvix
