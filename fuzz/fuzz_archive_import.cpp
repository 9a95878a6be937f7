// The import of a project archive: any file is imported or refused, and
// nothing is ever written outside the data directory; an imported project
// holds no link that leaves its folder.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "fuzz_support.h"
#include "serialization/project_archive.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  fuzz_support::initialize(argc, argv);
  return 0;
}

namespace {

// Everything under `folder` (links not followed), as absolute paths.
QStringList everything_under(const QString &folder) {
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

bool inside(const QString &base, const QString &path) {
  const QString clean = QDir::cleanPath(path);
  return clean == base || clean.startsWith(base + '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString sandbox = fuzz_support::sandbox();
  const QString data_dir = fuzz_support::data_dir();
  const QString in = QDir(sandbox).filePath("in");
  fuzz_support::fresh_folder(in);
  const QString archive = QDir(in).filePath("P.tar.gz");
  fuzz_support::write(
      archive, QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  // The data directory before: only the logs folder.
  for (const QString &entry : QDir(data_dir).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot))
    if (entry != "userdata") QDir(QDir(data_dir).filePath(entry)).removeRecursively();

  try {
    serialization::import_project(archive, {});
  } catch (const std::exception &) {
  }

  // Nothing beside the data directory and the archive.
  for (const QString &path : everything_under(sandbox))
    if (!inside(data_dir, path) && path != in && path != archive)
      fuzz_support::finding("the import wrote outside the data directory: " + path);
  for (const QString &path : everything_under(data_dir)) {
    const QFileInfo info(path);
    if (!info.isSymLink()) continue;
    const QString target = QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget());
    const QString project =
        QDir(data_dir).filePath(path.mid(data_dir.size() + 1).section('/', 0, 0));
    if (!inside(project, target))
      fuzz_support::finding("an imported link leaves its project: " + path + " -> " + target);
  }
  return 0;
}
