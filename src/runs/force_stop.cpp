/*
 * Finds the run that a computer is processing and kills its process tree with a bash script, run
 * directly or through ssh. The decision goes from the computer's status to the run in the list,
 * then to the "host_PID" file in the local run folder, and ends early with a result as soon as one
 * of these does not fit. The script repeats the process-number check and also compares working
 * directories on the machine itself. Early results are posted through the event loop and the
 * kill's own result arrives when its process finishes, so the caller gets its answer after
 * force_stop has returned.
 */
#include "runs/force_stop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QStringDecoder>

#include "core/AppState.h"
#include "core/process.h"
#include "core/pytext.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/command_exec.h"
#include "runs/computer_probe.h"

namespace cluster {

// The tree is walked again after the STOP signals, so that processes forked
// in between are caught before the KILL.
const char *const kKillScript = R"KILL(
pid=$1; dir=$2
case $pid in ''|*[!0-9]*) echo "not a process number: $pid"; exit 2;; esac
[ "$pid" -gt 1 ] || { echo "not a process number: $pid"; exit 2; }
kill -0 "$pid" 2>/dev/null || { echo "no process $pid"; exit 3; }
want=$(cd "$dir" 2>/dev/null && pwd -P) || { echo "no run folder $dir"; exit 4; }
cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null)
case "$cwd/" in "$want/"*) ;; *) echo "process $pid does not belong to $dir"; exit 4;; esac
tree() {
  local all=" $pid " grew=1 p pp
  while [ $grew = 1 ]; do
    grew=0
    while read -r p pp; do
      case "$all" in *" $pp "*) case "$all" in *" $p "*) ;; *) all="$all$p "; grew=1;; esac;; esac
    done < <(ps -e -o pid=,ppid=)
  done
  echo $all
}
pids=$(tree)
kill -STOP $pids 2>/dev/null
pids=$(tree)
kill -KILL $pids 2>/dev/null
set -- $pids
echo "killed $#"
exit 0
)KILL";

namespace {

// Queued so that `done` does not run inside force_stop, even when the answer is known at once. A
// call still waiting when `context` is destroyed is dropped by Qt.
void deliver(QObject *context, std::function<void(const ForceStopResult &)> done,
             ForceStopResult result) {
  if (!done || !context) return;
  QMetaObject::invokeMethod(
      context, [done = std::move(done), result = std::move(result)] { done(result); },
      Qt::QueuedConnection);
}

// `ok` becomes true only when the file opened and its bytes were valid UTF-8. After a decoding
// error the text is still returned, so callers must test `ok`.
QString read_utf8(const QString &path, bool &ok) {
  QFile file(path);
  ok = false;
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(file.readAll());
  ok = !utf8.hasError();
  return text;
}

// The last "PID=" line wins, and trimming removes a carriage return: "PID= 4321\r" gives "4321".
// Without such a line the result is "NA", which is_process_number refuses.
QString pid_from_host_PID(const QString &text) {
  QString pid = QStringLiteral("NA");
  for (const QString &line : text.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("PID=")))
      pid = line.section(QLatin1Char('='), 1, 1).trimmed();
  return pid;
}

// Ten digits at most keep toLongLong from overflowing. Only ASCII digits pass, so signs and blanks
// are refused, as are 0 and 1, the latter being the system's first process.
bool is_process_number(const QString &pid) {
  if (pid.isEmpty() || pid.size() > 10) return false;
  for (QChar c : pid)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return pid.toLongLong() > 1;
}

}  // namespace

