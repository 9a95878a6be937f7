/*
 * Brings a cluster computer's record up to date in two steps: its status is matched with the run
 * list and the files in the run folders, then its load is measured. update_status drives both,
 * reading /proc for localhost and otherwise sending a shell script through an asynchronous ssh
 * process. The reading ends in apply_load, which turns a missing one into "Unreachable"; as this
 * comes last, it also replaces a "Processing ..." status just set. Function-local statics carry
 * the previous CPU sample and the warnings already logged from probe to probe.
 */
#include "runs/computer_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QSysInfo>
#include <climits>
#include <mutex>

#include "core/AppState.h"
#include "core/process.h"
#include "core/pytext.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/command_exec.h"

namespace cluster {

// Written to "runFAILED" as it stands, the long row of blanks included. The header's extern
// declaration gives this const pointer external linkage.
const char *const kHangMessage =
    "This run has produced no update in the last 6 hours. It probably hanged or was interupted "
    "abruptly."
    "                       This can happen for example if there was a power shortage and the "
    "computer restarted. ";

namespace {

// The remote load script: two lines, memory in use then user CPU time, in percent.
const char *const kLoadScript =
    R"LOAD(; export LC_ALL=en_US.UTF-8;                            availableRAM=$(free|grep "Mem:"|sed -n "s/  */ /gp"|cut -d " " -f7);                            totalRAM=$(free|grep "Mem:"|sed -n "s/  */ /gp"|cut -d " " -f2);                            RAMpercent=`echo "100-100*($availableRAM/$totalRAM)" | bc -l`; echo $RAMpercent;                            cpuvalues=$(top -bin6 -d 0.001|grep "%Cpu(s)"|cut -d":" -f2|cut -d"," -f1|tail -5|tr -d " "|tr -d "us");                            sum=0; for value in $cpuvalues; do sum=`echo "$sum+$value" | bc -l`; done;                            CPUpercent=`echo "$sum/5" | bc -l`; echo $CPUpercent;)LOAD";

bool is_number_text(const QString &text, double &value) {
  return pytext::parse_float(text, value);
}

QString read_utf8(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(("cannot read " + path).toStdString());
  // The decoder object reports invalid bytes through hasError; QString::fromUtf8 would silently
  // put replacement characters in their place.
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(file.readAll());
  if (utf8.hasError()) throw std::runtime_error(("not UTF-8: " + path).toStdString());
  return text;
}

// Without a reading even a "Processing ..." status is overwritten; update_run_binding can bind the
// run again at the next probe, since it also accepts "Unreachable".
void apply_load(Computer &computer, const std::optional<LoadReading> &reading) {
  if (!reading) {
    computer.status = QStringLiteral("Unreachable");
    computer.CPU_load = 0.0;
    computer.RAM_load = 0.0;
    return;
  }
  if (computer.status == QLatin1String("Unreachable")) computer.status = QStringLiteral("Idle");
  computer.RAM_load = reading->RAM_load;
  computer.CPU_load = reading->CPU_load;
}

// An address that cannot reach ssh is reported once, not at every tick.
void warn_invalid_address(const QString &address) {
  static QSet<QString> reported;
  if (reported.contains(address)) return;
  reported.insert(address);
  logger()->warn(
      "{}", ("computer address refused (not an IPv4 address or host name): \"" + address + "\"")
                .toStdString());
}

// The missing commands are told once per computer until they change, not at
// every probe.
void report_missing_commands(const QString &address, const QStringList &missing) {
  static QHash<QString, QStringList> reported;
  // An unknown address gives an empty list here, so a computer that lacks nothing returns at once.
  // A recovery is stored below without a message, so a later shortage is logged again.
  if (reported.value(address) == missing) return;
  reported.insert(address, missing);
  if (missing.isEmpty()) return;
  logger()->warn("{}", ("status probe of " + address + ": the computer lacks the command" +
                        (missing.size() > 1 ? "s " : " ") + missing.join(", ") +
                        " that the load probe needs (Debian packages bash, bc, procps)")
                           .toStdString());
}

// Queued, so the callback runs from the event loop after the caller has returned. Qt drops the
// pending call when the context is destroyed first.
void call_later(QObject *context, std::function<void()> done) {
  if (!done || !context) return;
  QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
}

struct CpuSample {
  unsigned long long busy = 0;
  unsigned long long total = 0;
};

std::optional<CpuSample> read_cpu_sample() {
  QFile file(QStringLiteral("/proc/stat"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The "cpu" label is followed by two blanks; without simplified() the split would give an empty
  // field and shift the column numbers used below.
  const QList<QByteArray> fields = file.readLine().simplified().split(' ');
  if (fields.size() < 5 || fields[0] != "cpu") return std::nullopt;
  CpuSample sample;
  unsigned long long idle = 0;
  // user nice system idle iowait irq softirq steal (guest time is inside user)
  for (int i = 1; i < fields.size() && i <= 8; ++i) {
    const unsigned long long v = fields[i].toULongLong();
    sample.total += v;
    // Columns 4 and 5 are idle and iowait, so waiting for a disk counts as not busy.
    if (i == 4 || i == 5) idle += v;
  }
  sample.busy = sample.total - idle;
  return sample;
}

double memory_in_use_percent() {
  QFile file(QStringLiteral("/proc/meminfo"));
  if (!file.open(QIODevice::ReadOnly)) return 0.0;
  double total = 0, available = 0;
  // /proc files report a size of 0: read them whole.
  for (const QByteArray &line : file.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 2) continue;
    if (fields[0] == "MemTotal:") total = fields[1].toDouble();
    if (fields[0] == "MemAvailable:") available = fields[1].toDouble();
  }
  // A total of 16000 with 4000 available gives 100 * 12000 / 16000 = 75; the kB unit cancels out.
  return total > 0 ? 100.0 * (total - available) / total : 0.0;
}

}  // namespace

// In "Processing demo/run_12" the second piece up to its slash gives "demo"; the marker is at
// index 15, so the text from 15 + 5 = 20 on gives "12".
std::optional<ProcessingTarget> processing_target(const QString &status) {
  const QStringList pieces = status.split(QLatin1Char(' '));
  const int marker = status.indexOf(QLatin1String("/run_"));
  if (pieces.size() < 2 || marker < 0) return std::nullopt;
  ProcessingTarget target;
  target.project = pieces.at(1).section(QLatin1Char('/'), 0, 0);
  QString id_text = status.mid(marker + 5);
  const int next = id_text.indexOf(QLatin1String("/run_"));
  if (next >= 0) id_text.truncate(next);
  std::int64_t id = 0;
  // The range is checked in 64 bits before the cast, so an ID too large for int gives no target
  // instead of another run's number.
  if (!pytext::parse_int(id_text, id) || id < INT_MIN || id > INT_MAX) return std::nullopt;
  target.run_id = static_cast<int>(id);
  return target;
}

QString local_host_name() {
  return QSysInfo::machineHostName();
}

// The loop does not stop at a match, so the last "Host=" line wins; "Host=node7:4321" gives
// "node7". The own host name becomes "localhost" because update_run_binding compares the result
// with the computer's address.
QString host_from_host_PID(const QString &text) {
  QString host = QStringLiteral("NA");
  for (const QString &line : text.split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("Host="))) continue;
    host = line.section(QLatin1Char('='), 1, 1).section(QLatin1Char(':'), 0, 0).trimmed();
  }
  if (host == local_host_name()) host = QStringLiteral("localhost");
  return host;
}

