/*
 * Finds runs that no analysis of their project refers to and hangs them into a collecting
 * analysis, so that they can be reached again. The search only reads the state and returns shared
 * pointers; the repair walks that result, changes analysis_list and saves the affected project
 * after each run. Finding an existing collecting analysis goes by project and name, so a later
 * repair adds to the same one.
 */
#include "projects/orphaned_runs.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/AppState.h"
#include "core/Journex.h"
#include "core/Project.h"
#include "projects/projects_log.h"
#include "runs/Run.h"
#include "serialization/project_files.h"

namespace projects {

std::vector<std::shared_ptr<run::Run>> find_orphaned_runs(const AppState &state) {
  std::set<QString> project_names;
  for (const auto &p : state.project_list)
    if (p) project_names.insert(p->name);
  // (project, run ID) pairs that an analysis of a listed project holds.
  std::set<std::pair<QString, int>> listed;
  for (const auto &a : state.analysis_list) {
    // An analysis whose project is not in the list does not count as holding its runs.
    if (!a || !project_names.count(a->parent_project_name)) continue;
    for (int id : a->associated_runIDs) listed.emplace(a->parent_project_name, id);
  }
  std::vector<std::shared_ptr<run::Run>> orphans;
  for (const auto &r : state.run_list)
    if (r && !listed.count({r->parent_project_name, r->ID})) orphans.push_back(r);
  return orphans;
}

std::shared_ptr<project::Analysis> make_orphaned_runs_analysis(const QString &project_name,
                                                               int run_ID) {
  // The analysis has no geometry or flow settings of its own, so its remaining descriptive fields
  // are filled with "NA". The caller has to append the result to analysis_list.
  const Json na = "NA";
  const QString na_text = QStringLiteral("NA");
  return std::make_shared<project::Analysis>(
      QString::fromUtf8(orphaned_runs_analysis_name), QStringLiteral("Custom"),
      QStringLiteral("This custom analysis is automatically build with orphaned runs.\n"
                     " I.e. runs left over after analysis were deleted."),
      project_name, na_text, na_text, na_text, na, na, na, na, na_text, na, na, na, na, na, na, na,
      na, na, Json::array(), std::vector<int>{run_ID}, std::nullopt, false);
}

int repair_orphaned_runs(AppState &state) {
  // The orphans are collected once, before analysis_list is changed by the loop.
  const auto orphans = find_orphaned_runs(state);
  int attached = 0;
  for (const auto &run : orphans) {
    const auto project_it =
        std::find_if(state.project_list.begin(), state.project_list.end(),
                     [&](const auto &p) { return p && p->name == run->parent_project_name; });
    // Without a listed project there is nothing to attach the run to or save; such a run is
    // skipped and not counted.
    if (project_it == state.project_list.end()) continue;
    const auto project = *project_it;

    const auto analysis_it =
        std::find_if(state.analysis_list.begin(), state.analysis_list.end(), [&](const auto &a) {
          return a && a->parent_project_name == project->name &&
                 a->name == QLatin1String(orphaned_runs_analysis_name);
        });
    // The first orphan of a project creates the analysis and the following ones find it here, so
    // two orphans give one analysis with two IDs. push_back may invalidate analysis_it, which is
    // not used afterwards.
    if (analysis_it != state.analysis_list.end())
      (*analysis_it)->associated_runIDs.push_back(run->ID);
    else
      state.analysis_list.push_back(make_orphaned_runs_analysis(project->name, run->ID));
    // Counted before the files are written: a failed save does not lower the result.
    ++attached;

    // The writers log their own write failures; what they throw (a folder that
    // cannot be made) must not stop the repair either.
    try {
      serialization::write_project_data_json(*project, state.analysis_list, state.geometry_list,
                                             state.configuration_list, state.model_list);
    } catch (const std::exception &e) {
      log_error("could not save the project file of " + project->name +
                " after attaching orphaned runs: " + QString::fromStdString(e.what()));
    }
    try {
      serialization::write_runs_data_json(project->name, state.run_list);
    } catch (const std::exception &e) {
      log_error("could not save the runs file of " + project->name +
                " after attaching orphaned runs: " + QString::fromStdString(e.what()));
    }
  }
  return attached;
}

}  // namespace projects
