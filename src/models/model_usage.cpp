/*
 * Finds which analyses, geometries and configurations of a project refer to a model by name, and
 * deletes a model once nothing does. find_model_usage walks the three object lists of the state,
 * keeps the objects whose project name equals the model's, and hands geometries and configurations
 * to two matchers that pick the stored entries to compare from the model's type. delete_model runs
 * this search first, so a search that throws ends as a refusal with the list untouched. The
 * address functions build their text from the type and the names alone.
 */
#include "models/model_usage.h"

#include <algorithm>
#include <exception>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "models/models_log.h"
#include "serialization/project_files.h"

namespace models {

namespace {

bool geometry_uses(const geometry::Geometry &g, const model::Model &m) {
  const std::string name = m.name.toStdString();
  if (m.type == "Command mixing model") {
    // The law's name is element 8 of a rotation entry.
    for (const auto &rotation : g.part_rotations)
      if (rotation.at(8) == name) return true;
    return false;
  }
  if (m.type == "Airfoil model") {
    for (const auto &part : g.ref_parts) {
      const Json &type = part.at("type");
      if (type == "Surface") {
        // A surface names an airfoil in each section, a body names one for the whole part; parts
        // of other types are passed over.
        for (const auto &section : part.at("params").at("sections"))
          if (section.at("airfoil") == name) return true;
      } else if (type == "Body") {
        if (part.at("params").at("airfoil") == name) return true;
      }
    }
  }
  return false;
}

bool configuration_uses(const geometry::Configuration &c, const model::Model &m) {
  const Json *entries = nullptr;
  if (m.type == "Power model (fixed pitch propeller)" ||
      m.type == "Power model (constant speed propeller)" ||
      m.type == "Power model (custom coefficients)")
    entries = &c.rotors;
  if (m.type == "Exchanger model") entries = &c.exchangers;
  // Types that neither rotors nor exchangers refer to, such as an airfoil, end here before the
  // null pointer is read.
  if (!entries) return false;
  for (const auto &name : entries->at("model_name"))
    if (name == m.name.toStdString()) return true;
  return false;
}

}  // namespace

bool ModelUsage::used() const {
  return !analyses.isEmpty() || !geometries.isEmpty() || !configurations.isEmpty();
}

QString ModelUsage::text() const {
  // The groups follow one another without a separator, as the header's example shows.
  QString text;
  if (!analyses.isEmpty()) text += "(Analysis) " + analyses.join(", ");
  if (!geometries.isEmpty()) text += "(Geometries) " + geometries.join(", ");
  if (!configurations.isEmpty()) text += "(Configurations) " + configurations.join(", ");
  return text;
}

ModelUsage find_model_usage(const AppState &state, const model::Model &m) {
  ModelUsage usage;
  const std::string name = m.name.toStdString();
  for (const auto &a : state.analysis_list) {
    if (!a || a->parent_project_name != m.parent_project_name) continue;
    for (const auto &entry : a->power_models) {
      if (entry.at(0) == name) {
        usage.analyses << a->name;
        // One match is enough: an analysis with two entries for the model is listed once.
        break;
      }
    }
  }
  for (const auto &g : state.geometry_list) {
    if (!g || g->parent_project_name != m.parent_project_name) continue;
    if (!usage.geometries.contains(g->name) && geometry_uses(*g, m)) usage.geometries << g->name;
  }
  for (const auto &c : state.configuration_list) {
    if (!c || c->parent_project_name != m.parent_project_name) continue;
    // The geometry's name keeps apart configurations that share a name: G1/Base and G2/Base are
    // two entries.
    const QString entry = c->parent_geometry_name + "/" + c->name;
    if (!usage.configurations.contains(entry) && configuration_uses(*c, m))
      usage.configurations << entry;
  }
  return usage;
}

QString address_separator(const QString &type) {
  if (type == "Power model (fixed pitch propeller)" ||
      type == "Power model (constant speed propeller)" ||
      type == "Power model (custom coefficients)")
    return " > Power models > ";
  if (type == "Exchanger model") return " > Exchanger models > ";
  if (type == "Airfoil model") return " > Airfoil models > ";
  if (type == "Aero. Coef. model") return " > Aero. Coef. models > ";
  if (type == "Fuel consumption model") return " > Fuel consumption models > ";
  if (type == "Electricity consumption model") return " > Elec. consumption models > ";
  if (type == "Command mixing model") return " > Command mixing models > ";
  return QString();
}

QString address_line(const model::Model &m) {
  const QString separator = address_separator(m.type);
  if (separator.isEmpty()) return QString();
  return m.parent_project_name + separator + m.name;
}

ModelDeletionOutcome delete_model(AppState &state, const std::shared_ptr<model::Model> &m) {
  ModelDeletionOutcome outcome;
  if (!m) {
    outcome.refusal = "No model is shown.";
    return outcome;
  }
  try {
    const ModelUsage usage = find_model_usage(state, *m);
    if (usage.used()) {
      outcome.refusal = "This model cannot be deleted: it is used by " + usage.text() + ".";
      return outcome;
    }
  } catch (const std::exception &e) {
    outcome.refusal = "This model cannot be deleted: its uses could not be checked (" +
                      QString::fromStdString(e.what()) + ").";
    return outcome;
  }
  log_info("This model will be deleted : " + m->parent_project_name + "/" + m->name);
  auto &models = state.model_list;
  // Compares pointers, not names, so only this very object leaves the list. The project file is
  // written afterwards because it is rebuilt from the list as it then stands.
  models.erase(std::remove(models.begin(), models.end(), m), models.end());
  outcome.deleted = true;
  for (const auto &p : state.project_list) {
    if (!p || p->name != m->parent_project_name) continue;
    serialization::update_project_json_file(*p, state.analysis_list, state.geometry_list,
                                            state.configuration_list, state.model_list);
  }
  return outcome;
}

}  // namespace models
