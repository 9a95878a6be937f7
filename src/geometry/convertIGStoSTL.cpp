/*
 * Chooses between three ways to a binary STL by the source's name and first line: an ".stl" that
 * does not read as ASCII is copied, or left alone when source and target are the same path, an
 * ASCII one goes through one Python script, and other names go through the IGES script.
 * run_script() starts the child, waits for it and condenses a failure into one line for the
 * program log. Failed conversions come back as false, while a child that does not start or a log
 * that cannot be written throws GeometryError.
 */
#include "geometry/convertIGStoSTL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "core/Geometry.h"
#include "core/process.h"
#include "core/pytext.h"
#include "geometry/file_ops.h"
#include "geometry/geometry_error.h"
#include "platform/configuration.h"

namespace geometry {
namespace {

const QString kAlreadyBinary =
    QStringLiteral("\n  -> the file is already a binary stl, no conversion necessary.");

void log_error(const QString &text) {
  // The text goes in as an argument and not as the format, so braces in a path are printed as they
  // stand.
  logger()->error("{}", text.toStdString());
}
void log_debug(const QString &text) {
  logger()->debug("{}", text.toStdString());
}

// Python's text-mode first line of a UTF-8 file, or nothing when the file
// cannot be read, is not UTF-8 anywhere in its length, or holds no line.
bool first_utf8_line(const QString &path, QString &line) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The whole file is read although one line is wanted: a binary STL may also begin with "solid",
  // and bytes further on that are not UTF-8 usually give it away.
  const QByteArray bytes = file.readAll();
  // readAll() returns whatever it got, so a read error shows only in error().
  if (file.error() != QFileDevice::NoError || bytes.isEmpty()) return false;
  // A byte-order mark stays part of the line, as Python reads it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  const QString text = decoder(bytes);
  if (decoder.hasError()) return false;
  // Ends at the first LF or CR. A file that starts with a line break gives an empty line and still
  // returns true.
  qsizetype end = 0;
  while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r') ++end;
  line = text.left(end);
  return true;
}

// Leading blanks and case do not matter: "  SOLID wing" is ASCII, "solidpart" is not. A file that
// cannot be read gives false as well, so it takes the copy branch, where the copy reports the
// error.
bool is_ascii_stl(const QString &path) {
  QString line;
  if (!first_utf8_line(path, line)) return false;
  qsizetype i = 0;
  while (i < line.size() && line.at(i).isSpace()) ++i;
  return line.mid(i).toLower().startsWith(QStringLiteral("solid "));
}

// Turns the error text of write_whole_file() into an exception.
void write_log(const QString &logpath, const QString &text) {
  const QString error = file_ops::write_whole_file(logpath, text.toUtf8());
  if (!error.isEmpty()) throw GeometryError("cannot write the conversion log " + error);
}

QString script_path(const ConversionSettings &settings, const QString &script) {
  // The working folder is looked up at each call, so changing it moves the default script folder
  // too.
  const QString dir =
      settings.scripts_dir.isEmpty() ? QDir::current().filePath("scripts") : settings.scripts_dir;
  return QDir(dir).filePath(script);
}

// The last line a script printed: a failure says why there.
QString last_line(const QString &output) {
  // Walks back from the end past lines of blanks: "Traceback\nValueError: bad\n  \n" gives
  // "ValueError: bad". The cut at 300 characters keeps the log line short.
  const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
  for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
    const QString line = it->trimmed();
    if (!line.isEmpty()) return line.left(300);
  }
  return QString();
}

// `description` is filled only for a failed run; after a good one it stays empty.
struct ScriptRun {
  bool ok = false;
  QString output;       // stdout and stderr together, lossily decoded
  QString description;  // one line: the command, its exit status, its last words
};

