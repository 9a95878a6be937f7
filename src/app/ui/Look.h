#pragma once
// The application's look, fixed once at start-up whatever the desktop's theme:
// the "Fusion" style, a light palette, and the three pictures of the queue
// button.
#include <QIcon>
#include <QPalette>
#include <memory>

class QApplication;
class MainWindow;

namespace main_window {

// `base` with the thirteen fixed colour roles set for every colour group.
QPalette application_palette(const QPalette &base);
// Sets the "Fusion" style, then the palette built on the palette it gives.
void set_application_look(QApplication &application);

struct QueueIcons {
  QIcon icon_queue_inactive;
  QIcon icon_queue_active;
  QIcon icon_queue_desactivating;
};
// Builds the queue icons from ./icons/ of the working directory (the program
// folder).  A missing file leaves that picture empty.
void build_queue_icons();
// The icons built by build_queue_icons (empty icons before).
const QueueIcons &queue_icons();

// Start-up's last steps before the event loop: the window is built, kept as
// the program's window and shown maximized on its start frame; its normal size
// fits the available screen.
std::unique_ptr<MainWindow> launch_main_window();

}  // namespace main_window
