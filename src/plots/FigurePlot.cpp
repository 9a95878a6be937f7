/*
 * Adds physical units, a fixed plot area and equal axis scales to the plot library's widget. The
 * settings take effect in updateLayout, which the library runs on a replot and layout_for runs on
 * demand.
 */
#include "plots/FigurePlot.h"

#include <cmath>

namespace plots {

FigurePlot::FigurePlot(QWidget *parent, double dpi) : QCustomPlot(parent), dpi_(dpi) {
  setObjectName("figurePlot");
  setAutoAddPlottableToLegend(false);
  setBackground(Qt::white);
  setAntialiasedElements(QCP::aePlottables | QCP::aeItems | QCP::aeLegendItems);
  setNoAntialiasingOnDrag(true);
  plotLayout()->setMargins(QMargins(0, 0, 0, 0));
}

QFont FigurePlot::font_points(double points) const {
  QFont font = this->font();
  // 10 points at 100 dpi are 13.9, so 14 pixels; a pixel size below 1 would be invalid.
  font.setPixelSize(std::max(1, int(std::lround(px(points)))));
  return font;
}

void FigurePlot::layout_for(const QSize &size) {
  setViewport(QRect(QPoint(0, 0), size));
  updateLayout();
}

void FigurePlot::updateLayout() {
  QCPAxisRect *rect = axisRect();
  if (!rect) {
    QCustomPlot::updateLayout();
    return;
  }
  const QRect view = viewport();
  if (figure_box_) {
    const QRectF &b = *figure_box_;
    const int left = int(std::lround(b.left() * view.width()));
    const int width = int(std::lround(b.width() * view.width()));
    // The box counts from the bottom, margins from the top. Box (0.1, 0.16, 0.6, 0.75) in 500 x
    // 400 gives left 50, top 36, right 150, bottom 64.
    const int top = int(std::lround((1.0 - b.top() - b.height()) * view.height()));
    const int height = int(std::lround(b.height() * view.height()));
    rect->setAutoMargins(QCP::msNone);
    rect->setMargins(
        QMargins(left, top, view.width() - left - width, view.height() - top - height));
  } else {
    rect->setAutoMargins(QCP::msAll);
  }
  QCustomPlot::updateLayout();
  if (!equal_aspect_) return;

  // The first pass must come before this, as it settles the margins. A 300 x 200 area with equal
  // spans shrinks to 200 x 200, 50 pixels going to each side.
  const QRect inner = rect->rect();
  const double x_span = xAxis->range().size(), y_span = yAxis->range().size();
  if (inner.width() <= 0 || inner.height() <= 0 || !(x_span > 0) || !(y_span > 0)) return;
  const double scale = std::min(inner.width() / x_span, inner.height() / y_span);
  const int w = int(std::lround(x_span * scale)), h = int(std::lround(y_span * scale));
  const int dx = inner.width() - w, dy = inner.height() - h;
  QMargins m = rect->margins();
  m.setLeft(m.left() + dx / 2);
  m.setRight(m.right() + dx - dx / 2);
  m.setTop(m.top() + dy / 2);
  m.setBottom(m.bottom() + dy - dy / 2);
  rect->setAutoMargins(QCP::msNone);
  rect->setMargins(m);
  QCustomPlot::updateLayout();
}

void FigurePlot::mousePressEvent(QMouseEvent *event) {
  // Emitted before the library handles the press, so listeners still see the view as it was before
  // a drag.
  emit navigation_started();
  QCustomPlot::mousePressEvent(event);
}

void FigurePlot::mouseReleaseEvent(QMouseEvent *event) {
  QCustomPlot::mouseReleaseEvent(event);
  emit navigation_finished();
}

}  // namespace plots
