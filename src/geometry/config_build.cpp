/*
 * Prepares a configuration folder from a password-protected case template and runs its build
 * script without blocking the GUI thread. config_build_execution drives it: the archive is
 * unpacked to a temporary folder, merged into the configuration folder and cleaned, then a worker
 * runs the script. The outcome is queued back to the GUI thread, where finish_build settles the
 * status; until then a timer chain polls. A shared flag, cleared before the outcome is handled,
 * ends that chain. These later steps hold the configuration weakly, so it may vanish during a
 * build.
 */
#include "geometry/config_build.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/process.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "geometry/file_ops.h"
#include "geometry/geometry_error.h"
#include "platform/configuration.h"
#include "serialization/serialization.h"
#include "runs/case_template.h"

namespace geometry {
namespace {

// The text is passed as an argument of "{}", so braces in a path or message are not taken for
// format fields.
void log_info(const QString &text) {
  logger()->info("{}", text.toStdString());
}
void log_error(const QString &text) {
  logger()->error("{}", text.toStdString());
}

// Imitates the text of a Python OSError, for example "[Errno 2] No such file or directory:
// '/a/b'".
QString errno_text(int code, const QString &path) {
  return "[Errno " + pytext::str(static_cast<std::int64_t>(code)) + "] " +
         QString::fromLocal8Bit(std::strerror(code)) + ": " + pytext::repr_string(path);
}

// ---- archives --------------------------------------------------------------

struct ArchiveReader {
  // Owned by this struct and freed when it goes out of scope, also when an exception unwinds. Pass
  // the reader by reference: a copy would free the same handle twice.
  archive *a = archive_read_new();
  ~ArchiveReader() { archive_read_free(a); }
  QString error(const QString &what) const {
    // The message belongs to the handle, so it is copied into a QString before the reader is
    // destroyed; it is null when libarchive recorded no error.
    const char *text = archive_error_string(a);
    return what + " : " + (text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error"));
  }
};

void open_archive(ArchiveReader &reader, const QString &archive_path, const QByteArray &password) {
  // Zip is the one format enabled, so an archive of another kind is not recognised.
  archive_read_support_format_zip(reader.a);
  if (!password.isEmpty()) archive_read_add_passphrase(reader.a, password.constData());
  if (archive_read_open_filename(reader.a, QFile::encodeName(archive_path).constData(),
                                 64 * 1024) != ARCHIVE_OK)
    throw GeometryError(reader.error("cannot open the case template " + archive_path));
}

// Prefers the UTF-8 form of the name; when libarchive cannot give one, the raw bytes are read in
// the local encoding. A member without a name gives a null string.
QString member_name(archive_entry *entry) {
  if (const char *utf8 = archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
  if (const char *raw = archive_entry_pathname(entry)) return QString::fromLocal8Bit(raw);
  return QString();
}

// A member may only be a plain relative file or folder: nothing may land
// outside the unpacking folder, and no link may point out of it.
void check_member(archive_entry *entry, const QString &archive_path) {
  const QString name = member_name(entry);
  const auto type = archive_entry_filetype(entry);
  // Symbolic links, devices and pipes fail this type test. A hard link can carry the type of a
  // regular file, which is why the link targets are tested separately below.
  const bool plain_type = type == AE_IFREG || type == AE_IFDIR;
  if (!safe_path::is_safe_relative_path(name) || !plain_type || archive_entry_hardlink(entry) ||
      archive_entry_symlink(entry))
    throw GeometryError("refused member " + pytext::repr_string(name) + " in the case template " +
                        archive_path);
}

// Walks the headers of the whole archive without reading member data, so one bad member refuses
// the template before a single file is written. A wrong password is not noticed here but in
// extract_file.
void check_members(const QString &archive_path, const QByteArray &password) {
  ArchiveReader reader;
  open_archive(reader, archive_path, password);
  archive_entry *entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.a, &entry)) == ARCHIVE_OK)
    check_member(entry, archive_path);
  // The loop ends on anything but ARCHIVE_OK; only ARCHIVE_EOF means that the whole archive was
  // seen, so a warning status counts as a failure too.
  if (status != ARCHIVE_EOF)
    throw GeometryError(reader.error("cannot read the case template " + archive_path));
}

// Reads the data of the entry whose header was read last, so it must run before the next
// archive_read_next_header on the same reader. A failure part way leaves a partial target;
// config_build_execution drops it with the temporary folder.
void extract_file(ArchiveReader &reader, archive_entry *entry, const QString &target,
                  const QString &archive_path) {
  QDir().mkpath(QFileInfo(target).absolutePath());
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw GeometryError("cannot write " + target + " : " + out.errorString());
  char buffer[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(reader.a, buffer, sizeof buffer);
    if (n == 0) break;
    // A wrong password shows here, as a bad check byte or a bad checksum.
    if (n < 0)
      throw GeometryError(
          reader.error("cannot unpack " + member_name(entry) + " from " + archive_path));
    if (out.write(buffer, n) != n)
      throw GeometryError("cannot write " + target + " : " + out.errorString());
  }
  out.close();
  // Keeps the archive's permission bits but drops set-user-id and the like, and lets the owner
  // read and write: 0555 becomes 0755, 0040 becomes 0640.
  const mode_t mode = (archive_entry_perm(entry) & 0777) | S_IRUSR | S_IWUSR;
  ::chmod(QFile::encodeName(target).constData(), mode);
}

// ---- build -----------------------------------------------------------------

struct BuildJob {
  // Shared by the worker's completion and the timer chain; shared ownership keeps it valid for
  // whichever of the two ends last.
  std::atomic<bool> running{true};
};

QThreadPool &build_pool() {
  // Builds last long: they get threads of their own, not the shared pool's.
  // The pool is waited for at exit, so a running build is not cut off.
  static QThreadPool pool;
  // Initialising a static from a lambda sizes the pool exactly once, even if two threads arrive
  // together. Beyond 64 simultaneous builds, further ones wait in the pool's queue, already shown
  // as "Building...". Idle threads end after one second.
  static const bool sized = [] {
    pool.setMaxThreadCount(64);
    pool.setExpiryTimeout(1000);
    return true;
  }();
  (void)sized;
  return pool;
}

QString where_of(const Configuration &config) {
  return config.parent_project_name + "/" + config.parent_geometry_name + "/" + config.name;
}

// Common end of a failed build, before or after the script ran. Unlocking belongs here because
// config_build_execution locks the configuration at its very start.
void fail_build(Configuration &config, const QString &reason) {
  config.status = "Failed";
  config.locked = false;
  log_error(where_of(config) + " building FAILED : " + reason);
}

// Converts the delay from seconds to milliseconds, at least 50: 2.5 gives 2500, while 0.01 gives
// 10 and is raised to 50. NaN, infinity, zero and negatives give 50 as well; the upper bound keeps
// the cast within int.
int poll_msec() {
  const double delay = app().refresh_delay;
  if (!std::isfinite(delay) || delay <= 0) return 50;
  return static_cast<int>(std::clamp(delay * 1000.0, 50.0, double(INT_MAX)));
}

// Follows the build on the GUI thread for as long as the script runs: the
// status poll's own chain only starts once the script has written
// "cfgSTARTED", which may be after the first poll.
void watch_build(std::weak_ptr<Configuration> weak, std::shared_ptr<BuildJob> job) {
  QCoreApplication *application = QCoreApplication::instance();
  if (!application) return;
  // Each call arms one shot, and the next is armed only after the poll is done, so slow polls
  // cannot pile up. The application as context makes the callback run in its thread.
  QTimer::singleShot(poll_msec(), application, [weak, job] {
    // The chain ends here once the build's outcome has been received, or below once the
    // configuration is gone.
    if (!job->running) return;
    const auto config = weak.lock();
    if (!config) return;
    try {
      // Exceptions must not escape into Qt's event loop. A failed poll is logged and the chain
      // goes on, since the next one may succeed.
      config->update_status();
    } catch (const std::exception &e) {
      log_error(e.what());
    }
    watch_build(weak, job);
  });
}

void finish_build(const std::weak_ptr<Configuration> &weak, const QString &confpath,
                  const process::ProcessResult &result, int timeout_ms) {
  const auto config = weak.lock();
  if (!config) return;
  // A non-zero exit is only logged at this point; whether the build failed is decided by the
  // markers below.
  if (result.started && !result.timed_out && !result.ok())
    log_error("subprocess error : Command 'bash buildSTL' in " + confpath +
              (result.crashed
                   ? QString(" crashed.")
                   : " returned non-zero exit status " +
                         pytext::str(static_cast<std::int64_t>(result.exit_code)) + "."));
  const QDir folder(confpath);
  const bool started_marker = folder.exists("cfgSTARTED");
  const bool final_marker = folder.exists("cfgOK") || folder.exists("cfgFAILED");
  // The script finished its own bookkeeping: cfgSTARTED is gone and a final marker is there. The
  // status then comes from update_status, even after a non-zero exit, so exit status 1 with cfgOK
  // alone is not turned into a failure here.
  if (result.started && !result.timed_out && !started_marker && final_marker) {
    try {
      config->update_status();
    } catch (const std::exception &e) {
      log_error(e.what());
    }
    if (config->status == "Failed") config->locked = false;
    return;
  }
  // Every other ending is a failure. The order of the tests matters: a script that never started
  // or was stopped has no meaningful exit status, so those cases come before the ones quoting it.
  QString reason;
  if (!result.started)
    reason = "the build script could not be started : " + result.error;
  else if (result.timed_out)
    reason = "the build script did not end within " + pytext::repr(timeout_ms / 1000.0) +
             " s and was stopped";
  else if (started_marker)
    reason = "the build script ended (exit status " +
             pytext::str(static_cast<std::int64_t>(result.exit_code)) + ") leaving cfgSTARTED";
  else
    reason = "the build script ended (exit status " +
             pytext::str(static_cast<std::int64_t>(result.exit_code)) +
             ") without writing cfgOK or cfgFAILED";
  // The script is gone: its running marker is stale, and the failure is
  // written down so that later polls (and the next start-up) agree.
  QFile::remove(folder.filePath("cfgSTARTED"));
  file_ops::write_whole_file(folder.filePath("cfgFAILED"), reason.toUtf8());
  fail_build(*config, reason);
}

// Names the template did not bring are no error, as the results of the removals are ignored. The
// list must hold files only, because QFile::remove does not delete folders; "0.org" therefore has
// its own line.
void remove_run_only_files(const QString &confpath) {
  QDir(QDir(confpath).filePath("0.org")).removeRecursively();
  for (const QString &name : run_only_template_files())
    QFile::remove(QDir(confpath).filePath(name));
}

}  // namespace

