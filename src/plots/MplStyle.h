#pragma once
// The colour, marker and line-style codes that the pages pass to the canvases,
// read the way matplotlib reads them.  Qt types only: the plot library never
// appears here.
#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QVector>
#include <optional>

namespace plots::mpl {

// A colour name of the web colour set, a single letter ("b", "g", "r", "c", "m",
// "y", "k", "w"), "tab:<name>", "C0".."C9", a grey level ("0.5"), "none", or
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa".  No value for anything else.
std::optional<QColor> parse_color(const QString &text);

// The automatic colour sequence (matplotlib's "tab10"), index taken modulo 10.
QColor cycle_color(int index);

// A point symbol.  `path` is in units of the marker size (1.0 = one marker
// size), centred on the point, y pointing down as on the screen.
struct Marker {
  enum class Kind { none, pixel, path };
  Kind kind = Kind::none;
  QPainterPath path;
  bool filled = false;
};
// "o" "." "," "v" "^" "<" ">" "1" "2" "3" "4" "8" "s" "p" "P" "*" "h" "H" "+"
// "x" "X" "D" "d" "|" "_"; no value, "None", "none", " " and unknown codes draw
// no symbol.
Marker marker(const QString &code);

// A line style: "-"/"solid", "--"/"dashed", ":"/"dotted", "-."/"dashdot";
// "None", "none", " " draw no line; no value and unknown codes are solid.
// `dashes` is in units of the line width (empty: solid).
struct LineStyle {
  bool visible = true;
  QVector<qreal> dashes;
};
LineStyle line_style(const QString &code);

}  // namespace plots::mpl
