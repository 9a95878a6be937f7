/*
 * Packs a project folder into a gzip-compressed tar and brings such an archive back into the data
 * directory, using libarchive. Export writes a temporary file beside the target and renames it
 * into place. Import reads the archive twice, first to check the members and then to extract them
 * into a temporary folder, which is renamed to the name found in project-data.json. Inner steps
 * throw Failure, and the two public functions turn it into log lines and false. ProjectImport runs
 * the import on a worker thread and posts texts and result back to its own thread.
 */
#include "serialization/project_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/dorlent.h"
#include "core/pyjson.h"
#include "core/safe_path.h"
#include "core/utf8_ctype.h"
#include "serialization/atomic_file.h"
#include "serialization/serialization.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace serialization {
namespace {

// Encoded as QFile encodes names, so that std::filesystem and Qt reach the same file.
fs::path to_path(const QString &p) {
  return fs::path(QFile::encodeName(p).toStdString());
}

// Carries its text as UTF-8, which the catch blocks read back with fromStdString().
class Failure : public std::runtime_error {
 public:
  explicit Failure(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// The text belongs to the handle, so it has to be read before the handle is freed.
QString archive_text(struct archive *a) {
  const char *s = archive_error_string(a);
  return s ? QString::fromUtf8(s) : QStringLiteral("archive error");
}

// Every libarchive handle is owned, so that no failure path can leak one.
using ArchiveHandle = std::unique_ptr<struct archive, int (*)(struct archive *)>;
using EntryHandle = std::unique_ptr<struct archive_entry, void (*)(struct archive_entry *)>;

// The free function comes with the handle, as writers and readers are released by different calls.
ArchiveHandle owned(struct archive *a, int (*free_it)(struct archive *)) {
  if (!a) throw Failure(QStringLiteral("out of memory"));
  return ArchiveHandle(a, free_it);
}

EntryHandle new_entry() {
  EntryHandle entry(archive_entry_new(), archive_entry_free);
  if (!entry) throw Failure(QStringLiteral("out of memory"));
  return entry;
}

// libarchive converts member names through the thread's character type; in a
// locale without UTF-8 a name beyond ASCII cannot be stored, and the set-up
// reports it instead of leaving the entry nameless.
void set_member_name(struct archive_entry *entry, const QString &name) {
  if (!archive_entry_update_pathname_utf8(entry, name.toUtf8().constData()))
    throw Failure("the name \"" + name +
                  "\" cannot be stored: this system offers no UTF-8 character set");
}

void set_hardlink_name(struct archive_entry *entry, const QString &name) {
  if (!archive_entry_update_hardlink_utf8(entry, name.toUtf8().constData()))
    throw Failure("the name \"" + name +
                  "\" cannot be stored: this system offers no UTF-8 character set");
}

// Export --------------------------------------------------------------------------

struct ArchiveWriter {
  // `a` is the archive being written. `disk` supplies the attributes of the files; their content
  // is read through QFile.
  ArchiveHandle a = owned(archive_write_new(), archive_write_free);
  ArchiveHandle disk = owned(archive_read_disk_new(), archive_read_free);
};

// Writes the header of one entry, then its content or, for a folder, its children by recursion.
// `fs_path` is where the entry lies on disk and `member` its name in the archive.
void add_entry(ArchiveWriter &w, const QString &fs_path, const QString &member,
               const QSet<QString> &excluded) {
  std::error_code ec;
  // Does not follow links: a link is stored as a link and not descended into, so a loop of links
  // cannot trap the recursion.
  const fs::file_status st = fs::symlink_status(to_path(fs_path), ec);
  if (ec) throw Failure(fs_path + ": " + QString::fromLocal8Bit(ec.message().c_str()));
  const bool is_dir = fs::is_directory(st);
  const bool is_link = fs::is_symlink(st);
  if (!is_dir && !is_link && !fs::is_regular_file(st)) return;  // sockets, pipes: not project data
  if (!is_dir && !is_link) {
    // Canonical because the set holds canonical paths; it matters when the archive is written into
    // the project folder itself.
    const QString canonical = QFileInfo(fs_path).canonicalFilePath();
    if (excluded.contains(canonical)) return;  // the archive being written, or its older self
  }

  {
    // Freed at the end of this block, before the recursion, so that a deep tree does not hold one
    // entry per level.
    EntryHandle entry = new_entry();
    archive_entry_copy_sourcepath(entry.get(), QFile::encodeName(fs_path).constData());
    // With no descriptor and no stat data given, libarchive examines the source path, which
    // therefore has to be set first.
    if (archive_read_disk_entry_from_file(w.disk.get(), entry.get(), -1, nullptr) != ARCHIVE_OK)
      throw Failure(fs_path + ": " + archive_text(w.disk.get()));
    set_member_name(entry.get(), member + (is_dir ? "/" : ""));
    // Clears the user and group names that the lookup filled in, so that the archive does not
    // carry them.
    archive_entry_set_uname(entry.get(), nullptr);
    archive_entry_set_gname(entry.get(), nullptr);
    if (archive_write_header(w.a.get(), entry.get()) != ARCHIVE_OK)
      throw Failure(archive_text(w.a.get()));
  }

  if (is_dir) {
    // Listed by bytes: Qt's listing passes over a name that is not UTF-8, which
    // would leave the file out of the archive without a word.
    QStringList names;
    for (fs::directory_iterator it(to_path(fs_path), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string raw = it->path().filename().string();
      // A new decoder for each name, so that an error in one cannot carry over to the next.
      QStringDecoder utf8(QStringDecoder::Utf8);
      const QString n = utf8.decode(QByteArrayView(raw.data(), qsizetype(raw.size())));
      if (utf8.hasError())
        throw Failure("the file name \"" + QString::fromUtf8(raw.data(), qsizetype(raw.size())) +
                      "\" in " + fs_path + " is not valid UTF-8 and cannot be archived");
      names << n;
    }
    if (ec) throw Failure(fs_path + ": " + QString::fromLocal8Bit(ec.message().c_str()));
    // Sorted, so that the member order does not depend on how the system lists a folder. The names
    // were collected first, which closes the listing before the recursion opens others.
    names.sort();
    for (const QString &n : names)
      add_entry(w, QDir(fs_path).filePath(n), member + "/" + n, excluded);
  } else if (!is_link) {
    QFile file(fs_path);
    if (!file.open(QIODevice::ReadOnly)) throw Failure(fs_path + ": " + file.errorString());
    while (!file.atEnd()) {
      // Pieces of up to 65536 bytes keep a large file out of memory. An empty piece is a failure
      // just when the file also reports an error.
      const QByteArray chunk = file.read(1 << 16);
      if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
        throw Failure(fs_path + ": " + file.errorString());
      if (archive_write_data(w.a.get(), chunk.constData(), static_cast<size_t>(chunk.size())) < 0)
        throw Failure(archive_text(w.a.get()));
    }
  }
}

// Import --------------------------------------------------------------------------

struct ArchiveReader {
  // A member, so that a constructor that throws still frees the handle.
  ArchiveHandle a = owned(archive_read_new(), archive_read_free);
  explicit ArchiveReader(const QString &path) {
    // Enables gzip and tar alone, so other formats fail on opening or at the first header.
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 1 << 16) !=
        ARCHIVE_OK)
      throw Failure(archive_text(a.get()));
  }
  // Next member, or null at the end.
  struct archive_entry *next() {
    // The entry belongs to the reader and is valid until the next call.
    struct archive_entry *entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) return nullptr;
    // libarchive's codes fall as things get worse (OK 0, WARN -20, FATAL -30): this test, used
    // further down as well, lets warnings pass and stops at failures.
    if (r < ARCHIVE_WARN) throw Failure(archive_text(a.get()));
    // An uncompressed tar opens too, since reading without a filter needs no enabling, so the
    // compression is tested here.
    if (archive_filter_code(a.get(), 0) != ARCHIVE_FILTER_GZIP)
      throw Failure(QStringLiteral("not a gzip-compressed tar archive"));
    return entry;
  }
};

// The UTF-8 form is null when libarchive cannot convert the name; then the raw bytes are decoded
// as a file name of this system.
QString utf8_or_native(const char *utf8, const char *native) {
  if (utf8) return QString::fromUtf8(utf8);
  return native ? QFile::decodeName(native) : QString();
}

// "./a/b" -> "a/b"; the archive's names are always read relative to the target.
QString normalised_member_name(QString name) {
  while (name.startsWith("./")) name.remove(0, 2);
  while (name.contains("//")) name.replace("//", "/");
  return name;
}

// Why a member may not be extracted, or an empty text.
QString refusal(struct archive_entry *entry, const QSet<QString> &files_seen, QString &name) {
  // Filled in for the caller as well, which uses the normalised name whatever the answer is.
  name = normalised_member_name(
      utf8_or_native(archive_entry_pathname_utf8(entry), archive_entry_pathname(entry)));
  if (name.isEmpty() || name == ".") return {};  // the extraction folder itself
  if (!safe_path::is_safe_relative_path(name)) return "unsafe member name \"" + name + "\"";
  // Judged before the file type, because libarchive marks a hard link by its link name. The target
  // must be a regular file met earlier in the archive, so a link to itself or to a later member is
  // refused.
  if (const char *hard = archive_entry_hardlink(entry)) {
    const QString target =
        normalised_member_name(utf8_or_native(archive_entry_hardlink_utf8(entry), hard));
    if (!safe_path::is_safe_relative_path(target) || !files_seen.contains(target))
      return "hard link \"" + name + "\" to \"" + target + "\" outside the archive's files";
    return {};
  }
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
      return {};
    case AE_IFLNK: {
      // Backslash and colon are refused below along with a leading slash, as Windows reads them as
      // folder separator and drive mark.
      const QString target =
          utf8_or_native(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry));
      // Only links that go down from their own folder: they cannot lead out of
      // the extraction folder, whatever other links the archive holds.
      if (target.isEmpty() || target.startsWith('/') || target.contains('\\') ||
          target.contains(':'))
        return "link \"" + name + "\" to \"" + target + "\" leaves the archive";
      // Even "a/../b" is refused, though it looks harmless: if "a" is itself a link, the system
      // takes ".." from where that link leads.
      for (const QString &part : target.split('/'))
        if (part == "..") return "link \"" + name + "\" to \"" + target + "\" leaves its folder";
      return {};
    }
    default:
      return "member \"" + name + "\" is not a file, folder or link";
  }
}

