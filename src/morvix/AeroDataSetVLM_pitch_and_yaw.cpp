/*
 * Turns AVL surface-force listings into two resampled polars, one over angle of attack at zero yaw
 * and one over yaw at zero angle of attack. The constructor does all the work: each listing's name
 * gives its two angles and its lines become parts turned by the yaw angle and summed into one row.
 * The rows are then filtered and sorted into the two sweeps and resampled. Row tables and part
 * lists are filled in step, so one index serves both. The point queries read the resampled
 * angle-of-attack sweep, while the yaw sweep is reached through its tables and column lists.
 */
#include "morvix/AeroDataSetVLM_pitch_and_yaw.h"

#include <QDir>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/Project.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/dataset_sampling.h"
#include "vlm/avl_process.h"
#include "vlm/listing_readers.h"

namespace morvix {

namespace {

const char *const sideslip_type = "Aerodynamics-and-sideslip";
const char *const stall_type = "Aerodynamics-with-stall";

// a cos(b) + sign * c sin(b), or 0 when a listed value it needs is missing.
double turned(const std::optional<double> &a, const std::optional<double> &c, double beta,
              double sign) {
  // Both values are required whatever the angle: with one missing the result is 0, not the term
  // that is present.
  if (!a || !c) return 0.0;
  return *a * std::cos(beta) + sign * *c * std::sin(beta);
}

// Turns drag with side force and pitching with rolling moment as two pairs; lift and yawing moment
// lie along the vertical axis and pass through unchanged. Opposite signs within a pair make it a
// rotation: at aoy 30, CD 0.02 and CY 0.1 give CD 0.0173 - 0.05 = -0.0327 and CY 0.0866 + 0.01 =
// 0.0966.
VLMYawPartRecord part_of(const vlm::SurfaceForceLine &line, double aoy) {
  // Listing names carry degrees; std::cos and std::sin take radians.
  const double beta = aoy * std::numbers::pi / 180.0;
  // Listed columns: CL 0, CD 1, Cm 2, CY 3, Cn 4, Cl 5.
  const auto &v = line.coefficients;
  VLMYawPartRecord part;
  part.name = vlm_listings::part_name(line.surface);
  part.CL = v[0].value_or(0.0);
  // Reads the listed values in v, not the fields of part, so the turned CD does not feed into the
  // turned CY below.
  part.CD = turned(v[1], v[3], beta, -1.0);
  part.Cmm = turned(v[2], v[5], beta, -1.0);
  part.CY = turned(v[3], v[1], beta, 1.0);
  part.Cmn = v[4].value_or(0.0);
  part.Cml = turned(v[5], v[2], beta, 1.0);
  return part;
}

// The rows of `data` in stable order of column `key` whose column `zero` is 0.
void sweep(const Table &data, const std::vector<VLMYawParts> &parts, std::size_t key,
           std::size_t zero, Table &rows, std::vector<VLMYawParts> &row_parts) {
  // The order holds indices into data, so the same i picks a row and its parts; sorting the rows
  // themselves would lose that link.
  for (std::size_t i : sampling::stable_order(data, key)) {
    // The test is exact, with no tolerance. Of the (aoa, aoy) rows (4, 0), (0, 0), (0, 5) and (2,
    // 5), the aoa sweep keeps (0, 0) and (4, 0), the aoy sweep keeps (0, 0) and (0, 5), and (2, 5)
    // stays in data alone.
    if (data[i][zero] != 0.0) continue;
    rows.push_back(data[i]);
    row_parts.push_back(parts[i]);
  }
}

}  // namespace

// The folder is resolved for the sideslip type alone, so a project name that makes vlm::VLM_folder
// throw does not stop a dataset of another type. The empty path passed for those is not used,
// because the delegated constructor repeats the type test.
AeroDataSetVLM_pitch_and_yaw::AeroDataSetVLM_pitch_and_yaw(const project::Analysis &analysis)
    : AeroDataSetVLM_pitch_and_yaw(analysis, analysis.type == sideslip_type
                                                 ? vlm::VLM_folder(analysis.parent_project_name)
                                                 : QString()) {}

AeroDataSetVLM_pitch_and_yaw::AeroDataSetVLM_pitch_and_yaw(const project::Analysis &analysis,
                                                           const QString &VLM_folder)
    : type(analysis.type) {
  if (analysis.type == sideslip_type) {
    const double Cdmin = number_of(analysis.VLM_Cdmin);
    for (const QString &fname : vlm_listings::listing_names(VLM_folder, analysis.name)) {
      const QString ext = vlm_listings::extension(fname);
      // For the extension ".aoa4aos5", the part before "aos" is ".aoa4" and the text after "oa" is
      // 4; the next line reads 5 after "aos". Without the split the first number would run on into
      // "4aos5". An extension lacking "aos" passes here and throws on the next line.
      const double aoa = vlm_listings::angle_between(ext.split("aos").first(), "oa", fname);
      const double aoy = vlm_listings::angle_between(ext, "aos", fname);
      const QString text = vlm::read_listing_file(QDir(VLM_folder).filePath(fname));
      // Total drag starts from Cdmin, which belongs to no part and is not turned by yaw: with
      // Cdmin 0.01 and parts of 0.02 and 0.005 the row's CD is 0.035. A listing without surface
      // lines still gives a row, with Cdmin as its drag and zero for the other coefficients.
      Row row{aoa, aoy, Cdmin, 0.0, 0.0, 0.0, 0.0, 0.0};
      VLMYawParts parts;
      for (const vlm::SurfaceForceLine &line : vlm::read_surface_forces(text)) {
        VLMYawPartRecord part = part_of(line, aoy);
        row[2] += part.CD;
        row[3] += part.CY;
        row[4] += part.CL;
        row[5] += part.Cml;
        row[6] += part.Cmm;
        row[7] += part.Cmn;
        parts.push_back(std::move(part));
      }
      // Rows and parts are appended together; sweep relies on equal lengths and matching indices.
      data.push_back(std::move(row));
      data_parts.push_back(std::move(parts));
    }
  }
  // Key and zero columns swap between the two calls: order by aoa where aoy is 0, then order by
  // aoy where aoa is 0. For other analysis types both tables are empty here and the sweeps stay
  // empty.
  sweep(data, data_parts, 0, 1, sorted_aoa_data, sorted_aoa_parts);
  sweep(data, data_parts, 1, 0, sorted_aoy_data, sorted_aoy_parts);
  // Resampling drops the angle held at zero, so coefficients move down one place: CD goes from raw
  // position 2 to 1, CL from 4 to 3. The point queries below use the resampled positions.
  sampling::resample(sorted_aoa_data, 0, {2, 3, 4, 5, 6, 7}, interpolated_aoa_data);
  sampling::resample(sorted_aoy_data, 1, {2, 3, 4, 5, 6, 7}, interpolated_aoy_data);
  logger()->debug("{}", ("An AeroDataSetVLM was created for " + analysis.name + ".").toStdString());
}

PointResult AeroDataSetVLM_pitch_and_yaw::stall() const {
  // A sideslip dataset stops here, so its answer is NA even when its sweep holds rows.
  if (type != stall_type) return {NA(), NA()};
  return polar::stall(interpolated_aoa_data, 3);
}
Json AeroDataSetVLM_pitch_and_yaw::preliminary_stall() const {
  if (type != stall_type) return NA();
  return polar::preliminary_stall(interpolated_aoa_data, 1, 3);
}
// CD at position 1 includes the analysis's VLM_Cdmin, added when the row was summed, unlike the CD
// in the parts.
PointResult AeroDataSetVLM_pitch_and_yaw::cdmin() const {
  return polar::cdmin(interpolated_aoa_data, 1);
}
PointResult AeroDataSetVLM_pitch_and_yaw::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_aoa_data, 1, 3);
}
PointResult AeroDataSetVLM_pitch_and_yaw::cd_0lift() const {
  return polar::cd_0lift(interpolated_aoa_data, 1, 3);
}
// Area, altitude and mass are ignored, since the sweep gets no Reynolds correction. The rows keep
// the seven-column layout with CL at 3, which is what flight_CL_column reports to callers.
Table AeroDataSetVLM_pitch_and_yaw::flight_polar(double, double, double) const {
  return interpolated_aoa_data;
}

