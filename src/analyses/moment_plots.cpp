/*
 * Turns an analysis and its dataset into the series of one moment plot. moment_plot() picks a
 * builder by analysis type; the builder collects the reference values, then draws through
 * guarded(), mostly by way of draw_centres(). Errors have two outcomes: one raised while the
 * references are collected reaches moment_plot() and gives no plot, while one raised during
 * drawing keeps the series added so far. Missing reference values are recorded as unset and fail
 * only when read, so a plot that never needs them is still drawn in full.
 */
#include "analyses/moment_plots.h"

#include <QStringList>
#include <exception>
#include <stdexcept>

#include "analyses/performance_results.h"
#include "core/AppState.h"
#include "core/Geometry.h"
#include "core/Project.h"
#include "morvix/AeroDataSet2D.h"
#include "morvix/AeroDataSetSideslip.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/AeroDataSetVLM_pitch_and_yaw.h"
#include "morvix/AeroReynoldsDataSet2D.h"
#include "morvix/morvix.h"
#include "runs/Run.h"

namespace analyses {

namespace {

using Vec = std::vector<double>;

// A reference value looked up in the program's lists; using it unset fails.
template <class T>
struct Maybe {
  // Left empty by a lookup that finds nothing; the error is raised by get(), at the moment a
  // transfer needs the value, and `name` tells the user which one was missing.
  std::optional<T> value;
  const char *name;
  const T &get() const {
    if (!value) throw std::runtime_error(std::string("no ") + name + " for the moment transfer");
    return *value;
  }
};

// One set is filled per plot, before drawing. The drawing lambdas hold it by reference, which
// works because guarded() runs them before the builder returns.
struct Reference {
  Maybe<double> density{{}, "density"};
  Maybe<double> vel{{}, "velocity"};
  Maybe<double> ref_area{{}, "reference area"};
  Maybe<double> ref_length{{}, "reference length"};
  Maybe<Vec> ref_cog{{}, "reference centre of gravity"};
};

// Refuses text even when it spells a number; `what` goes into the message that ends up in the log
// or in the plot's `failure`.
double number(const Json &value, const char *what) {
  if (!value.is_number()) throw std::invalid_argument(std::string(what) + " is not a number");
  return value.get<double>();
}

// Chooses the length that makes the moment coefficient dimensionless: the project's pitching
// length or VLM_chord for pitching, the yawing length or VLM_span for yawing. Rolling plots use
// the yawing kind too.
enum class LengthKind { pitching, yawing };

void find_run(const MomentInputs &in, Reference &ref) {
  if (!in.run_list) return;
  const auto &ids = in.analysis->associated_runIDs;
  // The first match in the order of run_list wins, not the first of the analysis's IDs. The
  // project name is compared as well, so a run of another project with the same ID is not taken.
  for (const auto &run : *in.run_list) {
    if (run && run->parent_project_name == in.analysis->parent_project_name &&
        std::find(ids.begin(), ids.end(), run->ID) != ids.end()) {
      ref.density.value = run->density;
      ref.vel.value = run->velocity;
      return;
    }
  }
}

void find_project(const MomentInputs &in, Reference &ref, LengthKind kind) {
  if (!in.project_list) return;
  for (const auto &project : *in.project_list) {
    if (project && project->name == in.analysis->parent_project_name) {
      // A value that is not a number leaves its reference unset instead of failing here; the
      // search still ends at this project.
      if (project->reference_surface_area.is_number())
        ref.ref_area.value = project->reference_surface_area.get<double>();
      const Json &length = kind == LengthKind::pitching ? project->reference_pitching_length
                                                        : project->reference_yawing_length;
      if (length.is_number()) ref.ref_length.value = length.get<double>();
      return;
    }
  }
}

void find_geometry(const MomentInputs &in, Reference &ref) {
  if (!in.geometry_list) return;
  for (const auto &geometry : *in.geometry_list) {
    if (geometry && geometry->parent_project_name == in.analysis->parent_project_name &&
        geometry->name == in.analysis->geometry) {
      ref.ref_cog.value = geometry->center_of_gravity;
      return;
    }
  }
}

// The vortex-lattice counterpart of find_run() and find_project(): density is a constant and speed
// comes from the Mach number, so VLM_mach 0.05 gives 0.05 * 340 = 17. A Mach number that is not
// numeric throws at once, before any drawing, whereas a missing area or length is only left unset.
// The centre of gravity still comes from the geometry list.
void vlm_reference(const MomentInputs &in, Reference &ref, LengthKind kind) {
  const project::Analysis &a = *in.analysis;
  ref.density.value = vlm_density;
  ref.vel.value = number(a.VLM_mach, "VLM_mach") * vlm_speed_of_sound;
  if (a.VLM_area.is_number()) ref.ref_area.value = a.VLM_area.get<double>();
  const Json &length = kind == LengthKind::pitching ? a.VLM_chord : a.VLM_span;
  if (length.is_number()) ref.ref_length.value = length.get<double>();
  find_geometry(in, ref);
}

struct Style {
  const char *marker, *color, *label;
};
// Index 0 is the geometry's own centre and index k + 1 the alternative centre k, so k = 0 is drawn
// as "CoG-2".
constexpr Style styles[4] = {{"P", "blue", "CoG-1"},
                             {"o", "green", "CoG-2"},
                             {"X", "red", "CoG-3"},
                             {"v", "magenta", "CoG-4"}};

// The alternative centre k (0 to 2), or none when it is not defined.  Throws
// past the end of the list.
std::optional<Vec> alternative_cog(const project::Analysis &analysis, std::size_t k) {
  const Json &entry = analysis.CoGs.at(k);
  // The second coordinate alone decides whether the centre counts as defined. Once it does, every
  // coordinate must be a number, or the whole drawing stops with an error.
  if (morvix::is_NA(entry.at(1))) return std::nullopt;
  Vec cog;
  for (const auto &c : entry) cog.push_back(number(c, "centre of gravity coordinate"));
  return cog;
}

void add_points(MomentPlot &plot, Vec x, Vec y, const Style &s) {
  // The initializer follows the field order of MomentSeries (curve, x, y, marker, color, label),
  // so reordering that struct would change this. The label stays empty because the curve of the
  // same centre carries it.
  plot.series.push_back({false, std::move(x), std::move(y), s.marker, s.color, {}});
}
void add_curve(MomentPlot &plot, Vec x, Vec y, const char *color, const char *label) {
  plot.series.push_back({true, std::move(x), std::move(y), {}, color, label});
}

// Points and curve about CoG-1, then each defined alternative centre moved by
// `transfer(raw, cog)` for the raw and the interpolated lists.
template <class Transfer>
void draw_centres(MomentPlot &plot, const project::Analysis &analysis, const Vec &x_points,
                  const Vec &y_points, const Vec &x_curve, const Vec &y_curve, Transfer transfer) {
  // CoG-1 is drawn from the dataset as it stands, without `transfer`, so it needs no reference
  // values and remains on the plot if a later centre fails.
  add_points(plot, x_points, y_points, styles[0]);
  add_curve(plot, x_curve, y_curve, styles[0].color, styles[0].label);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto cog = alternative_cog(analysis, k);
    if (!cog) continue;
    // Both lists are computed before either is added, so a failing transfer never leaves a centre
    // with points but no curve. The x values are not moved; only the moment changes with the
    // centre.
    const Vec moved_points = transfer(false, *cog);
    const Vec moved_curve = transfer(true, *cog);
    add_points(plot, x_points, moved_points, styles[k + 1]);
    add_curve(plot, x_curve, moved_curve, styles[k + 1].color, styles[k + 1].label);
  }
}

// Runs `draw` with `plot` prepared; a failure stops it with what was drawn kept.
template <class Draw>
MomentPlot guarded(const QString &ylabel, const QString &xlabel, Draw draw) {
  // `draw` fills this object by reference, which is why the series added before an exception
  // survive it. An early return inside `draw` is not a failure: the plot is returned with an empty
  // `failure`, possibly without series.
  MomentPlot plot{ylabel, xlabel, {}, {}};
  try {
    draw(plot);
  } catch (const std::exception &e) {
    plot.failure = QString::fromUtf8(e.what());
    logger()->error("Error : moment plot {}({}) stopped : {}", ylabel.toStdString(),
                    xlabel.toStdString(), e.what());
  }
  return plot;
}

const QString deg_aoa = QString::fromUtf8("aoa(°)");
const QString deg_aos = QString::fromUtf8("aos(°)");

std::optional<MomentPlot> reynolds_plot(const QString &value, const MomentInputs &in,
                                        const morvix::AeroReynoldsDataSet2D &data) {
  // Any other value is treated as "Cm(CL)"; moment_plot() has already refused the remaining
  // choices.
  const bool by_aoa = value == "Cm(aoa)";
  const project::Analysis &a = *in.analysis;
  Reference ref;
  find_run(in, ref);
  find_project(in, ref, LengthKind::pitching);
  find_geometry(in, ref);
  if (by_aoa) {
    const Json &v = a.param_dict.at("velocity");
    // Replaces the run's velocity set by find_run(), so it must come after that call; density
    // still comes from the run. The mean of the two speeds is used: 20 and 30 give 25. For the CL
    // plot the pair comes from the dataset instead of the analysis parameters. A missing pair
    // throws outside guarded(), so no plot results.
    ref.vel.value = (number(v.at(0), "velocity") + number(v.at(1), "velocity")) / 2.0;
  } else {
    const auto v = data.velocity_values();
    if (!v) throw std::runtime_error("no velocities in the polar");
    ref.vel.value = (v->first + v->second) / 2.0;
  }
  return guarded("Cm", by_aoa ? deg_aoa : QString("CL"), [&](MomentPlot &plot) {
    const Style raw{"p", "blue", ""};
    // Each velocity has its own set of points, drawn only when that set has interpolated data;
    // both share one marker and colour.
    if (!data.interpolated_data_v0.empty())
      add_points(plot, by_aoa ? data.aoa_list(0) : data.CL_list(0), data.Cmm_list(0), raw);
    if (!data.interpolated_data_v1.empty())
      add_points(plot, by_aoa ? data.aoa_list(1) : data.CL_list(1), data.Cmm_list(1), raw);
    // Without a power result the plot ends here with the raw points alone, and this is no failure.
    if (a.power_needed.empty()) return;
    std::optional<morvix::Table> table;
    const bool stall_error =
        a.power_needed.is_string() &&
        a.power_needed.get<std::string>() == "Error : could not find the stall angle from data.";
    // Columns are used as 0 = angle of attack, 1 = CD, 2 = CL and 3 = Cm, matching the argument
    // order of pitching_at_custom_CoG(). With no table the throw is caught by guarded(), so the
    // raw points stay.
    auto column = [&](std::size_t c) {
      if (!table) throw std::runtime_error("no Reynolds-corrected polar");
      Vec out;
      for (const auto &row : *table) out.push_back(row.at(c));
      return out;
    };
    // After the stall error no table is built and CoG-1 has no curve. The loop below then fails at
    // the first defined alternative centre, or ends quietly when none is defined. Without that
    // error the reference area is needed even for CoG-1, unlike in draw_centres().
    if (!stall_error) {
      table = data.reynolds_corrected_polar(ref.ref_area.get(), a.altitude, a.mass);
      add_curve(plot, column(by_aoa ? 0 : 2), column(3), "blue", "CoG-1");
    }
    static constexpr const char *colors[3] = {"green", "magenta", "red"};
    static constexpr const char *labels[3] = {"CoG-2", "CoG-3", "CoG-4"};
    for (std::size_t k = 0; k < 3; ++k) {
      const auto cog = alternative_cog(a, k);
      if (!cog) continue;
      const Vec moved = morvix::pitching_at_custom_CoG(
          column(0), column(1), column(2), column(3), ref.density.get(), ref.vel.get(),
          ref.ref_area.get(), ref.ref_length.get(), ref.ref_cog.get(), *cog);
      add_curve(plot, column(by_aoa ? 0 : 2), moved, colors[k], labels[k]);
    }
  });
}

// The pitching-moment plot of a one-polar dataset (2-D Navier-Stokes or vortex-lattice).
template <class Data>
MomentPlot pitching_plot(bool by_aoa, const project::Analysis &a, const Data &data,
                         const Reference &ref) {
  // The references are read only inside the transfer lambda. An analysis with no alternative
  // centre defined is therefore drawn completely even if no run, project or geometry was found.
  return guarded("Cm", by_aoa ? deg_aoa : QString("CL"), [&](MomentPlot &plot) {
    if (data.interpolated_data.empty()) return;
    draw_centres(plot, a, by_aoa ? data.aoa_list() : data.CL_list(), data.Cmm_list(),
                 by_aoa ? data.interpolated_aoa_list() : data.interpolated_CL_list(),
                 data.interpolated_Cmm_list(), [&](bool interpolated, const Vec &cog) {
                   // All coefficient lists of one call come from the same set, raw or
                   // interpolated, so that entries at one index belong to the same flow condition
                   // and the result lines up with the x list drawn with it.
                   return interpolated
                              ? morvix::pitching_at_custom_CoG(
                                    data.interpolated_aoa_list(), data.interpolated_CD_list(),
                                    data.interpolated_CL_list(), data.interpolated_Cmm_list(),
                                    ref.density.get(), ref.vel.get(), ref.ref_area.get(),
                                    ref.ref_length.get(), ref.ref_cog.get(), cog)
                              : morvix::pitching_at_custom_CoG(
                                    data.aoa_list(), data.CD_list(), data.CL_list(),
                                    data.Cmm_list(), ref.density.get(), ref.vel.get(),
                                    ref.ref_area.get(), ref.ref_length.get(), ref.ref_cog.get(),
                                    cog);
                 });
  });
}

std::optional<MomentPlot> aerodynamics_plot(const QString &value, const MomentInputs &in) {
  const bool by_aoa = value == "Cm(aoa)";
  if (!by_aoa && value != "Cm(CL)") return std::nullopt;
  if (!in.polar) return std::nullopt;
  const project::Analysis &a = *in.analysis;
  Reference ref;
  // The analysis type chooses where the references come from, while the class of the dataset,
  // tested below, chooses which accessors are read. Only this exact type uses the VLM settings;
  // other types that moment_plot() sends here use the run and project lists.
  if (a.type == "Forward long. stab. limit (VLM)") {
    vlm_reference(in, ref, LengthKind::pitching);
  } else {
    find_run(in, ref);
    find_project(in, ref, LengthKind::pitching);
    find_geometry(in, ref);
  }
  if (const auto *vlm = dynamic_cast<const morvix::AeroDataSetVLM *>(in.polar))
    return pitching_plot(by_aoa, a, *vlm, ref);
  if (const auto *ns = dynamic_cast<const morvix::AeroDataSet2D *>(in.polar))
    return pitching_plot(by_aoa, a, *ns, ref);
  throw std::invalid_argument("the polar is not of an aerodynamics analysis");
}

std::optional<MomentPlot> vlm_sideslip_plot(const QString &value, const MomentInputs &in) {
  const auto *data = dynamic_cast<const morvix::AeroDataSetVLM_pitch_and_yaw *>(in.polar);
  const project::Analysis &a = *in.analysis;
  // The cast above gives null both for a missing dataset and for one of another class. Testing
  // in.polar first keeps the missing one a silent "no plot", and only the wrong class throws
  // further down, once the choice is known to apply.
  if (!in.polar) return std::nullopt;
  const bool rolling = value == "Cl(aos) [aoa=0]", yawing = value == "Cn(aos) [aoa=0]";
  const bool pitch_aoa = value == "Cm(aoa) [aos=0]", pitch_cl = value == "Cm(CL) [aos=0]";
  if (!rolling && !yawing && !pitch_aoa && !pitch_cl) return std::nullopt;
  if (!data) throw std::invalid_argument("the polar is not of a sideslip analysis");
  Reference ref;
  // Rolling and yawing are plotted against sideslip and use the span; the two pitching choices
  // below use the chord and the angle-of-attack sweep.
  if (rolling || yawing) {
    vlm_reference(in, ref, LengthKind::yawing);
    return guarded(rolling ? "Cl" : "Cn", deg_aos, [&](MomentPlot &plot) {
      if (data->interpolated_aoy_data.empty()) return;
      draw_centres(plot, a, data->aoy_list(), rolling ? data->Cml_aoy_list() : data->Cmn_aoy_list(),
                   data->interpolated_aoy_list(),
                   rolling ? data->interpolated_Cml_aoy_list() : data->interpolated_Cmn_aoy_list(),
                   [&](bool i, const Vec &cog) {
                     // `i` is true for the interpolated lists and false for the raw ones. Rolling
                     // also needs the CL list, which the yawing transfer does not take.
                     const Vec aoy = i ? data->interpolated_aoy_list() : data->aoy_list();
                     const Vec cd = i ? data->interpolated_CD_aoy_list() : data->CD_aoy_list();
                     const Vec cy = i ? data->interpolated_CY_aoy_list() : data->CY_aoy_list();
                     if (rolling) {
                       const Vec cl = i ? data->interpolated_CL_aoy_list() : data->CL_aoy_list();
                       const Vec m = i ? data->interpolated_Cml_aoy_list() : data->Cml_aoy_list();
                       return morvix::rolling_at_custom_CoG(
                           aoy, cd, cy, cl, m, ref.density.get(), ref.vel.get(), ref.ref_area.get(),
                           ref.ref_length.get(), ref.ref_cog.get(), cog);
                     }
                     const Vec m = i ? data->interpolated_Cmn_aoy_list() : data->Cmn_aoy_list();
                     return morvix::yawing_at_custom_CoG(
                         aoy, cd, cy, m, ref.density.get(), ref.vel.get(), ref.ref_area.get(),
                         ref.ref_length.get(), ref.ref_cog.get(), cog);
                   });
    });
  }
  vlm_reference(in, ref, LengthKind::pitching);
  return guarded("Cm", pitch_aoa ? deg_aoa : QString("CL"), [&](MomentPlot &plot) {
    if (data->interpolated_aoa_data.empty()) return;
    draw_centres(plot, a, pitch_aoa ? data->aoa_list() : data->CL_aoa_list(), data->Cmm_aoa_list(),
                 pitch_aoa ? data->interpolated_aoa_list() : data->interpolated_CL_aoa_list(),
                 data->interpolated_Cmm_aoa_list(), [&](bool i, const Vec &cog) {
                   return i ? morvix::pitching_at_custom_CoG(
                                  data->interpolated_aoa_list(), data->interpolated_CD_aoa_list(),
                                  data->interpolated_CL_aoa_list(),
                                  data->interpolated_Cmm_aoa_list(), ref.density.get(),
                                  ref.vel.get(), ref.ref_area.get(), ref.ref_length.get(),
                                  ref.ref_cog.get(), cog)
                            : morvix::pitching_at_custom_CoG(
                                  data->aoa_list(), data->CD_aoa_list(), data->CL_aoa_list(),
                                  data->Cmm_aoa_list(), ref.density.get(), ref.vel.get(),
                                  ref.ref_area.get(), ref.ref_length.get(), ref.ref_cog.get(), cog);
                 });
  });
}

// Reads in.sideslip and ignores in.polar. The lookups leave missing values unset, so running them
// before the dataset check does no harm when there is nothing to plot.
std::optional<MomentPlot> ns_sideslip_plot(const QString &value, const MomentInputs &in) {
  Reference ref;
  find_run(in, ref);
  find_project(in, ref, LengthKind::yawing);
  find_geometry(in, ref);
  const morvix::AeroDataSetSideslip *data = in.sideslip;
  if (!data) return std::nullopt;
  const bool yaw_aos = value == "Cn(aos)", yaw_cy = value == "Cn(CY)";
  const bool roll_aos = value == "Cl(aos)", roll_cy = value == "Cl(CY)";
  if (!yaw_aos && !yaw_cy && !roll_aos && !roll_cy) return std::nullopt;
  const bool rolling = roll_aos || roll_cy;
  // The axis and the moment are independent choices: "Cl(CY)" gives rolling = true and by_aos =
  // false, hence Cl against CY.
  const bool by_aos = yaw_aos || roll_aos;
  const project::Analysis &a = *in.analysis;
  return guarded(rolling ? "Cl" : "Cn", by_aos ? deg_aos : QString("CY"), [&](MomentPlot &plot) {
    if (data->interpolated_data.empty()) return;
    draw_centres(plot, a, by_aos ? data->aoy_list() : data->CY_list(),
                 rolling ? data->Cml_list() : data->Cmn_list(),
                 by_aos ? data->interpolated_aoy_list() : data->interpolated_CY_list(),
                 rolling ? data->interpolated_Cml_list() : data->interpolated_Cmn_list(),
                 [&](bool i, const Vec &cog) {
                   const Vec aoy = i ? data->interpolated_aoy_list() : data->aoy_list();
                   const Vec cd = i ? data->interpolated_CD_list() : data->CD_list();
                   const Vec cy = i ? data->interpolated_CY_list() : data->CY_list();
                   if (rolling) {
                     const Vec cl = i ? data->interpolated_CL_list() : data->CL_list();
                     const Vec m = i ? data->interpolated_Cml_list() : data->Cml_list();
                     return morvix::rolling_at_custom_CoG(
                         aoy, cd, cy, cl, m, ref.density.get(), ref.vel.get(), ref.ref_area.get(),
                         ref.ref_length.get(), ref.ref_cog.get(), cog);
                   }
                   const Vec m = i ? data->interpolated_Cmn_list() : data->Cmn_list();
                   return morvix::yawing_at_custom_CoG(
                       aoy, cd, cy, m, ref.density.get(), ref.vel.get(), ref.ref_area.get(),
                       ref.ref_length.get(), ref.ref_cog.get(), cog);
                 });
  });
}

}  // namespace

