#pragma once
// Force listings in AVL's own layout and vortex-lattice analyses for the
// dataset tests.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Project.h"

namespace vlm_dataset_test {

// One surface line: area, then CL CD Cm CY Cn Cl CDi CDv; a missing value is
// printed as stars, as AVL prints a value too wide for its field.
struct Surface {
  std::vector<std::optional<double>> values;  // 8 coefficients
  QString name;
};

// AVL's format I2,1X,F9.3,8F8.4,3X,A.
inline QString surface_line(int n, const Surface &s) {
  QString line = QString::asprintf("%2d %9.3f", n, 0.189);
  for (const auto &v : s.values) line += v ? QString::asprintf("%8.4f", *v) : QString(8, '*');
  return line + "   " + s.name;
}

inline const char *header() {
  return " n      Area      CL      CD      Cm      CY      Cn      Cl     CDi     CDv";
}

inline QString listing(const std::vector<Surface> &surfaces) {
  QString text =
      " ---------------------------------------------------------------\n"
      " Surface Forces (referred to Sref,Cref,Bref about Xref,Yref,Zref)\n"
      " Standard axis orientation,  X fwd, Z down         \n\n"
      "     Sref =  0.3775       Cref =    0.2600   Bref =    1.5000\n"
      "     Xref =      0.1600   Yref =    0.0000   Zref =    0.0000\n\n";
  text += QString(header()) + "\n";
  int n = 1;
  for (const auto &s : surfaces) text += surface_line(n++, s) + "\n";
  text += "\n Surface Forces (referred to Ssurf, Cave about root LE on hinge axis)\n\n";
  return text;
}

inline void write(const QString &path, const QString &text) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text.toUtf8());
}

inline project::Analysis analysis(const QString &name, const QString &type, double Cdmin = 0.015,
                                  const QString &project = "p") {
  return project::Analysis(name, type, "", project, "g", "c", "3D", "NA", "NA", "NA", "NA", "NA",
                           Cdmin, 0.2, 1.0, 1.0, 1.0, false, false, 0.0, 1.225);
}

inline Surface wing(double CL, double CD, double Cm, double CY = 0.0, double Cn = 0.0,
                    double Cl = 0.0, const QString &name = "Wing") {
  return {{CL, CD, Cm, CY, Cn, Cl, CD, 0.0}, name};
}

}  // namespace vlm_dataset_test
