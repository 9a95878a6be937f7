/*
 * Answers flight-condition queries for an engine and propeller, and writes the result as OpenFOAM
 * rotor tables. The power_detail helpers turn the BladeSetting found by find_blade_setting into
 * curves, pitches and twist read from the reference tables. Both compute methods first pass the
 * request through autocorrect_propeller_speed, which derived classes supply, and continue with the
 * propeller speed it returns; lower_propeller_speed is the shared loop for that step.
 * get_fvOptions_tables only formats what compute_fvoptions_correctors_table returns, with hooks
 * for the lines that differ between models. The queries are const and read the engine figures,
 * coefficient tables and blade_shape, so those must be filled beforehand. make_power_model picks
 * the derived class from the model type text.
 */
#include "morvix/PowerModelDataSet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/pytext.h"
#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"
#include "platform/propeller_data.h"

namespace morvix {

namespace {

constexpr double watts_per_hp = 745.7;
constexpr double metres_per_1000_ft = 304.8;
constexpr double speed_step = 5.0;   // rev/min
constexpr double speed_floor = 5.0;  // rev/min: the loop runs while the speed is above it

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

// Number forms of the rotor tables.
QString shortest(double x) {
  return pytext::repr(x);
}
QString fixed3(double x) {
  return pytext::format_fixed(x, 3);
}
QString fixed1(double x) {
  return pytext::format_fixed(x, 1);
}
// The flag decides the text, not the value: a guarded factor is stored as 0.0 and would otherwise
// go through the floating-point form.
QString corrector_text(double value, bool guarded) {
  return guarded ? QStringLiteral("0") : shortest(value);
}

}  // namespace

namespace power_detail {

// Plain floating-point division would give infinity or NaN here and let it spread into the tables;
// throwing stops at the cause. Only an exact zero divisor is caught, so a tiny one still gives a
// huge quotient.
double divide(double x, double y) {
  if (y == 0.0) throw std::domain_error("float division by zero");
  return x / y;
}

// Advance ratio and efficiency are both blended, so the peak moves along J as well as in height.
// The curve of setting t - 1 needs at least as many points as that of t, otherwise at(k) throws.
Table efficiency_curve(const BladeSetting &s) {
  const auto &R = propeller_data::NASA_report_640_data();
  const Table &curve = R.eff_table.at(s.t);
  Table out;
  out.reserve(curve.size());
  for (std::size_t k = 0; k < curve.size(); ++k) {
    if (!s.blended) {
      out.push_back({curve[k].at(0), curve[k].at(1)});
      continue;
    }
    // Neighbouring curves are paired point by point.
    const Row &previous = R.eff_table.at(s.t - 1).at(k);
    out.push_back(
        {s.blend(curve[k].at(0), previous.at(0)), s.blend(curve[k].at(1), previous.at(1))});
  }
  return out;
}

// Column 0 holds the advance ratio and setting t sits in column t + 1, so its neighbour t - 1 is
// in column t. The sign test runs after blending, and rows failing it are dropped, so the result
// can be shorter than Cp_table or even empty.
Table positive_power_coefficients(const BladeSetting &s) {
  const auto &R = propeller_data::NASA_report_640_data();
  Table out;
  for (const Row &row : R.Cp_table) {
    const double cp = s.blended ? s.blend(row.at(s.t + 1), row.at(s.t)) : row.at(s.t + 1);
    if (row.at(0) > 0 && cp > 0) out.push_back({row.at(0), cp});
  }
  return out;
}

// Setting t is in column t + 2 here, one further right than in Cp_table. Every radial station is
// kept, so the rows stay in step with blade_shape of the reference data.
Table pitch_distribution(const BladeSetting &s) {
  const auto &R = propeller_data::NASA_report_640_data();
  Table out;
  out.reserve(R.blade_shape.size());
  for (const Row &row : R.blade_shape) {
    const double p = s.blended ? s.blend(row.at(s.t + 2), row.at(s.t + 1)) : row.at(s.t + 2);
    out.push_back({row.at(0), p});
  }
  return out;
}

// The pitch p * D is the advance per turn and 2 pi r the path around the circle, so their ratio is
// the tangent of the blade angle. With p = 1, D = 2 m and r = 0.75 m this gives atan(2 / 4.71),
// about 23 degrees. A radius of zero throws through divide.
double pitch_angle(double p, double D, double radius) {
  return degrees(std::atan(divide(p * D, (2 * std::numbers::pi) * radius)));
}

// Rows with more than two cells pass, and so does an empty table; only rows too short to
// interpolate on are refused.
Table checked_pairs(const Table &rows, const char *what) {
  for (const Row &row : rows)
    if (row.size() < 2)
      throw std::invalid_argument(std::string(what) + " must hold pairs of numbers");
  return rows;
}

// Points are appended without clearing eff_table, so the caller must pass it empty if it wants
// only this curve. The peak is checked before the first append, so a curve without a positive
// point adds nothing. For a peak of 0.8 and a target of 0.72, f is 0.9 and a point of 0.5 becomes
// 0.45.
double scale_efficiency_curve(const Table &curve, double global_eff_coef, const char *what,
                              Table &eff_table) {
  double best = 0.0;
  double J_best = 0.0;
  for (const Row &point : curve) {
    if (point[1] >= best) {
      best = point[1];
      J_best = point[0];
    }
  }
  if (!(best > 0))
    throw std::domain_error(std::string("float division by zero: the ") + what +
                            " has no positive point");
  const double f = divide(global_eff_coef, best);
  for (const Row &point : curve) eff_table.push_back({point[0], point[1] * f});
  return J_best;
}

// The twist table is indexed by the setting itself, without the column offsets of the other
// tables.
double setting_twist(const BladeSetting &s) {
  const auto &twist = propeller_data::NASA_report_640_data().twist_table;
  return s.blended ? s.blend(twist.at(s.t), twist.at(s.t - 1)) : twist.at(s.t);
}

// An empty list is accepted and returned empty. Whether several lists have matching lengths is not
// checked here.
std::vector<double> number_list_entry(const Json &param_dict, const char *key) {
  if (!param_dict.is_object() || !param_dict.contains(key))
    throw std::invalid_argument(std::string("missing model parameter \"") + key + "\"");
  const Json &value = param_dict.at(key);
  if (!value.is_array())
    throw std::invalid_argument(std::string("model parameter \"") + key + "\" is not a list");
  std::vector<double> out;
  for (const Json &cell : value) {
    if (!cell.is_number())
      throw std::invalid_argument(std::string("model parameter \"") + key +
                                  "\" holds a value that is not a number");
    out.push_back(cell.get<double>());
  }
  return out;
}

}  // namespace power_detail

using power_detail::divide;

// An empty full-throttle table is valid and has a meaning: lower_propeller_speed then returns the
// request unchanged, and compute_power uses engine_power at any propeller speed.
void PowerModelDataSet::set_engine(double engine_power_, double engine_powerloss_,
                                   double propeller_RPM_, double propeller_diameter_,
                                   const Table &full_throttle_power_table_) {
  engine_power = engine_power_;
  engine_powerloss = engine_powerloss_;
  propeller_RPM = propeller_RPM_;
  propeller_diameter = propeller_diameter_;
  full_throttle_power_table =
      power_detail::checked_pairs(full_throttle_power_table_, "full_throttle_power_table");
}

// Scans for the first setting whose peak advance ratio is not above J, which relies on J_table
// running from high to low.
BladeSetting find_blade_setting(double J) {
  const auto &table = propeller_data::NASA_report_640_data().J_table;
  // This check also protects the fallback at the end, where size() - 1 would wrap around for an
  // empty table.
  if (table.empty()) throw std::out_of_range("the reference J_table is empty");
  BladeSetting s;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (J >= table[i]) {
      s.t = i;
      // At or above the first peak there is no setting before the first: the
      // first setting itself, not a blend towards the last one.
      if (i > 0) {
        s.blended = true;
        // The previous entry failed the test, so table[i - 1] > J >= table[i]: the divisor is not
        // zero and c runs from 0 up to, but not reaching, 1. With peaks 1.0 and 0.8 and J = 0.85,
        // c = -0.05 / -0.2 = 0.25, so blend takes three quarters of setting t and one quarter of t
        // - 1.
        s.c = (table[i] - J) / (table[i] - table[i - 1]);
      }
      return s;
    }
  }
  s.t = table.size() - 1;  // below every peak: the last setting itself
  return s;
}

