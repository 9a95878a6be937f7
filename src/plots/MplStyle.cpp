/*
 * Translates matplotlib's text codes for colours, markers and line styles into Qt colours, painter
 * paths and dash patterns. The colour parser tries one notation after another and gives no value
 * when none fits, while unknown marker and line codes fall back to a default marker and a solid
 * line. Marker shapes are written in matplotlib's y-up coordinates around the origin; the path
 * helpers flip y for the screen, and the caller has to scale the result to the marker size.
 * Nothing here keeps state between calls.
 */
#include "plots/MplStyle.h"

#include <QPolygonF>
#include <QTransform>
#include <array>
#include <cmath>
#include <initializer_list>

#include "core/pytext.h"

namespace plots::mpl {

namespace {

constexpr std::array<QRgb, 10> tab10 = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                        0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};

// Gives -1 for anything but an ASCII hex digit, which parse_hex takes as a reason to reject the
// whole text.
int hex_digit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (alpha last, unlike Qt's "#aarrggbb").
std::optional<QColor> parse_hex(const QString &text) {
  // Counts the digits after the '#', which the caller has already checked for.
  const qsizetype n = text.size() - 1;
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  // Alpha starts at 255, so the forms with three or six digits come out opaque.
  std::array<int, 4> channel = {0, 0, 0, 255};
  const bool shorthand = n <= 4;
  const int count = shorthand ? int(n) : int(n / 2);
  for (int i = 0; i < count; ++i) {
    int value;
    if (shorthand) {
      const int d = hex_digit(text[1 + i]);
      if (d < 0) return std::nullopt;
      // Doubles the digit as the short form demands: 'a' gives 10 * 17 = 170, the same as "aa".
      value = d * 17;
    } else {
      const int hi = hex_digit(text[1 + 2 * i]), lo = hex_digit(text[2 + 2 * i]);
      if (hi < 0 || lo < 0) return std::nullopt;
      value = hi * 16 + lo;
    }
    channel[i] = value;
  }
  return QColor(channel[0], channel[1], channel[2], channel[3]);
}

// Builds a closed polygon from matplotlib marker coordinates (y up), scaled.
QPainterPath polygon(std::initializer_list<QPointF> points, double scale = 1.0) {
  QPolygonF poly;
  // The point (0, 1) at scale 0.5 becomes (0, -0.5), which is above the centre on screen.
  for (const QPointF &p : points) poly << QPointF(p.x() * scale, -p.y() * scale);
  QPainterPath path;
  path.addPolygon(poly);
  path.closeSubpath();
  return path;
}

// Regular polygon of `sides` vertices on a circle of `radius`, the first vertex
// straight up (turned by `rotation_deg` counter-clockwise).
QPainterPath regular_polygon(int sides, double radius, double rotation_deg = 0.0) {
  QPolygonF poly;
  for (int i = 0; i < sides; ++i) {
    // With 6 sides and a turn of 30 the first vertex lies at 120 degrees and the last at 60, so
    // the shape has a flat top.
    const double a = M_PI / 2 + 2 * M_PI * i / sides + rotation_deg * M_PI / 180.0;
    poly << QPointF(radius * std::cos(a), -radius * std::sin(a));
  }
  QPainterPath path;
  path.addPolygon(poly);
  path.closeSubpath();
  return path;
}

// Ten vertices 36 degrees apart, alternating between tips on the outer radius and notches on the
// inner one, with the first tip straight up.
QPainterPath star(double outer, double inner) {
  QPolygonF poly;
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    const double a = M_PI / 2 + M_PI * i / 5;
    poly << QPointF(r * std::cos(a), -r * std::sin(a));
  }
  QPainterPath path;
  path.addPolygon(poly);
  path.closeSubpath();
  return path;
}

// Open strokes from the centre or across it, matplotlib coordinates (y up).
QPainterPath segments(std::initializer_list<std::pair<QPointF, QPointF>> lines) {
  QPainterPath path;
  for (const auto &[a, b] : lines) {
    // Each pair starts a subpath of its own, so separate strokes are not joined to each other.
    path.moveTo(a.x(), -a.y());
    path.lineTo(b.x(), -b.y());
  }
  return path;
}

Marker filled(QPainterPath path) {
  return {Marker::Kind::path, std::move(path), true};
}
Marker stroked(QPainterPath path) {
  return {Marker::Kind::path, std::move(path), false};
}

QPainterPath rotated(const QPainterPath &path, double degrees_ccw) {
  // Screen y points down, so a counter-clockwise turn is a negative Qt angle.
  return QTransform().rotate(-degrees_ccw).map(path);
}

}  // namespace

