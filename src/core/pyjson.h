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
#include <stdexcept>
#include <string>
#include <string_view>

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

// json.dumps(value, indent=indent); indent < 0 means no indent (one line).
std::string dumps(const Json &value, int indent = 4);
QByteArray dump_bytes(const Json &value, int indent = 4);

// json.loads(text) of a UTF-8 document; throws ParseError.
Json loads(std::string_view text);
Json loads(const QByteArray &text);

}  // namespace pyjson
