#pragma once
// Aerodynamic and performance functions: table look-up, standard atmosphere,
// resampling of small tables, flight performance from a polar, moments about
// another centre of gravity, neutral-point terms, stability and control
// derivatives.  Pure calculations; only the logger is shared.
#include <QString>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Journex.h"
#include "core/Json.h"

namespace run {
struct RunRecord;
class Run;
}  // namespace run

namespace morvix {

class AeroDataSet;

// The component's logger, named "morvix".
journex::Logger &logger();
// The data directory ("data_path" of configuration::get_paths()).
const QString &data_dir();

// --- Number-or-"NA" values -------------------------------------------------
// A result entry is a Json number, or the Json text "NA" where the value is not
// available; pytext::str() of an "NA" entry reads "NA".
inline Json NA() { return Json("NA"); }
inline bool is_NA(const Json &value) { return value.is_string() && value.get<std::string>() == "NA"; }
// The number an entry holds; throws std::invalid_argument for "NA" or a text.
double number_of(const Json &value);

// A table row (angle, coefficients ...) and a table of them.
using Row = std::vector<double>;
using Table = std::vector<Row>;

// Runs given to the derivatives and the datasets, which only read them.
using RunList = std::vector<std::shared_ptr<const run::RunRecord>>;
// The program's runs (app().run_list and filters of it) as a RunList.
RunList as_run_list(const std::vector<std::shared_ptr<run::Run>> &runs);

// --- Table look-up ------------------------------------------------------------
// Column `columnB` at `value_in_A` of column `columnA`, linearly between the two
// rows that bracket the value; the first row's B below the table and the last
// row's B at or beyond its last row.  Rows are not sorted: the scan stops at
// the first row whose A exceeds the value.  Throws std::out_of_range on an
// empty table or a row without one of the columns.
template <class Rows>
double find_value_by_linear_interpolation(const Rows &list_of_tuples, int columnA, int columnB,
                                          double value_in_A) {
  const auto a = static_cast<std::size_t>(columnA);
  const auto b = static_cast<std::size_t>(columnB);
  if (columnA < 0 || columnB < 0) throw std::out_of_range("find_value_by_linear_interpolation: negative column");
  std::size_t interp_index = 0;
  for (const auto &row : list_of_tuples) {
    if (row.at(a) > value_in_A) break;
    ++interp_index;
  }
  const std::size_t count = static_cast<std::size_t>(std::size(list_of_tuples));
  if (count == 0) throw std::out_of_range("find_value_by_linear_interpolation: empty table");
  if (interp_index > 0 && interp_index < count) {
    const auto &lower = list_of_tuples[interp_index - 1];
    const auto &upper = list_of_tuples[interp_index];
    const double interp_fraction = (value_in_A - lower.at(a)) / (upper.at(a) - lower.at(a));
    return lower.at(b) + interp_fraction * (upper.at(b) - lower.at(b));
  }
  if (interp_index == 0) return list_of_tuples[0].at(b);
  return list_of_tuples[count - 1].at(b);
}
// The same for a braced table: find_value_by_linear_interpolation({{0, 1}, {1, 3}}, 0, 1, 0.5).
double find_value_by_linear_interpolation(const Table &list_of_tuples, int columnA, int columnB,
                                          double value_in_A);

// --- Standard atmosphere (-500 m to 20000 m) ---------------------------------
struct DensityResult {
  bool ok = false;
  double density = 0.0;   // kg/m³, rounded to 6 decimal places
  double viscokin = 0.0;  // kinematic viscosity, m²/s
  QString error;          // "Error : altitude given is out of bounds." when !ok
  explicit operator bool() const { return ok; }
};
struct AltitudeResult {
  bool ok = false;
  double altitude = 0.0;  // m, rounded to 3 decimal places
  QString error;          // "Error : density given is out of bounds." when !ok
  explicit operator bool() const { return ok; }
};

// Density and kinematic viscosity at `altitude` (m), linearly in the table;
// never throws.
DensityResult interpolate_density(double altitude);
// Altitude (m) at `density` (kg/m³); never throws.
AltitudeResult interpolate_altitude(double density);
// The density at `altitude`, or std::domain_error carrying the error text.
double density_at(double altitude);

// --- Resampling of small tables ----------------------------------------------
// The rows sorted by column 0 (stable) when there are at least
// `number_of_resulting_lines` of them; otherwise that many rows evenly spaced in
// column 0, each other column (as many as the first sorted row has, 2 to 6 in
// all) on an Akima curve through the given points.  Throws on an empty list, on
// rows too short, and (through the interpolation) on repeated abscissas.
Table interpolate_n_points(const Table &given_list, int number_of_resulting_lines);

// --- Static stability derivatives -------------------------------------------
// The 27 entries CLa CLb CYa CYb Cla Clb Cma Cmb Cna Cnb (per radian), CLp CLq
// CLr CYp CYq CYr Clp Clq Clr Cmp Cmq Cmr Cnp Cnq Cnr (per unit of rate x
// length / (2 V)), Xnp (in the unit of CoGX) and spir, each a number or "NA".
// The reference run is the finished horizontal-flight run at 0 deg / 0 deg;
// the incidence and sideslip runs are the finished runs at 4 deg (else 1 deg);
// the rotating runs are those in "pitching-SRF", "yawing-SRF", "rolling-MRF".
// Xnp = CoGX - Cm0 x reference_pitching_length / CL0.  A zero divisor makes its
// own entries "NA".  Throws std::invalid_argument when a coefficient that is
// used is not a number.
std::vector<Json> compute_static_derivatives(const RunList &dataset_runs, double CoGX,
                                             double reference_pitching_length,
                                             double reference_yawing_length);
inline std::vector<Json> compute_static_derivatives(const std::vector<std::shared_ptr<run::Run>> &dataset_runs,
                                                    double CoGX, double reference_pitching_length,
                                                    double reference_yawing_length) {
  return compute_static_derivatives(as_run_list(dataset_runs), CoGX, reference_pitching_length,
                                    reference_yawing_length);
}

// --- Control derivatives ------------------------------------------------------
// Five rows (CY, CL, Cml, Cmm, Cmn) of five columns (pitch, yaw, roll, flaps,
// airbrake): (C(axis run) - C(neutral run)) per radian of the axis's command
// angle, or "NA".  The runs are found by the "<axis>-command-runID" keys of
// `param_dict`, the angles in its "<axis>-command-angle" keys.  A command angle
// of 0 makes its column "NA".  Throws when a key is missing, an angle that is
// needed is not a number, or a coefficient that is used is not a number.
std::vector<std::vector<Json>> compute_control_derivatives(const RunList &dataset_runs,
                                                           const Json &param_dict);
inline std::vector<std::vector<Json>> compute_control_derivatives(
    const std::vector<std::shared_ptr<run::Run>> &dataset_runs, const Json &param_dict) {
  return compute_control_derivatives(as_run_list(dataset_runs), param_dict);
}

// --- Flight performance from a polar -----------------------------------------
// Speed V (m/s) and sink rate Vz (m/s, positive downwards) of steady unpowered
// flight at the polar row chosen by `condition`: "stall", "preliminary_stall",
// "max_eff" or "aoa" (with `angle`, degrees).  The first row at or above the
// angle is used as it is.  ("NA", "NA") when the condition is another word, the
// angle is "NA" or missing, no row qualifies, the altitude is outside the
// standard atmosphere or the lift is negative.
std::pair<Json, Json> find_velocity(const AeroDataSet &dataset, double ref_area, double altitude,
                                    double mass, const QString &condition,
                                    std::optional<double> angle = std::nullopt);
// Rows (aoa, V, power in kW) for the polar rows of positive lift below the
// stall angle (else the preliminary stall, else 15 deg).  Throws
// std::domain_error when the altitude is outside the standard atmosphere and
// some row qualifies.
Table compute_power_required(const AeroDataSet &dataset, double ref_area, double altitude, double mass);
// The sink rate at the first polar row at or above `angle`.  Throws
// std::out_of_range without such a row, std::domain_error outside the standard
// atmosphere or with a negative lift.
double find_vz(const AeroDataSet &dataset, double ref_area, double altitude, double mass, double angle);
// The flight-path angle in degrees, asin(Vz / V), when V > Vz; "NA" otherwise.
// Throws std::domain_error when V is 0 or |Vz / V| > 1.
Json climb_angle(double V, double Vz);

// --- Moments about another centre of gravity ---------------------------------
// The moment coefficients moved from `CoG` to `new_CoG` ([X, Y, Z] in m), one
// per angle (degrees).  Lists shorter than the angle list make the call throw
// std::out_of_range (after the error line of unequal lengths); a zero
// reference length, density, velocity or area throws std::domain_error when
// there is an angle.
std::vector<double> pitching_at_custom_CoG(const std::vector<double> &aoa_list,
                                           const std::vector<double> &CD_list,
                                           const std::vector<double> &CL_list,
                                           const std::vector<double> &Cm_list, double density,
                                           double vel, double ref_area, double ref_length,
                                           const std::vector<double> &CoG,
                                           const std::vector<double> &new_CoG);
std::vector<double> yawing_at_custom_CoG(const std::vector<double> &aoy_list,
                                         const std::vector<double> &CD_list,
                                         const std::vector<double> &CY_list,
                                         const std::vector<double> &Cn_list, double density,
                                         double vel, double ref_area, double ref_length,
                                         const std::vector<double> &CoG,
                                         const std::vector<double> &new_CoG);
// `CD_list` takes no part in the rolling moment.
std::vector<double> rolling_at_custom_CoG(const std::vector<double> &aoy_list,
                                          const std::vector<double> &CD_list,
                                          const std::vector<double> &CY_list,
                                          const std::vector<double> &CL_list,
                                          const std::vector<double> &Cl_list, double density,
                                          double vel, double ref_area, double ref_length,
                                          const std::vector<double> &CoG,
                                          const std::vector<double> &new_CoG);

// --- Neutral-point terms ------------------------------------------------------
// The X (m) of the moment reference point about which the pitching moment at
// `aoa` is zero.  Throws std::domain_error when moving the point along X does
// not change the moment, std::out_of_range for a CoG of fewer than 3 items.
double compute_Xcm0(double aoa, double CD, double CL, double Cm, double density, double vel,
                    double ref_area, double ref_length, const std::vector<double> &CoG);
// The X (m) about which the pitching-moment slope between -1 and +1 deg
// vanishes, by a pattern search from CoG[0] in steps of ref_length halved down
// to ref_length / 1024 (at most 500 passes).  CoG[0] is moved along and holds
// the result on return; `passes`, when given, receives the number of passes.
double compute_Xdcm0(double CD_m1, double CL_m1, double Cm_m1, double CD_p1, double CL_p1,
                     double Cm_p1, double density, double vel, double ref_area, double ref_length,
                     std::vector<double> &CoG, int *passes = nullptr);

}  // namespace morvix