struct ArchiveSummary {
  // Counts each header read, a "." entry included, just as extract_members() counts.
  int members = 0;
  QString root;  // the one top-level entry
};

// Checks every member before anything is written; throws on the first refusal.
// A project archive holds one folder at its top, whatever it is called.
ArchiveSummary check_members(const QString &import_path) {
  ArchiveReader reader(import_path);
  QSet<QString> files_seen;
  // The list keeps the order for the message below, the set answers whether a name is known.
  QStringList roots;  // in archive order
  QSet<QString> root_set;
  ArchiveSummary summary;
  while (struct archive_entry *entry = reader.next()) {
    QString name;
    const QString why = refusal(entry, files_seen, name);
    if (!why.isEmpty()) throw Failure(why);
    // Added after the check, so a member cannot serve as its own hard link target.
    if (archive_entry_filetype(entry) == AE_IFREG) files_seen.insert(name);
    ++summary.members;
    // "proj/a/b" gives "proj", and so does a lone file "proj"; import_project() tests later that
    // the entry is a folder.
    const QString top = name.section('/', 0, 0);
    if (!top.isEmpty() && top != "." && !root_set.contains(top)) {
      root_set.insert(top);
      roots << top;
    }
  }
  if (summary.members == 0) throw Failure(QStringLiteral("the archive is empty"));
  if (roots.isEmpty()) throw Failure(QStringLiteral("the archive holds no project folder"));
  // The message quotes at most three names: four entries a, b, c, d show as "a", "b", "c", and
  // dots.
  if (roots.size() > 1)
    throw Failure("the archive holds " + QString::number(roots.size()) + " top-level entries (\"" +
                  roots.mid(0, 3).join("\", \"") + (roots.size() > 3 ? "\", ..." : "\"") +
                  ") where a project archive holds one folder");
  summary.root = roots.first();
  return summary;
}

