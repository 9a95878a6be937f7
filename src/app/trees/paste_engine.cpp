/*
 * Makes copies of projects, geometries, analyses, configurations, models and objectives
 * definitions, and enters them in the program's lists and files. Each paste forms the new name,
 * refuses if that name is taken or not accepted, then builds the object, appends it to its list
 * and saves the JSON files from the updated lists. These checks come before the first change to
 * lists or disk, so a paste they refuse leaves both as they were. A refusal returns a default
 * PasteOutcome, a success returns true with a message. Exceptions, for instance from a missing
 * JSON key, are not caught here and reach the caller.
 */
#include "app/trees/paste_engine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "geometry/configuration_files.h"
#include "geometry/geometry_part_files.h"
#include "morvix/Command_mixing.h"
#include "objectives/Objecti.h"
#include "serialization/folders.h"
#include "serialization/project_files.h"
#include "serialization/userdata_files.h"

namespace clipboard {

// The static is set up on the first call, and once only even with several threads, so nothing
// depends on the order in which globals are initialised.
journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

namespace {

// The text is an argument of "{}" and not the format string itself, so braces in a name or a path
// are printed as they stand.
void log_info(const QString &text) {
  logger()->info("{}", text.toStdString());
}
void log_warning(const QString &text) {
  logger()->warn("{}", text.toStdString());
}

// Returns the first project of exactly that name, or null. Objects store only their project's
// name, which may no longer be in the list, so callers must test the result.
std::shared_ptr<project::Project> find_project(const AppState &state, const QString &name) {
  for (const auto &p : state.project_list)
    if (p->name == name) return p;
  return nullptr;
}

// The input check of names, for a name the user never typed: "-copy" may push
// it past the length limit.
bool name_accepted(const QString &kind, const QString &new_name) {
  // A refusal is logged here with its reason, so the caller only has to return.
  const dorlent::CheckResult check = dorlent::check_name(QString(), new_name);
  if (check.accepted) return true;
  log_info("Cannot paste " + kind + " : The name " + new_name + " is not accepted (" +
           check.text() + ").");
  return false;
}

// A folder (or file) already at the new object's path belongs to something else
// (a leftover of a deleted object, a folder made by hand); writing into it would
// mix its files with the pasted ones.
bool folder_free(const QString &kind, const QString &path) {
  // exists() follows links and reports a link with a missing target as absent; the second test
  // catches that case, where the path is taken all the same.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return true;
  log_info("Cannot paste " + kind + " : The folder " + QDir::toNativeSeparators(path) +
           " already exists on disk.");
  return false;
}

// Equality as Python's == on json values: numbers (and booleans) by value,
// objects whatever their key order, lists element by element.
bool python_equal(const Json &a, const Json &b) {
  // Booleans count as numbers, so true equals 1 and 1.0, but neither equals the text "1".
  const bool a_number = a.is_number() || a.is_boolean();
  const bool b_number = b.is_number() || b.is_boolean();
  if (a_number || b_number) {
    if (!(a_number && b_number)) return false;
    auto as_double = [](const Json &v) {
      return v.is_boolean() ? (v.get<bool>() ? 1.0 : 0.0) : v.get<double>();
    };
    // Two integers are compared directly and not as doubles, which cannot tell 9007199254740992
    // from 9007199254740993. Mixed pairs such as 2 and 2.0 go on to the comparison by double
    // below.
    if (a.is_number_integer() && b.is_number_integer() && !a.is_number_float() &&
        !b.is_number_float())
      return a == b;
    return as_double(a) == as_double(b);
  }
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!python_equal(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    // With equal sizes, finding each key of `a` in `b` proves that the key sets are the same, so
    // `b` needs no pass of its own.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto other = b.find(it.key());
      if (other == b.end() || !python_equal(*it, *other)) return false;
    }
    return true;
  }
  return a == b;
}

// A string is taken without the quotes that its JSON form would have, so the result can be
// compared with a model's name.
QString text_of(const Json &value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return pytext::str(value);
}

// A command angle for the parameters file: "NA" counts as 0.
double command_angle(const Json &angle) {
  // The number 5 is used as it is and the text "5" goes through parse_float. Text that is neither
  // a number nor "NA" throws; paste_configuration calls this before it copies files or changes a
  // list, so such a value stops the paste with nothing done.
  if (angle.is_number()) return angle.get<double>();
  const QString text = text_of(angle);
  if (text == "NA") return 0.0;
  double value = 0.0;
  if (!pytext::parse_float(text, value))
    throw std::invalid_argument("command angle is not a number: " + text.toStdString());
  return value;
}

Json texts_json(const QStringList &texts) {
  // Starts as an explicit array so that an empty list becomes [] and not null.
  Json list = Json::array();
  for (const QString &t : texts) list.push_back(t.toStdString());
  return list;
}

QString geometry_folder(const AppState &state, const QString &project_name,
                        const QString &geometry_name) {
  return safe_path::join(state.data_dir, {project_name, "Geometries", geometry_name});
}

}  // namespace

