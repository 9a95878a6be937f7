#pragma once
// The Qt widget that shows one figure: the common ground of MplCanvas and
// MplPieCanvas.  The plot library stays behind the private FigurePlot pointer.
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace plots {

class FigureCanvas;
class FigurePlot;

// The figure a canvas shows.  Its size in inches follows the widget (nominal
// size until a layout resizes it); `dpi` stays as constructed.
class Figure {
 public:
  Figure(const Figure &) = delete;
  Figure &operator=(const Figure &) = delete;

  double width() const;   // inches
  double height() const;  // inches
  double dpi() const;
  QSize size_pixels() const;
  // Writes the figure as last drawn (with any change since) to a PNG file at
  // the figure's own size and dpi, replacing an existing file.  False when the
  // file cannot be written.
  bool savefig(const QString &path) const;

 private:
  friend class FigureCanvas;
  explicit Figure(FigureCanvas &canvas) : canvas_(canvas) {}
  FigureCanvas &canvas_;
};

class FigureCanvas : public QWidget {
  Q_OBJECT
 public:
  ~FigureCanvas() override;

  Figure fig;

  // Renders the figure now; the screen repaints at the next event-loop turn.
  void draw();
  // Number of redraws since construction (owners and tests check what redraws).
  int draw_count() const { return draw_count_; }
  // Where the plot area lies in the widget, in pixels, laid out for the
  // current size.
  QRect plot_area() const;

  QSize sizeHint() const override { return nominal_size_; }
  QSize minimumSizeHint() const override { return {10, 10}; }

 protected:
  // `width` and `height` in inches; the widget starts at their size in pixels.
  FigureCanvas(QWidget *parent, double width, double height, double dpi);
  FigurePlot &plot() const { return *plot_; }
  void resizeEvent(QResizeEvent *event) override;

 private:
  friend class Figure;
  friend class NavigationToolbar;
  FigurePlot *plot_;  // child widget, owned by Qt
  QSize nominal_size_;
  int draw_count_ = 0;
};

}  // namespace plots
