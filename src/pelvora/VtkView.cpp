/*
 * Gives the 3-D dialogs their common scene handling. A derived view calls build_frame once its
 * form exists, then open_scene, adds its actors to ren, and ends with close_scene, which fits the
 * camera and records fp and dist. The view buttons compute their camera positions from those two
 * values, so they return to the same places however the user has turned the scene. ren and axes
 * are plain pointers to objects that Impl owns. Problems are collected as text, logged and shown
 * in the form's label.
 */
#include "pelvora/VtkView.h"

#include <vtkAxesActor.h>
#include <vtkCamera.h>
#include <vtkCaptionActor2D.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyleSwitch.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>
#include <vtkWindowToImageFilter.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "pelvora/VtkWidget.h"
#include "pelvora/vtk_support.h"

namespace pelvora {
namespace {

SaveFileDialog &file_dialog_store() {
  static SaveFileDialog dialog = [](QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
  };
  return dialog;
}

}  // namespace

void set_screenshot_file_dialog(SaveFileDialog dialog) {
  file_dialog_store() = std::move(dialog);
}
SaveFileDialog screenshot_file_dialog() {
  return file_dialog_store();
}

struct VtkView::Impl {
  vtkSmartPointer<vtkRenderer> renderer;
  vtkSmartPointer<vtkAxesActor> axes;
  std::vector<vtkSmartPointer<vtkObjectBase>> kept;
  QLabel *message_label = nullptr;
  QStringList messages;
};

VtkView::VtkView() : QWidget(nullptr), d(std::make_unique<Impl>()) {
  route_vtk_messages_to_log();
}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
VtkView::~VtkView() = default;

QString VtkView::scene_message() const {
  return d->messages.join(QLatin1Char('\n'));
}

// The placeholder leaves the layout first, so the VTK widget takes its place; it is hidden, not
// deleted. A form without a message label may pass null.
void VtkView::build_frame(const FrameWidgets &w) {
  vtkWidget = new VtkWidget(w.threeDFrame);
  w.verticalLayout_2->removeWidget(w.tmpWidget);
  w.tmpWidget->hide();
  w.verticalLayout_2->addWidget(vtkWidget);
  d->message_label = w.messageLabel;
  if (d->message_label) d->message_label->hide();
  connect(w.resetViewButton, &QAbstractButton::clicked, this, &VtkView::reset_view);
  connect(w.resetViewButtonX, &QAbstractButton::clicked, this, &VtkView::reset_view_X);
  connect(w.resetViewButtonY, &QAbstractButton::clicked, this, &VtkView::reset_view_Y);
  connect(w.resetViewButtonZ, &QAbstractButton::clicked, this, &VtkView::reset_view_Z);
  connect(w.perspectiveButton, &QAbstractButton::clicked, this, &VtkView::toggle_perspective);
  connect(w.screenshotButton, &QAbstractButton::clicked, this, &VtkView::screenshot);
  connect(w.direcButton, &QAbstractButton::clicked, this, &VtkView::toggle_axis);
}

void VtkView::open_scene() {
  d->renderer = vtkSmartPointer<vtkRenderer>::New();
  ren = d->renderer;
  vtkWidget->GetRenderWindow()->AddRenderer(ren);
  interactor = vtkWidget->GetRenderWindow()->GetInteractor();
}

// The fit comes before the axes are added, so fp and dist describe the view's own actors alone;
// the axes are then sized from dist.
void VtkView::close_scene(const std::array<double, 3> &axes_origin) {
  ren->ResetCamera();
  vtkCamera *camera = ren->GetActiveCamera();
  double p[3];
  camera->GetPosition(p);
  camera->GetFocalPoint(fp.data());
  dist = std::sqrt((p[0] - fp[0]) * (p[0] - fp[0]) + (p[1] - fp[1]) * (p[1] - fp[1]) +
                   (p[2] - fp[2]) * (p[2] - fp[2]));
  // Absolute coordinates, not an offset from fp: with dist 10 the camera goes to (-4,-4,4) and
  // still looks at fp.
  camera->SetPosition(-0.4 * dist, -0.4 * dist, 0.4 * dist);
  camera->SetViewUp(0, 0, 1);

  d->axes = vtkSmartPointer<vtkAxesActor>::New();
  axes = d->axes;
  vtkNew<vtkTransform> transform;
  if (axes_origin != std::array<double, 3>{0, 0, 0}) {
    transform->Translate(axes_origin[0], axes_origin[1], axes_origin[2]);
    axes->SetUserTransform(transform);
  }
  // Called after Translate, the scaling acts first and leaves the origin in place. With origin
  // (2,0,0) and dist 10 the tip (1,0,0) goes to (3,0,0) and then (5,0,0); in the other order the
  // axes would start at (6,0,0).
  transform->Scale(0.3 * dist, 0.3 * dist, 0.3 * dist);
  axes->SetUserTransform(transform);
  style_axes(axes);
  ren->AddActor(axes);

  clipping_box();
  ren->SetBackground(1, 1, 1);
  vtkNew<vtkInteractorStyleSwitch> style;
  style->SetCurrentStyleToTrackballCamera();
  interactor->SetInteractorStyle(style);
  interactor->Initialize();
  interactor->Start();  // returns at once: Qt's event loop drives the widget
}

void VtkView::keep(vtkObjectBase *object) {
  d->kept.emplace_back(object);
}

// Messages add up: the label shows all reported so far, one per line. Without a label the text
// still goes to the log.
void VtkView::report_problem(const QString &text) {
  d->messages << text;
  log_error(text);
  if (d->message_label) {
    d->message_label->setText(scene_message());
    d->message_label->show();
  }
}

void VtkView::fit_to_screen() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // Room for the window manager's frame.
  const QSize room(std::max(200, available.width() - 40), std::max(200, available.height() - 60));
  // Only shrinks: on an available area of 1920 by 1080 the limit is 1880 by 1020, so a 2000 by 900
  // window becomes 1880 by 900.
  resize(size().boundedTo(room));
}

