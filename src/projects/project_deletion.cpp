/*
 * Removes a project from the application state and from disk, and tells the user beforehand what
 * would go or why it may not. The deletion asks for a refusal first and changes nothing if there
 * is one. It then works from memory outwards: object lists, project list, queue with its file, and
 * the project folder last. Objects are tied to their project by name, so the lists are filtered on
 * parent_project_name. Failures on disk do not bring the project back into memory.
 */
#include "projects/project_deletion.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "projects/projects_log.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "serialization/folders.h"
#include "serialization/serialization.h"
#include "serialization/userdata_files.h"

namespace projects {

namespace {

// Works for any list of pointers to objects with a parent_project_name; null entries are not
// counted.
template <typename List>
int count_of(const List &list, const QString &project_name) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const auto &o) {
    return o && o->parent_project_name == project_name;
  }));
}

// Builds a new list of what stays, which preserves the order. Null entries are kept, as they
// belong to no project.
template <typename List>
void drop_objects_of(List &list, const QString &project_name) {
  List kept;
  kept.reserve(list.size());
  for (const auto &o : list)
    if (!o || o->parent_project_name != project_name) kept.push_back(o);
  list = std::move(kept);
}

// "Processing" is matched as a prefix, so a status with further text after it also counts as busy;
// the other two must match exactly.
bool run_is_busy(const run::Run &r) {
  return r.status == QLatin1String("Queued") || r.status == QLatin1String("Starting") ||
         r.status.startsWith(QLatin1String("Processing"));
}

}  // namespace

QString deletion_summary(const AppState &state, const project::Project &project) {
  return "( " + project.name + " : " + pytext::str(count_of(state.geometry_list, project.name)) +
         " geometries, " + pytext::str(count_of(state.model_list, project.name)) + " models and " +
         pytext::str(count_of(state.analysis_list, project.name)) + " analysis )";
}

QString deletion_refusal(const AppState &state, const project::Project &project) {
  // One entry per run, in run_list order: a run whose status is busy and that a
  // computer names as processing is one run, not two.
  struct BusyRun {
    QString name;  // "run_<ID>"
    QString status;
    QStringList computers;
  };
  std::vector<BusyRun> busy;
  // The returned pointer points into the vector and is valid only until the next push_back.
  auto entry_of = [&busy](const QString &name) -> BusyRun * {
    for (BusyRun &b : busy)
      if (b.name == name) return &b;
    return nullptr;
  };
  for (const auto &r : state.run_list)
    if (r && r->parent_project_name == project.name && run_is_busy(*r)) {
      const QString name = "run_" + pytext::str(r->ID);
      if (!entry_of(name)) busy.push_back({name, r->status, {}});
    }
  // A computer names the run it processes: "Processing <project>/run_<ID>".
  const QString processing = "Processing " + project.name + "/run_";
  for (const auto &c : state.computer_list) {
    if (!c || !c->status.startsWith(processing)) continue;
    // Cuts off "Processing ", the project name and the slash. For "Processing Wing/run_3" that is
    // 11 + 4 + 1 = 16 characters, leaving "run_3", the same form as the names built from run_list.
    const QString name =
        c->status.mid(QStringLiteral("Processing ").size() + project.name.size() + 1);
    BusyRun *entry = entry_of(name);
    if (!entry) {
      // The computer names a run that has no busy entry from run_list; it is still reported,
      // without a status.
      busy.push_back({name, {}, {}});
      entry = &busy.back();
    }
    // A computer that appears twice in the list is named once per run.
    if (!entry->computers.contains(c->IP_adress)) entry->computers << c->IP_adress;
  }
  if (busy.empty()) return {};
  QStringList listed;
  for (const BusyRun &b : busy) {
    // Status and computers are both optional in the text: a run known from both sources reads
    // "run_3 (Processing, on <computer>)", one known from run_list alone shows just its status.
    QStringList details;
    if (!b.status.isEmpty()) details << b.status;
    if (!b.computers.isEmpty()) details << "on " + b.computers.join(", ");
    listed << b.name + " (" + details.join(", ") + ")";
  }
  return "The project " + project.name +
         " cannot be deleted while some of its runs are queued, starting or processing: " +
         listed.join("; ") + ". Stop them on the queue screen first.";
}

DeletionOutcome delete_project(AppState &state, const std::shared_ptr<project::Project> &project) {
  DeletionOutcome outcome;
  // A null project gives the default outcome: not deleted, and no refusal text either.
  if (!project) return outcome;
  outcome.refusal = deletion_refusal(state, *project);
  if (!outcome.refusal.isEmpty()) {
    log_info("project deletion refused : " + project->name);
    return outcome;
  }
  // The name is copied because the filters, the messages and the folder path below all depend on
  // it.
  const QString name = project->name;
  log_info("project will be deleted : " + name);

  drop_objects_of(state.run_list, name);
  drop_objects_of(state.analysis_list, name);
  drop_objects_of(state.configuration_list, name);
  drop_objects_of(state.geometry_list, name);
  drop_objects_of(state.model_list, name);
  // The project itself is matched by pointer, unlike its objects, which are matched by name.
  state.project_list.erase(
      std::remove(state.project_list.begin(), state.project_list.end(), project),
      state.project_list.end());
  outcome.deleted = true;

  // Queue entries of the project's runs would name runs that no longer exist.
  const auto before = state.queue_list.size();
  state.queue_list.erase(std::remove_if(state.queue_list.begin(), state.queue_list.end(),
                                        [&](const auto &entry) {
                                          // Entries without a run are cleared out on the same
                                          // occasion, and they count as dropped too.
                                          return !entry.first ||
                                                 entry.first->parent_project_name == name;
                                        }),
                         state.queue_list.end());
  outcome.queue_entries_dropped = static_cast<int>(before - state.queue_list.size());
  // The queue file is rewritten only if entries were dropped. A failed save is logged and the
  // deletion goes on to the folder.
  if (outcome.queue_entries_dropped > 0) {
    try {
      serialization::save_queue_list(state.queue_list);
    } catch (const std::exception &e) {
      log_error("could not save the queue after deleting project " + name + ": " +
                QString::fromStdString(e.what()));
    }
  }

  // A folder that is already gone is what the deletion wants.
  const QString folder = QDir(state.data_dir).filePath(name);
  const QFileInfo info(folder);
  // exists() follows links and is false for a link whose target is gone, so the link itself is
  // tested as well.
  if (info.exists() || info.isSymLink()) {
    try {
      serialization::delete_project_files(*project);
    } catch (const std::exception &e) {
      // The project has already left the lists at this point, so the failure is handed to the
      // caller as text while deleted stays true.
      outcome.files_error = QString::fromStdString(e.what());
    }
  }
  return outcome;
}

}  // namespace projects
