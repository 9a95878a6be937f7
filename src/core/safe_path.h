#pragma once
// Every path built from a name (project, geometry, configuration, model,
// analysis, run, archive member) goes through here: a name must be one plain
// path component, and the result must stay inside its base folder.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace safe_path {

class UnsafePathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A single plain component: not empty, not "." or "..", no '/', '\\' or NUL.
bool is_plain_name(const QString &name);

// A relative path ("a/b/c.txt") whose every component is plain: what an
// archive member may be called.  A trailing '/' (a folder entry) is allowed.
bool is_safe_relative_path(const QString &path);

// True when `path`, made absolute and cleaned, is `base` or lies under it.
bool is_inside(const QString &base, const QString &path);

// base/names[0]/names[1]/...; throws UnsafePathError when a name is not plain.
QString join(const QString &base, const QStringList &names);

// The same under the program's data directory.
QString data_path(const QStringList &names);

}  // namespace safe_path
