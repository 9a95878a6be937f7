#pragma once
// The run's status poll and failure marking (bodies in Run_status.cpp), and
// the few pieces of them that callers and tests reach directly.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/Json.h"

namespace run {

class Run;

// The run folder: <data_dir>/<parent_project_name>/run_<ID>.  Throws
// safe_path::UnsafePathError for a project name that is not a plain folder name.
QString run_folder(const Run &run);

// "ETA 1 min", "ETA 10 min", "ETA 1.5 hr" for a remaining time in seconds
// (already multiplied by the speed coefficient).
QString eta_text(double seconds);

// Today's local date as the status poll and the failure marking stamp it
// ("2024 May 07").
QString today_text();
// Where today's date comes from: the system clock, unless a source is set
// (tests fix the day so that a run stamped at midnight still compares).
// An empty function puts the system clock back.
void set_date_source(std::function<QDate()> source);

// Writes a configuration folder afresh in its ready-to-build form (the
// serialization module's save_configuration_files, installed at start-up: the
// run component sits below serialization and cannot call it directly).
using ConfigurationFilesWriter = std::function<bool(
    const QString &project_name, const QString &geometry_name, const QString &configuration_name,
    const QStringList &list_of_parts, const Json &cfg_parameters)>;
void set_configuration_files_writer(ConfigurationFilesWriter writer);

// The failure marking with all its arguments; Run::setToFAILED() is this call
// with the default message and no configuration lists.  Empty lists count as
// not given.  A file-system failure on the run folder throws std::runtime_error.
void setToFAILED(Run &run, const QString &error_msg = QStringLiteral("Run killed by the user."),
                 const QStringList &list_of_parts = {}, const Json &cfg_parameters = Json());

}  // namespace run
