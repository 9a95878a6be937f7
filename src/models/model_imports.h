#pragma once
// Readers of the files the new-model form imports: airfoil coordinates (Selig
// and Lednicer layouts), aerodynamic coefficient tables and propeller J/Cp/Ct
// tables.  Each takes the file's whole text and gives the outcome and the texts
// the form shows; nothing here touches a widget or a file.
#include <QString>
#include <QStringList>
#include <vector>

namespace models {

// The text cut into lines at every line boundary (LF, CR LF, CR, VT, FF,
// 0x1C-0x1E, U+0085, U+2028, U+2029); a final break opens no line.
QStringList split_file_lines(const QString &text);
// A whole field as a decimal number ('.' only, optional sign and exponent,
// single underscores between digits) or inf/infinity/nan.
bool is_number_field(const QString &field);

struct AirfoilImport {
  bool ok = false;
  QString message;  // success or error text, as shown
  std::vector<double> x_c, y_c;
};
// Line 1 is the name and skipped.  A Lednicer file's point-count line (two
// whole numbers above 1 whose sum is the number of points that follow) is
// skipped too, so it never becomes a point.
AirfoilImport parse_airfoil(const QString &text);

struct TableImport {
  bool ok = false;
  QString message;
  std::vector<QStringList> rows;  // field texts as written (8 or 3 per row)
};
// Aerodynamic coefficient table: AoA AoS CD CY CL Cl Cm Cn per line.
TableImport parse_coef_table(const QString &text);
// Propeller table: J Cp Ct per line, at least 3 lines.
TableImport parse_cpct_table(const QString &text);

}  // namespace models
