#pragma once
// The new-model form's engine: the types a project may hold, the checks of each
// type with their texts, the parameter records, the command-mixing continuity
// rule and the creation with its project-file write.  Everything works on a
// plain copy of the form's inputs, so it runs and is tested without a window.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "core/dorlent.h"

struct AppState;
namespace model {
class Model;
}

namespace models {

using CheckResult = dorlent::CheckResult;
using CheckList = std::vector<CheckResult>;

// The model types a project of `project_type` may hold, in the form's order.
QStringList model_types_for_project(const QString &project_type);

// Inputs of one of the three propeller power frames.
struct PowerInput {
  QString power, power_unit = "HP";
  QString powerloss, powerloss_unit = "HP";
  QString rpm_max, rpm_ideal, efficiency;
  QString diameter, diameter_unit = "m";
  QString velocity, velocity_max, velocity_unit = "m/s";  // velocity_max: constant speed only
  std::array<QString, 6> pow, rpm;                        // full-throttle table cells
  QString table_unit = "HP";
  int columns = 4;
};

// One range row of a command-mixing law: end angle, then pitch, yaw, roll,
// flaps and airbrake coefficients and offsets.
struct CommandRow {
  QString end_angle;
  std::array<QString, 5> coef, offset;
};

struct ExchangerData {
  std::vector<double> velocity_values, press_drop_values, heat_exch_values;
};
struct ConsumptionData {
  std::vector<double> RPM_values, conso_values;
};

// Everything the create action reads from the form.
struct NewModelInput {
  QString type, name, comments;
  PowerInput fixed_pitch, constant_speed, custom;
  std::vector<std::array<QString, 8>> coefs;       // AoA, AoS, CD, CY, CL, Cl, Cm, Cn
  std::vector<std::array<QString, 3>> cpct_lines;  // J, Cp, Ct
  std::optional<ExchangerData> exchanger;
  bool airfoil_ok = false;
  QString airfoil_data;
  std::optional<ConsumptionData> consumption;
  std::vector<CommandRow> command_ranges;
};

// The checks of one press, in order: name, comments, then the type's own.
// Writes "0" into empty command-mixing coefficients and offsets, as the form does.
CheckList check_inputs(NewModelInput &input);
// The error text: one line per failed check, then the name-in-use line when
// `name_taken`.  Empty when creation may go on.
QString error_text(const CheckList &results, bool name_taken = false);
// True when a model of `project_name` already carries `name` (exact match).
bool name_in_use(const std::vector<std::shared_ptr<model::Model>> &models,
                 const QString &project_name, const QString &name);
// The parameter record of the input's type; call only when error_text was empty.
Json build_record(const NewModelInput &input);

// Each type's own checks, exposed for the editors.
void check_power(const QString &type, const PowerInput &in, CheckList &out);
void check_coefs(const std::vector<std::array<QString, 8>> &rows, CheckList &out);
void check_cpct(const std::vector<std::array<QString, 3>> &lines, CheckList &out);

// Command mixing: the editor's check (empties become "0"), the range limits and
// the continuity rule of the create action (every jump over 0.1 reported).
CheckList check_command_mix(std::vector<CommandRow> &rows);
std::vector<double> range_limits(const std::vector<CommandRow> &rows);
CheckList check_continuity(const std::vector<CommandRow> &rows);
// The record's list of 12-number entries.
Json command_mixing_values(const std::vector<CommandRow> &rows);
// The contribution curve of one axis, 81 angles from -40 to 40; empty when the
// law does not answer.
struct Curve {
  std::vector<double> x, y;
};
Curve contribution_curve(const Json &values, const QString &axis);

// Consumption editor: the data set from the table's texts, or the message for
// the check label.  `electric` selects check_float instead of the strictly
// positive check.  Repeated speeds are refused.
struct ConsumptionResult {
  std::optional<ConsumptionData> data;
  QString message;
};
ConsumptionResult compute_consumption(const std::vector<QString> &speeds,
                                      const std::vector<QString> &consos, const QString &unit,
                                      bool electric);
// Exchanger editor: the data set from the first `columns` columns (texts of
// velocity, pressure drop, heat exchange), velocities converted to m/s; or the
// message for the check label.  Velocities the fit cannot use (repeated ones)
// are refused with a message.
struct ExchangerResult {
  std::optional<ExchangerData> data;
  QString message;
  std::vector<double> calculated_pressdrops, calculated_heatexch;
  std::vector<double> coefs_pressdrop, coefs_heatexch;
  std::vector<double> interpolated_velocities, interpolated_pressdrops, interpolated_heatexch;
};
ExchangerResult compute_exchanger(const std::vector<QString> &velocities,
                                  const std::vector<QString> &press_drops,
                                  const std::vector<QString> &heat_exchs, const QString &unit,
                                  int columns);

// Stored consumption (kg/hr/kW or A/kW) of `value` typed in `unit`.
std::optional<double> consumption_to_stored(double value, const QString &unit);

// The creation: adds the model to the state's list and writes the project file.
// On a failed write the model is taken out again and the message returned.
struct CreateResult {
  std::shared_ptr<model::Model> model;  // null on failure
  QString error;
};
CreateResult create_model(AppState &state, const QString &project_name, const NewModelInput &input,
                          const Json &record);

}  // namespace models
