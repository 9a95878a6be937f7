#pragma once
// What the geometries screen's configuration page decides without drawing: the
// build logs and images found in a configuration folder, the texts of its
// status and rows, the unit conversions of its values, the refusal of a build
// or a deletion, and the deletion itself.  Qt Core only; pages call these and
// never read a configuration folder themselves.
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/Json.h"

struct AppState;

namespace geometry {

class Configuration;

// ---- status display ------------------------------------------------------

// The ".log" and ".warning" names of a "logs" folder, in ascending order of
// character codes (B.log before a.log), interleaved as found.
struct BuildLogs {
  QStringList entries;       // what the log choice lists, before its blank entry
  QStringList logfiles;      // the ".log" names
  QStringList warningfiles;  // the ".warning" names
};
// A missing folder counts as an empty one.
BuildLogs list_build_logs(const QString &configuration_folder);

// "1 warning. See the logs below.", "2 warnings. See the logs below."; the
// empty text for none.
QString warnings_sentence(int warning_count);

// The regular files of the "IMG" folder, sorted by character codes; no value
// when the folder does not exist.
std::optional<QStringList> list_build_images(const QString &configuration_folder);

// True when the folder holds the marker "cfgSTARTED".
bool build_started_marker(const QString &configuration_folder);

// The whole file logs/<name> as UTF-8 text, line ends made LF.  Throws
// std::runtime_error when it is missing, unreadable or not valid UTF-8.
QString read_build_log(const QString &configuration_folder, const QString &name);

inline constexpr const char *build_failed_text =
    "Building process failed. Check log files in the configuration directory for more info.";
inline constexpr const char *build_only_on_linux_text =
    "Error : Building the configuration can only be done on Linux with Openfoam compiled.";

// Why the page refuses to start a build now, or the empty text: not Linux,
// a build already under way, no project to take the case template from.
QString build_refusal(const AppState &state, const Configuration &configuration,
                      const QString &os_name);
// The case template of the first project named like the configuration's;
// no value when there is none.
std::optional<QString> project_template(const AppState &state, const Configuration &configuration);

// ---- images -------------------------------------------------------------

// The largest size that fits in 1600 × 900 keeping the aspect ratio (smaller
// images are enlarged).
QSize fitted_image_size(const QSize &image_size);
// The image label's height for its width (16:9, truncated) and the frame's.
int image_label_height(int label_width);
int image_frame_height(int label_width);
// The name before / after `current` in `images`, wrapping round; no value when
// `current` is not one of them.
std::optional<QString> previous_image(const QStringList &images, const QString &current);
std::optional<QString> next_image(const QStringList &images, const QString &current);

// ---- texts and conversions of the rows ------------------------------------

// Python's str() of a stored value: a text unchanged, 2500.0, 1e-05, 3.
QString plain_text(const Json &value);
// A rate in kg/s written in `unit`, shortest text ("30.0"), or "Conversion Error".
QString flow_rate_text(double rate_kg_s, const QString &unit);
// A length in m written in `unit` with 4 decimals at most ("1250", "-0.01").
QString coordinate_text(double metres, const QString &unit);
// A project reference value written in `unit`, shortest text ("250.0").
QString length_text(double value, const QString &from_unit, const QString &unit);
QString area_text(double value, const QString &from_unit, const QString &unit);
// "<model> (<rpm> RPM) <mode> inlet velocity", or "No model. (deactivated)"
// for a rotor at 0 RPM.  Throws std::invalid_argument for an RPM that is not a number.
QString rotor_model_text(const QString &model, const Json &rpm, const Json &inlet_mode);
// "Pitch Yaw " ... for the commands set, "(None)" when none is.
QString vlm_commands_text(const Configuration &configuration);
// "<project> > <geometry> > <configuration>".
QString address_text(const Configuration &configuration);
// Part names joined with " + ".
QString parts_text(const Json &parts);
// True when a run or an analysis of the configuration's project names it.
bool configuration_in_use(const AppState &state, const Configuration &configuration);

// ---- deletion -------------------------------------------------------------

// Why the configuration cannot be deleted now, or the empty text: its build
// is starting or running (the workers still write in its folder), or a run or
// an analysis uses it (looked up now, not the stored flag).
QString deletion_refusal(const AppState &state, const Configuration &configuration);

// The sub-folders of the geometry's "Meshes" folder that belong to the
// configuration: names beginning with its name, except those that begin with
// the longer name of another configuration of the same geometry.
QStringList configuration_mesh_folders(const AppState &state, const Configuration &configuration);

// Takes the configuration out of its geometry and of the configuration list,
// removes its folder and its mesh folders (failures logged, the deletion goes
// on) and rewrites its project's file.  Logs "This configuration will be
// deleted : <name>".
void delete_configuration(AppState &state, const std::shared_ptr<Configuration> &configuration);

}  // namespace geometry
