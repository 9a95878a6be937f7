#pragma once
// The two free functions of the 3-D module: the geometry thumbnail renderer
// and the stand-alone surface file viewer.  No VTK header here.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "pelvora/view_rows.h"

class vtkRenderWindow;
class vtkRenderWindowInteractor;

namespace pelvora {

// No OpenGL context can be made here (no X display with GLX).
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when an X display with GLX can be reached, so VTK can render (VTK
// aborts the process instead of failing when it cannot).
bool opengl_display_available();

// Renders the STL parts off screen into a 1920 x 1080 RGB PNG at `imagepath`
// (replacing it), from the three-quarter view, white background.  A part
// whose name (file name less its last extension) has an entry in
// `part_translations` is moved by the first such entry.  A missing or
// unreadable part is left out (logged).  Throws NoDisplayError when no OpenGL
// context can be made, std::runtime_error when the PNG cannot be written; the
// caller goes on without the image.
void make_image(const QStringList &stlnames, const QString &imagepath,
                const std::vector<PartTranslation> &part_translations);

// Opens the .vtp surfaces in a window of their own (1280 x 720), the first
// list grey, the second purple, and returns when the user closes it.  Throws
// NoDisplayError when no OpenGL context can be made.
void vtp_view(const QStringList &list_of_vtp_grey = {}, const QStringList &list_of_vtp_purple = {});

// Called by vtp_view with its window and interactor just before its event
// loop starts (tests inspect the scene and close the window from here).
void set_vtp_view_started_hook(
    std::function<void(vtkRenderWindow *, vtkRenderWindowInteractor *)> hook);

}  // namespace pelvora