// Initialize makes the interactor ask for a render; VtkWidget answers by scheduling a repaint, so
// nothing is drawn inside this call.
void VtkView::redraw() {
  interactor->Initialize();
}

// The range is worked out from the camera's current position, so call this after moving the
// camera. The box reaches 4 dist each way from the world origin, not from fp: with dist 10, from
// -40 to 40.
void VtkView::clipping_box() {
  ren->ResetCameraClippingRange(-4 * dist, 4 * dist, -4 * dist, 4 * dist, -4 * dist, 4 * dist);
}

void VtkView::reset_view() {
  vtkCamera *camera = ren->GetActiveCamera();
  camera->SetPosition(-0.4 * dist, -0.4 * dist, 0.4 * dist);
  camera->SetViewUp(0, 0, 1);
  camera->SetFocalPoint(fp.data());
  clipping_box();
  redraw();
}

namespace {

// The axis presets: the minus point first, the plus point when the camera
// stands exactly at the minus point.
void axis_preset(vtkRenderer *ren, const std::array<double, 3> &fp, double dist, int axis,
                 const double up[3]) {
  vtkCamera *camera = ren->GetActiveCamera();
  double p[3];
  camera->GetPosition(p);
  std::array<double, 3> minus = fp;
  minus[axis] -= 0.4 * dist;
  std::array<double, 3> target = minus;
  // Exact equality holds when the same sum placed the camera there and nothing has moved it since.
  // With fp (1,2,3), dist 10 and axis 0, the first click goes to (-3,2,3), the next to (5,2,3) and
  // a third back again.
  if (p[0] == minus[0] && p[1] == minus[1] && p[2] == minus[2]) {
    target = fp;
    target[axis] += 0.4 * dist;
  }
  camera->SetPosition(target.data());
  camera->SetViewUp(up[0], up[1], up[2]);
  camera->SetFocalPoint(fp.data());
}

}  // namespace

void VtkView::reset_view_X() {
  const double up[3] = {0, 0, 1};
  axis_preset(ren, fp, dist, 0, up);
  clipping_box();
  redraw();
}

void VtkView::reset_view_Y() {
  const double up[3] = {0, 0, 1};
  axis_preset(ren, fp, dist, 1, up);
  clipping_box();
  redraw();
}

void VtkView::reset_view_Z() {
  // The camera looks along z here, so z cannot be up as in the other two presets.
  const double up[3] = {0, 1, 0};
  axis_preset(ren, fp, dist, 2, up);
  clipping_box();
  redraw();
}

void VtkView::toggle_perspective() {
  vtkCamera *camera = ren->GetActiveCamera();
  if (camera->GetParallelProjection())
    camera->ParallelProjectionOff();
  else
    camera->ParallelProjectionOn();
  redraw();
}

std::vector<vtkAxesActor *> VtkView::axes_to_toggle() const {
  if (!axes) return {};
  return {axes};
}

void VtkView::toggle_axis() {
  // The flag alone decides: actors that differ all come to the new state.
  for (vtkAxesActor *actor : axes_to_toggle()) actor->SetVisibility(!axesmemory);
  axesmemory = !axesmemory;
  redraw();
}

void VtkView::reset_view_2D() {
  vtkCamera *camera = ren->GetActiveCamera();
  // Zooming in parallel projection changes the scale and not the position, so both must match
  // before the press counts as a second one at home. With dist 10 the home scale is 5, which shows
  // a height of 10.
  const bool home_zoom = camera->GetParallelScale() == 0.5 * dist;
  double p[3];
  camera->GetPosition(p);
  const double home_y = fp[1] - 0.4 * dist;
  if (p[0] == 0 && p[1] == home_y && p[2] == 0 && home_zoom)
    camera->SetPosition(0, fp[1] + 0.4 * dist, 0);
  else
    camera->SetPosition(0, home_y, 0);
  camera->SetViewUp(0, 0, 1);
  camera->SetFocalPoint(0, 0, 0);
  camera->ParallelProjectionOn();
  camera->SetParallelScale(0.5 * dist);
  redraw();
}

void VtkView::screenshot() {
  const QString chosen =
      screenshot_file_dialog()(this, QStringLiteral("Save screenshot"), QStringLiteral("~/"),
                               QStringLiteral(".png (*.png)"));
  if (chosen.isEmpty()) return;
#ifdef Q_OS_LINUX
  const QString path = chosen + QStringLiteral(".png");
#else
  const QString path = chosen;
#endif
  try {
    if (!vtkWidget->is_ready()) throw std::runtime_error("the 3-D view has not been drawn yet");
    vtkNew<vtkWindowToImageFilter> filter;
    filter->SetInput(vtkWidget->GetRenderWindow());
    // This renders outside paintGL; VtkWidget then asks Qt for a repaint.
    filter->Update();
    write_png(filter->GetOutputPort(), path);
  } catch (const std::exception &e) {
    report_problem(QStringLiteral("Could not save the screenshot %1: %2")
                       .arg(path, QString::fromUtf8(e.what())));
  }
}

}  // namespace pelvora
