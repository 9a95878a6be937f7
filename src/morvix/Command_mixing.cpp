/*
 * Parses rows of numbers, keeps each row's end angle beside it, and evaluates a linear law per
 * axis. The Json constructor delegates to the vector one, so both kinds of input meet the same row
 * length check. get_result_angle adds five get_axis_contribution calls, and each call selects its
 * own row because the five angles may fall in different ranges. The two public tables are matched
 * by index, so a change to one needs the same change in the other.
 */
#include "morvix/Command_mixing.h"

#include <string>

namespace morvix {
namespace {

std::vector<std::vector<double>> rows_of(const Json &values) {
  if (!values.is_array())
    throw std::invalid_argument("Command mixing values must be a list of rows");
  std::vector<std::vector<double>> rows;
  rows.reserve(values.size());
  for (const Json &row : values) {
    if (!row.is_array()) throw std::invalid_argument("A command mixing row must be a list");
    std::vector<double> numbers;
    numbers.reserve(row.size());
    for (const Json &item : row) {
      if (!item.is_number())
        throw std::invalid_argument("A command mixing row holds a value that is not a number");
      numbers.push_back(item.get<double>());
    }
    rows.push_back(std::move(numbers));
  }
  return rows;
}

}  // namespace

Command_mixing::Command_mixing(const Json &values) : Command_mixing(rows_of(values)) {}

Command_mixing::Command_mixing(std::vector<std::vector<double>> values)
    : values(std::move(values)) {
  // The parameter has the member's name and has already been moved from, so the rows must be read
  // through this->.
  end_angles_of_ranges.reserve(this->values.size());
  for (const auto &row : this->values) {
    if (row.size() < 2)
      throw std::out_of_range("A command mixing row needs its start and end angles");
    end_angles_of_ranges.push_back(row[1]);
  }
}

double Command_mixing::get_axis_contribution(const QString &input_axis,
                                             double input_angle) const {
  std::size_t axis_coef_int = 0;
  if (input_axis == "pitch")
    axis_coef_int = 2;
  else if (input_axis == "yaw")
    axis_coef_int = 4;
  else if (input_axis == "roll")
    axis_coef_int = 6;
  else if (input_axis == "flaps")
    axis_coef_int = 8;
  else if (input_axis == "airbrake")
    axis_coef_int = 10;
  else
    throw CommandMixingError("Unknown command mixing axis : " + input_axis.toStdString());
  // Each coefficient sits at an even index with its offset right after it: yaw uses items 4 and 5.
  const std::size_t axis_offset_int = axis_coef_int + 1;

  // The ranges follow each other up to 180: an angle equal to a range's end
  // belongs to the next range, and 180 itself to the last one.
  const std::vector<double> *chosen = nullptr;
  // The first match wins, so row order matters, and start angles are not tested. With ends -10, 10
  // and 180, an angle of 10 fails 10 < 10 and takes the third row. Testing for 180 inside the loop
  // keeps back() from being called on an empty law.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (input_angle == 180) {
      chosen = &values.back();
      break;
    }
    if (input_angle < end_angles_of_ranges[i]) {
      chosen = &values[i];
      break;
    }
  }
  if (!chosen)
    throw CommandMixingError("No command mixing range holds the " + input_axis.toStdString() +
                             " angle");
  if (chosen->size() <= axis_offset_int)
    throw std::out_of_range("The command mixing row has no " + input_axis.toStdString() +
                            " coefficient and offset");
  return input_angle * (*chosen)[axis_coef_int] + (*chosen)[axis_offset_int];
}

double Command_mixing::get_result_angle(double pitch_angle, double yaw_angle, double roll_angle,
                                        double flaps_angle, double airbrake_angle) const {
  double result = get_axis_contribution("pitch", pitch_angle);
  result += get_axis_contribution("yaw", yaw_angle);
  result += get_axis_contribution("roll", roll_angle);
  result += get_axis_contribution("flaps", flaps_angle);
  result += get_axis_contribution("airbrake", airbrake_angle);
  return result;
}

}  // namespace morvix