// get_if gives null for an alternative the variant does not hold, so at most one branch applies.
// An analysis or a geometry stands for the project it belongs to. The result is null when nothing
// is selected or when that project is no longer listed.
std::shared_ptr<project::Project> destination_project(const AppState &state,
                                                      const PasteDestination &destination) {
  if (const auto *p = std::get_if<std::shared_ptr<project::Project>>(&destination)) return *p;
  if (const auto *a = std::get_if<std::shared_ptr<project::Analysis>>(&destination))
    return find_project(state, (*a)->parent_project_name);
  if (const auto *g = std::get_if<std::shared_ptr<geometry::Geometry>>(&destination))
    return find_project(state, (*g)->parent_project_name);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Projects
// ---------------------------------------------------------------------------

PasteOutcome paste_project(AppState &state, const project::Project &copied) {
  // Copies the project's own settings and none of its contents, hence the empty lists handed to
  // the writers below. "Wing" becomes "Wing-copy"; pasting "Wing" again is then refused, while
  // pasting the copy gives "Wing-copy-copy".
  const QString new_project_name = copied.name + "-copy";
  bool name_taken = false;
  for (const auto &p : state.project_list)
    if (p->name == new_project_name) {
      log_info("Cannot paste project : The desirable name is already used by another project.");
      name_taken = true;
    }
  if (name_taken) return {};
  if (!name_accepted("project", new_project_name)) return {};
  if (!folder_free("project", safe_path::join(state.data_dir, {new_project_name}))) return {};

  auto new_project = std::make_shared<project::Project>(
      new_project_name, copied.type, copied.comments, copied.reference_surface_area,
      copied.reference_pitching_length, copied.reference_yawing_length, copied.detail_size,
      copied.template_, false, 0);
  state.project_list.push_back(new_project);
  serialization::write_project_data_json(*new_project, {}, {}, {}, {});
  serialization::write_runs_data_json(new_project_name, {});
  return {true, "User copied a project: " + new_project_name};
}

// ---------------------------------------------------------------------------
// Geometries
// ---------------------------------------------------------------------------

PasteOutcome paste_geometry(AppState &state, const geometry::Geometry &copied,
                            const PasteDestination &destination) {
  if (std::holds_alternative<std::monostate>(destination)) return {};
  const std::shared_ptr<project::Project> dest = destination_project(state, destination);
  if (!dest) return {};

  // Geometry names only have to be unique within a project: "wing" of project A stays "wing" when
  // pasted into B and becomes "wing-copy" when pasted into A.
  const QString new_geom_name =
      dest->name != copied.parent_project_name ? copied.name : copied.name + "-copy";
  // A taken name does not end the paste at once. The type and airfoil checks below still run and
  // log, so one attempt shows their reasons too.
  bool name_taken = false;
  for (const auto &g : state.geometry_list)
    if (g->name == new_geom_name && g->parent_project_name == dest->name) {
      name_taken = true;
      log_info("Cannot paste geometry : The desirable name is already used by another geometry.");
    }

  // The type of the source project decides both whether the destination fits and which files are
  // copied, so the paste cannot go on without it.
  const std::shared_ptr<project::Project> parent = find_project(state, copied.parent_project_name);
  if (!parent) {
    log_info("Cannot paste geometry : The project of the copied geometry no longer exists.");
    return {};
  }
  const QString parentprojtype = parent->type;

  // Types fit when they are equal or share the NS_2D or NS_3D prefix, whatever follows it. A 2D
  // type never fits a 3D one.
  bool compatibility_check =
      dest->type == parentprojtype ||
      (dest->type.startsWith("NS_2D") && parentprojtype.startsWith("NS_2D")) ||
      (dest->type.startsWith("NS_3D") && parentprojtype.startsWith("NS_3D"));
  if (!compatibility_check)
    log_info("Cannot paste geometry : Incompatible parent project selected.");

  // The airfoil models that the vortex-lattice parts use, in order of first use.
  bool VLMmodels_check = true;
  std::vector<std::shared_ptr<model::Model>> airfoils_source;
  if (copied.type == "VLM") {
    QStringList airfoils_name;
    // Repeats are dropped and the first use sets the order: sections with A, B, A give {A, B}.
    auto collect = [&](const Json &airfoil) {
      const QString name = text_of(airfoil);
      if (!airfoils_name.contains(name)) airfoils_name << name;
    };
    // A "Body" names one airfoil for the whole part, the other part types one per section. at()
    // throws when an entry is missing, and nothing has been changed by then.
    for (const Json &part : copied.ref_parts) {
      if (text_of(part.at("type")) == "Body")
        collect(part.at("params").at("airfoil"));
      else
        for (const Json &section : part.at("params").at("sections")) collect(section.at("airfoil"));
    }
    // The search is limited to the source project, because a model of the same name elsewhere may
    // be a different one.
    for (const QString &airfoil : airfoils_name)
      for (const auto &m : state.model_list)
        if (m->parent_project_name == copied.parent_project_name && m->type == "Airfoil model" &&
            m->name == airfoil) {
          airfoils_source.push_back(m);
          break;
        }
    // A model of the same name in the destination is accepted only if type, comments and
    // parameters agree; the copying step below then leaves it in place and adds no second one. For
    // a paste within one project the source meets itself here and passes. python_equal keeps 1 and
    // 1.0 from counting as a difference.
    for (const auto &source : airfoils_source)
      for (const auto &m : state.model_list) {
        if (m->parent_project_name != dest->name || m->name != source->name) continue;
        if (m->type != source->type || m->comments != source->comments ||
            !python_equal(m->param_dict, source->param_dict)) {
          VLMmodels_check = false;
          log_info("Cannot paste VLM geometry : An airfoil model named " + m->name +
                   " already exists in the destination project but is different.");
          break;
        }
      }
  }

  if (name_taken) {
    log_info("Cannot paste geometry : Another geometry with the same name already exists.");
    return {};
  }
  if (!compatibility_check || !VLMmodels_check) return {};
  if (!name_accepted("geometry", new_geom_name)) return {};
  const QString geompath = geometry_folder(state, dest->name, new_geom_name);
  if (!folder_free("geometry", geompath)) return {};

  QString type;
  // NS projects have part files to duplicate, and their geometry type is the short "3D" or "2D".
  // Otherwise the geometry takes the project's type, and the thumbnail is the one file copied.
  if (parentprojtype.startsWith("NS_3D") || parentprojtype.startsWith("NS_2D")) {
    type = parentprojtype.startsWith("NS_3D") ? "3D" : "2D";
    serialization::duplicate_geometry_parts(copied.parent_project_name, copied.name, dest->name,
                                            new_geom_name);
  } else {
    type = parentprojtype;
    const QString srcimg = QDir(geometry_folder(state, copied.parent_project_name, copied.name))
                               .filePath("vlm-view.png");
    // Checked before the new folder is made, so that a refused paste leaves no
    // empty folder behind (which would block the next attempt).
    if (!QFileInfo(srcimg).isFile()) {
      log_info("Cannot paste geometry : The thumbnail " + QDir::toNativeSeparators(srcimg) +
               " of the copied geometry is missing.");
      return {};
    }
    // mkpath also makes missing parent folders. A failure throws before any list has changed.
    if (!QDir().mkpath(geompath))
      throw std::runtime_error("cannot create the folder " + geompath.toStdString());
    serialization::copy_anything(srcimg, QDir(geompath).filePath("vlm-view.png"));

    // Airfoils already in the destination were found equal above, so only the missing ones are
    // added: if the geometry uses A and B and the destination has B, only A is copied.
    QStringList already_existing_airfoils;
    for (const auto &m : state.model_list)
      if (m->parent_project_name == dest->name && m->type == "Airfoil model")
        already_existing_airfoils << m->name;
    for (const auto &source : airfoils_source) {
      if (already_existing_airfoils.contains(source->name)) continue;
      auto new_model =
          std::make_shared<model::Model>(source->name, source->type, source->comments, dest->name);
      new_model->param_dict = source->param_dict;
      state.model_list.push_back(new_model);
      log_info("Automatically copied a model associated with a geometry: " + new_model->name);
    }
  }

  // Only the geometry itself is copied. Its configurations are not, as nothing is added to
  // configuration_list.
  auto new_geometry = std::make_shared<geometry::Geometry>(
      new_geom_name, type, copied.comments, dest->name, copied.ref_parts, copied.shifting_parts,
      copied.part_rotations, copied.part_translations, copied.igs_units, copied.center_of_gravity,
      copied.hole_detection_points, copied.refinements, QStringList(), copied.main_parent,
      copied.other_parents, false);
  state.geometry_list.push_back(new_geometry);
  // The writer is handed the full lists, so this must follow the push_backs, or the new geometry
  // and airfoil models would not be in what it gets.
  serialization::update_project_json_file(*dest, state.analysis_list, state.geometry_list,
                                          state.configuration_list, state.model_list);
  return {true, "User copied a geometry: " + new_geom_name};
}

// ---------------------------------------------------------------------------
// Analyses
// ---------------------------------------------------------------------------

PasteOutcome paste_analysis(AppState &state, const project::Analysis &copied,
                            const PasteDestination &destination) {
  // Only a project or an analysis is a valid target. A selected geometry leaves `dest` null and
  // ends the paste, which is why destination_project, which would accept it, is not used.
  std::shared_ptr<project::Project> dest;
  if (const auto *p = std::get_if<std::shared_ptr<project::Project>>(&destination))
    dest = *p;
  else if (const auto *a = std::get_if<std::shared_ptr<project::Analysis>>(&destination))
    dest = find_project(state, (*a)->parent_project_name);
  if (!dest) return {};

  // The copy keeps the run IDs of its source, and the projects tree looks those up among the runs
  // of the analysis's own project, so they would not lead to the same runs in another one.
  if (dest->name != copied.parent_project_name) {
    log_info("Cannot paste analysis: An analysis cannot be pasted in another project.");
    return {};
  }
  const QString new_analysis_name = copied.name + "-copy";
  bool name_taken = false;
  for (const auto &a : state.analysis_list)
    if (a->name == new_analysis_name && a->parent_project_name == dest->name) {
      log_info("Cannot paste analysis: The desirable name is already used by another analysis.");
      name_taken = true;
    }
  if (name_taken) return {};
  if (!name_accepted("analysis", new_analysis_name)) return {};

  // Its own copies of every list and dictionary: editing one analysis (its run
  // IDs, its parameters) must never change the other.
  auto new_analysis = std::make_shared<project::Analysis>(
      new_analysis_name, copied.type, copied.comments, dest->name, copied.geometry,
      copied.configuration, copied.symmetry, copied.draft_wing_area, copied.draft_mac,
      copied.draft_cdmin, copied.draft_oswald, copied.draft_airfoil_data, copied.VLM_Cdmin,
      copied.VLM_mach, copied.VLM_area, copied.VLM_chord, copied.VLM_span, copied.VLM_iYsym,
      copied.VLM_iZsym, copied.VLM_Zsym, copied.VLM_density, copied.draft_airfoil_aoa_CL,
      std::vector<int>(copied.associated_runIDs), copied.CoGs, copied.locked);
  // The analysis page reads entries of param_dict (velocity, angle lists ...).
  new_analysis->param_dict = copied.param_dict;
  state.analysis_list.push_back(new_analysis);

  serialization::update_project_json_file(*dest, state.analysis_list, state.geometry_list,
                                          state.configuration_list, state.model_list);
  // No run is duplicated: both analyses list the same IDs, so a run 4 of the source appears under
  // each of them in the projects tree.
  serialization::write_runs_data_json(dest->name, state.run_list);
  return {true, "User copied an analysis: " + new_analysis_name};
}

// ---------------------------------------------------------------------------
// Configurations
// ---------------------------------------------------------------------------

PasteOutcome paste_configuration(AppState &state, const geometry::Configuration &copied,
                                 const PasteDestination &destination) {
  if (std::holds_alternative<std::monostate>(destination)) return {};
  const auto *geometry_ptr = std::get_if<std::shared_ptr<geometry::Geometry>>(&destination);
  // Both names are compared because geometries of different projects may share a name. A
  // configuration can only be pasted next to its source.
  if (geometry_ptr == nullptr || (*geometry_ptr)->name != copied.parent_geometry_name ||
      (*geometry_ptr)->parent_project_name != copied.parent_project_name) {
    log_info(
        "Cannot paste configuration. Destination geometry and project should be the same as the "
        "source.");
    return {};
  }
  // A reference to the listed geometry, not a copy of it: the new configuration's name is appended
  // through it below.
  geometry::Geometry &geom = **geometry_ptr;

  const QString new_config_name = copied.name + "-copy";
  bool name_taken = false;
  // The name only has to be free within this geometry; other geometries may use it.
  for (const auto &c : state.configuration_list)
    if (c->name == new_config_name && c->parent_project_name == geom.parent_project_name &&
        c->parent_geometry_name == geom.name) {
      log_info(
          "Cannot paste configuration : The desirable name is already used by another "
          "configuration.");
      name_taken = true;
    }
  if (name_taken) return {};

  const std::shared_ptr<project::Project> proj = find_project(state, geom.parent_project_name);
  if (!proj) return {};
  if (!name_accepted("configuration", new_config_name)) return {};

  bool files_ok = true;
  // Configuration files are duplicated for the NS types only. For other types this block is
  // skipped and files_ok stays true.
  if (proj->type.startsWith("NS_")) {
    const QString folder = safe_path::join(
        state.data_dir, {proj->name, "Geometries", geom.name, "Configurations", new_config_name});
    if (!folder_free("configuration", folder)) return {};

    // These numbers serve the parameters file only. The new configuration gets the source's own
    // values further down, so an angle of "NA" is 0 in the file and stays "NA" in the object.
    const double pitch = command_angle(copied.pitch);
    const double yaw = command_angle(copied.yaw);
    const double roll = command_angle(copied.roll);
    const double flaps = command_angle(copied.flaps);
    const double airbrake = command_angle(copied.airbrake);
    // One entry per command mixing model of the project, in list order, as a pair of name and
    // values. at() throws if a model lacks its values, which is still before any file is copied.
    geometry::CommandMixingList command_mixing_list;
    for (const auto &m : state.model_list)
      if (m->parent_project_name == geom.parent_project_name && m->type == "Command mixing model")
        command_mixing_list.emplace_back(
            m->name, morvix::Command_mixing(m->param_dict.at("command_mixing_values")));

    // The array has no keys, so each value is known by its position alone. Adding, removing or
    // moving an entry shifts those after it and must be matched by whatever reads the list.
    const Json cfg_parameters = Json::array({
        proj->reference_surface_area,
        proj->reference_pitching_length,
        proj->reference_yawing_length,
        dorlent::length_unit_conversion(1.0, geom.igs_units, "m").to_json(),
        proj->detail_size,
        geom.type.toStdString(),
        geom.center_of_gravity,
        geom.hole_detection_points,
        texts_json(geom.export_custom_part_rotations(pitch, yaw, roll, flaps, airbrake,
                                                     command_mixing_list)),
        texts_json(copied.solving_duration),
        proj->meshminLvl.toStdString(),
        proj->prism_expansion_ratio,
        texts_json(geom.export_custom_part_translations()),
        copied.speedFactor,
        copied.blockmeshYrotate,
    });
    files_ok = serialization::duplicate_configuration_files(proj->name, geom.name, copied.name,
                                                            new_config_name, cfg_parameters);
  }
  // Returning here, before the object is made, keeps a configuration whose files could not be
  // copied out of the lists and the project file.
  if (!files_ok) {
    log_warning("An error occurred during the copy of files to copy-paste the configuration: " +
                new_config_name);
    return {};
  }

  // The constructor takes only the names and the type; the other settings follow one by one. A
  // field added to Configuration must be added here too, or the copy keeps its default. The status
  // is not carried over, so the copy does not inherit "Built" from its source.
  auto new_config = std::make_shared<geometry::Configuration>(
      new_config_name, copied.type, copied.parent_project_name, copied.parent_geometry_name);
  new_config->pitch = copied.pitch;
  new_config->yaw = copied.yaw;
  new_config->roll = copied.roll;
  new_config->flaps = copied.flaps;
  new_config->airbrake = copied.airbrake;
  new_config->massflowrates = copied.massflowrates;
  new_config->exchangers = copied.exchangers;
  new_config->rotors = copied.rotors;
  new_config->VLM_masses = copied.VLM_masses;
  new_config->custom_exports = copied.custom_exports;
  new_config->solving_duration = copied.solving_duration;
  new_config->speedFactor = copied.speedFactor;
  new_config->blockmeshYrotate = copied.blockmeshYrotate;
  new_config->clean_after_processing = copied.clean_after_processing;
  new_config->mass_units = copied.mass_units;
  state.configuration_list.push_back(new_config);
  // Needed as well as the entry in configuration_list: the geometries tree shows a configuration
  // only when its geometry lists the name.
  geom.associated_configurations.append(new_config_name);

  serialization::update_project_json_file(*proj, state.analysis_list, state.geometry_list,
                                          state.configuration_list, state.model_list);
  return {true, "User copied a configuration: " + new_config_name};
}

// ---------------------------------------------------------------------------
// Models and objectives definitions
// ---------------------------------------------------------------------------

PasteOutcome paste_model(AppState &state, const model::Model &copied,
                         const PasteDestination &destination) {
  // An analysis or a geometry is as good a target as a project, since each leads to the project
  // that will hold the model.
  const std::shared_ptr<project::Project> dest = destination_project(state, destination);
  if (!dest) return {};
  const QString new_model_name =
      dest->name != copied.parent_project_name ? copied.name : copied.name + "-copy";
  bool name_taken = false;
  // Models of all types share one set of names per project, so an airfoil model and a power model
  // cannot both take the same one.
  for (const auto &m : state.model_list)
    if (m->name == new_model_name && m->parent_project_name == dest->name) {
      log_info("Cannot paste model : The desirable name is already used by another model.");
      name_taken = true;
    }
  if (name_taken) return {};
  if (!name_accepted("model", new_model_name)) return {};

  auto new_model =
      std::make_shared<model::Model>(new_model_name, copied.type, copied.comments, dest->name);
  // The constructor is not given the parameters, so they are set apart, and before the project
  // file is written from the list.
  new_model->param_dict = copied.param_dict;
  state.model_list.push_back(new_model);
  for (const auto &p : state.project_list)
    if (p->name == new_model->parent_project_name)
      serialization::update_project_json_file(*p, state.analysis_list, state.geometry_list,
                                              state.configuration_list, state.model_list);
  return {true, "User copied a model: " + new_model_name};
}

// Objectives definitions belong to no project, so there is no destination to resolve, "-copy" is
// added every time, and the name must be free in the whole list.
PasteOutcome paste_objective(AppState &state, const objectives::Objecti &copied) {
  const QString new_objecti_name = copied.name + "-copy";
  bool name_taken = false;
  for (const auto &o : state.objectives_list)
    if (o->name == new_objecti_name) {
      log_info(
          "Cannot paste objectives definition : The desirable name is already used by another "
          "objectives definition.");
      name_taken = true;
    }
  if (name_taken) return {};
  if (!name_accepted("objectives definition", new_objecti_name)) return {};

  state.objectives_list.push_back(std::make_shared<objectives::Objecti>(
      new_objecti_name, copied.type, copied.comments, copied.parameters));
  // Written from the complete list, so the new entry has to be in it first. No project file is
  // touched.
  serialization::write_objectives_data_json(state.objectives_list);
  return {true, "User copied an objectives definition: " + new_objecti_name};
}

}  // namespace clipboard