bool apply_hang_rule(const QString &run_folder, const QDateTime &now) {
  const QDir folder(run_folder);
  const QFileInfo status(folder.filePath(QStringLiteral("runStatus")));
  if (!status.exists() || QFileInfo::exists(folder.filePath(QStringLiteral("runOK"))) ||
      QFileInfo::exists(folder.filePath(QStringLiteral("runFAILED"))))
    return false;
  // Exactly 6 hours is not enough, and a file time in the future gives a negative number, so
  // neither marks the run.
  const double idle_hours = status.lastModified().msecsTo(now) / 1000.0 / 3600.0;
  if (!(idle_hours > 6)) return false;
  QFile failed(folder.filePath(QStringLiteral("runFAILED")));
  const QByteArray message(kHangMessage);
  if (!failed.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      failed.write(message) != message.size())
    throw std::runtime_error(("cannot write " + failed.fileName()).toStdString());
  failed.close();
  // Done after the failure text is written, so a write error throws with "runSTARTED" still in
  // place.
  QFile::remove(folder.filePath(QStringLiteral("runSTARTED")));
  logger()->warn(
      "{}", ("no update for more than 6 hours, run marked failed : " + run_folder).toStdString());
  return true;
}

// One call either frees or binds: a computer freed here stays "Idle" until the next call looks for
// another run. Statuses other than the three handled here are kept.
void update_run_binding(Computer &computer, const run::RunList &run_list, const QString &data_dir,
                        const QDateTime &now) {
  if (computer.status.startsWith(QLatin1String("Processing"))) {
    const std::optional<ProcessingTarget> target = processing_target(computer.status);
    if (target) {
      for (const auto &r : run_list) {
        if (!r || r->parent_project_name != target->project || r->ID != target->run_id) continue;
        if (r->status == QLatin1String("Finished") || r->status == QLatin1String("Failed")) {
          computer.status = QStringLiteral("Idle");
        } else if (apply_hang_rule(run::run_folder_path(data_dir, r->parent_project_name, r->ID),
                                   now)) {
          computer.status = QStringLiteral("Idle");
        }
        return;
      }
    }
    // The run was deleted, or the status names none: nothing holds the machine.
    computer.status = QStringLiteral("Idle");
    return;
  }
  if (computer.status != QLatin1String("Idle") && computer.status != QLatin1String("Unreachable"))
    return;
  for (const auto &r : run_list) {
    if (!r || (r->status != QLatin1String("Starting") && r->status != QLatin1String("Processing")))
      continue;
    QString folder;
    try {
      folder = run::run_folder_path(data_dir, r->parent_project_name, r->ID);
    } catch (const std::exception &) {
      continue;
    }
    const QString host_pid = QDir(folder).filePath(QStringLiteral("host_PID"));
    if (!QFileInfo::exists(host_pid)) continue;
    if (host_from_host_PID(read_utf8(host_pid)) == computer.IP_adress) {
      computer.status = QStringLiteral("Processing ") + r->parent_project_name +
                        QStringLiteral("/run_") + pytext::str(r->ID);
      return;
    }
  }
}

