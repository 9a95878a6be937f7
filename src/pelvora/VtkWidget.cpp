/*
 * Lets VTK draw inside a Qt widget. VTK's render window has no context of its own: it asks through
 * events for Qt's, and its interactor's render requests become Qt repaints. Qt in turn calls
 * initializeGL to attach the window to a context, resizeGL to pass on the size, and paintGL to
 * render a frame, while the mouse and key handlers feed the interactor. The ready flag joins
 * these: paintGL draws nothing until initializeGL succeeds, nor after release_graphics.
 */
#include "pelvora/VtkWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkNew.h>
#include <vtkOpenGLState.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QWheelEvent>

namespace pelvora {

struct VtkWidget::Impl {
  vtkSmartPointer<vtkGenericOpenGLRenderWindow> window;
  vtkSmartPointer<vtkGenericRenderWindowInteractor> interactor;
  vtkNew<vtkCallbackCommand> window_events;
  vtkNew<vtkCallbackCommand> render_request;
  bool ready = false;
  bool in_paint = false;
  long frames = 0;
  QMetaObject::Connection context_gone;
};

namespace {

// VTK 9.1 needs OpenGL 3.2 core.
QSurfaceFormat vtk_surface_format() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 2);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  // No alpha: the scene is opaque, and an alpha of 0 where VTK clears
  // would let the window behind show through an empty scene.
  format.setAlphaBufferSize(0);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(0);
  format.setSamples(0);
  return format;
}

}  // namespace

VtkWidget::VtkWidget(QWidget *parent) : QOpenGLWidget(parent), d(std::make_unique<Impl>()) {
  // Has to be set before Qt creates the context, which takes its version and profile from it.
  setFormat(vtk_surface_format());
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(64, 64);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  d->window = vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New();
  // Render draws nothing until initializeGL has a context to attach.
  d->window->SetReadyForRendering(false);
  d->window->SetOwnContext(0);
  d->window->SetFrameBlitModeToBlitToCurrent();
  // Qt's widget framebuffer has no multisampling of its own.
  d->window->SetMultiSamples(0);
  // Wider lines are then drawn by VTK's shaders and not by glLineWidth, whose widths above 1 a
  // core profile need not support.
  d->window->SetForceMaximumHardwareLineWidth(1);

  d->window_events->SetClientData(this);
  // call points to the place for the answer: a bool for the is-current question, an int for the
  // two after it.
  d->window_events->SetCallback([](vtkObject *, unsigned long event, void *client, void *call) {
    auto *self = static_cast<VtkWidget *>(client);
    switch (event) {
      case vtkCommand::WindowMakeCurrentEvent:
        // Only when needed: makeCurrent also binds Qt's framebuffer, which
        // must not happen while VTK renders into its own.  (make_image gives
        // Qt its current context back, so Qt's record stays true.)
        if (self->context() && QOpenGLContext::currentContext() != self->context())
          self->makeCurrent();
        break;
      case vtkCommand::WindowIsCurrentEvent:
        *static_cast<bool *>(call) =
            self->context() && QOpenGLContext::currentContext() == self->context();
        break;
      case vtkCommand::WindowSupportsOpenGLEvent:
        *static_cast<int *>(call) = 1;
        break;
      case vtkCommand::WindowIsDirectEvent:
        *static_cast<int *>(call) = 1;
        break;
      case vtkCommand::WindowFrameEvent:
        ++self->d->frames;
        // A render outside paintGL (a capture) drew into the widget's
        // framebuffer: let Qt show it.
        if (!self->d->in_paint) self->update();
        break;
      default:
        break;
    }
  });
  for (unsigned long event : {vtkCommand::WindowMakeCurrentEvent, vtkCommand::WindowIsCurrentEvent,
                              vtkCommand::WindowSupportsOpenGLEvent,
                              vtkCommand::WindowIsDirectEvent, vtkCommand::WindowFrameEvent})
    d->window->AddObserver(event, d->window_events);

  d->interactor = vtkSmartPointer<vtkGenericRenderWindowInteractor>::New();
  // Also makes the window's GetInteractor return this one, which VtkView::open_scene relies on.
  d->interactor->SetRenderWindow(d->window);
  // The interactor never renders by itself: each request becomes a repaint.
  d->interactor->EnableRenderOff();
  d->render_request->SetClientData(this);
  d->render_request->SetCallback([](vtkObject *, unsigned long, void *client, void *) {
    static_cast<VtkWidget *>(client)->update();
  });
  d->interactor->AddObserver(vtkCommand::RenderEvent, d->render_request);
}

