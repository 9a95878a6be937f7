/*
 * Drives a child process by text in blocking steps. After start(), the waits pull the child's
 * bytes through take_output(), which copies them to the transcript, decodes them and appends the
 * text to two strings: buffer_, which expect() and rest_of_line() consume from the front, and
 * received_, which keeps all output. The waits sleep in short slices, so that a deadline or the
 * child's end is noticed soon. sendline() puts its own bytes into the same transcript before
 * writing them.
 */
#include "vlm/expect_session.h"

#include <QElapsedTimer>
#include <algorithm>

namespace vlm {

ExpectSession::~ExpectSession() {
  kill();
  close_transcript();
}

void ExpectSession::start(const QString &program, const QStringList &arguments,
                          const QString &working_folder, const QString &transcript_file,
                          int default_timeout_ms, const QProcessEnvironment &environment) {
  default_timeout_ms_ = default_timeout_ms;
  if (!transcript_file.isEmpty()) {
    transcript_.setFileName(transcript_file);
    if (!transcript_.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw std::runtime_error("could not write " + transcript_file.toStdString() + ": " +
                               transcript_.errorString().toStdString());
  }
  process_ = std::make_unique<QProcess>();
  process_->setProgram(program);
  process_->setArguments(arguments);
  if (!working_folder.isEmpty()) process_->setWorkingDirectory(working_folder);
  process_->setProcessEnvironment(environment);
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->start(QIODevice::ReadWrite);
  if (!process_->waitForStarted(30'000)) {
    const QString error = process_->errorString();
    // A null process_ marks "no child": after a failed start, sendline() and expect() throw
    // instead of working on a process that never ran.
    process_.reset();
    throw std::runtime_error("could not start " + program.toStdString() + ": " +
                             error.toStdString());
  }
}

void ExpectSession::log(const QByteArray &bytes) {
  if (transcript_.isOpen()) {
    transcript_.write(bytes);
    transcript_.flush();
  }
}

void ExpectSession::take_output() {
  const QByteArray bytes = process_->readAll();
  if (bytes.isEmpty()) return;
  log(bytes);
  // The decoder keeps its state between reads, so a UTF-8 character split over two of them, such
  // as C3 and then A9, still comes out as one "é".
  const QString text = decoder_.decode(bytes);
  buffer_ += text;
  received_ += text;
}

void ExpectSession::sendline(const QString &text) {
  if (!process_) throw std::runtime_error("no child process");
  const QByteArray bytes = text.toUtf8() + "\n";
  log(bytes);
  process_->write(bytes);
  process_->waitForBytesWritten(5'000);
}

int ExpectSession::expect(const QStringList &patterns, std::optional<int> timeout_ms) {
  if (!process_) throw EndOfOutput("no child process");
  const int limit = timeout_ms.value_or(default_timeout_ms_);
  QElapsedTimer clock;
  clock.start();
  while (true) {
    qsizetype best_at = -1;
    int best = -1;
    for (int i = 0; i < patterns.size(); ++i) {
      const qsizetype at = buffer_.indexOf(patterns[i]);
      if (at >= 0 && (best_at < 0 || at < best_at)) {
        best_at = at;
        best = i;
      }
    }
    if (best >= 0) {
      before_ = buffer_.left(best_at);
      // The match goes along with the text before it: with "ab c>x" and the pattern " c>", before_
      // becomes "ab" and "x" stays for the next call.
      buffer_.remove(0, best_at + patterns[best].size());
      return best;
    }
    if (process_->state() == QProcess::NotRunning) {
      // The child may have written more between the last read and its end, so the rest is fetched
      // before giving up; a pattern found in it is matched by the next pass.
      take_output();
      if (std::none_of(patterns.begin(), patterns.end(),
                       [this](const QString &p) { return buffer_.contains(p); }))
        throw EndOfOutput("end of output");
      continue;
    }
    const qint64 left = limit - clock.elapsed();
    if (left <= 0) throw Timeout("time-out");
    process_->waitForReadyRead(static_cast<int>(std::min<qint64>(left, 200)));
    take_output();
  }
}

QString ExpectSession::rest_of_line(int wait_ms) {
  QElapsedTimer clock;
  clock.start();
  while (process_) {
    const qsizetype end = buffer_.indexOf('\n');
    if (end >= 0) {
      QString line = buffer_.left(end);
      buffer_.remove(0, end + 1);
      // A child that ends its lines with CR LF thus gives the same text as one that uses LF alone.
      if (line.endsWith('\r')) line.chop(1);
      return line;
    }
    const qint64 left = wait_ms - clock.elapsed();
    if (left <= 0 || process_->state() == QProcess::NotRunning) break;
    process_->waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
    take_output();
  }
  return {};
}

bool ExpectSession::wait_for_end(int wait_ms) {
  if (!process_) return true;
  QElapsedTimer clock;
  clock.start();
  while (process_->state() != QProcess::NotRunning) {
    const qint64 left = wait_ms - clock.elapsed();
    if (left <= 0) return false;
    // When no output came, the child's end is awaited instead, so a silent child does not delay
    // the answer.
    if (!process_->waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100))))
      process_->waitForFinished(static_cast<int>(std::min<qint64>(left, 100)));
    take_output();
  }
  take_output();
  return true;
}

bool ExpectSession::crashed() const {
  return process_ && process_->state() == QProcess::NotRunning &&
         process_->exitStatus() == QProcess::CrashExit;
}

int ExpectSession::exit_code() const {
  return process_ ? process_->exitCode() : -1;
}

bool ExpectSession::isalive() const {
  return process_ && process_->state() != QProcess::NotRunning;
}

void ExpectSession::kill() {
  if (!process_) return;
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();
    // The wait lets the process reach NotRunning, which crashed() needs to report how it ended.
    process_->waitForFinished(5'000);
  }
}

void ExpectSession::close_transcript() {
  if (transcript_.isOpen()) transcript_.close();
}

}  // namespace vlm
