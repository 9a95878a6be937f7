#include "core/pyjson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace pyjson {
namespace {

// ---------------------------------------------------------------- writer

const char kHex[] = "0123456789abcdef";

// One growing buffer written through a raw cursor: the whole document is made
// in place, without a temporary per value.
template <typename Storage>
class Sink {
 public:
  explicit Sink(std::size_t expected) { grow(expected < 256 ? 256 : expected); }

  char *room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - cur_) < n) grow(n);
    return cur_;
  }
  void advance(char *to) { cur_ = to; }
  void put(char c) {
    if (cur_ == end_) grow(1);
    *cur_++ = c;
  }
  void put(const char *s, std::size_t n) {
    char *p = room(n);
    std::memcpy(p, s, n);
    cur_ = p + n;
  }
  template <std::size_t N>
  void put_literal(const char (&s)[N]) {
    put(s, N - 1);
  }
  Storage finish() {
    storage_.resize(static_cast<decltype(storage_.size())>(cur_ - storage_.data()));
    return std::move(storage_);
  }

 private:
  void grow(std::size_t n) {
    const std::size_t used = cur_ ? static_cast<std::size_t>(cur_ - storage_.data()) : 0;
    std::size_t want = static_cast<std::size_t>(storage_.size()) * 2;
    if (want < used + n) want = used + n;
    storage_.resize(static_cast<decltype(storage_.size())>(want));
    cur_ = storage_.data() + used;
    end_ = storage_.data() + storage_.size();
  }

  Storage storage_;
  char *cur_ = nullptr;
  char *end_ = nullptr;
};

// Bytes a string can copy as they are: printable ASCII but the quote and the backslash.
struct PlainTable {
  bool plain[256];
  constexpr PlainTable() : plain() {
    for (int c = 0x20; c <= 0x7E; ++c) plain[c] = c != '"' && c != '\\';
  }
};
constexpr PlainTable kPlain;

char *put_u_escape(char *p, unsigned unit) {
  p[0] = '\\';
  p[1] = 'u';
  p[2] = kHex[(unit >> 12) & 0xF];
  p[3] = kHex[(unit >> 8) & 0xF];
  p[4] = kHex[(unit >> 4) & 0xF];
  p[5] = kHex[unit & 0xF];
  return p + 6;
}

// Decodes one (generalised) UTF-8 sequence at s[i]; returns the code point and
// advances i.  A byte that starts no valid sequence is taken as Latin-1, so the
// writer never fails on bad input.
std::uint32_t next_code_point(const char *s, std::size_t size, std::size_t &i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return k < size && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  auto byte = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k]) & 0x3F);
  };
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

template <typename S>
void write_string(S &out, const std::string &str) {
  const char *s = str.data();
  const std::size_t n = str.size();
  // Worst case: every byte a 6-character escape (a 4-byte sequence gives 12).
  char *p = out.room(n * 6 + 2);
  *p++ = '"';
  std::size_t i = 0;
  while (i < n) {
    // The common case: a run of bytes copied as they are.
    std::size_t j = i;
    while (j < n && kPlain.plain[static_cast<unsigned char>(s[j])]) ++j;
    if (j > i) {
      std::memcpy(p, s + i, j - i);
      p += j - i;
      i = j;
      if (i == n) break;
    }
    const std::uint32_t cp = next_code_point(s, n, i);
    switch (cp) {
      case '"': *p++ = '\\'; *p++ = '"'; continue;
      case '\\': *p++ = '\\'; *p++ = '\\'; continue;
      case '\n': *p++ = '\\'; *p++ = 'n'; continue;
      case '\r': *p++ = '\\'; *p++ = 'r'; continue;
      case '\t': *p++ = '\\'; *p++ = 't'; continue;
      case '\b': *p++ = '\\'; *p++ = 'b'; continue;
      case '\f': *p++ = '\\'; *p++ = 'f'; continue;
      default: break;
    }
    if (cp >= 0x10000) {
      const std::uint32_t v = cp - 0x10000;
      p = put_u_escape(p, 0xD800 | (v >> 10));
      p = put_u_escape(p, 0xDC00 | (v & 0x3FF));
    } else {
      p = put_u_escape(p, cp);
    }
  }
  *p++ = '"';
  out.advance(p);
}

