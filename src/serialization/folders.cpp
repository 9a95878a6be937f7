/*
 * Copies files and folder trees, renames a project's folder and deletes the folders of projects
 * and runs, with std::filesystem doing the disk work. Errors of the system come back as error
 * codes, whose text is thrown as an Error, except in the rename, which answers a failure with the
 * old name. The tree copy gathers failures and goes on, while a deletion stops at its first one.
 * Project names are checked as plain folder names before they are joined to the data directory;
 * the copy takes whole paths and does no such check.
 */
#include "serialization/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/Project.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "runs/Run.h"
#include "serialization/serialization.h"

namespace fs = std::filesystem;

namespace serialization {
namespace {

// Both directions use QFile's file name encoding, so a path here means the same file as in Qt's
// own classes.
fs::path to_path(const QString &p) { return fs::path(QFile::encodeName(p).toStdString()); }
QString from_path(const fs::path &p) { return QFile::decodeName(QByteArray::fromStdString(p.string())); }
QString text_of(const std::error_code &ec) { return QString::fromLocal8Bit(ec.message().c_str()); }

// Copies one tree; entries that fail are collected and the rest goes on.
void copy_tree(const fs::path &src, const fs::path &dst, QStringList &errors,
               std::set<fs::path> &visited) {
  // Each real folder is entered once per copy: a second arrival at the same canonical path ends
  // here with an error. Without this, a link to a parent folder would recurse without end.
  std::error_code ec;
  const fs::path canonical = fs::canonical(src, ec);
  if (!ec && !visited.insert(canonical).second) {
    errors << from_path(src) + ": link loop";
    return;
  }
  // Makes missing parents too and accepts a folder that is already there. It also overwrites `ec`,
  // so a failure of canonical() above does not count as an error of the copy.
  fs::create_directories(dst, ec);
  if (ec) {
    errors << from_path(dst) + ": " + text_of(ec);
    return;
  }
  for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path from = it->path();
    const fs::path to = dst / from.filename();
    // Separate from `ec`, which steers the loop: a file that fails must not end the walk over its
    // neighbours.
    std::error_code e;
    if (fs::is_directory(from, e)) {  // follows links, as the copy copies what they show
      copy_tree(from, to, errors, visited);
      continue;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, e);
    if (!e) fs::permissions(to, fs::status(from, e).permissions(), e);
    if (!e) fs::last_write_time(to, fs::last_write_time(from, e), e);
    if (e) errors << from_path(from) + ": " + text_of(e);
  }
  if (ec) errors << from_path(src) + ": " + text_of(ec);
  // Done after the entries are in place: adding entries changes the folder's time, and a read-only
  // mode set earlier would stop them from being created.
  fs::permissions(dst, fs::status(src, ec).permissions(), ec);
  fs::last_write_time(dst, fs::last_write_time(src, ec), ec);
}

// Removes a folder and everything in it, links inside as links.  Throws the
// system's text of the first failure.
void remove_folder(const QString &folder) {
  const fs::path p = to_path(folder);
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  // The text for a missing folder is the same whether the status call sets `ec` or just answers
  // "not found".
  if (ec || !fs::exists(st))
    throw Error(text_of(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
  // `st` describes the entry itself, not what it points to. remove_all() would delete the link
  // alone and leave the folder behind it, so a link is refused instead.
  if (fs::is_symlink(st)) throw Error("Cannot call rmtree on a symbolic link");
  if (!fs::is_directory(st)) throw Error(text_of(std::make_error_code(std::errc::not_a_directory)));
  fs::remove_all(p, ec);
  if (ec) throw Error(text_of(ec));
}

// Looks at the entry itself, so a link whose target is gone still counts as present.
bool entry_exists(const QString &path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(to_path(path), ec));
}

}  // namespace

void copy_anything(const QString &src, const QString &dst) {
  log_debug("A file or directory copy is started : " + src + " " + dst);
  const fs::path from = to_path(src);
  const fs::path to = to_path(dst);
  std::error_code ec;
  const bool src_exists = fs::exists(from, ec);
  if (src_exists && !fs::is_directory(from, ec)) {
    // A single file: content and permission bits; into `dst` when it is a folder.
    fs::path target = to;
    // With `src` "a/x.txt" and an existing folder "b" as `dst`, the file goes to "b/x.txt";
    // otherwise `dst` is the new file's own path.
    if (fs::is_directory(to, ec)) target = to / from.filename();
    fs::copy_file(from, target, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(target, fs::status(from, ec).permissions(), ec);
    if (ec) throw Error(text_of(ec));
    return;
  }
  QString failure;
  if (!src_exists) {
    failure = text_of(std::make_error_code(std::errc::no_such_file_or_directory));
  } else if (fs::exists(fs::symlink_status(to, ec))) {
    // Any entry at the destination refuses a folder copy, even an empty folder or a dangling link.
    failure = text_of(std::make_error_code(std::errc::file_exists));
  } else {
    QStringList errors;
    std::set<fs::path> visited;
    copy_tree(from, to, errors, visited);
    // Empty when every entry was copied. After a partial failure the entries that did succeed stay
    // in `dst`.
    failure = errors.join("; ");
  }
  if (!failure.isEmpty()) {
    log_error("A file or directory copy failed : " + src + " " + dst + "  error :" + failure);
    throw Error(failure);
  }
}

QString rename_project_on_disk(const QString &old_project_name, const QString &new_project_name) {
  // Logs and hands back the old name, so that each failure path can be a single return.
  auto refuse = [&](const QString &why) {
    log_error("could not change project adress : " + old_project_name + " to " +
              new_project_name + "  error :" + why);
    return old_project_name;
  };
  if (!safe_path::is_plain_name(old_project_name) || !safe_path::is_plain_name(new_project_name))
    return refuse("not a plain folder name");
  const QString from = QDir(data_dir()).filePath(old_project_name);
  const QString to = QDir(data_dir()).filePath(new_project_name);
  // rename() would silently replace an empty folder of the new name.
  if (entry_exists(to) && old_project_name != new_project_name)
    return refuse(text_of(std::make_error_code(std::errc::file_exists)));
  std::error_code ec;
  // A missing source is found here, by the system. Equal names skip the existence test above and
  // also come here.
  fs::rename(to_path(from), to_path(to), ec);
  if (ec) return refuse(text_of(ec));
  return new_project_name;
}

const project::Project &delete_project_files(const project::Project &project) {
  try {
    // Inside the try, so that a refused name is logged like a failed removal.
    if (!safe_path::is_plain_name(project.name)) throw Error("not a plain folder name");
    remove_folder(QDir(data_dir()).filePath(project.name));
  } catch (const Error &e) {
    log_error("Failed to fully delete project : " + project.name + " , with error :" +
              QString::fromStdString(e.what()));
    throw;
  }
  return project;
}

// An ID with the text 7 means the folders "run_7" and "extrun_7". A folder that is absent is
// skipped, and a failure on the first throws before the second is touched.
const run::Run &delete_run_files(const QString &project_name, const run::Run &run) {
  const QString id = pytext::str(run.ID);
  const QString run_dir = "run_" + id;
  const QString extrun_dir = "extrun_" + id;
  // Declared outside the first try because the second uses it; it is filled by then, as a refused
  // name has already thrown.
  QString project_dir;
  try {
    if (!safe_path::is_plain_name(project_name)) throw Error("not a plain folder name");
    project_dir = QDir(data_dir()).filePath(project_name);
    const QString path = QDir(project_dir).filePath(run_dir);
    if (entry_exists(path)) remove_folder(path);
  } catch (const Error &e) {
    log_error("Failed to fully delete project : " + project_name + "/" + run_dir +
              " , with error :" + QString::fromStdString(e.what()));
    throw;
  }
  try {
    const QString path = QDir(project_dir).filePath(extrun_dir);
    if (entry_exists(path)) remove_folder(path);
  } catch (const Error &e) {
    log_error("Failed to fully run directory : " + project_name + "/" + extrun_dir +
              " , with error :" + QString::fromStdString(e.what()));
    throw;
  }
  return run;
}

}  // namespace serialization
