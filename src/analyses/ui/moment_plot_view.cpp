/*
 * Turns the series computed by analyses::moment_plot into points and curves on a canvas.
 * update_plot_3 asks for the plot before it touches the canvas, so a choice without one leaves the
 * previous drawing in place. export_moment_plots runs it on the same canvas for each choice in
 * turn, so the canvas changes during the export and is drawn again for the current choice at the
 * end.
 */
#include "analyses/ui/moment_plot_view.h"

#include <QDir>
#include <exception>

#include "analyses/performance_results.h"
#include "plots/MplCanvas.h"

namespace analyses_ui {

bool update_plot_3(plots::MplCanvas &plot3, const QString &value,
                   const analyses::MomentInputs &inputs) {
  const std::optional<analyses::MomentPlot> plot = analyses::moment_plot(value, inputs);
  if (!plot) return false;
  try {
    plot3.ylabel = plot->ylabel;
    plot3.xlabel = plot->xlabel;
    plot3.clear_plots();
    plot3.add_points({}, {});
    for (const auto &s : plot->series) {
      // Only curves carry a label; points are told apart by marker and colour.
      if (s.curve)
        plot3.add_curve(s.x, s.y, {.color = s.color, .label = s.label});
      else
        plot3.add_points(s.x, s.y, {.marker = s.marker, .color = s.color});
    }
  } catch (const std::exception &e) {
    analyses::logger()->error("Error : moment plot {} not drawn : {}", value.toStdString(),
                              e.what());
  }
  return true;
}

QStringList export_moment_plots(plots::MplCanvas &plot3, const QStringList &choices,
                                const QString &current, const QString &folder,
                                const analyses::MomentInputs &inputs) {
  QStringList written;
  for (const QString &choice : choices) {
    update_plot_3(plot3, choice, inputs);
    const QString path = QDir(folder).filePath("plot3_" + choice + ".png");
    if (plot3.fig.savefig(path))
      written << path;
    else
      analyses::logger()->error("Error : could not write the image {}", path.toStdString());
  }
  update_plot_3(plot3, current, inputs);
  return written;
}

}  // namespace analyses_ui
