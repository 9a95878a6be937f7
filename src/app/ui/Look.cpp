/*
 * Fixes the application's style and palette, keeps the pictures of the queue button in one shared
 * store, and opens the main window. build_queue_icons fills the store and queue_icons reads it, so
 * the build has to run before launch_main_window, which puts the inactive picture on the button.
 */
#include "app/ui/Look.h"

#include <QApplication>
#include <QStyleFactory>

#include "app/ui/MainWindow.h"
#include "core/AppState.h"
#include "platform/ui/window_fit.h"

namespace main_window {
namespace {

// Constructed on the first call, not at program load. A rebuild assigns into this same object, so
// a reference from queue_icons() stays valid and sees the new pictures.
QueueIcons &icons_store() {
  static QueueIcons icons;
  return icons;
}

// Qt draws the Off picture while the button is unchecked and the On picture while it is checked,
// so the menu's checked state picks the file.
QIcon two_state_icon(const QString &off_file, const QString &on_file) {
  QIcon icon;
  icon.addFile(off_file, QSize(), QIcon::Normal, QIcon::Off);
  icon.addFile(on_file, QSize(), QIcon::Normal, QIcon::On);
  return icon;
}

}  // namespace

// Roles missing from the table, such as Mid or Dark, keep the colour of `base`. Disabled text gets
// the same black as active text.
QPalette application_palette(const QPalette &base) {
  QPalette palette = base;
  const struct {
    QPalette::ColorRole role;
    QColor colour;
  } roles[] = {
      {QPalette::Window, QColor(239, 239, 239)},
      {QPalette::WindowText, QColor(0, 0, 0)},
      {QPalette::Base, QColor(255, 255, 255)},
      {QPalette::AlternateBase, QColor(247, 247, 247)},
      {QPalette::ToolTipBase, QColor(255, 255, 220)},
      {QPalette::ToolTipText, QColor(0, 0, 0)},
      {QPalette::Text, QColor(0, 0, 0)},
      {QPalette::Button, QColor(239, 239, 239)},
      {QPalette::ButtonText, QColor(0, 0, 0)},
      {QPalette::BrightText, QColor(255, 255, 255)},
      {QPalette::Link, QColor(0, 0, 255)},
      {QPalette::Highlight, QColor(48, 140, 198)},
      {QPalette::HighlightedText, QColor(255, 255, 255)},
  };
  for (const auto &r : roles) palette.setColor(r.role, r.colour);  // every colour group
  return palette;
}

void set_application_look(QApplication &application) {
  // QApplication takes ownership of the created style.
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  application.setPalette(application_palette(QApplication::palette()));
}

void build_queue_icons() {
  QueueIcons &icons = icons_store();
  icons.icon_queue_inactive = two_state_icon(QStringLiteral("./icons/icon-queue.png"),
                                             QStringLiteral("./icons/icon-queue-w.png"));
  icons.icon_queue_active = two_state_icon(QStringLiteral("./icons/icon-queue-2.png"),
                                           QStringLiteral("./icons/icon-queue-2-w.png"));
  icons.icon_queue_desactivating = two_state_icon(QStringLiteral("./icons/icon-queue-3.png"),
                                                  QStringLiteral("./icons/icon-queue-3-w.png"));
}

const QueueIcons &queue_icons() {
  return icons_store();
}

std::unique_ptr<MainWindow> launch_main_window() {
  auto window = std::make_unique<MainWindow>();
  // Does not own the window: the returned unique_ptr does. It is set only once the constructor has
  // returned, so code run during construction cannot reach this window here.
  app().window = window.get();
  // Until the queue dispatcher's first tick sets the queue's state.
  window->QueueButton->setIcon(queue_icons().icon_queue_inactive);
  // Unmaximized, the window keeps within the screen, whatever the scale.
  window_fit::fit_and_centre(window.get());
  window->showMaximized();
  return window;
}

}  // namespace main_window
