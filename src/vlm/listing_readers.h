#pragma once
// Readers of AVL's listings: the stability-derivative listing ("ST") and the
// surface-force listings ("FN").  The text readers are pure functions; the
// analysis readers find the listing in the project's "VLM" folder.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/Json.h"

namespace project {
class Analysis;
}

namespace vlm {

// A listing that exists but cannot be read or breaks the listing's layout.
class ListingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 52 values of a stability listing, each the characters cut from the
// listing (blanks and line ends kept for the 27 stability values) or "NA",
// in this order: CLa CLb CYa CYb Cla Clb Cma Cmb Cna Cnb, CLp CLq CLr CYp CYq
// CYr Clp Clq Clr Cmp Cmq Cmr Cnp Cnq Cnr, Xnp, spir, then the lift, side-force,
// roll, pitch and yaw derivatives of the controls pitch, yaw, roll, flaps and
// airbrake (control names mapped through the " d01 " header line).  Throws
// ListingError for a stability line with too few "=" and for control lines
// that do not match the lift line.
QStringList read_static_derivatives_text(const QString &listing);
// The same for a stability-derivative analysis: empty for any other type and
// while the listing is not there.  Throws ListingError when the listing
// cannot be read or is not UTF-8, or when the analysis name would make a
// listing name outside the VLM folder.
QStringList read_static_derivatives(const project::Analysis &analysis);

// One line of the surface table of a force listing, read by AVL's fixed
// columns (I2,1X,F9.3,8F8.4,3X,A): numbers that fill their field touch their
// neighbour ("0.189-28.0609") and a value too wide for its field is printed
// as stars; such a field, a blank one, or one beyond the end of the line has
// no value.
struct SurfaceForceLine {
  std::optional<double> area;
  // CL, CD, Cm, CY, Cn, Cl, CDi, CDv
  std::array<std::optional<double>, 8> coefficients;
  QString surface;

  double CL() const { return coefficients[0].value_or(0.0); }
  double CD() const { return coefficients[1].value_or(0.0); }
  double Cm() const { return coefficients[2].value_or(0.0); }
  double CY() const { return coefficients[3].value_or(0.0); }
  double Cn() const { return coefficients[4].value_or(0.0); }
  double Cl() const { return coefficients[5].value_or(0.0); }
};

// The surface lines of a force listing: the lines after the header
// " n      Area      CL      CD ...", up to the first empty line.
std::vector<SurfaceForceLine> read_surface_forces(const QString &listing);

// Sums of the surface coefficients of a force listing.
struct ForceTotals {
  double CD = 0.0, CY = 0.0, CL = 0.0, Cl = 0.0, Cm = 0.0, Cn = 0.0;
};
ForceTotals sum_surface_forces(const QString &listing);

// One run of a custom analysis: its number, its seven stored angles (angle of
// attack, sideslip, pitch, yaw, roll, flaps, airbrake) and the totals, CD
// with VLM_Cdmin added.
struct CustomResultRow {
  int run = 0;
  std::array<Json, 7> angles;
  double CD = 0.0, CY = 0.0, CL = 0.0, Cl = 0.0, Cm = 0.0, Cn = 0.0;
  // The 14 values: run, the seven angles, CD, CY, CL, Cl, Cm, Cn.
  Json values() const;
};

// One row per run of a "Custom (VLM)" analysis, from its ".run_<k>" listings.
// Throws ListingError when a listing is missing, unreadable, not UTF-8 or named
// outside the folder (no partial list), std::invalid_argument when its angle
// lists do not match.
std::vector<CustomResultRow> read_custom_results(const project::Analysis &analysis);
std::vector<CustomResultRow> read_custom_results(const QString &VLM_folder, const QString &name,
                                                 const Json &param_dict, double VLM_Cdmin);

// A listing file as UTF-8 text; throws ListingError when it cannot be read or
// is not valid UTF-8.
QString read_listing_file(const QString &path);

}  // namespace vlm
