#pragma once
// JSON text exactly as Python's json module writes and reads it.
//
// The files of the program are the ones `json.dump(obj, f, indent=4)` writes:
// key order kept, ", " / ": " separators (", " becomes "," at line ends when
// indented), every character outside printable ASCII as a \uXXXX escape
// (lower-case hex, surrogate pairs beyond the BMP), floats in Python's repr,
// NaN / Infinity / -Infinity as bare tokens, empty containers as [] and {},
// no final line break.  The reader accepts what json.loads accepts (and
// refuses what it refuses: control characters in strings, trailing data,
// a byte-order mark, leading zeros, invalid UTF-8).
//
// Strings are UTF-8 in memory.  A lone surrogate escape (which Python keeps in
// its str) is held as its 3-byte generalised UTF-8 form, so it writes back as
// the same escape.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"

namespace pyjson {

class ParseError : public std::runtime_error {
 public:
  ParseError(const std::string &message, std::size_t position)
      : std::runtime_error(message), position_(position) {}
  std::size_t position() const { return position_; }

 private:
  std::size_t position_;
};

// Writes json text piece by piece, byte for byte as dumps() writes the same
// document, without making the document first: for large files made from the
// program's objects.  Calls must nest as the document does (a key before each
// value of an object).
class TextWriter {
 public:
  explicit TextWriter(int indent = 4, std::size_t expected_size = 4096);

  // A writer whose text goes on inside `depth` open objects that already have
  // members: the text of further members, to be joined (put) after another
  // writer's, as when the parts of one large object are written on several
  // threads.
  static TextWriter continuing(int indent, std::size_t depth, std::size_t expected_size);

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);  // UTF-8

  void value(const Json &v);  // a whole value
  void null();
  void boolean(bool v);
  void integer(std::int64_t v);
  void unsigned_integer(std::uint64_t v);
  void number(double v);
  void string(std::string_view utf8);
  void string(const QString &text);  // as Json(text.toStdString()) writes

  // The text so far; the writer is spent.
  QByteArray take();

  // The raw cursor, for the writing routines.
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

 private:
  struct Level {
    bool array;
    bool empty;
  };
  void grow(std::size_t n);
  void newline(std::size_t level);
  void open_entry();
  void before_value();
  void end_object_or_array(char bracket);

  QByteArray buf_;
  char *cur_ = nullptr;
  char *end_ = nullptr;
  int indent_;
  std::vector<Level> levels_;
};

// json.dumps(value, indent=indent); indent < 0 means no indent (one line).
std::string dumps(const Json &value, int indent = 4);
QByteArray dump_bytes(const Json &value, int indent = 4);

// json.loads(text) of a UTF-8 document; throws ParseError.
Json loads(std::string_view text);
Json loads(const QByteArray &text);

class Parser;

// Reads a document piece by piece, for a reader that knows the layout of its
// files and makes its own objects straight from the text, reading whole only
// the values it does not know; what it accepts, loads() accepts too, with the
// same values.  Throws ParseError.
class Cursor {
 public:
  // Checks the UTF-8 and the byte-order mark of the whole text first.
  explicit Cursor(std::string_view text);
  ~Cursor();
  Cursor(const Cursor &) = delete;
  Cursor &operator=(const Cursor &) = delete;

  // After white space: takes `c` and says true, or takes nothing.
  bool take(char c);
  // After white space: a key and its ':' (escapes decoded into `out`).
  void key(std::string &out);
  // After white space: a whole value, nested `depth` containers deep.
  Json value(int depth);
  // After white space: a string value into `out`; false, nothing taken, when
  // the value is no string.
  bool string(std::string &out);
  // Only white space is left.
  bool at_end();

 private:
  std::unique_ptr<Parser> parser_;
};

// Empties `value` from the leaves up.  The destructor of a large document
// first gathers all of its values into one growing list; freeing a parsed
// file this way first costs a fraction of that.  Nesting as deep as loads takes.
void release(Json &value);

}  // namespace pyjson