QColor cycle_color(int index) {
  // The second modulo keeps negative indexes in range: -1 gives 9, and 10 wraps to 0.
  const int i = ((index % 10) + 10) % 10;
  return QColor::fromRgb(tab10[std::size_t(i)]);
}

std::optional<QColor> parse_color(const QString &raw) {
  const QString text = raw.trimmed();
  // Later steps read the first character, so empty text must leave here.
  if (text.isEmpty()) return std::nullopt;
  const QString lower = text.toLower();
  // "none" is a real answer, a fully transparent colour, whereas an empty optional lets the caller
  // choose its own.
  if (lower == "none") return QColor(0, 0, 0, 0);
  if (text.startsWith('#')) return parse_hex(text);
  // "C0" to "C9" pick from the automatic cycle.
  if (lower.size() == 2 && lower[0] == 'c' && lower[1].isDigit())
    return cycle_color(lower[1].digitValue());
  // Other single characters go on to the steps below, where "0" and "1" are read as black and
  // white greys.
  if (lower.size() == 1) {
    switch (lower[0].unicode()) {
      case 'b':
        return QColor::fromRgbF(0, 0, 1);
      case 'g':
        return QColor::fromRgbF(0, 0.5, 0);
      case 'r':
        return QColor::fromRgbF(1, 0, 0);
      case 'c':
        return QColor::fromRgbF(0, 0.75, 0.75);
      case 'm':
        return QColor::fromRgbF(0.75, 0, 0.75);
      case 'y':
        return QColor::fromRgbF(0.75, 0.75, 0);
      case 'k':
        return QColor::fromRgbF(0, 0, 0);
      case 'w':
        return QColor::fromRgbF(1, 1, 1);
      default:
        break;
    }
  }
  if (lower.startsWith("tab:")) {
    // The order must match tab10, because the position found here is used as the cycle index.
    static const char *const names[] = {"blue",  "orange", "green", "red",   "purple",
                                        "brown", "pink",   "gray",  "olive", "cyan"};
    const QString name = lower.mid(4);
    for (int i = 0; i < 10; ++i)
      if (name == QLatin1String(names[i])) return cycle_color(i);
    if (name == "grey") return cycle_color(7);
    return std::nullopt;
  }
  if (lower == "rebeccapurple") return QColor(0x66, 0x33, 0x99);
  double grey = 0.0;
  // A grey level such as "0.75". The test of the first character keeps words like "nan" and "inf",
  // and signed numbers, away from the float parser.
  if ((lower[0].isDigit() || lower[0] == '.') && pytext::parse_float(lower, grey)) {
    if (grey >= 0.0 && grey <= 1.0) return QColor::fromRgbF(float(grey), float(grey), float(grey));
    return std::nullopt;
  }
  // Names containing spaces, digits or punctuation are refused before Qt's own lookup sees them.
  for (QChar c : lower)
    if (!c.isLetter()) return std::nullopt;
  if (lower == "transparent") return std::nullopt;  // a Qt name, not a web colour
  const QColor named = QColor::fromString(lower);
  if (named.isValid()) return named;
  return std::nullopt;
}

