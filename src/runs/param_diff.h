#pragma once
// Whether an existing run was made for the same computation as a run about to
// be made, so that analyses of a project share identical runs.
#include <QString>
#include <optional>

namespace run {

struct RunRecord;

// Empty when `run` matches every given parameter; otherwise the names of the
// parameters found different, each followed by a comma, in argument order
// ("velocity,density,").  Reals match when equal or within 1e-6 of the larger
// magnitude (zero matches only zero); flight modes compare by family
// ("horizontal-fligh…", "hove…") and otherwise exactly.  The project is not
// compared: the callers look only at the project's own runs.
std::optional<QString> param_diff(const RunRecord &run, const QString &geometry,
                                  const QString &configuration, double velocity, double aoa,
                                  double aos, double aor, const QString &NS_models,
                                  const QString &temporal_mode, const QString &symmetry,
                                  bool ground_effect_mode, double ground_effect_height,
                                  double viscosity, double density, const QString &flight_mode,
                                  double rotation_rate);

// The closeness of two reals used above.
bool is_close(double a, double b);

}  // namespace run