// Raw rows: angle at 0 (aoa) or 1 (aoy), coefficients from 2; resampled rows:
// angle at 0, coefficients from 1.
#define NIMBREL_SWEEP_LISTS(sweep_name, raw_rows, raw_angle, resampled_rows)                       \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::sweep_name##_list() const {                    \
    return polar::column(raw_rows, raw_angle);                                                     \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_##sweep_name##_list() const {     \
    return polar::column(resampled_rows, 0);                                                       \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::CD_##sweep_name##_list() const {               \
    return polar::column(raw_rows, 2);                                                             \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_CD_##sweep_name##_list() const {  \
    return polar::column(resampled_rows, 1);                                                       \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::CY_##sweep_name##_list() const {               \
    return polar::column(raw_rows, 3);                                                             \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_CY_##sweep_name##_list() const {  \
    return polar::column(resampled_rows, 2);                                                       \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::CL_##sweep_name##_list() const {               \
    return polar::column(raw_rows, 4);                                                             \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_CL_##sweep_name##_list() const {  \
    return polar::column(resampled_rows, 3);                                                       \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::LDratio_##sweep_name##_list() const {          \
    return polar::ratio(raw_rows, 4, 2);                                                           \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_LDratio_##sweep_name##_list()     \
      const {                                                                                      \
    return polar::ratio(resampled_rows, 3, 1);                                                     \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::Cml_##sweep_name##_list() const {              \
    return polar::column(raw_rows, 5);                                                             \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_Cml_##sweep_name##_list() const { \
    return polar::column(resampled_rows, 4);                                                       \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::Cmm_##sweep_name##_list() const {              \
    return polar::column(raw_rows, 6);                                                             \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_Cmm_##sweep_name##_list() const { \
    return polar::column(resampled_rows, 5);                                                       \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::Cmn_##sweep_name##_list() const {              \
    return polar::column(raw_rows, 7);                                                             \
  }                                                                                                \
  std::vector<double> AeroDataSetVLM_pitch_and_yaw::interpolated_Cmn_##sweep_name##_list() const { \
    return polar::column(resampled_rows, 6);                                                       \
  }

// Each use defines sixteen methods. The raw lists come from the sorted sweep, not from data, so
// they run in ascending angle, leave out listings with both angles non-zero, and line up index by
// index within a sweep. The angle column differs (0 or 1) but the coefficient positions are
// shared, so a change to the row layout must be made in the constructor, the resample calls and
// the macro together.
NIMBREL_SWEEP_LISTS(aoa, sorted_aoa_data, 0, interpolated_aoa_data)
NIMBREL_SWEEP_LISTS(aoy, sorted_aoy_data, 1, interpolated_aoy_data)

#undef NIMBREL_SWEEP_LISTS

}  // namespace morvix
