/*
 * Draws curves, symbol series, vertical lines and titles on one pair of axes with matplotlib's
 * look. Adding a series creates a library curve, records it in State and ends in setup_axes, which
 * rebuilds the legend, rescales the axes that still autoscale, stores the result as the home view
 * and redraws. State keeps the requested styles beside pointers to the library objects, so the
 * query methods can report both. Axes changes limits and aspect through the same canvas, and a
 * limit it sets stops autoscaling on that axis until clear_plots or a restored home view switches
 * it back on.
 */
#include "plots/MplCanvas.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "plots/FigurePlot.h"
#include "plots/MplStyle.h"

namespace plots {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Sizes in points, matplotlib's defaults.
constexpr double tick_label_size = 10, axis_title_size = 12, title_size = 14, legend_size = 10;
constexpr double curve_width = 2, axvline_width = 1, marker_size = 6, marker_edge_width = 1;
constexpr double spine_width = 0.8, grid_width = 0.8, tick_length = 3.5;
constexpr double autoscale_margin = 0.05;

// Plot area with a legend, in figure coordinates; the right 30% holds the legend.
const QRectF legend_layout_box(0.1, 0.16, 0.6, 0.75);
// The legend's upper-left corner, in plot-area coordinates measured from the
// top-left (the library's inset coordinates): (1.05, 1) bottom-up.
const QRectF legend_anchor(1.05, 0.0, 0.0, 0.0);
// The title's centre, (0.5, 1.1) bottom-up.
const QPointF title_anchor(0.5, 1.1);

// Widens a range that is a single value, as matplotlib does before drawing.
std::pair<double, double> nonsingular(double lower, double upper) {
  const double tiny = 1e-15;
  // The test is relative to the size of the numbers, so it also catches ranges that differ by
  // rounding alone. (5, 5) becomes (4.75, 5.25); (0, 0) has no size to scale by and gets fixed
  // limits.
  if (upper - lower <= std::max(std::abs(lower), std::abs(upper)) * tiny) {
    if (lower == 0 && upper == 0) return {-0.05, 0.05};
    return {lower - 0.05 * std::abs(lower), upper + 0.05 * std::abs(upper)};
  }
  return {lower, upper};
}

// The point's index serves as the curve parameter, so points are joined in input order and x may
// go backwards or repeat. This also makes the data sorted by construction, which the final true
// tells the library. y must be at least as long as x.
void set_curve_data(QCPCurve *curve, std::span<const double> x, std::span<const double> y) {
  const int n = int(x.size());
  QVector<double> t(n), keys(n), values(n);
  for (int i = 0; i < n; ++i) {
    t[i] = i;
    // the library draws NaN as a gap; an infinity would become a wild line
    keys[i] = std::isfinite(x[std::size_t(i)]) ? x[std::size_t(i)] : nan;
    values[i] = std::isfinite(y[std::size_t(i)]) ? y[std::size_t(i)] : nan;
  }
  curve->setData(t, keys, values, true);
}

// A series drawn without the points that cannot show: dense data keeps only
// vertices at least half a pixel apart (a thick antialiased stroke through
// 100k vertices takes seconds) and one symbol per half pixel.
class SeriesCurve : public QCPCurve {
 public:
  using QCPCurve::QCPCurve;

 protected:
  // Thins the vertices in pixel space at each drawing, so the stored data stays complete and
  // zooming in brings detail back. Lines under 1000 vertices are passed on untouched.
  void drawCurveLine(QCPPainter *painter, const QVector<QPointF> &lines) const override {
    if (lines.size() < 1000) return QCPCurve::drawCurveLine(painter, lines);
    constexpr double tolerance2 = 0.25;  // (0.5 px)^2
    QVector<QPointF> kept;
    kept.reserve(lines.size() / 4);
    bool in_run = false;
    QPointF last;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QPointF &point = lines[i];
      // The gap marker itself is kept, or the two runs around it would be joined. Clearing in_run
      // makes the next real point start a run and be kept whatever its distance.
      if (std::isnan(point.x()) || std::isnan(point.y())) {
        kept.push_back(point);
        in_run = false;
        continue;
      }
      // The last vertex before a gap or the end is kept even when close, so that a run does not
      // stop short.
      const bool run_ends =
          i + 1 == lines.size() || std::isnan(lines[i + 1].x()) || std::isnan(lines[i + 1].y());
      const double dx = point.x() - last.x(), dy = point.y() - last.y();
      // Distance is measured from the last kept point, not from the previous one, so small steps
      // add up: with vertices 0.2 pixels apart the third one, at 0.6, is kept.
      if (!in_run || run_ends || dx * dx + dy * dy >= tolerance2) {
        kept.push_back(point);
        last = point;
        in_run = true;
      }
    }
    QCPCurve::drawCurveLine(painter, kept);
  }

