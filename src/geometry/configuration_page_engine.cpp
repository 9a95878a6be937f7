/*
 * Reads what a build leaves in a configuration folder, turns stored values into row texts, and
 * decides whether a configuration may be built or deleted. The functions work on the AppState
 * lists passed in, and only delete_configuration() changes them. Folder paths are put together
 * from the project, geometry and configuration names by safe_path::join(), which can throw
 * UnsafePathError. The two refusal functions answer with an empty text when nothing stands in the
 * way. Deletion does not ask deletion_refusal() itself, so that has to happen before the call.
 */
#include "geometry/configuration_page_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Journex.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "runs/Run.h"
#include "serialization/project_files.h"

namespace geometry {

namespace {

// The logger is set up on the first call and kept for later ones.
journex::Logger &page_logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

// Ascending order of character codes, as the build scripts' names are compared.
QStringList sorted_by_codes(QStringList names) {
  std::sort(names.begin(), names.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
  return names;
}

// An UnsafePathError from the join passes through here and through configuration_folder_of(); both
// the mesh search and the deletion catch it.
QString geometry_folder(const AppState &state, const Configuration &c) {
  return safe_path::join(state.data_dir,
                         {c.parent_project_name, "Geometries", c.parent_geometry_name});
}

QString configuration_folder_of(const AppState &state, const Configuration &c) {
  return safe_path::join(geometry_folder(state, c), {"Configurations", c.name});
}

}  // namespace

BuildLogs list_build_logs(const QString &configuration_folder) {
  BuildLogs logs;
  const QDir dir(configuration_folder + "/logs");
  if (!dir.exists()) return logs;
  // Sorting once before the split keeps the three lists in the same order without sorting each.
  const QStringList names =
      sorted_by_codes(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  for (const QString &name : names) {
    // Only the ending counts, and it is case-sensitive: "mesh.log.warning" is a warning file,
    // while "mesh.LOG" is left out of every list.
    if (name.endsWith(".warning")) {
      logs.warningfiles << name;
      logs.entries << name;
    } else if (name.endsWith(".log")) {
      logs.logfiles << name;
      logs.entries << name;
    }
  }
  return logs;
}

QString warnings_sentence(int warning_count) {
  if (warning_count <= 0) return QString();
  if (warning_count == 1) return "1 warning. See the logs below.";
  return QString::number(warning_count) + " warnings. See the logs below.";
}

std::optional<QStringList> list_build_images(const QString &configuration_folder) {
  const QDir dir(configuration_folder + "/IMG");
  // No value means there is no folder; an existing folder without images gives an empty list, so
  // the caller can tell the two apart.
  if (!dir.exists()) return std::nullopt;
  return sorted_by_codes(dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
}

bool build_started_marker(const QString &configuration_folder) {
  return QFileInfo::exists(configuration_folder + "/cfgSTARTED");
}

QString read_build_log(const QString &configuration_folder, const QString &name) {
  // The name becomes part of a path, so it must be a plain one: anything else is refused before a
  // file is opened.
  if (!safe_path::is_plain_name(name))
    throw std::runtime_error("not a log name: " + name.toStdString());
  QFile file(configuration_folder + "/logs/" + name);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + file.fileName().toStdString() + ": " +
                             file.errorString().toStdString());
  const QByteArray bytes = file.readAll();
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder does its work when its result is turned into a QString, so hasError() has an
  // answer only after this line.
  QString text = decoder.decode(bytes);
  if (decoder.hasError())
    throw std::runtime_error("not UTF-8 text: " + file.fileName().toStdString());
  // Pairs go first: were the lone CR replaced before them, "a\r\nb" would become "a\n\nb" and gain
  // an empty line.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

// Null entries in the list are skipped, and the first match ends the search.
std::optional<QString> project_template(const AppState &state, const Configuration &configuration) {
  for (const auto &p : state.project_list)
    if (p && p->name == configuration.parent_project_name) return p->template_;
  return std::nullopt;
}

// The checks run in a fixed order and the first that fails gives the text, so on another system
// the reader sees the Linux message even while the status is "Building...". The system's name
// comes in as an argument, which lets the rule be tried for any system.
QString build_refusal(const AppState &state, const Configuration &configuration,
                      const QString &os_name) {
  if (os_name != "Linux") return build_only_on_linux_text;
  if (configuration.status == "Starting" || configuration.status == "Building...")
    return "A build of this configuration is already under way.";
  if (!project_template(state, configuration))
    return "No project " + configuration.parent_project_name + " to take the case template from.";
  return QString();
}

QSize fitted_image_size(const QSize &image_size) {
  // A width or height of zero or less gives the invalid QSize (-1 × -1), so a caller has to check
  // before scaling to it. An 800 × 600 image becomes 1200 × 900, the height being the side that
  // limits it.
  if (image_size.isEmpty()) return QSize();
  return image_size.scaled(1600, 900, Qt::KeepAspectRatio);
}

int image_label_height(int label_width) {
  // The product comes before the division: a width of 1000 gives 9000 / 16 = 562, whereas 9 / 16
  // on its own would be 0 in integers.
  return label_width * 9 / 16;
}

int image_frame_height(int label_width) {
  // Must follow the formula of image_label_height(), with 50 more for the frame: a width of 1000
  // gives 612.
  return label_width * 9 / 16 + 50;
}

std::optional<QString> previous_image(const QStringList &images, const QString &current) {
  const qsizetype i = images.indexOf(current);
  // An empty list also ends here, because indexOf() finds nothing in it; last() is therefore not
  // called on an empty list. With a single image the function returns that same image.
  if (i < 0) return std::nullopt;
  return i == 0 ? images.last() : images.at(i - 1);
}

std::optional<QString> next_image(const QStringList &images, const QString &current) {
  const qsizetype i = images.indexOf(current);
  if (i < 0) return std::nullopt;
  // The mirror of previous_image(): in [a, b, c] the name after c is a.
  return i == images.size() - 1 ? images.first() : images.at(i + 1);
}

QString plain_text(const Json &value) {
  return pytext::str(value);
}

QString flow_rate_text(double rate_kg_s, const QString &unit) {
  return dorlent::mass_flow_rate_unit_conversion(rate_kg_s, "kg/s", unit).text();
}

QString coordinate_text(double metres, const QString &unit) {
  return dorlent::float_to_string(dorlent::length_unit_conversion(metres, "m", unit));
}

QString length_text(double value, const QString &from_unit, const QString &unit) {
  return dorlent::length_unit_conversion(value, from_unit, unit).text();
}

QString area_text(double value, const QString &from_unit, const QString &unit) {
  return dorlent::area_unit_conversion(value, from_unit, unit).text();
}

// The number is read only to recognise a rotor at rest; the text shows the stored value as it is.
// A speed stored as the text "0.0" therefore counts as deactivated just like the number 0, and
// "2500" is shown without a decimal part.
QString rotor_model_text(const QString &model, const Json &rpm, const Json &inlet_mode) {
  double speed = 0.0;
  if (rpm.is_number()) {
    speed = rpm.get<double>();
  } else if (rpm.is_string()) {
    bool ok = false;
    speed = QString::fromStdString(rpm.get<std::string>()).trimmed().toDouble(&ok);
    if (!ok) throw std::invalid_argument("rotor speed is not a number: " + rpm.get<std::string>());
  } else {
    throw std::invalid_argument("rotor speed is not a number");
  }
  if (speed == 0.0) return "No model. (deactivated)";
  return model + " (" + plain_text(rpm) + " RPM) " + plain_text(inlet_mode) + " inlet velocity";
}

QString vlm_commands_text(const Configuration &c) {
  QString text;
  // Only the exact text "NA" stands for a command that is not set. A number counts as set even
  // when it is 0, so a pitch of 0 with the rest at "NA" gives "Pitch ", trailing blank included.
  const auto set = [](const Json &v) { return !(v.is_string() && v.get<std::string>() == "NA"); };
  if (set(c.pitch)) text += "Pitch ";
  if (set(c.yaw)) text += "Yaw ";
  if (set(c.roll)) text += "Roll ";
  if (set(c.flaps)) text += "Flaps ";
  if (set(c.airbrake)) text += "Airbrake ";
  return text.isEmpty() ? "(None)" : text;
}

QString address_text(const Configuration &c) {
  return c.parent_project_name + " > " + c.parent_geometry_name + " > " + c.name;
}

// A value that is not an array gives the empty text, and so does an empty array.
QString parts_text(const Json &parts) {
  QStringList names;
  if (parts.is_array())
    for (const Json &p : parts)
      names << (p.is_string() ? QString::fromStdString(p.get<std::string>()) : plain_text(p));
  return names.join(" + ");
}

// Project, geometry and configuration names must match together, since a configuration of the same
// name may exist under another geometry.
bool configuration_in_use(const AppState &state, const Configuration &c) {
  for (const auto &r : state.run_list)
    if (r && r->parent_project_name == c.parent_project_name &&
        r->geometry == c.parent_geometry_name && r->configuration == c.name)
      return true;
  for (const auto &a : state.analysis_list)
    if (a && a->parent_project_name == c.parent_project_name &&
        a->geometry == c.parent_geometry_name && a->configuration == c.name)
      return true;
  return false;
}

QString deletion_refusal(const AppState &state, const Configuration &c) {
  if (c.status == "Starting" || c.status == "Building...")
    return "This configuration cannot be deleted while it is being built (status " + c.status +
           ").";
  if (configuration_in_use(state, c))
    return "This configuration is used by an analysis or a run and cannot be deleted.";
  return QString();
}

// Ownership is read from the folder names alone, so the result depends on the sibling
// configurations still being in the list. An unsafe path or a missing "Meshes" folder gives an
// empty list.
QStringList configuration_mesh_folders(const AppState &state, const Configuration &c) {
  QStringList out;
  QString meshes;
  try {
    meshes = safe_path::join(geometry_folder(state, c), {"Meshes"});
  } catch (const safe_path::UnsafePathError &) {
    return out;
  }
  const QDir dir(meshes);
  if (!dir.exists()) return out;
  // Longer names of sibling configurations that begin with this one's: their
  // mesh folders share the prefix and must stay.
  QStringList longer;
  // Entries with the very same name are kept out of `longer`: such a name would match each folder
  // found below and nothing would be returned.
  for (const auto &other : state.configuration_list)
    if (other && other.get() != &c && other->parent_project_name == c.parent_project_name &&
        other->parent_geometry_name == c.parent_geometry_name && other->name != c.name &&
        other->name.startsWith(c.name))
      longer << other->name;
  for (const QFileInfo &entry :
       dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    // A link to a folder passes the Dirs filter, so it is dropped here and the deletion does not
    // reach into what it points to.
    if (entry.isSymLink() || !entry.isDir()) continue;
    const QString name = entry.fileName();
    if (!name.startsWith(c.name)) continue;
    // With configurations "A1" and "A10", deleting "A1" takes "A1_fine"; "A10_fine" also begins
    // with "A1", but it begins with "A10" too and stays.
    const bool sibling = std::any_of(longer.begin(), longer.end(),
                                     [&name](const QString &o) { return name.startsWith(o); });
    if (!sibling) out << entry.absoluteFilePath();
  }
  return out;
}

namespace {

// Failures end in the log and not in an exception or a result, so the caller goes on with its next
// folder.
void remove_tree_logged(const QString &path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) {
    page_logger()->error("error during configuration deletion :{}",
                         ("[Errno 2] No such file or directory: '" + path + "'").toStdString());
    return;
  }
  if (!QDir(path).removeRecursively())
    page_logger()->error("error during configuration deletion :{}",
                         ("could not remove '" + path + "'").toStdString());
}

}  // namespace

// The order matters: mesh folders are chosen first, then the lists change, then the folders go,
// and the project file is written last. A null pointer does nothing.
void delete_configuration(AppState &state, const std::shared_ptr<Configuration> &configuration) {
  if (!configuration) return;
  const Configuration &c = *configuration;
  page_logger()->info("This configuration will be deleted : {}", c.name.toStdString());
  // The mesh folders are chosen while the siblings are still listed.
  const QStringList meshes = configuration_mesh_folders(state, c);
  for (const auto &g : state.geometry_list) {
    if (!g || g->name != c.parent_geometry_name ||
        g->parent_project_name != c.parent_project_name ||
        !g->associated_configurations.contains(c.name))
      continue;
    // Must be worked out before the name is removed. With ["A"], deleting A unlocks the geometry;
    // with ["A", "B"] it stays locked for B. After the removal the comparison could no longer
    // recognise the last configuration.
    g->locked = !(g->associated_configurations == QStringList{c.name});
    g->associated_configurations.removeOne(c.name);
    break;
  }
  auto &list = state.configuration_list;
  // The search compares pointers and not names, so another configuration with an equal name is
  // left in the list.
  const auto it = std::find(list.begin(), list.end(), configuration);
  if (it != list.end()) list.erase(it);

  // By now the lists no longer hold the configuration; a path that cannot be built is logged, and
  // the mesh folders and the project file still get their turn.
  try {
    remove_tree_logged(configuration_folder_of(state, c));
  } catch (const safe_path::UnsafePathError &e) {
    page_logger()->error("error during configuration deletion :{}", e.what());
  }
  for (const QString &mesh : meshes) remove_tree_logged(mesh);

  for (const auto &p : state.project_list) {
    if (!p || p->name != c.parent_project_name) continue;
    try {
      // Written from the reduced lists, so it has to stay after the removals above. A failure here
      // is only logged: the configuration stays out of the lists in memory.
      serialization::update_project_json_file(*p, state.analysis_list, state.geometry_list,
                                              state.configuration_list, state.model_list);
    } catch (const std::exception &e) {
      page_logger()->error("error during configuration deletion :{}", e.what());
    }
  }
}

}  // namespace geometry
