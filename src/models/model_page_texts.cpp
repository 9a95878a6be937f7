/*
 * Produces the texts, factors and plot data of the model pages as plain values, leaving the
 * drawing to the caller. Stored settings and data sets go through small readers and formatters,
 * and the plot functions pair their columns into PlotFigure series. Missing data usually gives a
 * labelled figure without curves, an unknown selection gives nullopt, and unusable input mostly
 * throws. The command-axis table is shared by the mixing test and the mixing plot, which keeps
 * labels, ranges of use and axis names in step.
 */
#include "models/model_page_texts.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "core/dorlent.h"
#include "core/pytext.h"
#include "morvix/Command_mixing.h"
#include "morvix/ConsumptionModelDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelDataSet.h"
#include "platform/widget_builders.h"

namespace models {

namespace {

constexpr double kW_to_HP = 1.341022;
constexpr double sea_level_density = 1.225;

// Reads with checked access, so a row too short for `index` raises an exception instead of being
// read past its end.
std::vector<double> column(const morvix::Table &table, std::size_t index) {
  std::vector<double> values;
  values.reserve(table.size());
  for (const auto &row : table) values.push_back(row.at(index));
  return values;
}

// Gives one result per input, in the same order, so the result can be paired with the untouched y
// values. A unit that the converter does not know throws.
std::vector<double> converted_velocities(const std::vector<double> &values, const QString &unit) {
  std::vector<double> converted;
  converted.reserve(values.size());
  for (double v : values) {
    const auto result = dorlent::velocity_unit_conversion(v, "m/s", unit);
    if (!result) throw std::invalid_argument("unknown velocity unit " + unit.toStdString());
    converted.push_back(*result);
  }
  return converted;
}

}  // namespace

QString stored_text(const Json &value) {
  return pytext::str(value);
}

QString plain_text(double value) {
  return pytext::repr(value);
}

QString two_decimals(double value) {
  return pytext::format_fixed(value, 2);
}

// Throws for a missing key as well as for a value of another type; a number stored as text, such
// as "12", is refused and not parsed.
double stored_number(const Json &param_dict, const char *key) {
  const Json &value = param_dict.at(key);
  if (!value.is_number()) throw std::invalid_argument(std::string("not a number: ") + key);
  return value.get<double>();
}

// One element that is not a number rejects the whole list. An empty list is accepted and gives an
// empty vector.
std::vector<double> stored_numbers(const Json &param_dict, const char *key) {
  const Json &list = param_dict.at(key);
  if (!list.is_array()) throw std::invalid_argument(std::string("not a list: ") + key);
  std::vector<double> values;
  for (const auto &v : list) {
    if (!v.is_number()) throw std::invalid_argument(std::string("not a number in ") + key);
    values.push_back(v.get<double>());
  }
  return values;
}

// The factor 1.1 is the 10% slip named in the pitch texts. With J = 0.8 and a diameter of 2 m, the
// pitch is 1.1 * 0.8 * 2 = 1.76 m, or about 69.29 in.
double geometric_pitch_in(double advance_ratio, double propeller_diameter) {
  const double pitch_m = (1.1 * advance_ratio) * propeller_diameter;
  // Dereferenced without a check, which relies on the converter knowing both of these fixed units.
  return *dorlent::length_unit_conversion(pitch_m, "m", "in");
}

// The accepted range is half open: 15.0 gives no warning, 45.0 does.
bool fixed_pitch_twist_warning(double twist) {
  return twist < 15.0 || twist >= 45.0;
}

// Expects the lower angle first. The low limit is tested on twist_1 and the high limit on twist_2,
// so a swapped pair such as 50 and 20 would raise no warning.
bool constant_speed_twist_warning(double twist_1, double twist_2) {
  return twist_1 < 15.0 || twist_2 >= 45.0;
}

// The pitch comes from J and D; the twist angle is printed but takes no part in the calculation.
QString fixed_pitch_text(double twist, double J, double D) {
  return "prop. blade twist angle at 0.75R = " + two_decimals(twist) +
         "°, with a theoretical slip of 10%, the geometric pitch is " +
         two_decimals(geometric_pitch_in(J, D)) + "in";
}

QString constant_speed_text(double twist_1, double twist_2, double J1, double J2, double D) {
  return "prop. blade twist angle at 0.75R varies from " + two_decimals(twist_1) + "° to " +
         two_decimals(twist_2) +
         "°, with a theoretical slip of 10%, the geometric pitch varies from " +
         two_decimals(geometric_pitch_in(J1, D)) + "in to " +
         two_decimals(geometric_pitch_in(J2, D)) + "in";
}

double table_efficiency(double J, double Cp, double Ct) {
  if (Cp == 0.0) return 0.0;
  return (Ct * J) / Cp;
}

QString power_table_text(double power_HP, const QString &unit) {
  const auto result = dorlent::power_unit_conversion(power_HP, "HP", unit);
  // An unknown unit puts the error text in the cell instead of throwing, unlike the velocity
  // conversion used for plots.
  if (!result) return dorlent::conversion_error_text;
  return two_decimals(*result);
}

// Multiplier from kg/hr/kW to `unit`. One HP is about 0.7457 kW, so 0.3 kg/hr/kW becomes about
// 0.2237 kg/hr/HP; the lbs/hr/HP factor is the product of the mass and power factors. The match is
// exact, and other text gives nullopt.
std::optional<double> fuel_flow_factor(const QString &unit) {
  if (unit == "kg/hr/kW") return 1.0;
  if (unit == "kg/hr/HP") return 0.7456999214032283;
  if (unit == "lbs/hr/kW") return 2.204623;
  if (unit == "lbs/hr/HP") return 1.6439871978237497;
  return std::nullopt;
}

// Multiplier from A/kW, built like the fuel one: 2 A/kW is about 1.4914 A/HP.
std::optional<double> elec_consumption_factor(const QString &unit) {
  if (unit == "A/kW") return 1.0;
  if (unit == "A/HP") return 0.7456999214032283;
  return std::nullopt;
}

// Returns the electric unit first and the fuel unit second, spelled as elec_consumption_factor and
// fuel_flow_factor expect them. Anything other than "HP" counts as kW, and anything other than
// "kg" as lbs.
std::array<QString, 2> consumption_units(const QString &unit_power, const QString &unit_mass) {
  const bool hp = unit_power == "HP";
  const bool kg = unit_mass == "kg";
  return {hp ? "A/HP" : "A/kW",
          hp ? (kg ? "kg/hr/HP" : "lbs/hr/HP") : (kg ? "kg/hr/kW" : "lbs/hr/kW")};
}

// Coefficients come with the highest power first, though the text prints them in rising order:
// {0.5, 2} reads "(2.0000) V + (0.5000) V²". Fewer than two coefficients throw.
QString pressdrop_equation(const std::vector<double> &c) {
  return "Press.drop = (" + pytext::format_fixed(c.at(1), 4) + ") V + (" +
         pytext::format_fixed(c.at(0), 4) + ") V²   *with V in m/s";
}

// Same order as for the pressure drop, with the constant term last, so three coefficients are
// needed.
QString heatexch_equation(const std::vector<double> &c) {
  return "Heat.exch. = (" + pytext::format_fixed(c.at(2), 4) + ") + (" +
         pytext::format_fixed(c.at(1), 4) + ") V + (" + pytext::format_fixed(c.at(0), 4) +
         ") V²   *with V in m/s";
}

// Reads airfoil text with its name on the first line, which is skipped. Unlike parse_airfoil it
// throws on a bad line, sets no minimum number of points and does not look for a point-count line.
AirfoilPoints parse_airfoil_data(const QString &airfoil_data) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // CR LF stands first so that it matches as one break; matched as two, it would double the line
  // numbers reported below.
  static const QRegularExpression line_breaks(QStringLiteral("\r\n|\r|\n"));
  AirfoilPoints points;
  const QStringList lines = airfoil_data.split(line_breaks);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    const QStringList tokens = line.split(blanks, Qt::SkipEmptyParts);
    double x = 0, y = 0;
    // Fields after the second are ignored. The reported number is i + 1 because lines are indexed
    // from 0, and blank lines are counted too.
    if (tokens.size() < 2 || !pytext::parse_float(tokens[0], x) ||
        !pytext::parse_float(tokens[1], y))
      throw std::invalid_argument("airfoil line " + std::to_string(i + 1) +
                                  " does not hold two numbers");
    points.x.push_back(x);
    points.y.push_back(y);
  }
  return points;
}