void extract_members(const QString &import_path, const QString &target, int expected,
                     const ImportProgress &progress) {
  ArchiveReader reader(import_path);
  const ArchiveHandle out = owned(archive_write_disk_new(), archive_write_free);
  // Times and permissions are restored, but the owner is not, as no option asks for it. The last
  // two flags make libarchive itself refuse to write through links or along "..".
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  // Built afresh in this pass, so that hard links are judged by what has really been extracted.
  QSet<QString> files_seen;
  int count = 0;
  while (struct archive_entry *entry = reader.next()) {
    QString name;
    const QString why = refusal(entry, files_seen, name);  // the file may have changed since
    if (!why.isEmpty()) throw Failure(why);
    // With 3 members counted by check_members(), a fourth one throws here.
    if (++count > expected) throw Failure("the archive changed while it was read");
    if (!name.isEmpty() && name != ".") {
      // Makes the name absolute, so that the member lands in `target` and not in the current
      // folder.
      set_member_name(entry, target + "/" + name);
      if (const char *hard = archive_entry_hardlink(entry)) {
        // The link's target needs the same prefix, or it would be looked up from the current
        // folder.
        const QString t =
            normalised_member_name(utf8_or_native(archive_entry_hardlink_utf8(entry), hard));
        set_hardlink_name(entry, target + "/" + t);
      }
      if (archive_write_header(out.get(), entry) < ARCHIVE_WARN)
        throw Failure(archive_text(out.get()));
      // Folders, links and empty files have no data, and the header call alone creates them.
      if (archive_entry_size(entry) > 0) {
        const void *buffer = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        while (true) {
          // Each block brings its offset, so the gaps of a sparse file are kept.
          const int r = archive_read_data_block(reader.a.get(), &buffer, &size, &offset);
          if (r == ARCHIVE_EOF) break;
          if (r < ARCHIVE_WARN) throw Failure(archive_text(reader.a.get()));
          if (archive_write_data_block(out.get(), buffer, size, offset) < ARCHIVE_WARN)
            throw Failure(archive_text(out.get()));
        }
      }
      if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN)
        throw Failure(archive_text(out.get()));
      // `name` is still relative to the archive, the form in which refusal() looks up hard link
      // targets.
      if (archive_entry_filetype(entry) == AE_IFREG) files_seen.insert(name);
    }
    progress(QString::number(count) + " files have been extracted.");
  }
  // libarchive puts off some folder times and permissions until the close, so a failure can still
  // show up here.
  if (archive_write_close(out.get()) != ARCHIVE_OK) throw Failure(archive_text(out.get()));
}

}  // namespace

