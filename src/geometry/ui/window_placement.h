#pragma once
// Popups of the geometries screen open no larger than the screen they appear
// on, centred on the window of their opener.
class QWidget;

namespace geometries_screen {

// Shrinks `window` to the available screen area when needed and centres it on
// the top-level window of `anchor` (or on the screen when there is none).
void place_window(QWidget *window, const QWidget *anchor);

}  // namespace geometries_screen
