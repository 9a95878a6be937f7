/*
 * Runs external programs in two ways: run_process blocks until the child ends, while ProcessRunner
 * returns at once and reports through callbacks and its finished signal. Both set the child up
 * with configure, send its input with feed_input once it has started, and collect output and
 * outcome in a ProcessResult. In ProcessRunner a non-null process_ marks a run in progress, and
 * finish or cancel ends it.
 */
#include "core/process.h"

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace process {
namespace {

// Must run before the start, as QProcess reads these settings then. With merged channels the error
// output travels with the standard output, so a separate error file is not set.
void configure(QProcess &p, const ProcessSpec &request) {
  p.setProgram(request.program);
  p.setArguments(request.arguments);
  if (!request.working_directory.isEmpty()) p.setWorkingDirectory(request.working_directory);
  if (request.environment) p.setProcessEnvironment(*request.environment);
  if (request.merge_channels) p.setProcessChannelMode(QProcess::MergedChannels);
  if (!request.stdout_file.isEmpty()) p.setStandardOutputFile(request.stdout_file);
  if (!request.stderr_file.isEmpty() && !request.merge_channels) p.setStandardErrorFile(request.stderr_file);
}

void feed_input(QProcess &p, const ProcessSpec &request) {
  if (!request.standard_input.isEmpty()) p.write(request.standard_input);
  // Closes once the pending input is written; without it a child that reads to the end of its
  // input would wait forever.
  p.closeWriteChannel();
}

QString describe_error(QProcess::ProcessError error, const QString &program) {
  switch (error) {
    case QProcess::FailedToStart: return "could not start " + program;
    case QProcess::Crashed: return program + " crashed";
    case QProcess::Timedout: return program + " timed out";
    default: return program + ": process error";
  }
}

// Stops the child and whatever it started (a script's own children are in its
// process group): a stopped build must not leave its mesher running.
void kill_group(QProcess &p) {
  // A negative id addresses the whole group. The id is 0 when no process runs, and kill(0) would
  // hit the caller's own group, hence the check.
  const qint64 pid = p.processId();
  if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
  p.kill();
  p.waitForFinished(5'000);
}

}  // namespace

ProcessResult run_process(const ProcessSpec &request) {
  ProcessResult result;
  QProcess p;
  configure(p, request);
  // Runs in the child before the program is loaded and makes it leader of a new group whose id is
  // its own pid, which kill_group relies on.
  p.setChildProcessModifier([] { ::setpgid(0, 0); });
  p.start(QIODevice::ReadWrite);
  if (!p.waitForStarted(30'000)) {
    result.error = describe_error(QProcess::FailedToStart, request.program) + ": " + p.errorString();
    return result;
  }
  result.started = true;
  feed_input(p, request);
  // Read as we go, so a child that writes much never blocks on a full pipe.
  QElapsedTimer clock;
  clock.start();
  while (p.state() != QProcess::NotRunning) {
    if (request.cancel && request.cancel->load()) {
      kill_group(p);
      result.cancelled = true;
      result.error = request.program + " was stopped";
      break;
    }
    // Each wait lasts at most 200 ms so that a cancel request is noticed soon. With a limit of
    // 1000 ms and 850 ms elapsed, the wait is 150 ms.
    const int left = request.timeout_ms > 0 ? request.timeout_ms - static_cast<int>(clock.elapsed()) : 200;
    if (request.timeout_ms > 0 && left <= 0) {
      kill_group(p);
      result.timed_out = true;
      result.error = request.program + " did not finish within " +
                     QString::number(request.timeout_ms / 1000.0) + " s and was stopped";
      break;
    }
    p.waitForFinished(std::min(left, 200));
    result.std_out += p.readAllStandardOutput();
    if (!request.merge_channels) result.std_err += p.readAllStandardError();
  }
  // Picks up what arrived after the last read in the loop, including output written before a kill.
  result.std_out += p.readAllStandardOutput();
  if (!request.merge_channels) result.std_err += p.readAllStandardError();
  // A killed child also counts as crashed, which would overwrite the timeout or stop message.
  if (!result.timed_out && !result.cancelled) {
    result.crashed = p.exitStatus() == QProcess::CrashExit;
    result.exit_code = p.exitCode();
    if (result.crashed) result.error = describe_error(QProcess::Crashed, request.program);
    else if (result.exit_code != 0)
      result.error = request.program + " ended with exit code " + QString::number(result.exit_code);
  }
  return result;
}

ProcessRunner::ProcessRunner(QObject *parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner() {
  if (process_) {
    // Disconnected first, so that the kill does not run the handlers of an object being destroyed.
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(2'000);
  }
}

bool ProcessRunner::running() const { return process_ != nullptr; }

void ProcessRunner::start(const ProcessSpec &request) {
  // A run still in progress is dropped without a finished signal.
  cancel();
  result_ = ProcessResult{};
  process_ = new QProcess(this);
  configure(*process_, request);
  capture_stdout_ = request.stdout_file.isEmpty();
  capture_stderr_ = request.stderr_file.isEmpty() && !request.merge_channels;
  connect(process_, &QProcess::readyReadStandardOutput, this, [this] {
    const QByteArray chunk = process_->readAllStandardOutput();
    result_.std_out += chunk;
    // Chunks come as the pipe delivers them, so one may end in the middle of a line.
    if (on_stdout) on_stdout(chunk);
  });
  connect(process_, &QProcess::readyReadStandardError, this, [this] {
    const QByteArray chunk = process_->readAllStandardError();
    result_.std_err += chunk;
    if (on_stderr) on_stderr(chunk);
  });
  const QString program = request.program;
  connect(process_, &QProcess::started, this, [this, request] {
    result_.started = true;
    feed_input(*process_, request);
  });
  connect(process_, &QProcess::errorOccurred, this, [this, program](QProcess::ProcessError e) {
    // QProcess emits no finished signal when the start fails, so the run is ended here; after a
    // crash the finished handler does it.
    if (e == QProcess::FailedToStart) {
      result_.error = describe_error(e, program) + ": " + process_->errorString();
      finish();
    }
  });
  connect(process_, &QProcess::finished, this, [this, program](int code, QProcess::ExitStatus st) {
    if (!result_.timed_out) {
      result_.exit_code = code;
      result_.crashed = st == QProcess::CrashExit;
      if (result_.crashed) result_.error = describe_error(QProcess::Crashed, program);
      else if (code != 0) result_.error = program + " ended with exit code " + QString::number(code);
    }
    finish();
  });
  if (request.timeout_ms > 0) {
    // Owned by the process object, so it is deleted together with it.
    auto *timer = new QTimer(process_);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, request] {
      if (!process_) return;
      result_.timed_out = true;
      result_.error = request.program + " did not finish within " +
                      QString::number(request.timeout_ms / 1000.0) + " s and was stopped";
      // The run ends later, in the finished handler, which sees timed_out and keeps this error
      // text.
      process_->kill();
    });
    timer->start(request.timeout_ms);
  }
  process_->start(QIODevice::ReadWrite);
}

void ProcessRunner::cancel() {
  if (!process_) return;
  QProcess *p = process_;
  process_ = nullptr;
  // Cut off before the kill, so a cancelled run reports nothing. The object is deleted later
  // because cancel may be called from within one of its own signals, for example through
  // on_stdout.
  p->disconnect(this);
  p->kill();
  p->waitForFinished(2'000);
  p->deleteLater();
}

void ProcessRunner::finish() {
  if (!process_) return;
  QProcess *p = process_;
  // Cleared before the signal goes out, so a receiver already finds running() false, and a second
  // call for the same run does nothing.
  process_ = nullptr;
  p->disconnect(this);
  p->deleteLater();
  emit finished(result_);
}

}  // namespace process