bool export_project(const QString &project_name, const QString &export_path_in) {
  QString export_path = export_path_in;
  if (!export_path.endsWith(".tar.gz")) export_path += ".tar.gz";
  const QFileInfo target(export_path);
  // Also the name of the folder inside the archive: an export to "demo.tar.gz" holds
  // "demo.tar.gz/project-data.json". Import accepts any name there.
  const QString root = target.fileName();
  // Held until the function returns, because set_member_name() depends on the character type while
  // entries are added.
  const utf8_ctype::Scoped utf8;
  try {
    if (!safe_path::is_plain_name(project_name)) throw Failure("not a plain project name");
    const QString folder = QDir(data_dir()).filePath(project_name);
    if (!QFileInfo(folder).isDir()) throw Failure(folder + " is not a folder");

    // In the target's own folder, so that the rename stays on one file system. Until auto-removal
    // is turned off, leaving this block by an exception deletes the file.
    QTemporaryFile temp(target.absoluteDir().filePath("." + root + ".XXXXXX"));
    if (!temp.open()) throw Failure(temp.errorString());
    // Needs the file to exist, as the canonical path of a missing file is empty; hence the order
    // after open() and the exists() test for the target.
    QSet<QString> excluded{QFileInfo(temp.fileName()).canonicalFilePath()};
    if (target.exists()) excluded.insert(target.canonicalFilePath());

    {
      ArchiveWriter w;
      // Links are described as links, in line with the symlink_status() test in add_entry().
      archive_read_disk_set_symlink_physical(w.disk.get());
      archive_read_disk_set_standard_lookup(w.disk.get());
      archive_write_add_filter_gzip(w.a.get());
      archive_write_set_format_pax_restricted(w.a.get());
      if (archive_write_open_fd(w.a.get(), temp.handle()) != ARCHIVE_OK)
        throw Failure(archive_text(w.a.get()));
      add_entry(w, folder, root, excluded);
      // Writes the end of the archive and the rest of the compressed data. The result is checked
      // here because freeing the handle would lose an error.
      if (archive_write_close(w.a.get()) != ARCHIVE_OK) throw Failure(archive_text(w.a.get()));
    }
    if (!temp.flush()) throw Failure(temp.errorString());
#ifdef Q_OS_UNIX
    // On disk before the rename, so that a power cut cannot leave the final name on an incomplete
    // archive.
    if (::fsync(temp.handle()) != 0) throw Failure("could not flush the archive to disk");
#endif
    // QTemporaryFile creates its file for the owner alone; this gives the archive ordinary 0644
    // permissions.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    const QString temp_path = temp.fileName();
    temp.close();
    std::error_code ec;
    fs::rename(to_path(temp_path), to_path(target.absoluteFilePath()), ec);
    if (ec) throw Failure(QString::fromLocal8Bit(ec.message().c_str()));
    // The file now has its final name, so the destructor has nothing left to delete under the
    // temporary one.
    temp.setAutoRemove(false);
  } catch (const std::exception &e) {
    // The cause goes to the info level, while the error line just names the project.
    log_info("serialization: export of " + project_name + " to " + export_path +
             " failed: " + QString::fromStdString(e.what()));
    log_error("serialization: FAILED to export project : " + project_name);
    return false;
  }
  log_debug("serialization: exported project : " + project_name);
  return true;
}

