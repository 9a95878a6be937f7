#include "core/pyjson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pyjson {
namespace {

// ---------------------------------------------------------------- writer

const char kHex[] = "0123456789abcdef";

// Bytes a string can copy as they are: printable ASCII but the quote and the backslash.
struct PlainTable {
  // Indexed by an unsigned byte; the constructor zeroes it first, so control bytes, DEL and
  // everything from 0x80 up count as not plain.
  bool plain[256];
  constexpr PlainTable() : plain() {
    for (int c = 0x20; c <= 0x7E; ++c) plain[c] = c != '"' && c != '\\';
  }
};
constexpr PlainTable kPlain;

// Writes exactly six characters and returns the place after them. Just the low 16 bits of unit are
// used, so a code point above 0xFFFF must be split into two units first.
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
  // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 and moves i by 2. A lone FF matches no branch
  // and comes back as 0xFF with i moved by 1, so the caller's loop always advances.
  const auto b0 = static_cast<unsigned char>(s[i]);
  // Tests the bound before reading, so a sequence cut off by the end of the string falls through
  // to the Latin-1 case.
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
  // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII.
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

// Reserves the worst case once and then writes through a bare pointer without further bound
// checks; advance() at the end makes the bytes count as written. Any new escape longer than six
// characters per input byte would break that reservation.
template <typename S>
void write_string(S &out, const char *s, std::size_t n) {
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
    // Here s[i] is a byte that cannot be copied as it is: a quote, a backslash, a control byte,
    // DEL, or the start of a non-ASCII sequence.
    const std::uint32_t cp = next_code_point(s, n, i);
    switch (cp) {
      case '"':
        *p++ = '\\';
        *p++ = '"';
        continue;
      case '\\':
        *p++ = '\\';
        *p++ = '\\';
        continue;
      case '\n':
        *p++ = '\\';
        *p++ = 'n';
        continue;
      case '\r':
        *p++ = '\\';
        *p++ = 'r';
        continue;
      case '\t':
        *p++ = '\\';
        *p++ = 't';
        continue;
      case '\b':
        *p++ = '\\';
        *p++ = 'b';
        continue;
      case '\f':
        *p++ = '\\';
        *p++ = 'f';
        continue;
      default: break;
    }
    // Code points beyond 16 bits become a surrogate pair. U+1F600: v = 0xF600, the high unit is
    // 0xD800 | 0x3D = 0xD83D and the low one 0xDC00 | 0x200 = 0xDE00.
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
  // Zero has no leading digit to place, so it is written directly; signbit() is needed because
  // -0.0 == 0.0, and Python prints -0.0 with its sign.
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
  // Without a precision argument to_chars gives the shortest digits that read back the same. It
  // writes no terminating zero, so res.ptr is the only mark of the end.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  // buf: d[.ddd]e±XX
  char digits[24];
  int ndigits = 0;
  const char *q = buf;
  // Splits the text into bare digits and an exponent: 123.456 arrives as 1.23456e+02 and gives the
  // digits 123456 and exponent 2.
  for (; *q != 'e'; ++q)
    if (*q != '.') digits[ndigits++] = *q;
  ++q;  // 'e'
  const bool negative_exponent = *q == '-';
  ++q;  // sign
  int exponent = 0;
  for (; q < res.ptr; ++q) exponent = exponent * 10 + (*q - '0');
  if (negative_exponent) exponent = -exponent;
  while (ndigits > 1 && digits[ndigits - 1] == '0') --ndigits;

  // 1e-4 is still written as 0.0001, while 1e-5 becomes 1e-05; 1e15 is written out in full and
  // 1e16 becomes 1e+16.
  if (exponent < -4 || exponent >= 16) {
    *out++ = digits[0];
    if (ndigits > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(ndigits - 1));
      out += ndigits - 1;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    // The exponent has at least two digits, as in Python: 5 is written 05, and 300 takes the
    // three-digit branch.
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
  // Value below 1. For 0.00012 the digits are 12 and the exponent -4, so decpt is -3 and three
  // zeros follow the point.
  if (decpt <= 0) {
    *out++ = '0';
    *out++ = '.';
    for (int k = 0; k < -decpt; ++k) *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(ndigits));
    return out + ndigits;
  }
  // Whole number. For 1200.0 the digits are 12 and decpt is 4, so two zeros are added and then .0,
  // which makes the reader take it back as a float and not an integer.
  if (decpt >= ndigits) {
    std::memcpy(out, digits, static_cast<std::size_t>(ndigits));
    out += ndigits;
    for (int k = 0; k < decpt - ndigits; ++k) *out++ = '0';
    *out++ = '.';
    *out++ = '0';
    return out;
  }
  // The point falls inside the digits: 123456 with decpt 3 gives 123.456.
  std::memcpy(out, digits, static_cast<std::size_t>(decpt));
  out += decpt;
  *out++ = '.';
  std::memcpy(out, digits + decpt, static_cast<std::size_t>(ndigits - decpt));
  return out + (ndigits - decpt);
}

constexpr std::size_t kIndentCache = 256;

// One line break followed by kIndentCache blanks, built on first use. Starting at data() gives a
// break with its indent, starting at data() + 1 gives blanks alone.
const std::string &blanks() {
  static const std::string b = "\n" + std::string(kIndentCache, ' ');
  return b;
}

}  // namespace

