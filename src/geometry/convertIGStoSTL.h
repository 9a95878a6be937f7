#pragma once
// Conversion of one CAD part file of a geometry into a binary STL file, with
// a conversion log beside the source ("<folder>/<source name without its
// extension>.log").  IGES files are meshed by "convertIGStoSTL.py" (FreeCAD),
// ASCII STL files rewritten by "convertSTLatoSTLb.py", both run by python3
// from the program's "scripts" folder; binary STL files are copied.
//
// Blocks for the whole child run: callers run it on a worker.  It touches
// only its source, target and log files and the logger, so it is safe on any
// thread.
#include <QString>

namespace geometry {

// Where and how the two scripts run.  The defaults are the program's own.
struct ConversionSettings {
  QString python = "python3";  // found on PATH
  QString scripts_dir;         // empty: "scripts" in the program (working) folder
  int ascii_timeout_ms = 10 * 60 * 1000;
  int iges_timeout_ms = 60 * 60 * 1000;
};

// True when the target counts as converted.  False for a failure reported in
// the program log (and, for a failed copy, in the conversion log): a script
// that ends with a non-zero status or passes its time-out, a copy that fails.
// Throws GeometryError when python3 cannot be started or the conversion log
// cannot be deleted or written.  A script's output that is not UTF-8 is read
// with replacement characters.
bool convertIGStoSTL(const QString &igs_filepath, const QString &stl_filepath, double detail_size);
bool convertIGStoSTL(const QString &igs_filepath, const QString &stl_filepath, double detail_size,
                     const ConversionSettings &settings);

// The conversion log of a source: "wing.igs" in a folder gives "wing.log" there.
QString conversion_log_path(const QString &igs_filepath);

}  // namespace geometry
