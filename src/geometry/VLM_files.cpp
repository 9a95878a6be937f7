/*
 * Writes the input files of a VLM analysis into the project's VLM folder: an .avl file, a .dat
 * file for each airfoil name returned with the avl text, and a .mass file when a saved analysis
 * has masses. Both entry points make the folder, build the avl text, replace the old files and
 * return the airfoil names that have no model. A failed write is only logged and the work goes on,
 * whereas a folder that cannot be made, an old file that cannot be removed or an unusable input
 * value throws.
 */
#include "geometry/VLM_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/safe_path.h"
#include "serialization/serialization.h"
#include "vlm/avl_texts.h"

namespace serialization {
namespace {

// The project name has to be a plain name, or safe_path::join throws before anything is created. A
// folder that already exists counts as made.
QString VLM_folder_made(const QString &project_name) {
  const QString folder = safe_path::join(app().data_dir, {project_name, "VLM"});
  if (!QDir().mkpath(folder)) throw Error("could not create the folder " + folder);
  return folder;
}

void remove_existing(const QString &path) {
  if (QFileInfo::exists(path) && !QFile::remove(path)) throw Error("could not remove " + path);
}

// Writes the text; returns the failure's description, empty on success.
QString write_text(const QString &path, const QString &text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return file.errorString();
  const QByteArray bytes = text.toUtf8();
  // QFile buffers its output, so the flush brings a late failure, such as a full disk, to light
  // while it can still be returned; closing in the destructor would report nothing.
  if (file.write(bytes) != bytes.size() || !file.flush()) return file.errorString();
  return {};
}

// Integers pass as well and are converted; a null, a boolean or a numeric string such as "0.3"
// throws, with `what` naming the field in the message.
double number(const Json &value, const char *what) {
  if (!value.is_number())
    throw std::invalid_argument(std::string("the analysis's ") + what + " is not a number");
  return value.get<double>();
}

// Follows Python's truth rules: null, 0, "" and empty containers are false, while the string "0"
// is true because only its length counts.
bool truth(const Json &value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_string()) return !value.get<std::string>().empty();
  return !value.is_null() && !value.empty();
}

QStringList write_airfoils(const QString &folder, const QStringList &names,
                           const AirfoilModelList &airfoil_model_list, const QString &error_head) {
  QStringList missing;
  for (const QString &name : names) {
    const QString path = safe_path::join(folder, {name + ".dat"});
    // Removal comes before the search for a model, so a name without one does not keep a .dat file
    // from an earlier run.
    remove_existing(path);
    const model::Model *found = nullptr;
    // The first model with the name wins, and null entries in the list are passed over.
    for (const auto &m : airfoil_model_list)
      if (m && m->name == name) {
        found = m.get();
        break;
      }
    if (!found) {
      if (!missing.contains(name)) {
        missing << name;
        log_error(error_head + "  error :no airfoil model named " + name);
      }
      continue;
    }
    // A string is written as it stands and other data as JSON text. at() throws when the model has
    // no "airfoil_data", which ends the whole save, not just this airfoil.
    const Json &data = found->param_dict.at("airfoil_data");
    const QString text = data.is_string() ? QString::fromStdString(data.get<std::string>())
                                          : QString::fromStdString(data.dump());
    const QString error = write_text(path, text);
    if (!error.isEmpty()) log_error(error_head + "  error :" + error);
  }
  return missing;
}

}  // namespace