QString airfoil_count_text(std::size_t count) {
  return pytext::str(static_cast<std::int64_t>(count)) + " points define this airfoil.";
}

// A value whose text is "None" is shown as one blank, so the table does not display the word.
QString coefficient_cell_text(const Json &value) {
  const QString text = stored_text(value);
  return text == "None" ? QStringLiteral(" ") : text;
}

QString thrust_label(double propeller_RPM) {
  return "RPM " + pytext::format_fixed(propeller_RPM, 0);
}

// `kind` must equal one of the texts compared below, otherwise the result is nullopt. `custom` may
// be null; when given, its points are added to the efficiency and coefficient plots alone.
std::optional<PlotFigure> propeller_plot(const morvix::PowerModelDataSet &d, const QString &kind,
                                         const morvix::PowerModelCustomCPCTDataSet *custom) {
  PlotFigure figure;
  const double D = d.propeller_diameter;
  const double N = d.propeller_RPM;
  // Labelled empty axes first, so that a plot without data still says what it is.
  const PlotSeries empty_points{true, {}, {}, {}, {}, {}};
  if (kind == "Propeller efficiency") {
    figure.ylabel = "Prop. efficiency";
    figure.xlabel = "Advance ratio";
    // With custom data the point series below takes the place of this empty one. If the table is
    // empty too, the figure leaves with labels and no series.
    if (!custom) figure.series.push_back(empty_points);
    if (d.eff_table.empty()) return figure;
    if (custom)
      figure.series.push_back({true, custom->J_values, custom->Eff_values, "P", "red", {}});
    figure.series.push_back({false, column(d.eff_table, 0), column(d.eff_table, 1), {}, "red", {}});
    return figure;
  }
  if (kind == "Thrust and power coefficients") {
    figure.ylabel = "Ct , Cp";
    figure.xlabel = "Advance ratio";
    if (!custom) figure.series.push_back(empty_points);
    // The Ct table decides for both coefficients; an empty Cp table beside a filled Ct table just
    // gives an empty Cp curve.
    if (d.ct_table.empty()) return figure;
    if (custom)
      figure.series.push_back({true, custom->J_values, custom->Ct_values, "P", "blue", {}});
    figure.series.push_back(
        {false, column(d.ct_table, 0), column(d.ct_table, 1), {}, "blue", "Thrust coeff. (Ct)"});
    if (custom)
      figure.series.push_back({true, custom->J_values, custom->Cp_values, "P", "green", {}});
    figure.series.push_back(
        {false, column(d.cp_table, 0), column(d.cp_table, 1), {}, "green", "Power coeff. (Cp)"});
    return figure;
  }
  if (kind == "Thrust (kN)") {
    figure.ylabel = "Thrust (kN)";
    figure.xlabel = "Velocity TAS (m/s)";
    figure.series.push_back(empty_points);
    if (d.ct_table.empty()) return figure;
    const std::array<double, 3> fractions{1.0, 0.75, 0.5};
    const std::array<const char *, 3> colors{"indigo", "mediumorchid", "thistle"};
    std::array<PlotSeries, 3> curves;
    // Each row gives one point on every curve. With N = 2400 RPM, D = 2 m, J = 0.5 and Ct = 0.1, n
    // is 40 rev/s, the velocity 0.5 * 2 * 40 = 40 m/s and the thrust 0.001 * 0.1 * 1.225 * 40² *
    // 2⁴ = 3.136 kN. At 75% speed the same row gives 30 m/s and 1.764 kN.
    for (const auto &row : d.ct_table) {
      const double J = row.at(0), Ct = row.at(1);
      for (std::size_t k = 0; k < 3; ++k) {
        const double f = fractions[k];
        // RPM is divided by 60 because the thrust formula needs revolutions per second.
        const double n = k == 0 ? N / 60 : N * f / 60;
        const double velocity = k == 0 ? J * D * N / 60 : J * D * N * f / 60;
        curves[k].x.push_back(velocity);
        curves[k].y.push_back(0.001 * Ct * sea_level_density * n * n * D * D * D * D);
      }
    }
    for (std::size_t k = 0; k < 3; ++k) {
      curves[k].color = colors[k];
      curves[k].label = thrust_label(k == 0 ? N : N * fractions[k]);
      figure.series.push_back(curves[k]);
    }
    return figure;
  }
  if (kind == "Available power (HP)") {
    figure.ylabel = "Available power (HP)";
    figure.xlabel = "Velocity TAS (m/s)";
    figure.series.push_back(empty_points);
    if (d.eff_table.empty()) return figure;
    // Metres, matching the labels: 3048 m is 10,000 ft (fl 100) and 6096 m is 20,000 ft (fl 200).
    const std::array<int, 3> altitudes{0, 3048, 6096};
    const std::array<const char *, 3> labels{"power avail. at sea lvl", "power avail. at fl 100",
                                             "power avail. at fl 200"};
    const std::array<const char *, 3> colors{"blue", "deepskyblue", "lightsteelblue"};
    for (std::size_t k = 0; k < 3; ++k) {
      PlotSeries curve{false, {}, {}, {}, colors[k], labels[k]};
      // Samples whole velocities from 0 to 199 m/s at the full propeller speed N.
      for (int v = 0; v < 200; ++v) {
        const double power_HP = d.compute_power(altitudes[k], v, N).power_available_kW * kW_to_HP;
        // Zero and negative powers are left out, x together with y so that both lists stay equally
        // long. A curve can therefore start above 0, stop before 199 or be empty.
        if (power_HP > 0) {
          curve.x.push_back(v);
          curve.y.push_back(power_HP);
        }
      }
      figure.series.push_back(std::move(curve));
    }
    return figure;
  }
  if (kind == "Full throttle power curve (HP)") {
    figure.ylabel = "Max. available power (HP)";
    figure.xlabel = "Propeller speed (RPM)";
    figure.series.push_back(empty_points);
    if (d.eff_table.empty()) return figure;
    morvix::Table table = d.full_throttle_power_table;
    // Without a power table the curve is a flat line at engine_power from 10 RPM to N. `table` is
    // a local copy, so the data set keeps its empty table.
    if (table.empty()) table = {{10, d.engine_power}, {N, d.engine_power}};
    figure.series.push_back({false, column(table, 0), column(table, 1), {}, "green", {}});
    return figure;
  }
  return std::nullopt;
}