// Python's repr of a finite double: the shortest digits that read back the
// same, positional between 1e-4 and 1e16, else d.ddde±XX.
char *put_repr(char *out, double value) {
  if (value == 0.0) {
    if (std::signbit(value)) *out++ = '-';
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  // buf: d[.ddd]e±XX
  char digits[24];
  int ndigits = 0;
  const char *q = buf;
  for (; *q != 'e'; ++q)
    if (*q != '.') digits[ndigits++] = *q;
  ++q;  // 'e'
  const bool negative_exponent = *q == '-';
  ++q;  // sign
  int exponent = 0;
  for (; q < res.ptr; ++q) exponent = exponent * 10 + (*q - '0');
  if (negative_exponent) exponent = -exponent;
  while (ndigits > 1 && digits[ndigits - 1] == '0') --ndigits;

  if (exponent < -4 || exponent >= 16) {
    *out++ = digits[0];
    if (ndigits > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(ndigits - 1));
      out += ndigits - 1;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int a = std::abs(exponent);
    if (a >= 100) {
      *out++ = static_cast<char>('0' + a / 100);
      *out++ = static_cast<char>('0' + (a / 10) % 10);
    } else {
      *out++ = static_cast<char>('0' + a / 10);
    }
    *out++ = static_cast<char>('0' + a % 10);
    return out;
  }
  const int decpt = exponent + 1;  // digits before the decimal point
  if (decpt <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int k = 0; k < -decpt; ++k) *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(ndigits));
    return out + ndigits;
  }
  if (decpt >= ndigits) {
    std::memcpy(out, digits, static_cast<std::size_t>(ndigits));
    out += ndigits;
    for (int k = 0; k < decpt - ndigits; ++k) *out++ = '0';
    *out++ = '.';
    *out++ = '0';
    return out;
  }
  std::memcpy(out, digits, static_cast<std::size_t>(decpt));
  out += decpt;
  *out++ = '.';
  std::memcpy(out, digits + decpt, static_cast<std::size_t>(ndigits - decpt));
  return out + (ndigits - decpt);
}

template <typename S>
void write_float(S &out, double v) {
  if (std::isnan(v)) out.put_literal("NaN");
  else if (std::isinf(v)) v > 0 ? out.put_literal("Infinity") : out.put_literal("-Infinity");
  else out.advance(put_repr(out.room(32), v));
}

template <typename S>
void write_integer(S &out, auto v) {
  char *p = out.room(24);
  out.advance(std::to_chars(p, p + 24, v).ptr);
}

constexpr std::size_t kIndentCache = 256;

template <typename S>
class Writer {
 public:
  Writer(S &out, int indent) : out_(out), indent_(indent) {
    if (indent_ >= 0) {
      blank_.assign(1 + kIndentCache, ' ');
      blank_[0] = '\n';
    }
  }

  void value(const Json &v, int level) {
    switch (v.type()) {
      case Json::value_t::null: out_.put_literal("null"); return;
      case Json::value_t::boolean:
        v.get<bool>() ? out_.put_literal("true") : out_.put_literal("false");
        return;
      case Json::value_t::number_integer: write_integer(out_, v.get<std::int64_t>()); return;
      case Json::value_t::number_unsigned: write_integer(out_, v.get<std::uint64_t>()); return;
      case Json::value_t::number_float: write_float(out_, v.get<double>()); return;
      case Json::value_t::string: write_string(out_, v.get_ref<const std::string &>()); return;
      case Json::value_t::array: {
        const auto &items = v.get_ref<const Json::array_t &>();
        if (items.empty()) {
          out_.put_literal("[]");
          return;
        }
        out_.put('[');
        bool first = true;
        for (const auto &item : items) {
          if (!first) separator();
          first = false;
          newline(level + 1);
          value(item, level + 1);
        }
        newline(level);
        out_.put(']');
        return;
      }
      case Json::value_t::object: {
        const auto &members = v.get_ref<const Json::object_t &>();
        if (members.empty()) {
          out_.put_literal("{}");
          return;
        }
        out_.put('{');
        bool first = true;
        for (const auto &[key, item] : members) {
          if (!first) separator();
          first = false;
          newline(level + 1);
          write_string(out_, key);
          out_.put_literal(": ");
          value(item, level + 1);
        }
        newline(level);
        out_.put('}');
        return;
      }
      case Json::value_t::binary:
      case Json::value_t::discarded: out_.put_literal("null"); return;
    }
  }

 private:
  void separator() {
    if (indent_ >= 0) out_.put(',');
    else out_.put_literal(", ");
  }

  void newline(int level) {
    if (indent_ < 0) return;
    std::size_t n = static_cast<std::size_t>(indent_) * static_cast<std::size_t>(level);
    out_.put(blank_.data(), 1 + std::min(n, kIndentCache));
    for (n = n > kIndentCache ? n - kIndentCache : 0; n > 0;) {
      const std::size_t k = std::min(n, kIndentCache);
      out_.put(blank_.data() + 1, k);
      n -= k;
    }
  }

  S &out_;
  int indent_;
  std::string blank_;  // "\n" and spaces
};

