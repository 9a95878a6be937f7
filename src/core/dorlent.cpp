/*
 * Converts values between units, turns numbers into short text and checks input text. A
 * table-based conversion finds its row and column by unit name and applies that cell's operations;
 * an unknown unit logs an error and gives a ConversionResult without a value, which the text and
 * JSON forms replace with conversion_error_text. float_to_string trims fixed-point text, and its
 * overloads let texts and failed conversions through. The check functions return a CheckResult
 * holding either the accepted value or the refusal message, so a caller must look at its flag
 * before using the payload.
 */
#include "core/dorlent.h"

#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/pytext.h"

namespace dorlent {

journex::Logger logger() {
  // Asked of the registry on each use (errors only) so that the logger always
  // writes where the journex set-up currently points.
  return journex::Journexiguration::initialize_logger("dorlent");
}

// ---------------------------------------------------------------------------
// Unit conversions
// ---------------------------------------------------------------------------

namespace {

// One cell of a conversion table: up to two operations applied in order.
struct Op {
  char kind = 0;  // '*', '/' or 0 (nothing)
  double factor = 0.0;
};
// Two steps let a cell keep exact factors instead of one rounded product: mph to ft/min is times
// 5280, then over 60, so 60 mph gives 5280.
struct Cell {
  Op first;
  Op second;
};

constexpr Op times(double a) {
  return {'*', a};
}
constexpr Op over(double a) {
  return {'/', a};
}
// Both operations keep kind 0, so apply() hands the value back untouched; used on the diagonal,
// where source and target unit are equal.
constexpr Cell same{};
constexpr Cell cell(Op a) {
  return {a, {}};
}
constexpr Cell cell(Op a, Op b) {
  return {a, b};
}

double apply(Op op, double x) {
  switch (op.kind) {
    case '*':
      return x * op.factor;
    case '/':
      return x / op.factor;
    default:
      return x;
  }
}

// Rows are source units, columns target units, in the order of `units`.
struct Table {
  std::vector<std::u16string_view> units;
  // Must be square, with as many rows, and cells in each row, as there are units: convert() uses
  // positions in `units` as both indexes.
  std::vector<std::vector<Cell>> cells;
};

// The match is exact, with no trimming or change of case, so "in2" does not find "in²". Gives -1
// for an unknown unit.
int unit_index(const Table &table, const QString &unit) {
  const QStringView view(unit);
  for (size_t i = 0; i < table.units.size(); ++i)
    if (view == QStringView(table.units[i].data(), static_cast<qsizetype>(table.units[i].size())))
      return static_cast<int>(i);
  return -1;
}

// Shared ending of the failed conversions: it logs the value with both units at error level, which
// also reaches the release log, and returns a result without a value.
ConversionResult conversion_error(double x, const QString &from, const QString &to) {
  const QString message =
      "Conversion error : could not convert : " + pytext::repr(x) + " " + from + " to " + to;
  logger()->error("{}", message.toStdString());
  return {};
}

// Both units are looked up before any arithmetic, so an unknown unit fails even when source and
// target are the same text.
ConversionResult convert(const Table &table, double x, const QString &from, const QString &to) {
  const int row = unit_index(table, from);
  if (row < 0) return conversion_error(x, from, to);
  const int column = unit_index(table, to);
  if (column < 0) return conversion_error(x, from, to);
  const Cell &c = table.cells[row][column];
  // The order matters for the reader of a table: first is applied to x, second to its result. For
  // HP to W, 1 * 1000 / 1.341022 gives about 745.7.
  return {apply(c.second, apply(c.first, x))};
}

// The static tables are built on first use and live to the end of the run, so the returned
// reference stays valid. Some opposite factors are rounded separately, and a round trip may not
// return the start value: 1852 m gives 1.00008 naut. miles, which gives about 1852.148 m.
const Table &length_table() {
  static const Table table{
      {u"in", u"mm", u"m", u"ft", u"km", u"naut. miles"},
      {
          {same, cell(times(25.4)), cell(times(0.0254)), cell(over(12)), cell(times(2.54e-05)),
           cell(times(1.3715e-05))},
          {cell(over(25.4)), same, cell(times(0.001)), cell(over(304.8)), cell(over(1000000)),
           cell(times(0.54), over(1000000))},
          {cell(over(0.0254)), cell(times(1000)), same, cell(over(0.3048)), cell(over(1000)),
           cell(times(0.00054))},
          {cell(times(12)), cell(times(304.8)), cell(times(0.3048)), same, cell(times(0.0003048)),
           cell(times(0.0001645788))},
          {cell(over(0.0254), times(1000)), cell(times(1000000)), cell(times(1000)),
           cell(over(0.3048), times(1000)), same, cell(times(0.54))},
          {cell(times(72913.42)), cell(times(1000000), times(1.852)),
           cell(times(1000), times(1.852)), cell(times(6076.118)), cell(times(1.852)), same},
      }};
  return table;
}

// Some cells apply the length factor twice: 1 in² is 1 * 0.0254 * 0.0254 = 0.00064516 m².
const Table &area_table() {
  static const Table table{
      {u"in²", u"mm²", u"m²", u"ft²"},
      {
          {same, cell(times(645.16)), cell(times(0.0254), times(0.0254)), cell(over(144))},
          {cell(over(645.16)), same, cell(times(1e-06)), cell(over(92903.04))},
          {cell(over(0.0254), over(0.0254)), cell(times(1000000)), same,
           cell(over(0.3048), over(0.3048))},
          {cell(times(144)), cell(times(92903.04)), cell(times(0.3048), times(0.3048)), same},
      }};
  return table;
}

// Opposite cells use the same factor with times and over where possible: 10 m/s * 3.6 is 36 kph,
// and 36 / 3.6 is 10 again.
const Table &velocity_table() {
  static const Table table{{u"m/s", u"kph", u"mph", u"kn", u"ft/min"},
                           {
                               {same, cell(times(3.6)), cell(times(2.236936)),
                                cell(times(1.943844)), cell(times(196.8503937008))},
                               {cell(over(3.6)), same, cell(times(0.6213712)),
                                cell(times(0.5399565)), cell(times(54.6806649169))},
                               {cell(times(0.44704)), cell(times(1.609344)), same,
                                cell(times(0.8689758)), cell(times(5280), over(60))},
                               {cell(over(1.943844)), cell(over(0.5399565)), cell(over(0.8689758)),
                                same, cell(times(101.2685914261))},
                               {cell(over(196.8503937008)), cell(over(54.6806649169)),
                                cell(times(60), over(5280)), cell(over(101.2685914261)), same},
                           }};
  return table;
}

const Table &mass_table() {
  static const Table table{{u"kg", u"lbs"},
                           {
                               {same, cell(times(2.204623))},
                               {cell(over(2.204623)), same},
                           }};
  return table;
}

// The mass and time factors are merged into one number: kg/s to lbs/min is 2.204623 * 60 =
// 132.27738.
const Table &mass_flow_rate_table() {
  static const Table table{
      {u"kg/s", u"lbs/s", u"kg/min", u"lbs/min"},
      {
          {same, cell(times(2.204623)), cell(times(60)), cell(times(132.27738))},
          {cell(over(2.204623)), same, cell(times(27.215537532)), cell(times(60))},
          {cell(over(60)), cell(times(0.036743717)), same, cell(times(2.204623))},
          {cell(over(132.27738)), cell(over(60)), cell(over(2.204623)), same},
      }};
  return table;
}

const Table &power_table() {
  static const Table table{{u"W", u"kW", u"HP"},
                           {
                               {same, cell(over(1000)), cell(times(1.341022), over(1000))},
                               {cell(times(1000)), same, cell(times(1.341022))},
                               {cell(times(1000), over(1.341022)), cell(over(1.341022)), same},
                           }};
  return table;
}

const Table &density_table() {
  static const Table table{{u"kg/m³", u"lb/ft³"},
                           {
                               {same, cell(times(0.062427961))},
                               {cell(over(0.062427961)), same},
                           }};
  return table;
}

// One m²/s is 1000000 cSt, so 1 cSt comes out as 0.000001 m²/s.
const Table &viscokin_table() {
  static const Table table{{u"m²/s", u"cSt", u"ft²/s"},
                           {
                               {same, cell(times(1000000)), cell(times(10.763910417))},
                               {cell(over(1000000)), same, cell(times(1.0764e-05))},
                               {cell(over(10.763910417)), cell(over(1.0764e-05)), same},
                           }};
  return table;
}

}  // namespace

// Without a value the fixed error text takes the number's place, so the result can be shown
// without a test.
QString ConversionResult::text() const {
  return value ? pytext::repr(*value) : QString(conversion_error_text);
}

Json ConversionResult::to_json() const {
  return value ? Json(*value) : Json(conversion_error_text);
}

ConversionResult length_unit_conversion(double to_be_converted_value,
                                        const QString &to_be_converted_unit,
                                        const QString &unit_to_convert_to) {
  return convert(length_table(), to_be_converted_value, to_be_converted_unit, unit_to_convert_to);
}

ConversionResult area_unit_conversion(double to_be_converted_value,
                                      const QString &to_be_converted_unit,
                                      const QString &unit_to_convert_to) {
  return convert(area_table(), to_be_converted_value, to_be_converted_unit, unit_to_convert_to);
}

ConversionResult velocity_unit_conversion(double to_be_converted_value,
                                          const QString &to_be_converted_unit,
                                          const QString &unit_to_convert_to) {
  return convert(velocity_table(), to_be_converted_value, to_be_converted_unit, unit_to_convert_to);
}

ConversionResult mass_unit_conversion(double to_be_converted_value,
                                      const QString &to_be_converted_unit,
                                      const QString &unit_to_convert_to) {
  return convert(mass_table(), to_be_converted_value, to_be_converted_unit, unit_to_convert_to);
}

ConversionResult mass_flow_rate_unit_conversion(double to_be_converted_value,
                                                const QString &to_be_converted_unit,
                                                const QString &unit_to_convert_to) {
  return convert(mass_flow_rate_table(), to_be_converted_value, to_be_converted_unit,
                 unit_to_convert_to);
}

ConversionResult power_unit_conversion(double to_be_converted_value,
                                       const QString &to_be_converted_unit,
                                       const QString &unit_to_convert_to) {
  return convert(power_table(), to_be_converted_value, to_be_converted_unit, unit_to_convert_to);
}

ConversionResult density_unit_conversion(double to_be_converted_value,
                                         const QString &to_be_converted_unit,
                                         const QString &unit_to_convert_to) {
  return convert(density_table(), to_be_converted_value, to_be_converted_unit, unit_to_convert_to);
}

ConversionResult viscokin_unit_conversion(double to_be_converted_value,
                                          const QString &to_be_converted_unit,
                                          const QString &unit_to_convert_to) {
  return convert(viscokin_table(), to_be_converted_value, to_be_converted_unit, unit_to_convert_to);
}

// Needs no table, since the step between degrees and a slope in percent is not linear: 45° is
// tan(45°) * 100 = 100 %, and 100 % is atan(1) = 45°. The way back yields angles between -90° and
// 90° only, so 135° becomes -100 % and returns as -45°.
ConversionResult angle_unit_conversion(double to_be_converted_value,
                                       const QString &to_be_converted_unit,
                                       const QString &unit_to_convert_to) {
  constexpr double pi = 3.141592653589793;
  const double x = to_be_converted_value;
  const QString degrees = QString::fromUtf16(u"°");
  const QString percent = "%";
  const bool from_deg = to_be_converted_unit == degrees;
  const bool from_pct = to_be_converted_unit == percent;
  const bool to_deg = unit_to_convert_to == degrees;
  const bool to_pct = unit_to_convert_to == percent;
  // Both units must be known before they are compared; otherwise the same unknown unit on both
  // sides would pass as equal.
  if ((!from_deg && !from_pct) || (!to_deg && !to_pct))
    return conversion_error(x, to_be_converted_unit, unit_to_convert_to);
  // Each unit is now either degrees or percent, so equal flags mean the same unit and the value
  // goes back unchanged.
  if (from_deg == to_deg) return {x};
  if (from_deg) return {std::tan(x * pi / 180) * 100};
  return {std::atan(x / 100) * 180 / pi};
}

// ---------------------------------------------------------------------------
// Short number text
// ---------------------------------------------------------------------------

QString float_to_string(double input_value, int f_value) {
  // A negative count of decimals is treated as 0.
  const int decimals = f_value > 0 ? f_value : 0;
  QString text = pytext::format_fixed(input_value, decimals);
  // Only the decimals are trimmed: with no point, the zeros are the number's own.
  if (text.contains('.')) {
    // Zeros go first, then a point left at the end: "2.500" becomes "2.5", and "3.000" becomes
    // "3." and then "3".
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == '0') --end;
    if (end > 0 && text[end - 1] == '.') --end;
    text.truncate(end);
  }
  // A tiny negative number can round to "-0.00", which the trimming turns into "-0"; the sign is
  // dropped here.
  if (text == "-0") return "0";
  return text;
}