QByteArray case_template_password() { return run::case_template_password(); }

const QStringList &run_only_template_files() {
  static const QStringList files = {
      "case.foam",
      "constant/transportProperties",
      "constant/turbulenceProperties",
      "constant/triSurface/box111.obj",
      "system/blockMeshDict",
      "system/changeDictionaryDict",
      "system/controlDict.pimple",
      "system/controlDict.pimple2",
      "system/controlDict.simple",
      "system/createPatchDict",
      "system/momentReader.template",
      "system/prober.template",
      "system/extrudeMeshDict",
      "system/decomposeParDict",
      "system/customExports.pimple2",
      "system/customExports.simple",
      "system/export-fields",
      "system/export-images",
      "system/export-vtk-2D",
      "system/export-vtk-3D",
      "system/flowAndPressureReportOnExchangers.pimple2",
      "system/flowAndPressureReportOnExchangers.simple",
      "system/flowAndPressureReportOnExchangers.template",
      "system/forceGroup.template",
      "system/forceReportOnPIDs.pimple2",
      "system/forceReportOnPIDs.simple",
      "system/forceReportOnPIDs.template",
      "system/forceSlicer.template",
      "system/fvOptions",
      "system/fvOptionsPorousN",
      "system/fvOptionsRotorN",
      "system/fvSchemes.pimple",
      "system/fvSchemes.simple2",
      "system/fvSolution.pimple",
      "system/snappyHexMeshDict",
      "system/snappyHexMeshDict2D",
      "cleanRun",
      "rammonitoring",
      "runREADY",
      "run",
      "gnuplot-CPstatcurvesTemplate",
      "gnuplot-instatio1",
      "gnuplot-instatio2",
      "gnuplot-instatio2average",
      "gnuplot-statio",
      "PP-Mesh.py",
      "PP-Mesh2D.py",
      "PP-MeshQuality.py",
      "PP-SolutionAircraft.py",
      "PP-SolutionPlanesCPstat.py",
      "PP-SolutionPlanesCPtot.py",
      "PP-SolutionPlanesU.py",
      "PP-Solution2D.py",
  };
  return files;
}

