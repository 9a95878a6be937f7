#pragma once
// An expect-style exchange with a child process: send a line, wait for one of
// several exact texts with a time-out, keep a transcript.  Blocking, for the
// thread that owns the session; no event loop is needed.  The child is killed
// when the session is released while it still runs.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vlm {

class ExpectSession {
 public:
  // The child's output ended (it closed its output or ended) before a match.
  class EndOfOutput : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // No awaited text arrived within the time-out.
  class Timeout : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  ExpectSession() = default;
  ~ExpectSession();
  ExpectSession(const ExpectSession &) = delete;
  ExpectSession &operator=(const ExpectSession &) = delete;

  // Starts `program` in `working_folder`; standard error is merged into the
  // output.  With a `transcript_file`, everything received and sent is written
  // there.  Throws std::runtime_error when the child cannot be started or the
  // transcript cannot be opened.
  void start(const QString &program, const QStringList &arguments, const QString &working_folder,
             const QString &transcript_file, int default_timeout_ms,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

  // Sends `text` and a line feed.
  void sendline(const QString &text);

  // Waits for the first of `patterns` to appear in the output received since
  // the previous match and returns its position in the list (the earliest
  // occurrence wins; at one place, the first pattern).  Throws EndOfOutput or
  // Timeout.
  int expect(const QStringList &patterns, std::optional<int> timeout_ms = std::nullopt);
  int expect(const QString &pattern, std::optional<int> timeout_ms = std::nullopt) {
    return expect(QStringList{pattern}, timeout_ms);
  }

  // The text that came before the last match (after the match before it).
  const QString &before() const { return before_; }
  // Everything received since the start.
  const QString &received() const { return received_; }

  // The rest of the current line, up to and without its line end, once that
  // line end has arrived within `wait_ms`; "" when none came (the child waits
  // for input on that line).  The line end is consumed.
  QString rest_of_line(int wait_ms);

  // Waits up to `wait_ms` for the child to end; true when it has ended.
  bool wait_for_end(int wait_ms);
  // How the child ended: a signal (crashed) and the exit status or signal.
  bool crashed() const;
  int exit_code() const;

  bool isalive() const;
  void kill();
  // Ends the transcript (the child is not touched).
  void close_transcript();

  // Output received and not yet matched.
  const QString &pending() const { return buffer_; }

 private:
  void take_output();
  void log(const QByteArray &bytes);

  std::unique_ptr<QProcess> process_;
  QFile transcript_;
  QStringDecoder decoder_{QStringConverter::Utf8};
  QString buffer_;
  QString before_;
  QString received_;
  int default_timeout_ms_ = 30'000;
};

}  // namespace vlm