// A text is taken as already formatted, so the number of decimals has no effect.
QString float_to_string(const QString &input_value, int) {
  return input_value;
}

QString float_to_string(const char *input_value, int) {
  return QString::fromUtf8(input_value);
}

QString float_to_string(const ConversionResult &input_value, int f_value) {
  return input_value ? float_to_string(*input_value, f_value) : QString(conversion_error_text);
}

// Chooses by the stored JSON type. A text such as "NA" comes back unchanged, while numbers and
// booleans are formatted with f_value decimals.
QString float_to_string(const Json &input_value, int f_value) {
  switch (input_value.type()) {
    case Json::value_t::string:
      return QString::fromStdString(input_value.get<std::string>());
    case Json::value_t::number_float:
      return float_to_string(input_value.get<double>(), f_value);
    case Json::value_t::number_integer:
      return float_to_string(input_value.get<std::int64_t>(), f_value);
    case Json::value_t::number_unsigned:
      return float_to_string(input_value.get<std::uint64_t>(), f_value);
    case Json::value_t::boolean:  // a number to Python: 1 or 0
      return float_to_string(input_value.get<bool>() ? 1.0 : 0.0, f_value);
    default:
      // Null, arrays and objects end here, with their dumped content in the message.
      throw std::invalid_argument("float_to_string: neither a number nor a text: " +
                                  input_value.dump());
  }
}

