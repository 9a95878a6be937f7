/*
 * Turns the numbered tutorial folders into card data and works out the address of a tutorial's
 * first page. Card reading walks the folders upward from 1, while addressing builds the same
 * "tuto"+n name from a number the caller supplies. Nothing is kept between calls. The two uname
 * readers supply the system fields that tutorial_address expects in its inputs.
 */
#include "help/tutorials.h"

#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#endif

#include "help/help_text.h"

namespace help {

QString tutorial_folder_path(const QString &tutorials_folder, int n) {
  return join_path(tutorials_folder, QStringLiteral("tuto") + QString::number(n));
}

std::vector<TutorialCard> read_tutorial_cards(const QString &tutorials_folder) {
  std::vector<TutorialCard> cards;
  for (int n = 1;; ++n) {
    const QString folder = tutorial_folder_path(tutorials_folder, n);
    // The first gap ends the scan: with tuto1 and tuto3 present, tuto3 gets no card.
    if (!QFileInfo(folder).isDir()) break;
    QString error;
    const auto title = read_help_text(join_path(folder, QStringLiteral("title.txt")), &error);
    // Skipped after a failed title, so that `error` still holds the title's reason when it is
    // logged.
    const auto description =
        title ? read_help_text(join_path(folder, QStringLiteral("description.txt")), &error)
              : std::nullopt;
    if (!title || !description) {
      logger()->error("Cannot read the title or description of the tutorial : {} : {}",
                      folder.toStdString(), error.toStdString());
      continue;
    }
    if (title->isEmpty() || description->isEmpty()) continue;
    // The card keeps its folder number, which can differ from its place in the vector once a
    // tutorial has been skipped.
    cards.push_back({n, folder, *title, clean_tuto_text(*description),
                     join_path(folder, QStringLiteral("titleimage.png"))});
  }
  return cards;
}

bool release_test(const QString &system_version) {
  // "#41~20.04.1-Ubuntu" gives "#41" and "20.04.1-Ubuntu", hence true. Text without "~" gives one
  // piece, and the size check keeps at(1) in range.
  const QStringList pieces = system_version.split(QLatin1Char('~'));
  return pieces.size() > 1 && pieces.at(1).startsWith(QStringLiteral("20.04"));
}

QString tutorial_address(const TutorialAddressInputs &in, int n) {
  const QString folder_name = QStringLiteral("tuto") + QString::number(n);
  if (in.system_name == QStringLiteral("Linux") && !release_test(in.system_version)) {
    const QString installed =
        join_path(join_path(in.documentation_folder, QStringLiteral("nimbrel-v") + in.version),
                  QStringLiteral("tutorials"));
    // Only where the program's tutorials were installed there: elsewhere that
    // address would lead nowhere.
    if (QFileInfo(installed).isDir())
      return join_path(join_path(installed, folder_name), QStringLiteral("tuto.html"));
  }
  return join_path(
      join_path(join_path(in.program_folder, QStringLiteral("tutorials")), folder_name),
      QStringLiteral("tuto.html"));
}

QString system_name() {
#ifdef Q_OS_UNIX
  utsname u{};
  // On failure the name stays empty, which tutorial_address treats like a system other than Linux.
  if (uname(&u) == 0) return QString::fromLocal8Bit(u.sysname);
  return {};
#elif defined(Q_OS_WIN)
  return QStringLiteral("Windows");
#else
  return {};
#endif
}

QString system_version() {
#ifdef Q_OS_UNIX
  utsname u{};
  if (uname(&u) == 0) return QString::fromLocal8Bit(u.version);
#endif
  return {};
}

}  // namespace help