Marker marker(const QString &code) {
  // Also guarantees that code[0] exists; empty and longer codes get the default marker.
  if (code.size() != 1) return {};
  const double s = 0.5;  // most symbols span one marker size
  switch (code[0].unicode()) {
    case 'o': {
      QPainterPath p;
      p.addEllipse(QPointF(0, 0), s, s);
      return filled(p);
    }
    case '.': {
      QPainterPath p;
      p.addEllipse(QPointF(0, 0), s / 2, s / 2);
      return filled(p);
    }
    case ',':
      // Carries no path, so whoever draws it must go by the kind.
      return {Marker::Kind::pixel, {}, true};
    case '^':
      return filled(polygon({{0, 1}, {-1, -1}, {1, -1}}, s));
    case 'v':
      return filled(polygon({{0, -1}, {-1, 1}, {1, 1}}, s));
    case '<':
      return filled(polygon({{-1, 0}, {1, -1}, {1, 1}}, s));
    case '>':
      return filled(polygon({{1, 0}, {-1, 1}, {-1, -1}}, s));
    case '1':
      // Three strokes from the centre, one of length 0.5 straight down and two shorter ones up to
      // the sides; '2', '3' and '4' point the long one up, left and right.
      return stroked(
          segments({{{0, 0}, {0, -s}}, {{0, 0}, {0.8 * s, s / 2}}, {{0, 0}, {-0.8 * s, s / 2}}}));
    case '2':
      return stroked(
          segments({{{0, 0}, {0, s}}, {{0, 0}, {0.8 * s, -s / 2}}, {{0, 0}, {-0.8 * s, -s / 2}}}));
    case '3':
      return stroked(
          segments({{{0, 0}, {-s, 0}}, {{0, 0}, {s / 2, 0.8 * s}}, {{0, 0}, {s / 2, -0.8 * s}}}));
    case '4':
      return stroked(
          segments({{{0, 0}, {s, 0}}, {{0, 0}, {-s / 2, 0.8 * s}}, {{0, 0}, {-s / 2, -0.8 * s}}}));
    case '8':
      // The turn of 22.5 degrees is half the angle between vertices, giving the octagon a flat top
      // instead of a corner.
      return filled(regular_polygon(8, s, 22.5));
    case 's':
      return filled(polygon({{-s, -s}, {s, -s}, {s, s}, {-s, s}}));
    case 'p':
      return filled(regular_polygon(5, s));
    case 'P':
      // Drawn on a grid from -3 to 3; the scale of 1/6 brings it to -0.5 to 0.5, with arms a third
      // of the marker size wide.
      return filled(polygon({{-1, -3},
                             {1, -3},
                             {1, -1},
                             {3, -1},
                             {3, 1},
                             {1, 1},
                             {1, 3},
                             {-1, 3},
                             {-1, 1},
                             {-3, 1},
                             {-3, -1},
                             {-1, -1}},
                            1.0 / 6));
    case '*':
      return filled(star(s, s * 0.381966));
    case 'h':
      return filled(regular_polygon(6, s));
    case 'H':
      return filled(regular_polygon(6, s, 30));
    case '+':
      return stroked(segments({{{-s, 0}, {s, 0}}, {{0, -s}, {0, s}}}));
    case 'x':
      return stroked(segments({{{-s, -s}, {s, s}}, {{-s, s}, {s, -s}}}));
    case 'X':
      return filled(polygon({{-1, -2},
                             {0, -1},
                             {1, -2},
                             {2, -1},
                             {1, 0},
                             {2, 1},
                             {1, 2},
                             {0, 1},
                             {-1, 2},
                             {-2, 1},
                             {-1, 0},
                             {-2, -1}},
                            1.0 / 4));
    case 'D':
      // Turning the unit square puts its corners about 0.71 from the centre, so this symbol spans
      // about 1.41 marker sizes.
      return filled(rotated(polygon({{-s, -s}, {s, -s}, {s, s}, {-s, s}}), 45));
    case 'd':
      // The squeeze must come after the turn to give a narrow upright diamond; before it, the
      // result would be a tilted rectangle.
      return filled(QTransform().scale(0.6, 1.0).map(
          rotated(polygon({{-s, -s}, {s, -s}, {s, s}, {-s, s}}), 45)));
    case '|':
      return stroked(segments({{{0, -s}, {0, s}}}));
    case '_':
      return stroked(segments({{{-s, 0}, {s, 0}}}));
    default:
      return {};
  }
}

// The first member tells whether a line is drawn at all, the second lists alternating dash and gap
// lengths. For "--" at width 2 that means 7.4 drawn and 3.2 left open.
LineStyle line_style(const QString &code) {
  if (code == "None" || code == "none" || code == " ") return {false, {}};
  // matplotlib's dash patterns, in units of the line width
  if (code == "--" || code == "dashed") return {true, {3.7, 1.6}};
  if (code == ":" || code == "dotted") return {true, {1.0, 1.65}};
  if (code == "-." || code == "dashdot") return {true, {6.4, 1.6, 1.0, 1.6}};
  // All other codes, "-" and empty text included, mean a solid line; only the exact spellings
  // above are recognised.
  return {true, {}};
}

}  // namespace plots::mpl