  // Keeps the first symbol that falls in each half-pixel cell and drops later ones, which would
  // cover it almost exactly. Drawing order is preserved among those kept.
  void drawScatterPlot(QCPPainter *painter, const QVector<QPointF> &points,
                       const QCPScatterStyle &style) const override {
    if (points.size() < 1000) return QCPCurve::drawScatterPlot(painter, points, style);
    QSet<quint64> seen;
    QVector<QPointF> kept;
    for (const QPointF &point : points) {
      // x = 10.3 and 10.4 both give cell 20, while 10.6 gives 21. The passage through quint32
      // keeps a negative cell within 32 bits, so that y cannot overwrite the x half of the key.
      const auto cell = [](double v) { return quint64(quint32(qint32(std::floor(v * 2)))); };
      if (!seen.contains((cell(point.x()) << 32) | cell(point.y()))) {
        seen.insert((cell(point.x()) << 32) | cell(point.y()));
        kept.push_back(point);
      }
    }
    QCPCurve::drawScatterPlot(painter, kept, style);
  }
};

// Called first in both add methods, so a refused call creates no curve and uses up no cycle
// colour. set_curve_data relies on it, since it indexes y by the length of x.
void check_lengths(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size())
    throw std::invalid_argument("x_coord_list and y_coord_list differ in length");
}

}  // namespace

// What the canvas remembers about its drawing. The curve, line and text pointers do not own
// anything: the plot does, so these lists must be emptied whenever the plot's objects are deleted.
struct MplCanvas::State {
  struct Record {
    QCPCurve *curve;
    SeriesView::Kind kind;
    QString marker, color, linestyle, label;
    QColor drawn_color;
    double line_width;
    bool draws_symbols;
    bool draws_line;
    std::vector<double> dashes;
  };
  std::vector<Record> series;
  std::vector<std::pair<double, QCPItemStraightLine *>> vlines;
  std::vector<std::pair<QCPItemText *, TextView>> texts;
  int next_color = 0;
  // True while the axis follows the data; set_view and the axis limits switch it off.
  bool autoscale_x = true, autoscale_y = true;
  View home{0, 1, 0, 1};
  // The flags belong to the home view: restoring it also restores whether each axis follows the
  // data.
  bool home_autoscale_x = true, home_autoscale_y = true;

  // Only text that parse_color does not recognise takes a colour from the cycle. A series with an
  // explicit colour does not advance it, so the automatic colours stay in sequence.
  QColor resolve_color(const QString &text) {
    if (auto color = mpl::parse_color(text)) return *color;
    return mpl::cycle_color(next_color++);
  }
};

