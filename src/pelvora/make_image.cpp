/*
 * Draws surface files in VTK windows of their own, apart from any Qt widget: make_image renders
 * STL parts off screen into a PNG, and vtp_view opens an interactive window for two groups of XML
 * polydata files. Both first check for a usable display, then build one mapper and actor per file,
 * render, and place the camera by the same rule. A file with a reading problem is logged and does
 * not stop the others. vtp_view also calls an optional hook, kept in a function-local static,
 * before its event loop takes over.
 */
#include "pelvora/make_image.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkInteractorStyleSwitch.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSTLReader.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>
#include <vtkWindowToImageFilter.h>
#include <vtkXMLPolyDataReader.h>

#include <QOpenGLContext>
#include <QScopeGuard>
#include <cmath>

#include "pelvora/view_rules.h"
#include "pelvora/vtk_support.h"

namespace pelvora {
namespace {

std::function<void(vtkRenderWindow *, vtkRenderWindowInteractor *)> &started_hook() {
  // Empty until set_vtp_view_started_hook assigns through the returned reference, so vtp_view
  // tests it before calling.
  static std::function<void(vtkRenderWindow *, vtkRenderWindowInteractor *)> hook;
  return hook;
}

// Fits the camera, then the three-quarter placement of the 3-D views.
void place_camera(vtkRenderer *ren) {
  ren->ResetCamera();
  vtkCamera *camera = ren->GetActiveCamera();
  double p[3], fp[3];
  camera->GetPosition(p);
  camera->GetFocalPoint(fp);
  // ResetCamera has chosen a distance that fits the scene, so dist grows with the parts. With dist
  // 10 the camera goes to (-4, -4, 4), measured from the origin, while the focal point stays where
  // ResetCamera put it.
  const double dist = std::sqrt((p[0] - fp[0]) * (p[0] - fp[0]) + (p[1] - fp[1]) * (p[1] - fp[1]) +
                                (p[2] - fp[2]) * (p[2] - fp[2]));
  camera->SetPosition(-0.4 * dist, -0.4 * dist, 0.4 * dist);
  camera->SetViewUp(0, 0, 1);
  // The near and far planes still belong to the old position. They are refitted to a box of 4 *
  // dist to each side of the origin, -40 to 40 for dist 10.
  ren->ResetCameraClippingRange(-4 * dist, 4 * dist, -4 * dist, 4 * dist, -4 * dist, 4 * dist);
}

void require_display(const char *what) {
  if (!opengl_display_available())
    throw NoDisplayError(std::string(what) +
                         ": no OpenGL display is available (an X display with GLX is needed)");
}

}  // namespace

void make_image(const QStringList &stlnames, const QString &imagepath,
                const std::vector<PartTranslation> &part_translations) {
  require_display("Cannot render the geometry thumbnail");
  route_vtk_messages_to_log();
  // The off-screen window makes its own context current; give Qt's back after.
  QOpenGLContext *qt_context = QOpenGLContext::currentContext();
  QSurface *qt_surface = qt_context ? qt_context->surface() : nullptr;
  // Runs on a normal return and on an exception alike. It is declared before the renderer and
  // window, so it is destroyed after them and Qt's context becomes current last.
  const auto restore = qScopeGuard([&] {
    if (qt_context && qt_surface) qt_context->makeCurrent(qt_surface);
  });
  vtkNew<vtkRenderer> ren;
  vtkNew<vtkRenderWindow> renWin;
  renWin->AddRenderer(ren);
  renWin->SetSize(1920, 1080);
  renWin->SetOffScreenRendering(1);
  // No interactor: it would never run here, and VTK 9.1's X interactor, once
  // made and dropped without being started, breaks the event loop of the next
  // one (vtp_view crashed in vtkXRenderWindowInteractor::StartEventLoop).

  std::vector<vtkSmartPointer<vtkAlgorithm>> sources;
  for (const QString &path : stlnames) {
    SurfaceSource surface = read_surface(SurfaceFormat::STL, path);
    if (!surface.problem.isEmpty())
      log_warning(
          QStringLiteral("Thumbnail %1 leaves out a part. %2").arg(imagepath, surface.problem));
    sources.push_back(surface.source);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(surface.source->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    const QString part_id = file_stem(path);
    // The first entry with this part's name wins. A part without an entry gets no transform and
    // stays at the coordinates in its file.
    for (const PartTranslation &entry : part_translations)
      if (entry.part_name == part_id) {
        vtkNew<vtkTransform> transform;
        transform->Translate(entry.dx, entry.dy, entry.dz);
        actor->SetUserTransform(transform);
        break;
      }
    ren->AddActor(actor);
  }
  renWin->Render();
  place_camera(ren);
  ren->SetBackground(1, 1, 1);

  vtkNew<vtkWindowToImageFilter> w2if;
  w2if->SetInput(renWin);
  // The filter renders the window again by default, which is why the camera and white background
  // set after the first Render still reach the picture.
  w2if->Update();
  write_png(w2if->GetOutputPort(), imagepath);
}

void set_vtp_view_started_hook(
    std::function<void(vtkRenderWindow *, vtkRenderWindowInteractor *)> hook) {
  started_hook() = std::move(hook);
}

void vtp_view(const QStringList &list_of_vtp_grey, const QStringList &list_of_vtp_purple) {
  require_display("Cannot open the surface viewer");
  route_vtk_messages_to_log();
  vtkNew<vtkRenderer> ren;
  vtkNew<vtkRenderWindow> renWin;
  renWin->AddRenderer(ren);
  renWin->SetSize(1280, 720);
  vtkNew<vtkRenderWindowInteractor> iren;
  iren->SetRenderWindow(renWin);

  std::vector<vtkSmartPointer<vtkAlgorithm>> sources;
  const auto add = [&](const QStringList &paths, double r, double g, double b) {
    for (const QString &path : paths) {
      SurfaceSource surface = read_surface(SurfaceFormat::XMLPolyData, path);
      if (!surface.problem.isEmpty()) log_warning(surface.problem);
      sources.push_back(surface.source);
      vtkNew<vtkPolyDataMapper> mapper;
      mapper->SetInputConnection(surface.source->GetOutputPort());
      vtkNew<vtkActor> actor;
      actor->SetMapper(mapper);
      actor->GetProperty()->SetColor(r, g, b);
      ren->AddActor(actor);
    }
  };
  add(list_of_vtp_grey, 0.75, 0.75, 0.75);
  add(list_of_vtp_purple, 0.5, 0.5, 0.75);

  renWin->Render();
  place_camera(ren);
  ren->SetBackground(1, 1, 1);
  vtkNew<vtkInteractorStyleSwitch> style;
  style->SetCurrentStyleToTrackballCamera();
  iren->SetInteractorStyle(style);
  iren->Initialize();
  // Last point at which the hook can reach the initialised window and interactor, because Start
  // blocks until the event loop ends.
  if (started_hook()) started_hook()(renWin, iren);
  iren->Start();
}

}  // namespace pelvora
