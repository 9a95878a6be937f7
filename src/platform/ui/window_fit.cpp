#include "platform/ui/window_fit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace window_fit {

namespace {

// Before a window is first shown its frame is unknown: leave room for a
// usual title bar and borders.
const QSize kFrameAllowance(16, 40);

const char *const kScrollAreaName = "windowFitScrollArea";

// The frame's width and height beyond the client area; none is known before
// the window manager has framed the window.
QSize known_frame(const QWidget *window) {
  return window->frameGeometry().size() - window->geometry().size();
}

}  // namespace

QRect available_area(const QWidget *anchor) {
  QScreen *screen = anchor ? anchor->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QWidget *main_window() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow *>(w)) return w;
  return QApplication::activeWindow();
}

QSize bounded_size(QSize wanted, const QSize &frame, const QRect &area) {
  if (area.isEmpty()) return wanted;
  const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
  return wanted.boundedTo(room);
}

QPoint centred_position(const QSize &size, const QRect &on, const QRect &area) {
  QPoint corner(on.left() + (on.width() - size.width()) / 2,
                on.top() + (on.height() - size.height()) / 2);
  if (area.isEmpty()) return corner;
  corner.setX(std::clamp(corner.x(), area.left(),
                         std::max(area.left(), area.left() + area.width() - size.width())));
  corner.setY(std::clamp(corner.y(), area.top(),
                         std::max(area.top(), area.top() + area.height() - size.height())));
  return corner;
}

void make_scrollable(QWidget *window) {
  auto new_area = [] {
    auto *area = new QScrollArea;
    area->setObjectName(kScrollAreaName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    return area;
  };
  if (auto *main = qobject_cast<QMainWindow *>(window)) {
    // A main window keeps its own layout: its central widget is wrapped.
    if (!main->centralWidget() || main->centralWidget()->objectName() == kScrollAreaName) return;
    QScrollArea *area = new_area();
    area->setWidget(main->takeCentralWidget());
    main->setCentralWidget(area);
    return;
  }
  QLayout *layout = window->layout();
  if (!layout || window->findChild<QScrollArea *>(kScrollAreaName, Qt::FindDirectChildrenOnly))
    return;
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("windowFitContents"));
  // setLayout takes the layout from the window and moves its widgets along.
  content->setLayout(layout);
  QScrollArea *area = new_area();
  area->setWidget(content);
  auto *outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(area);
}

void fit_and_centre(QWidget *window, const QWidget *anchor) {
  if (!window) return;
  if (!anchor) anchor = main_window();
  if (anchor == window) anchor = nullptr;
  const QRect area = available_area(anchor ? anchor : window);
  const QSize frame = known_frame(window);
  // Room for a frame not yet known, so that the framed window still fits.
  const QSize room = frame.isEmpty() && !window->isVisible() ? kFrameAllowance : frame;
  QSize wanted = window->size();
  if (QLayout *layout = window->layout()) {
    layout->activate();
    wanted = wanted.expandedTo(layout->minimumSize());
  }
  const QSize size = bounded_size(wanted, room, area);
  if (QLayout *layout = window->layout();
      layout && (layout->minimumSize().width() > size.width() ||
                 layout->minimumSize().height() > size.height())) {
    make_scrollable(window);
    window->layout()->activate();
  }
  window->resize(size);
  // Centred with the frame known now; kept inside with room for the frame to come.
  const QRect on = anchor ? anchor->frameGeometry() : area;
  QPoint corner = centred_position(size + frame, on, area);
  const QPoint inside = centred_position(size + room, QRect(corner, size + room), area);
  window->move(inside);
}

void show_dialog(QWidget *dialog, const QWidget *anchor) {
  if (!dialog) return;
  fit_and_centre(dialog, anchor);
  dialog->show();
}

}  // namespace window_fit
