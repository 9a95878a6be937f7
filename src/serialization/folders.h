#pragma once
// Moving data on disk: folder copy, project folder rename, project and run
// folder deletion.
#include <QString>

namespace project {
class Project;
}
namespace run {
class Run;
}

namespace serialization {

// Copies the folder `src` with everything in it to `dst` (which must not
// exist; missing parents are made; files keep content, permission bits and
// times; linked files are copied as files).  When `src` is a file, copies that
// file to `dst` (into it when `dst` is a folder).  Logs at debug level
// "A file or directory copy is started : <src> <dst>"; a failure of the folder
// copy logs "A file or directory copy failed : <src> <dst>  error :<text>"; every
// failure is thrown as serialization::Error.
void copy_anything(const QString &src, const QString &dst);

// Renames the project folder `old_project_name` of the data directory to
// `new_project_name`.  Returns new_project_name on success.  On any failure
// (a name that is no plain folder name, a missing source, an existing
// destination, a system error) logs "could not change project adress : <old> to
// <new>  error :<text>" and returns old_project_name: the caller must then keep
// the project's old name.
QString rename_project_on_disk(const QString &old_project_name, const QString &new_project_name);

// Removes the project's folder with everything in it.  The first entry that
// cannot be removed stops the removal; a folder path that is itself a link is
// not removed.  Logs "Failed to fully delete project : <name> , with error :<text>"
// and throws serialization::Error on failure.  Returns `project`.
const project::Project &delete_project_files(const project::Project &project);

// Removes the folders "run_<ID>" and "extrun_<ID>" of the run, when present.
// Logs and throws as above ("... : <project>/run_<ID> , with error :",
// "Failed to fully run directory : <project>/extrun_<ID> , with error :").
const run::Run &delete_run_files(const QString &project_name, const run::Run &run);

}  // namespace serialization
