#pragma once
// Number and value text exactly as Python writes it.  Every number that a user
// or a file sees goes through here (never QString::number or std::to_string):
// the files and messages must match what the original Python program wrote.
#include <QString>
#include <cstdint>
#include <string>

#include "core/Json.h"

namespace pytext {

// Python's repr(float) / str(float): the shortest text that reads back as the
// same double; fixed notation for 1e-4 <= |x| < 1e16, exponent notation
// otherwise ("1e-05", "2.5e+16"); "nan", "inf", "-inf"; "-0.0".
std::string repr_std(double value);
QString repr(double value);

// Python's str(int).
QString str(std::int64_t value);

// Python's str() / repr() of a json value as Python would hold it after
// json.load: None, True/False, int, float, str, list, dict.
QString str(const Json &value);
QString repr(const Json &value);
// repr() of a Python text: single quotes unless the text holds ' and no ".
QString repr_string(const QString &text);

// Python's "%.Nf" % x (correctly rounded from the exact binary value).
QString format_fixed(double value, int decimals);
// Python's round(x, n) for a float, as a double.
double round_half_even(double value, int decimals);

// Python's float(text): accepts surrounding blanks, "nan", "inf", "infinity"
// in any case, underscores between digits.  Returns false when Python raises.
bool parse_float(const QString &text, double &out);
// Python's int(text): surrounding blanks, a sign, digits, underscores between digits.
bool parse_int(const QString &text, std::int64_t &out);

}  // namespace pytext
