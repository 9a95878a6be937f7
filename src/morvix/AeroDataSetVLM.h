#pragma once
// The polar of a "Forward long. stab. limit (VLM)" analysis, read from the
// surface-force listings AVL wrote into the project's "VLM" folder: one raw
// row (aoa, CD, CL, Cmm) per listing, the parts' own values beside it, sorted
// by aoa and resampled at 200 angles.  Complete once built.
#include <QString>
#include <QStringList>
#include <vector>

#include "morvix/AeroDataSet.h"

namespace project {
class Analysis;
}

namespace morvix {

// One surface or body of a listing.  CD excludes the analysis's VLM_Cdmin.
struct VLMPartRecord {
  QString name;
  double CD = 0.0, CL = 0.0, Cmm = 0.0;
  bool operator==(const VLMPartRecord &) const = default;
};
using VLMParts = std::vector<VLMPartRecord>;

class AeroDataSetVLM : public AeroDataSet {
 public:
  // Reads the listings in the "VLM" folder of the analysis's project in the
  // data directory.  Throws vlm::ListingError when that folder cannot be
  // listed, a listing cannot be read as UTF-8 text or a listing name carries
  // no readable angle; safe_path::UnsafePathError for a project name that is
  // not a plain folder name.  Other analysis types read nothing.
  explicit AeroDataSetVLM(const project::Analysis &analysis);
  // The same with the listing folder given.
  AeroDataSetVLM(const project::Analysis &analysis, const QString &VLM_folder);

  // The stall answers only for the type "Aerodynamics-with-stall", which no
  // vortex-lattice dataset is built from: ("NA", "NA") and "NA" otherwise.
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

  // Raw rows (aoa, CD, CL, Cmm), one per listing in folder order; the parts
  // of row i are data_parts[i].
  Table data;
  std::vector<VLMParts> data_parts;
  QString type;
  // The raw rows in ascending aoa (stable) and their parts.
  Table sorted_data;
  std::vector<VLMParts> sorted_parts;
  // (aoa, CD, CL, Cmm) at 200 angles, or none with fewer than 2 angles.
  Table interpolated_data;
};

// Shared by the vortex-lattice datasets and the result workbooks.
namespace vlm_listings {

// The names of the force listings of analysis `name` in `folder`, in the
// order the folder lists them: "<name>.<ext>" with an extension beginning
// "aoa".  Names of another analysis whose own name begins "<name>." are not
// taken.  Throws vlm::ListingError when the folder cannot be listed.
QStringList listing_names(const QString &folder, const QString &name);

// The extension of a listing name, from its last "." on (".aoa12").
QString extension(const QString &file_name);

// The part name of a surface-table line: the first two words of its name.
QString part_name(const QString &surface);

// The angle text between the first `marker` and the next (or the end) read
// as a number; throws vlm::ListingError when there is no such number.
double angle_between(const QString &text, const QString &marker, const QString &file_name);

}  // namespace vlm_listings
}  // namespace morvix
