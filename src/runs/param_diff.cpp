/*
 * Compares a stored run with the parameters of a planned one, field by field, and gathers the
 * names of those that differ. Text and flags are compared exactly, reals through is_close, and
 * flight modes through same_flight_mode.
 */
#include "runs/param_diff.h"

#include <algorithm>
#include <cmath>

#include "runs/Run.h"

namespace run {
namespace {

// The run's own mode picks the family, so "hover" and "hover-with-ground-effect" match here. The
// ground effect itself is still told apart by the ground_effect_mode comparison in param_diff.
bool same_flight_mode(const QString &own, const QString &given) {
  for (const char *family : {"horizontal-fligh", "hove"}) {
    if (own.startsWith(QLatin1String(family))) return given.startsWith(QLatin1String(family));
  }
  return own == given;
}

}  // namespace

// The tolerance is relative: 100 and 100.00005 match, since 0.00005 is below 0.0001, but 0 and
// 1e-12 do not. The equality test covers equal infinities, whose difference is NaN.
bool is_close(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

std::optional<QString> param_diff(const RunRecord &run, const QString &geometry,
                                  const QString &configuration, double velocity, double aoa,
                                  double aos, double aor, const QString &NS_models,
                                  const QString &temporal_mode, const QString &symmetry,
                                  bool ground_effect_mode, double ground_effect_height,
                                  double viscosity, double density, const QString &flight_mode,
                                  double rotation_rate) {
  // The comparison does not stop at the first difference, so the text names them all.
  QString diff;
  auto note = [&diff](bool differs, const char *name) {
    if (differs) diff += QLatin1String(name) + QLatin1Char(',');
  };
  note(run.geometry != geometry, "geometry");
  note(run.configuration != configuration, "configuration");
  note(!is_close(run.velocity, velocity), "velocity");
  note(!is_close(run.aoa, aoa), "aoa");
  note(!is_close(run.aos, aos), "aos");
  note(!is_close(run.aor, aor), "aor");
  note(run.NS_models != NS_models, "NS_models");
  note(run.temporal_mode != temporal_mode, "temporal_mode");
  note(run.symmetry != symmetry, "symmetry");
  note(run.ground_effect_mode != ground_effect_mode, "ground_effect_mode");
  // The height counts even when both runs have the ground effect off, so heights of 1 and 2 still
  // make them differ.
  note(!is_close(run.ground_effect_height, ground_effect_height), "ground_effect_height");
  note(!is_close(run.viscosity, viscosity), "viscosity");
  note(!is_close(run.density, density), "density");
  note(!same_flight_mode(run.flight_mode, flight_mode), "flight_mode");
  note(!is_close(run.rotation_rate, rotation_rate), "rotation_rate");
  if (diff.isEmpty()) return std::nullopt;
  return diff;
}

}  // namespace run
