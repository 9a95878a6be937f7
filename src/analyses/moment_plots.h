#pragma once
// The series of the analysis page's moment plot: the moment coefficient of the
// chosen plot about the geometry's centre of gravity ("CoG-1") and moved to each
// alternative centre of the analysis ("CoG-2" to "CoG-4").  Computed here, drawn
// by analyses/ui.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace project {
class Analysis;
class Project;
}  // namespace project
namespace geometry {
class Geometry;
}
namespace run {
class Run;
}
namespace morvix {
class AeroDataSet;
class AeroDataSetSideslip;
}  // namespace morvix

namespace analyses {

// One series to draw: markers only (points) or a line (curve).
struct MomentSeries {
  bool curve = false;
  std::vector<double> x, y;
  QString marker;  // points only
  QString color;
  QString label;  // curves only
};

// A moment plot: axis titles, then the series in drawing order.  `failure` is
// not empty when the drawing stopped early; the series before it stand.
struct MomentPlot {
  QString ylabel, xlabel;
  std::vector<MomentSeries> series;
  QString failure;
};

// What the plot reads: the page's analysis and dataset, and the program's lists.
struct MomentInputs {
  const project::Analysis *analysis = nullptr;
  const morvix::AeroDataSet *polar = nullptr;  // the page's dataset, if a polar
  const morvix::AeroDataSetSideslip *sideslip =
      nullptr;  // the page's dataset of a "Sideslip" analysis
  const std::vector<std::shared_ptr<run::Run>> *run_list = nullptr;
  const std::vector<std::shared_ptr<project::Project>> *project_list = nullptr;
  const std::vector<std::shared_ptr<geometry::Geometry>> *geometry_list = nullptr;
};
// The program's lists (app()) with this analysis and dataset.
MomentInputs program_moment_inputs(const project::Analysis *analysis,
                                   const morvix::AeroDataSet *polar,
                                   const morvix::AeroDataSetSideslip *sideslip);

// The plot for choice `value`; none when the choice does not apply to the
// analysis (or there is no dataset, or the set-up fails before anything would be
// drawn): the canvas is then left as it is.  Never throws; failures are logged.
std::optional<MomentPlot> moment_plot(const QString &value, const MomentInputs &inputs);

// Speed of sound used to turn the vortex-lattice Mach number into a speed.
inline constexpr double vlm_speed_of_sound = 340.0;
inline constexpr double vlm_density = 1.225;

}  // namespace analyses
