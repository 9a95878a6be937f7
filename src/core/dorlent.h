#pragma once
// Unit conversions, the short number text of tables and labels, and the input
// checks of every form.  Nothing here keeps state; everything may run on any thread.
#include <QString>

#include <concepts>
#include <cstdint>
#include <optional>
#include <variant>

#include "core/Journex.h"
#include "core/Json.h"

namespace dorlent {

// The module's logger ("dorlent"); the unit conversions write their errors to it.
journex::Logger logger();

// ---------------------------------------------------------------------------
// Unit conversions
// ---------------------------------------------------------------------------

inline constexpr const char *conversion_error_text = "Conversion Error";

// A converted value, or "Conversion Error" when the pair of units is unknown.
struct ConversionResult {
  std::optional<double> value;  // empty: "Conversion Error"

  bool ok() const { return value.has_value(); }
  explicit operator bool() const { return ok(); }
  // The converted double; only meaningful when ok().
  double operator*() const { return *value; }
  double value_or(double fallback) const { return value.value_or(fallback); }
  // The value as Python's str() writes it (12.0, 1e-05), or "Conversion Error".
  QString text() const;
  // A json number, or the json text "Conversion Error".
  Json to_json() const;

  bool operator==(const ConversionResult &) const = default;
};

// All nine take the value, the unit it is given in and the wanted unit.  Unit
// names are compared exactly (case and blanks count).  An unknown unit on
// either side logs one error line and gives "Conversion Error"; nothing throws.
// Every pair has its own factor, approximations included: the stored values
// were computed with these exact factors.
//   length: "in" "mm" "m" "ft" "km" "naut. miles"
//   area: "in²" "mm²" "m²" "ft²"
//   velocity: "m/s" "kph" "mph" "kn" "ft/min"
//   mass: "kg" "lbs"
//   mass flow rate: "kg/s" "lbs/s" "kg/min" "lbs/min"
//   power: "W" "kW" "HP"
//   density: "kg/m³" "lb/ft³"
//   kinematic viscosity: "m²/s" "cSt" "ft²/s"
//   angle: "°" (degrees) "%" (slope, 100 times the tangent)
ConversionResult length_unit_conversion(double to_be_converted_value,
                                        const QString &to_be_converted_unit,
                                        const QString &unit_to_convert_to);
ConversionResult area_unit_conversion(double to_be_converted_value,
                                      const QString &to_be_converted_unit,
                                      const QString &unit_to_convert_to);
ConversionResult velocity_unit_conversion(double to_be_converted_value,
                                          const QString &to_be_converted_unit,
                                          const QString &unit_to_convert_to);
ConversionResult mass_unit_conversion(double to_be_converted_value,
                                      const QString &to_be_converted_unit,
                                      const QString &unit_to_convert_to);
ConversionResult mass_flow_rate_unit_conversion(double to_be_converted_value,
                                                const QString &to_be_converted_unit,
                                                const QString &unit_to_convert_to);
ConversionResult power_unit_conversion(double to_be_converted_value,
                                       const QString &to_be_converted_unit,
                                       const QString &unit_to_convert_to);
ConversionResult density_unit_conversion(double to_be_converted_value,
                                         const QString &to_be_converted_unit,
                                         const QString &unit_to_convert_to);
ConversionResult viscokin_unit_conversion(double to_be_converted_value,
                                          const QString &to_be_converted_unit,
                                          const QString &unit_to_convert_to);
ConversionResult angle_unit_conversion(double to_be_converted_value,
                                       const QString &to_be_converted_unit,
                                       const QString &unit_to_convert_to);

// ---------------------------------------------------------------------------
// Short number text
// ---------------------------------------------------------------------------

// Fixed notation with `f_value` decimals (correctly rounded, ties to even),
// then trailing zeros and a trailing point removed; "-0" becomes "0".
// 1.6666666666666667 -> 1.6667, 100.0 -> 100, -0.00001 -> 0, nan -> nan.
// A text ("NA", "TBD", "Conversion Error") comes back unchanged.
QString float_to_string(double input_value, int f_value = 4);
QString float_to_string(const QString &input_value, int f_value = 4);
QString float_to_string(const char *input_value, int f_value = 4);
QString float_to_string(const ConversionResult &input_value, int f_value = 4);
// A json number is written as above, a json text comes back unchanged; any
// other json value is a caller's mistake and throws std::invalid_argument.
QString float_to_string(const Json &input_value, int f_value = 4);
// An integer is written as the equal double.
template <std::integral T>
QString float_to_string(T input_value, int f_value = 4) {
  return float_to_string(static_cast<double>(input_value), f_value);
}

// ---------------------------------------------------------------------------
// Input checks
// ---------------------------------------------------------------------------

// What a check gives back: accepted or not, the caller's label unchanged, and
// the payload: the refusal text when refused; when accepted, the text itself
// (name, text and title checks), the double (float checks) or the integer.
// Forms also build fixed results of their own: {false, label, QString("...")}.
struct CheckResult {
  using Payload = std::variant<QString, double, std::int64_t>;

  bool accepted = false;
  QString label;
  Payload payload;

  // The payload as Python's str() writes it: the text, 2.5, 12.
  QString text() const;
  // The accepted number (an integer payload as the equal double).  Throws
  // std::bad_variant_access on a text payload.
  double number() const;
  // The accepted integer.  Throws std::bad_variant_access unless the payload is one.
  std::int64_t integer() const;

  bool operator==(const CheckResult &) const = default;
};

// Names of projects, analyses, geometries, configurations, models, objectives,
// vortex-lattice parts and probes: not blank, fewer than 30 characters, only
// ASCII letters, digits and ° % = + - _ @ ², not starting with '-'.
CheckResult check_name(const QString &label, const QString &given_string);
// Names of the parts of a geometry: not blank, fewer than 30 characters, ASCII
// letters, digits and '-', starting with a letter.
CheckResult check_of_pid_name(const QString &label, const QString &given_string);
// Comments: fewer than 1000 characters.
CheckResult check_text(const QString &label, const QString &given_string);
// Chart titles and curve names: at most 30 characters, no line break; blank
// only when `empty_accepted`.
CheckResult check_title(const QString &label, const QString &given_string,
                        bool empty_accepted = true);
// A decimal number with '.' as separator, blanks around it ignored, within the
// inclusive bounds that are given.  nan and the infinities are refused.
CheckResult check_float(const QString &label, const QString &given_string,
                        std::optional<double> min = std::nullopt,
                        std::optional<double> max = std::nullopt);
// As check_float, and strictly greater than 0.
CheckResult check_positive_non_zero_float(const QString &label, const QString &given_string,
                                          std::optional<double> min = std::nullopt,
                                          std::optional<double> max = std::nullopt);
// A whole decimal number (64 bits), blanks around it ignored, within the
// inclusive bounds that are given.
CheckResult check_integer(const QString &label, const QString &given_string,
                          std::optional<double> min = std::nullopt,
                          std::optional<double> max = std::nullopt);

// The readings the checks use, for forms that read a field already checked:
// the double of a finite decimal number, or the integer of a whole number.
std::optional<double> text_to_double(const QString &text);
std::optional<std::int64_t> text_to_integer(const QString &text);

}  // namespace dorlent
