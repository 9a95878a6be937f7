#pragma once
// The one way the program starts child processes: a program and an argument
// vector (never a shell line), a working directory, optional standard input,
// output captured or sent to files, and a time-out after which the child is
// killed.  run_process() blocks and is meant for workers; ProcessRunner is the
// asynchronous form for the GUI thread.
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace process {

struct ProcessSpec {
  QString program;
  QStringList arguments;
  QString working_directory;  // empty: the current one
  QByteArray standard_input;  // written then closed; empty: stdin closed at once
  QString stdout_file;        // non-empty: stdout goes to this file (truncated)
  QString stderr_file;        // non-empty: stderr goes to this file
  bool merge_channels = false;  // stderr into stdout (and into stdout_file)
  std::optional<QProcessEnvironment> environment;  // default: the program's own
  int timeout_ms = 60'000;      // <= 0: no time-out
  // Set to true from any thread to kill the child (e.g. when its owner goes away).
  std::shared_ptr<std::atomic<bool>> cancel;
};

struct ProcessResult {
  bool started = false;
  bool timed_out = false;
  bool crashed = false;
  bool cancelled = false;
  int exit_code = -1;
  QByteArray std_out;
  QByteArray std_err;
  QString error;  // why it did not start or did not end normally

  // Started, ended by itself, and returned 0.
  bool ok() const { return started && !timed_out && !cancelled && !crashed && exit_code == 0; }
};

// Runs the process to its end or its time-out.  Safe on any thread.  The child
// leads a process group of its own: a time-out or a cancel kills the whole group.
ProcessResult run_process(const ProcessSpec &request);

// Asynchronous runner, owned by a GUI-thread object: the child is killed when
// it passes its time-out, on cancel(), and when the runner is destroyed.
class ProcessRunner : public QObject {
  Q_OBJECT
 public:
  explicit ProcessRunner(QObject *parent = nullptr);
  ~ProcessRunner() override;

  void start(const ProcessSpec &request);
  void cancel();
  bool running() const;

  // Called as output arrives (when not sent to a file).
  std::function<void(const QByteArray &)> on_stdout;
  std::function<void(const QByteArray &)> on_stderr;

 signals:
  void finished(const process::ProcessResult &result);

 private:
  void finish();
  QProcess *process_ = nullptr;
  ProcessResult result_;
  bool capture_stdout_ = true;
  bool capture_stderr_ = true;
};

}  // namespace process

Q_DECLARE_METATYPE(process::ProcessResult)
