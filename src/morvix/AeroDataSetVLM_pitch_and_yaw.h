#pragma once
// The polars of an "Aerodynamics-and-sideslip" analysis, read from the
// surface-force listings AVL wrote into the project's "VLM" folder: an
// angle-of-attack sweep at zero yaw and a yaw sweep at zero angle of attack,
// each sorted and resampled at 200 angles.  The parts' drag, side force,
// rolling and pitching moments are turned by the yaw angle about the vertical
// axis before they are summed.  Complete once built.
#include <QString>
#include <vector>

#include "morvix/AeroDataSet.h"

namespace project {
class Analysis;
}

namespace morvix {

// One surface or body of a listing, turned by the yaw angle.  CD excludes the
// analysis's VLM_Cdmin.
struct VLMYawPartRecord {
  QString name;
  double CD = 0.0, CY = 0.0, CL = 0.0, Cml = 0.0, Cmm = 0.0, Cmn = 0.0;
  bool operator==(const VLMYawPartRecord &) const = default;
};
using VLMYawParts = std::vector<VLMYawPartRecord>;

class AeroDataSetVLM_pitch_and_yaw : public AeroDataSet {
 public:
  // Reads the listings in the "VLM" folder of the analysis's project in the
  // data directory.  Throws vlm::ListingError when that folder cannot be
  // listed, a listing cannot be read as UTF-8 text or a listing name carries
  // no readable angles (an extension without "aos"); safe_path::UnsafePathError
  // for a project name that is not a plain folder name.  Other analysis types
  // read nothing.
  explicit AeroDataSetVLM_pitch_and_yaw(const project::Analysis &analysis);
  AeroDataSetVLM_pitch_and_yaw(const project::Analysis &analysis, const QString &VLM_folder);

  // Over the angle-of-attack sweep.  The stall answers only for the type
  // "Aerodynamics-with-stall", which no vortex-lattice dataset is built from.
  PointResult stall() const override;
  Json preliminary_stall() const override;
  PointResult cdmin() const override;
  PointResult ld_ratio_max() const override;
  PointResult cd_0lift() const override;
  // interpolated_aoa_data: CD at 1, CL at 3.
  Table flight_polar(double ref_area, double altitude, double mass) const override;
  int flight_CL_column() const override { return 3; }

  // Angle-of-attack sweep, raw (sorted_aoa_data) and resampled.
  std::vector<double> aoa_list() const;
  std::vector<double> interpolated_aoa_list() const;
  std::vector<double> CD_aoa_list() const;
  std::vector<double> interpolated_CD_aoa_list() const;
  std::vector<double> CY_aoa_list() const;
  std::vector<double> interpolated_CY_aoa_list() const;
  std::vector<double> CL_aoa_list() const;
  std::vector<double> interpolated_CL_aoa_list() const;
  std::vector<double> LDratio_aoa_list() const;
  std::vector<double> interpolated_LDratio_aoa_list() const;
  std::vector<double> Cml_aoa_list() const;
  std::vector<double> interpolated_Cml_aoa_list() const;
  std::vector<double> Cmm_aoa_list() const;
  std::vector<double> interpolated_Cmm_aoa_list() const;
  std::vector<double> Cmn_aoa_list() const;
  std::vector<double> interpolated_Cmn_aoa_list() const;
  // Yaw sweep, raw (sorted_aoy_data) and resampled.
  std::vector<double> aoy_list() const;
  std::vector<double> interpolated_aoy_list() const;
  std::vector<double> CD_aoy_list() const;
  std::vector<double> interpolated_CD_aoy_list() const;
  std::vector<double> CY_aoy_list() const;
  std::vector<double> interpolated_CY_aoy_list() const;
  std::vector<double> CL_aoy_list() const;
  std::vector<double> interpolated_CL_aoy_list() const;
  std::vector<double> LDratio_aoy_list() const;
  std::vector<double> interpolated_LDratio_aoy_list() const;
  std::vector<double> Cml_aoy_list() const;
  std::vector<double> interpolated_Cml_aoy_list() const;
  std::vector<double> Cmm_aoy_list() const;
  std::vector<double> interpolated_Cmm_aoy_list() const;
  std::vector<double> Cmn_aoy_list() const;
  std::vector<double> interpolated_Cmn_aoy_list() const;

  // Raw rows (aoa, aoy, CD, CY, CL, Cml, Cmm, Cmn), one per listing in folder
  // order; the parts of row i are data_parts[i].
  Table data;
  std::vector<VLMYawParts> data_parts;
  QString type;
  // Raw rows at aoy 0 in ascending aoa, and at aoa 0 in ascending aoy
  // (stable), with their parts.
  Table sorted_aoa_data;
  std::vector<VLMYawParts> sorted_aoa_parts;
  Table sorted_aoy_data;
  std::vector<VLMYawParts> sorted_aoy_parts;
  // (angle, CD, CY, CL, Cml, Cmm, Cmn) at 200 angles, or none with fewer than
  // 2 angles in the sweep.
  Table interpolated_aoa_data;
  Table interpolated_aoy_data;
};

}  // namespace morvix