// --- Overload correction ------------------------------------------------------

double PowerModelDataSet::power_available_W(double N, double altitude) const {
  const double full_throttle =
      find_value_by_linear_interpolation(full_throttle_power_table, 0, 1, N);
  // The altitude is turned into thousands of feet before the loss is applied. At 3048 m with a
  // loss of 5 hp per 1000 ft, 50 hp go, so 180 hp leave 130 hp or 96941 W. The result is not
  // clamped and can fall below zero at height.
  return watts_per_hp * (full_throttle - (engine_powerloss * altitude) / metres_per_1000_ft);
}

double PowerModelDataSet::advance_ratio(double N, double V) const {
  // The divisor is the diameter times revolutions per second. At 60 m/s, 2400 rev/min and 2 m it
  // is 80 m/s, giving J = 0.75. A zero speed or diameter throws.
  return divide(V, (propeller_diameter * N) / 60);
}

// N is divided by 60 because the coefficient is defined on revolutions per second. With Cp = 0.05,
// density 1.225, 2400 rev/min and 2 m the propeller absorbs 125440 W.
double PowerModelDataSet::power_needed_W(double N, double Cp, double density) const {
  return Cp * density * std::pow(N / 60, 3) * std::pow(propeller_diameter, 5);
}

// Compares absorbed and available power at the requested speed, then steps down until the engine
// can carry the propeller or the floor is reached. The first step that fits is kept, so the result
// is a whole number of steps below the request and not the exact balance point.
SpeedCorrection PowerModelDataSet::lower_propeller_speed(double altitude, double velocity,
                                                         double requested_RPM) const {
  SpeedCorrection out{requested_RPM, velocity, false};
  if (full_throttle_power_table.empty()) return out;
  double N = requested_RPM;
  double available = power_available_W(N, altitude);
  double Cp = find_value_by_linear_interpolation(cp_table, 0, 1, advance_ratio(N, velocity));
  // The altitude stays fixed during the loop, so one density serves all steps.
  const double density = density_at(altitude);
  double needed = power_needed_W(N, Cp, density);
  // A step is taken only from above 5 rev/min, so N stays above zero and advance_ratio does not
  // divide by zero. The last speed may lie below the floor: a request of 2402 can end at 2.
  while (needed > available && N > speed_floor) {
    N -= speed_step;
    available = power_available_W(N, altitude);
    // Lowering N at a fixed air speed raises J, so Cp has to be looked up again at each step; the
    // cubic term alone would not describe the power needed.
    Cp = find_value_by_linear_interpolation(cp_table, 0, 1, advance_ratio(N, velocity));
    needed = power_needed_W(N, Cp, density);
  }
  out.propeller_RPM = N;
  out.still_overloaded = needed > available;
  // A request already at or below the floor takes no step. It is still flagged as overloaded, but
  // there is no lowering to report in the log.
  if (out.still_overloaded && N != requested_RPM)
    log_still_overloaded(shortest(requested_RPM) + " RPM", shortest(N) + " RPM");
  return out;
}