QStringList save_VLM_files(const geometry::Geometry &geometry,
                           const geometry::Configuration &config, const project::Analysis &analysis,
                           const AirfoilModelList &airfoil_model_list) {
  const QString project = analysis.parent_project_name;
  const QString folder = VLM_folder_made(project);
  if (geometry.center_of_gravity.size() < 3)
    throw std::invalid_argument("the geometry's centre of gravity has fewer than three values");

  // The head is filled before any old file is removed, so a value that number() refuses leaves the
  // earlier .avl file in place.
  vlm::AvlHead head;
  head.case_title = analysis.name;
  head.mach = number(analysis.VLM_mach, "VLM_mach");
  head.iYsym = truth(analysis.VLM_iYsym);
  head.iZsym = truth(analysis.VLM_iZsym);
  head.Zsym = number(analysis.VLM_Zsym, "VLM_Zsym");
  head.ref_area = number(analysis.VLM_area, "VLM_area");
  head.ref_chord = number(analysis.VLM_chord, "VLM_chord");
  head.ref_span = number(analysis.VLM_span, "VLM_span");
  head.cogX = geometry.center_of_gravity[0];
  head.cogY = geometry.center_of_gravity[1];
  head.cogZ = geometry.center_of_gravity[2];
  head.CDp = number(analysis.VLM_Cdmin, "VLM_Cdmin");
  const auto [avl_text, airfoils] = vlm::make_avl_file_content(geometry.ref_parts, head);

  // The analysis name becomes part of a file name, so one holding a slash throws here.
  const QString avl_path = safe_path::join(folder, {analysis.name + ".avl"});
  remove_existing(avl_path);
  QString error = write_text(avl_path, avl_text);
  if (!error.isEmpty())
    log_error("could not create  avl file for analyses : " + project + "/" + analysis.name +
              "  error :" + error);

  const QStringList missing =
      write_airfoils(folder, airfoils, airfoil_model_list,
                     "could not create vlm airfoil files for project : " + project);
  log_debug("serialization: avl files have been for analysis : " + project + "/" + analysis.name);

  if (config.VLM_masses.empty()) return missing;
  const QString mass_path = safe_path::join(folder, {analysis.name + ".mass"});
  QString mass_text;
  try {
    mass_text = vlm::make_mass_file_content(config.VLM_masses, analysis.name, geometry.name,
                                            config.name, config.mass_units, geometry.igs_units, "s",
                                            9.81, number(analysis.VLM_density, "VLM_density"));
  } catch (const std::exception &e) {
    log_error("could not create mass file for analyses : " + project + "/" + analysis.name +
              "  error :" + QString::fromUtf8(e.what()));
    // By now the new .avl and .dat files are written. Removing the old .mass file keeps it from
    // standing beside them with outdated masses, and the rethrow lets the caller know that the
    // save is incomplete.
    QFile::remove(mass_path);
    throw;
  }
  error = write_text(mass_path, mass_text);
  if (!error.isEmpty())
    log_error("could not create mass file for analyses : " + project + "/" + analysis.name +
              "  error :" + error);
  return missing;
}

QStringList save_tmp_VLM_files(const QString &project_name, const Json &parts,
                               const AirfoilModelList &airfoil_model_list, bool title_is_hotkeys) {
  const QString folder = VLM_folder_made(project_name);
  // The flag only chooses whether the key list is passed along with the parts; the airfoil names
  // come back in both cases.
  const auto [avl_text, airfoils] =
      title_is_hotkeys
          ? vlm::make_avl_file_content(
                parts,
                QString("Hotkeys: [L]eft [R]ight [U]p [D]own [P]an [Z]oom [E]xpand [N]ormalize "
                        "[Space]exit"))
          : vlm::make_avl_file_content(parts);
  // The fixed name needs no check, and each call replaces the project's previous temporary file.
  // The .dat files get the same folder and names as in save_VLM_files, so they replace those of a
  // saved analysis that uses the same airfoils.
  const QString avl_path = QDir(folder).filePath("temporary_file.avl");
  remove_existing(avl_path);
  const QString error = write_text(avl_path, avl_text);
  if (!error.isEmpty())
    log_error("could not create temporary files for project : " + project_name +
              "  error :" + error);
  const QStringList missing =
      write_airfoils(folder, airfoils, airfoil_model_list,
                     "could not create temporary vlm airfoil files for project : " + project_name);
  log_debug("serialization: temporary avl files have been made in project : " + project_name);
  return missing;
}

}  // namespace serialization
