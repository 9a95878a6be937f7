/*
 * Runs AVL and Ghostscript as child processes and turns what they return into a reason in words,
 * where an empty text means no failure found. avl_batch_run feeds the script to AVL and writes the
 * log; plot_conversion then makes PNG pages from plot.ps and can add to that log. The file helpers
 * throw on failure, while a failed program is reported in the returned result. Since plot.ps has a
 * fixed name, callers hold a FolderLock from before AVL starts until the conversion has ended.
 */
#include "vlm/avl_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "core/AppState.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "platform/configuration.h"

namespace vlm {

journex::Logger &logger() {
  static journex::Logger l = journex::Journexiguration::initialize_logger("vlm");
  return l;
}

QString avl_path() {
  return QString::fromStdString(configuration::get_paths().at("avl_path"));
}

QString gs_path() {
  return QString::fromStdString(configuration::get_paths().at("gs_path"));
}

QString os_name() {
#if defined(Q_OS_WIN)
  return "Windows";
#elif defined(Q_OS_MACOS)
  return "Darwin";
#else
  return "Linux";
#endif
}

QString VLM_folder(const QString &project_name) {
  return safe_path::join(app().data_dir, {project_name, "VLM"});
}

QProcessEnvironment avl_environment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Makes the gfortran runtime write its standard output unbuffered, so what AVL printed before a
  // crash or a time-out reaches the log and the failure checks.
  env.insert("GFORTRAN_UNBUFFERED_PRECONNECTED", "y");
  return env;
}

void remove_file(const QString &path) {
  QFileInfo info(path);
  // exists() follows links and is false for a link whose target is gone, so isSymLink() is needed
  // to remove such a link. A path with nothing there is not an error.
  if (!info.exists() && !info.isSymLink()) return;
  if (!QFile::remove(path)) throw std::runtime_error("could not remove " + path.toStdString());
}

void write_text_file(const QString &path, const QByteArray &content, bool append) {
  QFile file(path);
  const auto mode = QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
  if (!file.open(mode))
    throw std::runtime_error("could not write " + path.toStdString() + ": " +
                             file.errorString().toStdString());
  // Writes are buffered, so a full disk may show only at the flush; both are checked.
  if (file.write(content) != content.size() || !file.flush())
    throw std::runtime_error("could not write " + path.toStdString() + ": " +
                             file.errorString().toStdString());
}

QString command_text(const QStringList &command) {
  QStringList quoted;
  for (const QString &word : command) quoted << pytext::repr_string(word);
  return "[" + quoted.join(", ") + "]";
}

process::ProcessResult avl_batch_run(const QString &script, const QString &working_folder,
                                     const QString &log_file, int timeout_ms) {
  process::ProcessSpec request;
  request.program = avl_path();
  request.working_directory = working_folder;
  request.standard_input = script.toUtf8();
  request.environment = avl_environment();
  request.timeout_ms = timeout_ms;
  process::ProcessResult result = process::run_process(request);
  // A run that timed out or crashed still gets its log. An AVL that never started leaves none.
  // Standard error follows all of standard output, so the order between the two is lost.
  if (result.started) write_text_file(log_file, result.std_out + result.std_err);
  return result;
}

// Ghostscript reads the output name as a format, so each % of the stem is doubled: "50%" gives
// "./50%%_%01d.png" and the pages 50%_1.png and 50%_2.png. The leading "./" keeps a stem that
// starts with | from being taken as a pipe.
QString gs_output_pattern(const QString &stem) {
  QString escaped = stem;
  escaped.replace("%", "%%");
  return "./" + escaped + "_%01d.png";
}