bool import_project(const QString &import_path, const ImportProgress &progress_in,
                    QString *failure) {
  // An absent callback becomes one that does nothing, so the calls below need no test.
  const ImportProgress progress = progress_in ? progress_in : [](const QString &) {};
  if (failure) failure->clear();
  // Outside the try: an unreadable data directory is thrown to the caller as an Error and not
  // answered with false.
  const QDir data(data_dir());
  if (!data.exists() || !data.isReadable())
    throw Error("the data directory " + data_dir() + " cannot be listed");
  // Listed before the temporary folder is made, hidden and system folders included.
  const QStringList existing_dirs =
      data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  const utf8_ctype::Scoped utf8;

  try {
    const ArchiveSummary summary = check_members(import_path);

    // Inside the data directory, so that the final rename stays on one file system. The destructor
    // removes the folder on each way out.
    QTemporaryDir temp(data.filePath("tmp_project_import-XXXXXX"));
    if (!temp.isValid()) throw Failure(temp.errorString());
    // Canonical: the secure extraction refuses paths that pass through links.
    extract_members(import_path, QFileInfo(temp.path()).canonicalFilePath(), summary.members,
                    progress);

    // The archive is written under its own file name, but a renamed file still
    // holds its project: the one top-level folder is it, whatever its name.
    const QString root = QDir(temp.path()).filePath(summary.root);
    std::error_code ec;
    // Looks at the entry itself, so a link at the top of the archive is refused even if it leads
    // to a folder.
    if (!fs::is_directory(fs::symlink_status(to_path(root), ec)))
      throw Failure("the archive's top-level entry \"" + summary.root + "\" is not a folder");
    const QString project_file = QDir(root).filePath("project-data.json");
    if (!QFileInfo::exists(project_file))
      throw Failure("the archive's folder \"" + summary.root + "\" holds no project-data.json");
    QByteArray bytes;
    QString error;
    if (!read_whole_file(project_file, bytes, &error))
      throw Failure("project-data.json cannot be read: " + error);
    Json proj_dict;
    try {
      proj_dict = pyjson::loads(bytes);
    } catch (const std::exception &e) {
      throw Failure("project-data.json is not valid JSON (" + QString::fromStdString(e.what()) +
                    ")");
    }
    if (!proj_dict.is_object() || !proj_dict.contains("name") || !proj_dict["name"].is_string())
      throw Failure("project-data.json names no project");
    // This name, not the archive's folder name, becomes the folder in the data directory, so it
    // has to pass both rules.
    const QString name = QString::fromStdString(proj_dict["name"].get<std::string>());
    if (!safe_path::is_plain_name(name) || !dorlent::check_name("name", name).accepted)
      throw Failure("\"" + name + "\" is not a valid project name");

    if (existing_dirs.contains(name)) {
      progress("ERROR a project with the same name already exists: " + name);
      log_error(
          "serialization: FAILED to import project (a directory with the same name "
          "already exists): " +
          import_path);
      if (failure) *failure = "a project with the same name already exists: " + name;
      return false;  // the temporary folder goes with `temp`
    }
    const QString destination = data.filePath(name);
    // Catches what the listing does not hold: a file or a dangling link of that name, or a folder
    // made in the meantime.
    if (fs::exists(fs::symlink_status(to_path(destination), ec)))
      throw Failure(destination + " exists already");
    // The project appears under its name in one step, with its content complete.
    fs::rename(to_path(root), to_path(destination), ec);
    if (ec) throw Failure(QString::fromLocal8Bit(ec.message().c_str()));
    // The project is in place by now, so a leftover folder is logged and the import still
    // succeeds.
    if (!temp.remove())
      log_error("serialization: could not remove the temporary folder " + temp.path());
    // The last text tells the outcome: the project's name on success, a text starting with "ERROR"
    // on failure.
    progress(name);
    return true;
  } catch (const std::exception &e) {
    const QString why = QString::fromStdString(e.what());
    log_info("serialization: import of " + import_path + " failed: " + why);
    log_error("serialization: FAILED to import project from : " + import_path);
    if (failure) *failure = why;
    progress("ERROR the project could not be imported from: " + import_path);
    return false;
  }
}

