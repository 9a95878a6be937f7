#pragma once
// The family of propeller power models: an engine driving a propeller, fitted
// at construction and afterwards only read.  Each model answers, for one flight
// condition (altitude in m, air speed in m/s, requested propeller speed in
// rev/min): the propeller speed lowered where the engine would be overloaded,
// the power available at the propeller, the radial force correctors of the
// propeller disk and the text of the OpenFOAM rotor tables.
//
// Units at the boundary: engine power in hp, power loss in hp per 1000 ft,
// propeller speeds in rev/min, diameter in m, air speeds in m/s, altitudes in
// m.  Inside: powers in W, thrusts and lifts in N, angles in degrees.
//
// Failures are exceptions: std::domain_error for a division by zero or an
// altitude outside the standard atmosphere, std::out_of_range for a table too
// short, std::invalid_argument for a value that is not a number.
#include <QString>
#include <memory>
#include <vector>

#include "core/Json.h"
#include "core/Model.h"
#include "morvix/morvix.h"

namespace morvix {

// One row of the corrector table of a propeller disk.
struct CorrectorRow {
  double radius_position = 0.0;     // m
  double drag_correc_factor = 0.0;  // expected / calculated power of the station
  double lift_correc_factor = 0.0;  // expected thrust / calculated lift of the station
  double corrected_drag = 0.0;      // expected power, W
  double corrected_lift = 0.0;      // expected thrust, N
  double calculated_drag = 0.0;     // calculated power, W
  double calculated_lift = 0.0;     // calculated lift, N
  double angle_of_attack = 0.0;     // degrees
  // A corrector set to zero by its guard (no weight, or nothing calculated to
  // divide by) is an integer zero: the rotor tables print it "0".
  bool drag_correc_guarded = false;
  bool lift_correc_guarded = false;
};

// The result of the overload correction.  The fixed-pitch and custom-coefficient
// models only lower the propeller speed (`velocity` is then the request); the
// constant-speed model lowers one of the two.
struct SpeedCorrection {
  double propeller_RPM = 0.0;
  double velocity = 0.0;
  // The loop stopped at its floor (5 rev/min, or velocity_1 for the air speed)
  // with the power needed still above the power available.
  bool still_overloaded = false;
};

struct CorrectorsTable {
  std::vector<CorrectorRow> correctors_table;
  double propeller_RPM = 0.0;  // after the overload correction
  double velocity = 0.0;       // air speed used (lowered only by the constant-speed model)
  double current_advance_ratio = 0.0;
  double tot_power = 0.0;   // W
  double tot_thrust = 0.0;  // N
  bool still_overloaded = false;
};

struct PowerResult {
  double power_available_kW = 0.0;  // for flight, at the propeller
  // The engine's output at the propeller speed used, with its altitude loss, in
  // kW (745.7 W per hp): what a consumption model multiplies by.  The ratio of
  // the two values is the propeller efficiency.
  double engine_power_kW = 0.0;
};

class PowerModelDataSet {
 public:
  virtual ~PowerModelDataSet() = default;

  double engine_power = 0.0;        // hp
  double engine_powerloss = 0.0;    // hp per 1000 ft
  double propeller_RPM = 0.0;       // maximum propeller speed, rev/min
  double propeller_diameter = 0.0;  // m
  Table full_throttle_power_table;  // (rev/min, hp), by increasing speed; may be empty
  double global_eff_coef = 0.0;     // highest value of eff_table
  Table eff_table;                  // (J, efficiency)
  double max_advance_ratio = 0.0;
  double power_coef = 0.0;
  double thrust_coef = 0.0;
  double thrust_max = 0.0;  // N
  double power_max = 0.0;   // W
  double solidity_correc = 0.0;
  Table cp_table;     // (J, Cp)
  Table ct_table;     // (J, Ct), same advance ratios as cp_table
  Table blade_shape;  // (radius m, chord, blade angle deg[, second blade angle deg])

  // The propeller speed (and for the constant-speed model the air speed)
  // lowered until the power needed is not above the full-throttle power
  // available; unchanged without a full-throttle table.
  virtual SpeedCorrection autocorrect_propeller_speed(double altitude, double velocity,
                                                      double propeller_RPM) const = 0;

  // Power available at the propeller and engine output, both kW; (0, 0) for a
  // non-positive air speed or propeller speed.  Neither is ever negative.
  PowerResult compute_power(double altitude, double velocity, double propeller_RPM) const;

