#include "core/pyjson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/pytext.h"

namespace pyjson {
namespace {

// ---------------------------------------------------------------- writer

const char kHex[] = "0123456789abcdef";

void append_u_escape(std::string &out, unsigned unit) {
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

// Decodes one (generalised) UTF-8 sequence at s[i]; returns the code point and
// advances i.  A byte that starts no valid sequence is taken as Latin-1, so the
// writer never fails on bad input.
std::uint32_t next_code_point(const std::string &s, std::size_t &i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k]) & 0x3F); };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if (b0 >= 0xC2 && b0 < 0xE0 && cont(i + 1)) {
    const std::uint32_t cp = ((b0 & 0x1Fu) << 6) | byte(i + 1);
    i += 2;
    return cp;
  }
  if (b0 >= 0xE0 && b0 < 0xF0 && cont(i + 1) && cont(i + 2)) {
    const std::uint32_t cp = ((b0 & 0x0Fu) << 12) | (byte(i + 1) << 6) | byte(i + 2);
    if (cp >= 0x800) {
      i += 3;
      return cp;
    }
  }
  if (b0 >= 0xF0 && b0 < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    const std::uint32_t cp =
        ((b0 & 0x07u) << 18) | (byte(i + 1) << 12) | (byte(i + 2) << 6) | byte(i + 3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      i += 4;
      return cp;
    }
  }
  ++i;
  return b0;
}

void write_string(std::string &out, const std::string &s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint32_t cp = next_code_point(s, i);
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      default: break;
    }
    if (cp >= 0x20 && cp <= 0x7E) {
      out += static_cast<char>(cp);
    } else if (cp >= 0x10000) {
      const std::uint32_t v = cp - 0x10000;
      append_u_escape(out, 0xD800 | (v >> 10));
      append_u_escape(out, 0xDC00 | (v & 0x3FF));
    } else {
      append_u_escape(out, cp);
    }
  }
  out += '"';
}

void write_float(std::string &out, double v) {
  if (std::isnan(v)) out += "NaN";
  else if (std::isinf(v)) out += v > 0 ? "Infinity" : "-Infinity";
  else out += pytext::repr_std(v);
}

void newline(std::string &out, int indent, int level) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(level), ' ');
}

void write_value(std::string &out, const Json &v, int indent, int level) {
  switch (v.type()) {
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
    case Json::value_t::number_float: write_float(out, v.get<double>()); return;
    case Json::value_t::string: write_string(out, v.get_ref<const std::string &>()); return;
    case Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto &item : v) {
        if (!first) out += indent >= 0 ? "," : ", ";
        first = false;
        if (indent >= 0) newline(out, indent, level + 1);
        write_value(out, item, indent, level + 1);
      }
      if (indent >= 0) newline(out, indent, level);
      out += ']';
      return;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += indent >= 0 ? "," : ", ";
        first = false;
        if (indent >= 0) newline(out, indent, level + 1);
        write_string(out, it.key());
        out += ": ";
        write_value(out, it.value(), indent, level + 1);
      }
      if (indent >= 0) newline(out, indent, level);
      out += '}';
      return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: out += "null"; return;
  }
}

// ---------------------------------------------------------------- reader

