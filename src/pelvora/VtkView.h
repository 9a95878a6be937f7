#pragma once
// The frame every 3-D view dialog shares: the VTK widget put in place of the
// form's placeholder, the seven camera, snapshot and axes operations behind its
// buttons, and the scene's fixed camera placement (the focal point `fp` and the
// length `dist` of the first fit).  No VTK header here: the VTK objects are
// reached through forward-declared pointers, owned by the view.
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QFrame;
class QLabel;
class QVBoxLayout;
class vtkAxesActor;
class vtkObjectBase;
class vtkRenderer;
class vtkRenderWindowInteractor;

namespace pelvora {

class VtkWidget;

// The save dialog of `screenshot`: (parent, caption, start directory, filter)
// to the chosen name, empty when cancelled.  QFileDialog::getSaveFileName by
// default; a test puts its own answer here.
using SaveFileDialog =
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
void set_screenshot_file_dialog(SaveFileDialog dialog);
SaveFileDialog screenshot_file_dialog();

class VtkView : public QWidget {
  Q_OBJECT

 public:
  ~VtkView() override;

  // The frame's fields; set by the construction, read by the operations.
  VtkWidget *vtkWidget = nullptr;
  vtkRenderer *ren = nullptr;
  vtkRenderWindowInteractor *interactor = nullptr;
  std::array<double, 3> fp{0, 0, 0};
  double dist = 0;
  vtkAxesActor *axes = nullptr;
  bool axesmemory = true;

  // The message shown over the scene when something could not be shown
  // (empty when all went well).
  QString scene_message() const;

 public slots:
  void reset_view();
  void reset_view_X();
  void reset_view_Y();
  void reset_view_Z();
  void toggle_perspective();
  void screenshot();
  void toggle_axis();

 protected:
  VtkView();

  struct FrameWidgets {
    QFrame *threeDFrame;
    QVBoxLayout *verticalLayout_2;
    QWidget *tmpWidget;
    QAbstractButton *resetViewButton, *resetViewButtonX, *resetViewButtonY, *resetViewButtonZ,
        *perspectiveButton, *screenshotButton, *direcButton;
    QLabel *messageLabel;
  };
  // The VTK widget in place of the placeholder and the seven buttons wired.
  void build_frame(const FrameWidgets &widgets);
  // Scene frame, opening: the renderer on the widget's window, `interactor`.
  void open_scene();
  // Scene frame, closing: fit, `fp` and `dist`, the 3/4 placement, the axes
  // (moved to `axes_origin`, scaled by 0.3 dist), clipping box, white
  // background, trackball style, Initialize and Start.
  void close_scene(const std::array<double, 3> &axes_origin);

  // Adds a line to the message over the scene and to the log.
  void report_problem(const QString &text);
  // Keeps a VTK object alive as long as the view.
  void keep(vtkObjectBase *object);

  // Keeps the window within the available screen.
  void fit_to_screen();

  // The axes that toggle_axis shows and hides together: `axes` alone here; a
  // view of several frames returns one per frame.
  virtual std::vector<vtkAxesActor *> axes_to_toggle() const;
  // The home view of a 2-D scene: the camera on the y axis at
  // y = fp.y - 0.4 dist (or + 0.4 dist when pressed again at home), looking
  // at the origin, z up, parallel projection, parallel scale 0.5 dist.
  void reset_view_2D();

 private:
  void redraw();
  void clipping_box();

  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace pelvora
