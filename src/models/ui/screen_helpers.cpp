/*
 * Keeps the wheel from acting on chosen widgets, and sizes and places windows within a screen.
 */
#include "models/ui/screen_helpers.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace models_screen {

// The blocker is a child of the widget, so Qt deletes it along with the widget.
void WheelBlocker::install_on(QObject *widget) {
  if (widget) widget->installEventFilter(new WheelBlocker(widget));
}

bool WheelBlocker::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel) {
    event->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void place_window(QWidget *window, QWidget *anchor) {
  if (!window) return;
  QWidget *anchor_window = anchor ? anchor->window() : nullptr;
  QScreen *screen = anchor_window && anchor_window->screen() ? anchor_window->screen()
                                                             : QGuiApplication::primaryScreen();
  window->adjustSize();
  QSize size = window->size();
  if (screen) {
    const QRect available = screen->availableGeometry();
    // Bounding the size first also keeps the clamps below valid, as their upper limit would
    // otherwise fall under the lower one.
    size = size.boundedTo(available.size());
    window->resize(size);
    QPoint centre = available.center();
    if (anchor_window && anchor_window->isVisible())
      centre = anchor_window->frameGeometry().center();
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(centre);
    // Keep the whole window on the screen.
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), available.right() - size.width() + 1));
    // QRect's bottom() is top + height - 1, hence the + 1: with top 0, a height of 1080 and a
    // window 600 high, the top is at most 1079 - 600 + 1 = 480.
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - size.height() + 1));
    window->move(frame.topLeft());
  }
}

}  // namespace models_screen