constexpr int kMaxDepth = 990;  // Python's recursion limit stops a little under 1000

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  Json document() {
    check_utf8();
    if (s_.size() >= 3 && static_cast<unsigned char>(s_[0]) == 0xEF &&
        static_cast<unsigned char>(s_[1]) == 0xBB && static_cast<unsigned char>(s_[2]) == 0xBF)
      fail("Unexpected UTF-8 BOM (decode using utf-8-sig)");
    skip_ws();
    Json v = value(0);
    skip_ws();
    if (pos_ != s_.size()) fail("Extra data");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string &what) const { throw ParseError(what, pos_); }

  void check_utf8() {
    std::size_t i = 0;
    while (i < s_.size()) {
      const auto b0 = static_cast<unsigned char>(s_[i]);
      std::size_t n = 0;
      std::uint32_t cp = 0;
      if (b0 < 0x80) {
        ++i;
        continue;
      } else if (b0 >= 0xC2 && b0 < 0xE0) {
        n = 1;
        cp = b0 & 0x1F;
      } else if (b0 >= 0xE0 && b0 < 0xF0) {
        n = 2;
        cp = b0 & 0x0F;
      } else if (b0 >= 0xF0 && b0 < 0xF5) {
        n = 3;
        cp = b0 & 0x07;
      } else {
        pos_ = i;
        fail("invalid utf-8");
      }
      for (std::size_t k = 1; k <= n; ++k) {
        if (i + k >= s_.size() || (static_cast<unsigned char>(s_[i + k]) & 0xC0) != 0x80) {
          pos_ = i;
          fail("invalid utf-8");
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s_[i + k]) & 0x3F);
      }
      const bool overlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
      if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        pos_ = i;
        fail("invalid utf-8");
      }
      i += n + 1;
    }
  }

  void skip_ws() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }

  bool take(std::string_view word) {
    if (s_.substr(pos_, word.size()) == word) {
      pos_ += word.size();
      return true;
    }
    return false;
  }

  Json value(int depth) {
    if (depth > kMaxDepth) fail("maximum recursion depth exceeded");
    if (pos_ >= s_.size()) fail("Expecting value");
    const char c = s_[pos_];
    switch (c) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return Json(string());
      case 'n':
        if (take("null")) return Json(nullptr);
        break;
      case 't':
        if (take("true")) return Json(true);
        break;
      case 'f':
        if (take("false")) return Json(false);
        break;
      case 'N':
        if (take("NaN")) return Json(std::numeric_limits<double>::quiet_NaN());
        break;
      case 'I':
        if (take("Infinity")) return Json(std::numeric_limits<double>::infinity());
        break;
      case '-':
        if (take("-Infinity")) return Json(-std::numeric_limits<double>::infinity());
        return number();
      default:
        if (c >= '0' && c <= '9') return number();
        break;
    }
    fail("Expecting value");
  }

  Json object(int depth) {
    ++pos_;  // '{'
    Json obj = Json::object();
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return obj;
    }
    while (true) {
      skip_ws();
      if (pos_ >= s_.size() || s_[pos_] != '"')
        fail("Expecting property name enclosed in double quotes");
      std::string key = string();
      skip_ws();
      if (pos_ >= s_.size() || s_[pos_] != ':') fail("Expecting ':' delimiter");
      ++pos_;
      skip_ws();
      // A repeated key keeps its first place and takes the last value, as a dict does.
      obj[key] = value(depth + 1);
      skip_ws();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return obj;
      }
      fail("Expecting ',' delimiter");
    }
  }

  Json array(int depth) {
    ++pos_;  // '['
    Json arr = Json::array();
    skip_ws();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return arr;
    }
    while (true) {
      skip_ws();
      arr.push_back(value(depth + 1));
      skip_ws();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return arr;
      }
      fail("Expecting ',' delimiter");
    }
  }

  static void put_utf8(std::string &out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {  // lone surrogates too (generalised UTF-8)
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool hex4(std::size_t at, std::uint32_t &out) const {
    if (at + 4 > s_.size()) return false;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char h = s_[at + k];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<std::uint32_t>(h - 'A' + 10);
      else return false;
    }
    out = v;
    return true;
  }

  std::string string() {
    ++pos_;  // opening quote
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) fail("Unterminated string starting at");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) fail("Invalid control character at");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      ++pos_;
      if (pos_ >= s_.size()) fail("Unterminated string starting at");
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t unit = 0;
          if (!hex4(pos_, unit)) fail("Invalid \\uXXXX escape");
          pos_ += 4;
          if (unit >= 0xD800 && unit <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
            std::uint32_t low = 0;
            if (hex4(pos_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
              pos_ += 6;
              unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
          }
          put_utf8(out, unit);
          break;
        }
        default: --pos_; fail("Invalid \\escape");
      }
    }
  }

  Json number() {
    const std::size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size() || !(s_[pos_] >= '0' && s_[pos_] <= '9')) {
      pos_ = start;
      fail("Expecting value");
    }
    if (s_[pos_] == '0') ++pos_;
    else
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    bool is_float = false;
    if (pos_ + 1 < s_.size() && s_[pos_] == '.' && s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9') {
      is_float = true;
      ++pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      std::size_t p = pos_ + 1;
      if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
      if (p < s_.size() && s_[p] >= '0' && s_[p] <= '9') {
        while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9') ++p;
        pos_ = p;
        is_float = true;
      }
    }
    const char *first = s_.data() + start;
    const char *last = s_.data() + pos_;
    if (!is_float) {
      std::int64_t i = 0;
      auto r = std::from_chars(first, last, i);
      if (r.ec == std::errc() && r.ptr == last) return Json(i);
      if (*first != '-') {
        std::uint64_t u = 0;
        r = std::from_chars(first, last, u);
        if (r.ec == std::errc() && r.ptr == last) return Json(u);
      }
      // Beyond 64 bits Python keeps an exact int; the nearest double is the best we hold.
    }
    const bool negative = *first == '-';
    if (negative) ++first;
    double d = 0.0;
    auto r = std::from_chars(first, last, d);
    if (r.ec == std::errc::result_out_of_range) {
      d = overflows(std::string_view(first, static_cast<std::size_t>(last - first)))
              ? std::numeric_limits<double>::infinity()
              : 0.0;
    } else if (r.ec != std::errc() || r.ptr != last) {
      pos_ = start;
      fail("Expecting value");
    }
    return Json(negative ? -d : d);
  }

  // For a number text out of double range: true when too large (Python: inf),
  // false when too small (Python: 0.0).
  static bool overflows(std::string_view t) {
    const std::size_t e = t.find_first_of("eE");
    const std::string_view mant = t.substr(0, e);
    long long exp10 = 0;
    if (e != std::string_view::npos) {
      std::string_view ex = t.substr(e + 1);
      if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
      long long v = 0;
      auto r = std::from_chars(ex.data(), ex.data() + ex.size(), v);
      if (r.ec == std::errc::result_out_of_range) v = ex[0] == '-' ? -(1LL << 60) : (1LL << 60);
      exp10 = v;
    }
    const std::size_t dot = mant.find('.');
    const std::string_view ip = mant.substr(0, dot);
    const std::string_view fp = dot == std::string_view::npos ? std::string_view() : mant.substr(dot + 1);
    std::size_t lead = ip.find_first_not_of('0');
    long long magnitude;
    if (lead != std::string_view::npos) {
      magnitude = static_cast<long long>(ip.size() - lead);
    } else {
      const std::size_t nz = fp.find_first_not_of('0');
      magnitude = nz == std::string_view::npos ? -(1LL << 60) : -static_cast<long long>(nz);
    }
    return magnitude + exp10 > 0;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string dumps(const Json &value, int indent) {
  std::string out;
  write_value(out, value, indent, 0);
  return out;
}

QByteArray dump_bytes(const Json &value, int indent) {
  const std::string s = dumps(value, indent);
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

Json loads(std::string_view text) { return Parser(text).document(); }

Json loads(const QByteArray &text) {
  return loads(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace pyjson
