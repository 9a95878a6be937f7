#pragma once
// Aerodynamic and performance functions: table look-up, standard atmosphere,
// resampling of small tables, flight performance from a polar, moments about
// another centre of gravity, neutral-point terms, stability and control
// derivatives.  Pure calculations; only the logger is shared.
#include <QString>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Journex.h"
#include "core/Json.h"

namespace morvix {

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

}  // namespace morvix
