/*
 * Looks through the direct children of the X root window for a viewable one that has a given title
 * and is owned by another process. The search opens its own display connection and closes it
 * before returning; two helpers read the title and the process id from window properties. A
 * display that cannot be opened gives false.
 */
#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

namespace x11_windows {
namespace {

// Gives 0 when the property does not exist or has another form. Xlib hands over 32-bit items as an
// array of long, hence the cast.
long window_pid(Display *display, Window window) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  if (pid_atom == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long *>(data);
  if (data) XFree(data);
  return pid;
}

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME, as raw bytes.
std::string window_title(Display *display, Window window) {
  for (const char *property : {"_NET_WM_NAME", "WM_NAME"}) {
    const Atom atom = XInternAtom(display, property, True);
    if (atom == None) continue;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string title;
    // The length is counted in 32-bit units, so at most 4096 bytes of title are read.
    if (XGetWindowProperty(display, window, atom, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8)
      title.assign(reinterpret_cast<const char *>(data), count);
    if (data) XFree(data);
    if (!title.empty()) return title;
  }
  return {};
}

}  // namespace

bool another_process_shows(const char *title) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return false;
  bool found = false;
  Window root = DefaultRootWindow(display), parent = 0;
  Window *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes;
      // A window can vanish between the query and this call, so a failure skips it.
      if (!XGetWindowAttributes(display, children[i], &attributes) ||
          attributes.map_state != IsViewable)
        continue;
      found = window_title(display, children[i]) == title &&
              window_pid(display, children[i]) != getpid();
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace x11_windows
