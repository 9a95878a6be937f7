/*
 * Turns a configuration's heat exchangers into the text columns that run_parameters joins to its
 * PorousVolumes keys. One pass over the thickness list looks up each exchanger's model, derives
 * the laws from the model's points and appends one item to each of the eleven strings. The columns
 * stay aligned because an exchanger adds to all of them or to none. Malformed input throws, so the
 * caller never gets a partial result.
 */
#include "runs/exchangers.h"

#include <stdexcept>

#include "core/Model.h"
#include "core/dorlent.h"
#include "platform/widget_builders.h"
#include "runs/Run.h"

namespace run {
namespace {

const Json &list_of(const Json &exchangers, const char *key) {
  if (!exchangers.is_object() || !exchangers.contains(key) || !exchangers.at(key).is_array())
    throw std::invalid_argument(std::string("the exchangers hold no list \"") + key + "\"");
  return exchangers.at(key);
}

// The index comes from the thickness list, so a parallel list that is shorter is caught here and
// reported by name.
const Json &item_of(const Json &exchangers, const char *key, std::size_t i) {
  const Json &list = list_of(exchangers, key);
  if (i >= list.size())
    throw std::out_of_range(std::string("the exchangers' list \"") + key + "\" is too short");
  return list.at(i);
}

std::vector<double> numbers_of(const Json &param_dict, const char *key) {
  if (!param_dict.is_object() || !param_dict.contains(key) || !param_dict.at(key).is_array())
    throw std::invalid_argument(std::string("the exchanger model holds no list \"") + key + "\"");
  std::vector<double> values;
  for (const Json &v : param_dict.at(key)) {
    if (!v.is_number())
      throw std::invalid_argument(std::string("the exchanger model's \"") + key +
                                  "\" holds a value that is not a number");
    values.push_back(v.get<double>());
  }
  return values;
}

// The leading blank is the separator, so a key name can be joined directly to the finished string.
QString item(double value) {
  return QLatin1Char(' ') + dorlent::float_to_string(value, 12);
}
QString item(const Json &value) {
  return QLatin1Char(' ') + dorlent::float_to_string(value, 12);
}

// The result points into `models` and is valid only while that vector is left unchanged.
const model::Model *exchanger_model(const std::vector<model::Model> &models, const QString &project,
                                    const QString &name) {
  for (const model::Model &m : models)
    if (m.parent_project_name == project && m.type == QLatin1String("Exchanger model") &&
        m.name == name)
      return &m;
  return nullptr;
}

}  // namespace

ExchangerStrings compute_exchangers_params(const RunRecord &run, const Json &exchangers,
                                           const std::vector<model::Model> &models) {
  static const char *const direction_keys[] = {"PorousVolumes_dir1X", "PorousVolumes_dir1Y",
                                               "PorousVolumes_dir1Z", "PorousVolumes_dir2X",
                                               "PorousVolumes_dir2Y", "PorousVolumes_dir2Z"};
  ExchangerStrings strings;
  const std::size_t n = list_of(exchangers, "thickness").size();
  for (std::size_t i = 0; i < n; ++i) {
    const Json &thickness = item_of(exchangers, "thickness", i);
    if (!thickness.is_number())
      throw std::invalid_argument("an exchanger thickness is not a number");
    const double t = thickness.get<double>();
    // Written as a negation so that a NaN thickness is skipped along with zero and negative ones.
    if (!(t > 0)) continue;

    const Json &name = item_of(exchangers, "model_name", i);
    const QString model_name =
        name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
    if (const model::Model *m = exchanger_model(models, run.parent_project_name, model_name)) {
      const widget_builders::ExchangerModelDataSet law(
          numbers_of(m->param_dict, "velocity_values"),
          numbers_of(m->param_dict, "press_drop_values"),
          numbers_of(m->param_dict, "heat_exch_values"));
      // Checked only when a model is found, since nothing is divided by either value otherwise.
      if (run.density == 0 || run.viscosity == 0)
        throw std::invalid_argument("the run's density or viscosity is 0: no porous coefficients");
      const double A = law.coefs_pressdrop[0];
      const double B = law.coefs_pressdrop[1];
      // With A = 2, B = 3, density 1, viscosity 0.5 and t = 0.1, this item is 3 / 1 / 0.5 / 0.1 =
      // 60 and the next one 2 * 2 / 1 / 0.1 = 40.
      strings[0] += item(B / run.density / run.viscosity / t);
      strings[1] += item(2 * A / run.density / t);
      // The heat-exchange coefficients go out in reverse: h0 takes index 2 and h2 takes index 0.
      strings[2] += item(law.coefs_heatexch[2]);
      strings[3] += item(law.coefs_heatexch[1]);
      strings[4] += item(law.coefs_heatexch[0]);
    } else {
      // Zeros keep this exchanger's place in the five coefficient columns; its directions are
      // still written below.
      for (int k = 0; k < 5; ++k) strings[k] += QStringLiteral(" 0");
    }
    for (int k = 0; k < 6; ++k) strings[5 + k] += item(item_of(exchangers, direction_keys[k], i));
  }
  return strings;
}

}  // namespace run
