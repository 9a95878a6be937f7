/*
 * Turns the texts that accompany 3-D parts into names and numbers. The label, size and key parsers
 * cut their text at markers and pass the pieces to number_or_throw, which relies on read_number,
 * so one strict number syntax holds for them and a bad piece ends in a ViewDataError quoting its
 * text. No state is kept between calls.
 */
#include "pelvora/view_rules.h"

#include <QLocale>

namespace pelvora {
namespace {

// A decimal number in full ("1.5", "-2", "1e-05"), white space around it allowed.
std::optional<double> read_number(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  for (const QChar c : trimmed)  // no "inf", "nan", hex or group separators
    if (!(c.isDigit() || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  bool ok = false;
  // The filter above still lets pieces such as "1e" or "--2" through; the ok flag rejects those.
  // The C locale keeps "." as the decimal sign whatever the user's language.
  const double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok) return std::nullopt;
  return value;
}

double number_or_throw(const QString &text, const QString &what) {
  const auto value = read_number(text);
  // Both texts go into one arg call, so a "%1" inside the text being read is not taken for a
  // placeholder.
  if (!value)
    throw ViewDataError(QStringLiteral("%1: \"%2\" is not a number").arg(what, text).toStdString());
  return *value;
}

}  // namespace

QString file_name_of(const QString &path) {
  // Without a separator cut is -1, and mid(0) below returns the whole text.
  qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
  cut = std::max(cut, path.lastIndexOf(QLatin1Char('\\')));
#endif
  return path.mid(cut + 1);
}

QString file_stem(const QString &path) {
  const QString name = file_name_of(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0) return name;
  for (qsizetype i = 0; i < dot; ++i)
    if (name[i] != QLatin1Char('.')) return name.left(dot);
  return name;
}

// For "X1.5_Y-2_Z0.25" the markers sit at 0, 4 and 8, so x is the 3 characters from 1, y the 2
// characters from 6, and z everything from 10.
std::array<double, 3> parse_point_label(const QString &source) {
  const QString label = file_name_of(source);
  const QString what = QStringLiteral("Point label \"%1\"").arg(label);
  const qsizetype x_at = label.indexOf(QLatin1Char('X'));
  const qsizetype y_first = label.indexOf(QStringLiteral("_Y"));
  const qsizetype y_last = label.lastIndexOf(QStringLiteral("_Y"));
  const qsizetype z_first = label.indexOf(QStringLiteral("_Z"));
  const qsizetype z_last = label.lastIndexOf(QStringLiteral("_Z"));
  if (x_at < 0 || y_first < 0 || z_first < 0)
    throw ViewDataError(
        (what + QStringLiteral(" lacks one of \"X\", \"_Y\", \"_Z\"")).toStdString());
  const qsizetype z_next = label.indexOf(QStringLiteral("_Z"), z_first + 2);
  // Markers in the wrong order would give a negative length, which mid does not treat as empty.
  // Such a piece becomes an empty string here, and number_or_throw refuses it.
  const QString x_text = y_last > x_at ? label.mid(x_at + 1, y_last - x_at - 1) : QString();
  const QString y_text =
      z_last > y_first + 1 ? label.mid(y_first + 2, z_last - y_first - 2) : QString();
  const QString z_text =
      z_next < 0 ? label.mid(z_first + 2) : label.mid(z_first + 2, z_next - z_first - 2);
  return {number_or_throw(x_text, what + QStringLiteral(", x")),
          number_or_throw(y_text, what + QStringLiteral(", y")),
          number_or_throw(z_text, what + QStringLiteral(", z"))};
}

double parse_size_word(const QString &word) {
  const qsizetype blank = word.indexOf(QLatin1Char(' '));
  if (blank < 0)
    throw ViewDataError(
        QStringLiteral("Size word \"%1\" has no number after a blank").arg(word).toStdString());
  const qsizetype next = word.indexOf(QLatin1Char(' '), blank + 1);
  const QString piece = next < 0 ? word.mid(blank + 1) : word.mid(blank + 1, next - blank - 1);
  // Refuses what read_number would forgive: "size  12" with two blanks gives an empty piece, and a
  // tab beside the digits fails the trimmed comparison.
  if (piece.isEmpty() || piece.trimmed() != piece)
    throw ViewDataError(
        QStringLiteral("Size word \"%1\": \"%2\" is not a number").arg(word, piece).toStdString());
  return number_or_throw(piece, QStringLiteral("Size word \"%1\"").arg(word));
}

std::array<std::optional<double>, 5> parse_command_key(const QString &key) {
  const QString what = QStringLiteral("Command key \"%1\"").arg(key);
  const QString markers[5] = {QStringLiteral("p"), QStringLiteral("_y"), QStringLiteral("_r"),
                              QStringLiteral("_f"), QStringLiteral("_a")};
  qsizetype at[5];
  qsizetype from = 0;
  // Each search starts behind the previous marker, which enforces the order p, y, r, f, a. In
  // "p0.0_y5.0..." the markers are found at 0 and 4, so the first token is the 3 characters from
  // 1.
  for (int i = 0; i < 5; ++i) {
    at[i] = key.indexOf(markers[i], from);
    if (at[i] < 0)
      throw ViewDataError(
          (what + QStringLiteral(" lacks the marker \"%1\"").arg(markers[i])).toStdString());
    from = at[i] + markers[i].size();
  }
  std::array<std::optional<double>, 5> values;
  for (int i = 0; i < 5; ++i) {
    const qsizetype start = at[i] + markers[i].size();
    const QString token = i < 4 ? key.mid(start, at[i + 1] - start) : key.mid(start);
    if (token == QLatin1String("NA")) continue;
    values[i] = number_or_throw(token, what);
  }
  return values;
}

bool command_key_matches(const QString &key, const std::array<double, 5> &commands) {
  // The whole key is parsed before comparing, so a malformed key throws even when an early token
  // already differs.
  const auto values = parse_command_key(key);
  for (int i = 0; i < 5; ++i)
    if (values[i] && *values[i] != commands[i]) return false;
  return true;
}

QString refinement_volume_label(const QString &stem) {
  if (stem == QLatin1String("zep-refinementVolume16")) return QStringLiteral("Ref.vol ds/16");
  if (stem == QLatin1String("zep-refinementVolume8")) return QStringLiteral("Ref.vol ds/8");
  if (stem == QLatin1String("zep-refinementVolume4")) return QStringLiteral("Ref.vol ds/4");
  if (stem == QLatin1String("zep-refinementVolume2")) return QStringLiteral("Ref.vol ds/2");
  return QStringLiteral("Ref.vol ds");
}

}  // namespace pelvora
