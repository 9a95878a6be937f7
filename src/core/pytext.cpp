/*
 * Turns numbers and JSON values into the text Python prints for them, and reads number text back
 * under Python's syntax. Floats start from the digits of std::to_chars, which repr_std lays out in
 * fixed or exponent form; the recursive py_text sends floats through it and strings inside
 * containers through repr_string. Rounding goes through text too: round_half_even formats with
 * format_fixed and parses the result. The two parsers check the syntax with a regular expression
 * before they strip underscores and call std::from_chars.
 */
#include "core/pytext.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <regex>

namespace pytext {

std::string repr_std(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0.0) return std::signbit(value) ? "-0.0" : "0.0";

  // Shortest round-trip digits, as Python's repr takes them.
  char buf[64];
  // Without a precision argument to_chars gives the fewest digits that read back as the same
  // double, so 1500.0 arrives as "1.5e+03"; the code below only moves the point.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  std::string sign;
  if (sci[0] == '-') {
    sign = "-";
    sci.erase(0, 1);
  }
  const auto epos = sci.find('e');
  std::string mantissa = sci.substr(0, epos);
  const int exponent = std::stoi(sci.substr(epos + 1));
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int ndigits = static_cast<int>(digits.size());
  // The exponent alone picks the notation: 0.0001 has -4 and stays fixed, 0.00001 has -5 and
  // becomes "1e-05", 1e16 becomes "1e+16".
  if (exponent < -4 || exponent >= 16) {
    std::string out = sign + digits.substr(0, 1);
    if (ndigits > 1) out += "." + digits.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + ebuf;
  }
  // Three layouts follow. 0.00012 has digits "12" and decpt -3, giving "0." + "000" + "12"; 1500
  // has "15" and decpt 4, giving "15" + "00" + ".0"; 12.5 has "125" and decpt 2, giving "12.5".
  const int decpt = exponent + 1;  // digits before the decimal point
  std::string out = sign;
  if (decpt <= 0) {
    out += "0." + std::string(-decpt, '0') + digits;
  } else if (decpt >= ndigits) {
    out += digits + std::string(decpt - ndigits, '0') + ".0";
  } else {
    out += digits.substr(0, decpt) + "." + digits.substr(decpt);
  }
  return out;
}

QString repr(double value) { return QString::fromStdString(repr_std(value)); }

QString str(std::int64_t value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

QString repr_string(const QString &text) {
  // A text holding both kinds of quote falls back to single quotes, and the loop then puts a
  // backslash before each ' in it.
  const bool use_double = text.contains('\'') && !text.contains('"');
  const QChar quote = use_double ? '"' : '\'';
  QString out = quote;
  for (QChar c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == quote) out += QString("\\") + quote;
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      out += QString::asprintf("\\x%02x", c.unicode());
    else out += c;
  }
  return out + quote;
}

// as_repr matters only for a string at the top level. Containers pass true for their items, so
// str() of the string a gives a, while str() of a list holding it gives ['a'].
static QString py_text(const Json &value, bool as_repr) {
  switch (value.type()) {
    case Json::value_t::null: return "None";
    case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
    case Json::value_t::number_integer: return str(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return QString::number(value.get<std::uint64_t>());  // digits only, same as Python
    case Json::value_t::number_float: return repr(value.get<double>());
    case Json::value_t::string: {
      const QString s = QString::fromStdString(value.get<std::string>());
      return as_repr ? repr_string(s) : s;
    }
    case Json::value_t::array: {
      QStringList items;
      for (const auto &item : value) items << py_text(item, true);
      return "[" + items.join(", ") + "]";
    }
    case Json::value_t::object: {
      QStringList items;
      for (auto it = value.begin(); it != value.end(); ++it)
        items << repr_string(QString::fromStdString(it.key())) + ": " + py_text(it.value(), true);
      return "{" + items.join(", ") + "}";
    }
    default: return "None";
  }
}

QString str(const Json &value) { return py_text(value, false); }
QString repr(const Json &value) { return py_text(value, true); }

QString format_fixed(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The 512 bytes cover a sign, the 309 integer digits of the largest double, the point and 201
  // decimals; callers must ask for no more decimals than that.
  char buf[512];
  // std::to_chars is locale-independent and rounds the exact binary value, as Python does.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

double round_half_even(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Decimal text settles the rounding on the exact binary value: 0.125 to two places is a true tie
  // and goes to the even 0.12, while 2.675 is stored slightly below its decimal form and gives
  // 2.67.
  const std::string text = format_fixed(value, decimals).toStdString();
  double out = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

bool parse_float(const QString &text, double &out) {
  std::string s = text.trimmed().toStdString();
  // Underscores must stand between two digits, so "1_000" matches and "1__0" or "_1" does not;
  // "1." and ".5" both match. An empty text fails both patterns, which is why the first character
  // can be read without a check further down.
  static const std::regex number(
      R"(^[+-]?((\d(_?\d)*)(\.(\d(_?\d)*)?)?|\.\d(_?\d)*)([eE][+-]?\d(_?\d)*)?$)");
  static const std::regex special(R"(^[+-]?(nan|inf|infinity)$)", std::regex::icase);
  if (std::regex_match(s, special)) {
    const bool negative = s[0] == '-';
    std::string lower;
    for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("nan") != std::string::npos) out = negative ? -std::nan("") : std::nan("");
    else out = negative ? -INFINITY : INFINITY;
    return true;
  }
  if (!std::regex_match(s, number)) return false;
  std::string clean;
  for (char c : s)
    if (c != '_') clean += c;
  bool negative = false;
  size_t start = 0;
  // std::from_chars refuses a leading '+', so the sign is taken off here and applied at the end,
  // which also keeps "-0.0" a negative zero.
  if (clean[0] == '+' || clean[0] == '-') {
    negative = clean[0] == '-';
    start = 1;
  }
  double v = 0.0;
  auto res = std::from_chars(clean.data() + start, clean.data() + clean.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Python gives inf for overflow and 0.0 for underflow; from_chars reports both.
    const std::string body = clean.substr(start);
    const auto epos = body.find_first_of("eE");
    const bool tiny = epos != std::string::npos && body[epos + 1] == '-';
    v = tiny ? 0.0 : INFINITY;
  } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

bool parse_int(const QString &text, std::int64_t &out) {
  std::string s = text.trimmed().toStdString();
  static const std::regex integer(R"(^[+-]?\d(_?\d)*$)");
  if (!std::regex_match(s, integer)) return false;
  std::string clean;
  // The '+' goes because std::from_chars refuses it, but a '-' has to stay for it to read.
  for (char c : s)
    if (c != '_' && c != '+') clean += c;
  auto res = std::from_chars(clean.data(), clean.data() + clean.size(), out);
  // A number beyond 64 bits, such as 9223372036854775808, passes the pattern but fails here, and
  // out keeps its old value.
  return res.ec == std::errc() && res.ptr == clean.data() + clean.size();
}

}  // namespace pytext
