#include "help/ui/HelpPopupCreator.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace help {

HelpPopupCreator::HelpPopupCreator(const QString &key_, const ManualDict &manual_dict_,
                                   QWidget *parent)
    : QWidget(parent, Qt::Window), key(key_), manual_dict(manual_dict_) {
  setupUi(this);
  lineEdit->hide();
  setWindowTitle(QStringLiteral("Help"));
  // Relative links of a chapter (other pages, pictures) resolve in its folder.
  const auto entry = manual_dict.find(key);
  if (entry != manual_dict.end())
    textBrowser->setSearchPaths({QFileInfo(entry->second).absolutePath()});
  textBrowser->setText(help_page_text(key, manual_dict).text);

  // Never larger than the screen it opens on.
  QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QSize available = screen->availableGeometry().size();
    resize(std::min(width(), available.width() * 9 / 10),
           std::min(height(), available.height() * 9 / 10));
  }
}

}  // namespace help