// The final line end leaves an extra empty piece, so only the first two are read. Empty output
// splits into a single piece and gives none, which later means "Unreachable".
std::optional<LoadReading> parse_load_output(const QByteArray &std_out) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(std_out);
  if (utf8.hasError()) return std::nullopt;
  const QStringList pieces = text.split(QLatin1Char('\n'));
  if (pieces.size() < 2) return std::nullopt;
  LoadReading reading;
  if (!is_number_text(pieces.at(0), reading.RAM_load) ||
      !is_number_text(pieces.at(1), reading.CPU_load))
    return std::nullopt;
  return reading;
}

LoadReading local_load() {
  static std::mutex guard;
  static std::optional<CpuSample> previous;
  LoadReading reading;
  reading.RAM_load = memory_in_use_percent();
  const std::optional<CpuSample> sample = read_cpu_sample();
  std::lock_guard lock(guard);
  // The total must have grown, which rules out a division by zero and an unsigned wrap when
  // another thread stored a newer sample first.
  if (sample && previous && sample->total > previous->total) {
    // std::min makes a fallen busy count 0 instead of letting the subtraction wrap. Going from
    // busy 200 of 1000 to busy 250 of 1200 gives 100 * 50 / 200 = 25.
    const double busy = static_cast<double>(sample->busy - std::min(sample->busy, previous->busy));
    reading.CPU_load = 100.0 * busy / static_cast<double>(sample->total - previous->total);
  }
  if (sample) previous = sample;
  return reading;
}

