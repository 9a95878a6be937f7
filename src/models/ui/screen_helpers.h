#pragma once
// Small services the models screen's pages and dialogs share.
#include <QObject>

class QWidget;

namespace models_screen {

// Swallows wheel events, so that a combo box in a scrolled page keeps its
// choice: the wheel neither changes the item nor scrolls the page.
class WheelBlocker : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Installs a blocker owned by `widget` on `widget`.
  static void install_on(QObject *widget);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// Sizes `window` to at most the available screen and centres it on `anchor`'s
// window (on the screen when there is none).
void place_window(QWidget *window, QWidget *anchor);

}  // namespace models_screen
