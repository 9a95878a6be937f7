#pragma once
// Small help folders written into a temporary directory.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "support/test_support.h"

namespace help_test {

inline QString resources_dir() {
  return QStringLiteral(NIMBREL_RESOURCES_DIR);
}
inline QString manual_dir() {
  return QDir(resources_dir()).filePath(QStringLiteral("user_manual"));
}

// A manual page in the layout the searches and the popup read.
inline QByteArray page(const QString &title, const QString &body, const QString &nav_words = {}) {
  return (QStringLiteral("<HTML>\n<HEAD>\n<TITLE>") + title +
          QStringLiteral("</TITLE>\n</HEAD>\n<BODY>\n<!--Navigation Panel-->\n") + nav_words +
          QStringLiteral("\n<!--End of Navigation Panel-->\n") + body +
          QStringLiteral(
              "\n<!--Navigation Panel-->\nbottom\n<!--End of Navigation Panel-->\n</BODY>\n"))
      .toUtf8();
}

// tutorials/tutoN with its two texts (and pages: name -> content).
inline void write_tutorial(const QString &tutorials, int n, const QByteArray &title,
                           const QByteArray &description,
                           const std::vector<std::pair<QString, QByteArray>> &pages = {}) {
  const QString folder = QDir(tutorials).filePath(QStringLiteral("tuto") + QString::number(n));
  test_support::write_file(QDir(folder).filePath("title.txt"), title);
  test_support::write_file(QDir(folder).filePath("description.txt"), description);
  for (const auto &[name, content] : pages)
    test_support::write_file(QDir(folder).filePath(name), content);
}

}  // namespace help_test
