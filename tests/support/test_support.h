#pragma once
// Shared helpers of the test programs.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/AppState.h"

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

QByteArray read_file(const QString &path);
void write_file(const QString &path, const QByteArray &content);

// Runs Debian's python3 (else the one on PATH) with `code` and returns its standard output (empty on failure).
QByteArray run_python(const QString &code, const QStringList &args = {});

}  // namespace test_support
