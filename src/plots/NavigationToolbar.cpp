/*
 * Drives the view of a plot canvas from toolbar buttons. Pan and zoom modes switch on the plot's
 * own mouse interactions, and two plot signals bracket a gesture: navigation_started stores the
 * view before it, navigation_finished compares and records the result. The recorded views form a
 * list with a current index, which back and forward step through and which a changed home view
 * empties. The canvas is held through a guarded pointer, so once it is deleted the handlers return
 * early and the buttons stay disabled.
 */
#include "plots/NavigationToolbar.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cmath>
#include <functional>

#include "core/pytext.h"
#include "plots/FigurePlot.h"

namespace plots {

namespace {

// Icons: the desktop theme's first, else the style's or one painted here.
QIcon painted_icon(const std::function<void(QPainter &)> &paint) {
  QPixmap pixmap(24, 24);
  // A new pixmap has undefined contents, so it is cleared before anything is painted on it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  paint(painter);
  return QIcon(pixmap);
}

// The painted arrows are the fallback that fromTheme() returns when the desktop theme has no such
// icon. They are painted on each call, because the fallback is an ordinary argument.
QIcon pan_icon() {
  return QIcon::fromTheme("transform-move", painted_icon([](QPainter &p) {
                            p.drawLine(12, 3, 12, 21);
                            p.drawLine(3, 12, 21, 12);
                            const QPolygonF heads[] = {
                                QPolygonF({QPointF(12, 2), QPointF(9, 6), QPointF(15, 6)}),
                                QPolygonF({QPointF(12, 22), QPointF(9, 18), QPointF(15, 18)}),
                                QPolygonF({QPointF(2, 12), QPointF(6, 9), QPointF(6, 15)}),
                                QPolygonF({QPointF(22, 12), QPointF(18, 9), QPointF(18, 15)})};
                            p.setBrush(QColor(40, 40, 40));
                            for (const QPolygonF &head : heads) p.drawPolygon(head);
                          }));
}

QIcon zoom_icon() {
  return QIcon::fromTheme("zoom-in", painted_icon([](QPainter &p) {
                            p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
                            p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
                            p.drawLine(QPointF(15, 15), QPointF(21, 21));
                          }));
}

// Enough decimals to tell neighbouring pixels apart.
QString coordinate_text(double value, double units_per_pixel) {
  // The decimals come from the size of one pixel in data units: 0.02 per pixel gives -log10 = 1.7,
  // rounded up to 2 decimals, while 5 per pixel gives a negative value that is clamped to 0. A
  // zero, negative or non-finite size has no usable logarithm and keeps 0 decimals.
  int decimals = 0;
  if (units_per_pixel > 0 && std::isfinite(units_per_pixel))
    decimals = std::clamp(int(std::ceil(-std::log10(units_per_pixel))), 0, 15);
  return pytext::format_fixed(value, decimals);
}

}  // namespace

NavigationToolbar::NavigationToolbar(MplCanvas *canvas, QWidget *parent)
    : QToolBar(parent), canvas_(canvas) {
  setObjectName("navigationToolbar");
  setIconSize(QSize(24, 24));
  QStyle *s = style();
  home_action_ = addAction(QIcon::fromTheme("go-home", s->standardIcon(QStyle::SP_DirHomeIcon)),
                           "Home", this, &NavigationToolbar::home);
  home_action_->setToolTip("Reset original view");
  back_action_ = addAction(QIcon::fromTheme("go-previous", s->standardIcon(QStyle::SP_ArrowBack)),
                           "Back", this, &NavigationToolbar::back);
  back_action_->setToolTip("Back to previous view");
  forward_action_ = addAction(QIcon::fromTheme("go-next", s->standardIcon(QStyle::SP_ArrowForward)),
                              "Forward", this, &NavigationToolbar::forward);
  forward_action_->setToolTip("Forward to next view");
  addSeparator();
  pan_action_ = addAction(pan_icon(), "Pan", this, &NavigationToolbar::pan);
  pan_action_->setToolTip("Left button pans");
  pan_action_->setCheckable(true);
  zoom_action_ = addAction(zoom_icon(), "Zoom", this, &NavigationToolbar::zoom);
  zoom_action_->setToolTip("Zoom to rectangle");
  zoom_action_->setCheckable(true);
  addSeparator();
  save_action_ =
      addAction(QIcon::fromTheme("document-save", s->standardIcon(QStyle::SP_DialogSaveButton)),
                "Save", this, &NavigationToolbar::save_figure);
  save_action_->setToolTip("Save the figure");
  home_action_->setObjectName("home");
  back_action_->setObjectName("back");
  forward_action_->setObjectName("forward");
  pan_action_->setObjectName("pan");
  zoom_action_->setObjectName("zoom");
  save_action_->setObjectName("save");

  // The expanding spacer takes up the free width and so pushes the position label to the far end
  // of the toolbar.
  auto *spacer = new QWidget(this);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(spacer);
  position_label_ = new QLabel(this);
  position_label_->setObjectName("positionLabel");
  position_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  addWidget(position_label_);

  FigurePlot *plot = canvas_->plot_;
  connect(plot, &FigurePlot::navigation_started, this, &NavigationToolbar::navigation_started);
  connect(plot, &FigurePlot::navigation_finished, this, &NavigationToolbar::navigation_finished);
  connect(plot, &QCustomPlot::mouseMove, this,
          [this](QMouseEvent *event) { show_position(event->pos()); });
  // Recorded views belong to the previous home view, so a change of home view drops them and
  // leaves back and forward disabled.
  connect(canvas_, &MplCanvas::home_view_changed, this, [this] {
    history_.clear();
    position_ = -1;
    update_buttons();
  });
  // A page may delete the canvas before the toolbar: nothing is left to navigate.
  connect(canvas_, &QObject::destroyed, this, [this] {
    // The mode is reset by hand because set_mode() does its work on the plot, which is going away
    // with the canvas.
    mode_ = Mode::none;
    history_.clear();
    position_ = -1;
    pan_action_->setChecked(false);
    zoom_action_->setChecked(false);
    position_label_->clear();
    // The canvas is half destroyed here: nothing may reach it through canvas_.
    for (QAction *a :
         {home_action_, back_action_, forward_action_, pan_action_, zoom_action_, save_action_})
      a->setEnabled(false);
  });
  // The history is still empty here, so this starts with back and forward disabled.
  update_buttons();
}

QString NavigationToolbar::mode() const {
  switch (mode_) {
    case Mode::pan:
      return "pan/zoom";
    case Mode::zoom:
      return "zoom rect";
    default:
      return {};
  }
}

// The history is cleared along with the view, so going home cannot be undone with the back button.
void NavigationToolbar::home() {
  if (!canvas_) return;
  canvas_->restore_home_view();
  history_.clear();
  position_ = -1;
  update_buttons();
}

void NavigationToolbar::back() {
  if (!canvas_) return;
  // Index 0 is the oldest view and -1 means no history; neither has a view before it.
  if (position_ <= 0) return;
  --position_;
  canvas_->set_view(history_[std::size_t(position_)]);
  canvas_->draw();
  update_buttons();
}

void NavigationToolbar::forward() {
  if (!canvas_) return;
  // The size is cast to int so that the comparison stays signed, as position_ can be -1.
  if (position_ < 0 || position_ + 1 >= int(history_.size())) return;
  ++position_;
  canvas_->set_view(history_[std::size_t(position_)]);
  canvas_->draw();
  update_buttons();
}

// Choosing the active mode again turns it off; choosing the other one replaces it, since both
// buttons go through set_mode().
void NavigationToolbar::pan() {
  set_mode(mode_ == Mode::pan ? Mode::none : Mode::pan);
}
void NavigationToolbar::zoom() {
  set_mode(mode_ == Mode::zoom ? Mode::none : Mode::zoom);
}

void NavigationToolbar::set_mode(Mode mode) {
  if (!canvas_) return;
  mode_ = mode;
  // A click has already toggled the clicked action, so both check marks are set from the mode to
  // keep them exclusive. setChecked() does not emit triggered, so pan() and zoom() are not entered
  // again.
  pan_action_->setChecked(mode == Mode::pan);
  zoom_action_->setChecked(mode == Mode::zoom);
  FigurePlot *plot = canvas_->plot_;
  // Drag and selection rectangle are both set on each change, which is what switches the previous
  // mode's interaction off.
  plot->setInteraction(QCP::iRangeDrag, mode == Mode::pan);
  plot->setSelectionRectMode(mode == Mode::zoom ? QCP::srmZoom : QCP::srmNone);
  plot->setCursor(mode == Mode::pan    ? Qt::SizeAllCursor
                  : mode == Mode::zoom ? Qt::CrossCursor
                                       : Qt::ArrowCursor);
}

void NavigationToolbar::navigation_started() {
  if (!canvas_) return;
  // Kept until navigation_finished(), which needs the view before the gesture both to detect a
  // change and to start the history.
  if (mode_ != Mode::none) pressed_view_ = canvas_->current_view();
}

void NavigationToolbar::navigation_finished() {
  if (!canvas_) return;
  if (mode_ == Mode::none) return;
  const MplCanvas::View now = canvas_->current_view();
  // A click that moved nothing leaves the history alone; otherwise back would step through
  // identical views.
  if (now == pressed_view_) return;
  canvas_->set_view(now);  // the canvas keeps the user's view from now on
  // The first gesture also records the view it started from, giving back something to return to:
  // the list then holds two views and position_ ends at 1.
  if (history_.empty()) {
    history_.push_back(pressed_view_);
    position_ = 0;
  }
  // A new gesture after going back discards the views ahead. With 4 views and position_ 1, the
  // list is cut to 2, the new view becomes the third and position_ is 2.
  history_.resize(std::size_t(position_ + 1));
  history_.push_back(now);
  position_ = int(history_.size()) - 1;
  update_buttons();
}

void NavigationToolbar::save_figure() {
  if (!canvas_) return;
  QString path = QFileDialog::getSaveFileName(this, "Choose a filename to save to",
                                              QDir::home().filePath("image.png"),
                                              "Portable Network Graphics (*.png)");
  // An empty path means that the dialog was cancelled.
  if (path.isEmpty()) return;
  // The suffix test ignores letter case: "plot" becomes "plot.png", while "plot.PNG" stays as
  // typed.
  if (!path.endsWith(".png", Qt::CaseInsensitive)) path += ".png";
  if (!canvas_->fig.savefig(path))
    QMessageBox::critical(this, "Error saving file", "The figure could not be written to " + path);
}

void NavigationToolbar::show_position(const QPoint &pixel) {
  if (!canvas_) return;
  const FigurePlot *plot = canvas_->plot_;
  const QRect area = plot->axisRect()->rect();
  // Outside the axes there is no position to show. The size tests also keep the divisions below
  // from dividing by zero.
  if (!area.contains(pixel) || area.width() <= 0 || area.height() <= 0) {
    position_label_->clear();
    return;
  }
  const double x = plot->xAxis->pixelToCoord(pixel.x());
  const double y = plot->yAxis->pixelToCoord(pixel.y());
  // Range divided by pixel count is the data size of one pixel: a range of 10 over 500 pixels is
  // 0.02, hence two decimals.
  position_label_->setText("x=" + coordinate_text(x, plot->xAxis->range().size() / area.width()) +
                           " y=" + coordinate_text(y, plot->yAxis->range().size() / area.height()));
}

// Must run after each change of history_ or position_. With 3 views, position_ 0 enables forward
// only, 1 enables both and 2 enables back only.
void NavigationToolbar::update_buttons() {
  back_action_->setEnabled(canvas_ && position_ > 0);
  forward_action_->setEnabled(canvas_ && position_ >= 0 && position_ + 1 < int(history_.size()));
}

}  // namespace plots