// ---------------------------------------------------------------------------
// Input checks
// ---------------------------------------------------------------------------

QString CheckResult::text() const {
  // Works for each payload type: a text, including a refusal message, comes back as it is, and
  // numbers are written out by pytext.
  if (const auto *s = std::get_if<QString>(&payload)) return *s;
  if (const auto *d = std::get_if<double>(&payload)) return pytext::repr(*d);
  return pytext::str(std::get<std::int64_t>(payload));
}

// Accepts an integer or a double payload; integers beyond 2^53 may be rounded. A text payload, as
// after a refusal, throws std::bad_variant_access.
double CheckResult::number() const {
  if (const auto *i = std::get_if<std::int64_t>(&payload)) return static_cast<double>(*i);
  return std::get<double>(payload);
}

// Does not convert: a double payload throws std::bad_variant_access, so this fits results of
// check_integer, not of check_float.
std::int64_t CheckResult::integer() const {
  return std::get<std::int64_t>(payload);
}

namespace {

// Lengths are counted in characters, not UTF-16 units.
qsizetype character_count(const QString &text) {
  // A character outside the basic plane takes two units, a high and a low surrogate, and only the
  // first is counted: "a" followed by one emoji has three units but counts as 2.
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!text[i].isLowSurrogate()) ++count;
  return count;
}

