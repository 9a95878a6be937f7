#pragma once
// Swallows wheel events, so that a combo box under a scrolled page keeps its
// choice: the wheel neither changes the item nor scrolls the page.
#include <QObject>

namespace projects_screen {

class WheelEventFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Installs a filter owned by `widget` on `widget`.
  static void install_on(QObject *widget);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace projects_screen
