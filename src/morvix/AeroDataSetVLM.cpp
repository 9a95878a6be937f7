/*
 * Builds a polar from the vortex-lattice listings of one analysis, one listing per angle of
 * attack. The constructor finds the listings by name, takes the angle from the file extension,
 * sums the surface forces into a row (aoa, CD, CL, Cmm) and keeps the share of each surface beside
 * it. Rows and shares are then sorted together and the rows resampled. The queries read the
 * resampled rows, and the two stall queries depend on the analysis type as well.
 */
#include "morvix/AeroDataSetVLM.h"

#include <QDir>
#include <QRegularExpression>

#include "core/Project.h"
#include "core/pytext.h"
#include "morvix/dataset_sampling.h"
#include "vlm/avl_process.h"
#include "vlm/listing_readers.h"

namespace morvix {

namespace vlm_listings {

// Keeps the dot: "wing.aoa4" gives ".aoa4". A name without a dot gives an empty text.
QString extension(const QString &file_name) {
  const qsizetype dot = file_name.lastIndexOf('.');
  return dot < 0 ? QString() : file_name.mid(dot);
}

// A missing or unreadable folder throws, so an empty result means that no entry matched. The names
// come unsorted; the constructor orders the rows later by angle.
QStringList listing_names(const QString &folder, const QString &name) {
  const QDir dir(folder);
  if (!dir.exists())
    throw vlm::ListingError(("the folder " + folder + " does not exist").toStdString());
  const QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  // entryList gives an empty list for a folder it cannot read, which would otherwise pass for a
  // folder without listings.
  if (!dir.isReadable())
    throw vlm::ListingError(("the folder " + folder + " cannot be listed").toStdString());
  QStringList names;
  for (const QString &entry : entries) {
    const QString ext = extension(entry);
    // The whole name must be the analysis name and one extension: "wing" does
    // not take the listings of an analysis named "wing.v2".
    if (ext.startsWith(".aoa") && entry == name + ext) names << entry;
  }
  return names;
}

// Keeps at most the first two words, joined by one space whatever blanks stood between them: "Left
// wing tip" becomes "Left wing".
QString part_name(const QString &surface) {
  static const QRegularExpression blanks("\\s+");
  const QStringList words = surface.split(blanks, Qt::SkipEmptyParts);
  if (words.size() >= 2) return words[0] + " " + words[1];
  return words.isEmpty() ? QString() : words[0];
}

// Reads the piece after the first marker, up to the next one if there is any: ".aoa4" split at
// "aoa" gives "." and "4", hence 4. file_name serves only the error message.
double angle_between(const QString &text, const QString &marker, const QString &file_name) {
  const QStringList pieces = text.split(marker);
  double angle = 0.0;
  if (pieces.size() < 2 || !pytext::parse_float(pieces[1], angle))
    throw vlm::ListingError(
        ("no angle can be read from the listing name " + file_name).toStdString());
  return angle;
}

}  // namespace vlm_listings

namespace {
const char *const forward_limit_type = "Forward long. stab. limit (VLM)";
}

// The folder is looked up only for the type that reads listings; other types pass an empty text
// that the second constructor does not use.
AeroDataSetVLM::AeroDataSetVLM(const project::Analysis &analysis)
    : AeroDataSetVLM(analysis, analysis.type == forward_limit_type
                                   ? vlm::VLM_folder(analysis.parent_project_name)
                                   : QString()) {}

AeroDataSetVLM::AeroDataSetVLM(const project::Analysis &analysis, const QString &VLM_folder)
    : type(analysis.type) {
  if (analysis.type == forward_limit_type) {
    const double Cdmin = number_of(analysis.VLM_Cdmin);
    for (const QString &fname : vlm_listings::listing_names(VLM_folder, analysis.name)) {
      const double aoa = vlm_listings::angle_between(vlm_listings::extension(fname), "aoa", fname);
      const QString text = vlm::read_listing_file(QDir(VLM_folder).filePath(fname));
      // Cdmin enters once per listing, not once per surface: 0.01 with surfaces of 0.002 and 0.003
      // gives a CD of 0.015. The part records leave it out, so their CDs add up to less than the
      // row's by that amount.
      double CD_sum = Cdmin, CL_sum = 0.0, Cmm_sum = 0.0;
      VLMParts parts;
      for (const vlm::SurfaceForceLine &line : vlm::read_surface_forces(text)) {
        VLMPartRecord part{vlm_listings::part_name(line.surface), line.CD(), line.CL(), line.Cm()};
        CL_sum += part.CL;
        CD_sum += part.CD;
        Cmm_sum += part.Cmm;
        parts.push_back(std::move(part));
      }
      // Both lists grow together, so the same index means the same listing in each.
      data.push_back(Row{aoa, CD_sum, CL_sum, Cmm_sum});
      data_parts.push_back(std::move(parts));
    }
  }
  // One index order is applied to both lists to keep each row with its parts: an order of 1, 2, 0
  // puts data[1] and data_parts[1] first.
  for (std::size_t i : sampling::stable_order(data, 0)) {
    sorted_data.push_back(data[i]);
    sorted_parts.push_back(data_parts[i]);
  }
  sampling::resample(sorted_data, 0, {1, 2, 3}, interpolated_data);
  logger()->debug("{}", ("An AeroDataSetVLM was created for " + analysis.name + ".").toStdString());
}

namespace {
const char *const stall_type = "Aerodynamics-with-stall";
}

// For other types the answer is "NA" for both value and angle, without a look at the polar.
PointResult AeroDataSetVLM::stall() const {
  if (type != stall_type) return {NA(), NA()};
  return polar::stall(interpolated_data, 2);
}
Json AeroDataSetVLM::preliminary_stall() const {
  if (type != stall_type) return NA();
  return polar::preliminary_stall(interpolated_data, 1, 2);
}
PointResult AeroDataSetVLM::cdmin() const {
  return polar::cdmin(interpolated_data, 1);
}
PointResult AeroDataSetVLM::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_data, 1, 2);
}
PointResult AeroDataSetVLM::cd_0lift() const {
  return polar::cd_0lift(interpolated_data, 1, 2);
}
Table AeroDataSetVLM::flight_polar(double, double, double) const {
  return interpolated_data;
}

std::vector<double> AeroDataSetVLM::aoa_list() const {
  return polar::column(sorted_data, 0);
}
std::vector<double> AeroDataSetVLM::interpolated_aoa_list() const {
  return polar::column(interpolated_data, 0);
}
std::vector<double> AeroDataSetVLM::CD_list() const {
  return polar::column(sorted_data, 1);
}
std::vector<double> AeroDataSetVLM::interpolated_CD_list() const {
  return polar::column(interpolated_data, 1);
}
std::vector<double> AeroDataSetVLM::CL_list() const {
  return polar::column(sorted_data, 2);
}
std::vector<double> AeroDataSetVLM::interpolated_CL_list() const {
  return polar::column(interpolated_data, 2);
}
std::vector<double> AeroDataSetVLM::LDratio_list() const {
  return polar::ratio(sorted_data, 2, 1);
}
std::vector<double> AeroDataSetVLM::interpolated_LDratio_list() const {
  return polar::ratio(interpolated_data, 2, 1);
}
std::vector<double> AeroDataSetVLM::Cmm_list() const {
  return polar::column(sorted_data, 3);
}
std::vector<double> AeroDataSetVLM::interpolated_Cmm_list() const {
  return polar::column(interpolated_data, 3);
}

}  // namespace morvix
