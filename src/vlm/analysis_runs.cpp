/*
 * Runs AVL on one analysis, has its plot converted to PNG pages and judges the run by the files it
 * leaves. Both ways in end in run_job: run_VLM_analysis on the caller's thread, start_VLM_analysis
 * on a pool thread after registering the run. A mutex-guarded map of active runs tells the status
 * functions whether the marker files belong to a live run or an ended one. Runs in one folder take
 * turns through FolderLock, because they share the name plot.ps.
 */
#include "vlm/analysis_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <map>
#include <mutex>

#include "core/Project.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "vlm/avl_scripts.h"
#include "vlm/listing_readers.h"

namespace vlm {
namespace {

// Markers lie beside the results: for an analysis "wing", wing.failed holds the reason,
// wing.running is empty and exists while the run works, and wing.warning holds the warning text.
const char *failed_suffix = ".failed";
const char *running_suffix = ".running";
const char *warning_suffix = ".warning";

QString file_in(const QString &folder, const QString &file) {
  return safe_path::join(folder, {file});
}

// Answers false for a name that is not a plain file name, so callers can test names read from a
// geometry file without handling an exception.
bool exists_in(const QString &folder, const QString &file) {
  if (!safe_path::is_plain_name(file)) return false;
  return QFileInfo::exists(QDir(folder).filePath(file));
}

// Runs of this program, by folder and analysis name.  A run waiting for its
// folder has not yet removed the old results, so it shows 0 until it starts.
enum class Phase { waiting, running };

// The count lets the same analysis be started again while a first run is still queued or working;
// the entry goes when the last of them ends.
struct ActiveRuns {
  std::mutex mutex;
  std::map<QString, std::pair<int, Phase>> runs;  // key -> (count, phase)
};

ActiveRuns &active_runs() {
  static ActiveRuns runs;
  return runs;
}

// The absolute, cleaned path makes different spellings of a folder, such as "p/VLM" and "p/./VLM",
// give the same key.
QString run_key(const QString &folder, const QString &name) {
  return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + "/" + name;
}

// Only the step from 0 to 1 sets the waiting phase. A second run queued behind a working one
// raises the count from 1 to 2 and leaves the phase at running, so the shown progress does not
// fall back to 0.
void register_run(const QString &key) {
  auto &a = active_runs();
  std::lock_guard<std::mutex> guard(a.mutex);
  auto &slot = a.runs[key];
  if (slot.first++ == 0) slot.second = Phase::waiting;
}

void set_phase(const QString &key, Phase phase) {
  auto &a = active_runs();
  std::lock_guard<std::mutex> guard(a.mutex);
  const auto it = a.runs.find(key);
  if (it != a.runs.end()) it->second.second = phase;
}

// Erasing at zero is what makes "no entry" mean "no run". With two runs, the first to end lowers 2
// to 1 and the entry stays.
void unregister_run(const QString &key) {
  auto &a = active_runs();
  std::lock_guard<std::mutex> guard(a.mutex);
  const auto it = a.runs.find(key);
  if (it != a.runs.end() && --it->second.first <= 0) a.runs.erase(it);
}

std::optional<Phase> active_phase(const QString &key) {
  auto &a = active_runs();
  std::lock_guard<std::mutex> guard(a.mutex);
  const auto it = a.runs.find(key);
  if (it == a.runs.end()) return std::nullopt;
  return it->second.second;
}

// Ties the count to a scope, so every way out of run_job lowers it once. With `already` true the
// caller has counted the run and only the release happens here. It must not be copied: each copy's
// destructor would lower the count again.
struct RunRegistration {
  explicit RunRegistration(QString k, bool already) : key(std::move(k)) {
    if (!already) register_run(key);
  }
  ~RunRegistration() { unregister_run(key); }
  QString key;
};

// Files of the folder named `name` + a suffix matching `pattern`.
QStringList files_matching(const QString &folder, const QString &name, const QString &pattern) {
  // The name is escaped so that its dots and brackets stand for themselves ("a.b" does not match
  // "axb"), while the pattern stays a regular expression.
  const QRegularExpression re("^" + QRegularExpression::escape(name) + pattern + "$");
  QStringList found;
  for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden))
    if (re.match(file).hasMatch()) found << file;
  return found;
}

