#pragma once
// One pie chart.  Each update_pie draws one more pie over what is there;
// clear_pie empties the chart.
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <vector>

#include "plots/FigureCanvas.h"

namespace plots {

struct PieOptions {
  double width = 5.0;   // inches
  double height = 3.0;  // inches
  double dpi = 100;
};

// One wedge as drawn.  Angles in degrees, counter-clockwise from the right,
// the first wedge starting at 90 (straight up).
struct WedgeView {
  QString label;
  double fraction = 0;
  QString percent_text;  // "%1.1f%%", as 37.5%
  QColor color;
  double start_angle = 0;
  double end_angle = 0;
};

class MplPieCanvas : public FigureCanvas {
  Q_OBJECT
 public:
  explicit MplPieCanvas(QWidget *parent = nullptr, const PieOptions &options = {});
  ~MplPieCanvas() override;

  // The last pie's data; empty when the chart is clear.
  const QStringList &labels() const { return labels_; }
  const std::vector<double> &sizes() const { return sizes_; }

  // Draws a pie of `sizes` (shares: sizes over their sum; negative and
  // non-finite sizes count as 0) with the wedge labels and colours in order
  // (colours repeat when fewer; none: the automatic sequence), then redraws.
  // A pie whose sizes sum to 0 draws nothing.
  void update_pie(const QStringList &labels, std::span<const double> sizes,
                  const QStringList &colors = {});
  // Empties the chart; no redraw.
  void clear_pie();

  // Read-only view: the pies drawn since the last clear_pie, in order.
  int pie_count() const;
  std::vector<WedgeView> wedges(int pie) const;

 private:
  QStringList labels_;
  std::vector<double> sizes_;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace plots