// The script text begins with a semicolon, so the load is measured even when the folder does not
// exist on the remote computer.
QString load_command(const QString &app_dir) {
  return QStringLiteral("cd ") + shell_quote(app_dir) + QLatin1String(kLoadScript);
}

QStringList missing_commands(const QByteArray &std_err) {
  // bash "bash: line 1: bc: command not found", dash "sh: 1: bc: not found",
  // busybox "sh: bc: not found", zsh "zsh:1: command not found: bc".
  static const QRegularExpression not_found(
      QStringLiteral(R"((?:^|[\s:])([^\s:]+): (?:command )?not found\s*$)"),
      QRegularExpression::MultilineOption);
  static const QRegularExpression zsh(QStringLiteral(R"(command not found: (\S+)\s*$)"),
                                      QRegularExpression::MultilineOption);
  const QString text = QString::fromUtf8(std_err);
  QStringList missing;
  // The first pattern needs "not found" at the line's end and so passes over the zsh wording,
  // where the name comes last. The script calls bc repeatedly, hence the check for duplicates.
  for (const QRegularExpression *pattern : {&not_found, &zsh}) {
    for (auto it = pattern->globalMatch(text); it.hasNext();) {
      const QString name = it.next().captured(1);
      if (!missing.contains(name)) missing << name;
    }
  }
  return missing;
}

void update_status(const std::shared_ptr<Computer> &computer, const run::RunList &run_list,
                   QObject *context, std::function<void()> done) {
  if (!computer) {
    call_later(context, std::move(done));
    return;
  }
  try {
    // A failure in this step is logged and does not stop the load measurement below.
    update_run_binding(*computer, run_list, app().data_dir);
  } catch (const std::exception &e) {
    logger()->error(
        "{}", ("status probe of " + computer->IP_adress + " failed : ").toStdString() + e.what());
  }

  if (computer->IP_adress == QLatin1String("localhost")) {
    apply_load(*computer, local_load());
    call_later(context, std::move(done));
    return;
  }

  process::ProcessSpec request;
  // std::invalid_argument derives from std::exception, so its handler has to stand first for a
  // refused address to be reported.
  try {
    request = ssh_spec(ssh_user(), computer->IP_adress,
                       load_command(QCoreApplication::applicationDirPath()),
                       SshOptions{kProbeConnectTimeoutS, 0}, kProbeTimeoutMs);
  } catch (const std::invalid_argument &) {
    warn_invalid_address(computer->IP_adress);
    apply_load(*computer, std::nullopt);
    call_later(context, std::move(done));
    return;
  } catch (const std::exception &) {
    // No login name for ssh: no remote computer can answer.
    apply_load(*computer, std::nullopt);
    call_later(context, std::move(done));
    return;
  }
  // Owned by the application, so a probe still running at exit is ended with it.
  auto *runner = new process::ProcessRunner(QCoreApplication::instance());
  // The running probe does not keep the record alive: if the computer is removed meanwhile, the
  // result is dropped but the callback still runs.
  const std::weak_ptr<Computer> weak = computer;
  QPointer<QObject> guard(context);
  QObject::connect(
      runner, &process::ProcessRunner::finished, runner,
      [runner, weak, guard, done = std::move(done)](const process::ProcessResult &result) {
        // The runner is still emitting this signal, so it must not be deleted directly here.
        runner->deleteLater();
        if (const auto alive = weak.lock()) {
          // The exit status is not looked at; two numbers in the output are what counts. A
          // time-out or failed start leaves the remembered list of missing commands unchanged.
          const bool answered = result.started && !result.timed_out;
          const std::optional<LoadReading> reading =
              answered ? parse_load_output(result.std_out) : std::nullopt;
          if (answered)
            report_missing_commands(alive->IP_adress,
                                    reading ? QStringList() : missing_commands(result.std_err));
          apply_load(*alive, reading);
        }
        if (guard && done) done();
      });
  runner->start(request);
}

}  // namespace cluster