ScriptRun run_script(const QString &python, const QStringList &arguments, int timeout_ms) {
  process::ProcessSpec request;
  request.program = python;
  request.arguments = arguments;
  // Python prints its tracebacks on stderr; merged into the output, they are there for last_line()
  // to find.
  request.merge_channels = true;
  request.timeout_ms = timeout_ms;
  // FreeCAD's module lives outside Python's own path on Debian.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const auto paths = configuration::get_paths();
  // Without this entry in the configured paths, the child simply inherits the program's
  // environment for that variable.
  if (const auto it = paths.find("FreeCAD_library_directory"); it != paths.end())
    environment.insert("NIMBREL_FREECAD_LIB", QString::fromStdString(it->second));
  // Makes the child print UTF-8 whatever the locale, replacing characters it cannot encode where
  // it would otherwise raise an error.
  environment.insert("PYTHONIOENCODING", "utf-8:replace");
  request.environment = environment;

  const process::ProcessResult result = process::run_process(request);
  if (!result.started) throw GeometryError("cannot start " + python + " : " + result.error);
  ScriptRun run;
  run.output = QString::fromUtf8(result.std_out);  // invalid bytes become U+FFFD
  run.ok = result.ok();
  if (!run.ok) {
    QString status;
    // The time-out is asked first, so a child stopped for it is reported that way even if it also
    // counts as crashed. Dividing by 1000.0 keeps fractions: 1500 ms is 1.5 s.
    if (result.timed_out)
      status = "did not end within " + pytext::repr(timeout_ms / 1000.0) + " s and was stopped";
    else if (result.crashed)
      status = "crashed";
    else
      status = "returned non-zero exit status " +
               pytext::str(static_cast<std::int64_t>(result.exit_code));
    run.description =
        "Command '" + (QStringList{python} + arguments).join(' ') + "' " + status + ".";
    const QString why = last_line(run.output);
    if (!why.isEmpty()) run.description += " " + why;
  }
  return run;
}

}  // namespace

QString conversion_log_path(const QString &igs_filepath) {
  const QFileInfo info(igs_filepath);
  // Only the last extension goes, so "wing.v2.igs" logs to "wing.v2.log". "wing.igs" and
  // "wing.stl" in one folder share a log.
  const QString name = file_ops::strip_extension(info.fileName());
  return info.path() + "/" + name + ".log";
}

bool convertIGStoSTL(const QString &igs_filepath, const QString &stl_filepath, double detail_size) {
  return convertIGStoSTL(igs_filepath, stl_filepath, detail_size, ConversionSettings{});
}

bool convertIGStoSTL(const QString &igs_filepath, const QString &stl_filepath, double detail_size,
                     const ConversionSettings &settings) {
  const QString logpath = conversion_log_path(igs_filepath);
  const QString failed_line = "conversion FAILED : " + igs_filepath + " -> " + stl_filepath;

  if (igs_filepath.endsWith(QStringLiteral(".stl"))) {
    if (!is_ascii_stl(igs_filepath)) {
      const QString reading = "reading file: " + igs_filepath + kAlreadyBinary;
      // This compares the texts only. Two spellings of one file pass on to the copy, which refuses
      // them as the same file.
      if (igs_filepath == stl_filepath) {
        write_log(
            logpath,
            reading + "\n  -> the file name is unchanged. No Action necessary.\nEnd of script.\n");
        return true;
      }
      QString error = file_ops::copy_file_with_times(igs_filepath, stl_filepath);
      if (error.isEmpty())
        error = file_ops::write_whole_file(
            logpath, (reading + "\nwriting file: " + stl_filepath + "\nEnd of script.\n").toUtf8());
      // Reached when either the copy or the log failed. If it was the log, write_log() tries the
      // same file once more and throws when that fails too.
      if (!error.isEmpty()) {
        write_log(logpath,
                  reading + "\n=== ERROR while writing file: " + stl_filepath + " ===\n" + error);
        log_error(failed_line);
        return false;
      }
      return true;
    }
    const ScriptRun run =
        run_script(settings.python,
                   {script_path(settings, "convertSTLatoSTLb.py"), igs_filepath, stl_filepath},
                   settings.ascii_timeout_ms);
    if (!run.ok) {
      log_error("subprocess error : " + run.description);
      log_debug(failed_line);
      return false;
    }
    write_log(logpath, run.output);
    return true;
  }

  // The detail size matters only from here on; the STL branches above ignore it.
  const QString size_string = pytext::repr(detail_size);
  // Removed before the run, so that after a failure a log of an earlier conversion is not taken
  // for this one's.
  if (QFileInfo::exists(logpath) && !QFile::remove(logpath))
    throw GeometryError("cannot delete the conversion log " + logpath);
  const ScriptRun run = run_script(
      settings.python,
      {script_path(settings, "convertIGStoSTL.py"), igs_filepath, stl_filepath, size_string},
      settings.iges_timeout_ms);
  if (!run.ok) {
    log_error("subprocess error : " + run.description);
    log_debug("convertion FAILED : " + igs_filepath + " -> " + stl_filepath);
    return false;
  }
  write_log(logpath, run.output);
  log_debug("converted igs to stl : " + igs_filepath + " -> " + stl_filepath);
  return true;
}

}  // namespace geometry
