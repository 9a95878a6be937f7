/*
 * Supplies the program's built-in configuration: data and tool locations, default settings, icon
 * paths, quotations, sample aerodynamic coefficients and log options. get_paths and logs read the
 * environment on each call and return a fresh value, so a changed variable shows in the next call.
 * The other public functions build a constant table on first use and return a reference to it,
 * valid until static objects are destroyed at exit. No settings file is read here.
 */
#include "platform/configuration.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

namespace configuration {
namespace {

// A variable set to nothing counts as unset and gives the fallback. The fallback is an ordinary
// argument, worked out before the call, so a program search passed in here runs even when the
// variable overrides it.
std::string env_or(const char *name, const QString &fallback) {
  const QByteArray value = qgetenv(name);
  return value.isEmpty() ? fallback.toStdString() : value.toStdString();
}

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share).  A program
// started without HOME (a service, `env -i`) would otherwise get "/" from Qt
// as its home: the account's own home folder is taken instead.
QString data_home() {
  // With either variable set Qt can work out the folder itself: it takes XDG_DATA_HOME first and
  // builds on HOME otherwise.
  if (!qEnvironmentVariableIsEmpty("XDG_DATA_HOME") || !qEnvironmentVariableIsEmpty("HOME"))
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Looks up the effective user, whose rights decide which files the process may write. The record
  // belongs to the C library and must not be freed; a later lookup may overwrite it, so the path
  // is copied out at once. An account folder /srv/app gives /srv/app/.local/share. Without a
  // usable record Qt's own answer is taken below.
  if (const passwd *account = getpwuid(geteuid()); account && account->pw_dir && *account->pw_dir)
    return QDir(QFile::decodeName(account->pw_dir)).filePath(QStringLiteral(".local/share"));
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Searches the directories of PATH. The fallback is returned without a check that it exists, so a
// caller can receive the path of a program that is not installed.
QString program_or(const QString &program, const QString &debian_path) {
  const QString found = QStandardPaths::findExecutable(program);
  return found.isEmpty() ? debian_path : found;
}

}  // namespace

// Each entry is settled in the order environment variable, then default. For "avl_path" that means
// NIMBREL_AVL_PATH, then avl found on PATH, then /usr/local/bin/avl; the OpenFOAM and FreeCAD
// locations are fixed defaults with no search. None of the results is tested for existence here.
std::map<std::string, std::string> get_paths() {
  return {
      {"data_path", env_or("NIMBREL_DATA_DIR", QDir(data_home()).filePath("Nimbrel"))},
      {"avl_path", env_or("NIMBREL_AVL_PATH", program_or("avl", "/usr/local/bin/avl"))},
      {"gs_path", env_or("NIMBREL_GS_PATH", program_or("gs", "/usr/bin/gs"))},
      {"of_path", env_or("NIMBREL_OF_PATH", QStringLiteral("/usr/lib/openfoam"))},
      {"pb_path", env_or("NIMBREL_PB_PATH", program_or("pvbatch", "/usr/bin/pvbatch"))},
      {"FreeCAD_library_directory",
       env_or("NIMBREL_FREECAD_LIB", QStringLiteral("/usr/lib/freecad-python3/lib"))},
  };
}

// The lambda runs once, on the first call, and C++ makes threads that arrive meanwhile wait for
// it. Callers share this one object, so a caller that wants to merge user settings into it has to
// copy it first.
const Json &default_settings() {
  static const Json defaults = [] {
    Json d = Json::object();
    d["version"] = "0.1.0";
    d["single_instance"] = true;
    d["run_status_refresh_delay"] = 10;
    d["default_CPU_cores"] = 4;
    d["default_NS_coef"] = 1.0;
    d["UI_scale_coef"] = 1.0;
    // Units are stored as label texts. The superscripts in "m²" and "kg/m³" are part of the
    // string, so "m2" would not compare equal to the area unit.
    d["default_unit_CAD"] = "mm";
    d["default_unit_length"] = "m";
    d["default_unit_detail_length"] = "mm";
    d["default_unit_area"] = "m²";
    d["default_unit_velocity"] = "m/s";
    d["default_unit_altitude"] = "m";
    d["default_unit_altitude_rate"] = "m/s";
    d["default_unit_flight_distance"] = "km";
    d["default_unit_mass"] = "kg";
    d["default_unit_mass_flow_rate"] = "kg/s";
    d["default_unit_power"] = "kW";
    d["default_unit_density"] = "kg/m³";
    d["default_unit_kinematic_viscosity"] = "m²/s";
    // The password of the case-template archives shipped with the program.
    // Never logged; settings.json holds it only once the user changed it.
    d["template_pwd"] = "Nimbrel8";
    return d;
  }();
  return defaults;
}

// Maps an icon key to a relative picture path; "run" gives "icons/run.png". The map is const, so
// operator[] cannot be used on it: look a key up with find or at, and expect at to throw for an
// unknown key.
const std::map<std::string, std::string> &icons() {
  // Each key names its own picture in icons/ (drawn by tools/make_icons.py).
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t;
    // A key added to this list needs a picture of exactly the same name, since the path is built
    // from the key. The order of the list has no effect, because std::map sorts its keys.
    for (const char *key : {"app",
                            "folder",
                            "folderDRAFT",
                            "folderVLM",
                            "folderNS3D",
                            "folderNS2D",
                            "draft",
                            "polar",
                            "polars",
                            "custom-list",
                            "dampening",
                            "matrix",
                            "equilibrium",
                            "sideslip",
                            "VTOLicon",
                            "analysis_results",
                            "run",
                            "run-queued",
                            "run-ok",
                            "run-failed",
                            "run-starting",
                            "run-processing",
                            "geometry2D",
                            "geometry3D",
                            "geometryVLM",
                            "configuration2D",
                            "configuration2D-built",
                            "configuration3D",
                            "configuration3D-built",
                            "configurationVLM",
                            "checked-good",
                            "checked-bad",
                            "inspect",
                            "warning",
                            "question",
                            "delete",
                            "delete2",
                            "add",
                            "edit",
                            "eye",
                            "logfile",
                            "green-P",
                            "pink-C",
                            "arrow-right-white",
                            "arrow-up",
                            "arrow-up2",
                            "arrow-down",
                            "arrow-down2",
                            "button-play",
                            "button-stop",
                            "button-kill",
                            "notification-yellow",
                            "notification-orange",
                            "airfoil",
                            "engine-fixedpitch",
                            "engine-constantspeed",
                            "engine-custom",
                            "exchanger",
                            "fuel",
                            "electricity",
                            "command-mix",
                            "project-draft",
                            "project-vlm",
                            "project-NS3d",
                            "project-NS2d",
                            "VLMbody",
                            "VLMsurface",
                            "VLMsection",
                            "VLMdesign",
                            "VLMcontrols",
                            "VLMclaf",
                            "VLMclcd",
                            "sideslip-large",
                            "VTOLimage",
                            "framesplit-1",
                            "framesplit-2v",
                            "framesplit-2h",
                            "framesplit-3v",
                            "framesplit-3h",
                            "framesplit-4",
                            "line-full",
                            "line-dashed",
                            "line-dotted",
                            "color-mpl-blue",
                            "color-mpl-red",
                            "color-mpl-green",
                            "color-mpl-fuchsia",
                            "color-mpl-goldenrod",
                            "color-mpl-steelblue",
                            "color-mpl-hotpink",
                            "color-mpl-saddlebrown",
                            "color-mpl-darkviolet",
                            "color-mpl-darkorange",
                            "color-mpl-slateblue",
                            "color-mpl-olive",
                            "color-mpl-lightseagreen",
                            "color-mpl-black",
                            "color-mpl-darkgray"})
      t[key] = std::string("icons/") + key + ".png";
    // The queue button's pictures for its unchecked state ("-w" files: checked).
    t["queue_inactive"] = "icons/icon-queue.png";
    // The queue keys are set one by one because their file names do not follow from the key, as
    // the loop would require.
    t["queue_active"] = "icons/icon-queue-2.png";
    t["queue_deactivating"] = "icons/icon-queue-3.png";
    return t;
  }();
  return table;
}