void PowerModelDataSet::log_still_overloaded(const QString &from, const QString &to) {
  logger()->warn("{}", QStringLiteral("Engine still overloaded after lowering from %1 to %2.")
                           .arg(from, to)
                           .toStdString());
}

// --- Power computation ------------------------------------------------------

PowerResult PowerModelDataSet::compute_power(double altitude, double velocity,
                                             double requested_RPM) const {
  // Written as negated comparisons so that NaN also ends here and returns zeros.
  if (!(velocity > 0) || !(requested_RPM > 0)) return {};
  const double N = autocorrect_propeller_speed(altitude, velocity, requested_RPM).propeller_RPM;
  const double J = divide(velocity, (propeller_diameter * N) / 60);
  const double eta = find_value_by_linear_interpolation(eff_table, 0, 1, J);
  // Without a full-throttle table the rated power stands in for the output at the corrected speed.
  const double P = full_throttle_power_table.empty()
                       ? engine_power
                       : find_value_by_linear_interpolation(full_throttle_power_table, 0, 1, N);
  // The altitude loss is scaled by P / engine_power, while power_available_W subtracts it
  // unscaled. For a 180 hp engine giving 90 hp at 3048 m with a loss of 5 hp per 1000 ft, 0.5 * 10
  // * 5 = 25 hp go and 65 hp remain. An engine_power of zero throws.
  double P_alt = P - (((divide(P, engine_power) * altitude) / 1000) / 0.3048) * engine_powerloss;
  // An altitude loss larger than the engine's power leaves no power, not a
  // negative one.
  P_alt = std::max(P_alt, 0.0);
  PowerResult out;
  // The clamp covers an interpolated efficiency below zero; P_alt itself is no longer negative at
  // this point.
  out.power_available_kW = std::max(((P_alt * watts_per_hp) * eta) / 1000, 0.0);
  out.engine_power_kW = (P_alt * watts_per_hp) / 1000;
  return out;
}