// AVL runs last minutes: they get threads of their own rather than the
// program's shared pool.
QThreadPool &analysis_pool() {
  static QThreadPool pool;
  // The static initializer sizes the pool once, even if several threads arrive together. Half the
  // cores, but at least two threads: 8 cores give 4, and 2 cores give 2 rather than 1.
  static const bool sized = [] {
    pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    return true;
  }();
  (void)sized;
  return pool;
}

// The first cause found stays in `failure`, because each later check runs only while it is empty;
// an exception replaces it and skips the remaining steps. An empty string at the end means
// success.
RunOutcome run_job(const AnalysisJob &job, bool registered) {
  RunOutcome outcome;
  const QString key = run_key(job.VLM_folder, job.name);
  // Declared outside the try so that the entry outlives the status writes at the end. If it went
  // earlier, a status check could find the .running marker without an active run and report a
  // failure.
  RunRegistration registration(key, registered);
  const QString folder = job.VLM_folder;
  const QString name = job.name;
  QString failure;
  // Keeps a run that never got the folder from deleting a .running marker that another run of the
  // same analysis wrote.
  bool marker_written = false;
  try {
    const QString log_file_adress = file_in(folder, name + ".log");
    const QString avl_file_adress = file_in(folder, name + ".avl");
    // For a type AVL does not compute, only the old log and plot are cleared, and the outcome
    // keeps ran and ok false with no reason. plot.ps is removed under the lock, since another run
    // may be writing it; if the lock is not had in time, it stays.
    if (!is_automatic_type(job.type)) {
      remove_file(log_file_adress);
      const FolderLock lock(folder, std::chrono::milliseconds(job.timeouts.avl_ms));
      if (lock.owns()) remove_file(file_in(folder, "plot.ps"));
      return outcome;
    }
    outcome.ran = true;
    const auto whole_run = std::chrono::milliseconds(job.timeouts.avl_ms) +
                           std::chrono::milliseconds(job.timeouts.ghostscript_ms);
    // Waits for up to four full runs ahead in the folder: with 60 s for AVL and 30 s for
    // Ghostscript, that is 4 * 90 = 360 s.
    const FolderLock lock(folder, 4 * whole_run);
    if (!lock.owns()) throw std::runtime_error("the VLM folder stayed busy with other AVL runs");
    set_phase(key, Phase::running);

    // A listing left by an earlier run would make AVL ask "Append/Overwrite/
    // Cancel" and take the next script line as the answer, so everything the
    // run writes goes first.
    remove_analysis_outputs(folder, name, job.type, job.param_dict);
    // A plot left by another analysis would pass the plot_written test below and be converted as
    // this one's.
    remove_file(file_in(folder, "plot.ps"));
    // If the program ends during the run, this marker stays behind and later makes
    // check_analysis_status report a failure.
    write_text_file(file_in(folder, name + running_suffix), QByteArray());
    marker_written = true;

    const QStringList listings = expected_listings(job.type, name, job.param_dict);
    const QString refusal = refusal_before_avl(folder, name, listings);
    if (!refusal.isEmpty()) throw std::runtime_error(refusal.toStdString());

    logger()->debug("starting VLM analysis processing : {}", avl_file_adress.toStdString());
    QString avl_commands;
    if (job.type == "Aerodynamics-and-sideslip") {
      avl_commands = aerodynamics_script(name);
    } else if (is_stability_type(job.type)) {
      avl_commands = stability_script(name);
    } else {
      const ControlNames controls = scan_controls(read_listing_file(avl_file_adress));
      if (job.type == "Forward long. stab. limit (VLM)") {
        const Json angles = job.param_dict.value("command_angles", Json::array());
        // Entry 0 of the angles belongs to pitch and entry 3 to flaps. With angles [2, 0, 0, 0]
        // and a geometry without either control, only pitch is warned about, as a zero angle loses
        // nothing. The run goes on in both cases.
        for (const auto &[index, control] : {std::pair{0, "pitch"}, std::pair{3, "flaps"}})
          if (angles.is_array() && angles.size() > static_cast<std::size_t>(index) &&
              !(angles[index].is_number() && angles[index].get<double>() == 0.0) &&
              controls.of(control) == "NA")
            logger()->warn("the geometry of {} has no {} control: its command angle is left out",
                           name.toStdString(), control);
        avl_commands = forward_script(name, angles, controls);
      } else {
        avl_commands = custom_script(name, job.param_dict, controls);
      }
    }

    const process::ProcessResult avl =
        avl_batch_run(avl_commands, folder, log_file_adress, job.timeouts.avl_ms);
    const QString output = QString::fromUtf8(avl.std_out + avl.std_err);
    // Without this test, the empty output of an AVL that never started would be taken for a
    // version without a banner.
    if (avl.started) {
      outcome.warning = avl_version_warning(output);
      if (!outcome.warning.isEmpty()) logger()->warn("{}", outcome.warning.toStdString());
    }

    QStringList missing;
    for (const QString &listing : listings)
      if (!exists_in(folder, listing)) missing << listing;
    const bool plot_written = exists_in(folder, "plot.ps");

    // A signal or a time-out first; then what AVL said (a missing airfoil, no
    // display); then a non-zero exit that left files unwritten.
    failure = avl_process_failure(avl, false);
    if (failure.isEmpty()) failure = avl_output_failure(output);
    // Exit status 2 with every listing and the plot present is only logged below; the same status
    // with one listing missing fails the run.
    if (failure.isEmpty()) failure = avl_process_failure(avl, !missing.isEmpty() || !plot_written);
    if (!failure.isEmpty()) {
      logger()->error("subprocess error : {}", failure.toStdString());
      logger()->warn("VLM analysis failed.");
    } else if (avl.exit_code != 0) {
      logger()->info("AVL ended with exit status {} for {}", avl.exit_code, name.toStdString());
    }

    // Runs even after a failure, so a plot that AVL did write still becomes pages. Its output is
    // appended to the log that avl_batch_run wrote, and its own error counts only if nothing
    // failed before.
    const ConversionOutcome conversion = plot_conversion(
        gs_output_pattern(name), folder, log_file_adress, true, job.timeouts.ghostscript_ms);

    if (failure.isEmpty() && !missing.isEmpty())
      failure = "AVL wrote " + pytext::str(static_cast<std::int64_t>(missing.size())) +
                " listing(s) less than expected, first missing: " + missing.first();
    if (failure.isEmpty() && !plot_written) failure = "AVL wrote no plot.ps";
    if (failure.isEmpty() && !conversion.ok) failure = conversion.description;
    if (failure.isEmpty())
      for (const QString &page : {name + "_1.png", name + "_2.png"})
        if (!exists_in(folder, page)) {
          failure = "the plot has no page " + page;
          break;
        }
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }

  // The folder lock is already released here, but the run is still registered. If writing .failed
  // throws, the .running marker is left in place, and that too reads as a failed run.
  try {
    if (!failure.isEmpty()) {
      logger()->error("VLM analysis {} failed : {}", name.toStdString(), failure.toStdString());
      record_failure(folder, name, failure);
    }
    if (!outcome.warning.isEmpty()) record_warning(folder, name, outcome.warning);
    if (marker_written) remove_file(file_in(folder, name + running_suffix));
  } catch (const std::exception &e) {
    logger()->error("VLM analysis {} : could not record its status : {}", name.toStdString(),
                    e.what());
  }
  outcome.ok = failure.isEmpty();
  outcome.reason = failure;
  return outcome;
}

}  // namespace

