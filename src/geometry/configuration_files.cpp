/*
 * Writes the files on disk that describe a configuration: copies of its part files, the
 * cfgParameters text and the marker cfgREADY. A configuration is either made from a geometry's
 * parts or duplicated from another one, and both ways end with the parameters and then the marker,
 * so the marker appears only after the rest has succeeded. The parameters arrive as a JSON list
 * read by position; small helpers check each value's type and throw an Error naming the offending
 * one.
 */
#include "geometry/configuration_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <cstdio>

#include "core/AppState.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "geometry/file_ops.h"
#include "platform/configuration.h"
#include "serialization/folders.h"
#include "serialization/serialization.h"

namespace serialization {
namespace {

// The OpenFOAM and ParaView folders, read once as the program starts using them.
const QString &path_setting(const char *key) {
  // Read on the first call and kept, so later changes of the settings show only after a restart. A
  // missing key makes at() throw.
  static const auto paths = configuration::get_paths();
  static QString of_dir = QString::fromStdString(paths.at("of_path"));
  static QString pb_dir = QString::fromStdString(paths.at("pb_path"));
  // Any key other than "of_path" gives the ParaView folder.
  return std::string(key) == "of_path" ? of_dir : pb_dir;
}

// Being noreturn, it can end a function such as plain() without a return value there.
[[noreturn]] void refuse(const QString &what) {
  throw Error("cfgParameters: " + what);
}

// Python's str() of a number or a text.
QString plain(const Json &value, const char *what) {
  if (value.is_string() || value.is_number() || value.is_boolean()) return pytext::str(value);
  refuse(QString(what) + " is neither a number nor a text");
}

// Strict on purpose of arithmetic: a text such as "1.5" or a boolean is refused, although plain()
// would accept both.
double number(const Json &value, const char *what) {
  if (!value.is_number()) refuse(QString(what) + " is not a number");
  return value.get<double>();
}

// C's "%g", as Python's "%g" % x writes it.
QString short_form(const Json &value, const char *what) {
  const double x = number(value, what);
  // C may print "-nan" for some values, where Python writes "nan". Otherwise "%g" keeps six
  // significant digits: 0.25 stays "0.25" and 1234567 becomes "1.23457e+06".
  if (std::isnan(x)) return "nan";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", x);
  return QString::fromLatin1(buffer);
}

QString text(const Json &value, const char *what) {
  if (!value.is_string()) refuse(QString(what) + " is not a text");
  return QString::fromStdString(value.get<std::string>());
}

// Returns the value it was given, so a check can be wrapped around an access. With the default of
// 0 an empty list passes, but a non-list is still refused.
const Json &list(const Json &value, const char *what, std::size_t at_least = 0) {
  if (!value.is_array() || value.size() < at_least)
    refuse(QString(what) + " is not a list of at least " +
           pytext::str(static_cast<std::int64_t>(at_least)) + " values");
  return value;
}

QString folder_of(const QStringList &names) {
  return safe_path::join(app().data_dir, names);
}

void write_ready_marker(const QString &configuration_folder) {
  const QString error =
      geometry::file_ops::write_whole_file(configuration_folder + "/cfgREADY", QByteArray(" "));
  if (!error.isEmpty()) throw Error("cannot write cfgREADY " + error);
}

}  // namespace

QString cfgParameters_text(const Json &p) {
  // Checked first, because the accesses below rely on indices 0 to 14 being present.
  if (!p.is_array() || p.size() != 15)
    refuse("the parameter list must hold 15 values, not " +
           pytext::str(static_cast<std::int64_t>(p.is_array() ? p.size() : 0)));
  const double detail = number(p[4], "the detail size");
  const double unit = number(p[3], "the geometry unit");
  const Json &cog = list(p[6], "the centre of gravity", 3);
  const Json &points = list(p[7], "the hole-detection points");
  const Json &rotations = list(p[8], "the part rotations");
  const Json &duration = list(p[9], "the solving duration", 6);
  const Json &translations = list(p[12], "the part translations");

  QString out;
  const auto line = [&out](const QString &keyword, const QString &value) {
    out += keyword + " " + value + "\n";
  };
  line("SurfaceRef", plain(p[0], "the reference area"));
  line("ChordRef", plain(p[1], "the reference chord"));
  line("SpanRef", plain(p[2], "the reference span"));
  line("geometryUnits", plain(p[3], "the geometry unit"));
  // The detail size is divided by the unit and by 1000: a detail of 5 with a unit of 1 gives
  // 0.005. plain() has written the unit itself one line earlier, unconverted.
  line("geometrydetail", pytext::repr(detail / unit / 1000));
  line("mode", text(p[5], "the mode"));
  out += "\n";
  line("cogX", short_form(cog[0], "a centre-of-gravity coordinate"));
  line("cogY", short_form(cog[1], "a centre-of-gravity coordinate"));
  line("cogZ", short_form(cog[2], "a centre-of-gravity coordinate"));
  out += "\n";
  // Turns a list of points into one line per axis. Points (1,2,3) and (4,5,6) give "1 4 ", "2 5 "
  // and "3 6 ", each with a trailing space; without points the keywords stay, with nothing after
  // them.
  QString holes[3];
  for (const Json &point : points) {
    list(point, "a hole-detection point", 3);
    for (int k = 0; k < 3; ++k)
      holes[k] += short_form(point[k], "a hole-detection coordinate") + " ";
  }
  line("holedetectX", holes[0]);
  line("holedetectY", holes[1]);
  line("holedetectZ", holes[2]);
  out += "\n";
  line("mesh_min_lvl", plain(p[10], "the minimum mesh level"));
  line("mesh_prism_expansion_ratio", plain(p[11], "the prism expansion ratio"));
  line("OFdir", path_setting("of_path"));
  line("PBdir", path_setting("pb_path"));
  out += "\n";
  for (const Json &rotation : rotations)
    out += "part-rotation (" + text(rotation, "a part rotation") + ")\n";
  for (const Json &translation : translations)
    out += "part-translation (" + text(translation, "a part translation") + ")\n";
  out += "\n";
  QString d[6];
  for (int k = 0; k < 6; ++k) d[k] = text(duration[k], "a solving-duration entry");
  // The three switch lines are written together or not at all: if only the second entry is filled,
  // the other two keywords appear without a value. Entries 3 to 5 are written further down in any
  // case.
  if (!d[0].isEmpty() || !d[1].isEmpty() || !d[2].isEmpty()) {
    line("AmountOfItrerations_longest_to_long_aoa_switch", d[0]);
    line("AmountOfItrerations_long_to_standard_aoa_switch", d[1]);
    line("AmountOfItrerations_standard_to_fast_aoa_switch", d[2]);
    out += "\n";
  }
  line("maxSpeedFactor", plain(p[13], "the maximum speed factor"));
  line("blockmeshYrotate", plain(p[14], "the blockMesh rotation"));
  line("GenerateImagesOfMesh", d[3]);
  line("GenerateImagesOfAircraftSolution", d[4]);
  line("GenerateImagesOfSlicesSolution", d[5]);
  out += "\n";
  return out;
}

void save_cfgParameters(const Json &cfg_parameters, const QString &filepath) {
  // The text is made before the file is opened, so a refused parameter leaves the existing file
  // untouched.
  const QByteArray content = cfgParameters_text(cfg_parameters).toUtf8();
  // Replaced whole: a failed write leaves the old file, not half a new one.
  QSaveFile file(filepath);
  if (!file.open(QIODevice::WriteOnly))
    throw Error("cannot write " + filepath + " : " + file.errorString());
  // Without commit() the QSaveFile discards its temporary file, and the old content stays in
  // place.
  if (file.write(content) != content.size() || !file.commit())
    throw Error("cannot write " + filepath + " : " + file.errorString());
}

bool save_configuration_files(const QString &project_name, const QString &geometry_name,
                              const QString &configuration_name, const QStringList &list_of_parts,
                              const Json &cfg_parameters) {
  const QString geometry = folder_of({project_name, "Geometries", geometry_name});
  const QString configuration =
      folder_of({project_name, "Geometries", geometry_name, "Configurations", configuration_name});
  const QString input = configuration + "/geometry-input";
  if (!QFileInfo(input).isDir() && !QDir().mkpath(input))
    throw Error("cannot create the folder " + input);
  // The first part that fails ends the call with false: parts copied before it stay, while
  // parameters and marker are not written. Unusable parameters or unwritable files throw instead.
  for (const QString &entry : list_of_parts) {
    QString error;
    // Part paths stay inside the geometry's folder.
    if (!safe_path::is_safe_relative_path(entry) || entry.endsWith('/'))
      error = "not a part path inside the geometry folder";
    else
      error = geometry::file_ops::copy_file_with_times(
          geometry + "/" + entry, input + "/" + geometry::file_ops::normalised_file_name(entry));
    if (!error.isEmpty()) {
      log_error("could not copy stl file : " + entry + "  error :" + error);
      return false;
    }
  }
  save_cfgParameters(cfg_parameters, configuration + "/cfgParameters");
  write_ready_marker(configuration);
  return true;
}

bool duplicate_configuration_files(const QString &source_project_name,
                                   const QString &source_geometry_name,
                                   const QString &source_config_name,
                                   const QString &dest_config_name, const Json &cfg_parameters) {
  const QString source_input = folder_of({source_project_name, "Geometries", source_geometry_name,
                                          "Configurations", source_config_name, "geometry-input"});
  const QString destination = folder_of({source_project_name, "Geometries", source_geometry_name,
                                         "Configurations", dest_config_name});
  // Must come before the removal below, which would otherwise delete the source's own parts.
  if (QDir::cleanPath(source_input) == QDir::cleanPath(destination + "/geometry-input"))
    throw Error("a configuration cannot be duplicated onto itself : " + destination);
  const QString dest_input = destination + "/geometry-input";
  // The old folder goes first, so that no part of an earlier configuration remains among the
  // duplicated ones.
  if (QFileInfo::exists(dest_input) && !QDir(dest_input).removeRecursively())
    throw Error("cannot remove the folder " + dest_input);
  // A source without geometry-input gives false rather than an exception, and neither parameters
  // nor marker are written.
  if (!QFileInfo(source_input).isDir()) return false;
  copy_anything(source_input, dest_input);
  // The parameters come from the caller and are not copied from the source, so a duplicate can
  // differ from its source in them while sharing the same parts.
  save_cfgParameters(cfg_parameters, destination + "/cfgParameters");
  write_ready_marker(destination);
  return true;
}

}  // namespace serialization