// Draws the entered points and the modelled curve over the same axes. Just the velocities are
// converted to `unit`; the pressure drops stay as stored. An unknown unit throws from
// converted_velocities.
PlotFigure exchanger_pressdrop_plot(const widget_builders::ExchangerModelDataSet &e,
                                    const QString &unit) {
  PlotFigure figure;
  figure.ylabel = "Air pressure drop (Pa)";
  figure.xlabel = "Air velocity through the exchanger (" + unit + ")";
  figure.series.push_back({true, converted_velocities(e.velocity_values, unit), e.press_drop_values,
                           "o", "green", "Input"});
  figure.series.push_back({false,
                           converted_velocities(e.interpolated_velocities, unit),
                           e.interpolated_pressdrops,
                           {},
                           "blue",
                           "Modeled"});
  return figure;
}

// Same layout as the pressure-drop plot, with the heat-exchange values on the y axis and the same
// exception for an unknown unit.
PlotFigure exchanger_heatexch_plot(const widget_builders::ExchangerModelDataSet &e,
                                   const QString &unit) {
  PlotFigure figure;
  figure.ylabel = "Heat Exchange (kW/m²)";
  figure.xlabel = "Air velocity through the exchanger (" + unit + ")";
  figure.series.push_back({true, converted_velocities(e.velocity_values, unit), e.heat_exch_values,
                           "o", "green", "Input"});
  figure.series.push_back({false,
                           converted_velocities(e.interpolated_velocities, unit),
                           e.interpolated_heatexch,
                           {},
                           "blue",
                           "Modeled"});
  return figure;
}

