/*
 * Reads a project folder into local data first and joins it to the program's lists only once the
 * last possible refusal is behind it. Problems with the project itself are thrown to the caller,
 * while problems with its runs are logged and cost the import only those runs.
 */
#include "projects/project_import.h"

#include <algorithm>

#include "core/AppState.h"
#include "core/Project.h"
#include "projects/projects_log.h"
#include "runs/Run.h"
#include "serialization/serialization.h"

namespace projects {

ImportedProject load_imported_project(AppState &state, const QString &project_name) {
  serialization::ProjectData data = serialization::read_project_data_json(project_name);
  if (!data.project) throw serialization::Error("no project was read for " + project_name);
  // The name stored inside the project, not the folder name passed in, decides both the duplicate
  // test and which runs file is read.
  const QString name = data.project->name;
  if (std::any_of(state.project_list.begin(), state.project_list.end(),
                  [&](const auto &p) { return p && p->name == name; }))
    throw serialization::Error("a project named " + name + " is already open");

  serialization::RunList runs;
  if (serialization::has_runs_file(name)) {
    try {
      runs = serialization::read_runs_data_json(name);
    } catch (const std::exception &e) {
      log_error("serialization: could not read the runs of : " + name + " (" +
                QString::fromStdString(e.what()) + ")");
      runs.clear();
    }
  } else {
    log_error("serialization: could not find runs_data.json for : " + name);
  }

  // Keep the list changes below every throw above: an earlier append would leave a refused project
  // listed.
  state.project_list.push_back(data.project);
  for (auto &a : data.analyses) state.analysis_list.push_back(a);
  for (auto &g : data.geometries) state.geometry_list.push_back(g);
  for (auto &c : data.configurations) state.configuration_list.push_back(c);
  for (auto &m : data.models) state.model_list.push_back(m);
  for (auto &r : runs) state.run_list.push_back(r);
  return {data.project, runs};
}

}  // namespace projects