// The file name is the next line with content after a keyword, so comments and blank lines between
// them are skipped without losing the keyword. "AFILE", "! note", "naca.dat" gives naca.dat. Only
// the first four letters are compared, in any case, and a file named twice is listed once.
QStringList airfoil_files_named(const QString &avl_text) {
  QStringList files;
  bool next_is_file = false;
  for (const QString &raw : avl_text.split('\n')) {
    QString line = raw;
    const qsizetype comment = line.indexOf(QRegularExpression("[#!]"));
    if (comment >= 0) line.truncate(comment);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    if (next_is_file) {
      next_is_file = false;
      if (!files.contains(line)) files << line;
      continue;
    }
    const QString keyword = line.left(4).toUpper();
    next_is_file = keyword == "AFIL" || keyword == "BFIL";
  }
  return files;
}

// The cheap name checks come before the geometry file is read. The first problem found is
// returned, so the user sees one reason at a time.
QString refusal_before_avl(const QString &VLM_folder, const QString &name,
                           const QStringList &listings) {
  if (!is_script_safe(name)) return "the analysis name holds a line break";
  // Lengths are counted in UTF-8 bytes, the form in which the script reaches AVL: an accented
  // letter such as é counts as two.
  if ((name + ".avl").toUtf8().size() > avl_file_name_limit)
    return "the geometry file name is longer than AVL's " + QString::number(avl_file_name_limit) +
           " characters";
  QString longest;
  // If the longest listing name fits, all of them do, so only that one is compared with the limit.
  for (const QString &listing : listings)
    if (listing.toUtf8().size() > longest.toUtf8().size()) longest = listing;
  if (longest.toUtf8().size() > avl_listing_name_limit)
    return "the listing name " + longest + " has " + QString::number(longest.toUtf8().size()) +
           " characters: AVL keeps only " + QString::number(avl_listing_name_limit) +
           ", shorten the analysis name";
  const QString avl_file_adress = file_in(VLM_folder, name + ".avl");
  QFile geometry(avl_file_adress);
  if (!geometry.open(QIODevice::ReadOnly)) return "no geometry file " + avl_file_adress;
  // An airfoil that is not given as a plain file name counts as missing too, because exists_in
  // answers false for it.
  for (const QString &airfoil : airfoil_files_named(QString::fromUtf8(geometry.readAll())))
    if (!exists_in(VLM_folder, airfoil))
      return "the geometry names the airfoil file " + airfoil +
             ", which is missing (no airfoil model of that name): AVL would use flat sections";
  return {};
}

