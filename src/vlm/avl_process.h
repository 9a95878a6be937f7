#pragma once
// What every AVL run of the engine shares: the module's logger and program
// paths, the project's "VLM" folder, the AVL batch run (a keystroke script on
// AVL's standard input, its output kept in a log) and the plot conversion
// (Ghostscript turning "plot.ps" into one PNG per page).  Runs that share a
// folder share its one "plot.ps", so they take that folder's lock first.
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <mutex>

#include "core/Journex.h"
#include "core/process.h"

namespace vlm {

journex::Logger &logger();

// AVL 3.40 refuses longer names after "load" and "MASS" (3.32: 80) and then
// rejects every later line of the script.
inline constexpr int avl_file_name_limit = 123;

// AVL reads the names of the listings it writes into 80-character fields and
// cuts longer ones without a word ("name.STaoa0aos0" would become
// "name.STaoa0aos", ".run_10" would meet ".run_1").
inline constexpr int avl_listing_name_limit = 80;

// The oldest AVL whose listings the readers know (3.32 tags controls " d1 ").
inline constexpr int avl_oldest_minor = 36;  // 3.36

// Time-outs of the outside programs.  AVL runs are bounded so that a hung AVL
// is killed and its run reported failed instead of waiting for ever.
struct Timeouts {
  int avl_ms = 30 * 60 * 1000;
  int ghostscript_ms = 5 * 60 * 1000;
};

// The configured programs ("avl_path", "gs_path" of configuration::get_paths()).
QString avl_path();
QString gs_path();

// The operating-system name as the platform reports it ("Windows", "Linux", ...).
QString os_name();

// data_dir/<project>/VLM; throws safe_path::UnsafePathError for a project
// name that is not a plain file name.  Reads app(): call on the GUI thread.
QString VLM_folder(const QString &project_name);

// AVL's environment: gfortran's output unbuffered on a pipe, so that what AVL
// printed before a time-out or a prompt reaches us.
QProcessEnvironment avl_environment();

// Runs AVL in `working_folder` with `script` on its standard input and writes
// its standard output then its standard error into `log_file` (also after a
// time-out, with what it printed until then).  Throws std::runtime_error when
// the log cannot be written.  The exit status is only reported: a failed load
// still ends with 0, so callers judge a run by the files it wrote.
process::ProcessResult avl_batch_run(const QString &script, const QString &working_folder,
                                     const QString &log_file, int timeout_ms);

// Ghostscript's output pattern for the pages of `stem`: "./" first, so that
// no name can be read as a pipe ("|cmd", "%pipe%cmd") or an option, "%"
// doubled (a file name's own "%" would be taken for a format), then
// "_%01d.png".
QString gs_output_pattern(const QString &stem);

// AVL's version as its banner prints it ("Version  3.40" gives "3.40"), or "".
QString avl_version(const QString &output);

// The warning for an AVL whose banner shows a version older than 3.36, or no
// version at all; "" for 3.36 and later.
QString avl_version_warning(const QString &output);

// What AVL printed that fails a run although AVL went on: a missing airfoil
// file (AVL then uses flat sections) or no X display.  "" when nothing.
QString avl_output_failure(const QString &output);

// Why an AVL process ended badly by itself: not started, time-out, a signal,
// or (when `files_missing`) a non-zero exit status.  "" otherwise.
QString avl_process_failure(const process::ProcessResult &result, bool files_missing);

// The Ghostscript command line, program first.
QStringList gs_command_line(const QString &output_pattern);

struct ConversionOutcome {
  bool ok = false;
  QString description;  // the failure, naming the command line and exit status
};

// Ghostscript on "plot.ps" in `working_folder`.  On success its standard
// output is appended to `log_destination` (on a line of its own) or replaces
// it when `append` is false.  A failure (not started, non-zero exit, time-out) is logged at error
// level as "subprocess error : " + description and leaves the log untouched.
ConversionOutcome plot_conversion(const QString &output_pattern, const QString &working_folder,
                                  const QString &log_destination, bool append, int timeout_ms);

// The lock of one VLM folder (its "plot.ps").  Waits at most `wait`.
class FolderLock {
 public:
  FolderLock(const QString &folder, std::chrono::milliseconds wait);
  ~FolderLock();
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;
  bool owns() const { return owns_; }

 private:
  std::shared_ptr<std::timed_mutex> mutex_;
  bool owns_ = false;
};

// Removes a file if it exists; throws std::runtime_error when it stays.
void remove_file(const QString &path);

// Writes `content` to `path`, replacing it; throws std::runtime_error on failure.
void write_text_file(const QString &path, const QByteArray &content, bool append = false);

// Python's text of a command line: ['gs', '-dBATCH', ...].
QString command_text(const QStringList &command);

}  // namespace vlm
