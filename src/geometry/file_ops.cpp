/*
 * Path and file helpers whose file operations report failure as a text, empty on success, so
 * callers choose between logging and throwing. The two name functions work on the path's
 * characters alone and do not look at the disk.
 */
#include "geometry/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/pytext.h"

namespace geometry::file_ops {
namespace {

namespace fs = std::filesystem;

// Uses Qt's own encoding of file names, so the POSIX and std::filesystem calls reach the same file
// as QFile would.
fs::path native(const QString &path) {
  return fs::path(QFile::encodeName(path).toStdString());
}

// Python's OSError text: "[Errno 2] No such file or directory: 'x'".
QString errno_text(int code, const QString &path) {
  return "[Errno " + pytext::str(static_cast<std::int64_t>(code)) + "] " +
         QString::fromLocal8Bit(std::strerror(code)) + ": " + pytext::repr_string(path);
}

}  // namespace

// Dots that lead the name are not an extension: ".igs" stays whole, "..a.b" gives "..a".
QString strip_extension(const QString &path) {
  const qsizetype slash = path.lastIndexOf('/');
  const qsizetype start = slash + 1;
  qsizetype first_other = start;
  while (first_other < path.size() && path.at(first_other) == '.') ++first_other;
  const qsizetype dot = path.lastIndexOf('.');
  // Also covers a path without a dot (-1) and a dot in a folder name: "dir.v2/wing" comes back
  // unchanged.
  if (dot <= first_other || dot < start) return path;
  return path.left(dot);
}

QString normalised_file_name(const QString &path) {
  if (path.isEmpty()) return QString();
  // Cleaning first drops a trailing slash and resolves "..": "parts/" gives "parts", "a/b/.."
  // gives "a".
  const QString clean = QDir::cleanPath(path);
  const qsizetype slash = clean.lastIndexOf('/');
  return slash < 0 ? clean : clean.mid(slash + 1);
}

QString copy_file_with_times(const QString &src, const QString &dst) {
  const fs::path from = native(src);
  const fs::path to = native(dst);
  struct stat source_stat {};
  // Taken before the copy, because reading the source may change its access time.
  if (::stat(from.c_str(), &source_stat) != 0) return errno_text(errno, src);
  if (S_ISDIR(source_stat.st_mode)) return errno_text(EISDIR, src);
  std::error_code ec;
  if (fs::exists(to, ec) && fs::equivalent(from, to, ec))
    return pytext::repr_string(src) + " and " + pytext::repr_string(dst) + " are the same file";
  ec.clear();
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return errno_text(ec.value(), dst);
  // copy_file keeps the permission bits; the times are set here.
  const struct timespec times[2] = {source_stat.st_atim, source_stat.st_mtim};
  // A failure here is returned although the content has already been copied.
  if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) return errno_text(errno, dst);
  return QString();
}

QString write_whole_file(const QString &path, const QByteArray &content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return pytext::repr_string(path) + ": " + file.errorString();
  // QFile buffers, so a full disk may show only at the flush. The old content is gone by then, as
  // opening truncated the file.
  if (file.write(content) != content.size() || !file.flush()) {
    const QString error = file.errorString();
    return pytext::repr_string(path) + ": " + error;
  }
  file.close();
  return QString();
}

}  // namespace geometry::file_ops
