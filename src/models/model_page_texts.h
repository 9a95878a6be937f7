#pragma once
// What the model page writes and draws, computed without a window: number
// texts, unit factors, the pitch and equation texts, the airfoil points, the
// command-mixing test and the series of every plot.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "core/Json.h"

namespace morvix {
class PowerModelDataSet;
class PowerModelCustomCPCTDataSet;
class ConsumptionModelDataSet;
class Command_mixing;
}  // namespace morvix
namespace widget_builders {
class ExchangerModelDataSet;
}

namespace models {

// --- Number texts -----------------------------------------------------------

// A stored value as the page shows it: a number as Python's str() writes it
// (2700.0, 2700, 1e-05), a text unchanged, null "None".
QString stored_text(const Json &value);
// A computed double as Python's str() writes it, never rounded.
QString plain_text(double value);
// Exactly two decimals, correctly rounded (62.362204724409466 -> "62.36").
QString two_decimals(double value);
// The stored number under `key`; std::invalid_argument when it is missing or
// not a number (a refresh then stops there).
double stored_number(const Json &param_dict, const char *key);
std::vector<double> stored_numbers(const Json &param_dict, const char *key);

// --- Power models -----------------------------------------------------------

// The distance advanced in one turn at the advance ratio J with a 10 % slip,
// in inches: (1.1 J) D, D in m.
double geometric_pitch_in(double advance_ratio, double propeller_diameter);
bool fixed_pitch_twist_warning(double twist);
bool constant_speed_twist_warning(double twist_1, double twist_2);
QString fixed_pitch_text(double twist, double advance_ratio_at_max_eff, double propeller_diameter);
QString constant_speed_text(double twist_1, double twist_2, double advance_ratio_at_V_1,
                            double advance_ratio_at_V_2, double propeller_diameter);
// Ct J / Cp, 0.0 for a Cp of zero (a negative Cp gives a negative efficiency).
double table_efficiency(double J, double Cp, double Ct);
// Power label text of the full-throttle table: the stored hp in `unit`, two
// decimals; "Conversion Error" for an unknown unit.
QString power_table_text(double power_HP, const QString &unit);

// --- Consumption and exchanger ----------------------------------------------

// Factor from the stored kg/hr/kW (fuel) or A/kW (electricity) to `unit`.
std::optional<double> fuel_flow_factor(const QString &unit);
std::optional<double> elec_consumption_factor(const QString &unit);
// The consumption units picked from the settings default_unit_power and
// default_unit_mass: {electricity unit, fuel unit}.
std::array<QString, 2> consumption_units(const QString &unit_power, const QString &unit_mass);
QString pressdrop_equation(const std::vector<double> &coefs_pressdrop);
QString heatexch_equation(const std::vector<double> &coefs_heatexch);

// --- Airfoil and coefficient table ------------------------------------------

struct AirfoilPoints {
  std::vector<double> x, y;
};
// Skips the first line and blank lines; reads the first two numbers of every
// other line.  std::invalid_argument for a line without two numbers.
AirfoilPoints parse_airfoil_data(const QString &airfoil_data);
QString airfoil_count_text(std::size_t count);
// A coefficient cell: the stored value's text, a single blank for null.
QString coefficient_cell_text(const Json &value);

// --- Plots ------------------------------------------------------------------

struct PlotSeries {
  bool points = false;  // markers only; else a curve
  std::vector<double> x, y;
  QString marker, color, label;
};
struct PlotFigure {
  QString xlabel, ylabel;
  std::vector<PlotSeries> series;  // in drawing order
};

inline const QStringList &propeller_plot_kinds() {
  static const QStringList kinds{"Propeller efficiency", "Thrust and power coefficients",
                                 "Thrust (kN)", "Available power (HP)",
                                 "Full throttle power curve (HP)"};
  return kinds;
}
// "RPM 1988" for 1987.5: the speed without decimals, halves to even.
QString thrust_label(double propeller_RPM);
// The plot `kind` of a power model; nullopt for a text that is none of the
// five.  `custom` adds the user's points of a custom-coefficient model to the
// efficiency and coefficient plots.  The available power is compute_power's
// kW converted to hp, as its axis says.
std::optional<PlotFigure> propeller_plot(
    const morvix::PowerModelDataSet &dataset, const QString &kind,
    const morvix::PowerModelCustomCPCTDataSet *custom = nullptr);
// The two exchanger plots, velocities converted to `velocity_unit`.
PlotFigure exchanger_pressdrop_plot(const widget_builders::ExchangerModelDataSet &exchanger,
                                    const QString &velocity_unit);
PlotFigure exchanger_heatexch_plot(const widget_builders::ExchangerModelDataSet &exchanger,
                                   const QString &velocity_unit);
// The consumption curve and points scaled by `factor`; axis labels for a fuel
// ("SFC (unit)") or an electricity ("ECN (unit)") model.
PlotFigure consumption_plot(const morvix::ConsumptionModelDataSet *consumption, bool fuel,
                            const QString &unit, double factor);

// --- Command mixing ---------------------------------------------------------

struct CommandAxis {
  QString combo_text, check_label, axis, xlabel, ylabel, point_label, curve_label;
};
const std::array<CommandAxis, 5> &command_axes();
inline const char *command_success_style = "color: rgb(20, 238, 20);\nfont: 11pt \"Ubuntu Mono\";";
inline const char *command_failure_style = "color: rgb(238, 10, 10);\nfont: 11pt \"Ubuntu Mono\";";

struct CommandTestOutcome {
  std::array<QString, 5> inputs;  // the inputs as they must read afterwards
  bool computed = false;          // an angle was computed: redraw the plot
  QString text;
  QString style;
};
// Empty inputs become "0"; each must be a number from -180 to 180.  Without
// a law, or when the law cannot answer, "An unknown error occured.".
CommandTestOutcome test_command_mix(const std::array<QString, 5> &inputs,
                                    const morvix::Command_mixing *commixmodel);
// The contribution law of the axis of `combo_text` from -40 to 40 degrees and
// the point of `test_input`; nullopt for no law or an unknown text.  Throws
// when the input is no number or the law cannot answer.
std::optional<PlotFigure> command_mixing_plot(const morvix::Command_mixing *commixmodel,
                                              const QString &combo_text, const QString &test_input);

}  // namespace models
