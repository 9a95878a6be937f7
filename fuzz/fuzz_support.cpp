/*
 * Builds one process-wide sandbox for the fuzz targets and gives them the helpers that fill it.
 * initialize() has to run first, since sandbox() and data_dir() read the folder it creates. A
 * target then empties folders, cuts its input and writes the pieces as files; a broken rule or a
 * failed write ends in finding().
 */
#include "fuzz_support.h"

#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/AppState.h"
#include "core/Journex.h"

namespace fuzz_support {
namespace {

QTemporaryDir *sandbox_dir = nullptr;

}  // namespace

void initialize(int *argc, char ***argv) {
  sandbox_dir = new QTemporaryDir(QDir::temp().filePath("nimbrel-fuzz-XXXXXX"));
  if (!sandbox_dir->isValid()) finding("no temporary folder");
  // libFuzzer ends a search with exit(): the folder goes then.
  std::atexit([] { delete sandbox_dir; });
  const QString data = data_dir();
  QDir().mkpath(data);
  qputenv("NIMBREL_DATA_DIR", QFile::encodeName(data));
  qunsetenv("NIMBREL_DEBUG_LOGGING");
  new QCoreApplication(*argc, *argv);
  set_app(AppState::create(data));
  // Every logger the readers use, silenced: millions of error lines would
  // only slow the search down.
  for (const char *name : {"serialization", "run", "geometry", "vlm", "cluster", "__main__",
                           "project", "model", "dorlent"})
    journex::Journexiguration::initialize_logger(name);
  // apply_all reaches only loggers already registered, so this must follow the loop.
  spdlog::apply_all(
      [](const std::shared_ptr<spdlog::logger> &l) { l->set_level(spdlog::level::off); });
}

QString sandbox() {
  return sandbox_dir->path();
}

QString data_dir() {
  return QDir(sandbox()).filePath("data");
}

std::vector<QByteArray> split(const std::uint8_t *data, std::size_t size, int parts) {
  static const QByteArray separator("\n=====\n");
  const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  std::vector<QByteArray> out;
  qsizetype from = 0;
  // Stops one short of `parts` because the rest is added after the loop: with parts = 2, "a", "b"
  // and "c" between separators give "a" and "b\n=====\nc". Empty input gives one empty piece, so
  // the result is never empty.
  while (static_cast<int>(out.size()) < parts - 1) {
    const qsizetype at = input.indexOf(separator, from);
    if (at < 0) break;
    out.push_back(input.mid(from, at - from));
    from = at + separator.size();
  }
  out.push_back(input.mid(from));
  return out;
}

void write(const QString &path, const QByteArray &content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(content) != content.size())
    finding("cannot write " + path);
}

void fresh_folder(const QString &folder) {
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) finding("cannot make " + folder);
}

void finding(const QString &what) {
  std::fprintf(stderr, "FINDING: %s\n", what.toLocal8Bit().constData());
  std::fflush(stderr);
  // abort() skips the atexit handler, so the temporary folder stays on disk with the files that
  // led here.
  std::abort();
}

}  // namespace fuzz_support
