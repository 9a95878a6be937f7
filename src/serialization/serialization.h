#pragma once
// The persistence module: its logger, its data directory and the error it
// throws.  The operations are declared by topic:
//   serialization/project_files.h   project and runs files, their rewrite
//   serialization/folders.h         folder copy, project rename, deletions
//   serialization/userdata_files.h  objectives, settings, queue, cluster
//   serialization/project_archive.h project export and import
//
// Every file is written whole to a temporary file in its own folder and then
// renamed over the old one (serialization/atomic_file.h), so a crash leaves
// either the old or the new content.
#include <QString>
#include <stdexcept>
#include <string>

#include "core/Journex.h"

namespace serialization {

// The module's logger, named "serialization".
journex::Logger &logger();

// The data directory: one folder per project, plus "userdata".
QString data_dir();
// The OpenFOAM installation and ParaView's batch interpreter, from the
// configuration's "of_path" and "pb_path", read once.
QString of_dir();
QString pb_dir();

// Sets the module up, in order: its logger (which makes the data directory's
// "userdata/logs"), then the tool paths.  Throws when a path or logging setting
// is missing; the start-up calls it before anything else of the module.
void initialize();

// A failure handed to the caller: a folder that cannot be made, a file that
// cannot be read back, a name that cannot stand as a folder name, ...
class Error : public std::runtime_error {
 public:
  explicit Error(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// Logs `text` at the given level on the module's logger.
void log_debug(const QString &text);
void log_info(const QString &text);
void log_warning(const QString &text);
void log_error(const QString &text);

// A case-template file name that may be joined to a folder: a bare
// "template-v*.zip" name, no path.
bool is_template_file_name(const QString &name);

}  // namespace serialization