QString avl_version(const QString &output) {
  static const QRegularExpression banner(
      "Vortex Lattice\\s+Program\\s+Version\\s+([0-9]+\\.[0-9]+)");
  const QRegularExpressionMatch m = banner.match(output);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString avl_version_warning(const QString &output) {
  const QString version = avl_version(output);
  if (version.isEmpty())
    return "AVL printed no version banner: its listings may not be read right (AVL 3.36 or later "
           "is needed)";
  const QStringList parts = version.split('.');
  // The parts are compared as whole numbers: 3.4 is older than 3.36, though as a decimal it would
  // be larger. Any major version above 3 passes whatever its minor number.
  const int major = parts.value(0).toInt();
  const int minor = parts.value(1).toInt();
  if (major > 3 || (major == 3 && minor >= avl_oldest_minor)) return {};
  return "AVL " + version +
         " is older than 3.36: its control derivatives are not read (they show as NA)";
}

// Needed because AVL can print these messages and still exit normally. The text after the colon,
// up to the end of the line, is the file name shown to the user.
QString avl_output_failure(const QString &output) {
  static const QRegularExpression airfoil("Airfoil file not found\\s*:\\s*([^\\r\\n]*)");
  const QRegularExpressionMatch m = airfoil.match(output);
  if (m.hasMatch())
    return "AVL did not find the airfoil file " + m.captured(1).trimmed() +
           " and would use flat sections: Airfoil file not found";
  if (output.contains("Cannot open display"))
    return "AVL could not plot: Cannot open display (no X display for AVL's plot window)";
  return {};
}

// The order picks the most telling cause: a process that never started has no useful exit code,
// and one stopped for its time is not described as a crash. For a crash, exit_code is the signal
// number, so signal 11 is shown as exit status 139 (128 + 11).
QString avl_process_failure(const process::ProcessResult &result, bool files_missing) {
  if (!result.started) return "AVL could not be started: " + result.error;
  if (result.timed_out || result.cancelled) return result.error;
  if (result.crashed)
    return "AVL crashed: ended by signal " + QString::number(result.exit_code) + " (exit status " +
           QString::number(128 + result.exit_code) + ")";
  if (files_missing && result.exit_code != 0)
    return "AVL ended with exit status " + QString::number(result.exit_code) +
           " before writing its files";
  return {};
}

// plot.ps is named without a folder, so the command works only with the VLM folder as its working
// directory.
QStringList gs_command_line(const QString &output_pattern) {
  return {gs_path(),   "-dBATCH",
          "-dNOPAUSE", "-sDEVICE=png16m",
          "-dSAFER",   "-sOutputFile=" + output_pattern,
          "-f",        "plot.ps"};
}

// Only a conversion that exits with 0 touches the log; the other ends put the full command in the
// description and log it as an error. A log that cannot be written throws instead.
ConversionOutcome plot_conversion(const QString &output_pattern, const QString &working_folder,
                                  const QString &log_destination, bool append, int timeout_ms) {
  const QStringList command = gs_command_line(output_pattern);
  process::ProcessSpec request;
  request.program = command.first();
  request.arguments = command.mid(1);
  request.working_directory = working_folder;
  request.timeout_ms = timeout_ms;
  const process::ProcessResult result = process::run_process(request);
  // Ghostscript's own complaints belong on the program's error stream, not in a log.
  if (!result.std_err.isEmpty()) {
    std::fwrite(result.std_err.constData(), 1, static_cast<std::size_t>(result.std_err.size()),
                stderr);
    std::fflush(stderr);
  }
  ConversionOutcome outcome;
  if (!result.started) {
    outcome.description =
        "Command '" + command_text(command) + "' could not be started: " + result.error;
  } else if (result.timed_out) {
    outcome.description = "Command '" + command_text(command) + "' timed out after " +
                          pytext::repr(timeout_ms / 1000.0) + " seconds";
  } else if (result.crashed || result.exit_code != 0) {
    outcome.description = "Command '" + command_text(command) + "' returned non-zero exit status " +
                          pytext::str(result.exit_code) + ".";
  } else {
    QByteArray output = result.std_out;
    // Ghostscript's banner starts a line of its own after AVL's last prompt.
    if (append && !output.isEmpty()) {
      // Only the last byte is read, and an empty log needs no line break. The file closes at the
      // end of this block, before write_text_file opens it again.
      QFile log(log_destination);
      if (log.open(QIODevice::ReadOnly) && log.size() > 0 && log.seek(log.size() - 1) &&
          log.read(1) != "\n")
        output.prepend('\n');
    }
    write_text_file(log_destination, output, append);
    outcome.ok = true;
    return outcome;
  }
  logger()->error("subprocess error : {}", outcome.description.toStdString());
  return outcome;
}

namespace {

// Gives every caller of a folder the same mutex, under a cleaned absolute path. Entries stay for
// the life of the program, so a mutex is never replaced while someone waits on it. The registry's
// own mutex is held only for the lookup, so waiting for one folder does not block the others.
std::shared_ptr<std::timed_mutex> folder_mutex(const QString &folder) {
  static std::mutex registry_mutex;
  static std::map<QString, std::shared_ptr<std::timed_mutex>> registry;
  const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  std::lock_guard<std::mutex> guard(registry_mutex);
  auto &slot = registry[key];
  if (!slot) slot = std::make_shared<std::timed_mutex>();
  return slot;
}

}  // namespace

// The wait can end without the lock, so callers have to ask owns() before touching the folder. The
// mutex is not recursive: a thread that holds a folder must not lock it again. It orders only the
// runs of this program.
FolderLock::FolderLock(const QString &folder, std::chrono::milliseconds wait)
    : mutex_(folder_mutex(folder)) {
  owns_ = mutex_->try_lock_for(wait);
}

FolderLock::~FolderLock() {
  // Unlocking a mutex that this object did not get would be undefined behaviour.
  if (owns_) mutex_->unlock();
}

}  // namespace vlm