// ---------------------------------------------------------------- TextWriter

TextWriter::TextWriter(int indent, std::size_t expected_size) : indent_(indent) {
  // A buffer is reserved even when a tiny size is expected, so cur_ points into storage from the
  // start.
  grow(expected_size < 256 ? 256 : expected_size);
  levels_.reserve(16);
}

// Makes a writer for text that carries on inside `depth` already open objects. The levels are
// marked as objects that are not empty, so the first key() begins with a separator, and closing a
// level puts its brace on a new line.
TextWriter TextWriter::continuing(int indent, std::size_t depth, std::size_t expected_size) {
  TextWriter w(indent, expected_size);
  w.levels_.assign(depth, Level{false, false});
  return w;
}

// Makes room for at least n more bytes. With 250 of 256 bytes used, n = 100 doubles the buffer to
// 512, while n = 1000 goes straight to 1250.
void TextWriter::grow(std::size_t n) {
  // The offset is taken before resize(), which may move the storage and leave cur_ and end_
  // dangling; both are set anew afterwards.
  const std::size_t used = cur_ ? static_cast<std::size_t>(cur_ - buf_.data()) : 0;
  std::size_t want = static_cast<std::size_t>(buf_.size()) * 2;
  if (want < used + n) want = used + n;
  buf_.resize(static_cast<qsizetype>(want));
  cur_ = buf_.data() + used;
  end_ = buf_.data() + buf_.size();
}

// Cuts the buffer to the bytes written and hands it over. The pointers are cleared since they
// would otherwise point into a buffer now owned by the caller.
QByteArray TextWriter::take() {
  buf_.resize(static_cast<qsizetype>(cur_ - buf_.data()));
  cur_ = end_ = nullptr;
  return std::move(buf_);
}

void TextWriter::newline(std::size_t level) {
  // A negative indent means everything on one line; zero still breaks lines but adds no blanks.
  if (indent_ < 0) return;
  std::size_t n = static_cast<std::size_t>(indent_) * level;
  const std::string &b = blanks();
  put(b.data(), 1 + std::min(n, kIndentCache));
  // Indents deeper than the cached string are filled in chunks. Indent 4 at level 70 needs 280
  // blanks: 256 go out with the line break and 24 here.
  for (n = n > kIndentCache ? n - kIndentCache : 0; n > 0;) {
    const std::size_t k = std::min(n, kIndentCache);
    put(b.data() + 1, k);
    n -= k;
  }
}