MomentInputs program_moment_inputs(const project::Analysis *analysis,
                                   const morvix::AeroDataSet *polar,
                                   const morvix::AeroDataSetSideslip *sideslip) {
  AppState &state = app();
  // The lists are passed as pointers into the application state, not copied, so the result must
  // not outlive that state and sees later changes to the lists.
  return {analysis, polar, sideslip, &state.run_list, &state.project_list, &state.geometry_list};
}

std::optional<MomentPlot> moment_plot(const QString &value, const MomentInputs &in) {
  if (!in.analysis) return std::nullopt;
  const QString &type = in.analysis->type;
  try {
    if (type == "Aerodynamics-with-Reynolds-correction") {
      if (value != "Cm(aoa)" && value != "Cm(CL)") return std::nullopt;
      const auto *data = dynamic_cast<const morvix::AeroReynoldsDataSet2D *>(in.polar);
      // A missing dataset returns quietly; a dataset of another class throws and is logged below.
      if (!in.polar) return std::nullopt;
      if (!data) throw std::invalid_argument("the polar is not a two-velocity polar");
      return reynolds_plot(value, in, *data);
    }
    // The shortened prefix covers every "Forward long. stab. limit" type, with or without "(VLM)";
    // aerodynamics_plot() tells them apart.
    if (type == "Aerodynamics" || type.startsWith("Forward long. stab. limi"))
      return aerodynamics_plot(value, in);
    if (type == "Aerodynamics-and-sideslip") return vlm_sideslip_plot(value, in);
    if (type == "Sideslip") return ns_sideslip_plot(value, in);
  } catch (const std::exception &e) {
    logger()->error("Error : moment plot {} not drawn : {}", value.toStdString(), e.what());
  }
  return std::nullopt;
}

}  // namespace analyses