void copy_anything(const QString &src, const QString &dst, bool overwrite_mode) {
  const QFileInfo source(src);
  if (overwrite_mode) {
    if (source.isDir()) {
      if (!QFileInfo(dst).isDir() && !QDir().mkpath(dst))
        throw GeometryError("cannot create the folder " + dst);
      // Hidden and system entries are asked for explicitly, as QDir would otherwise leave out
      // names such as ".config".
      const QStringList entries = QDir(src).entryList(
          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
      for (const QString &name : entries)
        copy_anything(QDir(src).filePath(name), QDir(dst).filePath(name), true);
      return;
    }
    // A folder standing where a file must go stops the merge instead of being replaced.
    if (QFileInfo(dst).isDir()) throw GeometryError(errno_text(EISDIR, dst));
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) throw GeometryError(errno_text(ENOENT, src));
    QFile out(dst);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw GeometryError("cannot write " + dst + " : " + out.errorString());
    while (!in.atEnd()) {
      const QByteArray chunk = in.read(1 << 20);
      // An empty chunk alone does not mean failure, so the device's error state is checked too.
      // Reading in pieces of 1 MiB keeps large files out of memory.
      if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
        throw GeometryError("cannot read " + src + " : " + in.errorString());
      if (out.write(chunk) != chunk.size())
        throw GeometryError("cannot write " + dst + " : " + out.errorString());
    }
    return;
  }

  // Tree copy.
  QString error;
  // Stays 0 for failures without an errno of their own. Further down, ENOTDIR is the one code that
  // leads to the single-file copy; the others throw.
  int code = 0;
  if (!source.exists()) {
    code = ENOENT;
    error = errno_text(ENOENT, src);
  } else if (!source.isDir()) {
    code = ENOTDIR;
    error = errno_text(ENOTDIR, src);
  } else if (QFileInfo::exists(dst) || QFileInfo(dst).isSymLink()) {
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to notice
    // that the name is taken.
    code = EEXIST;
    error = errno_text(EEXIST, dst);
  } else if (!QDir().mkpath(dst)) {
    error = "cannot create the folder " + dst;
  } else {
    QStringList failures;
    QDirIterator it(src, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(src);
    while (it.hasNext()) {
      const QString path = it.next();
      const QFileInfo info = it.fileInfo();
      // Rebuilds the path below the new root: with src "/a" and dst "/b", "/a/x/y.txt" goes to
      // "/b/x/y.txt".
      const QString target = QDir(dst).filePath(root.relativeFilePath(path));
      if (info.isDir()) {
        if (!QDir().mkpath(target)) failures << "cannot create the folder " + target;
      } else {
        // Makes the parent here too, so that a file does not depend on its folder having been
        // visited first. Failures are collected, and the rest of the tree is still copied.
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QString failure = file_ops::copy_file_with_times(path, target);
        if (!failure.isEmpty()) failures << failure;
      }
    }
    if (failures.isEmpty()) return;
    error = failures.join("; ");
  }
  log_error("A directory copy failed : " + src + " " + dst + "  error :" + error);
  if (code != ENOTDIR) throw GeometryError(error);
  // Reached only when src exists but is not a folder. With src "/a/part.stl" and an existing
  // folder "/b", the copy becomes "/b/part.stl"; otherwise dst is the file's own name.
  const QString target = QFileInfo(dst).isDir() ? QDir(dst).filePath(source.fileName()) : dst;
  const QString failure = file_ops::copy_file_with_times(src, target);
  if (!failure.isEmpty()) throw GeometryError(failure);
}

void unpack_case_template(const QString &archive_path, const QString &destination,
                          const QByteArray &password) {
  if (!QFileInfo(archive_path).isFile())
    throw GeometryError("case template not found : " + archive_path);
  check_members(archive_path, password);
  if (!QDir().mkpath(destination)) throw GeometryError("cannot create the folder " + destination);

  // A libarchive reader only moves forward, so the second pass needs a new one, opened with the
  // same password.
  ArchiveReader reader;
  open_archive(reader, archive_path, password);
  const QDir root(destination);
  archive_entry *entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.a, &entry)) == ARCHIVE_OK) {
    check_member(entry, archive_path);  // the archive may have changed since the check
    const QString target = root.filePath(member_name(entry));
    // Tests the joined path as well, in addition to the name that check_member has accepted.
    if (!safe_path::is_inside(destination, target))
      throw GeometryError("refused member " + pytext::repr_string(member_name(entry)) +
                          " in the case template " + archive_path);
    if (archive_entry_filetype(entry) == AE_IFDIR) {
      if (!QDir().mkpath(target)) throw GeometryError("cannot create the folder " + target);
      continue;
    }
    extract_file(reader, entry, target, archive_path);
  }
  if (status != ARCHIVE_EOF)
    throw GeometryError(reader.error("cannot read the case template " + archive_path));
}

