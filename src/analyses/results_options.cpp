/*
 * Validates the typed mass, altitude and propeller speeds, converts them to kg and m, and stores
 * them in an analysis. check_results_options must come first, and only a result whose ok() is true
 * is fit for store_results_options, which writes without further checks. The remaining functions
 * serve the form that edits these options.
 */
#include "analyses/results_options.h"

#include "core/Model.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "core/pytext.h"

namespace analyses {

namespace {

// A strictly positive number: 0 is refused with the bound message as well.
dorlent::CheckResult check_strictly_positive(const QString &label, const QString &text) {
  dorlent::CheckResult result = dorlent::check_float(label, text, 0.0);
  if (result.accepted && result.number() == 0.0)
    return {false, label, QString("Error : out of bounds value. It should be more than 0.0")};
  return result;
}

}  // namespace

bool is_power_model_type(const QString &type) {
  return type == "Power model (fixed pitch propeller)" ||
         type == "Power model (constant speed propeller)" ||
         type == "Power model (custom coefficients)";
}

ResultsOptions check_results_options(const ResultsOptionsForm &form) {
  // The positions matter below: 0 is the mass, 1 the altitude, and 2 + i the power line i.
  std::vector<dorlent::CheckResult> checks;
  checks.push_back(check_strictly_positive("mass input ", form.mass_text));
  // The bound applies to the number as typed, before conversion, so in feet the floor is -500 ft,
  // or -152.4 m.
  checks.push_back(dorlent::check_float("altitude input ", form.altitude_text, -500.0));
  for (const auto &line : form.power_lines)
    checks.push_back(check_strictly_positive("engine throttle input ", line.second));
  ResultsOptions out;
  // All failures are gathered before returning, so the user sees them at once.
  for (const auto &c : checks)
    if (!c.accepted) out.error_text += "\n" + c.label + c.text();
  if (!out.ok()) return out;

  const auto mass = dorlent::mass_unit_conversion(checks[0].number(), form.mass_unit, "kg");
  const auto altitude =
      dorlent::length_unit_conversion(checks[1].number(), form.altitude_unit, "m");
  if (!mass) out.error_text += "\nmass input Error : unknown unit " + form.mass_unit;
  if (!altitude) out.error_text += "\naltitude input Error : unknown unit " + form.altitude_unit;
  if (!out.ok()) return out;
  out.mass_kg = *mass;
  out.altitude_m = *altitude;
  for (std::size_t i = 0; i < form.power_lines.size(); ++i) {
    const auto &[choice, speed] = form.power_lines[i];
    // Skipped lines still own a check, which keeps the index in step. With "No power" first and a
    // model at 2400 second, i = 1 reads checks[3] and stores [name, 2400.0].
    if (choice == "No power") continue;
    out.power_models.push_back(Json::array({choice.toStdString(), checks[2 + i].number()}));
  }
  return out;
}

void store_results_options(project::Analysis &analysis, const ResultsOptions &options,
                           const std::vector<std::shared_ptr<model::Model>> &model_list) {
  analysis.mass = options.mass_kg;
  analysis.altitude = options.altitude_m;
  analysis.power_models = options.power_models;
  // Locks are only set here; a model dropped from the options keeps the lock it had.
  for (const auto &pair : options.power_models) {
    const QString name = QString::fromStdString(pair.at(0).get<std::string>());
    for (const auto &m : model_list)
      if (m && m->parent_project_name == analysis.parent_project_name && m->name == name)
        m->locked = true;
  }
}

std::vector<QString> power_model_names(
    const QString &project_name, const std::vector<std::shared_ptr<model::Model>> &model_list) {
  std::vector<QString> names;
  for (const auto &m : model_list)
    if (m && m->parent_project_name == project_name && is_power_model_type(m->type))
      names.push_back(m->name);
  return names;
}

QString throttle_text(double throttle) {
  if (throttle == 0.0) return {};
  return pytext::repr(throttle);
}

}  // namespace analyses