template <typename Storage>
Storage dump_into(const Json &value, int indent) {
  Sink<Storage> sink(4096);
  Writer<Sink<Storage>> writer(sink, indent);
  writer.value(value, 0);
  return sink.finish();
}

// ---------------------------------------------------------------- reader

constexpr int kMaxDepth = 990;  // Python's recursion limit stops a little under 1000

struct ByteClasses {
  bool space[256];
  bool string_stop[256];  // ends a run of plain string bytes: quote, backslash, control
  constexpr ByteClasses() : space(), string_stop() {
    space[' '] = space['\t'] = space['\n'] = space['\r'] = true;
    for (int c = 0; c < 0x20; ++c) string_stop[c] = true;
    string_stop['"'] = string_stop['\\'] = true;
  }
};
constexpr ByteClasses kBytes;

// One pass over the text.  The members and items of the containers being read
// wait on two shared stacks; a container is built once, at its closing
// bracket, with its exact size, so no member is ever copied as a list grows.
class Parser {
 public:
  explicit Parser(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  Json document() {
    check_utf8();
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
        static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
      fail("Unexpected UTF-8 BOM (decode using utf-8-sig)");
    skip_ws();
    Json v = value(0);
    skip_ws();
    if (p_ != end_) fail("Extra data");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string &what) const {
    throw ParseError(what, static_cast<std::size_t>(p_ - begin_));
  }
  [[noreturn]] void fail_at(const char *at, const std::string &what) {
    p_ = at;
    fail(what);
  }

  void check_utf8() {
    const char *s = p_;
    while (s < end_) {
      // Eight ASCII bytes at a time.
      if (end_ - s >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, 8);
        if ((w & 0x8080808080808080ULL) == 0) {
          s += 8;
          continue;
        }
      }
      const auto b0 = static_cast<unsigned char>(*s);
      if (b0 < 0x80) {
        ++s;
        continue;
      }
      std::size_t n = 0;
      std::uint32_t cp = 0;
      if (b0 >= 0xC2 && b0 < 0xE0) {
        n = 1;
        cp = b0 & 0x1F;
      } else if (b0 >= 0xE0 && b0 < 0xF0) {
        n = 2;
        cp = b0 & 0x0F;
      } else if (b0 >= 0xF0 && b0 < 0xF5) {
        n = 3;
        cp = b0 & 0x07;
      } else {
        fail_at(s, "invalid utf-8");
      }
      for (std::size_t k = 1; k <= n; ++k) {
        if (s + k >= end_ || (static_cast<unsigned char>(s[k]) & 0xC0) != 0x80)
          fail_at(s, "invalid utf-8");
        cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
      }
      const bool overlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
      if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) fail_at(s, "invalid utf-8");
      s += n + 1;
    }
  }

  void skip_ws() {
    while (p_ < end_ && kBytes.space[static_cast<unsigned char>(*p_)]) ++p_;
  }

  bool take(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) >= word.size() &&
        std::memcmp(p_, word.data(), word.size()) == 0) {
      p_ += word.size();
      return true;
    }
    return false;
  }

  Json value(int depth) {
    if (depth > kMaxDepth) fail("maximum recursion depth exceeded");
    if (p_ >= end_) fail("Expecting value");
    const char c = *p_;
    switch (c) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': {
        Json s(Json::value_t::string);
        string(s.get_ref<std::string &>());
        return s;
      }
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
    ++p_;  // '{'
    skip_ws();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return Json::object();
    }
    const std::size_t base = members_.size();
    while (true) {
      skip_ws();
      if (p_ >= end_ || *p_ != '"') fail("Expecting property name enclosed in double quotes");
      std::string key;
      string(key);
      skip_ws();
      if (p_ >= end_ || *p_ != ':') fail("Expecting ':' delimiter");
      ++p_;
      skip_ws();
      Json item = value(depth + 1);
      members_.emplace_back(std::move(key), std::move(item));
      skip_ws();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == '}') {
        ++p_;
        return close_object(base);
      }
      fail("Expecting ',' delimiter");
    }
  }

  Json close_object(std::size_t base) {
    const std::size_t n = members_.size() - base;
    Json result(Json::value_t::object);
    auto &obj = result.get_ref<Json::object_t &>();
    if (!has_repeated_key(base, n)) {
      obj.reserve(n);
      for (std::size_t k = base; k < members_.size(); ++k)
        obj.emplace_back(std::move(members_[k].first), std::move(members_[k].second));
    } else {
      // A repeated key keeps its first place and takes the last value, as a dict does.
      for (std::size_t k = base; k < members_.size(); ++k) {
        auto it = obj.find(members_[k].first);
        if (it != obj.end()) it->second = std::move(members_[k].second);
        else obj.emplace_back(std::move(members_[k].first), std::move(members_[k].second));
      }
    }
    members_.resize(base);
    return result;
  }

  bool has_repeated_key(std::size_t base, std::size_t n) {
    if (n < 2) return false;
    if (n <= 8) {
      for (std::size_t a = base; a < base + n; ++a)
        for (std::size_t b = a + 1; b < base + n; ++b)
          if (members_[a].first == members_[b].first) return true;
      return false;
    }
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots_.assign(size, kEmptySlot);
    const std::size_t mask = size - 1;
    for (std::size_t k = base; k < base + n; ++k) {
      const std::string &key = members_[k].first;
      std::size_t h = std::hash<std::string_view>()(key) & mask;
      while (slots_[h] != kEmptySlot) {
        if (members_[slots_[h]].first == key) return true;
        h = (h + 1) & mask;
      }
      slots_[h] = k;
    }
    return false;
  }

  Json array(int depth) {
    ++p_;  // '['
    skip_ws();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return Json::array();
    }
    const std::size_t base = items_.size();
    while (true) {
      skip_ws();
      Json item = value(depth + 1);
      items_.push_back(std::move(item));
      skip_ws();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == ']') {
        ++p_;
        Json result(Json::value_t::array);
        auto &arr = result.get_ref<Json::array_t &>();
        arr.reserve(items_.size() - base);
        for (std::size_t k = base; k < items_.size(); ++k) arr.push_back(std::move(items_[k]));
        items_.resize(base);
        return result;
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

  bool hex4(const char *at, std::uint32_t &out) const {
    if (end_ - at < 4) return false;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = at[k];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<std::uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<std::uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<std::uint32_t>(h - 'A' + 10);
      else return false;
    }
    out = v;
    return true;
  }

  void string(std::string &out) {
    ++p_;  // opening quote
    // The common case: no escape at all, one copy of the bytes.
    const char *run = p_;
    while (p_ < end_ && !kBytes.string_stop[static_cast<unsigned char>(*p_)]) ++p_;
    if (p_ < end_ && *p_ == '"') {
      out.assign(run, static_cast<std::size_t>(p_ - run));
      ++p_;
      return;
    }
    out.assign(run, static_cast<std::size_t>(p_ - run));
    while (true) {
      if (p_ >= end_) fail("Unterminated string starting at");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return;
      }
      if (c < 0x20) fail("Invalid control character at");
      if (c != '\\') {
        run = p_;
        while (p_ < end_ && !kBytes.string_stop[static_cast<unsigned char>(*p_)]) ++p_;
        out.append(run, static_cast<std::size_t>(p_ - run));
        continue;
      }
      ++p_;
      if (p_ >= end_) fail("Unterminated string starting at");
      const char e = *p_++;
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
          if (!hex4(p_, unit)) fail("Invalid \\uXXXX escape");
          p_ += 4;
          if (unit >= 0xD800 && unit <= 0xDBFF && end_ - p_ >= 2 && p_[0] == '\\' &&
              p_[1] == 'u') {
            std::uint32_t low = 0;
            if (hex4(p_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
              p_ += 6;
              unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
          }
          put_utf8(out, unit);
          break;
        }
        default: --p_; fail("Invalid \\escape");
      }
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  Json number() {
    const char *start = p_;
    if (*p_ == '-') ++p_;
    if (p_ >= end_ || !digit(*p_)) fail_at(start, "Expecting value");
    const char *int_start = p_;
    if (*p_ == '0') ++p_;
    else
      while (p_ < end_ && digit(*p_)) ++p_;
    bool is_float = false;
    if (end_ - p_ >= 2 && p_[0] == '.' && digit(p_[1])) {
      is_float = true;
      ++p_;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      const char *q = p_ + 1;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      if (q < end_ && digit(*q)) {
        while (q < end_ && digit(*q)) ++q;
        p_ = q;
        is_float = true;
      }
    }
    const char *first = start;
    const char *last = p_;
    if (!is_float) {
      // Up to 18 digits never overflow 64 bits.
      if (last - int_start <= 18) {
        std::int64_t v = 0;
        for (const char *d = int_start; d < last; ++d) v = v * 10 + (*d - '0');
        return Json(*first == '-' ? -v : v);
      }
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
      fail_at(start, "Expecting value");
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

  static constexpr std::size_t kEmptySlot = std::numeric_limits<std::size_t>::max();

  const char *begin_;
  const char *p_;
  const char *end_;
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<Json> items_;
  std::vector<std::size_t> slots_;
};

}  // namespace

std::string dumps(const Json &value, int indent) { return dump_into<std::string>(value, indent); }

QByteArray dump_bytes(const Json &value, int indent) {
  return dump_into<QByteArray>(value, indent);
}

Json loads(std::string_view text) { return Parser(text).document(); }

Json loads(const QByteArray &text) {
  return loads(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace pyjson