// --- Blade force repartition and correctors --------------------------------

double PowerModelDataSet::station_twist(const Row &blade_row, double) const {
  return blade_row.at(2);
}

// Works out each station twice: once as its share of the totals given by Cp and Ct, and once from
// blade element theory. The corrector is the ratio of the two, the factor that brings the element
// result to the expected one. All of it uses the corrected speeds, not the requested ones.
CorrectorsTable PowerModelDataSet::compute_fvoptions_correctors_table(double altitude,
                                                                      double velocity,
                                                                      double requested_RPM) const {
  const SpeedCorrection corrected = autocorrect_propeller_speed(altitude, velocity, requested_RPM);
  const double N = corrected.propeller_RPM;
  const double V = corrected.velocity;
  const double D = propeller_diameter;
  const double J = divide(V, (D * N) / 60);
  const double Cp = find_value_by_linear_interpolation(cp_table, 0, 1, J);
  const double Ct = find_value_by_linear_interpolation(ct_table, 0, 1, J);
  const double density = density_at(altitude);

  CorrectorsTable out;
  out.propeller_RPM = N;
  out.velocity = V;
  out.current_advance_ratio = J;
  out.still_overloaded = corrected.still_overloaded;
  // Power goes with the third power of revolutions per second and the fifth of the diameter,
  // thrust with the second and the fourth.
  out.tot_power = Cp * density * std::pow(N / 60, 3) * std::pow(D, 5);
  out.tot_thrust = Ct * density * std::pow(N / 60, 2) * std::pow(D, 4);

  // Calculated element table: two-dimensional blade elements at the geometric
  // angle of attack, no induced velocity.
  struct Element {
    double radius, power, lift, alpha;
  };
  const auto &polar = propeller_data::NASA_report_640_data().clarkY_airfoil_data;
  std::vector<Element> elements;
  elements.reserve(blade_shape.size());
  for (std::size_t i = 0; i < blade_shape.size(); ++i) {
    const Row &row = blade_shape[i];
    const double r = row.at(0);
    const double u = 2 * std::numbers::pi * r * N / 60;
    const double Vr = std::sqrt(u * u + V * V);
    // Each station takes the strip between it and its inner neighbour; the
    // first takes the same strip as the second.
    const Row &outer = blade_shape.at(i == 0 ? 1 : i);
    const Row &inner = blade_shape.at(i == 0 ? 0 : i - 1);
    // Strip area as width times mean chord: stations at 0.5 and 0.6 m with chords 0.10 and 0.12 m
    // give 0.1 * 0.22 / 2 = 0.011 square metres.
    const double S = (outer.at(0) - inner.at(0)) * (outer.at(1) + inner.at(1)) / 2;
    // The arc cosine of u / Vr is the angle of the incoming air to the disk plane. With u = 30 and
    // V = 40 m/s, Vr is 50 and the angle 53.1 degrees, so a twist of 60 leaves 6.9 degrees of
    // attack. At radius zero it is 90 degrees as long as V is not zero; if both are zero, divide
    // throws.
    const double alpha = station_twist(row, J) - degrees(std::acos(divide(u, Vr)));
    const double Cd = find_value_by_linear_interpolation(polar, 0, 1, alpha);
    const double Cl = find_value_by_linear_interpolation(polar, 0, 2, alpha);
    // This is the drag 0.5 * density * Vr * Vr * S * Cd times the rotational speed u; the 2 in u
    // cancels the half, which is why neither appears.
    const double P = density * Vr * Vr * S * Cd * std::numbers::pi * r * N / 60;
    const double L = 0.5 * density * Vr * Vr * S * Cl;
    elements.push_back({r, P, L, alpha});
  }

  const auto &repartitions = propeller_data::blade_force_repartitions();
  out.correctors_table.reserve(repartitions.size());
  for (std::size_t k = 0; k < repartitions.size(); ++k) {
    const Row &b = repartitions[k];
    const double radius = b.at(0) * (D / 2);
    const double wP = b.at(4);
    const double wT = thrust_weight(b, J);
    const double expected_power = wP * out.tot_power;
    const double expected_thrust = wT * out.tot_thrust;
    // Repartition rows and blade stations are matched by index, not by radius. blade_shape
    // therefore needs its stations in the same order and at least as many of them, otherwise at(k)
    // throws.
    const Element &e = elements.at(k);
    CorrectorRow row;
    row.radius_position = radius;
    // A station without weight, or whose calculated force is zero (a zero Cd
    // or Cl at its angle), gets no correction instead of a division by zero.
    row.drag_correc_guarded = !(wP != 0 && e.power != 0);
    row.lift_correc_guarded = !(wT != 0 && e.lift != 0);
    // An expected 10000 W against a calculated 8000 W gives a factor of 1.25.
    row.drag_correc_factor = row.drag_correc_guarded ? 0.0 : expected_power / e.power;
    row.lift_correc_factor = row.lift_correc_guarded ? 0.0 : expected_thrust / e.lift;
    row.corrected_drag = expected_power;
    row.corrected_lift = expected_thrust;
    row.calculated_drag = e.power;
    row.calculated_lift = e.lift;
    row.angle_of_attack = e.alpha;
    out.correctors_table.push_back(row);
  }
  return out;
}