void force_stop(const std::shared_ptr<Computer> &computer, const run::RunList &run_list,
                QObject *context, std::function<void(const ForceStopResult &)> done) {
  ForceStopResult result;
  // The result keeps its default status, nothing_to_stop, which counts as success for the caller.
  if (!computer || !computer->status.startsWith(QLatin1String("Processing"))) {
    deliver(context, std::move(done), result);
    return;
  }
  const std::optional<ProcessingTarget> target = processing_target(computer->status);
  if (!target) {
    result.status = ForceStopStatus::not_stopped;
    result.message = QStringLiteral("the computer's status names no run : ") + computer->status;
    deliver(context, std::move(done), result);
    return;
  }
  // Run IDs are compared together with the project, so the same ID in another project does not
  // match.
  for (const auto &r : run_list)
    if (r && r->parent_project_name == target->project && r->ID == target->run_id) {
      result.run = r;
      break;
    }
  // A run that is not in the list also leaves nothing_to_stop, with `run` empty.
  if (!result.run) {
    deliver(context, std::move(done), result);
    return;
  }

  const std::shared_ptr<run::Run> found = result.run;
  // From here on a run is known, so each early return below reports not_stopped unless it sets
  // another status.
  result.status = ForceStopStatus::not_stopped;
  QString local_folder;
  try {
    local_folder = run::run_folder_path(app().data_dir, found->parent_project_name, found->ID);
  } catch (const std::exception &e) {
    result.message = QString::fromUtf8(e.what());
    deliver(context, std::move(done), result);
    return;
  }
  const QString host_pid_path = QDir(local_folder).filePath(QStringLiteral("host_PID"));
  if (!QFileInfo::exists(host_pid_path)) {
    result.message = QStringLiteral("the run has not written its process number yet");
    deliver(context, std::move(done), result);
    return;
  }
  bool readable = false;
  const QString text = read_utf8(host_pid_path, readable);
  const QString host = host_from_host_PID(text);
  const QString pid = pid_from_host_PID(text);
  // A process number means something only on the machine that gave it, so the host in the file
  // must equal the computer's address before the number is used.
  if (!readable || host != computer->IP_adress || !is_process_number(pid)) {
    result.message = QStringLiteral("host_PID names another machine or no process (") + host +
                     QStringLiteral(", ") + pid + QStringLiteral(")");
    logger()->warn(
        "{}", ("Failed to kill a processus at user request : " + pid + " (" + result.message + ")")
                  .toStdString());
    deliver(context, std::move(done), result);
    return;
  }

  // Declared outside the try block so that the handler can log it; it is still empty if ssh_user
  // itself threw.
  QString user;
  process::ProcessSpec request;
  try {
    user = ssh_user();
    if (host == QLatin1String("localhost")) {
      // With "bash -c", the first argument after the script becomes $0. The name "nimbrel-kill"
      // fills that place so that the process number is $1 and the folder $2.
      request.program = QStringLiteral("bash");
      request.arguments = {QStringLiteral("-c"), QLatin1String(kKillScript),
                           QStringLiteral("nimbrel-kill"), pid, local_folder};
      request.timeout_ms = kKillTimeoutMs;
    } else {
      // The script compares folders on the remote machine, so it needs the run folder's path
      // there, not `local_folder`.
      const QString remote_folder = remote_data_root() + QLatin1Char('/') +
                                    found->parent_project_name + QStringLiteral("/run_") +
                                    pytext::str(found->ID);
      // The remote shell parses this one string again, so the script and both arguments are quoted
      // to arrive as single words.
      const QString command = QStringLiteral("bash -c ") + shell_quote(QLatin1String(kKillScript)) +
                              QStringLiteral(" nimbrel-kill ") + shell_quote(pid) +
                              QLatin1Char(' ') + shell_quote(remote_folder);
      request = ssh_spec(user, host, command, SshOptions{kKillConnectTimeoutS, 0}, kKillTimeoutMs);
    }
  } catch (const std::exception &e) {
    result.status = ForceStopStatus::failed;
    result.message = QString::fromUtf8(e.what());
    logger()->warn("{}",
                   ("Failed to kill a processus at user request : " + pid + " " + user + "@" + host)
                       .toStdString());
    deliver(context, std::move(done), result);
    return;
  }

  const QString who = pid + QLatin1Char(' ') + user + QLatin1Char('@') + host;
  // The runner has no parent and must outlive this function; it deletes itself in the handler
  // below.
  auto *runner = new process::ProcessRunner();
  QPointer<QObject> guard(context);
  // The runner, not `context`, is the receiver, so logging and clean-up still happen when
  // `context` is gone. Only the call to `done` depends on the guard.
  QObject::connect(
      runner, &process::ProcessRunner::finished, runner,
      [runner, guard, done = std::move(done), result, who,
       host](const process::ProcessResult &outcome) mutable {
        // Deferred deletion, because the runner is still emitting the signal that this handler
        // serves.
        runner->deleteLater();
        if (outcome.ok()) {
          result.status = ForceStopStatus::killed;
          result.message = QString::fromUtf8(outcome.std_out).trimmed();
          logger()->info("{}",
                         ("Killed following processus at user request : " + who).toStdString());
        } else {
          // Exit codes 2, 3 and 4 are the script's own refusals, made before any signal is sent.
          // Other codes, such as the 255 that ssh returns for its own errors, count as failed.
          const bool nothing_there =
              outcome.started && !outcome.timed_out && !outcome.crashed &&
              (outcome.exit_code == 2 || outcome.exit_code == 3 || outcome.exit_code == 4);
          result.status = nothing_there ? ForceStopStatus::not_stopped : ForceStopStatus::failed;
          // The script prints its refusals to standard output, whereas ssh reports its errors on
          // standard error.
          result.message = nothing_there ? QString::fromUtf8(outcome.std_out).trimmed()
                           : host == QLatin1String("localhost") ? outcome.error
                                                                : ssh_error_text(outcome.std_err);
          if (result.message.isEmpty()) result.message = outcome.error;
          logger()->warn("{}", ("Failed to kill a processus at user request : " + who + " (" +
                                result.message + ")")
                                   .toStdString());
        }
        if (guard && done) done(result);
      });
  // Started only after the connection is made, so that an early finish is not missed.
  runner->start(request);
}

}  // namespace cluster