  // The radial force correctors of the propeller disk at one flight condition.
  CorrectorsTable compute_fvoptions_correctors_table(double altitude, double velocity,
                                                     double propeller_RPM) const;

  // The OpenFOAM rotor tables (blade, correc, profiles) for one propeller disk.
  QString get_fvOptions_tables(double altitude, double velocity, double propeller_RPM) const;

 protected:
  // The engine and propeller figures every model is given.
  void set_engine(double engine_power, double engine_powerloss, double propeller_RPM,
                  double propeller_diameter, const Table &full_throttle_power_table);
  // The fixed-pitch speed loop: 5 rev/min steps down to a floor of 5 rev/min.
  SpeedCorrection lower_propeller_speed(double altitude, double velocity,
                                        double propeller_RPM) const;
  // Full-throttle power available at speed N (rev/min), W.
  double power_available_W(double N, double altitude) const;
  // Advance ratio at propeller speed N (rev/min) and air speed V (m/s).
  double advance_ratio(double N, double V) const;
  // Power the propeller absorbs at speed N with power coefficient Cp, W.
  double power_needed_W(double N, double Cp, double density) const;
  // A warning in the log: the loop reached its floor still overloaded.
  static void log_still_overloaded(const QString &from, const QString &to);

  // Blade angle of a blade_shape row at advance ratio J.
  virtual double station_twist(const Row &blade_row, double J) const;
  // Thrust weight of a blade_force_repartitions row at advance ratio J.
  virtual double thrust_weight(const Row &repartition_row, double J) const = 0;

  // Pieces of the rotor tables text that differ between the models.
  virtual QString fvoptions_blade_count_line() const;
  virtual QString fvoptions_speed_line(const CorrectorsTable &result, double velocity,
                                       double propeller_RPM) const;
  virtual QString fvoptions_design_line() const = 0;
  virtual double fvoptions_flight_rpm(const CorrectorsTable &result, double propeller_RPM) const;
};

// The blade setting of the reference tables whose efficiency peaks at advance
// ratio J: setting `t` blended towards setting t - 1 by `c` (0: setting t
// itself).  At or above the first peak advance ratio, setting 0 itself; below
// the last, the last setting itself.
struct BladeSetting {
  std::size_t t = 0;
  double c = 0.0;
  bool blended = false;  // false: setting t unchanged

  // a_t - c (a_t - a_(t-1)) of two values of settings t and t - 1.
  double blend(double a_t, double a_previous) const {
    return blended ? a_t - c * (a_t - a_previous) : a_t;
  }
};
BladeSetting find_blade_setting(double J);

namespace power_detail {
// x / y, failing as a division by zero does.
double divide(double x, double y);
// Reference curves of a blade setting: efficiency curve, positive power
// coefficient points, pitch distribution (r/R, P/D).
Table efficiency_curve(const BladeSetting &setting);
Table positive_power_coefficients(const BladeSetting &setting);
Table pitch_distribution(const BladeSetting &setting);
// Blade angle in degrees of pitch ratio p at `radius` (m) for diameter D.
double pitch_angle(double p, double D, double radius);
// Entries of a model's table (propeller speed, hp), checked to be pairs.
Table checked_pairs(const Table &rows, const char *what);
// Appends to `eff_table` the points of `curve` (J, efficiency) scaled so that
// the highest efficiency becomes `global_eff_coef`; returns the advance ratio
// of that highest point (of equal maxima the later one).  std::domain_error
// when no efficiency is above 0, `what` naming the curve.
double scale_efficiency_curve(const Table &curve, double global_eff_coef, const char *what,
                              Table &eff_table);
// Blade twist (degrees) of a blade setting in the reference tables.
double setting_twist(const BladeSetting &setting);
// The list of numbers under `key` of a model's param_dict;
// std::invalid_argument when it is missing or not a list of numbers.
std::vector<double> number_list_entry(const Json &param_dict, const char *key);
}  // namespace power_detail

// A power model built from a model's type and param_dict, the entries passed
// in their documented order; nullptr for a type that is not a power model.
// Throws std::invalid_argument for an entry that is missing or not a number
// (or not a list of number pairs, for the tables).
std::unique_ptr<PowerModelDataSet> make_power_model(const QString &model_type,
                                                    const Json &param_dict);
std::unique_ptr<PowerModelDataSet> make_power_model(const model::Model &model);

}  // namespace morvix
