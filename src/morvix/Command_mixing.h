#pragma once
// The law of a "Command mixing model": the deflection of one moving part from
// the five command angles.  Each row covers a range of input angle and holds a
// coefficient and an offset per axis; an axis contributes
// angle * coefficient + offset of the first row whose end angle lies above its
// angle (the last row for exactly 180), and the result is the sum of the five.
// Read-only after construction.  All angles in degrees.
#include <QString>
#include <stdexcept>
#include <vector>

#include "core/Json.h"

namespace morvix {

// A query that no row answers (angle at or above every end angle other than
// 180, NaN, or a law without rows), or an axis that is none of the five.
class CommandMixingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Command_mixing {
 public:
  // Row layout: range_start_angle, range_end_angle, Pc, Po, Yc, Yo, Rc, Ro, Fc,
  // Fo, Ac, Ao.  A row needs its first two entries here; a query needs the
  // entries up to its axis's offset.
  // Throws std::invalid_argument when `values` is not a list of rows of
  // numbers, std::out_of_range when a row has fewer than two entries.
  explicit Command_mixing(const Json &values);
  explicit Command_mixing(std::vector<std::vector<double>> values);

  // Contribution of one axis ("pitch", "yaw", "roll", "flaps", "airbrake").
  // Throws CommandMixingError when no row answers or the axis is unknown,
  // std::out_of_range when the chosen row is too short.
  double get_axis_contribution(const QString &input_axis, double input_angle) const;
  // (((pitch + yaw) + roll) + flaps) + airbrake; the first failing axis fails all.
  double get_result_angle(double pitch_angle, double yaw_angle, double roll_angle,
                          double flaps_angle, double airbrake_angle) const;

  std::vector<std::vector<double>> values;  // the rows, in the caller's order
  std::vector<double> end_angles_of_ranges; // item 1 of each row, in row order
};

}  // namespace morvix
