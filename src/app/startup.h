#pragma once
// The start-up steps that need no window: the program folder, the
// single-instance guard, Qt's scaling variables, the loading of the saved data
// into the program's state and the user-manual index.  Qt Core only, so that
// each step can be tested over a prepared data directory.
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

#include "core/Json.h"

class QLockFile;
struct AppState;

namespace startup {

// The folder of the running program: the real file behind /proc/self/exe, else
// the folder part of `argv0` made absolute against the starting folder.
QString program_folder(const QString &argv0);

// Takes the guard that keeps a second Nimbrel from running on `data_dir`;
// nullptr when another living process holds it.  The guard is released when
// the returned object is destroyed (or the process ends).
std::unique_ptr<QLockFile> take_single_instance_guard(const QString &data_dir);
// What a second instance prints on standard error before it ends.
QString already_running_text(const QString &data_dir);

// The value for QT_SCALE_FACTOR given the setting UI_scale_coef: none when the
// coefficient rounds to "1.00", else the setting as stored ("1.2", not "1.20").
// `valid` (when given) tells whether the setting read as a number; a setting
// that does not gives none.
std::optional<QString> scale_factor_text(const Json &ui_scale_coef, bool *valid = nullptr);
// Sets QT_AUTO_SCREEN_SCALE_FACTOR and, when needed, QT_SCALE_FACTOR from
// settings["UI_scale_coef"].  A coefficient that is not a number is logged and
// the built-in default coefficient is used instead.
void set_scaling_environment(const Json &settings);

// Why the window could not open, or empty: with neither QT_QPA_PLATFORM,
// DISPLAY nor WAYLAND_DISPLAY set, Qt would abort when the window system
// cannot be reached.
QString missing_display_reason();

// Entry names sorted by their lower-case forms, compared code unit by code unit;
// equal lower-case names keep their listing order.
QStringList order_entries(const QStringList &listing);
// Every entry of `data_dir` (files and folders), in the order of order_entries.
QStringList ordered_data_dir_entries(const QString &data_dir);

// Gives the run component what it needs of the components above it: the
// configuration-folder writer of the failure marking.
void install_run_hooks();

// The loading steps, over `state` (whose lists are expected empty):
// projects with their analyses, geometries, configurations, models and runs,
// in folder order; a folder whose project cannot be read is logged and passed over.
void load_projects(AppState &state);
// One status poll per run of run_list that can still change (not "Finished" or
// "Failed"), in list order.
void start_run_polls(AppState &state);
// queue_list from the queue file, matched to run_list by project name and run ID.
void load_queue(AppState &state);
void load_objectives(AppState &state);
// computer_list from the cluster file (queue processing off), plus "localhost"
// with the built-in default core count when the cluster has none.
void load_cluster(AppState &state);
// All of the above, in the start-up order.
void load_saved_data(AppState &state);

// The help-key index of the user manual: chapter title -> page path.
std::map<QString, QString> parse_manual_index(const QString &table_of_contents,
                                              const QString &manual_dir);
// Reads manual_dir/node1.html; logs and gives an empty index when it is missing
// or unreadable.
std::map<QString, QString> read_manual_index(const QString &manual_dir);

}  // namespace startup
