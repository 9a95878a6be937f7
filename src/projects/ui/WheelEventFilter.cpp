/*
 * Consumes a widget's wheel events and passes other events on.
 */
#include "projects/ui/WheelEventFilter.h"

#include <QEvent>

namespace projects_screen {

void WheelEventFilter::install_on(QObject *widget) {
  widget->installEventFilter(new WheelEventFilter(widget));
}

bool WheelEventFilter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel) {
    // Accepting stops Qt from offering the event to parent widgets.
    event->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace projects_screen