// A text of white space alone counts as empty.
bool is_blank(const QString &text) {
  return text.trimmed().isEmpty();
}

// Compares code values because QChar's own letter test would also accept accented letters.
bool is_ascii_letter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool is_ascii_digit(QChar c) {
  return c.unicode() >= '0' && c.unicode() <= '9';
}

CheckResult refused(const QString &label, const QString &text) {
  return {false, label, text};
}

// An integer against a double bound, exactly (a 64-bit integer need not be a double).
bool integer_below(std::int64_t value, double bound) {
  // Comparing with a NaN bound is false in any case, and casting it to an integer would be
  // undefined, so it sets no limit.
  if (std::isnan(bound)) return false;
  if (bound > 9.2233720368547758e18) return true;  // bound >= 2^63
  if (bound < -9.2233720368547758e18) return false;
  // For an integer, value < bound is the same as value < ceil(bound): with 2.5 the ceiling is 3,
  // so 2 is below and 3 is not. The range tests around it keep the cast within 64 bits.
  const double ceiling = std::ceil(bound);
  if (ceiling >= 9.2233720368547758e18) return true;
  return value < static_cast<std::int64_t>(ceiling);
}
// Mirror of integer_below, with floor: for 2.5 the floor is 2, so 3 is above and 2 is not. Casting
// the value to double instead would turn 9007199254740993 into 9007199254740992 and miss that it
// exceeds a bound of 9007199254740992.
bool integer_above(std::int64_t value, double bound) {
  if (std::isnan(bound)) return false;
  if (bound >= 9.2233720368547758e18) return false;
  if (bound < -9.2233720368547758e18) return true;
  return value > static_cast<std::int64_t>(std::floor(bound));
}