// Does nothing when the folder is absent, so a failure in a project without a VLM folder raises no
// second error here.
void record_failure(const QString &VLM_folder, const QString &name, const QString &reason) {
  if (!QFileInfo(VLM_folder).isDir()) return;
  const QString path = file_in(VLM_folder, name + failed_suffix);
  if (reason.isEmpty())
    remove_file(path);
  else
    write_text_file(path, reason.toUtf8());
}

void record_warning(const QString &VLM_folder, const QString &name, const QString &warning) {
  if (!QFileInfo(VLM_folder).isDir()) return;
  const QString path = file_in(VLM_folder, name + warning_suffix);
  if (warning.isEmpty())
    remove_file(path);
  else
    write_text_file(path, warning.toUtf8());
}

QString analysis_warning(const QString &VLM_folder, const QString &name) {
  if (!exists_in(VLM_folder, name + warning_suffix)) return {};
  QFile file(QDir(VLM_folder).filePath(name + warning_suffix));
  if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
  return {};
}

// A project name that cannot form a path has no files to read, so it gives an empty text instead
// of an exception.
QString analysis_warning(const project::Analysis &analysis) {
  try {
    return analysis_warning(VLM_folder(analysis.parent_project_name), analysis.name);
  } catch (const safe_path::UnsafePathError &) {
    return {};
  }
}

AnalysisJob make_analysis_job(const project::Analysis &analysis) {
  // The time limits keep their defaults; a caller that wants others changes them in the job before
  // running it.
  AnalysisJob job;
  job.name = analysis.name;
  job.type = analysis.type;
  job.parent_project_name = analysis.parent_project_name;
  job.VLM_folder = VLM_folder(analysis.parent_project_name);
  job.param_dict = analysis.param_dict;
  return job;
}

RunOutcome run_VLM_analysis(const AnalysisJob &job) {
  return run_job(job, false);
}

RunOutcome run_VLM_analysis(const project::Analysis &analysis) {
  AnalysisJob job;
  try {
    job = make_analysis_job(analysis);
  } catch (const std::exception &e) {
    // Without a job there may be no usable folder, so no .failed marker is written: the reason
    // goes only to the log and the outcome. `ran` here tells that the type is computed, not that
    // AVL was started.
    logger()->error("VLM analysis {} cannot run : {}", analysis.name.toStdString(), e.what());
    RunOutcome refused;
    refused.ran = is_automatic_type(analysis.type);
    refused.reason = QString::fromUtf8(e.what());
    return refused;
  }
  return run_VLM_analysis(job);
}

void start_VLM_analysis(const AnalysisJob &job) {
  const QString key = run_key(job.VLM_folder, job.name);
  // Registered before queueing, so the status check sees the run even while all pool threads are
  // busy. run_job is told so with `true` and does not count it twice. The lambda holds its own
  // copy of the job, as the caller's may be gone by then.
  register_run(key);
  analysis_pool().start([job] { run_job(job, true); });
}

