/*
 * Helpers that swap the application state or an environment variable for the life of an object and
 * then put the old one back, and that read files, write files and run Python for the tests.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/process.h"

namespace test_support {

ScopedAppState::ScopedAppState() {
  auto fresh = AppState::create(dir_.path());
  // Taken before the move hands fresh over; set_app returns the earlier state, which the
  // destructor puts back.
  state_ = fresh.get();
  previous_ = set_app(std::move(fresh));
}

ScopedAppState::~ScopedAppState() {
  set_app(std::move(previous_));
}

ScopedEnv::ScopedEnv(const char *name, const std::optional<QByteArray> &value) : name_(name) {
  // A variable that was not set leaves previous_ empty, so the destructor unsets it again.
  if (qEnvironmentVariableIsSet(name)) previous_ = qgetenv(name);
  if (value)
    qputenv(name, *value);
  else
    qunsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (previous_)
    qputenv(name_.constData(), *previous_);
  else
    qunsetenv(name_.constData());
}

QByteArray read_file(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void write_file(const QString &path, const QByteArray &content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

QByteArray run_python(const QString &code, const QStringList &args) {
  process::ProcessSpec request;
  // Debian's own python3 has numpy and scipy; a python3 earlier on PATH may not.
  request.program = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  request.arguments = QStringList{"-c", code} + args;
  const auto result = process::run_process(request);
  // A failed run looks the same as one that printed nothing.
  return result.ok() ? result.std_out : QByteArray();
}

}  // namespace test_support
