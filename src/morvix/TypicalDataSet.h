#pragma once
// The polar of a typical light aircraft, from the configuration's table
// typical_coefs ("aoa", "CD", "CL", "Cm" lists): rows (aoa, CD, CL, Cmm),
// sorted by angle and resampled at 200 angles on Akima curves.  The analysis
// forms draw the angles of planned runs against it.
#include <vector>

#include "core/Json.h"
#include "morvix/AeroDataSet.h"

namespace morvix {

class TypicalDataSet : public AeroDataSet {
 public:
  // The configuration's table.
  TypicalDataSet();
  // A table of the same form: row i takes entry i of each list, for every
  // entry of "aoa".  Throws std::invalid_argument when a list is missing or
  // shorter than "aoa", or an entry is not a number.
  explicit TypicalDataSet(const Json &typical_coefs);

  PointResult stall() const override;
  Json preliminary_stall() const override;
  PointResult cdmin() const override;
  PointResult ld_ratio_max() const override;
  PointResult cd_0lift() const override;
  Table flight_polar(double ref_area, double altitude, double mass) const override;

  std::vector<double> aoa_list() const;
  std::vector<double> interpolated_aoa_list() const;
  std::vector<double> CD_list() const;
  std::vector<double> interpolated_CD_list() const;
  std::vector<double> CL_list() const;
  std::vector<double> interpolated_CL_list() const;
  std::vector<double> LDratio_list() const;
  std::vector<double> interpolated_LDratio_list() const;
  std::vector<double> Cmm_list() const;
  std::vector<double> interpolated_Cmm_list() const;

  Table data;               // the table's order
  Table sorted_data;        // ascending aoa, stable
  Table interpolated_data;  // 200 rows
};

}  // namespace morvix
