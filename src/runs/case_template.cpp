/*
 * Unpacks a password-protected zip of the case template into a new folder, and answers questions
 * about template names and the password. extract_case_template creates the destination, lets
 * extract_members stream the archive into it member by member, then checks that the expected top
 * folder came out. Failures travel as exceptions, so one catch block can remove the half-filled
 * destination before passing the error on.
 */
#include "runs/case_template.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <memory>

#include "core/AppState.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "platform/configuration.h"

namespace run {
namespace {

// An empty result stands for "not set": settings that are no object, a missing key and a value
// that is not a string all end there, and case_template_password relies on it to fall back.
QByteArray setting_text(const Json &settings) {
  if (!settings.is_object()) return {};
  const auto it = settings.find("template_pwd");
  if (it == settings.end() || !it->is_string()) return {};
  return QByteArray::fromStdString(it->get<std::string>());
}

// Lets the unique_ptr in extract_members release the reader on every exit, including the many
// throws inside its loop.
struct ArchiveCloser {
  void operator()(archive *a) const {
    archive_read_close(a);
    archive_read_free(a);
  }
};

QString archive_error(archive *a, const QString &what) {
  const char *text = archive_error_string(a);
  return what + QStringLiteral(" : ") +
         (text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error"));
}

void extract_members(const QString &archive_path, const QString &destination,
                     const QByteArray &password) {
  if (!QFileInfo(archive_path).isFile())
    throw CaseTemplateError(("case template not found : " + archive_path).toStdString());
  std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
  // Zip is the only format enabled, so an archive of another kind ends in an error even if
  // libarchive could read it.
  archive_read_support_format_zip(reader.get());
  if (!password.isEmpty()) archive_read_add_passphrase(reader.get(), password.constData());
  if (archive_read_open_filename(reader.get(), QFile::encodeName(archive_path).constData(),
                                 64 * 1024) != ARCHIVE_OK)
    throw CaseTemplateError(
        archive_error(reader.get(), "cannot open " + archive_path).toStdString());

  const QDir root(destination);
  archive_entry *entry = nullptr;
  int status = ARCHIVE_OK;
  // Any status but ARCHIVE_OK ends the loop, a mere warning included; the test after the loop then
  // tells the normal end from a failure.
  while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    const char *raw_name = archive_entry_pathname_utf8(entry);
    if (!raw_name) raw_name = archive_entry_pathname(entry);
    const QString name = raw_name ? QString::fromUtf8(raw_name) : QString();
    // The name is checked as text first, then the joined path against the destination. Both must
    // pass before anything is created for this member.
    if (!safe_path::is_safe_relative_path(name))
      throw CaseTemplateError(("refused archive member \"" + name + "\"").toStdString());
    const QString target = root.filePath(name);
    if (!safe_path::is_inside(destination, target))
      throw CaseTemplateError(("refused archive member \"" + name + "\"").toStdString());
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
      if (!QDir().mkpath(target))
        throw CaseTemplateError(("cannot create " + target).toStdString());
      continue;
    }
    if (type != AE_IFREG)
      throw CaseTemplateError(
          ("refused archive member \"" + name + "\": not a file or a folder").toStdString());
    // A zip may list a file before its folder, or not list the folder at all. A failure here shows
    // up when the file is opened just below.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw CaseTemplateError(("cannot write " + target).toStdString());
    char buffer[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(reader.get(), buffer, sizeof buffer);
      if (n == 0) break;
      // Each negative result is fatal, so a member that cannot be decrypted or is damaged stops
      // the whole extraction.
      if (n < 0)
        throw CaseTemplateError(
            archive_error(reader.get(), "cannot extract " + name).toStdString());
      if (out.write(buffer, n) != n)
        throw CaseTemplateError(("cannot write " + target).toStdString());
    }
    out.close();
    // Only the rwx bits of the member: the scripts keep their execute bits,
    // nothing becomes set-uid.
    const mode_t mode = archive_entry_perm(entry) & 0777;
    QFile::Permissions p;
    if (mode & 0400) p |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & 0200) p |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & 0100) p |= QFile::ExeOwner | QFile::ExeUser;
    if (mode & 0040) p |= QFile::ReadGroup;
    if (mode & 0020) p |= QFile::WriteGroup;
    if (mode & 0010) p |= QFile::ExeGroup;
    if (mode & 0004) p |= QFile::ReadOther;
    if (mode & 0002) p |= QFile::WriteOther;
    if (mode & 0001) p |= QFile::ExeOther;
    // A mode of 0 leaves the file with the permissions it was created with. Otherwise the owner
    // can always read and write: a member stored as 0555 ends up as 0755.
    if (mode != 0)
      out.setPermissions(p | QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                         QFile::WriteUser);
  }
  if (status != ARCHIVE_EOF)
    throw CaseTemplateError(
        archive_error(reader.get(), "cannot read " + archive_path).toStdString());
}

}  // namespace

QByteArray case_template_password() {
  // Never logged nor stored: a user's own value lives only in the settings
  // they wrote; the shipped archives' password is the default setting.
  const QByteArray password = setting_text(app().settings_dictionary);
  return password.isEmpty() ? setting_text(configuration::default_settings()) : password;
}

// Only the number is checked, not the form of the name, so a bare "53" also gives 53;
// is_template_name tests the form. The range test keeps the narrowing to int from changing the
// value.
int template_version(const QString &template_name) {
  QString rest = template_name;
  rest.remove(QStringLiteral("template-v"));
  rest.remove(QStringLiteral(".zip"));
  std::int64_t version = 0;
  if (!pytext::parse_int(rest, version) || version < INT_MIN || version > INT_MAX)
    throw CaseTemplateError(
        ("the case template name \"" + template_name + "\" does not give a version number")
            .toStdString());
  return static_cast<int>(version);
}

bool is_template_name(const QString &template_name) {
  return safe_path::is_plain_name(template_name) &&
         template_name.startsWith(QLatin1String("template-v")) &&
         template_name.endsWith(QLatin1String(".zip"));
}

QString extract_case_template(const QString &archive_path, const QString &destination,
                              const QByteArray &password, const QString &top_folder) {
  // This test must stay outside the try block: thrown inside it, the error would make the cleanup
  // delete a folder that was there before the call.
  if (QFileInfo::exists(destination))
    throw CaseTemplateError(("cannot unpack into existing " + destination).toStdString());
  if (!QDir().mkpath(destination))
    throw CaseTemplateError(("cannot create " + destination).toStdString());
  try {
    extract_members(archive_path, destination, password);
    const QString top = QDir(destination).filePath(top_folder);
    if (!safe_path::is_plain_name(top_folder) || !QFileInfo(top).isDir())
      throw CaseTemplateError(("the case template holds no folder " + top_folder).toStdString());
    return top;
  } catch (...) {
    QDir(destination).removeRecursively();
    throw;
  }
}

}  // namespace run
