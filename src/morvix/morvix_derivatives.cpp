// Stability and control derivatives from the runs of a Navier-Stokes analysis.
#include <array>
#include <cmath>
#include <numbers>

#include "core/pytext.h"
#include "morvix/AeroDataSet.h"
#include "morvix/morvix.h"
#include "runs/Run.h"

namespace morvix {
namespace {

// A coefficient the derivative needs; a run that has not finished holds "TBD".
double needed_coefficient(const run::RunRecord &run, const Json &value, const char *name) {
  // A value that is not a number ends the whole computation with an exception naming the run and
  // the coefficient, instead of leaving one entry "NA".
  if (const auto v = coefficient_value(value)) return *v;
  throw std::invalid_argument("run_" + std::to_string(run.ID) + ": " + name + " " +
                              pytext::repr(value).toStdString() + " is not a number");
}

// The meaning of values[0] and values[1] depends on the filling function: CL then CY from
// lift_first(), CY then CL from side_force_first(). Subtract only sets filled by the same
// function.
struct Coefficients {
  std::array<double, 5> values;  // CL, CY, Cml, Cmm, Cmn
};

// The coefficients in the order the derivative lists use: CL, CY, Cml, Cmm, Cmn.
Coefficients lift_first(const run::RunRecord &run) {
  return {{needed_coefficient(run, run.CL, "CL"), needed_coefficient(run, run.CY, "CY"),
           needed_coefficient(run, run.Cml, "Cml"), needed_coefficient(run, run.Cmm, "Cmm"),
           needed_coefficient(run, run.Cmn, "Cmn")}};
}

// The coefficients in the order of the control-derivative rows: CY, CL, Cml, Cmm, Cmn.
Coefficients side_force_first(const run::RunRecord &run) {
  return {{needed_coefficient(run, run.CY, "CY"), needed_coefficient(run, run.CL, "CL"),
           needed_coefficient(run, run.Cml, "Cml"), needed_coefficient(run, run.Cmm, "Cmm"),
           needed_coefficient(run, run.Cmn, "Cmn")}};
}

constexpr double pi = std::numbers::pi;

}  // namespace

RunList as_run_list(const std::vector<std::shared_ptr<run::Run>> &runs) {
  return RunList(runs.begin(), runs.end());
}

// Each derivative is a finite difference between one run and the reference run. Entries 0 to 9
// hold angle derivatives, 10 to 24 rate derivatives, 25 the neutral point and 26 a ratio of four
// earlier entries. An entry whose run is absent stays "NA".
std::vector<Json> compute_static_derivatives(const RunList &dataset_runs, double CoGX,
                                             double reference_pitching_length,
                                             double reference_yawing_length) {
  std::vector<Json> results(27, NA());
  const run::RunRecord *reference = nullptr, *incidence_4 = nullptr, *sideslip_4 = nullptr,
                       *incidence_1 = nullptr, *sideslip_1 = nullptr, *pitching = nullptr,
                       *yawing = nullptr, *rolling = nullptr;
  // When several runs fit the same role, the last in the list wins. The flight mode test in the
  // first branch matters: without it a finished rotating run at zero angles would be taken as the
  // reference and never reach its own branch.
  for (const auto &run : dataset_runs) {
    const bool finished = run->status == "Finished";
    if (run->aoa == 0 && run->aos == 0 && finished && run->flight_mode == "horizontal-flight")
      reference = run.get();
    else if (run->aoa == 4 && run->aos == 0 && finished)
      incidence_4 = run.get();
    else if (run->aoa == 0 && run->aos == 4 && finished)
      sideslip_4 = run.get();
    else if (run->aoa == 1 && run->aos == 0 && finished)
      incidence_1 = run.get();
    else if (run->aoa == 0 && run->aos == 1 && finished)
      sideslip_1 = run.get();
    else if (run->flight_mode == "pitching-SRF")
      pitching = run.get();
    else if (run->flight_mode == "yawing-SRF")
      yawing = run.get();
    else if (run->flight_mode == "rolling-MRF")
      rolling = run.get();
  }
  // Every entry needs the reference run, so without it all 27 stay "NA".
  if (!reference) return results;
  const Coefficients base = lift_first(*reference);

  // Neutral point: the X about which the reference run's pitching moment,
  // moved with its lift, vanishes.  The moment arm is made dimensionless by the
  // pitching reference length, as in compute_Xcm0.
  const double Cm0 = base.values[3];
  const double CL0 = base.values[0];
  // With no moment the point is CoGX itself, even at zero lift. A moment without lift cannot be
  // cancelled by moving, so entry 25 stays "NA". Example: CoGX 3, Cm0 -0.1, length 2 and CL0 0.5
  // give 3 + 0.2 / 0.5 = 3.4.
  if (Cm0 == 0)
    results[25] = CoGX;
  else if (CL0 != 0)
    results[25] = CoGX - Cm0 * reference_pitching_length / CL0;

  // Angle derivatives at indices 0/2/4/6/8 (incidence) and 1/3/5/7/9 (sideslip).
  const auto angle_derivatives = [&](const run::RunRecord *run_4, const run::RunRecord *run_1,
                                     std::size_t first) {
    // The 4 degree run is preferred; the 1 degree run serves only when there is none.
    const run::RunRecord *run = run_4 ? run_4 : run_1;
    if (!run) return;
    const Coefficients c = lift_first(*run);
    for (std::size_t k = 0; k < 5; ++k) {
      // The result is per radian. CL going from 0.2 to 0.6 over 4 degrees gives 0.4 * 180 / pi =
      // 22.92, then 5.73 after the division by 4. A 1 degree run needs no such division.
      double d = ((c.values[k] - base.values[k]) * 180) / pi;
      if (run_4) d /= 4;
      results[first + 2 * k] = d;
    }
  };
  angle_derivatives(incidence_4, incidence_1, 0);
  angle_derivatives(sideslip_4, sideslip_1, 1);

  // Rate derivatives: CLx at 10 + offset, CYx at 13 + offset, ... (offset p 0, q 1, r 2).
  const double V = reference->velocity;
  // The difference is divided by rotation_rate * length / (2 V), with V from the reference run,
  // not the rate run. Example: a Cmm change of -0.02 at V 50, rate 0.1 and length 2 gives -0.02 *
  // 100 / 0.2 = -10, stored for pitching at 10 + 9 + 1 = 20.
  const auto rate_derivatives = [&](const run::RunRecord *run, double length, std::size_t offset) {
    if (!run) return;
    const Coefficients c = lift_first(*run);
    const double denominator = run->rotation_rate * length;
    if (denominator == 0) return;  // no rotation: these derivatives stay "NA"
    for (std::size_t k = 0; k < 5; ++k)
      results[10 + 3 * k + offset] = ((c.values[k] - base.values[k]) * 2 * V) / denominator;
  };
  rate_derivatives(pitching, reference_pitching_length, 1);
  rate_derivatives(yawing, reference_yawing_length, 2);
  rate_derivatives(rolling, reference_yawing_length, 0);

  // Clb and Cnb come from a sideslip run, Clr and Cnr from the yawing run, so entry 26 needs both,
  // and stays "NA" if Clr or Cnb is zero. The references stay valid because results is never
  // resized.
  const Json &Clb = results[5], &Cnr = results[24], &Clr = results[18], &Cnb = results[9];
  if (!is_NA(Clb) && !is_NA(Cnr) && !is_NA(Clr) && !is_NA(Cnb)) {
    const double clr = Clr.get<double>(), cnb = Cnb.get<double>();
    if (clr != 0 && cnb != 0) results[26] = ((Clb.get<double>() * Cnr.get<double>()) / clr) / cnb;
  }
  return results;
}

std::vector<std::vector<Json>> compute_control_derivatives(const RunList &dataset_runs,
                                                           const Json &param_dict) {
  std::vector<std::vector<Json>> results(5, std::vector<Json>(5, NA()));
  // The order ties the two key lists together: slot 0 is the neutral run, and slot axis + 1
  // belongs to angle_keys[axis] and to column axis of the result. Change both lists together.
  static const std::array<const char *, 6> run_keys{
      "neutral-command-runID", "pitch-command-runID", "yaw-command-runID",
      "roll-command-runID",    "flaps-command-runID", "airbrake-command-runID"};
  static const std::array<const char *, 5> angle_keys{"pitch-command-angle", "yaw-command-angle",
                                                      "roll-command-angle", "flaps-command-angle",
                                                      "airbrake-command-angle"};
  std::array<const run::RunRecord *, 6> slot_runs{};
  for (const auto &run : dataset_runs) {
    for (std::size_t s = 0; s < run_keys.size(); ++s) {
      // A run fills only the first slot whose key holds its ID, because of the break.
      if (param_dict.at(run_keys[s]) == Json(run->ID) && run->status == "Finished") {
        slot_runs[s] = run.get();
        break;
      }
    }
  }
  if (!slot_runs[0]) return results;
  for (std::size_t axis = 0; axis < 5; ++axis) {
    const run::RunRecord *axis_run = slot_runs[axis + 1];
    if (!axis_run) continue;
    // Read inside the loop, so a neutral run with a missing number throws only when some command
    // has a run to compare with.
    const Coefficients neutral = side_force_first(*slot_runs[0]);
    const Coefficients deflected = side_force_first(*axis_run);
    const double delta = number_of(param_dict.at(angle_keys[axis]));
    if (delta == 0) continue;  // no deflection: the column stays "NA"
    // Per radian of deflection, with the sign of the angle kept: a Cmm change of -0.08 for 10
    // degrees gives -0.08 * 57.3 / 10 = -0.458.
    for (std::size_t row = 0; row < 5; ++row)
      results[row][axis] = ((deflected.values[row] - neutral.values[row]) * 180) / pi / delta;
  }
  return results;
}

}  // namespace morvix
