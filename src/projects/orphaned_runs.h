#pragma once
// Runs that no analysis of their own project lists are invisible in the
// projects tree (the analyses that used them were deleted).  The repair gathers
// them into an analysis "Orphaned runs" of their project.
#include <QString>
#include <memory>
#include <vector>

struct AppState;

namespace project {
class Analysis;
}
namespace run {
class Run;
}

namespace projects {

inline constexpr const char *orphaned_runs_analysis_name = "Orphaned runs";

// The runs of run_list, in its order, for which no project of project_list has
// an analysis (of that project) whose associated_runIDs hold the run's ID.  A
// run whose project is not listed is orphaned too.
std::vector<std::shared_ptr<run::Run>> find_orphaned_runs(const AppState &state);

// A new, unlisted "Orphaned runs" analysis of `project_name` holding `run_ID`.
std::shared_ptr<project::Analysis> make_orphaned_runs_analysis(const QString &project_name,
                                                               int run_ID);

// Attaches every orphaned run of a listed project to that project's "Orphaned
// runs" analysis (made and appended to analysis_list when missing) and rewrites
// the project's project and runs files after each run.  A failed write is
// logged and the repair goes on.  Returns the number of runs attached.
int repair_orphaned_runs(AppState &state);

}  // namespace projects