// --- OpenFOAM rotor tables ---------------------------------------------------

QString PowerModelDataSet::fvoptions_blade_count_line() const {
  return QStringLiteral(
      "\n// use nblade=1 with this tables reguardless of actual blade quantity.\n");
}

QString PowerModelDataSet::fvoptions_speed_line(const CorrectorsTable &result, double,
                                                double requested_RPM) const {
  // Exact comparison works for lower_propeller_speed because it hands back the very same value
  // when no step was taken.
  if (result.propeller_RPM != requested_RPM) {
    QString line =
        QStringLiteral(
            "// WARNING : propeller speed has been modified to avoid engine overload! from ") +
        shortest(requested_RPM) + " to " + shortest(result.propeller_RPM) + " RPM.";
    if (result.still_overloaded)
      line += QStringLiteral(" The engine is still overloaded at this speed.");
    return line + "\n";
  }
  return QStringLiteral("//\n");
}

// Lets a model print another speed in the header comment; the default prints the corrected one and
// ignores the request.
double PowerModelDataSet::fvoptions_flight_rpm(const CorrectorsTable &result, double) const {
  return result.propeller_RPM;
}

// The V in the header comment is the requested air speed, while J, thrust and power come from the
// corrected condition, so J need not match the printed V when a model lowers the air speed.
QString PowerModelDataSet::get_fvOptions_tables(double altitude, double velocity,
                                                double requested_RPM) const {
  const CorrectorsTable result =
      compute_fvoptions_correctors_table(altitude, velocity, requested_RPM);
  QString options_string = fvoptions_blade_count_line();
  options_string += fvoptions_speed_line(result, velocity, requested_RPM);
  options_string += fvoptions_design_line();
  options_string += "// prop_diameter_m=" + shortest(propeller_diameter) +
                    "  design_thrust=" + fixed1(thrust_max) +
                    "  design_power=" + fixed1(power_max) + "\n\n";
  options_string += "// computed for V=" + shortest(velocity) +
                    "  rpm=" + fixed1(fvoptions_flight_rpm(result, requested_RPM)) +
                    "  alt=" + shortest(altitude) + "\n";
  options_string += "//  J=" + fixed3(result.current_advance_ratio) +
                    "  thrust=" + fixed1(result.tot_thrust) +
                    "  power=" + fixed1(result.tot_power) + "\n";
  options_string += "\n\nblade\n{\n data\n ( // radius twist chord\n";
  // Rows are written as radius, angle, chord, so columns 2 and 1 of blade_shape swap places. The
  // name clarkY leading each row must match the entry written under profiles below.
  for (const Row &line : blade_shape)
    options_string += "  ( clarkY ( " + shortest(line.at(0)) + " " + shortest(line.at(2)) + " " +
                      shortest(line.at(1)) + " ) )\n";
  options_string += " );\n}\n\n\ncorrec\n{\n data\n ( // radius correcDrag correcLift\n";
  for (const CorrectorRow &line : result.correctors_table)
    options_string += "  ( clarkY ( " + shortest(line.radius_position) + " " +
                      corrector_text(line.drag_correc_factor, line.drag_correc_guarded) + " " +
                      corrector_text(line.lift_correc_factor, line.lift_correc_guarded) + " ) )\n";
  options_string +=
      " );\n}\n\n\nprofiles\n{\n clarkY\n {\n  type lookup;\n  data\n  ( // alpha Cd  Cl  \n";
  for (const Row &line : propeller_data::NASA_report_640_data().clarkY_airfoil_data)
    options_string += "   ( " + shortest(line.at(0)) + " " + shortest(line.at(1)) + " " +
                      shortest(line.at(2)) + " ) \n";
  options_string += "  );\n }\n}\n\n\n";
  return options_string;
}

