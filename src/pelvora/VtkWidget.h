#pragma once
// The one Qt 6 host of a VTK scene: a QOpenGLWidget that drives a
// vtkGenericOpenGLRenderWindow and forwards its mouse, wheel and key events to
// a vtkGenericRenderWindowInteractor.  VTK draws inside paintGL only; a render
// asked by the interactor (Initialize, the camera styles) schedules a repaint.
// Needs an X display with GLX (xcb platform): Qt's offscreen platform cannot
// host it.
#include <QOpenGLWidget>
#include <memory>

class vtkGenericOpenGLRenderWindow;
class vtkRenderWindowInteractor;

namespace pelvora {

class VtkWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit VtkWidget(QWidget *parent = nullptr);
  ~VtkWidget() override;

  vtkGenericOpenGLRenderWindow *GetRenderWindow() const;
  vtkRenderWindowInteractor *GetInteractor() const;

  // True once the widget has an OpenGL context that VTK took up.
  bool is_ready() const;
  // Number of frames VTK has drawn in this widget (for tests and benchmarks).
  long frames_drawn() const;

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  void release_graphics();

  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace pelvora
