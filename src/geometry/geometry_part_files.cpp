/*
 * Keeps the copies of a geometry's CAD part files in step with its part lists, and clones those
 * copies to another geometry. Saving makes the folders, copies the parts in and deletes leftovers
 * last, so a copy that fails ends the save before a deletion. The stems (names or paths without
 * extension) collected while copying decide afterwards which files stay. Folder trouble throws
 * Error, a failed copy is logged and returned as false, and a single leftover that cannot be
 * deleted is merely logged.
 */
#include "geometry/geometry_part_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/AppState.h"
#include "core/safe_path.h"
#include "geometry/file_ops.h"
#include "serialization/folders.h"
#include "serialization/serialization.h"

namespace serialization {
namespace {

using geometry::file_ops::copy_file_with_times;
using geometry::file_ops::normalised_file_name;
using geometry::file_ops::strip_extension;

QString geometry_folder(const QString &project_name, const QString &geometry_name) {
  return safe_path::join(app().data_dir, {project_name, "Geometries", geometry_name});
}

// mkpath also makes the missing parents. A plain file standing at `path` fails the isDir test,
// then makes mkpath fail, and so ends in the exception.
void make_folder(const QString &path) {
  if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
    throw Error("cannot create the folder " + path);
}

void delete_stale(const QString &path) {
  QFile file(path);
  if (!file.remove())
    log_error("could not delete file: " + path + "  error :" + file.errorString());
}

// QDir leaves hidden and system entries out unless asked, so both filters are named; otherwise a
// leftover such as ".old.igs" would escape the clean-up. Sub-folders are not listed.
QStringList regular_files(const QString &folder) {
  const QDir dir(folder);
  if (!dir.exists()) throw Error("cannot list the folder " + folder);
  return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
}

}  // namespace

bool save_geometry_parts(const QString &project_name, const QString &geometry_name,
                         const QStringList &ref_parts, const ShiftingPartList &shifting_parts) {
  const QString folder = geometry_folder(project_name, geometry_name);
  const QString partspath = folder + "/ref_parts";
  make_folder(partspath);
  const QString shifted_partspath = folder + "/shifting_parts";
  for (const auto &part : shifting_parts)
    make_folder(safe_path::join(shifted_partspath, {part.second}));

  // A stem protects more than the copy itself: with "wing.igs" as a part the stem is "wing", so a
  // "wing.stl" beside it survives the clean-up too.
  QStringList ref_stems;
  for (const QString &source : ref_parts) {
    const QString name = normalised_file_name(source);
    const QString destination = safe_path::join(partspath, {name});
    ref_stems << strip_extension(name);
    // The stem is recorded before this test, so a part that already is its own copy is still kept
    // by the clean-up.
    if (source == destination) continue;
    const QString error = copy_file_with_times(source, destination);
    if (!error.isEmpty()) {
      log_error("could not copy igs file : " + source + "  error :" + error);
      return false;
    }
  }

  QStringList shifted_ref_files;
  for (const auto &[source, subfolder] : shifting_parts) {
    const QString destination =
        safe_path::join(shifted_partspath, {subfolder, normalised_file_name(source)});
    // These stems are whole paths, so a part in one sub-folder does not protect a file of the same
    // name in another. The source's stem matters when the source itself lies in one of the scanned
    // sub-folders.
    shifted_ref_files << strip_extension(destination) << strip_extension(source);
    if (source == destination) continue;
    const QString error = copy_file_with_times(source, destination);
    if (!error.isEmpty()) {
      log_error("could not copy igs file : " + source + "  error :" + error);
      return false;
    }
  }

  for (const QString &name : regular_files(partspath))
    if (!ref_stems.contains(strip_extension(name))) delete_stale(partspath + "/" + name);

  if (QFileInfo::exists(shifted_partspath)) {
    if (shifting_parts.empty()) {
      if (!QDir(shifted_partspath).removeRecursively())
        throw Error("cannot remove the folder " + shifted_partspath);
    } else {
      for (const auto &part : shifting_parts) {
        const QString subfolder = safe_path::join(shifted_partspath, {part.second});
        for (const QString &name : regular_files(subfolder)) {
          const QString path = subfolder + "/" + name;
          if (shifted_ref_files.contains(strip_extension(path))) continue;
          QFile file(path);
          if (file.remove())
            std::printf("removed %s\n", QFile::encodeName(path).constData());
          else
            log_error("could not delete file: " + path + "  error :" + file.errorString());
        }
      }
      std::fflush(stdout);
    }
  }
  return true;
}

void duplicate_geometry_parts(const QString &source_project_name,
                              const QString &source_geometry_name, const QString &dest_project_name,
                              const QString &dest_geometry_name) {
  const QString source = geometry_folder(source_project_name, source_geometry_name);
  const QString destination = geometry_folder(dest_project_name, dest_geometry_name);
  // This must come before the removal below, which would otherwise delete the very folders that
  // are to be copied.
  if (QDir::cleanPath(source) == QDir::cleanPath(destination))
    throw Error("a geometry's parts cannot be duplicated onto themselves : " + source);
  make_folder(destination);
  for (const char *name : {"ref_parts", "shifting_parts"}) {
    const QString target = destination + "/" + name;
    if (QFileInfo::exists(target) && !QDir(target).removeRecursively())
      throw Error("cannot remove the folder " + target);
  }
  for (const char *name : {"ref_parts", "shifting_parts"})
    if (QFileInfo::exists(source + "/" + name))
      copy_anything(source + "/" + name, destination + "/" + name);
}

}  // namespace serialization
