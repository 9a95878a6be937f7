#pragma once
// The polar of a "Sideslip" Navier-Stokes analysis: rows (aos, CD, CY, CL,
// Cml, Cmm, Cmn), one per run with results, sorted by sideslip angle and
// sampled at 200 angles.  No point queries.  Complete once built.
#include <vector>

#include "morvix/AeroDataSet.h"

namespace morvix {

class AeroDataSetSideslip {
 public:
  // Runs whose coefficients are not numbers yet give no row; rows with a value
  // that is not finite stay out of the curve.  Logs how the polar was
  // interpolated.
  explicit AeroDataSetSideslip(RunList runs);
  explicit AeroDataSetSideslip(const std::vector<std::shared_ptr<run::Run>> &runs)
      : AeroDataSetSideslip(as_run_list(runs)) {}

  std::vector<double> aoy_list() const;
  std::vector<double> interpolated_aoy_list() const;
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
