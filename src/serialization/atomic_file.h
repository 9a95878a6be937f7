#pragma once
// Crash-safe file replacement: the content goes to a temporary file in the
// target's folder, is flushed to disk, and the temporary file is renamed over
// the target, and the folder is flushed so that the rename itself survives a
// power cut.  A kill at any moment leaves the old file or the new one, never
// a missing or half-written file.  The new file gets ordinary permissions
// (0644), whatever the old one had.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace serialization {

// Writes `content` to `path`.  Returns false and sets `error` to the system's
// text when the temporary file cannot be made or written, or the rename fails
// (for example when `path` is a folder); the old file is then untouched.
bool write_file_atomically(const QString &path, const QByteArray &content, QString *error);
// The same with the content given as consecutive pieces.
bool write_file_atomically(const QString &path, const QByteArrayList &pieces, QString *error);

// Replaces `dst` by a byte copy of `src`, the same way.
bool copy_file_atomically(const QString &src, const QString &dst, QString *error);

// Reads a whole file.  Returns false and sets `error` on a system error.
bool read_whole_file(const QString &path, QByteArray &content, QString *error);

// The json text as the files hold it: the platform's line breaks.
QByteArray with_platform_line_breaks(const QByteArray &lf_text);

}  // namespace serialization
