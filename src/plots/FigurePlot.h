#pragma once
// The plot library's widget behind a canvas.  Only the plots module includes
// this header: pages see FigureCanvas, MplCanvas and MplPieCanvas.
#include <qcustomplot.h>

#include <QRectF>
#include <optional>

namespace plots {

class FigurePlot : public QCustomPlot {
  Q_OBJECT
 public:
  FigurePlot(QWidget *parent, double dpi);

  double dpi() const { return dpi_; }
  // Lengths in points (1/72 inch) at the figure's dpi, as matplotlib sizes fonts,
  // line widths and markers.
  double px(double points) const { return points * dpi_ / 72.0; }
  QFont font_points(double points) const;

  // The plot area as a rectangle of the figure in figure coordinates (left,
  // bottom, width, height; 0 to 1, bottom-up); no value: the library's margins.
  void set_figure_box(std::optional<QRectF> box) { figure_box_ = box; }
  // Equal scales on both axes: the plot area shrinks, centred, until one unit
  // of x is as long on screen as one unit of y.
  void set_equal_aspect(bool on) { equal_aspect_ = on; }
  bool equal_aspect() const { return equal_aspect_; }

  // Lays the figure out for `size` now (the widget may be hidden, so its own
  // viewport can be stale).
  void layout_for(const QSize &size);

 signals:
  // A mouse press or release on the plot, for the toolbar's view history.
  void navigation_started();
  void navigation_finished();

 protected:
  void updateLayout() override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  double dpi_;
  std::optional<QRectF> figure_box_;
  bool equal_aspect_ = false;
};

}  // namespace plots
