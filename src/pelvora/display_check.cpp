// Kept apart: the X11 headers' macros (None, Bool, Status) clash with Qt's and VTK's.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace pelvora {

bool opengl_display_available() {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return false;
  int error_base = 0, event_base = 0;
  const bool glx = glXQueryExtension(display, &error_base, &event_base);
  bool visual = false;
  if (glx) {
    int attributes[] = {GLX_RGBA, GLX_DEPTH_SIZE, 16, None};
    if (XVisualInfo *info = glXChooseVisual(display, DefaultScreen(display), attributes)) {
      visual = true;
      XFree(info);
    }
  }
  XCloseDisplay(display);
  return glx && visual;
}

}  // namespace pelvora
