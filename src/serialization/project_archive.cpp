#include "serialization/project_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/dorlent.h"
#include "core/pyjson.h"
#include "core/safe_path.h"
#include "serialization/atomic_file.h"
#include "serialization/serialization.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace serialization {
namespace {

fs::path to_path(const QString &p) { return fs::path(QFile::encodeName(p).toStdString()); }

class Failure : public std::runtime_error {
 public:
  explicit Failure(const QString &what) : std::runtime_error(what.toStdString()) {}
};

QString archive_text(struct archive *a) {
  const char *s = archive_error_string(a);
  return s ? QString::fromUtf8(s) : QStringLiteral("archive error");
}

// Export --------------------------------------------------------------------------

struct ArchiveWriter {
  struct archive *a = archive_write_new();
  struct archive *disk = archive_read_disk_new();
  ~ArchiveWriter() {
    archive_write_free(a);
    archive_read_free(disk);
  }
};

void add_entry(ArchiveWriter &w, const QString &fs_path, const QString &member,
               const QSet<QString> &excluded) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(to_path(fs_path), ec);
  if (ec) throw Failure(fs_path + ": " + QString::fromLocal8Bit(ec.message().c_str()));
  const bool is_dir = fs::is_directory(st);
  const bool is_link = fs::is_symlink(st);
  if (!is_dir && !is_link && !fs::is_regular_file(st)) return;  // sockets, pipes: not project data
  if (!is_dir && !is_link) {
    const QString canonical = QFileInfo(fs_path).canonicalFilePath();
    if (excluded.contains(canonical)) return;  // the archive being written, or its older self
  }

  struct archive_entry *entry = archive_entry_new();
  archive_entry_copy_sourcepath(entry, QFile::encodeName(fs_path).constData());
  if (archive_read_disk_entry_from_file(w.disk, entry, -1, nullptr) != ARCHIVE_OK) {
    const QString why = archive_text(w.disk);
    archive_entry_free(entry);
    throw Failure(fs_path + ": " + why);
  }
  const QByteArray name = (member + (is_dir ? "/" : "")).toUtf8();
  archive_entry_update_pathname_utf8(entry, name.constData());
  archive_entry_set_uname(entry, nullptr);
  archive_entry_set_gname(entry, nullptr);
  if (archive_write_header(w.a, entry) != ARCHIVE_OK) {
    const QString why = archive_text(w.a);
    archive_entry_free(entry);
    throw Failure(why);
  }
  archive_entry_free(entry);

  if (is_dir) {
    QStringList names = QDir(fs_path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                    QDir::Hidden | QDir::System,
                                                QDir::Name);
    for (const QString &n : names)
      add_entry(w, QDir(fs_path).filePath(n), member + "/" + n, excluded);
  } else if (!is_link) {
    QFile file(fs_path);
    if (!file.open(QIODevice::ReadOnly)) throw Failure(fs_path + ": " + file.errorString());
    while (!file.atEnd()) {
      const QByteArray chunk = file.read(1 << 16);
      if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
        throw Failure(fs_path + ": " + file.errorString());
      if (archive_write_data(w.a, chunk.constData(), static_cast<size_t>(chunk.size())) < 0)
        throw Failure(archive_text(w.a));
    }
  }
}

// Import --------------------------------------------------------------------------

struct ArchiveReader {
  struct archive *a = archive_read_new();
  explicit ArchiveReader(const QString &path) {
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
      throw Failure(archive_text(a));
  }
  ~ArchiveReader() { archive_read_free(a); }
  // Next member, or null at the end.
  struct archive_entry *next() {
    struct archive_entry *entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) return nullptr;
    if (r < ARCHIVE_WARN) throw Failure(archive_text(a));
    if (archive_filter_code(a, 0) != ARCHIVE_FILTER_GZIP)
      throw Failure(QStringLiteral("not a gzip-compressed tar archive"));
    return entry;
  }
};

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
  name = normalised_member_name(
      utf8_or_native(archive_entry_pathname_utf8(entry), archive_entry_pathname(entry)));
  if (name.isEmpty() || name == ".") return {};  // the extraction folder itself
  if (!safe_path::is_safe_relative_path(name)) return "unsafe member name \"" + name + "\"";
  if (const char *hard = archive_entry_hardlink(entry)) {
    const QString target = normalised_member_name(
        utf8_or_native(archive_entry_hardlink_utf8(entry), hard));
    if (!safe_path::is_safe_relative_path(target) || !files_seen.contains(target))
      return "hard link \"" + name + "\" to \"" + target + "\" outside the archive's files";
    return {};
  }
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR: return {};
    case AE_IFLNK: {
      const QString target =
          utf8_or_native(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry));
      // Only links that go down from their own folder: they cannot lead out of
      // the extraction folder, whatever other links the archive holds.
      if (target.isEmpty() || target.startsWith('/') || target.contains('\\') ||
          target.contains(':'))
        return "link \"" + name + "\" to \"" + target + "\" leaves the archive";
      for (const QString &part : target.split('/'))
        if (part == "..") return "link \"" + name + "\" to \"" + target + "\" leaves its folder";
      return {};
    }
    default: return "member \"" + name + "\" is not a file, folder or link";
  }
}

