#pragma once
// What the X server shows, asked through Xlib (kept apart: Xlib's macros clash
// with Qt's and GoogleTest's names).
namespace x11_windows {

// True when a viewable top-level window titled `title` belongs to another
// process than this one (by its _NET_WM_PID).
bool another_process_shows(const char *title);

}  // namespace x11_windows