VtkWidget::~VtkWidget() {
  // Comes first: the base class destroys the context later, and its signal would run the lambda on
  // a widget whose members are gone.
  QObject::disconnect(d->context_gone);
  if (context()) {
    makeCurrent();
    release_graphics();
    doneCurrent();
  }
  // The callbacks hold a bare pointer to this widget, and the interactor or window may still be
  // referenced elsewhere.
  d->interactor->RemoveObserver(d->render_request);
  d->window->RemoveObserver(d->window_events);
}

vtkGenericOpenGLRenderWindow *VtkWidget::GetRenderWindow() const {
  return d->window;
}
vtkRenderWindowInteractor *VtkWidget::GetInteractor() const {
  return d->interactor;
}
bool VtkWidget::is_ready() const {
  return d->ready;
}
long VtkWidget::frames_drawn() const {
  return d->frames;
}

// The caller makes the context current, since Finalize deletes GL objects in it. The ready test
// turns a second call into nothing, as when the context goes first and the destructor runs later.
void VtkWidget::release_graphics() {
  if (!d->ready) return;
  d->window->Finalize();
  d->window->SetReadyForRendering(false);
  d->ready = false;
}

void VtkWidget::initializeGL() {
  // The context is current here.  A widget moved to another window gets a new
  // context: forget the old one's resources first.
  QObject::disconnect(d->context_gone);
  d->context_gone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    makeCurrent();
    release_graphics();
    doneCurrent();
  });
  const double ratio = devicePixelRatioF();
  // At ratio 2 the DPI is 144, so VTK's text keeps its apparent size; a 400 wide widget at ratio
  // 1.5 becomes 600 device pixels.
  d->window->SetDPI(static_cast<int>(72 * ratio));
  d->window->SetMapped(1);
  d->window->SetIsDirect(1);
  d->window->SetSupportsOpenGL(1);
  d->window->SetSize(std::max(1, static_cast<int>(width() * ratio)),
                     std::max(1, static_cast<int>(height() * ratio)));
  d->ready = d->window->InitializeFromCurrentContext();
  d->window->SetReadyForRendering(d->ready);
}

// Qt's arguments are not used; the size is computed from the widget as in initializeGL. The
// interactor needs it too, because it flips mouse y by its own height.
void VtkWidget::resizeGL(int, int) {
  const double ratio = devicePixelRatioF();
  const int w = std::max(1, static_cast<int>(width() * ratio));
  const int h = std::max(1, static_cast<int>(height() * ratio));
  d->window->SetDPI(static_cast<int>(72 * ratio));
  d->window->SetSize(w, h);
  d->interactor->UpdateSize(w, h);
}