MplCanvas::MplCanvas(QWidget *parent, const CanvasOptions &options)
    : FigureCanvas(parent, options.width, options.height, options.dpi),
      axes(*this),
      xlabel(options.xlabel),
      ylabel(options.ylabel),
      legend(options.legend),
      grid(options.grid),
      state_(std::make_unique<State>()) {
  FigurePlot &p = plot();
  // The room for the legend is reserved from the start, whether or not a labelled series follows,
  // so the plot area does not jump when the first label appears.
  if (legend) p.set_figure_box(legend_layout_box);

  QCPAxisRect *rect = p.axisRect();
  // Passing true ties the ranges of the top and right axes to the bottom and left ones. Direction
  // is not tied, which is why the limit setters reverse both axes of a pair.
  rect->setupFullAxesBox(true);
  for (QCPAxis *axis : rect->axes()) {
    // The top and right axes only close the frame: they keep their base line but get no ticks or
    // numbers.
    const bool main = axis == p.xAxis || axis == p.yAxis;
    axis->setBasePen(QPen(Qt::black, p.px(spine_width)));
    axis->setTicks(main);
    axis->setTickLabels(main);
    axis->setSubTicks(false);
    // Length 0 inside and the rest outside makes the ticks point outwards. 3.5 points at 100 dpi
    // are 4.86, so 5 pixels.
    axis->setTickLength(0, int(std::lround(p.px(tick_length))));
    axis->setTickPen(QPen(Qt::black, p.px(spine_width)));
    axis->setTickLabelFont(p.font_points(tick_label_size));
    axis->setLabelFont(p.font_points(axis_title_size));
    QPen grid_pen(QColor(0xb0, 0xb0, 0xb0), p.px(grid_width));
    grid_pen.setCapStyle(Qt::SquareCap);
    axis->grid()->setPen(grid_pen);
    // With no pen of its own, the line at zero is drawn like any other grid line.
    axis->grid()->setZeroLinePen(Qt::NoPen);
    axis->grid()->setSubGridVisible(false);
    axis->grid()->setVisible(false);
  }
  p.xAxis->setRange(0, 1);
  p.yAxis->setRange(0, 1);

  QCPLegend *box = p.legend;
  box->setFont(p.font_points(legend_size));
  box->setBrush(QColor(255, 255, 255, 204));
  box->setBorderPen(QPen(QColor(204, 204, 204), p.px(spine_width)));
  QCPLayoutInset *insets = rect->insetLayout();
  insets->setMargins(QMargins());  // the anchor is on the plot area's edge itself
  // The legend is one element among the insets, so its index has to be looked up. Free placement
  // uses the anchor as a fraction of the plot area: at 300 pixels wide, 1.05 puts the legend 15
  // pixels beyond the right edge. The anchor has no size, and the layout enlarges it to the
  // legend's minimum.
  for (int i = 0; i < insets->elementCount(); ++i) {
    if (insets->elementAt(i) != box) continue;
    insets->setInsetPlacement(i, QCPLayoutInset::ipFree);
    insets->setInsetRect(i, legend_anchor);
  }
  box->setVisible(false);

  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  updateGeometry();
}

MplCanvas::~MplCanvas() = default;

// Brings the axes in line with State after a series is added. It can run any number of times,
// because the legend is emptied and refilled rather than extended. Rescaling goes through the
// points of all series again, so adding many large series one by one costs more each time.
void MplCanvas::setup_axes() {
  FigurePlot &p = plot();
  p.legend->clearItems();
  bool labelled = false;
  if (legend) {
    for (const auto &record : state_->series) {
      if (record.label.isEmpty()) continue;
      p.legend->addItem(new QCPPlottableLegendItem(p.legend, record.curve));
      labelled = true;
    }
  }
  // A legend without entries would show as an empty box, so it needs at least one labelled series.
  p.legend->setVisible(legend && labelled);
  if (grid) {
    p.xAxis->grid()->setVisible(true);
    p.yAxis->grid()->setVisible(true);
  }
  // Set again on each call because clear_plots blanks the axis titles while xlabel and ylabel keep
  // their text.
  if (!xlabel.isEmpty()) p.xAxis->setLabel(xlabel);
  if (!ylabel.isEmpty()) p.yAxis->setLabel(ylabel);
  autoscale();
  draw();
}

// Adds dashed lines over the full height of the plot area. It neither rescales nor redraws: the
// positions join the x range at the next autoscale. Values that are not finite are skipped, so
// axvlines() can return fewer than were passed.
void MplCanvas::add_axvlines(std::span<const double> xcoords) {
  FigurePlot &p = plot();
  for (double x : xcoords) {
    if (!std::isfinite(x)) continue;
    auto *line = new QCPItemStraightLine(&p);
    // The item is an endless line through two points, so the heights 0 and 1 only make it vertical
    // and do not limit it.
    line->point1->setCoords(x, 0);
    line->point2->setCoords(x, 1);
    QPen pen(Qt::black, p.px(axvline_width));
    pen.setDashPattern(mpl::line_style("--").dashes);
    pen.setCapStyle(Qt::FlatCap);
    line->setPen(pen);
    line->setSelectable(false);
    state_->vlines.emplace_back(x, line);
  }
}

