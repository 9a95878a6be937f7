#pragma once
// Shared helpers of the test programs.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "core/AppState.h"
#include "support/qt_printers.h"

namespace test_support {

// A fresh program state over its own temporary data directory, installed as
// app() for the life of the object.
class ScopedAppState {
 public:
  ScopedAppState();
  ~ScopedAppState();
  AppState &state() { return *state_; }
  QString data_dir() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  AppState *state_ = nullptr;
  std::unique_ptr<AppState> previous_;
};

// Sets (or, with no value, unsets) an environment variable for the life of
// the object, and puts the earlier value back however the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char *name, const std::optional<QByteArray> &value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

 private:
  QByteArray name_;
  std::optional<QByteArray> previous_;
};

QByteArray read_file(const QString &path);
void write_file(const QString &path, const QByteArray &content);

// Runs Debian's python3 (else the one on PATH) with `code` and returns its standard output (empty
// on failure).
QByteArray run_python(const QString &code, const QStringList &args = {});

}  // namespace test_support
