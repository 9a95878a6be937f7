#pragma once
// The text rules the 3-D views share: part names from file paths, the point
// labels that place one point ("X1.5_Y-2_Z0.25"), the size words of point rows
// and the command keys of shifted parts.  Qt Core only, so they test without a
// display.
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

namespace pelvora {

// A point label, size word or command key that does not read.
class ViewDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The last path component ("/" only; also "\\" on Windows).
QString file_name_of(const QString &path);

// The last path component less its last extension; a dot that only dots
// precede does not start one (".hidden" stays whole, "wing.left.stl" gives
// "wing.left").
QString file_stem(const QString &path);

// The point of a label "X" x "_Y" y "_Z" z, read after the last "/" of `label`;
// text before the first "X" is ignored.  x lies between the first "X" and the
// last "_Y", y between the first "_Y" and the last "_Z", z between the first
// "_Z" and the next "_Z" (or the end).  Each must be a decimal number in full;
// white space around it is ignored.  Throws ViewDataError otherwise.
std::array<double, 3> parse_point_label(const QString &label);

// The number N of a size word "size N": the text between the first blank and
// the next blank (or the end).  Throws ViewDataError when it is no number.
double parse_size_word(const QString &word);

// The five command values of a shifted part's key
// "p<pitch>_y<yaw>_r<roll>_f<flaps>_a<airbrake>"; "NA" (any value) gives no
// value.  Throws ViewDataError when a marker is missing or a token is neither
// "NA" nor a decimal number.
std::array<std::optional<double>, 5> parse_command_key(const QString &key);

// True when every token of `key` is "NA" or equals its command's value exactly
// (0, 0.0 and -0.0 all match 0).  Throws as parse_command_key.
bool command_key_matches(const QString &key, const std::array<double, 5> &commands);

// The label of a refinement volume in the part tree: "Ref.vol ds/16" for
// "zep-refinementVolume16" (and /8, /4, /2), "Ref.vol ds" for any other name.
QString refinement_volume_label(const QString &file_stem);

}  // namespace pelvora