// Counts the members after checking every one; throws on the first refusal.
int check_members(const QString &import_path) {
  ArchiveReader reader(import_path);
  QSet<QString> files_seen;
  int count = 0;
  while (struct archive_entry *entry = reader.next()) {
    QString name;
    const QString why = refusal(entry, files_seen, name);
    if (!why.isEmpty()) throw Failure(why);
    if (archive_entry_filetype(entry) == AE_IFREG) files_seen.insert(name);
    ++count;
  }
  return count;
}

void extract_members(const QString &import_path, const QString &target, int expected,
                     const ImportProgress &progress) {
  ArchiveReader reader(import_path);
  struct archive *out = archive_write_disk_new();
  struct Closer {
    struct archive *a;
    ~Closer() { archive_write_free(a); }
  } closer{out};
  archive_write_disk_set_options(out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                          ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                          ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  QSet<QString> files_seen;
  int count = 0;
  while (struct archive_entry *entry = reader.next()) {
    QString name;
    const QString why = refusal(entry, files_seen, name);  // the file may have changed since
    if (!why.isEmpty()) throw Failure(why);
    if (++count > expected) throw Failure("the archive changed while it was read");
    if (!name.isEmpty() && name != ".") {
      const QByteArray full = (target + "/" + name).toUtf8();
      archive_entry_update_pathname_utf8(entry, full.constData());
      if (const char *hard = archive_entry_hardlink(entry)) {
        const QString t = normalised_member_name(
            utf8_or_native(archive_entry_hardlink_utf8(entry), hard));
        archive_entry_update_hardlink_utf8(entry, (target + "/" + t).toUtf8().constData());
      }
      if (archive_write_header(out, entry) < ARCHIVE_WARN) throw Failure(archive_text(out));
      if (archive_entry_size(entry) > 0) {
        const void *buffer = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        while (true) {
          const int r = archive_read_data_block(reader.a, &buffer, &size, &offset);
          if (r == ARCHIVE_EOF) break;
          if (r < ARCHIVE_WARN) throw Failure(archive_text(reader.a));
          if (archive_write_data_block(out, buffer, size, offset) < ARCHIVE_WARN)
            throw Failure(archive_text(out));
        }
      }
      if (archive_write_finish_entry(out) < ARCHIVE_WARN) throw Failure(archive_text(out));
      if (archive_entry_filetype(entry) == AE_IFREG) files_seen.insert(name);
    }
    progress(QString::number(count) + " files have been extracted.");
  }
  if (archive_write_close(out) != ARCHIVE_OK) throw Failure(archive_text(out));
}

}  // namespace

bool export_project(const QString &project_name, const QString &export_path_in) {
  QString export_path = export_path_in;
  if (!export_path.endsWith(".tar.gz")) export_path += ".tar.gz";
  const QFileInfo target(export_path);
  const QString root = target.fileName();
  try {
    if (!safe_path::is_plain_name(project_name)) throw Failure("not a plain project name");
    const QString folder = QDir(data_dir()).filePath(project_name);
    if (!QFileInfo(folder).isDir()) throw Failure(folder + " is not a folder");

    QTemporaryFile temp(target.absoluteDir().filePath("." + root + ".XXXXXX"));
    if (!temp.open()) throw Failure(temp.errorString());
    QSet<QString> excluded{QFileInfo(temp.fileName()).canonicalFilePath()};
    if (target.exists()) excluded.insert(target.canonicalFilePath());

    {
      ArchiveWriter w;
      archive_read_disk_set_symlink_physical(w.disk);
      archive_read_disk_set_standard_lookup(w.disk);
      archive_write_add_filter_gzip(w.a);
      archive_write_set_format_pax_restricted(w.a);
      if (archive_write_open_fd(w.a, temp.handle()) != ARCHIVE_OK) throw Failure(archive_text(w.a));
      add_entry(w, folder, root, excluded);
      if (archive_write_close(w.a) != ARCHIVE_OK) throw Failure(archive_text(w.a));
    }
    if (!temp.flush()) throw Failure(temp.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(temp.handle()) != 0) throw Failure("could not flush the archive to disk");
#endif
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString temp_path = temp.fileName();
    temp.close();
    std::error_code ec;
    fs::rename(to_path(temp_path), to_path(target.absoluteFilePath()), ec);
    if (ec) throw Failure(QString::fromLocal8Bit(ec.message().c_str()));
    temp.setAutoRemove(false);
  } catch (const std::exception &e) {
    log_info("serialization: export of " + project_name + " to " + export_path + " failed: " +
             QString::fromStdString(e.what()));
    log_error("serialization: FAILED to export project : " + project_name);
    return false;
  }
  log_debug("serialization: exported project : " + project_name);
  return true;
}