void start_VLM_analysis(const project::Analysis &analysis) {
  try {
    start_VLM_analysis(make_analysis_job(analysis));
  } catch (const std::exception &e) {
    logger()->error("VLM analysis {} cannot run : {}", analysis.name.toStdString(), e.what());
  }
}

// Progress is the number of listings present times a weight per type. A custom analysis with 4
// listings gets 100 / (4 + 1) = 20 each, so it stops at 80 until the plot pages are done. A type
// that no branch names keeps weight 0 and shows 0 until then.
std::optional<int> check_analysis_status(const QString &VLM_folder, const QString &name,
                                         const QString &type, const Json &param_dict) {
  if (!is_automatic_type(type)) return std::nullopt;
  const auto phase = active_phase(run_key(VLM_folder, name));
  if (phase == Phase::waiting) return 0;
  // Markers count only when no run is active: a live run has a .running marker of its own, which
  // would otherwise read as an interrupted one.
  if (!phase) {
    if (exists_in(VLM_folder, name + failed_suffix)) return analysis_failed;
    // Left by a run that the program did not see to its end.
    if (exists_in(VLM_folder, name + running_suffix)) return analysis_failed;
  }
  int weight = 0;
  QStringList listings;
  if (type == "Aerodynamics-and-sideslip") {
    weight = 5;
    listings = aerodynamics_listings(name);
  } else if (type == "Forward long. stab. limit (VLM)") {
    weight = 10;
    listings = forward_listings(name);
  } else if (type == "Custom (VLM)") {
    listings = expected_listings(type, name, param_dict);
    weight = 100 / (static_cast<int>(listings.size()) + 1);
  }
  // The second page is the last file a run must produce. While a run is active it does not give
  // 100, since the run may still have to record its result.
  if (!phase && exists_in(VLM_folder, name + "_2.png")) return 100;
  int count = 0;
  for (const QString &listing : listings)
    if (exists_in(VLM_folder, listing)) count += weight;
  return count;
}

std::optional<int> check_analysis_status(const project::Analysis &analysis) {
  if (!is_automatic_type(analysis.type)) return std::nullopt;
  QString folder;
  try {
    folder = VLM_folder(analysis.parent_project_name);
  } catch (const safe_path::UnsafePathError &) {
    return 0;
  }
  return check_analysis_status(folder, analysis.name, analysis.type, analysis.param_dict);
}

// Empty while a run is waiting or working, as the markers then say nothing final. A .failed file
// that cannot be opened still gives a general reason.
QString analysis_failure_reason(const QString &VLM_folder, const QString &name) {
  if (is_analysis_running(VLM_folder, name)) return {};
  if (exists_in(VLM_folder, name + failed_suffix)) {
    QFile file(QDir(VLM_folder).filePath(name + failed_suffix));
    if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    return "the run failed";
  }
  if (exists_in(VLM_folder, name + running_suffix))
    return "the run was interrupted before AVL had finished";
  return {};
}

QString analysis_failure_reason(const project::Analysis &analysis) {
  try {
    return analysis_failure_reason(VLM_folder(analysis.parent_project_name), analysis.name);
  } catch (const safe_path::UnsafePathError &) {
    return {};
  }
}

bool is_analysis_running(const QString &VLM_folder, const QString &name) {
  return active_phase(run_key(VLM_folder, name)).has_value();
}

void remove_analysis_outputs(const QString &VLM_folder, const QString &name, const QString &type,
                             const Json &param_dict) {
  if (!QFileInfo(VLM_folder).isDir()) return;
  QStringList files = {name + ".log", name + failed_suffix, name + running_suffix,
                       name + warning_suffix};
  files += expected_listings(type, name, param_dict);
  // Numbered files are looked up on disk because their count is not known beforehand. For "wing"
  // this takes wing_12.png but not wing_2_1.png, which belongs to an analysis "wing_2".
  files += files_matching(VLM_folder, name, "\\.run_[0-9]+");
  files += files_matching(VLM_folder, name, "_[0-9]+\\.png");
  files.removeDuplicates();
  for (const QString &file : files)
    if (safe_path::is_plain_name(file)) remove_file(QDir(VLM_folder).filePath(file));
}

}  // namespace vlm
