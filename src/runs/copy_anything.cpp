/*
 * Copies a file or a folder tree in one of two ways. The plain copy wants a new target folder,
 * keeps modification times where it can, and falls back to a single-file copy when the source
 * turns out to be a file. The overwrite mode merges into what exists, replacing files of the same
 * name and leaving others alone. Failures throw CopyError, and whatever was copied before stays.
 */
#include "runs/copy_anything.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "runs/run_component.h"

namespace run {
namespace {

// A "not a folder" failure of the whole-tree copy: its source is a file.
class NotADirectory : public CopyError {
 public:
  using CopyError::CopyError;
};

void copy_file_content(const QString &src, const QString &dst) {
  // QFile::copy refuses an existing target, so an old file has to go first; a folder of that name
  // is not removed and makes the copy fail.
  if (QFileInfo(dst).isFile() && !QFile::remove(dst))
    throw CopyError(("cannot replace " + dst).toStdString());
  if (!QFile::copy(src, dst)) throw CopyError(("cannot copy " + src + " to " + dst).toStdString());
}

void copy_keeping_times(const QString &src, const QString &dst) {
  copy_file_content(src, dst);  // QFile::copy keeps the permission bits
  QFile out(dst);
  if (out.open(QIODevice::ReadWrite))
    out.setFileTime(QFileInfo(src).lastModified(), QFileDevice::FileModificationTime);
}

void copy_tree(const QString &src, const QString &dst) {
  const QFileInfo source(src);
  if (!source.exists()) throw CopyError(("No such file or directory: " + src).toStdString());
  // Tested before the target, so a file source reaches the fallback in copy_anything even when the
  // target exists.
  if (!source.isDir()) throw NotADirectory(("Not a directory: " + src).toStdString());
  if (QFileInfo::exists(dst)) throw CopyError(("File exists: " + dst).toStdString());
  if (!QDir().mkpath(dst)) throw CopyError(("cannot create " + dst).toStdString());
  const QDir from(src);
  for (const QFileInfo &entry : from.entryInfoList(
           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString target = QDir(dst).filePath(entry.fileName());
    if (entry.isDir())
      copy_tree(entry.filePath(), target);
    else
      copy_keeping_times(entry.filePath(), target);
  }
}

void merge(const QString &src, const QString &dst) {
  logger()->debug("{}", ("A directory copy is started : " + src + " " + dst).toStdString());
  const QFileInfo source(src);
  if (source.isDir()) {
    if (!QFileInfo(dst).isDir() && !QDir().mkpath(dst))
      throw CopyError(("cannot create " + dst).toStdString());
    for (const QString &name : QDir(src).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
      merge(QDir(src).filePath(name), QDir(dst).filePath(name));
    return;
  }
  // Checked before copy_file_content, which would otherwise remove the old target before finding
  // that there is nothing to copy.
  if (!source.exists()) throw CopyError(("No such file or directory: " + src).toStdString());
  copy_file_content(src, dst);
}

}  // namespace

void copy_anything(const QString &src, const QString &dst, bool overwrite_mode) {
  if (overwrite_mode) {
    merge(src, dst);
    return;
  }
  logger()->debug("{}", ("A directory copy is started : " + src + " " + dst).toStdString());
  try {
    copy_tree(src, dst);
  } catch (const CopyError &e) {
    logger()->error(
        "{}",
        ("A directory copy failed : " + src + " " + dst + "  error :").toStdString() + e.what());
    if (!dynamic_cast<const NotADirectory *>(&e)) throw;
    // A file copied to an existing folder lands inside it: "a/x.txt" to "out" becomes "out/x.txt".
    const QString target =
        QFileInfo(dst).isDir() ? QDir(dst).filePath(QFileInfo(src).fileName()) : dst;
    copy_file_content(src, target);
  }
}

}  // namespace run
