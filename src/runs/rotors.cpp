/*
 * Builds the rotor part of a run's parameters from JSON lists that hold one item per rotor.
 * compute_rotor_params appends each rotor's values to the parameter strings, then works out the
 * axial air speed and, for a turning rotor with a power model, asks that model for its table.
 * Malformed lists or numbers raise exceptions, while a rotor without a usable model just gets no
 * table.
 */
#include "runs/rotors.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "core/Model.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "morvix/PowerModelDataSet.h"
#include "morvix/morvix.h"
#include "runs/Run.h"

namespace run {
namespace {

// Checks the list before reading it, so bad input gives an error that names the key. The result
// refers into `rotors`, which must outlive it.
const Json &rotor_value(const Json &rotors, const char *key, std::size_t i) {
  if (!rotors.is_object() || !rotors.contains(key) || !rotors.at(key).is_array())
    throw std::invalid_argument(std::string("the rotors hold no list \"") + key + "\"");
  const Json &list = rotors.at(key);
  if (i >= list.size())
    throw std::out_of_range(std::string("the rotors' list \"") + key + "\" is too short");
  return list.at(i);
}

double number(const Json &value, const char *what) {
  if (!value.is_number()) throw std::invalid_argument(std::string(what) + " is not a number");
  return value.get<double>();
}

// A name that is not a string, such as null, means no model. The pointer refers into `models` and
// holds only while that vector is unchanged.
const model::Model *rotor_model(const std::vector<model::Model> &models, const QString &project,
                                const Json &name) {
  if (!name.is_string()) return nullptr;
  const QString model_name = QString::fromStdString(name.get<std::string>());
  for (const model::Model &m : models)
    if (m.parent_project_name == project && m.type.startsWith(QLatin1String("Power")) &&
        m.name == model_name)
      return &m;
  return nullptr;
}

}  // namespace

// Projects the air velocity on the reversed rotor axis. At 100 with both angles 0 the air moves
// along +x: axis (-2, 0, 0) gives 200 / 2 = 100, and axis (1, 0, 0) gives -100, which is returned
// as 0.
double prop_axial_velocity(double velocity, double aoa_deg, double aos_deg, double x, double y,
                           double z) {
  const double a = aoa_deg * std::numbers::pi / 180;
  const double b = aos_deg * std::numbers::pi / 180;
  const double air_velocity_x = std::cos(b) * std::cos(a) * velocity;
  const double air_velocity_y = std::cos(a) * std::sin(b) * velocity;
  const double air_velocity_z = -1 * std::sin(a) * velocity;
  const double scalar_prod = (-x) * air_velocity_x + (-y) * air_velocity_y + (-z) * air_velocity_z;
  const double norm = std::sqrt(x * x + y * y + z * z);
  if (norm == 0) throw std::domain_error("a rotor axis has length 0");
  const double axial = scalar_prod / norm;
  return axial < 0 ? 0.0 : axial;
}

RotorParams compute_rotor_params(const RunRecord &run, const Json &rotors,
                                 const std::vector<model::Model> &models) {
  // Items with 12 decimals, in runParameters order after the blade count,
  // speed, inlet mode and minimum angle.
  static const char *const vector_keys[] = {"rotorAxisX",   "rotorAxisY",   "rotorAxisZ",
                                            "rotorCentreX", "rotorCentreY", "rotorCentreZ",
                                            "rotorRefDirX", "rotorRefDirY", "rotorRefDirZ"};
  RotorParams params;
  if (!rotors.is_object() || !rotors.contains("rotorRPM") || !rotors.at("rotorRPM").is_array())
    throw std::invalid_argument("the rotors hold no list \"rotorRPM\"");
  // The speed list sets the number of rotors. A shorter list under another key raises an
  // exception, and extra items there are ignored.
  const std::size_t n = rotors.at("rotorRPM").size();
  for (std::size_t i = 0; i < n; ++i) {
    const Json &rpm = rotor_value(rotors, "rotorRPM", i);
    // The tables of the power models are made for one blade.
    params.strings[0] += QStringLiteral(" 1");
    params.strings[1] += QLatin1Char(' ') + dorlent::float_to_string(rpm, 12);
    params.strings[2] += QLatin1Char(' ') + pytext::str(rotor_value(rotors, "rotorInletMode", i));
    params.strings[3] += QStringLiteral(" -3");
    for (int k = 0; k < 9; ++k)
      params.strings[4 + k] +=
          QLatin1Char(' ') + dorlent::float_to_string(rotor_value(rotors, vector_keys[k], i), 12);

    // Computed before the model is looked up, so an axis of length 0 is an error even for a rotor
    // without a model.
    const double axial =
        prop_axial_velocity(run.velocity, run.aoa, run.aos,
                            number(rotor_value(rotors, "rotorAxisX", i), "a rotor axis"),
                            number(rotor_value(rotors, "rotorAxisY", i), "a rotor axis"),
                            number(rotor_value(rotors, "rotorAxisZ", i), "a rotor axis"));
    const model::Model *m =
        rotor_model(models, run.parent_project_name, rotor_value(rotors, "model_name", i));
    // The strings above are already filled, so they keep one value per rotor even when no table
    // follows.
    if (!m) continue;
    const double speed = number(rpm, "a rotor speed");
    if (speed == 0) continue;
    // A model of another type that begins with "Power" gives no table.
    const std::unique_ptr<morvix::PowerModelDataSet> dataset = morvix::make_power_model(*m);
    if (!dataset) continue;
    const morvix::AltitudeResult altitude = morvix::interpolate_altitude(run.density);
    if (!altitude) throw std::domain_error(altitude.error.toStdString());
    // The table is asked for by the size of the speed; its sign remains in the speed string.
    const QString table_text =
        dataset->get_fvOptions_tables(altitude.altitude, axial, std::fabs(speed));
    // Rotors are numbered from 1 and skipped ones leave a gap: tables for the first and third
    // rotor carry 1 and 3.
    if (!table_text.isEmpty()) params.tables.emplace_back(static_cast<int>(i) + 1, table_text);
  }
  return params;
}

}  // namespace run