// Entries are keyed by a number written as a string, "1" to "4", and hold the quotation first and
// its source second.
const Json &quotes() {
  static const Json table = [] {
    Json q = Json::object();
    q["last_line_index"] = 5;
    q["1"] = {"\"Aerodynamics is for people who can't build engines.\"",
              "attributed to Enzo Ferrari"};
    q["2"] = {"\"The airplane stays up because it doesn't have the time to fall.\"",
              "Orville Wright"};
    q["3"] = {"\"All models are wrong, but some are useful.\"", "George E. P. Box"};
    q["4"] = {"\"Simplicate, and add lightness.\"", "William B. Stout"};
    return q;
  }();
  return table;
}

const Json &typical_coefs() {
  // Polar of a clean light aircraft (lift slope about 0.09 per degree, stall
  // near 15 degrees, drag 0.03 + 0.05 CL²), angles in degrees.
  static const Json table = {
      {"aoa", {-6, -4, -2, 0, 2, 4, 6, 8, 10, 12, 14, 15, 16, 18, 20}},
      {"CL",
       {-0.24, -0.06, 0.12, 0.30, 0.48, 0.66, 0.84, 1.02, 1.19, 1.34, 1.45, 1.48, 1.46, 1.35, 1.22}},
      {"CD",
       {0.0329, 0.0302, 0.0307, 0.0345, 0.0415, 0.0518, 0.0653, 0.0820, 0.1008, 0.1198, 0.1372,
        0.1495, 0.1620, 0.1850, 0.2100}},
      {"Cm",
       {0.104, 0.086, 0.068, 0.050, 0.032, 0.014, -0.004, -0.022, -0.040, -0.058, -0.076, -0.085,
        -0.094, -0.130, -0.170}},
  };
  return table;
}

Json logs() {
  Json l = Json::object();
  // Only the exact value "1" switches debug logging on; "true" or "yes" leaves it off.
  l["enable_debug_logging"] = qgetenv("NIMBREL_DEBUG_LOGGING") == "1";
  l["debug_filename"] = "nimbrel-debug.log";
  l["release_filename"] = "nimbrel-release.log";
  bool ok = false;
  // An unset variable reads as an empty string, which fails the conversion just as unreadable text
  // does, and both give the default.
  const double max_bytes = qEnvironmentVariable("NIMBREL_LOG_MAX_BYTES").toDouble(&ok);
  l["max_bytes"] = ok ? max_bytes : 5.0;
  // toInt sets ok afresh, so a bad size limit does not affect this value. Whole numbers only:
  // "2.5" is accepted for the size above but gives the default of 3 here.
  const int backups = qEnvironmentVariable("NIMBREL_LOG_BACKUP_COUNT").toInt(&ok);
  l["backup_count"] = ok ? backups : 3;
  return l;
}

}  // namespace configuration
