/*
 * Sizes a popup, picks a screen and a centre, then shifts the frame until it lies inside that
 * screen.
 */
#pragma once
// Popups open no larger than the available screen and centred on the window
// they belong to.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace popup_placement {

inline void place(QWidget *popup, const QWidget *anchor) {
  const QWidget *window = anchor ? anchor->window() : nullptr;
  QScreen *screen =
      window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // Done before the screen check, so a popup without a screen still gets its natural size.
  popup->adjustSize();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  QSize size = popup->size().boundedTo(available.size());
  popup->resize(size);
  const QPoint centre =
      window && window->isVisible() ? window->frameGeometry().center() : available.center();
  QRect frame(QPoint(), size);
  frame.moveCenter(centre);
  // On a screen spanning 0 to 1919, a popup 400 wide reaching 2100 moves back to 1520..1919.
  if (frame.right() > available.right()) frame.moveRight(available.right());
  if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
  if (frame.left() < available.left()) frame.moveLeft(available.left());
  if (frame.top() < available.top()) frame.moveTop(available.top());
  popup->move(frame.topLeft());
}

}  // namespace popup_placement
