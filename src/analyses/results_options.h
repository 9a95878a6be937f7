#pragma once
// The checks and the storing of the post-processing options (flying mass,
// altitude, power models with their propeller speeds) of an analysis.
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "core/Json.h"

namespace project {
class Analysis;
}
namespace model {
class Model;
}

namespace analyses {

// What the options form holds: the two values with their units, and one
// (choice, propeller speed text) per power-model line; the choice "No power"
// applies no model.
struct ResultsOptionsForm {
  QString mass_text, mass_unit;
  QString altitude_text, altitude_unit;
  std::vector<std::pair<QString, QString>> power_lines;
};

struct ResultsOptions {
  QString error_text;  // empty when every input passed
  double mass_kg = 0.0;
  double altitude_m = 0.0;
  Json power_models = Json::array();  // [[name, RPM], ...]
  bool ok() const { return error_text.isEmpty(); }
};

// Checks the form: the mass and every propeller speed strictly above 0 (the
// power models divide by them), the altitude at or above -500 in its unit.
// The error text holds one line per failed input, each after a line break.
ResultsOptions check_results_options(const ResultsOptionsForm &form);

// Stores the checked options in the analysis and locks the power models they
// name in the analysis's project.
void store_results_options(project::Analysis &analysis, const ResultsOptions &options,
                           const std::vector<std::shared_ptr<model::Model>> &model_list);

// The power models of a project, in list order.
std::vector<QString> power_model_names(
    const QString &project_name, const std::vector<std::shared_ptr<model::Model>> &model_list);
bool is_power_model_type(const QString &type);

// A stored propeller speed as the field shows it: 2400 -> "2400.0",
// 2437.5 -> "2437.5", 0 -> "".
QString throttle_text(double throttle);

}  // namespace analyses
