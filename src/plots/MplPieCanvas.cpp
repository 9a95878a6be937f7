/*
 * Draws pie charts as plot items and keeps them so their wedges can be read back. An update turns
 * sizes into shares, angles and colours, hands the wedges to a new item and redraws; the item
 * works out radius and text positions anew at each paint, so the pie follows the plot area's size.
 * The plot owns the items and the canvas state holds plain pointers to them, so both must be
 * emptied together.
 */
#include "plots/MplPieCanvas.h"

#include <cmath>

#include "core/pytext.h"
#include "plots/FigurePlot.h"
#include "plots/MplStyle.h"

namespace plots {

namespace {

constexpr double start_angle = 90.0;
// matplotlib's pie: radius 1 in a square of ±1.25, labels at 1.1, percentages at 0.6.
constexpr double view_half_width = 1.25, label_distance = 1.1, percent_distance = 0.6;
constexpr double text_size = 10;  // points

// A pie drawn as one item over the whole figure, a circle whatever the
// figure's proportions.
class PieItem : public QCPAbstractItem {
 public:
  PieItem(FigurePlot *plot, std::vector<WedgeView> wedges)
      : QCPAbstractItem(plot), plot_(plot), wedges_(std::move(wedges)) {
    // Labels sit outside the disc and may reach past the axis rectangle, where clipping would cut
    // them off.
    setClipToAxisRect(false);
    setSelectable(false);
  }
  const std::vector<WedgeView> &wedges() const { return wedges_; }

  double selectTest(const QPointF &, bool, QVariant *) const override { return -1; }

 protected:
  void draw(QCPPainter *painter) override {
    const QRectF area = plot_->axisRect()->rect();
    // The shorter side decides: a 300 by 200 area gives 200 / 2.5 = 80, with labels 88 and
    // percentages 48 from the centre.
    const double radius = std::min(area.width(), area.height()) / (2 * view_half_width);
    const QPointF centre = area.center();
    const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter->setPen(Qt::NoPen);
    for (const WedgeView &w : wedges_) {
      // A wedge without a share has nothing to fill, but the text loop below still writes its
      // label and 0.0%.
      if (!(w.end_angle > w.start_angle)) continue;
      QPainterPath path(centre);
      // arcTo also counts degrees counter-clockwise from the right, so wedge angles go in
      // unchanged.
      path.arcTo(disc, w.start_angle, w.end_angle - w.start_angle);
      path.closeSubpath();
      painter->setBrush(w.color);
      painter->drawPath(path);
    }
    painter->setFont(plot_->font_points(text_size));
    // Text is drawn with the pen, which the wedges needed switched off.
    painter->setPen(Qt::black);
    const double big = 4 * radius + 1000;  // room for the text around its anchor
    for (const WedgeView &w : wedges_) {
      const double mid = (w.start_angle + w.end_angle) / 2 * M_PI / 180.0;
      const double c = std::cos(mid), s = std::sin(mid);
      const QPointF at_label(centre.x() + label_distance * radius * c,
                             centre.y() - label_distance * radius * s);
      // labels grow away from the pie: left-aligned on the right half
      if (c > 0)
        painter->drawText(QRectF(at_label.x(), at_label.y() - big / 2, big, big),
                          Qt::AlignLeft | Qt::AlignVCenter, w.label);
      else
        painter->drawText(QRectF(at_label.x() - big, at_label.y() - big / 2, big, big),
                          Qt::AlignRight | Qt::AlignVCenter, w.label);
      const QPointF at_percent(centre.x() + percent_distance * radius * c,
                               centre.y() - percent_distance * radius * s);
      painter->drawText(QRectF(at_percent.x() - big / 2, at_percent.y() - big / 2, big, big),
                        Qt::AlignCenter, w.percent_text);
    }
  }

 private:
  FigurePlot *plot_;
  std::vector<WedgeView> wedges_;
};

}  // namespace

struct MplPieCanvas::State {
  std::vector<PieItem *> pies;
  // Runs on from pie to pie until clear_pie, so a second pie without colours continues the
  // sequence.
  int next_color = 0;
};

MplPieCanvas::MplPieCanvas(QWidget *parent, const PieOptions &options)
    : FigureCanvas(parent, options.width, options.height, options.dpi),
      state_(std::make_unique<State>()) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  updateGeometry();
  FigurePlot &p = plot();
  p.set_figure_box(QRectF(0, 0, 1, 1));
  for (QCPAxis *axis : p.axisRect()->axes()) {
    axis->setVisible(false);
    axis->grid()->setVisible(false);
  }
  p.legend->setVisible(false);
}

MplPieCanvas::~MplPieCanvas() = default;

void MplPieCanvas::update_pie(const QStringList &labels, std::span<const double> sizes,
                              const QStringList &colors) {
  labels_ = labels;
  sizes_.assign(sizes.begin(), sizes.end());

  double total = 0;
  for (double s : sizes)
    if (std::isfinite(s) && s > 0) total += s;
  std::vector<WedgeView> wedges;
  if (total > 0) {
    double angle = start_angle;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      // Sizes 3, -1, 1 total 4 and give shares 0.75, 0, 0.25 with angles 90 to 360, 360 to 360 and
      // 360 to 450. Angles are not wrapped, so end minus start stays the sweep.
      const double share = (std::isfinite(sizes[i]) && sizes[i] > 0) ? sizes[i] / total : 0.0;
      WedgeView w;
      w.label = i < std::size_t(labels.size()) ? labels[qsizetype(i)] : QString();
      w.fraction = share;
      w.percent_text = pytext::format_fixed(100.0 * share, 1) + "%";
      std::optional<QColor> given;
      // A colour text that cannot be parsed also takes an automatic colour; the sequence advances
      // only when used.
      if (!colors.isEmpty()) given = mpl::parse_color(colors[qsizetype(i) % colors.size()]);
      w.color = given ? *given : mpl::cycle_color(state_->next_color++);
      w.start_angle = angle;
      angle += 360.0 * share;
      w.end_angle = angle;
      wedges.push_back(w);
    }
  }
  // Added even without wedges, so a pie of zero total still counts in pie_count.
  state_->pies.push_back(new PieItem(&plot(), std::move(wedges)));
  draw();
}

void MplPieCanvas::clear_pie() {
  labels_.clear();
  sizes_.clear();
  plot().clearItems();
  state_->pies.clear();
  state_->next_color = 0;
}

int MplPieCanvas::pie_count() const {
  return int(state_->pies.size());
}

std::vector<WedgeView> MplPieCanvas::wedges(int pie) const {
  // at() throws std::out_of_range for a bad index; a negative one turns huge in the cast and is
  // caught too.
  return state_->pies.at(std::size_t(pie))->wedges();
}

}  // namespace plots
