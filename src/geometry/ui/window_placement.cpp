/*
 * Picks the opener's screen, or else the primary one, and settles the size before the position,
 * because centring and the edge checks both need the final size.
 */
#include "geometry/ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace geometries_screen {

void place_window(QWidget *window, const QWidget *anchor) {
  if (!window) return;
  const QWidget *top = anchor ? anchor->window() : nullptr;
  QScreen *screen = top && top->screen() ? top->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QSize size = window->size().expandedTo(window->minimumSizeHint());
  // On an available area of 1920 by 1080 the limit is 1880 by 1020.
  size = size.boundedTo(area.size() - QSize(40, 60));
  window->resize(size);
  // A hidden opener still decides the screen, but the window is then centred on that screen's
  // area.
  const QPoint centre = top && top->isVisible() ? top->frameGeometry().center() : area.center();
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(centre);
  // Keep the whole window on the screen.
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  window->move(frame.topLeft());
}

}  // namespace geometries_screen
