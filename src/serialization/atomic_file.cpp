/*
 * Replaces files as a whole: the content goes to a temporary file beside the target, is synced to
 * disk and is then renamed over it, so readers find the old or the new content but no half-written
 * mix. The overload taking pieces does the work, and the other writers go through it. Failures
 * return false, with a text in `error` when it is not null.
 */
#include "serialization/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace serialization {
namespace {

bool flush_to_disk(QFile &file) {
  // flush() only hands Qt's buffer to the system; the call after it pushes the system's cache to
  // the disk.
  if (!file.flush()) return false;
#ifdef Q_OS_UNIX
  return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
  return ::_commit(file.handle()) == 0;
#else
  return true;
#endif
}

// The rename lives in the folder's entry list: without syncing the folder a
// power cut can bring the old file back although the new one was synced.
// Returns false with the system's text on a real failure; a file system that
// cannot sync folders is taken as done.
bool sync_folder(const QString &folder, QString *error) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  // errno is read before close(), which may overwrite it.
  if (!ok && error) *error = QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  return ok;
#else
  Q_UNUSED(folder);
  Q_UNUSED(error);
  return true;
#endif
}

}  // namespace

bool write_file_atomically(const QString &path, const QByteArray &content, QString *error) {
  return write_file_atomically(path, QByteArrayList{content}, error);
}

bool write_file_atomically(const QString &path, const QByteArrayList &pieces, QString *error) {
  const QFileInfo target(path);
  // Same folder as the target, because a rename cannot cross file systems. For "a.json" the name
  // is like ".a.json.Xy12Zw".
  QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                    QStringLiteral(".XXXXXX")));
  auto fail = [&](const QString &why) {
    if (error) *error = why;
    return false;
  };
  if (!temp.open()) return fail(temp.errorString());
  for (const QByteArray &piece : pieces)
    if (temp.write(piece) != piece.size()) return fail(temp.errorString());
  if (!flush_to_disk(temp)) return fail(temp.errorString());
  // Temporary files are created for the owner only, and the rename keeps the mode, so reading is
  // opened to others here.
  temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  const QString temp_path = temp.fileName();
  temp.close();
  std::error_code ec;
  std::filesystem::rename(QFile::encodeName(temp_path).toStdString(),
                          QFile::encodeName(target.absoluteFilePath()).toStdString(), ec);
  if (ec) return fail(QString::fromLocal8Bit(ec.message().c_str()));  // temp removes itself
  temp.setAutoRemove(false);
  QString sync_error;
  // False at this point does not mean the target is unchanged: the rename has already happened.
  if (!sync_folder(target.absolutePath(), &sync_error))
    return fail(QStringLiteral("the new file is in place but its folder could not be synced: ") +
                sync_error);
  return true;
}

bool read_whole_file(const QString &path, QByteArray &content, QString *error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  content = file.readAll();
  // readAll() returns what it got even on an error, so `content` may be partial when this gives
  // false.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool copy_file_atomically(const QString &src, const QString &dst, QString *error) {
  QByteArray content;
  if (!read_whole_file(src, content, error)) return false;
  return write_file_atomically(dst, content, error);
}

// Expects bare "\n": on Windows an existing "\r\n" would become "\r\r\n".
QByteArray with_platform_line_breaks(const QByteArray &lf_text) {
#ifdef Q_OS_WIN
  QByteArray t = lf_text;
  return t.replace("\n", "\r\n");
#else
  return lf_text;
#endif
}

}  // namespace serialization