// `factor` has to belong to `unit`, since the unit is merely printed here and no check compares
// them. A null `c` gives the labelled axes without series.
PlotFigure consumption_plot(const morvix::ConsumptionModelDataSet *c, bool fuel,
                            const QString &unit, double factor) {
  PlotFigure figure;
  figure.xlabel = "Propeller speed (RPM)";
  figure.ylabel = (fuel ? "SFC (" : "ECN (") + unit + ")";
  if (!c) return figure;
  // Scales the second column; the first, the propeller speed, is plotted as stored.
  auto scaled = [factor](const morvix::Table &table) {
    std::vector<double> y;
    for (const auto &row : table) y.push_back(row.at(1) * factor);
    return y;
  };
  figure.series.push_back(
      {false, column(c->interpolated_data, 0), scaled(c->interpolated_data), {}, "blue", {}});
  figure.series.push_back(
      {true, column(c->sorted_data, 0), scaled(c->sorted_data), "o", "blue", {}});
  return figure;
}

// The order pitch, yaw, roll, flaps, airbrake is a contract: test_command_mix uses the same index
// for an input, its check label and its argument to get_result_angle. Reordering the rows alone
// would attach errors to the wrong field. The returned table lives until the program ends.
const std::array<CommandAxis, 5> &command_axes() {
  static const std::array<CommandAxis, 5> axes{{
      {"Pitch command contribution", "Pitch test input ", "pitch", "Pitch input angle (°)",
       "Pitch contribution\nto ouput angle (°)", "Current pitch contribution",
       "Pitch contribution law"},
      {"Yaw command contribution", "Yaw test input ", "yaw", "Yaw input angle (°)",
       "Yaw contribution\nto ouput angle (°)", "Current yaw contribution", "Yaw contribution law"},
      {"Roll command contribution", "Roll test input ", "roll", "Roll input angle (°)",
       "Roll contribution\nto ouput angle (°)", "Current roll contribution",
       "Roll contribution law"},
      {"Flaps command contribution", "Flaps test input ", "flaps", "Flaps input angle (°)",
       "Flaps contribution\nto ouput angle (°)", "Current flaps contribution",
       "Flaps contribution law"},
      {"Airbrake command contribution", "Airbrake test input ", "airbrake",
       "Airbrake input angle (°)", "Airbrake contribution\nto ouput angle (°)",
       "Current airbrake contribution", "Airbrake contribution law"},
  }};
  return axes;
}

