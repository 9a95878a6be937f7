// The run's status poll: the case template's scripts leave marker files in the
// run folder, the poll turns them into the run's status, progress and results.
#include "runs/Run_status.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTimer>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/AppState.h"
#include "core/Journex.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "platform/configuration.h"
#include "runs/Run.h"

namespace run {
namespace {

// Looked up at each use: tests switch data directories between runs.
journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("run");
}

std::string std_text(const QString &text) {
  return text.toStdString();
}

ConfigurationFilesWriter &configuration_files_writer() {
  static ConfigurationFilesWriter writer;
  return writer;
}

// A failed read: the guarded blocks of the poll stop at the first one.
struct ReadFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

QString read_utf8(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ReadFailure("cannot open " + std_text(path));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(file.readAll());
  if (utf8.hasError()) throw ReadFailure("not UTF-8: " + std_text(path));
  // The scripts may write either line end; both read as one line feed.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The file's lines, each without its line feed.
QStringList lines_of(const QString &text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString line_at(const QStringList &lines, int index) {
  if (index >= lines.size()) throw ReadFailure("missing line");
  return lines.at(index);
}

QString rstripped(const QString &text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

int whole_number(const QString &text) {
  std::int64_t value = 0;
  if (!pytext::parse_int(text, value)) throw ReadFailure("not a whole number");
  return static_cast<int>(value);
}

// Coefficients from field 2 of lines 9 to 14, then, when line 9 has five
// fields, the totals from field 5 of the same lines.  Each value is stored as
// soon as it is read, so a failure part-way keeps what came before it.
void read_results(Run &run, const QString &results_path) {
  const QStringList lines = lines_of(read_utf8(results_path));
  Json *coefficients[] = {&run.CD, &run.CY, &run.CL, &run.Cml, &run.Cmm, &run.Cmn};
  Json *totals[] = {&run.total_drag,       &run.total_sideforce,   &run.total_lift,
                    &run.total_rollmoment, &run.total_pitchmoment, &run.total_yawmoment};
  for (int i = 0; i < 6; ++i) {
    const QStringList fields = line_at(lines, 8 + i).split(QLatin1Char('\t'));
    if (fields.size() < 2) throw ReadFailure("missing coefficient");
    *coefficients[i] = std_text(rstripped(fields.at(1)));
  }
  if (line_at(lines, 8).split(QLatin1Char('\t')).size() < 5) return;
  for (int i = 0; i < 6; ++i) {
    const QStringList fields = line_at(lines, 8 + i).split(QLatin1Char('\t'));
    if (fields.size() < 5) throw ReadFailure("missing total");
    *totals[i] = std_text(rstripped(fields.at(4)));
  }
}

double ns_coefficient() {
  const Json &defaults = configuration::default_settings();
  const auto it = defaults.find("default_NS_coef");
  return it != defaults.end() && it->is_number() ? it->get<double>() : 1.0;
}

void write_text_file(const QString &path, const QByteArray &content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(content) != content.size())
    throw std::runtime_error("cannot write " + std_text(path) + " : " +
                             std_text(file.errorString()));
}

// What one poll decided about the next one.
enum class Next { poll_again, stop };

Next poll_once(Run &run) {
  const QDir folder(run_folder(run));
  if (!folder.exists()) return Next::stop;

  const QString logs = folder.filePath(QStringLiteral("logs"));
  if (QFileInfo(logs).isDir()) {
    const QStringList entries =
        QDir(logs).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
      if (entry.endsWith(QLatin1String(".warning"))) run.warning = true;
  }

  auto has = [&](const char *marker) {
    return QFileInfo::exists(folder.filePath(QLatin1String(marker)));
  };
  const QString run_status = folder.filePath(QStringLiteral("runStatus"));
  const QString results = folder.filePath(QStringLiteral("Results.csv"));
  const QString run_name = QStringLiteral("run_") + pytext::str(run.ID);

  if (has("runREADY") && !has("runFAILED")) {
    run.status = QStringLiteral("Starting");
    run.completion_percentage = 0;
    run.arrival_time.clear();
    return Next::poll_again;
  }

  if (has("runOK")) {
    if (!QFileInfo::exists(run_status)) return Next::stop;
    try {
      const QStringList lines = lines_of(read_utf8(run_status));
      run.completion_percentage = whole_number(line_at(lines, 0));
      run.progress = line_at(lines, 2);
      read_results(run, results);
      run.status = QStringLiteral("Finished");
      run.arrival_time = today_text();
      logger()->debug(
          "{}", std_text(run_name + QStringLiteral(" status indicates it finished successfully.")));
      return Next::stop;
    } catch (const ReadFailure &) {
      // The scripts may still be writing: read again at the next poll.
      return Next::poll_again;
    }
  }

  if (has("runFAILED")) {
    run.status = QStringLiteral("Failed");
    run.arrival_time = today_text();
    logger()->warn("{}", std_text(run_name + QStringLiteral(" status indicates it FAILED.")));
    return Next::stop;
  }

  if (has("runSTARTED")) {
    run.status = QStringLiteral("Processing");
    if (QFileInfo::exists(run_status)) {
      try {
        const QStringList lines = lines_of(read_utf8(run_status));
        run.completion_percentage = whole_number(rstripped(line_at(lines, 0)));
        try {
          const double remaining = whole_number(rstripped(line_at(lines, 1))) * ns_coefficient();
          if (!std::isfinite(remaining)) throw ReadFailure("no estimate");
          run.arrival_time = eta_text(remaining);
        } catch (const ReadFailure &) {
          run.arrival_time.clear();
        }
        run.progress = rstripped(line_at(lines, 2));
        if (run.completion_percentage >= 92) {
          try {
            read_results(run, results);
          } catch (const ReadFailure &) {
          }
        }
      } catch (const ReadFailure &) {
      }
    }
    return Next::poll_again;
  }

  // None of the markers: the folder has lost files the scripts needed.
  run.status = QStringLiteral("Failed");
  if (!QDir().mkpath(logs)) throw std::runtime_error("cannot create " + std_text(logs));
  const QString missing = QDir(logs).filePath(QStringLiteral("missing-files.warning"));
  if (!QFileInfo::exists(missing))
    write_text_file(missing, "Warning: files seem to be missing from this run directory.");
  write_text_file(folder.filePath(QStringLiteral("runFAILED")),
                  "Error: files seem to be missing from this run directory.");
  run.warning = true;
  logger()->warn("{}", std_text(run_name + QStringLiteral(" : files missing.")));
  return Next::stop;
}

}  // namespace

QString run_folder(const Run &run) {
  return safe_path::join(app().data_dir,
                         {run.parent_project_name, QStringLiteral("run_") + pytext::str(run.ID)});
}

QString eta_text(double seconds) {
  if (seconds < 61) return QStringLiteral("ETA 1 min");
  if (seconds < 3600)
    return QStringLiteral("ETA ") + pytext::format_fixed(seconds / 60.0, 0) +
           QStringLiteral(" min");
  return QStringLiteral("ETA ") + pytext::format_fixed(seconds / 3600.0, 1) + QStringLiteral(" hr");
}

namespace {
std::function<QDate()> &date_source() {
  static std::function<QDate()> source;
  return source;
}
}  // namespace

void set_date_source(std::function<QDate()> source) {
  date_source() = std::move(source);
}

QString today_text() {
  const QDate today = date_source() ? date_source()() : QDate::currentDate();
  return QLocale::c().toString(today, QStringLiteral("yyyy MMM dd"));
}

void set_configuration_files_writer(ConfigurationFilesWriter writer) {
  configuration_files_writer() = std::move(writer);
}

void Run::update_status() {
  Next next = Next::stop;
  try {
    next = poll_once(*this);
  } catch (const std::exception &e) {
    // A poll that cannot even look at its folder ends its chain; the run keeps
    // what it had and the program goes on.
    logger()->error("{}",
                    "run_" + std_text(pytext::str(ID)) + " : status poll failed : " + e.what());
    next = Next::stop;
  }
  if (next == Next::stop) {
    if (status_timer) status_timer->stop();
    return;
  }
  if (!status_timer) {
    // A child of the run: a pending tick dies with its run.
    status_timer = new QTimer(this);
    status_timer->setSingleShot(true);
    QObject::connect(status_timer, &QTimer::timeout, this, [this] { update_status(); });
  }
  // Re-armed after the poll's own end; a second call (an import polls every
  // run again) restarts the same timer instead of starting a second chain.
  status_timer->start(static_cast<int>(std::lround(app().refresh_delay * 1000.0)));
}

void setToFAILED(Run &run, const QString &error_msg, const QStringList &list_of_parts,
                 const Json &cfg_parameters) {
  const QString folder_path = run_folder(run);
  if (!QDir().mkpath(folder_path))
    throw std::runtime_error("cannot create " + std_text(folder_path));
  const QDir folder(folder_path);
  const QString started = folder.filePath(QStringLiteral("runSTARTED"));

  if (QFileInfo::exists(started)) {
    if (QFileInfo::exists(folder.filePath(QStringLiteral("NoSTL")))) {
      // The template stopped before meshing: the configuration folder it was
      // building from is put back in its ready-to-build form.
      const QString config_path = safe_path::join(
          app().data_dir, {run.parent_project_name, QStringLiteral("Geometries"), run.geometry,
                           QStringLiteral("Configurations"), run.configuration});
      if (QFileInfo(config_path).isDir()) {
        logger()->warn("run path already exist. Directory will be overwritten !");
        try {
          if (!QDir(config_path).removeRecursively())
            throw std::runtime_error("cannot remove " + std_text(config_path));
          const bool lists_given = !list_of_parts.isEmpty() && !cfg_parameters.is_null() &&
                                   !(cfg_parameters.is_array() && cfg_parameters.empty());
          if (lists_given) {
            const auto &writer = configuration_files_writer();
            if (!writer) throw std::runtime_error("no configuration writer installed");
            writer(run.parent_project_name, run.geometry, run.configuration, list_of_parts,
                   cfg_parameters);
          }
        } catch (const std::exception &e) {
          logger()->error("{}",
                          std_text(QStringLiteral("could not clean the configuration folder : ") +
                                   run.configuration + QStringLiteral("  error :")) +
                              e.what());
        }
      } else {
        logger()->warn("{}",
                       std_text(QStringLiteral("could not clean the configuration folder : ") +
                                run.configuration + QStringLiteral("  error ")));
      }
    }
    if (!QFile::remove(started)) throw std::runtime_error("cannot remove " + std_text(started));
  }

  const QString failed = folder.filePath(QStringLiteral("runFAILED"));
  if (!QFileInfo::exists(failed)) write_text_file(failed, error_msg.toLocal8Bit());
  run.status = QStringLiteral("Failed");
  run.arrival_time = today_text();
  logger()->info("{}", std_text(QStringLiteral("run_") + pytext::str(run.ID) +
                                QStringLiteral(": ") + error_msg));
}

void Run::setToFAILED() {
  run::setToFAILED(*this);
}

}  // namespace run
