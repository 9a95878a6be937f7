#pragma once
// The copies of a geometry's CAD part files inside its folder
//   <data_dir>/<project>/Geometries/<geometry>/ref_parts/<part file>
//   <data_dir>/<project>/Geometries/<geometry>/shifting_parts/<sub-folder>/<part file>
// The user's own files are copied, never moved.  These are operations of the
// persistence module, kept beside the geometry files they manage.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace serialization {

// (source path of the part file, name of its sub-folder in "shifting_parts")
using ShiftingPartList = std::vector<std::pair<QString, QString>>;

// Copies each part file into the geometry's folders (content, permission bits
// and times; a source that already is its copy is left alone), then deletes
// the files that belong to no current part: in "ref_parts" every regular file
// whose name without extension is no part's, in each shifting part's
// sub-folder every file whose path without extension is neither that part's
// copy nor its source; with no shifting part at all, "shifting_parts" goes.
// Returns false, after logging "could not copy igs file : ...", at the first
// failed copy (nothing is deleted then).  Throws for names that are not plain
// folder names and for folders that cannot be made, listed or removed.
bool save_geometry_parts(const QString &project_name, const QString &geometry_name,
                         const QStringList &ref_parts, const ShiftingPartList &shifting_parts);

// Replaces the "ref_parts" and "shifting_parts" folders of the destination
// geometry by copies of the source geometry's (a folder the source lacks is
// missing afterwards).  Throws serialization::Error on any failure.
void duplicate_geometry_parts(const QString &source_project_name,
                              const QString &source_geometry_name, const QString &dest_project_name,
                              const QString &dest_geometry_name);

}  // namespace serialization
