#pragma once
// C++ side of the stand-in case template (see README.md beside this file):
// builds a password-protected "template-v<n>.zip" with make_case_template.sh.
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "core/process.h"

namespace case_template_fake {

struct Options {
  QString build_mode = "ok";  // ok, fail, nomarker, crash, hang
  QString run_mode = "ok";    // ok, fail, nostl, warning, long, silent
  QString step_seconds = "0";
};

inline QString script() {
  return QString(NIMBREL_FAKES_DIR) + "/case_template/make_case_template.sh";
}

// Writes the archive `zip_path` protected with `password`; returns an empty
// text on success, else what went wrong.
inline QString make_case_template(const QString &zip_path, const QString &password,
                                  const Options &options = {}) {
  process::ProcessSpec request;
  request.program = "bash";
  request.arguments = {script(),
                    "-p",
                    password,
                    "-b",
                    options.build_mode,
                    "-r",
                    options.run_mode,
                    "-s",
                    options.step_seconds,
                    zip_path};
  request.merge_channels = true;
  request.timeout_ms = 60'000;
  const process::ProcessResult result = process::run_process(request);
  if (!result.ok()) return result.error + ": " + QString::fromUtf8(result.std_out);
  if (!QFileInfo(zip_path).isFile()) return "no archive written at " + zip_path;
  return QString();
}

}  // namespace case_template_fake
