#pragma once
// One plot area for series of points, curves and vertical lines, with axis
// titles, an optional grid, an optional legend and title texts.  Pages call
// these methods only; the plot library behind them is the canvas's business.
#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "plots/FigureCanvas.h"

namespace plots {

// Constructor options, in the order the callers know them:
//   new MplCanvas(plotWidget, {.legend = true, .width = 10, .height = 6})
struct CanvasOptions {
  bool grid = true;
  bool legend = false;
  QString xlabel{};
  QString ylabel{};
  double width = 5.0;   // inches
  double height = 3.0;  // inches
  double dpi = 100;
};

// Empty texts mean "no value": no symbol, the automatic colour, no legend entry.
struct PointsStyle {
  QString marker{};
  QString color{};
  QString label{};
};
struct CurveStyle {
  QString color{};
  QString linestyle{};  // no value: solid
  QString label{};
};

// What one series of the plot area holds, read back from the drawing.
struct SeriesView {
  enum class Kind { points, curve };
  Kind kind = Kind::points;
  std::vector<double> x, y;  // non-finite values are drawn as gaps and read back as NaN
  QString marker, color, linestyle, label;  // as given
  QColor drawn_color;
  double line_width = 0;  // points
  bool draws_symbols = false;
  bool draws_line = false;
  std::vector<double> dashes;  // in line widths; empty: solid
};

// A text item of the plot area: position in plot-area coordinates (0 to 1,
// bottom-up), font size in points.
struct TextView {
  QString text;
  QPointF position;
  double font_size = 0;
};

class MplCanvas;

// The single plot area of an MplCanvas: ranges and aspect.
class Axes {
 public:
  Axes(const Axes &) = delete;
  Axes &operator=(const Axes &) = delete;

  // Fixed ranges, kept until clear_plots; they show at the next draw.  A left
  // bound above the right one turns the axis round.
  void set_xlim(double left, double right);
  void set_ylim(double bottom, double top);
  std::pair<double, double> get_xlim() const;
  std::pair<double, double> get_ylim() const;
  // "equal": one unit of x as long on screen as one unit of y; "auto" (the
  // state after clear_plots): the plot area fills its place.
  void set_aspect(const QString &aspect);
  QString get_aspect() const;

 private:
  friend class MplCanvas;
  explicit Axes(MplCanvas &canvas) : canvas_(canvas) {}
  MplCanvas &canvas_;
};

class MplCanvas : public FigureCanvas {
  Q_OBJECT
 public:
  explicit MplCanvas(QWidget *parent = nullptr, const CanvasOptions &options = {});
  ~MplCanvas() override;

  Axes axes;
  // Read at every setup_axes; assigning draws nothing.  Empty: no axis title.
  QString xlabel;
  QString ylabel;
  bool legend;
  bool grid;

  // Applies legend, grid and axis titles, fits the ranges to the data, redraws.
  void setup_axes();
  // One black dashed vertical line per value; no redraw.
  void add_axvlines(std::span<const double> xcoords);
  // Throws std::invalid_argument, drawing nothing, when the lists differ in length.
  void add_points(std::span<const double> x_coord_list, std::span<const double> y_coord_list,
                  const PointsStyle &style = {});
  void add_curve(std::span<const double> x_coord_list, std::span<const double> y_coord_list,
                 const CurveStyle &style = {});
  // Empties the plot area (series, lines, texts, legend, axis titles, grid,
  // fixed ranges, aspect); the fields keep their values.  No redraw.
  void clear_plots();
  // Adds a title text above the plot area; no redraw.
  void set_title(const QString &title);

  // Read-only view of the plot area.
  int series_count() const;
  SeriesView series(int index) const;
  std::vector<double> axvlines() const;
  std::vector<TextView> texts() const;
  bool legend_visible() const;
  QStringList legend_labels() const;  // empty when no legend is shown
  QRect legend_area() const;          // pixels, laid out for the current size
  bool grid_visible() const;
  QString x_axis_title() const;
  QString y_axis_title() const;

 signals:
  // The canvas fitted or fixed its ranges itself: the toolbar's "home" view.
  void home_view_changed();

 private:
  friend class Axes;
  friend class NavigationToolbar;
  struct View {
    double x_lower, x_upper, y_lower, y_upper;
    bool operator==(const View &) const = default;
  };
  View current_view() const;
  void set_view(const View &view);  // user navigation: ranges stay fixed afterwards
  void restore_home_view();
  void autoscale();
  void remember_home_view();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace plots