// Before a member of an object or an item of a list: the separator and the
// line break of the level.
void TextWriter::open_entry() {
  // Needs an open level. The separator has no trailing blank when lines are broken, as the line
  // break follows it at once.
  Level &level = levels_.back();
  if (!level.empty) {
    if (indent_ >= 0)
      put(',');
    else
      put(", ", 2);
  }
  level.empty = false;
  newline(levels_.size());
}

void TextWriter::before_value() {
  // Inside an object key() has already written the separator, and at the top level there is none,
  // so just list items need one here.
  if (!levels_.empty() && levels_.back().array) open_entry();
}

void TextWriter::begin_object() {
  // Must come before the push: the separator belongs to the enclosing level, not to the one being
  // opened.
  before_value();
  put('{');
  levels_.push_back({false, true});
}

void TextWriter::end_object() {
  end_object_or_array('}');
}

void TextWriter::begin_array() {
  before_value();
  put('[');
  levels_.push_back({true, true});
}

void TextWriter::end_array() {
  end_object_or_array(']');
}

void TextWriter::end_object_or_array(char bracket) {
  // Read before the level is popped. An empty container gets no line break and comes out as {} or
  // []; otherwise the bracket is indented at the level of the enclosing container.
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) newline(levels_.size());
  put(bracket);
}

void TextWriter::key(std::string_view name) {
  // Writes the separator itself, so the value that follows must not; before_value() sees an object
  // level and stays quiet.
  open_entry();
  write_string(*this, name.data(), name.size());
  put(": ", 2);
}

void TextWriter::null() {
  before_value();
  put("null", 4);
}

void TextWriter::boolean(bool v) {
  before_value();
  v ? put("true", 4) : put("false", 5);
}

void TextWriter::integer(std::int64_t v) {
  before_value();
  // 24 bytes hold any 64-bit value: the longest forms, with or without a sign, take 20 characters.
  char *p = room(24);
  advance(std::to_chars(p, p + 24, v).ptr);
}

void TextWriter::unsigned_integer(std::uint64_t v) {
  before_value();
  char *p = room(24);
  advance(std::to_chars(p, p + 24, v).ptr);
}

void TextWriter::number(double v) {
  before_value();
  // put_repr() handles finite values only, so these three are named here, in the spellings that
  // Parser::value() reads back.
  if (std::isnan(v))
    put("NaN", 3);
  else if (std::isinf(v))
    v > 0 ? put("Infinity", 8) : put("-Infinity", 9);
  else
    advance(put_repr(room(32), v));
}

void TextWriter::string(std::string_view utf8) {
  before_value();
  write_string(*this, utf8.data(), utf8.size());
}

void TextWriter::string(const QString &text) {
  // Plain printable ASCII is its own UTF-8 form and needs no escape; anything
  // else goes through the conversion the in-memory documents use.
  // constData(), not utf16(): the latter may rewrite a literal's storage.
  const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
  const std::size_t n = static_cast<std::size_t>(text.size());
  bool plain = true;
  // The test against 0x80 comes first because a UTF-16 unit can be far beyond the table's 256
  // entries.
  for (std::size_t k = 0; k < n && plain; ++k) plain = u[k] < 0x80 && kPlain.plain[u[k]];
  if (!plain) {
    const std::string utf8 = text.toStdString();
    // The other overload calls before_value() itself. Calling it before this branch would write a
    // list separator twice.
    string(std::string_view(utf8));
    return;
  }
  before_value();
  char *p = room(n + 2);
  *p++ = '"';
  // Narrowing is exact here, since all units were found to be below 0x80.
  for (std::size_t k = 0; k < n; ++k) p[k] = static_cast<char>(u[k]);
  p += n;
  *p++ = '"';
  advance(p);
}

