#pragma once
// The automatic vortex-lattice analyses: AVL fed the keystroke script of the
// analysis type in the project's "VLM" folder, its plot turned into PNG pages,
// and the status check that estimates progress from the files present.
//
// A run is judged by the files it leaves (AVL's exit status says little: a
// failed load still exits 0).  A run that times out, or ends without all its
// listings or both plot pages, leaves "<name>.failed" holding the reason; the
// status check then reports analysis_failed instead of a percentage that
// would never reach 100.
#include <QString>
#include <optional>

#include "core/Json.h"
#include "vlm/avl_process.h"

namespace project {
class Analysis;
}

namespace vlm {

// What one run needs of its analysis, copied on the caller's thread so that
// the run can go on a worker without touching the program's objects.
struct AnalysisJob {
  QString name;
  QString type;
  QString parent_project_name;
  QString VLM_folder;
  Json param_dict = Json::object();
  Timeouts timeouts;
};

// Reads app(): call on the GUI thread.  Throws safe_path::UnsafePathError for
// a project or analysis name that is not a plain file name.
AnalysisJob make_analysis_job(const project::Analysis &analysis);

struct RunOutcome {
  bool ok = false;   // every listing and both plot pages were written
  bool ran = false;  // the type is one that AVL computes
  QString reason;    // why it failed
  QString warning;   // e.g. an AVL too old for the readers; also in "<name>.warning"
};

// The airfoil and body files ("AFILE", "BFILE") a geometry file names.
QStringList airfoil_files_named(const QString &avl_text);

// Why AVL must not be started on an analysis's files: a name that would type
// commands, a file or listing name longer than AVL's fields, a missing
// geometry file, or an airfoil file that the geometry names and that is not in
// the folder (AVL would go on with flat sections).  "" when AVL may start.
QString refusal_before_avl(const QString &VLM_folder, const QString &name,
                           const QStringList &listings);

// Computes the analysis and blocks until AVL and Ghostscript have ended.
// Never throws: a failure is logged, written to "<name>.failed" and returned.
RunOutcome run_VLM_analysis(const AnalysisJob &job);
RunOutcome run_VLM_analysis(const project::Analysis &analysis);

// Starts the run on a worker thread and returns at once.  The analysis counts
// as running for the status check from this call on.
void start_VLM_analysis(const project::Analysis &analysis);
void start_VLM_analysis(const AnalysisJob &job);

// check_analysis_status's value for a failed or interrupted run.
inline constexpr int analysis_failed = -1;

// The estimated progress, 0 to 100 (100: results available), analysis_failed,
// or nothing for a type that is not computed automatically.  Only tests which
// files exist.
std::optional<int> check_analysis_status(const project::Analysis &analysis);
std::optional<int> check_analysis_status(const QString &VLM_folder, const QString &name,
                                         const QString &type, const Json &param_dict);

// Why the last run failed ("" when it did not).
QString analysis_failure_reason(const project::Analysis &analysis);
QString analysis_failure_reason(const QString &VLM_folder, const QString &name);

// The warning of the last run ("" when there was none).
QString analysis_warning(const QString &VLM_folder, const QString &name);
QString analysis_warning(const project::Analysis &analysis);

// Records (or, with an empty text, clears) the failure and the warning of a
// run of the analysis, where the analysis page reads them.
void record_failure(const QString &VLM_folder, const QString &name, const QString &reason);
void record_warning(const QString &VLM_folder, const QString &name, const QString &warning);

// True while a run of this analysis is under way in this program.
bool is_analysis_running(const QString &VLM_folder, const QString &name);

// Removes what a run of the analysis leaves: its log, listings, PNG pages and
// status markers ("plot.ps" is shared by the folder and stays).  Throws
// std::runtime_error when a file cannot be removed.
void remove_analysis_outputs(const QString &VLM_folder, const QString &name, const QString &type,
                             const Json &param_dict);

}  // namespace vlm