void MplCanvas::add_points(std::span<const double> x_coord_list,
                           std::span<const double> y_coord_list, const PointsStyle &style) {
  check_lengths(x_coord_list, y_coord_list);
  FigurePlot &p = plot();
  const QColor color = state_->resolve_color(style.color);
  auto *curve = new SeriesCurve(p.xAxis, p.yAxis);
  set_curve_data(curve, x_coord_list, y_coord_list);
  // The curve only carries the symbols; its pen still provides the colour.
  curve->setLineStyle(QCPCurve::lsNone);
  curve->setPen(QPen(color));
  curve->setName(style.label);
  curve->setSelectable(QCP::stNone);

  const mpl::Marker symbol = mpl::marker(style.marker);
  const double size = p.px(marker_size);
  QPen edge(color, p.px(marker_edge_width));
  // Being cosmetic, the outline keeps its width in pixels while the symbol is scaled.
  edge.setCosmetic(true);  // the library scales custom symbols by their size
  edge.setJoinStyle(Qt::MiterJoin);
  switch (symbol.kind) {
    case mpl::Marker::Kind::none:
      curve->setScatterStyle(QCPScatterStyle::ssNone);
      break;
    case mpl::Marker::Kind::pixel:
      curve->setScatterStyle(
          QCPScatterStyle(QCPScatterStyle::ssDot, QPen(color, 1), Qt::NoBrush, 1));
      break;
    case mpl::Marker::Kind::path: {
      // The library draws a custom path scaled by size/6.
      const QPainterPath path = QTransform::fromScale(6, 6).map(symbol.path);
      // The factor 6 cancels the library's division, so a path one unit wide comes out size pixels
      // wide. At 100 dpi, 6 points give 8.33 pixels.
      curve->setScatterStyle(
          QCPScatterStyle(path, edge, symbol.filled ? QBrush(color) : Qt::NoBrush, size));
      break;
    }
  }
  // Both colours are recorded: the text as requested and the colour really drawn, which differ in
  // form when the cycle supplied it. The order of the values must match the fields of Record.
  state_->series.push_back({curve,
                            SeriesView::Kind::points,
                            style.marker,
                            style.color,
                            {},
                            style.label,
                            color,
                            0.0,
                            symbol.kind != mpl::Marker::Kind::none,
                            false,
                            {}});
  setup_axes();
}

void MplCanvas::add_curve(std::span<const double> x_coord_list,
                          std::span<const double> y_coord_list, const CurveStyle &style) {
  check_lengths(x_coord_list, y_coord_list);
  FigurePlot &p = plot();
  const QColor color = state_->resolve_color(style.color);
  const mpl::LineStyle line = mpl::line_style(style.linestyle);
  auto *curve = new SeriesCurve(p.xAxis, p.yAxis);
  set_curve_data(curve, x_coord_list, y_coord_list);
  QPen pen(color, p.px(curve_width));
  pen.setJoinStyle(Qt::RoundJoin);
  // A square cap extends a stroke by half its width at both ends. That suits a solid line, but it
  // would lengthen the dashes and eat into the gaps, so dashed lines get flat caps.
  if (line.dashes.isEmpty()) {
    pen.setCapStyle(Qt::SquareCap);
  } else {
    pen.setDashPattern(line.dashes);
    pen.setCapStyle(Qt::FlatCap);
  }
  curve->setPen(pen);
  // A style that is not visible still creates and records the curve, so its points count for
  // autoscaling and its label for the legend.
  curve->setLineStyle(line.visible ? QCPCurve::lsLine : QCPCurve::lsNone);
  curve->setScatterStyle(QCPScatterStyle::ssNone);
  curve->setName(style.label);
  curve->setSelectable(QCP::stNone);
  state_->series.push_back({curve,
                            SeriesView::Kind::curve,
                            {},
                            style.color,
                            style.linestyle,
                            style.label,
                            color,
                            curve_width,
                            false,
                            line.visible,
                            std::vector<double>(line.dashes.begin(), line.dashes.end())});
  setup_axes();
}

// Returns the canvas to its state before the first series, except for the options given at
// construction. Nothing is redrawn here; the screen changes at the next draw(), for example the
// one in setup_axes.
void MplCanvas::clear_plots() {
  FigurePlot &p = plot();
  p.legend->clearItems();
  p.legend->setVisible(false);
  p.clearPlottables();
  p.clearItems();
  // These lists go together with the two clear calls above, which delete the curves, lines and
  // texts they point to.
  state_->series.clear();
  state_->vlines.clear();
  state_->texts.clear();
  state_->next_color = 0;
  // Fixed limits do not outlive the plots they were set for: the next series is autoscaled again.
  state_->autoscale_x = state_->autoscale_y = true;
  p.xAxis->setLabel(QString());
  p.yAxis->setLabel(QString());
  for (QCPAxis *axis : p.axisRect()->axes()) {
    axis->grid()->setVisible(false);
    axis->setRangeReversed(false);
  }
  p.xAxis->setRange(0, 1);
  p.yAxis->setRange(0, 1);
  p.set_equal_aspect(false);
}

