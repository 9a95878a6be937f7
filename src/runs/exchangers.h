#pragma once
// The heat exchangers of a configuration as the porous zones of a run's case:
// Darcy-Forchheimer coefficients from the exchanger models' pressure-drop law,
// the heat-exchange law's coefficients, and the zones' two directions.
#include <QString>
#include <array>
#include <vector>

#include "core/Json.h"

namespace model {
class Model;
}

namespace run {

struct RunRecord;

// The eleven texts, in runParameters order: coef_darcy, coef_forch, coef_h0,
// coef_h1, coef_h2, dir1_X, dir1_Y, dir1_Z, dir2_X, dir2_Y, dir2_Z.  Each is
// empty or " v1 v2 ...", one item per exchanger of positive thickness.
using ExchangerStrings = std::array<QString, 11>;

// `exchangers` is the configuration's mapping of parallel lists; `models`
// the models to look in (the first "Exchanger model" of the run's project with
// the exchanger's model name is used; without one the coefficients are " 0").
// With the model's laws ΔP = A V² + B V: d = B / ρ / ν / t and f = 2 A / ρ / t.
// Throws std::invalid_argument / std::out_of_range for missing lists, values
// that are not numbers, a run density or viscosity of 0 with a model, or a
// model whose points do not give its laws.
ExchangerStrings compute_exchangers_params(const RunRecord &run, const Json &exchangers,
                                           const std::vector<model::Model> &models);

}  // namespace run
