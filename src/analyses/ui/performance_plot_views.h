#pragma once
// The polar plot and the power plot of the analysis page's results tab, drawn
// on a canvas from the page's analysis and dataset.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace plots {
class MplCanvas;
}
namespace project {
class Analysis;
class Project;
}  // namespace project
namespace morvix {
class AeroDataSet;
class AeroDataSetSideslip;
}  // namespace morvix

namespace analyses_ui {

struct PolarInputs {
  const project::Analysis *analysis = nullptr;
  const morvix::AeroDataSet *polar = nullptr;  // the page's dataset, if a polar
  const morvix::AeroDataSetSideslip *sideslip =
      nullptr;  // the page's dataset of a "Sideslip" analysis
  const std::vector<std::shared_ptr<project::Project>> *project_list = nullptr;
};

// Draws the polar choice `value` ("CL(aoa)", "CD(CL)_[aos=0]", "CY(aos)" ...)
// on `plot1`.  A choice that does not apply leaves the canvas as it was.  Never
// throws: a failure is logged and the plot keeps what was drawn.  Returns
// whether the canvas was redrawn.
bool update_plot_1(plots::MplCanvas &plot1, const QString &value, const PolarInputs &inputs);

// Draws required and available power against true airspeed on `plot2` in the
// unit pair `value` (one of analyses::power_plot_choices()), with 20 % headroom
// above the available-power maxima.  Another text, no dataset or no power model
// only redraws the canvas as it is.  Returns whether a choice was drawn.
bool update_plot_2(plots::MplCanvas &plot2, const QString &value, const project::Analysis &analysis,
                   bool has_dataset);

// The results export: draws each choice and saves plot1 as "plot1_" + the
// choice without its "/" + ".png", then draws `current` again.  Returns the
// files written; a file that cannot be written is logged and left out.
QStringList export_polar_plots(plots::MplCanvas &plot1, const QStringList &choices,
                               const QString &current, const QString &folder,
                               const PolarInputs &inputs);
// The same for the power plot: "plot2_" + the choice's position from 0 + ".png".
QStringList export_power_plots(plots::MplCanvas &plot2, const QStringList &choices,
                               const QString &current, const QString &folder,
                               const project::Analysis &analysis, bool has_dataset);

}  // namespace analyses_ui
