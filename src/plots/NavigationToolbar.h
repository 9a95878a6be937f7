#pragma once
// The navigation toolbar of an MplCanvas: home, back, forward, pan, zoom to a
// rectangle, save as PNG, and the mouse position in data coordinates.
#include <QPointer>
#include <QToolBar>
#include <vector>

#include "plots/MplCanvas.h"

class QAction;
class QLabel;

namespace plots {

class NavigationToolbar : public QToolBar {
  Q_OBJECT
 public:
  // The toolbar follows `canvas`; put it into a layout of `parent`.
  NavigationToolbar(MplCanvas *canvas, QWidget *parent = nullptr);

  // The view the canvas drew itself, and the start of a new history.
  void home();
  void back();
  void forward();
  // Toggle the modes: pan (left drag moves, wheel zooms) and zoom to rectangle.
  void pan();
  void zoom();
  // Asks for a file name and saves the figure as PNG.
  void save_figure();

  // "pan/zoom", "zoom rect" or empty.
  QString mode() const;

 private:
  enum class Mode { none, pan, zoom };
  void set_mode(Mode mode);
  void navigation_started();
  void navigation_finished();
  void show_position(const QPoint &pixel);
  void update_buttons();

  QPointer<MplCanvas> canvas_;  // a page may delete the canvas first
  Mode mode_ = Mode::none;
  QAction *home_action_, *back_action_, *forward_action_, *pan_action_, *zoom_action_,
      *save_action_;
  QLabel *position_label_;
  std::vector<MplCanvas::View> history_;
  int position_ = -1;
  MplCanvas::View pressed_view_{};
};

}  // namespace plots
