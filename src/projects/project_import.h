#pragma once
// The in-memory side of a project import: once the archive's project folder
// sits in the data directory, its project, objects and runs join the lists.
#include <QString>
#include <memory>

#include "serialization/project_files.h"

struct AppState;

namespace projects {

struct ImportedProject {
  std::shared_ptr<project::Project> project;
  serialization::RunList runs;  // the project's runs, now at the end of run_list
};

// Reads the project of the folder `project_name` and appends it to
// project_list, its analyses, geometries, configurations and models to their
// lists, and its runs (when the folder has a runs file) to run_list.  A
// project without a readable runs file is imported without runs (logged).
// Throws serialization::Error, changing nothing, when the project cannot be
// read or a project of that name is already listed.
ImportedProject load_imported_project(AppState &state, const QString &project_name);

}  // namespace projects