// Places a text above the plot area and records it for texts(). Each call adds an item next to the
// earlier ones, which stay until clear_plots. It shows at the next draw().
void MplCanvas::set_title(const QString &title) {
  FigurePlot &p = plot();
  auto *text = new QCPItemText(&p);
  text->position->setType(QCPItemPosition::ptAxisRectRatio);
  text->position->setAxisRect(p.axisRect());
  // The library counts from the top down, so 1.1 becomes -0.1: a tenth of the plot area's height
  // above its upper edge.
  text->position->setCoords(title_anchor.x(), 1.0 - title_anchor.y());
  text->setPositionAlignment(Qt::AlignCenter);
  text->setTextAlignment(Qt::AlignCenter);
  text->setFont(p.font_points(title_size));
  text->setColor(Qt::black);
  // The title lies outside the plot area and would be cut away by clipping.
  text->setClipToAxisRect(false);
  text->setSelectable(false);
  text->setText(title);
  state_->texts.emplace_back(text, TextView{title, title_anchor, title_size});
}

int MplCanvas::series_count() const {
  return int(state_->series.size());
}

// Returns a copy, so changing it does not touch the plot. An index out of range throws
// std::out_of_range, negative ones included, since they turn into huge unsigned values.
SeriesView MplCanvas::series(int index) const {
  const auto &record = state_->series.at(std::size_t(index));
  SeriesView view;
  view.kind = record.kind;
  // Points are read back from the curve, so an infinity in the input comes out as NaN.
  for (auto it = record.curve->data()->constBegin(); it != record.curve->data()->constEnd(); ++it) {
    view.x.push_back(it->key);
    view.y.push_back(it->value);
  }
  view.marker = record.marker;
  view.color = record.color;
  view.linestyle = record.linestyle;
  view.label = record.label;
  view.drawn_color = record.drawn_color;
  view.line_width = record.line_width;
  view.draws_symbols = record.draws_symbols;
  view.draws_line = record.draws_line;
  view.dashes = record.dashes;
  return view;
}

std::vector<double> MplCanvas::axvlines() const {
  std::vector<double> xs;
  for (const auto &[x, line] : state_->vlines) xs.push_back(x);
  return xs;
}

std::vector<TextView> MplCanvas::texts() const {
  std::vector<TextView> views;
  for (const auto &[item, view] : state_->texts) views.push_back(view);
  return views;
}

bool MplCanvas::legend_visible() const {
  return plot().legend->visible();
}

QStringList MplCanvas::legend_labels() const {
  QStringList labels;
  const QCPLegend *box = plot().legend;
  // While the legend is hidden the list is empty, even if series have labels.
  if (!box->visible()) return labels;
  for (int i = 0; i < box->itemCount(); ++i)
    if (auto *item = qobject_cast<QCPPlottableLegendItem *>(box->item(i)))
      labels << item->plottable()->name();
  return labels;
}

QRect MplCanvas::legend_area() const {
  if (!plot().legend->visible()) return {};
  // The legend gets its place from the layout, which may not have run for the current size.
  plot().layout_for(size());
  return plot().legend->outerRect();
}

bool MplCanvas::grid_visible() const {
  return plot().xAxis->grid()->visible();
}
QString MplCanvas::x_axis_title() const {
  return plot().xAxis->label();
}
QString MplCanvas::y_axis_title() const {
  return plot().yAxis->label();
}

MplCanvas::View MplCanvas::current_view() const {
  const FigurePlot &p = plot();
  // Limits come in ascending order; whether an axis is reversed is not part of a view.
  return {p.xAxis->range().lower, p.xAxis->range().upper, p.yAxis->range().lower,
          p.yAxis->range().upper};
}

void MplCanvas::set_view(const View &view) {
  FigurePlot &p = plot();
  p.xAxis->setRange(view.x_lower, view.x_upper);
  p.yAxis->setRange(view.y_lower, view.y_upper);
  // Otherwise the next added series would rescale the axes and discard the chosen view.
  state_->autoscale_x = state_->autoscale_y = false;
}

void MplCanvas::restore_home_view() {
  set_view(state_->home);
  // Has to follow set_view, which has just switched both flags off.
  state_->autoscale_x = state_->home_autoscale_x;
  state_->autoscale_y = state_->home_autoscale_y;
  draw();
}

// Stores the present ranges and flags as the target of restore_home_view. Called after autoscaling
// and after the limit setters, so home is the view the program last set up.
void MplCanvas::remember_home_view() {
  state_->home = current_view();
  state_->home_autoscale_x = state_->autoscale_x;
  state_->home_autoscale_y = state_->autoscale_y;
  emit home_view_changed();
}

