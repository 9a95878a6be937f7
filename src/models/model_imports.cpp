/*
 * Parses imported airfoil and propeller files from text into points or rows, with the message to
 * show. The text is cut into lines first, then each line into fields that are checked as whole
 * numbers or decimals before use. The airfoil reader stops at the first bad line, while the table
 * reader gathers the errors of the whole file. In both, `ok` alone tells the outcome, because a
 * failed result can still hold data.
 */
#include "models/model_imports.h"

#include <QRegularExpression>
#include <cmath>

namespace models {

namespace {

bool is_break(QChar c) {
  const ushort u = c.unicode();
  return u == '\n' || u == '\r' || u == 0x0B || u == 0x0C || u == 0x1C || u == 0x1D || u == 0x1E ||
         u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList fields_of(const QString &line) {
  return line.trimmed().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// A marker counts at the very start or after one blank; deeper indentation makes the line data.
bool is_comment(const QString &line) {
  return line.startsWith("#") || line.startsWith("//") || line.startsWith(" #") ||
         line.startsWith(" //");
}

bool is_blank(const QString &line) {
  return line.trimmed().isEmpty();
}

// "0,5 0,04 0,06": blanks already separate the fields and a comma sits between
// two digits inside one of them, so the commas are decimal marks.  Turning them
// into separators would read other numbers; such a line is refused instead.
bool has_decimal_commas(const QString &raw_line) {
  static const QRegularExpression digit_comma_digit("\\d,\\d");
  const QStringList tokens = fields_of(raw_line);
  // A single token such as "0.5,0.04,0.06" has no blanks between its fields, so its commas are
  // separators and the line is accepted.
  if (tokens.size() < 2) return false;
  for (const auto &t : tokens)
    if (digit_comma_digit.match(t).hasMatch()) return true;
  return false;
}

double to_double(const QString &field) {
  QString f = field;
  f.remove('_');
  return f.toDouble();
}

}  // namespace

QStringList split_file_lines(const QString &text) {
  QStringList lines;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (is_break(c)) {
      // CR LF is one break; without the extra step it would add an empty line and shift the line
      // numbers in the messages.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines << current;
      current.clear();
    } else {
      current += c;
    }
  }
  // "a\nb" gives two lines although no break follows "b", and "a\n" gives one.
  if (!current.isEmpty()) lines << current;
  return lines;
}

bool is_number_field(const QString &field) {
  // Accepts "5.", ".5" and "1_000e-3"; refuses "1__0" and "0,5". The anchors make the whole field
  // count.
  static const QRegularExpression number(
      "^[+-]?(?:(?:\\d(?:_?\\d)*(?:\\.(?:\\d(?:_?\\d)*)?)?|\\.\\d(?:_?\\d)*)(?:[eE][+-]?\\d(?:_?"
      "\\d)*)?"
      "|(?i:inf|infinity|nan))$");
  return number.match(field).hasMatch();
}

AirfoilImport parse_airfoil(const QString &text) {
  AirfoilImport res;
  const QStringList lines = split_file_lines(text);
  std::vector<int> line_numbers;
  // n is the line number in the file, with the name and blank lines counted, so messages match
  // what an editor shows.
  for (int n = 2; n <= lines.size(); ++n) {
    const QString &line = lines[n - 1];
    if (is_blank(line)) continue;
    const QStringList f = fields_of(line);
    if (f.size() < 2 || !is_number_field(f[0]) || !is_number_field(f[1])) {
      res.message = QString(" Error reading line %1.").arg(n);
      // A read error returns no partial points.
      res.x_c.clear();
      res.y_c.clear();
      return res;
    }
    res.x_c.push_back(to_double(f[0]));
    res.y_c.push_back(to_double(f[1]));
    line_numbers.push_back(n);
  }
  // Lednicer layout: "NU. NL." counts first, then the upper and lower surfaces.
  if (!res.x_c.empty()) {
    const double nu = res.x_c.front(), nl = res.y_c.front();
    // With "17. 17." and 34 points after it, 35 pairs were read and 17 + 17 = 34, so the first
    // pair is dropped. A first point such as "1.0 0.0" fails the > 1 test and stays.
    if (nu > 1 && nl > 1 && nu == std::floor(nu) && nl == std::floor(nl) &&
        nu + nl == double(res.x_c.size() - 1)) {
      res.x_c.erase(res.x_c.begin());
      res.y_c.erase(res.y_c.begin());
    }
  }
  if (res.x_c.size() < 19 || res.y_c.size() < 19) {
    res.message =
        "Import failed. Not enough lines. An airfoil definition should have more than 20 points.";
    return res;
  }
  res.ok = true;
  res.message = QString("File imported. %1 valid points detected.").arg(res.x_c.size());
  return res;
}

namespace {

// The shared line rules of both tables; `fields` is 8 or 3.
TableImport parse_table(const QString &text, int fields) {
  TableImport res;
  // Doubles as the error flag: the bad lines append to it, and unchanged text at the end means
  // that none was found.
  QString message = "Import failed.";
  const QStringList raw = split_file_lines(text);
  for (int n = 1; n <= raw.size(); ++n) {
    QString line = raw[n - 1];
    line.replace(',', ' ');
    if (is_comment(line) || is_blank(line)) continue;
    // Checks the raw line, because the commas in `line` are already blanks.
    if (has_decimal_commas(raw[n - 1])) {
      message += QString(" Decimal comma on line %1: use . as the decimal separator.").arg(n);
      continue;
    }
    QStringList f = fields_of(line);
    if (f.size() < fields) {
      message += QString(" Missing values on line %1.").arg(n);
      continue;
    }
    // Extra fields at the end of a line are ignored.
    f = f.mid(0, fields);
    if (fields == 8) {
      if (!is_number_field(f[0]) || !is_number_field(f[1])) {
        message += QString(" Invalid angle value on line %1.").arg(n);
        continue;
      }
      // Beyond the two angles, a cell that is not a number is emptied and the row kept: "5 0 n/a 0
      // 1 0 0 0" keeps its row with an empty third field.
      for (int j = 2; j < 8; ++j)
        if (!is_number_field(f[j])) f[j].clear();
    } else {
      bool ok = true;
      for (const auto &x : f) ok = ok && is_number_field(x);
      if (!ok) {
        message += QString(" Invalid values on line %1.").arg(n);
        continue;
      }
    }
    res.rows.push_back(f);
  }
  const size_t needed = fields == 8 ? 1 : 3;
  // Tested before the line errors are, so that a short table reports both its bad lines and the
  // shortage.
  if (res.rows.size() < needed) {
    message += fields == 8 ? " Not enough lines. You must define coefficients for at least 1 "
                             "angular value."
                           : " Not enough lines. You must define coefficients for at least 3 "
                             "advance ratio value.";
    res.message = message;
    return res;
  }
  // One bad line fails the import even when enough good rows were read.
  if (message != "Import failed.") {
    res.message = message;
    return res;
  }
  res.ok = true;
  res.message = QString("File imported. %1 valid %2 detected.")
                    .arg(res.rows.size())
                    .arg(fields == 8 ? "points" : "lines");
  return res;
}

}  // namespace

TableImport parse_coef_table(const QString &text) {
  return parse_table(text, 8);
}
TableImport parse_cpct_table(const QString &text) {
  return parse_table(text, 3);
}

}  // namespace models
