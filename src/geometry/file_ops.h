#pragma once
// Small file helpers shared by the geometry component's writers.
#include <QString>

namespace geometry::file_ops {

// The path without its last extension, as Python's os.path.splitext: the
// text from the last dot of the last component on, unless only dots come
// before that dot in the component ("wing.part.igs" -> "wing.part",
// ".hidden" -> ".hidden").
QString strip_extension(const QString &path);

// The last component of `path` after lexical normalisation (repeated
// separators, "." and ".." resolved, a trailing separator dropped).
QString normalised_file_name(const QString &path);

// Copies the file `src` to `dst`, replacing a file there, with its permission
// bits and its access and modification times.  A file is never copied onto
// itself.  Returns an empty text on success, else the system's description
// of the error ("[Errno 2] No such file or directory: 'x.stl'").
QString copy_file_with_times(const QString &src, const QString &dst);

// Writes `content` as the whole file `path` (created or emptied).  Returns an
// empty text on success, else the description of the error.
QString write_whole_file(const QString &path, const QByteArray &content);

}  // namespace geometry::file_ops
