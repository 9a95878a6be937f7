/*
 * Hosts the plot widget inside a canvas and converts between its pixels and the figure's inches.
 * The canvas keeps the plot as large as itself, and Figure reads size and resolution back through
 * the canvas.
 */
#include "plots/FigureCanvas.h"

#include <QResizeEvent>
#include <cmath>

#include "plots/FigurePlot.h"

namespace plots {

double Figure::width() const {
  return canvas_.width() / dpi();
}
double Figure::height() const {
  return canvas_.height() / dpi();
}
double Figure::dpi() const {
  return canvas_.plot_->dpi();
}
QSize Figure::size_pixels() const {
  return canvas_.size();
}

bool Figure::savefig(const QString &path) const {
  const QSize size = canvas_.size();
  if (size.isEmpty()) return false;
  FigurePlot &plot = *canvas_.plot_;
  // The file must match the canvas size even if the widget was never shown.
  plot.layout_for(size);
  return plot.savePng(path, size.width(), size.height(), 1.0, -1, int(std::lround(dpi())),
                      QCP::ruDotsPerInch);
}

FigureCanvas::FigureCanvas(QWidget *parent, double width, double height, double dpi)
    : QWidget(parent), fig(*this) {
  // Written so that NaN falls back to 100 too.
  if (!(dpi > 0)) dpi = 100;
  nominal_size_ = QSize(std::max(1, int(std::lround(width * dpi))),
                        std::max(1, int(std::lround(height * dpi))));
  plot_ = new FigurePlot(this, dpi);
  // plot_ must exist by now, because resizeEvent uses it.
  resize(nominal_size_);
  plot_->setGeometry(rect());
  plot_->layout_for(nominal_size_);
}

FigureCanvas::~FigureCanvas() = default;

void FigureCanvas::draw() {
  ++draw_count_;
  // A hidden plot may still have an old viewport.
  plot_->setViewport(rect());
  plot_->replot(QCustomPlot::rpQueuedRefresh);
}

QRect FigureCanvas::plot_area() const {
  plot_->layout_for(size());
  return plot_->axisRect()->rect();
}

void FigureCanvas::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  plot_->setGeometry(rect());
}

}  // namespace plots