// Writes a whole tree by recursion, members in the order the object stores them. The call depth
// follows the nesting of the document.
void TextWriter::value(const Json &v) {
  switch (v.type()) {
    case Json::value_t::null:
      null();
      return;
    case Json::value_t::boolean:
      boolean(v.get<bool>());
      return;
    case Json::value_t::number_integer:
      integer(v.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      unsigned_integer(v.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      number(v.get<double>());
      return;
    case Json::value_t::string:
      string(std::string_view(v.get_ref<const std::string &>()));
      return;
    case Json::value_t::array: {
      begin_array();
      for (const auto &item : v.get_ref<const Json::array_t &>()) value(item);
      end_array();
      return;
    }
    case Json::value_t::object: {
      begin_object();
      for (const auto &[name, item] : v.get_ref<const Json::object_t &>()) {
        key(name);
        value(item);
      }
      end_object();
      return;
    }
    case Json::value_t::binary:
    // JSON has no form for these two, so they are written as null to keep the output well formed.
    case Json::value_t::discarded:
      null();
      return;
  }
}

namespace {

// ---------------------------------------------------------------- reader

constexpr int kMaxDepth = 990;  // Python's recursion limit stops a little under 1000

// Bytes from 0x80 up are not string stops: check_utf8() has already passed the whole text, so the
// string reader can copy them unseen.
struct ByteClasses {
  bool space[256];
  bool string_stop[256];  // ends a run of plain string bytes: quote, backslash, control
  constexpr ByteClasses() : space(), string_stop() {
    space[0x20] = space[0x09] = space[0x0a] = space[0x0d] = true;  // blank, tab, LF, CR
    for (int c = 0; c < 0x20; ++c) string_stop[c] = true;
    string_stop[0x22] = string_stop[0x5c] = true;  // quote, backslash
  }
};
constexpr ByteClasses kBytes;

}  // namespace

// One pass over the text.  The members and items of the containers being read
// wait on two shared stacks; a container is built once, at its closing
// bracket, with its exact size, so no member is ever copied as a list grows.
class Parser {
 public:
  // Keeps pointers into the text and copies nothing, so the text must outlive the parser, and also
  // a Cursor built on it.
  explicit Parser(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // Has to run before anything else is read, since string() relies on the UTF-8 check. A byte
  // order mark is valid UTF-8 and passes that check, hence the separate test.
  void start() {
    check_utf8();
    if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
        static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
      fail("Unexpected UTF-8 BOM (decode using utf-8-sig)");
    skip_ws();
  }

  // The pieces of a Cursor.
  bool take_char(char c) {
    // Blanks are consumed even when the answer is false, but nothing else is, so a caller can try
    // a comma and then a closing bracket.
    skip_ws();
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void key(std::string &out) {
    skip_ws();
    if (p_ >= end_ || *p_ != '"') fail("Expecting property name enclosed in double quotes");
    string(out);
    skip_ws();
    if (p_ >= end_ || *p_ != ':') fail("Expecting ':' delimiter");
    ++p_;
  }
  Json next_value(int depth) {
    // The caller passes its own nesting depth so that the recursion limit counts the levels it has
    // opened itself.
    skip_ws();
    return value(depth);
  }
  bool next_string(std::string &out) {
    skip_ws();
    // When the next value is not a string, `out` and the position at that value stay as they are,
    // and the caller can read it with next_value().
    if (p_ >= end_ || *p_ != '"') return false;
    string(out);
    return true;
  }
  bool done() {
    skip_ws();
    return p_ == end_;
  }

  Json document() {
    start();
    // On failure the attempt leaves p_ and members_ as they were, so the single pass below starts
    // from the same place.
    if (std::optional<Json> v = object_in_parts()) return std::move(*v);
    Json v = value(0);
    skip_ws();
    if (p_ != end_) fail("Extra data");
    return v;
  }

  // A large document whose top level is an object, as the files are, is read
  // in parts on several threads.  A part begins at a line "    \"key\": "
  // (a member of the top level in the files' layout) and must end exactly
  // where the next begins: that proves each cut a real member boundary, the
  // first part starting at the document's own first member.  Anything else
  // (another layout, a fault anywhere) gives nothing, and the document is read
  // in one pass, which also gives the exact error.
  std::optional<Json> object_in_parts() {
    const std::size_t size = static_cast<std::size_t>(end_ - p_);
    // At least 1 MiB per part and at most 8 parts: 5 MiB on 8 hardware threads gives 5. If the
    // thread count is unknown it is reported as 0, which leads to the single pass.
    const std::size_t parts_wanted =
        std::min<std::size_t>({size / kPartSize, std::thread::hardware_concurrency(), 8});
    // The size test comes first and also guards the read of *p_, which an empty text would not
    // allow.
    if (parts_wanted < 2 || *p_ != '{') return std::nullopt;
    const std::string_view text(p_, size);
    const std::string_view cut_mark = "\n    \"";
    std::vector<const char *> starts;  // each part's first key
    const char *first = p_ + 1;
    while (first < end_ && kBytes.space[static_cast<unsigned char>(*first)]) ++first;
    if (first >= end_ || *first != '"') return std::nullopt;
    starts.push_back(first);
    for (std::size_t k = 1; k < parts_wanted; ++k) {
      // Searches from an even share of the text, or from just past the last start if that lies
      // further on. A member spanning several shares would otherwise yield the same start twice.
      const std::size_t from = std::max<std::size_t>(
          k * size / parts_wanted, static_cast<std::size_t>(starts.back() - p_) + 1);
      const std::size_t at = text.find(cut_mark, from);
      if (at == std::string_view::npos) break;
      // The mark is a line break, four blanks and a quote; adding its size less one lands on the
      // quote, where members_until() expects to begin.
      starts.push_back(p_ + at + cut_mark.size() - 1);
    }
    if (starts.size() < 2) return std::nullopt;

    struct Part {
      std::vector<std::pair<std::string, Json>> members;
      const char *end = nullptr;  // where the part's parse stopped; null on a fault
    };
    // Sized before any thread starts and never resized, so each thread writes to its own element
    // and no lock is needed.
    std::vector<Part> parts(starts.size());
    auto read_part = [&](std::size_t k) {
      // Each part has its own Parser, and so its own stacks, over the whole text. It can therefore
      // read past `stop` to finish a member, which is how a wrong cut shows up. The text was
      // already checked as UTF-8 by start().
      Parser part(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)));
      part.p_ = starts[k];
      const char *stop = k + 1 < starts.size() ? starts[k + 1] : nullptr;
      try {
        parts[k].end = part.members_until(stop);
        parts[k].members = std::move(part.members_);
      } catch (const ParseError &) {
        parts[k].end = nullptr;
      }
    };
    std::vector<std::future<void>> others;
    for (std::size_t k = 1; k < starts.size(); ++k)
      others.push_back(std::async(std::launch::async, read_part, k));
    // The calling thread reads the first part itself, so one thread fewer is started.
    read_part(0);
    // wait() does not rethrow: a part that ended by an exception of another kind still has a null
    // end, and the test below turns it down.
    for (auto &f : others) f.wait();

    for (std::size_t k = 0; k < parts.size(); ++k) {
      const char *expected = k + 1 < starts.size() ? starts[k + 1] : nullptr;
      // A mark inside a nested object makes the part before it stop beyond the expected place, so
      // the two differ and the whole attempt is dropped.
      if (!parts[k].end || (expected && parts[k].end != expected)) return std::nullopt;
    }
    const char *after = parts.back().end;  // just past the closing brace
    while (after < end_ && kBytes.space[static_cast<unsigned char>(*after)]) ++after;
    if (after != end_) return std::nullopt;
    std::size_t total = 0;
    for (const Part &part : parts) total += part.members.size();
    // Gathered in text order on this parser's own stack, so close_object() treats a key repeated
    // across two parts just as it would in a single pass.
    members_.reserve(total);
    for (Part &part : parts)
      for (auto &member : part.members) members_.push_back(std::move(member));
    p_ = end_;
    return close_object(0);
  }

  // Members of the top-level object from p_ on, until `stop` (a part's end:
  // the returned place is where the parse stopped after a comma) or, when
  // `stop` is null, through the closing brace (returned: just past it).
  const char *members_until(const char *stop) {
    while (true) {
      if (p_ >= end_ || *p_ != '"') fail("Expecting property name enclosed in double quotes");
      std::string key;
      string(key);
      skip_ws();
      if (p_ >= end_ || *p_ != ':') fail("Expecting ':' delimiter");
      ++p_;
      skip_ws();
      // Depth 1, as object(0) would pass, keeps the nesting limit the same in both ways of
      // reading.
      Json item = value(1);
      members_.emplace_back(std::move(key), std::move(item));
      skip_ws();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        skip_ws();
        // Tested after the blanks are skipped, so that p_ stands on the next key's quote and can
        // equal the start of the next part exactly.
        if (stop && p_ >= stop) return p_;
        continue;
      }
      // A closing brace is accepted in the last part alone; before that it means the cuts do not
      // match the top level, and the part fails.
      if (p_ < end_ && *p_ == '}' && !stop) return p_ + 1;
      fail("Expecting ',' delimiter");
    }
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
        // Copied rather than cast, as s need not be aligned. The mask picks the top bit of all
        // eight bytes, which is clear in ASCII.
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
      // n is the number of continuation bytes still due. Stray continuation bytes, C0, C1 and F5
      // upwards reach the last branch and are refused.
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
    // Does not look at what follows the word: in nullx the null is taken and the caller then fails
    // on the x.
    if (static_cast<std::size_t>(end_ - p_) >= word.size() &&
        std::memcmp(p_, word.data(), word.size()) == 0) {
      p_ += word.size();
      return true;
    }
    return false;
  }

  Json value(int depth) {
    // The callers have skipped blanks before this point. The outermost value has depth 0, so this
    // also bounds the recursion through object() and array().
    if (depth > kMaxDepth) fail("maximum recursion depth exceeded");
    if (p_ >= end_) fail("Expecting value");
    const char c = *p_;
    switch (c) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': {
        // The string is read straight into the Json value, with no temporary to move from.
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
        // Tried before number(), which would refuse a minus sign not followed by a digit.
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
    // The members of this object are those from base up. For {"a":1,"b":{"c":2}} the inner object
    // starts at base 1, shrinks the stack back to 1 when it closes, and then b is pushed beside a.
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
      // Pushed only once the value is complete: nested objects use the same stack, and an earlier
      // push would put their members in between.
      members_.emplace_back(std::move(key), std::move(item));
      skip_ws();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        // The loop now demands a quote, so a comma before the closing brace is an error.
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
    // Checking for repeats beforehand spares the usual case a find() for each member.
    if (!has_repeated_key(base, n)) {
      obj.reserve(n);
      for (std::size_t k = base; k < members_.size(); ++k)
        obj.emplace_back(std::move(members_[k].first), std::move(members_[k].second));
    } else {
      // A repeated key keeps its first place and takes the last value, as a dict does.
      for (std::size_t k = base; k < members_.size(); ++k) {
        auto it = obj.find(members_[k].first);
        if (it != obj.end())
          it->second = std::move(members_[k].second);
        else
          obj.emplace_back(std::move(members_[k].first), std::move(members_[k].second));
      }
    }
    // Drops the emptied pairs and gives the stack back to the enclosing object at the height it
    // had.
    members_.resize(base);
    return result;
  }

  // FNV-1a: keys are short, a light hash is enough.
  static std::size_t key_hash(const std::string &key) {
    std::uint64_t h = 1469598103934665603ULL;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    // Folds high bits into the low ones, because the table's mask looks at the low bits alone.
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  bool has_repeated_key(std::size_t base, std::size_t n) {
    if (n < 2) return false;
    // Up to 8 members means at most 28 comparisons, so no table is set up.
    if (n <= 8) {
      for (std::size_t a = base; a < base + n; ++a)
        for (std::size_t b = a + 1; b < base + n; ++b)
          if (members_[a].first == members_[b].first) return true;
      return false;
    }
    // A power of two lets the mask stand in for a remainder, and at least twice n keeps half the
    // slots free, so the probing below always meets an empty one. For n = 20 the size goes 16, 32,
    // 64.
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    // The slots hold indices into members_, not keys. The vector is reused from object to object,
    // so it must be wiped each time.
    slots_.assign(size, kEmptySlot);
    const std::size_t mask = size - 1;
    for (std::size_t k = base; k < base + n; ++k) {
      const std::string &key = members_[k].first;
      std::size_t h = key_hash(key) & mask;
      while (slots_[h] != kEmptySlot) {
        // An occupied slot may hold a different key with the same place, so the keys themselves
        // are compared before moving on.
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
    // Same scheme as in object(): items from base up belong to this list, and nested lists put
    // theirs above and remove them again.
    const std::size_t base = items_.size();
    while (true) {
      skip_ws();
      // After a comma a value is required, so a closing bracket there fails with "Expecting
      // value".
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

  // Example: U+20AC takes the three-byte branch and gives E2 82 AC.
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

  // Reads four hex digits of either case without moving p_; `out` is set on success alone, so the
  // caller can look ahead and give up freely.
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
    // An escape, a fault or the end of the text stopped the run. What was read so far is kept, and
    // the loop goes on from the byte that stopped it.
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
          if (unit >= 0xD800 && unit <= 0xDBFF && end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u') {
            std::uint32_t low = 0;
            if (hex4(p_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
              p_ += 6;
              unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
          }
          put_utf8(out, unit);
          break;
        }
        default:
          // Steps back so that the reported offset is that of the character after the backslash.
          --p_;
          fail("Invalid \\escape");
      }
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  Json number() {
    const char *start = p_;
    if (*p_ == '-') ++p_;
    if (p_ >= end_ || !digit(*p_)) fail_at(start, "Expecting value");
    const char *int_start = p_;
    // A leading zero ends the integer part: 012 is read as 0, and the caller then fails on the 1.
    if (*p_ == '0')
      ++p_;
    else
      while (p_ < end_ && digit(*p_)) ++p_;
    bool is_float = false;
    // The point counts only with a digit behind it. In 1. the number is 1 and the point is left
    // for the caller to refuse.
    if (end_ - p_ >= 2 && p_[0] == '.' && digit(p_[1])) {
      is_float = true;
      ++p_;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      // Looks ahead with q and moves p_ only when a digit follows, so in 1e+ the number ends
      // before the e.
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
        // The largest 18-digit number is below 10^18, well inside the signed range near 9.2 *
        // 10^18. As an integer, -0 becomes plain 0.
        std::int64_t v = 0;
        for (const char *d = int_start; d < last; ++d) v = v * 10 + (*d - '0');
        return Json(*first == '-' ? -v : v);
      }
      std::int64_t i = 0;
      auto r = std::from_chars(first, last, i);
      if (r.ec == std::errc() && r.ptr == last) return Json(i);
      // Unsigned takes over from 9223372036854775808 to 18446744073709551615; larger ones and
      // negatives out of range go on to the double below.
      if (*first != '-') {
        std::uint64_t u = 0;
        r = std::from_chars(first, last, u);
        if (r.ec == std::errc() && r.ptr == last) return Json(u);
      }
      // Beyond 64 bits Python keeps an exact int; the nearest double is the best we hold.
    }
    // The magnitude is parsed alone and the sign put back at the end, so -0.0 and a negative
    // number too small for a double both keep their sign as -0.0.
    const bool negative = *first == '-';
    if (negative) ++first;
    double d = 0.0;
    auto r = std::from_chars(first, last, d);
    // from_chars reports too large and too small with the same code and leaves d alone, so the
    // text itself has to tell which it was.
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
      // from_chars accepts a minus sign but no plus sign.
      if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
      long long v = 0;
      auto r = std::from_chars(ex.data(), ex.data() + ex.size(), v);
      // An exponent that does not fit is replaced by one so large that its sign decides the
      // outcome.
      if (r.ec == std::errc::result_out_of_range) v = ex[0] == '-' ? -(1LL << 60) : (1LL << 60);
      exp10 = v;
    }
    const std::size_t dot = mant.find('.');
    const std::string_view ip = mant.substr(0, dot);
    const std::string_view fp = dot == std::string_view::npos ? std::string_view() : mant.substr(dot + 1);
    std::size_t lead = ip.find_first_not_of('0');
    // Writes the mantissa as 0.ddd times a power of ten: 123 has magnitude 3 and 0.00123 has -2.
    // Added to the exponent, the sign is enough, as the number is known to be out of range: 1e400
    // gives 401, 1e-400 gives -399.
    long long magnitude;
    if (lead != std::string_view::npos) {
      magnitude = static_cast<long long>(ip.size() - lead);
    } else {
      const std::size_t nz = fp.find_first_not_of('0');
      magnitude = nz == std::string_view::npos ? -(1LL << 60) : -static_cast<long long>(nz);
    }
    return magnitude + exp10 > 0;
  }

  static constexpr std::size_t kPartSize = 1 << 20;  // bytes per part, at least
  static constexpr std::size_t kEmptySlot = std::numeric_limits<std::size_t>::max();

  // The start of the text stays fixed because error offsets are counted from it; p_ is the reading
  // position, and the bytes from p_ to end_ are still unread.
  const char *begin_;
  const char *p_;
  const char *end_;
  // Shared by all open containers, innermost on top. Each one remembers the height at which it
  // began and restores it on closing.
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<Json> items_;
  std::vector<std::size_t> slots_;
};

// Throws ParseError at once if the text is not valid UTF-8 or begins with a byte order mark,
// before a single value is asked for.
Cursor::Cursor(std::string_view text) : parser_(std::make_unique<Parser>(text)) {
  parser_->start();
}
// Defined here, where Parser is a complete type, as unique_ptr needs that to delete it.
Cursor::~Cursor() = default;
bool Cursor::take(char c) { return parser_->take_char(c); }
void Cursor::key(std::string &out) { parser_->key(out); }
Json Cursor::value(int depth) { return parser_->next_value(depth); }
bool Cursor::string(std::string &out) { return parser_->next_string(out); }
bool Cursor::at_end() { return parser_->done(); }

std::string dumps(const Json &value, int indent) {
  const QByteArray bytes = dump_bytes(value, indent);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray dump_bytes(const Json &value, int indent) {
  // A negative indent gives a single line, other values give one entry per line.
  TextWriter writer(indent);
  writer.value(value);
  return writer.take();
}

Json loads(std::string_view text) { return Parser(text).document(); }

// Empties a tree from the innermost containers outwards, so that when clear() runs the nested
// containers are already empty. The value keeps its type as an empty list or object; anything else
// is left unchanged. Recursion goes as deep as the nesting.
void release(Json &value) {
  if (value.is_array()) {
    auto &items = value.get_ref<Json::array_t &>();
    for (Json &item : items)
      if (item.is_structured()) release(item);
    items.clear();
  } else if (value.is_object()) {
    auto &members = value.get_ref<Json::object_t &>();
    for (auto &member : members)
      if (member.second.is_structured()) release(member.second);
    members.clear();
  }
}

Json loads(const QByteArray &text) {
  // A view without a copy is enough, as the parser is gone when the call returns and the result
  // holds its own strings.
  return loads(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace pyjson