bool import_project(const QString &import_path, const ImportProgress &progress_in) {
  const ImportProgress progress = progress_in ? progress_in : [](const QString &) {};
  const QDir data(data_dir());
  if (!data.exists() || !data.isReadable())
    throw Error("the data directory " + data_dir() + " cannot be listed");
  const QStringList existing_dirs =
      data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

  try {
    const int members = check_members(import_path);
    if (members == 0) throw Failure("the archive holds no member");

    QTemporaryDir temp(data.filePath("tmp_project_import-XXXXXX"));
    if (!temp.isValid()) throw Failure(temp.errorString());
    // Canonical: the secure extraction refuses paths that pass through links.
    extract_members(import_path, QFileInfo(temp.path()).canonicalFilePath(), members, progress);

    const QString base = QFileInfo(import_path).fileName();
    const QString root = QDir(temp.path()).filePath(base);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(to_path(root), ec)))
      throw Failure("the archive holds no folder " + base);
    QByteArray bytes;
    QString error;
    if (!read_whole_file(QDir(root).filePath("project-data.json"), bytes, &error))
      throw Failure(error);
    const Json proj_dict = pyjson::loads(bytes);
    if (!proj_dict.is_object() || !proj_dict.contains("name") || !proj_dict["name"].is_string())
      throw Failure("the project file names no project");
    const QString name = QString::fromStdString(proj_dict["name"].get<std::string>());
    if (!safe_path::is_plain_name(name) || !dorlent::check_name("name", name).accepted)
      throw Failure("\"" + name + "\" is not a valid project name");

    if (existing_dirs.contains(name)) {
      progress("ERROR a project with the same name already exists: " + name);
      log_error("serialization: FAILED to import project (a directory with the same name "
                "already exists): " + import_path);
      return false;  // the temporary folder goes with `temp`
    }
    const QString destination = data.filePath(name);
    if (fs::exists(fs::symlink_status(to_path(destination), ec)))
      throw Failure(destination + " exists already");
    fs::rename(to_path(root), to_path(destination), ec);
    if (ec) throw Failure(QString::fromLocal8Bit(ec.message().c_str()));
    if (!temp.remove())
      log_error("serialization: could not remove the temporary folder " + temp.path());
    progress(name);
    return true;
  } catch (const std::exception &e) {
    log_info("serialization: import of " + import_path + " failed: " + QString::fromStdString(e.what()));
    log_error("serialization: FAILED to import project from : " + import_path);
    progress("ERROR the project could not be imported from: " + import_path);
    return false;
  }
}

// ProjectImport ------------------------------------------------------------------

ProjectImport::ProjectImport(QObject *parent) : QObject(parent) {}

ProjectImport::~ProjectImport() {
  // The worker posts to this object: it must be done before the object goes.
  if (worker_) worker_->wait();
}

bool ProjectImport::start(const QString &import_path) {
  if (running_) return false;
  if (worker_) {
    worker_->wait();
    worker_.reset();
  }
  running_ = true;
  worker_.reset(QThread::create([this, import_path]() {
    auto deliver = [this](const QString &t) {
      QMetaObject::invokeMethod(
          this,
          [this, t]() {
            text_ = t;
            emit progress_text(t);
          },
          Qt::QueuedConnection);
    };
    bool imported = false;
    try {
      imported = import_project(import_path, deliver);
    } catch (const std::exception &e) {
      log_error("serialization: FAILED to import project from : " + import_path + " (" +
                QString::fromStdString(e.what()) + ")");
      deliver("ERROR the project could not be imported from: " + import_path);
    }
    QMetaObject::invokeMethod(
        this,
        [this, imported]() {
          running_ = false;
          emit finished(imported, text_);
        },
        Qt::QueuedConnection);
  }));
  worker_->start();
  return true;
}

}  // namespace serialization