// Fits each axis that still follows the data to all series and vertical lines, with 5% added on
// both sides: data from 0 to 10 gives -0.5 to 10.5. An axis with fixed limits is left alone, but
// the home view is stored in any case.
void MplCanvas::autoscale() {
  if (state_->autoscale_x || state_->autoscale_y) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting from inverted infinities lets the first value replace both ends, and leaves lower >
    // upper when there was none, which fit recognises.
    double x_lower = inf, x_upper = -inf, y_lower = inf, y_upper = -inf;
    for (const auto &record : state_->series) {
      for (auto it = record.curve->data()->constBegin(); it != record.curve->data()->constEnd();
           ++it) {
        // A point with one unusable coordinate is not drawn, so its other coordinate must not
        // stretch the range either.
        if (!std::isfinite(it->key) || !std::isfinite(it->value)) continue;
        x_lower = std::min(x_lower, it->key);
        x_upper = std::max(x_upper, it->key);
        y_lower = std::min(y_lower, it->value);
        y_upper = std::max(y_upper, it->value);
      }
    }
    // Vertical lines widen x only. If there are no series, the y range stays as it is.
    for (const auto &[x, line] : state_->vlines) {
      x_lower = std::min(x_lower, x);
      x_upper = std::max(x_upper, x);
    }
    auto fit = [](QCPAxis *axis, double lower, double upper) {
      if (!(lower <= upper)) return;  // no data: the range stays
      const double margin = (upper - lower) * autoscale_margin;
      // Data with a single value has no margin to add; a lone x = 5 is widened to 4.75 to 5.25.
      const auto [a, b] = nonsingular(lower - margin, upper + margin);
      axis->setRange(a, b);
    };
    if (state_->autoscale_x) fit(plot().xAxis, x_lower, x_upper);
    if (state_->autoscale_y) fit(plot().yAxis, y_lower, y_upper);
  }
  remember_home_view();
}

// Accepts the limits in either order. A library range always runs upwards, so the direction is
// kept as a flag: set_xlim(10, 0) stores 0 to 10 reversed. If either limit is not finite, the call
// changes nothing. It does not redraw.
void Axes::set_xlim(double left, double right) {
  if (!std::isfinite(left) || !std::isfinite(right)) return;
  FigurePlot &p = canvas_.plot();
  const bool reversed = left > right;
  const auto [lower, upper] = nonsingular(std::min(left, right), std::max(left, right));
  p.xAxis->setRangeReversed(reversed);
  p.xAxis2->setRangeReversed(reversed);
  p.xAxis->setRange(lower, upper);
  canvas_.state_->autoscale_x = false;
  canvas_.remember_home_view();
}

// Works like set_xlim, for the vertical pair of axes; bottom > top turns the axis upside down.
void Axes::set_ylim(double bottom, double top) {
  if (!std::isfinite(bottom) || !std::isfinite(top)) return;
  FigurePlot &p = canvas_.plot();
  const bool reversed = bottom > top;
  const auto [lower, upper] = nonsingular(std::min(bottom, top), std::max(bottom, top));
  p.yAxis->setRangeReversed(reversed);
  p.yAxis2->setRangeReversed(reversed);
  p.yAxis->setRange(lower, upper);
  canvas_.state_->autoscale_y = false;
  canvas_.remember_home_view();
}

// Undoes the split into range and flag, so after set_xlim(10, 0) it returns (10, 0) again.
std::pair<double, double> Axes::get_xlim() const {
  const QCPAxis *axis = canvas_.plot().xAxis;
  const QCPRange r = axis->range();
  return axis->rangeReversed() ? std::pair{r.upper, r.lower} : std::pair{r.lower, r.upper};
}

std::pair<double, double> Axes::get_ylim() const {
  const QCPAxis *axis = canvas_.plot().yAxis;
  const QCPRange r = axis->range();
  return axis->rangeReversed() ? std::pair{r.upper, r.lower} : std::pair{r.lower, r.upper};
}

// Any other text leaves the aspect unchanged. The setting shows at the next layout, when the plot
// area is shrunk; the axis ranges are not altered.
void Axes::set_aspect(const QString &aspect) {
  if (aspect == "equal")
    canvas_.plot().set_equal_aspect(true);
  else if (aspect == "auto")
    canvas_.plot().set_equal_aspect(false);
}

QString Axes::get_aspect() const {
  return canvas_.plot().equal_aspect() ? "equal" : "auto";
}

}  // namespace plots