// --- Construction from a model ---------------------------------------------

namespace {

double number_entry(const Json &param_dict, const char *key) {
  if (!param_dict.is_object() || !param_dict.contains(key))
    throw std::invalid_argument(std::string("missing model parameter \"") + key + "\"");
  const Json &value = param_dict.at(key);
  if (!value.is_number())
    throw std::invalid_argument(std::string("model parameter \"") + key + "\" is not a number");
  return value.get<double>();
}

// With optional set, a missing key, a null or a param_dict that is not an object gives an empty
// table; a value of another wrong type still throws. Cells beyond the first two are kept if they
// are numbers.
Table table_entry(const Json &param_dict, const char *key, bool optional) {
  if (!param_dict.is_object() || !param_dict.contains(key)) {
    if (optional) return {};
    throw std::invalid_argument(std::string("missing model parameter \"") + key + "\"");
  }
  const Json &value = param_dict.at(key);
  if (optional && value.is_null()) return {};
  if (!value.is_array())
    throw std::invalid_argument(std::string("model parameter \"") + key + "\" is not a list");
  Table out;
  for (const Json &row : value) {
    if (!row.is_array() || row.size() < 2)
      throw std::invalid_argument(std::string("model parameter \"") + key +
                                  "\" must hold pairs of numbers");
    Row r;
    for (const Json &cell : row) {
      if (!cell.is_number())
        throw std::invalid_argument(std::string("model parameter \"") + key +
                                    "\" holds a value that is not a number");
      r.push_back(cell.get<double>());
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

// The type text is compared exactly, so changing one of these strings makes existing models of
// that type return nullptr. C++ leaves the evaluation order of arguments open, so with several bad
// entries the one named in the exception can vary.
std::unique_ptr<PowerModelDataSet> make_power_model(const QString &model_type, const Json &p) {
  if (model_type == "Power model (fixed pitch propeller)")
    return std::make_unique<PowerModelFixedPitchDataSet>(
        number_entry(p, "engine_power"), number_entry(p, "engine_powerloss"),
        number_entry(p, "RPM-max"), number_entry(p, "RPM-ideal"),
        number_entry(p, "global_eff_coef"), number_entry(p, "propeller_diameter"),
        number_entry(p, "propeller_velocity"), table_entry(p, "full_throttle_power_table", true));
  if (model_type == "Power model (constant speed propeller)")
    return std::make_unique<PowerModelConstantSpeedDataSet>(
        number_entry(p, "engine_power"), number_entry(p, "engine_powerloss"),
        number_entry(p, "RPM-max"), number_entry(p, "RPM-ideal"),
        number_entry(p, "global_eff_coef"), number_entry(p, "propeller_diameter"),
        number_entry(p, "propeller_v1"), number_entry(p, "propeller_v2"),
        table_entry(p, "full_throttle_power_table", true));
  if (model_type == "Power model (custom coefficients)")
    return std::make_unique<PowerModelCustomCPCTDataSet>(
        number_entry(p, "engine_power"), number_entry(p, "engine_powerloss"),
        number_entry(p, "RPM-max"), number_entry(p, "propeller_diameter"),
        power_detail::number_list_entry(p, "J_values"),
        power_detail::number_list_entry(p, "Cp_values"),
        power_detail::number_list_entry(p, "Ct_values"),
        table_entry(p, "full_throttle_power_table", true));
  // An unknown type is not an error here; the caller has to test the pointer before using it.
  return nullptr;
}

std::unique_ptr<PowerModelDataSet> make_power_model(const model::Model &model) {
  return make_power_model(model.type, model.param_dict);
}

}  // namespace morvix