// ProjectImport ------------------------------------------------------------------

ProjectImport::ProjectImport(QObject *parent) : QObject(parent) {}

// Blocks until a running import has ended, as nothing cancels it. Calls still queued for this
// object are dropped by Qt.
ProjectImport::~ProjectImport() {
  // The worker posts to this object: it must be done before the object goes.
  if (worker_) worker_->wait();
}

// True means that the import has started; its outcome comes with finished(). The worker posts its
// changes to `running_`, `reason_` and `text_` as queued calls, so these need no lock as long as
// start() is called on the object's own thread.
bool ProjectImport::start(const QString &import_path) {
  if (running_) return false;
  if (worker_) {
    // `running_` is cleared by a call queued before the thread function returns, so the old thread
    // may still be ending; deleting it earlier would abort the program.
    worker_->wait();
    worker_.reset();
  }
  running_ = true;
  reason_.clear();
  worker_.reset(QThread::create([this, import_path]() {
    auto deliver = [this](const QString &t) {
      // The text is captured by value, as the call runs later on the object's thread.
      QMetaObject::invokeMethod(
          this,
          [this, t]() {
            text_ = t;
            emit progress_text(t);
          },
          Qt::QueuedConnection);
    };
    bool imported = false;
    QString reason;
    // import_project() throws when the data directory cannot be listed, and an exception that
    // leaves a thread's function would end the program.
    try {
      imported = import_project(import_path, deliver, &reason);
    } catch (const std::exception &e) {
      reason = QString::fromStdString(e.what());
      log_error("serialization: FAILED to import project from : " + import_path + " (" + reason +
                ")");
      deliver("ERROR the project could not be imported from: " + import_path);
    }
    // Queued after the last text, and Qt keeps the order, so `text_` holds that text when
    // finished() is emitted. `running_` is cleared first, so a slot may call start() again.
    QMetaObject::invokeMethod(
        this,
        [this, imported, reason]() {
          running_ = false;
          reason_ = reason;
          emit finished(imported, text_);
        },
        Qt::QueuedConnection);
  }));
  worker_->start();
  return true;
}

}  // namespace serialization