void VtkWidget::paintGL() {
  if (!d->ready) return;
  vtkOpenGLState *state = d->window->GetState();
  // Qt may have changed GL state since the last frame. Reset brings VTK's cached state in line,
  // and Push and Pop bracket what the frame changes.
  state->Reset();
  state->Push();
  // Qt leaves GL_LESS; VTK expects GL_LEQUAL.
  state->vtkglDepthFunc(GL_LEQUAL);
  // Tells the frame event that this render is already a repaint. Without it each paint would ask
  // for another, without end.
  d->in_paint = true;
  d->window->Render();
  d->in_paint = false;
  state->Pop();
  // VTK clears with alpha 0; Qt composes the widget's texture with its alpha,
  // so an empty part of the scene would show the window behind it.
  QOpenGLFunctions *gl = context()->functions();
  GLboolean mask[4];
  GLfloat clear[4];
  gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  // Only alpha is written, so a pixel (0.2, 0.4, 0.6, 0) becomes (0.2, 0.4, 0.6, 1). These calls
  // go past VTK's state object, so the mask and clear colour are read first and put back after.
  gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  gl->glClearColor(0, 0, 0, 1);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  gl->glColorMask(mask[0], mask[1], mask[2], mask[3]);
  gl->glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

namespace {

// Event position in device pixels, as VTK counts them.
void set_position(vtkRenderWindowInteractor *iren, QWidget *w, const QPointF &p,
                  Qt::KeyboardModifiers mods, int repeat) {
  const double ratio = w->devicePixelRatioF();
  // Qt counts y from the top and VTK from the bottom. At ratio 2 in a window 600 pixels high,
  // (10.4, 20) becomes (20, 40), and then y = 600 - 40 - 1 = 559.
  iren->SetEventInformationFlipY(static_cast<int>(p.x() * ratio), static_cast<int>(p.y() * ratio),
                                 (mods & Qt::ControlModifier) ? 1 : 0,
                                 (mods & Qt::ShiftModifier) ? 1 : 0, 0, repeat);
  iren->SetAltKey((mods & Qt::AltModifier) ? 1 : 0);
}

}  // namespace

// The position goes first, because the interactor style reads it from the interactor during the
// event call. A button other than the three is accepted but starts nothing.
void VtkWidget::mousePressEvent(QMouseEvent *event) {
  set_position(d->interactor, this, event->position(), event->modifiers(), 0);
  switch (event->button()) {
    case Qt::LeftButton:
      d->interactor->LeftButtonPressEvent();
      break;
    case Qt::MiddleButton:
      d->interactor->MiddleButtonPressEvent();
      break;
    case Qt::RightButton:
      d->interactor->RightButtonPressEvent();
      break;
    default:
      break;
  }
  event->accept();
}

// Qt sends this in place of the second press, so a press must be passed on here or the following
// release would have no partner. The repeat count of 1 marks it.
void VtkWidget::mouseDoubleClickEvent(QMouseEvent *event) {
  set_position(d->interactor, this, event->position(), event->modifiers(), 1);
  switch (event->button()) {
    case Qt::LeftButton:
      d->interactor->LeftButtonPressEvent();
      break;
    case Qt::MiddleButton:
      d->interactor->MiddleButtonPressEvent();
      break;
    case Qt::RightButton:
      d->interactor->RightButtonPressEvent();
      break;
    default:
      break;
  }
  event->accept();
}

void VtkWidget::mouseReleaseEvent(QMouseEvent *event) {
  set_position(d->interactor, this, event->position(), event->modifiers(), 0);
  switch (event->button()) {
    case Qt::LeftButton:
      d->interactor->LeftButtonReleaseEvent();
      break;
    case Qt::MiddleButton:
      d->interactor->MiddleButtonReleaseEvent();
      break;
    case Qt::RightButton:
      d->interactor->RightButtonReleaseEvent();
      break;
    default:
      break;
  }
  event->accept();
}

void VtkWidget::mouseMoveEvent(QMouseEvent *event) {
  set_position(d->interactor, this, event->position(), event->modifiers(), 0);
  d->interactor->MouseMoveEvent();
  event->accept();
}

void VtkWidget::wheelEvent(QWheelEvent *event) {
  set_position(d->interactor, this, event->position(), event->modifiers(), 0);
  const int delta = event->angleDelta().y();
  // Only the sign counts: a delta of 120 or of 240 is one step, and 0, as in sideways scrolling,
  // is none.
  if (delta > 0)
    d->interactor->MouseWheelForwardEvent();
  else if (delta < 0)
    d->interactor->MouseWheelBackwardEvent();
  event->accept();
}

namespace {

void set_key(vtkRenderWindowInteractor *iren, QKeyEvent *event) {
  const QString text = event->text();
  // Only a single ASCII character gives a key code. "r" gives 'r' and the symbol "r"; an arrow key
  // has no text and "é" is 233, so both give 0 and pass no symbol.
  const char code = text.size() == 1 && text[0].unicode() < 128 ? text[0].toLatin1() : 0;
  const QByteArray sym = text.toLatin1();
  iren->SetKeyEventInformation((event->modifiers() & Qt::ControlModifier) ? 1 : 0,
                               (event->modifiers() & Qt::ShiftModifier) ? 1 : 0, code,
                               event->isAutoRepeat() ? 1 : 0, code ? sym.constData() : nullptr);
  iren->SetAltKey((event->modifiers() & Qt::AltModifier) ? 1 : 0);
}

}  // namespace

void VtkWidget::keyPressEvent(QKeyEvent *event) {
  set_key(d->interactor, event);
  d->interactor->KeyPressEvent();
  // VTK styles handle their letter shortcuts on the char event, so a press sends both.
  d->interactor->CharEvent();
  event->accept();
}

void VtkWidget::keyReleaseEvent(QKeyEvent *event) {
  set_key(d->interactor, event);
  d->interactor->KeyReleaseEvent();
  event->accept();
}

void VtkWidget::enterEvent(QEnterEvent *event) {
  d->interactor->EnterEvent();
  event->accept();
}

void VtkWidget::leaveEvent(QEvent *event) {
  d->interactor->LeaveEvent();
  event->accept();
}

}  // namespace pelvora
