#pragma once
// Where windows open: never larger than the part of the screen windows may use
// (whatever UI_scale_coef makes of the forms' sizes), dialogs centred on the
// main window.  Every screen opens its dialogs through show_dialog().
#include <QRect>
#include <QSize>

class QWidget;

namespace window_fit {

// The area windows may use on the screen that holds `anchor` (the primary
// screen without one): the screen less its panels and docks.
QRect available_area(const QWidget *anchor = nullptr);

// The program's main window: the first visible top-level QMainWindow, else
// the active window; nullptr when there is none.
QWidget *main_window();

// `wanted` bounded by `area`, once the window frame (`frame`: the frame's
// width and height beyond the client area) is taken off.
QSize bounded_size(QSize wanted, const QSize &frame, const QRect &area);
// The top-left corner that centres `size` on `on`, moved as little as needed
// to keep it inside `area`.
QPoint centred_position(const QSize &size, const QRect &on, const QRect &area);

// Sizes the top-level `window` to its own size bounded by the available area,
// and centres it on `anchor` (the main window when null; the available area
// when there is no main window), inside the area.  A window whose layout
// cannot shrink that far gets its contents in a scroll area first.
// Call before show().
void fit_and_centre(QWidget *window, const QWidget *anchor = nullptr);

// fit_and_centre, then show(): how every dialog opens.
void show_dialog(QWidget *dialog, const QWidget *anchor = nullptr);

// Wraps the contents of `window` (its layout and the widgets in it) in a
// scroll area, so that the window can be smaller than its contents.  The
// widgets stay the same objects, descendants of `window`.  Does nothing to a
// window without layout or already wrapped.
void make_scrollable(QWidget *window);

}  // namespace window_fit
