/*
 * Draws the polar plot and the power plot of an analysis and exports both as PNG images. For a
 * polar, the analysis type selects the dataset class, the choice text selects two of its columns,
 * and the result goes to the canvas as raw points plus an interpolated curve. The power plot
 * scales the stored required and available power to the chosen units. Each export reuses the
 * update function on the caller's canvas, one choice after another, then draws the current choice
 * again. Exceptions thrown while drawing are caught and logged in the two update functions.
 */
#include "analyses/ui/performance_plot_views.h"

#include <QDir>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <functional>

#include "analyses/performance_results.h"
#include "core/Project.h"
#include "morvix/AeroDataSet2D.h"
#include "morvix/AeroDataSetSideslip.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/AeroDataSetVLM_pitch_and_yaw.h"
#include "morvix/AeroReynoldsDataSet2D.h"
#include "morvix/DraftDataSet.h"
#include "plots/MplCanvas.h"

namespace analyses_ui {

namespace {

using Vec = std::vector<double>;

const QString AoA = QString::fromUtf8("AoA(°)");
const QString AoS = QString::fromUtf8("AoS(°)");

// One choice of a polar: axis titles and the four lists.
struct Choice {
  QString ylabel, xlabel;
  Vec x_points, y_points, x_curve, y_curve;
  // When false, draw_blue_polar sets the titles on an emptied plot and adds no data, not even the
  // raw points.
  bool has_interpolated = false;
};

// Common start of the polar drawings. It drops what the canvas showed before, so series must be
// added after this call.
void prepare(plots::MplCanvas &canvas, const QString &ylabel, const QString &xlabel) {
  canvas.ylabel = ylabel;
  canvas.xlabel = xlabel;
  canvas.clear_plots();
  canvas.add_points({}, {});
}

void draw_blue_polar(plots::MplCanvas &canvas, const Choice &c) {
  prepare(canvas, c.ylabel, c.xlabel);
  if (!c.has_interpolated) return;
  canvas.add_points(c.x_points, c.y_points, {.marker = "P", .color = "blue"});
  canvas.add_curve(c.x_curve, c.y_curve, {.color = "blue", .label = "polar-akima"});
}

// The five choices of a one-polar dataset (Draft, 2-D, vortex-lattice).
template <class Data>
std::optional<Choice> one_polar_choice(const QString &value, const Data &d) {
  // A template serves here because the dataset classes share accessor names. The flag is set first
  // and read again inside each braced list; that works because the new Choice is built in full
  // before it is assigned over c.
  Choice c;
  c.has_interpolated = !d.interpolated_data.empty();
  if (value == "CL(aoa)")
    c = {"CL",
         AoA,
         d.aoa_list(),
         d.CL_list(),
         d.interpolated_aoa_list(),
         d.interpolated_CL_list(),
         c.has_interpolated};
  else if (value == "CD(aoa)")
    c = {"CD",
         AoA,
         d.aoa_list(),
         d.CD_list(),
         d.interpolated_aoa_list(),
         d.interpolated_CD_list(),
         c.has_interpolated};
  else if (value == "L/D(aoa)")
    c = {"L/D",
         AoA,
         d.aoa_list(),
         d.LDratio_list(),
         d.interpolated_aoa_list(),
         d.interpolated_LDratio_list(),
         c.has_interpolated};
  else if (value == "CL(CD)")
    c = {"CL",
         "CD",
         d.CD_list(),
         d.CL_list(),
         d.interpolated_CD_list(),
         d.interpolated_CL_list(),
         c.has_interpolated};
  else if (value == "CD(CL)")
    c = {"CD",
         "CL",
         d.CL_list(),
         d.CD_list(),
         d.interpolated_CL_list(),
         d.interpolated_CD_list(),
         c.has_interpolated};
  else
    return std::nullopt;
  return c;
}

struct Axes2 {
  const char *y, *x;
  int xi, yi;  // columns of the corrected polar (aoa, CD, CL, Cmm); yi -1: CL / CD
};
// Maps a choice to its titles and column indexes. "CL(CD)" gives xi 1 and yi 2, so x is read from
// the CD column and y from the CL column.
std::optional<Axes2> reynolds_axes(const QString &value) {
  if (value == "CL(aoa)") return Axes2{"CL", "aoa", 0, 2};
  if (value == "CD(aoa)") return Axes2{"CD", "aoa", 0, 1};
  if (value == "L/D(aoa)") return Axes2{"L/D", "aoa", 0, -1};
  if (value == "CL(CD)") return Axes2{"CL", "CD", 1, 2};
  if (value == "CD(CL)") return Axes2{"CD", "CL", 2, 1};
  return std::nullopt;
}

// Draws up to three curves: one for each of the two velocities, then the Reynolds-corrected one.
// It returns false only for an unknown choice, before the canvas is touched; once the titles are
// set it returns true, even if some curves are left out.
bool reynolds_polar(plots::MplCanvas &canvas, const QString &value, const PolarInputs &in,
                    const morvix::AeroReynoldsDataSet2D &d) {
  const auto axes = reynolds_axes(value);
  if (!axes) return false;
  // The key "aoa" is swapped for the title with the degree sign. Wrapping it in a QString makes
  // this a comparison of text, not of two char pointers.
  prepare(canvas, axes->y, axes->x == QString("aoa") ? AoA : QString(axes->x));
  // Returns the x and y lists of velocity i, raw or interpolated, for the chosen axes.
  auto lists = [&](int i, bool interpolated) -> std::pair<Vec, Vec> {
    auto col = [&](int c) -> Vec {
      switch (c) {
        case 0:
          return interpolated ? d.interpolated_aoa_list(i) : d.aoa_list(i);
        case 1:
          return interpolated ? d.interpolated_CD_list(i) : d.CD_list(i);
        case 2:
          return interpolated ? d.interpolated_CL_list(i) : d.CL_list(i);
        default:
          return interpolated ? d.interpolated_LDratio_list(i) : d.LDratio_list(i);
      }
    };
    // A yi of -1 becomes column 3, which lands in the default case and reads the dataset's own L/D
    // list.
    return {col(axes->xi), col(axes->yi < 0 ? 3 : axes->yi)};
  };
  const char *colors[2] = {"green", "purple"};
  const char *labels[2] = {"low-velocity-interp", "high-velocity-interp"};
  for (int i = 0; i < 2; ++i) {
    // A velocity without interpolated data is skipped along with its raw points; the other one is
    // still drawn.
    if ((i == 0 ? d.interpolated_data_v0 : d.interpolated_data_v1).empty()) continue;
    const auto [xp, yp] = lists(i, false);
    canvas.add_points(xp, yp, {.marker = "P", .color = colors[i]});
    const auto [xc, yc] = lists(i, true);
    canvas.add_curve(xc, yc, {.color = colors[i], .linestyle = ":", .label = labels[i]});
  }
  // The corrected curve is added only once the required power has been computed. Until then the
  // plot ends with the two velocity polars.
  if (in.analysis->power_needed.empty()) return true;
  // Stays empty when there is no project list or no area is found. The curves already drawn are
  // kept and the gap is logged.
  std::optional<double> area;
  if (in.project_list) area = analyses::reference_area(*in.analysis, *in.project_list);
  if (!area) {
    analyses::logger()->error("Error : no reference area for the Reynolds-corrected polar of {}",
                              in.analysis->name.toStdString());
    return true;
  }
  Vec x, y;
  for (const auto &row :
       d.reynolds_corrected_polar(*area, in.analysis->altitude, in.analysis->mass)) {
    x.push_back(row.at(static_cast<std::size_t>(axes->xi)));
    // The corrected rows hold no L/D column, so the ratio is formed per row: CL 0.5 with CD 0.025
    // gives 20.
    y.push_back(axes->yi < 0 ? row.at(2) / row.at(1) : row.at(static_cast<std::size_t>(axes->yi)));
  }
  canvas.add_curve(x, y, {.color = "blue", .label = "Reynolds-corrected-interp"});
  return true;
}

// Handles the angle-of-attack sweep at zero sideslip and the sideslip sweep at zero angle of
// attack. Both choice lists name their quantities in the same order, so one index k serves the
// tables below for either sweep; a new choice must take the same position in both lists and in
// every table.
std::optional<Choice> vlm_sideslip_choice(const QString &value,
                                          const morvix::AeroDataSetVLM_pitch_and_yaw &d) {
  static const QStringList aoa_choices{"CL(aoa)_[aos=0]",  "CY(aoa)_[aos=0]", "CD(aoa)_[aos=0]",
                                       "L/D(aoa)_[aos=0]", "CL(CD)_[aos=0]",  "CD(CL)_[aos=0]"};
  static const QStringList aoy_choices{"CL(aos)_[aoa=0]",  "CY(aos)_[aoa=0]", "CD(aos)_[aoa=0]",
                                       "L/D(aos)_[aoa=0]", "CL(CD)_[aoa=0]",  "CD(CL)_[aoa=0]"};
  // indexOf gives -1 for a text not in the list. The texts differ in their suffix, so at most one
  // of the two indexes is valid.
  const int a = static_cast<int>(aoa_choices.indexOf(value));
  const int s = static_cast<int>(aoy_choices.indexOf(value));
  if (a < 0 && s < 0) return std::nullopt;
  const bool aoa = a >= 0;
  const int k = aoa ? a : s;
  // Columns: angle, CL, CY, CD, L/D of the sweep, raw or interpolated.
  auto col = [&](int c, bool i) -> Vec {
    if (aoa) switch (c) {
        case 0:
          return i ? d.interpolated_aoa_list() : d.aoa_list();
        case 1:
          return i ? d.interpolated_CL_aoa_list() : d.CL_aoa_list();
        case 2:
          return i ? d.interpolated_CY_aoa_list() : d.CY_aoa_list();
        case 3:
          return i ? d.interpolated_CD_aoa_list() : d.CD_aoa_list();
        default:
          return i ? d.interpolated_LDratio_aoa_list() : d.LDratio_aoa_list();
      }
    switch (c) {
      case 0:
        return i ? d.interpolated_aoy_list() : d.aoy_list();
      case 1:
        return i ? d.interpolated_CL_aoy_list() : d.CL_aoy_list();
      case 2:
        return i ? d.interpolated_CY_aoy_list() : d.CY_aoy_list();
      case 3:
        return i ? d.interpolated_CD_aoy_list() : d.CD_aoy_list();
      default:
        return i ? d.interpolated_LDratio_aoy_list() : d.LDratio_aoy_list();
    }
  };
  // Column numbers for y and x, indexed by k. For "CL(CD)_[aoa=0]", a is -1 and s is 4, so k is 4:
  // y is column 1 (CL) and x is column 3 (CD), both from the sideslip sweep.
  static const int ys[6] = {1, 2, 3, 4, 1, 3}, xs[6] = {0, 0, 0, 0, 3, 1};
  static const char *ylabels[6] = {"CL", "CY", "CD", "L/D", "CL", "CD"};
  const QString angle = aoa ? AoA : AoS;
  const QString xlabels[6] = {angle, angle, angle, angle, "CD", "CL"};
  // The last field looks only at the chosen sweep, so one sweep can be drawn while the other has
  // no interpolated data.
  return Choice{ylabels[k],
                xlabels[k],
                col(xs[k], false),
                col(ys[k], false),
                col(xs[k], true),
                col(ys[k], true),
                !(aoa ? d.interpolated_aoa_data : d.interpolated_aoy_data).empty()};
}

// Same table scheme for a single sideslip sweep, but the columns are angle, CL, CY and CD, without
// L/D. "CD(CY)" has index 5, which gives y column 3 and x column 2. The choices, both column
// tables and both title tables must stay in step.
std::optional<Choice> ns_sideslip_choice(const QString &value,
                                         const morvix::AeroDataSetSideslip &d) {
  static const QStringList choices{"CL(aos)", "CY(aos)", "CD(aos)", "CY(CD)",
                                   "CL(CD)",  "CD(CY)",  "CD(CL)"};
  const int k = static_cast<int>(choices.indexOf(value));
  if (k < 0) return std::nullopt;
  auto col = [&](int c, bool i) -> Vec {
    switch (c) {
      case 0:
        return i ? d.interpolated_aoy_list() : d.aoy_list();
      case 1:
        return i ? d.interpolated_CL_list() : d.CL_list();
      case 2:
        return i ? d.interpolated_CY_list() : d.CY_list();
      default:
        return i ? d.interpolated_CD_list() : d.CD_list();
    }
  };
  static const int ys[7] = {1, 2, 3, 2, 1, 3, 3}, xs[7] = {0, 0, 0, 3, 3, 2, 1};
  static const char *ylabels[7] = {"CL", "CY", "CD", "CY", "CL", "CD", "CD"};
  const QString xlabels[7] = {AoS, AoS, AoS, "CD", "CD", "CY", "CL"};
  return Choice{ylabels[k],       xlabels[k],       col(xs[k], false),           col(ys[k], false),
                col(xs[k], true), col(ys[k], true), !d.interpolated_data.empty()};
}

// Returns false when the data is absent, or when the type or the choice is unknown, and leaves the
// canvas as it was. A polar of the wrong class for the type throws instead, which update_plot_1
// logs. Requires a non-null analysis, which update_plot_1 checks.
bool draw_polar(plots::MplCanvas &canvas, const QString &value, const PolarInputs &in) {
  const QString &type = in.analysis->type;
  if (type == "Aerodynamics-with-Reynolds-correction") {
    if (!in.polar) return false;
    const auto *d = dynamic_cast<const morvix::AeroReynoldsDataSet2D *>(in.polar);
    if (!d) throw std::invalid_argument("the polar is not a two-velocity polar");
    return reynolds_polar(canvas, value, in, *d);
  }
  if (type == "Aerodynamics" || type == "Draft" || type == "Forward long. stab. limit (VLM)" ||
      type == "Forward long. stab. limit") {
    if (!in.polar) return false;
    std::optional<Choice> c;
    // The cast recovers the concrete class the template needs. The first match wins, so the order
    // would matter if one of these classes derived from another.
    if (const auto *d = dynamic_cast<const morvix::DraftDataSet *>(in.polar))
      c = one_polar_choice(value, *d);
    else if (const auto *v = dynamic_cast<const morvix::AeroDataSetVLM *>(in.polar))
      c = one_polar_choice(value, *v);
    else if (const auto *n = dynamic_cast<const morvix::AeroDataSet2D *>(in.polar))
      c = one_polar_choice(value, *n);
    else
      throw std::invalid_argument("the polar is not a one-polar dataset");
    if (!c) return false;
    draw_blue_polar(canvas, *c);
    return true;
  }
  if (type == "Custom" || type == "VTOL") {
    std::puts("TBD results for custom analysis");
    return false;
  }
  if (type == "Aerodynamics-and-sideslip") {
    if (!in.polar) return false;
    const auto *d = dynamic_cast<const morvix::AeroDataSetVLM_pitch_and_yaw *>(in.polar);
    if (!d) throw std::invalid_argument("the polar is not a sideslip polar");
    const auto c = vlm_sideslip_choice(value, *d);
    if (!c) return false;
    draw_blue_polar(canvas, *c);
    return true;
  }
  if (type == "Sideslip") {
    // This type reads its own sideslip dataset; the polar pointer is not consulted.
    if (!in.sideslip) return false;
    const auto c = ns_sideslip_choice(value, *in.sideslip);
    if (!c) return false;
    draw_blue_polar(canvas, *c);
    return true;
  }
  return false;
}

}  // namespace

// Returns true only if the choice was drawn. Errors become a log line and false, so callers such
// as the export loop can carry on.
bool update_plot_1(plots::MplCanvas &plot1, const QString &value, const PolarInputs &inputs) {
  if (!inputs.analysis) return false;
  try {
    return draw_polar(plot1, value, inputs);
  } catch (const std::exception &e) {
    analyses::logger()->error("Error : polar plot {} not drawn : {}", value.toStdString(),
                              e.what());
    return false;
  }
}

// Returns whether the choice applies: its text must match one of the four pairs, a dataset must
// exist and the analysis must have at least one power model.
bool update_plot_2(plots::MplCanvas &plot2, const QString &value, const project::Analysis &analysis,
                   bool has_dataset) {
  struct Pair {
    const char *text, *ylabel, *xlabel;
    // Factors applied to stored values, which are in kW and m/s as the 1.0 entries show. 100 kW
    // becomes about 134.1 HP, and 50 m/s about 97.2 kn.
    double power, speed;
  };
  static const Pair pairs[4] = {
      {"Power (kW) / Velocity TAS (m/s)", "Power (kW)", "Velocity TAS (m/s)", 1.0, 1.0},
      {"Power (HP) / Velocity TAS (m/s)", "Power (HP)", "Velocity TAS (m/s)", 1.341022, 1.0},
      {"Power (kW) / Velocity TAS (kn)", "Power (kW)", "Velocity TAS (kn)", 1.0, 1.943844},
      {"Power (HP) / Velocity TAS (kn)", "Power (HP)", "Velocity TAS (kn)", 1.341022, 1.943844}};
  const Pair *chosen = nullptr;
  for (const auto &p : pairs)
    if (value == p.text && has_dataset && analysis.power_models.is_array() &&
        !analysis.power_models.empty()) {
      chosen = &p;
      break;
    }
  try {
    // With no applicable choice the titles are left alone and clear_plots is not called.
    if (!chosen) {
      plot2.add_points({}, {});
      return false;
    }
    plot2.ylabel = chosen->ylabel;
    plot2.xlabel = chosen->xlabel;
    plot2.clear_plots();
    if (!analysis.power_needed.empty()) {
      Vec x, y;
      // Here speed is column 1 and power column 2; the available-power rows below hold them in
      // columns 0 and 1.
      for (const auto &t : analysis.power_needed) {
        x.push_back(t.at(1).get<double>() * chosen->speed);
        y.push_back(t.at(2).get<double>() * chosen->power);
      }
      plot2.add_curve(x, y, {.color = "blue", .label = "Required power"});
    }
    if (!analysis.power_avail.empty()) {
      Vec x, y;
      for (const auto &p : analysis.power_avail) {
        x.push_back(p.at(0).get<double>() * chosen->speed);
        y.push_back(p.at(1).get<double>() * chosen->power);
      }
      plot2.add_curve(x, y, {.color = "red", .label = "Available power"});
    }
    // A value that is not a number, such as JSON null, counts as 0, and 0 means that the axis
    // limit is not set.
    const double max_vel = analysis.max_vel.is_number() ? analysis.max_vel.get<double>() : 0.0;
    const double max_power =
        analysis.max_power.is_number() ? analysis.max_power.get<double>() : 0.0;
    // Leaves a 20 % margin beyond the maximum, in the displayed unit: 50 m/s shown in knots gives
    // 97.2 + 19.4, so the axis ends near 116.6.
    if (max_vel != 0)
      plot2.axes.set_xlim(0, max_vel * chosen->speed + (0.2 * max_vel) * chosen->speed);
    if (max_power != 0)
      plot2.axes.set_ylim(0, max_power * chosen->power + (0.2 * max_power) * chosen->power);
    // Comes last because the limits are set directly on the axes, after the final curve was added.
    plot2.draw();
  } catch (const std::exception &e) {
    analyses::logger()->error("Error : power plot {} not drawn : {}", value.toStdString(),
                              e.what());
  }
  return chosen != nullptr;
}

namespace {

// Adds the path to written only on success, so the exports return just the images that were saved.
// A failure is logged and the loop goes on.
bool save(plots::MplCanvas &canvas, const QString &path, QStringList &written) {
  if (canvas.fig.savefig(path)) {
    written << path;
    return true;
  }
  analyses::logger()->error("Error : could not write the image {}", path.toStdString());
  return false;
}

}  // namespace

QStringList export_polar_plots(plots::MplCanvas &plot1, const QStringList &choices,
                               const QString &current, const QString &folder,
                               const PolarInputs &inputs) {
  QStringList written;
  for (const QString &choice : choices) {
    update_plot_1(plot1, choice, inputs);
    // The slash is removed because it would be read as a folder separator: "L/D(aoa)" is saved as
    // "plot1_LD(aoa).png". The copy is needed since remove edits the string in place and choice is
    // const.
    save(plot1, QDir(folder).filePath("plot1_" + QString(choice).remove('/') + ".png"), written);
  }
  // The loop leaves the last choice on the shared canvas, so the current one is drawn again.
  update_plot_1(plot1, current, inputs);
  return written;
}

QStringList export_power_plots(plots::MplCanvas &plot2, const QStringList &choices,
                               const QString &current, const QString &folder,
                               const project::Analysis &analysis, bool has_dataset) {
  QStringList written;
  for (int i = 0; i < choices.size(); ++i) {
    update_plot_2(plot2, choices[i], analysis, has_dataset);
    // The file is named by position, as the choice texts contain slashes and spaces. The first
    // choice gives "plot2_0.png", so reordering the choices changes which plot each file holds.
    save(plot2, QDir(folder).filePath(QString("plot2_%1.png").arg(i)), written);
  }
  update_plot_2(plot2, current, analysis, has_dataset);
  return written;
}

}  // namespace analyses_ui
