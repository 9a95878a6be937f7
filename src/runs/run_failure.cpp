/*
 * Marks a run killed by the user as failed and hands setToFAILED the part files and parameters of
 * its configuration. cfg_reset_data looks up the run's project, geometry and configuration by
 * name, only reading the state, and collects both lists from them. If one of the three is gone,
 * fail_run_with_cfg_reset returns false and leaves the run unmarked, so the caller has to act on
 * the result.
 */
#include "runs/run_failure.h"

#include <QDir>
#include <stdexcept>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "runs/Run.h"
#include "runs/Run_status.h"

namespace run {

namespace {

QString text_of(const Json &value) {
  return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// A command angle as the rotation export takes it ("NA": not set, 0).
double command_angle(const Json &angle) {
  // Numbers pass unchanged and numeric texts are parsed; a text that is neither numeric nor "NA"
  // throws, which leaves the run unmarked.
  if (angle.is_number()) return angle.get<double>();
  const QString text = text_of(angle);
  if (text == "NA") return 0.0;
  double value = 0.0;
  if (!pytext::parse_float(text, value))
    throw std::invalid_argument("command angle is not a number: " + text.toStdString());
  return value;
}

Json texts_json(const QStringList &texts) {
  Json list = Json::array();
  for (const QString &t : texts) list.push_back(t.toStdString());
  return list;
}

// A stored "NA" matches whatever the command is. Otherwise the JSON values must be equal: 5 equals
// 5.0, but the text "5" does not equal the number 5.
bool command_matches(const Json &item, const Json &value) {
  return (item.is_string() && item.get<std::string>() == "NA") || item == value;
}

QString part_path(std::initializer_list<QString> pieces) {
  QStringList list(pieces);
  return QDir::toNativeSeparators(list.join('/'));
}

}  // namespace

std::optional<CfgResetData> cfg_reset_data(const Run &run, const AppState &state) {
  std::shared_ptr<project::Project> proj;
  for (const auto &p : state.project_list)
    if (p && p->name == run.parent_project_name) {
      proj = p;
      break;
    }
  std::shared_ptr<geometry::Geometry> geom;
  for (const auto &g : state.geometry_list)
    if (g && g->parent_project_name == run.parent_project_name && g->name == run.geometry) {
      geom = g;
      break;
    }
  // The geometry name is compared too, since configurations of different geometries may share a
  // name.
  std::shared_ptr<geometry::Configuration> cfg;
  for (const auto &c : state.configuration_list)
    if (c && c->parent_project_name == run.parent_project_name && c->name == run.configuration &&
        c->parent_geometry_name == run.geometry) {
      cfg = c;
      break;
    }
  if (!proj || !geom || !cfg) return std::nullopt;

  CfgResetData data;
  const Json commands[5] = {cfg->pitch, cfg->yaw, cfg->roll, cfg->flaps, cfg->airbrake};
  for (const Json &ref : geom->ref_parts) {
    if (!ref.is_array() || ref.size() < 2) continue;
    const QString part = text_of(ref[1]);
    bool shifted = false;
    for (const Json &shift : geom->shifting_parts) {
      // The size test covers the highest index used: 1 is the part, 3 to 7 the five commands in
      // the order of `commands`, 8 the folder.
      if (!shift.is_array() || shift.size() < 9 || shift[1] != ref[1]) continue;
      bool all = true;
      for (int k = 0; k < 5 && all; ++k) all = command_matches(shift[3 + k], commands[k]);
      if (!all) continue;
      data.list_of_parts << part_path({"shifting_parts", text_of(shift[8]), part + ".stl"});
      shifted = true;
    }
    // Shifted files replace the reference file. A part with two matching rows lists two shifted
    // files; one with none lists ref_parts and its own .stl.
    if (!shifted) data.list_of_parts << part_path({"ref_parts", part + ".stl"});
  }

  const QStringList rotations = geom->export_custom_part_rotations(
      command_angle(cfg->pitch), command_angle(cfg->yaw), command_angle(cfg->roll),
      command_angle(cfg->flaps), command_angle(cfg->airbrake));
  // Keeps the order of run_cfg_parameters, but takes the solving values from the configuration
  // alone, without the run's own overrides.
  data.cfg_parameters = Json::array({
      proj->reference_surface_area,
      proj->reference_pitching_length,
      proj->reference_yawing_length,
      dorlent::length_unit_conversion(1.0, geom->igs_units, "m").to_json(),
      proj->detail_size,
      geom->type.toStdString(),
      geom->center_of_gravity,
      geom->hole_detection_points,
      texts_json(rotations),
      texts_json(cfg->solving_duration),
      proj->meshminLvl.toStdString(),
      proj->prism_expansion_ratio,
      texts_json(geom->export_custom_part_translations()),
      cfg->speedFactor,
      cfg->blockmeshYrotate,
  });
  return data;
}

bool fail_run_with_cfg_reset(Run &run, const AppState &state) {
  const auto data = cfg_reset_data(run, state);
  if (!data) return false;
  setToFAILED(run, QStringLiteral("Run killed by the user."), data->list_of_parts,
              data->cfg_parameters);
  return true;
}

}  // namespace run
