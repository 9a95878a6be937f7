#pragma once
// What the case template's scripts read in a configuration folder
//   <data_dir>/<project>/Geometries/<geometry>/Configurations/<configuration>
// "geometry-input" (one copy per part file), "cfgParameters" and the ready
// marker "cfgREADY" (one blank); "cfgParameters" also goes into run folders.
// Operations of the persistence module, kept beside the geometry component.
#include <QString>
#include <QStringList>

#include "core/Json.h"

namespace serialization {

// The fifteen values of "cfgParameters", in this order:
//   0 reference area (m²), 1 pitching length (m), 2 yawing length (m),
//   3 metres per CAD unit, 4 detail size (mm), 5 mode ("2D", "3D", "VLM"),
//   6 centre of gravity [X, Y, Z], 7 hole-detection points [[X, Y, Z], ...],
//   8 part-rotation texts, 9 solving duration (six texts: three iteration
//   switches, then the mesh, aircraft and slices image flags "1"/"0"),
//   10 minimum mesh level, 11 prism expansion ratio, 12 part-translation
//   texts, 13 maximum speed factor (integer), 14 blockMesh rotation about Y.
// Numbers are written as Python's str() writes them ("5.0", "8", "1e-05"),
// texts unchanged; centre and points with C's "%g".
QString cfgParameters_text(const Json &cfg_parameters);

// Writes cfgParameters_text() as the whole file `filepath`.  Throws
// serialization::Error, before the file is touched, for a list that is not
// fifteen values of the kinds above, and when the file cannot be written.
void save_cfgParameters(const Json &cfg_parameters, const QString &filepath);

// Copies each part file (a path relative to the geometry folder, such as
// "ref_parts/A.stl") into "geometry-input" under its last component, with
// its permission bits and times, then writes "cfgParameters" and "cfgREADY".
// Returns false, after logging "could not copy stl file : ...", at the first
// part that cannot be copied (neither file is written then).  Other failures
// throw.
bool save_configuration_files(const QString &project_name, const QString &geometry_name,
                              const QString &configuration_name, const QStringList &list_of_parts,
                              const Json &cfg_parameters);

// Gives the configuration `dest_config_name` of the same geometry a copy of
// the input folder of `source_config_name` (replacing its own) and its own
// "cfgParameters" and "cfgREADY".  False when the source has no input folder.
bool duplicate_configuration_files(const QString &source_project_name,
                                   const QString &source_geometry_name,
                                   const QString &source_config_name,
                                   const QString &dest_config_name, const Json &cfg_parameters);

}  // namespace serialization