// Checks five input texts given in the order of command_axes, then asks the model for the
// resulting angle. Failures come back as text and style in the outcome, and the exceptions of the
// model are caught.
CommandTestOutcome test_command_mix(const std::array<QString, 5> &inputs,
                                    const morvix::Command_mixing *commixmodel) {
  CommandTestOutcome outcome;
  outcome.inputs = inputs;
  // The replacement is made in the outcome's own copy, so the caller can read back the "0" that
  // was used for an empty field.
  for (auto &text : outcome.inputs)
    if (text.isEmpty()) text = QStringLiteral("0");
  QString errors;
  std::array<double, 5> angles{};
  // Runs through the five fields before reporting, so one test lists each bad entry on its own
  // line. Rejected fields leave 0 in `angles`, which is never used because the errors return
  // first.
  for (std::size_t i = 0; i < 5; ++i) {
    const auto check =
        dorlent::check_float(command_axes()[i].check_label, outcome.inputs[i], -180.0, 180.0);
    if (!check.accepted)
      errors += "\n" + check.label + check.text();
    else
      angles[i] = check.number();
  }
  if (!errors.isEmpty()) {
    outcome.text = errors;
    outcome.style = command_failure_style;
    return outcome;
  }
  try {
    // Thrown inside the try so that a missing model ends in the same message as a failed
    // calculation.
    if (!commixmodel) throw std::runtime_error("no command mixing law");
    const double angle =
        commixmodel->get_result_angle(angles[0], angles[1], angles[2], angles[3], angles[4]);
    outcome.computed = true;
    outcome.text =
        "The resulting angle would be " + plain_text(angle) + " ° for these command angles.";
    outcome.style = command_success_style;
  } catch (const std::exception &) {
    outcome.text = "An unknown error occured.";
    outcome.style = command_failure_style;
  }
  return outcome;
}

// Returns nullopt both for a null model and for a text that names no axis. An unreadable test
// input throws instead, so callers have two kinds of failure to handle.
std::optional<PlotFigure> command_mixing_plot(const morvix::Command_mixing *commixmodel,
                                              const QString &combo_text,
                                              const QString &test_input) {
  if (!commixmodel) return std::nullopt;
  for (const auto &axis : command_axes()) {
    if (axis.combo_text != combo_text) continue;
    PlotFigure figure;
    figure.xlabel = axis.xlabel;
    figure.ylabel = axis.ylabel;
    PlotSeries law{false, {}, {}, {}, "blue", axis.curve_label};
    // Samples the law at whole degrees from -40 to 40, which gives 81 points.
    for (int angle = -40; angle < 41; ++angle) {
      law.x.push_back(angle);
      law.y.push_back(commixmodel->get_axis_contribution(axis.axis, angle));
    }
    double current = 0;
    if (!pytext::parse_float(test_input, current))
      throw std::invalid_argument("the test input is no number");
    // The marker is computed from the model and not read off the sampled curve, so fractions of a
    // degree work and the point may lie outside -40 to 40.
    const double contribution = commixmodel->get_axis_contribution(axis.axis, current);
    figure.series.push_back({true, {current}, {contribution}, "o", "green", axis.point_label});
    figure.series.push_back(std::move(law));
    return figure;
  }
  return std::nullopt;
}

}  // namespace models