BuildStart config_build_execution(const std::shared_ptr<Configuration> &config,
                                  const QString &template_name, const BuildOptions &options) {
  if (!config) return {false, "no configuration to build"};
  // Locked before anything can fail. Whatever throws in the block below ends in fail_build, which
  // unlocks; after that block, unlocking is left to the end of the build.
  config->locked = true;
  config->status = "Starting";
  log_info("Starting build for config : " + config->name);

  QString confpath;
  try {
    confpath = config->configuration_folder();
    if (!serialization::is_template_file_name(template_name))
      throw GeometryError("not a case template name : " + pytext::repr_string(template_name));
    const QString project_folder = safe_path::join(app().data_dir, {config->parent_project_name});
    const QString archive_path = QDir(project_folder).filePath(template_name);

    // Unpacked beside the archive in a folder of its own, so that nothing the
    // project folder holds is overwritten, and removed whatever happens.
    QTemporaryDir unpacked(QDir(project_folder).filePath(".template-unpack-XXXXXX"));
    if (!unpacked.isValid())
      throw GeometryError("cannot create an unpacking folder in " + project_folder + " : " +
                          unpacked.errorString());
    unpack_case_template(archive_path, unpacked.path(), case_template_password());
    // The folder must bear the archive's name without its extension, so an archive called
    // template-v3 must hold a folder template-v3.
    const QString top_folder =
        QDir(unpacked.path()).filePath(file_ops::strip_extension(template_name));
    if (!QFileInfo(top_folder).isDir())
      throw GeometryError("the case template " + template_name + " holds no folder " +
                          file_ops::strip_extension(template_name));
    // Merging deletes nothing, so files of the configuration that the template lacks, such as its
    // parts, survive. The removals must come after it, because the template itself could bring the
    // run-only files or old markers.
    copy_anything(top_folder, confpath, true);
    remove_run_only_files(confpath);
    // Markers of an earlier build would tell of that build, not this one.
    for (const char *marker : {"cfgSTARTED", "cfgOK", "cfgFAILED"})
      QFile::remove(QDir(confpath).filePath(marker));
  } catch (const std::exception &e) {
    fail_build(*config, e.what());
    return {false, QString::fromStdString(e.what())};
  }

  config->status = "Building...";
  process::ProcessSpec request;
  request.program = "bash";
  request.arguments = {"buildSTL"};
  request.working_directory = confpath;
  request.stdout_file = QDir(confpath).filePath("logs/05-A-buildSTL.log");
  request.merge_channels = true;
  request.timeout_ms = options.timeout_ms;

  auto job = std::make_shared<BuildJob>();
  // The worker and the timers do not keep the configuration alive. If it is deleted, the script
  // still runs to its end and the result is ignored.
  const std::weak_ptr<Configuration> weak = config;
  const int timeout_ms = options.timeout_ms;
  // Everything is captured by value, because this function returns long before the script ends.
  build_pool().start([request, confpath, weak, job, timeout_ms] {
    const process::ProcessResult result = process::run_process(request);
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) return;
    // Queued to the application's thread, so that the configuration is changed there and not by
    // the worker.
    QMetaObject::invokeMethod(
        application,
        [weak, confpath, result, job, timeout_ms] {
          // Cleared first, so that a timer firing later stops without touching the status that
          // finish_build sets.
          job->running = false;
          finish_build(weak, confpath, result, timeout_ms);
        },
        Qt::QueuedConnection);
  });
  try {
    config->update_status();
  } catch (const std::exception &e) {
    log_error(e.what());
  }
  watch_build(weak, job);
  // Success means that the build was handed to the pool. A script that cannot be started is
  // reported later, through finish_build.
  return {true, QString()};
}

}  // namespace geometry