const char *const not_decimal_text =
    "Error : input must be decimal number with . as the decimal separator.";

// Bounds are inclusive: with a minimum of 0, the value 0 passes. A bound left out is not tested,
// and the minimum is tested first, so its message wins.
CheckResult check_bounds(const QString &label, double value, std::optional<double> min,
                         std::optional<double> max) {
  if (min && value < *min)
    return refused(label,
                   "Error : out of bounds value. It should be more than " + pytext::repr(*min));
  if (max && value > *max)
    return refused(label,
                   "Error : out of bounds value. It should be less than " + pytext::repr(*max));
  return {true, label, value};
}

}  // namespace

// Gives nothing both for text that does not parse and for a value that is not finite, so callers
// report the two cases alike.
std::optional<double> text_to_double(const QString &text) {
  double value = 0.0;
  // nan and the infinities (words or overflow) would pass every bound and reach the files.
  if (!pytext::parse_float(text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int64_t> text_to_integer(const QString &text) {
  std::int64_t value = 0;
  if (!pytext::parse_int(text, value)) return std::nullopt;
  return value;
}

// The tests run in order and the first failure supplies the message. An accepted name is returned
// as given, without trimming; spaces inside or around it are refused by the character test.
CheckResult check_name(const QString &label, const QString &given_string) {
  if (is_blank(given_string)) return refused(label, "Error : input is empty");
  // The limit itself is refused: 29 characters pass, 30 do not.
  if (character_count(given_string) >= 30)
    return refused(label, "Error : input should be less than 30 characters");
  static const QString others = QString::fromUtf16(u"°%=+-_@²");
  // Goes through UTF-16 units, so a character outside the basic plane is refused at its first
  // surrogate.
  for (QChar c : given_string)
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && !others.contains(c))
      return refused(label, QString::fromUtf16(u"Error : only letters, numbers and ° % = + - _ @ ² "
                                               u"are accepted. (no spaces, and no accents)"));
  // Names reach outside programs as arguments, which read a leading '-' as an option.
  if (given_string.startsWith(QLatin1Char('-')))
    return refused(label, "Error : a name cannot start with -");
  return {true, label, given_string};
}

// Narrower than check_name: of the signs only '-' is allowed, and the first character must be a
// letter. "wing-2" passes, "2-wing" does not.
CheckResult check_of_pid_name(const QString &label, const QString &given_string) {
  if (is_blank(given_string)) return refused(label, "Error : input is empty");
  if (character_count(given_string) >= 30)
    return refused(label, "Error : input should be less than 30 characters");
  for (QChar c : given_string)
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-')
      return refused(
          label, "Error : only letters, numbers and - are accepted. (no spaces, and no accents)");
  // Index 0 exists because the blank test above has already refused an empty text.
  if (!is_ascii_letter(given_string[0]))
    return refused(label, "Error : a part name must always start with a letter.");
  return {true, label, given_string};
}

// Only the length is limited, to 999 characters; empty text, new lines and accents pass.
CheckResult check_text(const QString &label, const QString &given_string) {
  if (character_count(given_string) >= 1000)
    return refused(label, "Error : input should be less than 1000 characters");
  return {true, label, given_string};
}

// Any character but a line break is allowed, so spaces and accents pass. With empty_accepted, a
// text of spaces alone passes too.
CheckResult check_title(const QString &label, const QString &given_string, bool empty_accepted) {
  if (!empty_accepted && is_blank(given_string))
    return refused(label, "Error : input cannot be empty.");
  if (character_count(given_string) > 30)
    return refused(label, "Error : input should be less than 30 characters");
  // Both signs are tested, so a lone carriage return is refused as well as a line feed.
  if (given_string.contains('\n') || given_string.contains('\r'))
    return refused(label, "Error : input should not contain any new lines");
  return {true, label, given_string};
}

// The accepted payload is the parsed double, not the text, so text() on the result gives the
// number as pytext writes it.
CheckResult check_float(const QString &label, const QString &given_string,
                        std::optional<double> min, std::optional<double> max) {
  const auto value = text_to_double(given_string);
  if (!value) return refused(label, not_decimal_text);
  return check_bounds(label, *value, min, max);
}

CheckResult check_positive_non_zero_float(const QString &label, const QString &given_string,
                                          std::optional<double> min, std::optional<double> max) {
  const auto value = text_to_double(given_string);
  if (!value) return refused(label, not_decimal_text);
  // Comes before the bounds, so a minimum of 0 or less cannot let zero through: "0" is refused
  // here even with a minimum of 0.
  if (!(*value > 0)) return refused(label, "Error : input must be strictly superior to 0.");
  return check_bounds(label, *value, min, max);
}

// Bounds are doubles but the parsed value stays a 64-bit integer, compared through integer_below
// and integer_above without rounding. Both bounds are inclusive; a minimum of 2.5 refuses 2 and
// accepts 3.
CheckResult check_integer(const QString &label, const QString &given_string,
                          std::optional<double> min, std::optional<double> max) {
  const auto value = text_to_integer(given_string);
  if (!value) return refused(label, "Error : input cannot be interpreted as an integer number.");
  if (min && integer_below(*value, *min))
    return refused(label, "Error : out of bounds value. It should be equal or superior to " +
                              pytext::repr(*min));
  if (max && integer_above(*value, *max))
    return refused(label, "Error : out of bounds value. It should be equal or inferior to " +
                              pytext::repr(*max));
  // The payload is stored as an integer, which is what CheckResult::integer() requires.
  return {true, label, *value};
}

}  // namespace dorlent
