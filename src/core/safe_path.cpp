/*
 * Builds paths by checking each name as a single component before adding it, and offers a separate
 * containment test on cleaned absolute paths.
 */
#include "core/safe_path.h"

#include <QDir>
#include <QFileInfo>

#include "core/AppState.h"

namespace safe_path {

bool is_plain_name(const QString &name) {
  if (name.isEmpty() || name == "." || name == "..") return false;
  for (QChar c : name)
    if (c == '/' || c == '\\' || c == QChar(0)) return false;
  return true;
}

bool is_safe_relative_path(const QString &path) {
  QString p = path;
  // Only one slash is dropped: "a/b/" is checked as "a/b", while "a//" becomes "a/", whose empty
  // last part is refused.
  if (p.endsWith('/')) p.chop(1);
  if (p.isEmpty() || p.startsWith('/') || p.contains('\\')) return false;
  for (const QString &part : p.split('/'))
    if (!is_plain_name(part)) return false;
  return true;
}

bool is_inside(const QString &base, const QString &path) {
  const QString b = QDir::cleanPath(QFileInfo(base).absoluteFilePath());
  const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The slash added to the base keeps "/data2" from counting as inside "/data"; a root base
  // already ends in one.
  return p == b || p.startsWith(b.endsWith('/') ? b : b + '/');
}

QString join(const QString &base, const QStringList &names) {
  QString result = base;
  for (const QString &name : names) {
    if (!is_plain_name(name))
      throw UnsafePathError("refused name \"" + name.toStdString() + "\": not a plain file name");
    result = QDir(result).filePath(name);
  }
  return result;
}

QString data_path(const QStringList &names) { return join(app().data_dir, names); }

}  // namespace safe_path
