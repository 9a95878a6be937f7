#pragma once
// Deleting a project: what the confirmation shows, when the deletion must be
// refused, and the deletion itself (lists, queue, folder).
#include <QString>
#include <memory>

struct AppState;

namespace project {
class Project;
}

namespace projects {

// "( Wing : 2 geometries, 1 models and 3 analysis )": the project's geometries,
// models and analyses (configurations and runs are not counted).
QString deletion_summary(const AppState &state, const project::Project &project);

// Why the project cannot be deleted now, or "" when it can: a run of the
// project is queued, starting or processing, or a computer is processing one
// of its runs.  Deleting the folder under a running
// computation would leave the computation writing into nothing and the queue
// pointing at a run that no longer exists.
QString deletion_refusal(const AppState &state, const project::Project &project);

struct DeletionOutcome {
  bool deleted = false;  // the project has left the lists
  QString refusal;       // set when nothing was done (deletion_refusal)
  QString files_error;   // set when the folder could not be fully removed
  int queue_entries_dropped = 0;
};

// Refuses (changing nothing) when deletion_refusal() gives a reason.
// Otherwise removes the project's runs, analyses, configurations, geometries
// and models from their lists (the others keep their order), the project from
// project_list, the project's entries from queue_list (the queue file is then
// saved), and finally the project's folder.  A folder that cannot be fully
// removed is reported in files_error; the project is gone from memory all the
// same.
DeletionOutcome delete_project(AppState &state, const std::shared_ptr<project::Project> &project);

}  // namespace projects
