#pragma once
// The rotors of a configuration in a run's case: thirteen value strings for
// "runParameters" and, for each turning rotor driven by a power model of the
// run's project, its OpenFOAM rotor table ("rotorCoeffs" + position from 1).
#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "core/Json.h"

namespace model {
class Model;
}

namespace run {

struct RunRecord;

struct RotorParams {
  // In runParameters order: rotorNblades, rotorRPM, rotorInletMode,
  // rotorMinAoa, rotorAxisX/Y/Z, rotorCentreX/Y/Z, rotorRefDirX/Y/Z.  Each is
  // empty (no rotor) or " v1 v2 ...", one item per rotor.
  std::array<QString, 13> strings;
  // (rotor position from 1, table text) for the rotors that get a table.
  std::vector<std::pair<int, QString>> tables;
};

// The air speed through a rotor disk of axis (x, y, z) for the run's velocity,
// angle of attack and sideslip: the air velocity projected on the reversed
// axis, never negative.  Throws std::domain_error for an axis of length 0.
double prop_axial_velocity(double velocity, double aoa_deg, double aos_deg, double x, double y,
                           double z);

// `rotors` is the configuration's mapping of parallel lists; `models` the
// models to look in.  Throws std::invalid_argument / std::out_of_range /
// std::domain_error for short lists, values that are not numbers, an axis of
// length 0, a power model without the values of its type, or a run density
// outside the standard atmosphere for a rotor that gets a table.
RotorParams compute_rotor_params(const RunRecord &run, const Json &rotors,
                                 const std::vector<model::Model> &models);

}  // namespace run
