// Steady-flight figures from a polar, and moments moved to another point.
#include <cmath>
#include <numbers>

#include "morvix/AeroDataSet.h"
#include "morvix/morvix.h"

namespace morvix {
namespace {

constexpr double pi = std::numbers::pi;

struct Glide {
  double V, Vz;
};

// Speed at which the lift carries the weight, and the sink rate along the
// glide path of slope CD / CL.  Nothing when the square root has no value.
std::optional<Glide> steady_flight(double mass, double density, double ref_area, double CD,
                                   double CL) {
  // Setting lift equal to weight gives V * V = 2 * mass * 9.81 / (density * area * CL). Example:
  // mass 1000, density 1.225, area 16 and CL 0.5 give 19620 / 9.8 = 2002, so V is 44.7; with CD
  // 0.05 the sink rate is 4.45.
  const double weight_term = (mass + mass) * 9.81;
  const double square = weight_term / ((density * ref_area) * CL);
  // Negative lift makes the square negative; the callers turn the empty result into "NA" or an
  // exception.
  if (square < 0) return std::nullopt;
  const double V = std::sqrt(square);
  const double Vz = (CD * V) / std::sqrt(CD * CD + CL * CL);
  return Glide{V, Vz};
}

// The first row at or above `angle`.
const Row *row_at_or_above(const Table &rows, double angle) {
  // The scan follows table order, so the rows must be sorted by rising angle for the nearest one
  // to be found. Nothing is interpolated: with rows at 4 and 5 degrees, 4.5 gives the row at 5. An
  // angle past the last row gives null.
  for (const auto &row : rows)
    if (row.at(0) >= angle) return &row;
  return nullptr;
}

}  // namespace

// Turns the flight condition into an angle of attack, looks up the polar row for that angle and
// returns its speed and sink rate. An unknown condition, an angle that is not a number, a missing
// row or an altitude without density gives a pair of "NA".
std::pair<Json, Json> find_velocity(const AeroDataSet &dataset, double ref_area, double altitude,
                                    double mass, const QString &condition,
                                    std::optional<double> angle) {
  const std::pair<Json, Json> not_available{NA(), NA()};
  const auto air = interpolate_density(altitude);
  Json angle_of_attack;
  if (condition == "stall")
    angle_of_attack = dataset.stall().second;
  else if (condition == "preliminary_stall")
    angle_of_attack = dataset.preliminary_stall();
  else if (condition == "max_eff")
    angle_of_attack = dataset.ld_ratio_max().second;
  else if (condition == "aoa")
    angle_of_attack = angle ? Json(*angle) : Json();
  else
    return not_available;
  // Computed outside the try block, so an exception from flight_polar() reaches the caller, while
  // one thrown during the row lookup or the glide computation becomes "NA".
  const Table interp_data = dataset.flight_polar(ref_area, altitude, mass);
  const auto CL_column = static_cast<std::size_t>(dataset.flight_CL_column());

  try {
    // Covers both a characteristic angle the dataset reports as "NA" and the "aoa" condition
    // called without an angle, which leaves a null value.
    if (!angle_of_attack.is_number()) return not_available;
    const Row *row = row_at_or_above(interp_data, angle_of_attack.get<double>());
    if (!row || !air) return not_available;
    const auto glide = steady_flight(mass, air.density, ref_area, row->at(1), row->at(CL_column));
    if (!glide) return not_available;
    return {glide->V, glide->Vz};
  } catch (const std::exception &) {
    return not_available;
  }
}

// Returns one row {angle, speed, power in kW} for each polar row with positive lift below the
// critical angle. The result is empty when no row qualifies.
Table compute_power_required(const AeroDataSet &dataset, double ref_area, double altitude,
                             double mass) {
  const auto air = interpolate_density(altitude);
  Table values;
  const Table interp_data = dataset.flight_polar(ref_area, altitude, mass);
  const auto CL_column = static_cast<std::size_t>(dataset.flight_CL_column());
  Json critical_angle = dataset.stall().second;
  // The limit falls back from the stall angle to the preliminary stall and finally to 15 degrees,
  // so number_of() is not handed "NA".
  if (is_NA(critical_angle)) critical_angle = dataset.preliminary_stall();
  if (is_NA(critical_angle)) critical_angle = 15.0;
  const double critical = number_of(critical_angle);
  if (interp_data.empty()) return values;
  for (const auto &data : interp_data) {
    const double CL = data.at(CL_column);
    // Written as a negated condition so that a NaN lift or angle is skipped too. The comparison is
    // strict, which leaves out the row at the critical angle itself.
    if (!(CL > 0.0 && data.at(0) < critical)) continue;
    // Checked only once a row qualifies: an altitude without density does not throw when there is
    // nothing to compute.
    if (!air) throw std::domain_error(air.error.toStdString());
    const auto glide = steady_flight(mass, air.density, ref_area, data.at(1), CL);
    if (!glide) throw std::domain_error("compute_power_required: no steady flight at this row");
    const double V = glide->V;
    // Drag times speed, divided by the cosine of the angle and by 1000 for kW. Example: density
    // 1.225, area 16, V 44.74 and CD 0.05 give 43.9 kW, or 44.1 kW at 5 degrees.
    const double power_kW = ((((((0.5 * air.density) * ref_area) * V) * V) * V) * data.at(1)) /
                            std::cos(data.at(0) * pi / 180) / 1000;
    values.push_back(Row{data.at(0), V, power_kW});
  }
  return values;
}

// Uses the same row lookup and glide formula as find_velocity(), but reports each failure by an
// exception instead of "NA", so callers must be ready to catch.
double find_vz(const AeroDataSet &dataset, double ref_area, double altitude, double mass,
               double angle) {
  const auto air = interpolate_density(altitude);
  const Table interp_data = dataset.flight_polar(ref_area, altitude, mass);
  const auto CL_column = static_cast<std::size_t>(dataset.flight_CL_column());
  const Row *row = row_at_or_above(interp_data, angle);
  if (!row) throw std::out_of_range("find_vz: no polar row at or above the angle");
  if (!air) throw std::domain_error(air.error.toStdString());
  const auto glide = steady_flight(mass, air.density, ref_area, row->at(1), row->at(CL_column));
  if (!glide) throw std::domain_error("find_vz: no steady flight at this row (negative lift)");
  return glide->Vz;
}

// The angle in degrees whose sine is Vz / V: V 20 and Vz 2 give asin(0.1) = 5.74. Equal speeds, or
// a NaN in either, fail the first test and give "NA".
Json climb_angle(double V, double Vz) {
  if (!(V > Vz)) return NA();
  // Still reachable after the first test, when V is zero and Vz negative. The ratio test below
  // likewise stops cases such as V 10 with Vz -20, for which asin has no value.
  if (V == 0) throw std::domain_error("climb_angle: division by zero");
  const double ratio = Vz / V;
  if (std::abs(ratio) > 1) throw std::domain_error("climb_angle: vertical speed above the speed");
  return std::asin(ratio) * 180 / pi;
}

namespace {

// Only logs, once, and lets the computation go on. A list shorter than the angles then throws from
// at() in the moment functions; surplus entries in a longer one are ignored.
void check_lengths(std::size_t angles, std::initializer_list<std::size_t> others) {
  for (std::size_t n : others)
    if (n != angles) {
      logger()->error("Error : incorrect quantity of values given during custom CoG calculation.");
      return;
    }
}

// Dynamic pressure x area x length; the forces are coefficients x q / length.
double moment_scale(double density, double vel, double ref_area, double ref_length) {
  return density * 0.5 * vel * vel * ref_area * ref_length;
}

// Throws where floating-point division would give infinity or NaN. A zero reference length fails
// when the forces are formed, a zero speed or density when the moment is made dimensionless again.
double divided(double numerator, double denominator) {
  if (denominator == 0) throw std::domain_error("moment transfer: division by zero");
  return numerator / denominator;
}

double radians(double degrees) {
  return degrees * pi / 180;
}

// A force pair (along, across) of the moment's plane turned by `angle` rad:
// (along cos - across sin, along sin + across cos).
std::pair<double, double> turned(double along, double across, double angle) {
  return {along * std::cos(angle) - across * std::sin(angle),
          along * std::sin(angle) + across * std::cos(angle)};
}

// One moved moment per angle: `moment(i, q, angle)` gives the i-th, `q` being
// moment_scale() and `angle` the i-th angle in radians.
template <class Moment>
std::vector<double> moved_moments(const std::vector<double> &angles,
                                  std::initializer_list<std::size_t> other_lengths, double density,
                                  double vel, double ref_area, double ref_length, Moment moment) {
  // The angle list alone sets the number of results; with no angles the result is empty and
  // nothing is divided.
  check_lengths(angles.size(), other_lengths);
  const double q = moment_scale(density, vel, ref_area, ref_length);
  std::vector<double> results;
  results.reserve(angles.size());
  for (std::size_t i = 0; i < angles.size(); ++i)
    results.push_back(moment(i, q, radians(angles[i])));
  return results;
}

}  // namespace

// Turns drag and lift into forces along X (F1) and Z (F2), then adds the moment they gain from the
// shift of the point. Since q multiplies and then divides, density, speed and area cancel; only
// the length matters. Example: at angle 0, CL 0.5, length 2 and a move from X 3 to X 2, Cm changes
// by -1 * 0.5 / 2 = -0.25.
std::vector<double> pitching_at_custom_CoG(const std::vector<double> &aoa_list,
                                           const std::vector<double> &CD_list,
                                           const std::vector<double> &CL_list,
                                           const std::vector<double> &Cm_list, double density,
                                           double vel, double ref_area, double ref_length,
                                           const std::vector<double> &CoG,
                                           const std::vector<double> &new_CoG) {
  return moved_moments(aoa_list, {CD_list.size(), CL_list.size(), Cm_list.size()}, density, vel,
                       ref_area, ref_length, [&](std::size_t i, double q, double a) {
                         const double dz = CoG.at(2) - new_CoG.at(2);
                         const double D = divided(CD_list.at(i) * q, ref_length);
                         const double L = divided(CL_list.at(i) * q, ref_length);
                         const auto [F1, F2] = turned(D, L, a);
                         const double dx = CoG.at(0) - new_CoG.at(0);
                         return Cm_list.at(i) + divided(dz * F1 - dx * F2, q);
                       });
}

// Same scheme in the X-Y plane. Negating Y before the turn and the second result after it gives F1
// = D cos b + Y sin b and F2 = Y cos b - D sin b; both sign changes are needed together.
std::vector<double> yawing_at_custom_CoG(const std::vector<double> &aoy_list,
                                         const std::vector<double> &CD_list,
                                         const std::vector<double> &CY_list,
                                         const std::vector<double> &Cn_list, double density,
                                         double vel, double ref_area, double ref_length,
                                         const std::vector<double> &CoG,
                                         const std::vector<double> &new_CoG) {
  return moved_moments(aoy_list, {CD_list.size(), CY_list.size(), Cn_list.size()}, density, vel,
                       ref_area, ref_length, [&](std::size_t i, double q, double b) {
                         const double dy = CoG.at(1) - new_CoG.at(1);
                         const double D = divided(CD_list.at(i) * q, ref_length);
                         const double Y = divided(CY_list.at(i) * q, ref_length);
                         // Drag and side force turn the other way round in the yawing plane.
                         const auto [F1, minus_F2] = turned(D, -Y, b);
                         const double F2 = -minus_F2;
                         const double dx = CoG.at(0) - new_CoG.at(0);
                         return Cn_list.at(i) - divided(dx * F2 - dy * F1, q);
                       });
}

std::vector<double> rolling_at_custom_CoG(
    const std::vector<double> &aoy_list, const std::vector<double> & /*CD_list*/,
    const std::vector<double> &CY_list, const std::vector<double> &CL_list,
    const std::vector<double> &Cl_list, double density, double vel, double ref_area,
    double ref_length, const std::vector<double> &CoG, const std::vector<double> &new_CoG) {
  // Only shifts along Y and Z count here; the X of either point is not read. Example: angle 0, CL
  // 0.5, length 2 and dy 0.1 change the coefficient by -0.1 * 0.25 = -0.025.
  return moved_moments(aoy_list, {CY_list.size(), CL_list.size(), Cl_list.size()}, density, vel,
                       ref_area, ref_length, [&](std::size_t i, double q, double b) {
                         const double dy = CoG.at(1) - new_CoG.at(1);
                         const double L = divided(CL_list.at(i) * q, ref_length);
                         const double Y = divided(CY_list.at(i) * q, ref_length);
                         const auto [F1, F2] = turned(L, Y, b);
                         const double dz = CoG.at(2) - new_CoG.at(2);
                         return Cl_list.at(i) - divided(dy * F1 - dz * F2, q);
                       });
}

namespace {
// Runs the list version on a single angle in degrees, so the two solvers below share its formula
// and its exceptions.
double moved_Cm(double aoa, double CD, double CL, double Cm, double density, double vel,
                double ref_area, double ref_length, const std::vector<double> &CoG,
                const std::vector<double> &point) {
  return pitching_at_custom_CoG({aoa}, {CD}, {CL}, {Cm}, density, vel, ref_area, ref_length, CoG,
                                point)
      .at(0);
}
}  // namespace

// The moved moment is linear in X, so the given point and a trial one unit lower in X fix the line
// a * X + b, and its zero is the answer. Example: X 3, Cm -0.1, CL 0.5, angle 0 and length 2 give
// a trial moment of -0.35, a = 0.25, b = -0.85 and X = 3.4.
double compute_Xcm0(double aoa, double CD, double CL, double Cm, double density, double vel,
                    double ref_area, double ref_length, const std::vector<double> &CoG) {
  const std::vector<double> trial{CoG.at(0) - 1, CoG.at(1), CoG.at(2)};
  const double Cm_trial = moved_Cm(aoa, CD, CL, Cm, density, vel, ref_area, ref_length, CoG, trial);
  const double a = (Cm - Cm_trial) / (CoG[0] - trial[0]);
  const double b = Cm - a * CoG[0];
  if (a == 0) throw std::domain_error("compute_Xcm0: the pitching moment does not depend on X");
  return (-b) / a;
}

// Searches along X for the point where the pitching moment changes least between -1 and +1 degree.
// The caller's CoG is moved in place and its final X is also returned; passes, if given, receives
// the number of loop passes.
double compute_Xdcm0(double CD_m1, double CL_m1, double Cm_m1, double CD_p1, double CL_p1,
                     double Cm_p1, double density, double vel, double ref_area, double ref_length,
                     std::vector<double> &CoG, int *passes) {
  double Mp = Cm_p1;
  double Mm = Cm_m1;
  double h = ref_length;
  int pass = 0;
  if (passes) *passes = 0;
  // The cap bounds the search; reaching it returns the point found so far without an error.
  while (pass < 500) {
    ++pass;
    if (passes) *passes = pass;
    const double X = CoG.at(0);
    const std::vector<double> lower{X - h, CoG.at(1), CoG.at(2)};
    const std::vector<double> upper{X + h, CoG.at(1), CoG.at(2)};
    // The moments follow the current point; drag and lift do not depend on it.
    const std::vector<double> current = CoG;
    const double Mp_lower =
        moved_Cm(1.0, CD_p1, CL_p1, Mp, density, vel, ref_area, ref_length, current, lower);
    const double Mm_lower =
        moved_Cm(-1.0, CD_m1, CL_m1, Mm, density, vel, ref_area, ref_length, current, lower);
    const double Mp_upper =
        moved_Cm(1.0, CD_p1, CL_p1, Mp, density, vel, ref_area, ref_length, current, upper);
    const double Mm_upper =
        moved_Cm(-1.0, CD_m1, CL_m1, Mm, density, vel, ref_area, ref_length, current, upper);
    // Divided by 2 because the two runs lie 2 degrees apart, which gives a slope per degree.
    const double slope_lower = (Mp_lower - Mm_lower) / 2;
    const double slope_current = (Mp - Mm) / 2;
    const double slope_upper = (Mp_upper - Mm_upper) / 2;
    // The step starts at the reference length and is halved, so this stops the search after 11
    // halvings, at 1/2048 of the length. The test follows the slope computation, so the closing
    // pass is counted too.
    if (h < ref_length / 1200) break;
    // Moves only on a strict improvement; a tie halves the step, which keeps the search from
    // swinging between equal points. Example: with the zero at X 3.6 and a length of 2, X goes
    // from 3 to 4 at step 1, then to 3.5 at step 0.5.
    if (std::abs(slope_lower) < std::abs(slope_current)) {
      // The point and both moments must change together, as the next pass transfers Mp and Mm from
      // CoG.
      CoG[0] = lower[0];
      Mp = Mp_lower;
      Mm = Mm_lower;
    } else if (std::abs(slope_upper) < std::abs(slope_current)) {
      CoG[0] = upper[0];
      Mp = Mp_upper;
      Mm = Mm_upper;
    } else {
      h *= 0.5;
    }
  }
  return CoG.at(0);
}

}  // namespace morvix
