// Project export and import as .tar.gz, crafted archives included.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "serialization/project_archive.h"
#include "serialization/serialization_test_support.h"
#include "support/test_support.h"

using namespace serialization_test;
using test_support::read_file;
using test_support::write_file;

namespace {

// Every entry below `root` (relative path -> content, "<dir>" for folders).
std::map<QString, QByteArray> tree(const QString &root) {
  // The map orders its entries by relative path, so two snapshots can be compared with == whatever
  // order the file system lists the folder in.
  std::map<QString, QByteArray> entries;
  // Hidden entries are asked for as well, so a dot file or a dot folder that an import leaves
  // behind shows up as a difference between two snapshots.
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(root).relativeFilePath(path);
    // A folder gets an entry of its own, which is what makes an empty one count:
    // "Geometries/empty" has no file below it and would otherwise be missing from both sides of a
    // comparison unnoticed.
    entries[rel] = it.fileInfo().isDir() ? QByteArray("<dir>") : read_file(path);
  }
  return entries;
}

// Runs an import on the calling thread and returns the texts it reported, in order. The success
// flag goes out through `result`, which may be null. The callback holds the local list by
// reference, so this relies on import_project making no further call once it has returned.
QStringList collect(const QString &import_path, bool *result = nullptr) {
  QStringList texts;
  const bool ok = serialization::import_project(import_path, [&](const QString &t) { texts << t; });
  if (result) *result = ok;
  return texts;
}

// Gives each test a fresh project "Wing" and a separate folder for archives. Keeping `exports`
// apart from the data directory matters, because several tests list the data directory and expect
// to find "Wing" and nothing else there.
class ProjectArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(project_dir("Wing") + "/project-data.json", R"({"name": "Wing", "type": "Draft"})");
    write_file(project_dir("Wing") + "/run_1/Results.csv", "1\t2\n");
    // The folder name holds a non-ASCII letter, so a round trip also shows that names keep their
    // characters on the way into the archive and back.
    write_file(project_dir("Wing") + QString::fromUtf8("/Geometries/g\u00e9o/part.stl"), "solid");
    // An empty folder comes back from an import only if folders are stored as members themselves,
    // not merely implied by the paths of the files in them.
    QDir().mkpath(project_dir("Wing") + "/Geometries/empty");
  }
  // This only joins the path. It creates and checks nothing, so a test can also ask for a path in
  // a folder that does not exist.
  QString out(const QString &name) const { return QDir(exports.path()).filePath(name); }
  test_support::ScopedAppState state;
  QTemporaryDir exports;
};

TEST_F(ProjectArchive, ExportThenImportRestoresTheFolder) {
  // The snapshot has to be taken now, since the project folder is deleted further down, before the
  // import.
  const auto before = tree(project_dir("Wing"));
  LogCapture log;
  // The path is given without an extension; the export is expected to add ".tar.gz" by itself.
  ASSERT_TRUE(serialization::export_project("Wing", out("backup")));
  EXPECT_TRUE(log.contains("DEBUG serialization: exported project : Wing"));
  ASSERT_TRUE(QFileInfo::exists(out("backup.tar.gz")));

  // Python reads it, with the archive's own file name as the one root folder.
  const QByteArray names = test_support::run_python(
      "import tarfile,sys\nt=tarfile.open(sys.argv[1],'r:gz')\nprint(sorted(set(n.split('/')[0] "
      "for n in t.getnames())))",
      {out("backup.tar.gz")});
  // The script reduces each member name to its first path component and removes duplicates, so a
  // list of one element proves that nothing lies beside the root folder. The newline comes from
  // Python's print.
  EXPECT_EQ(names, "['backup.tar.gz']\n");

  // The import refuses a project whose folder is already there, so the original has to go first.
  // It also means that what is compared below can only come from the archive.
  QDir(project_dir("Wing")).removeRecursively();
  bool ok = false;
  const QStringList texts = collect(out("backup.tar.gz"), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(tree(project_dir("Wing")), before);
  // One text per member (the root, 3 folders, 2 sub-folders... and 3 files), then the name.
  const int members = static_cast<int>(before.size()) + 1;
  // For the fixture's project `before` has 7 entries, 3 files and 4 folders. The root makes 8
  // members, and the closing name makes 9 texts. This is an ASSERT because the loop below indexes
  // the list up to that size.
  ASSERT_EQ(texts.size(), members + 1);
  // The count starts at 1 while the list starts at 0: texts[0] is "1 files have been extracted.",
  // with no singular form, and texts[7] is the one for 8.
  for (int k = 1; k <= members; ++k)
    EXPECT_EQ(texts[k - 1], QString("%1 files have been extracted.").arg(k));
  EXPECT_EQ(texts.last(), "Wing");
  // The whole data directory is listed, hidden folders included, so a working folder left over
  // from the extraction would fail here even though the project itself is complete.
  EXPECT_EQ(QDir(state.data_dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"Wing"});
}

// Only the lower-case ending counts as the extension. "B.TAR.GZ" is taken as a bare name and
// becomes "B.TAR.GZ.tar.gz".
TEST_F(ProjectArchive, ExportCompletesTheExtensionCaseSensitively) {
  ASSERT_TRUE(serialization::export_project("Wing", out("B.TAR.GZ")));
  EXPECT_TRUE(QFileInfo::exists(out("B.TAR.GZ.tar.gz")));
}

// The output file lies in the very folder being packed, so the export could meet its own
// unfinished archive while it walks the project. The first half checks that this one file is
// skipped, the second that an older archive in the same place is packed like any other file.
TEST_F(ProjectArchive, AnArchiveInsideTheProjectLeavesItselfOut) {
  const QString inside = project_dir("Wing") + "/Wing.tar.gz";
  ASSERT_TRUE(serialization::export_project("Wing", inside));
  const QByteArray list = test_support::run_python(
      "import tarfile,sys\nprint(len([n for n in tarfile.open(sys.argv[1]).getnames() if "
      "n.endswith('.tar.gz/Wing.tar.gz')]))",
      {inside});
  // The root folder bears the archive's file name, so an archive that had packed itself would hold
  // "Wing.tar.gz/Wing.tar.gz". The pattern matches that name and not the root folder alone.
  EXPECT_EQ(list, "0\n");
  ASSERT_TRUE(serialization::export_project("Wing", out("second.tar.gz")));
  const QByteArray second = test_support::run_python(
      "import tarfile,sys\nprint('second.tar.gz/Wing.tar.gz' in "
      "tarfile.open(sys.argv[1]).getnames())",
      {out("second.tar.gz")});
  // For this export Wing.tar.gz is ordinary project content, because the output is now another
  // file. Leaving out archives by their extension would lose user data and fail here.
  EXPECT_EQ(second, "True\n");
}

TEST_F(ProjectArchive, AFailedExportLeavesNoArchive) {
  LogCapture log;
  EXPECT_FALSE(serialization::export_project("Missing", out("m.tar.gz")));
  EXPECT_TRUE(log.contains("ERROR serialization: FAILED to export project : Missing"));
  EXPECT_FALSE(QFileInfo::exists(out("m.tar.gz")));
  // Looking for "m.tar.gz" alone would miss a partial file under another name, so the export
  // folder must hold no file at all, hidden ones included.
  EXPECT_TRUE(QDir(exports.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // This time the project is fine and the destination is not: the export reports failure when the
  // target folder does not exist.
  EXPECT_FALSE(serialization::export_project("Wing", out("no/such/folder/x.tar.gz")));
}

TEST_F(ProjectArchive, ANameClashIsRefusedAndLeavesNothing) {
  ASSERT_TRUE(serialization::export_project("Wing", out("Wing.tar.gz")));
  LogCapture log;
  // The flag starts as the opposite of what is expected, so a result that was not written back
  // cannot pass for the right one. The tests that expect success start from false.
  bool ok = true;
  const QStringList texts = collect(out("Wing.tar.gz"), &ok);
  EXPECT_FALSE(ok);
  // "Wing" was not deleted before this import, which makes it a clash. The caller gets this
  // specific text, unlike the general "could not be imported" used for archives that are refused.
  EXPECT_EQ(texts.last(), "ERROR a project with the same name already exists: Wing");
  EXPECT_TRUE(
      log.contains("ERROR serialization: FAILED to import project (a directory with the "
                   "same name already exists): " +
                   out("Wing.tar.gz").toStdString()));
  EXPECT_EQ(QDir(state.data_dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"Wing"});
}

// The test counts on a case-sensitive file system, where "wing" and "Wing" are two folders. A
// clash test that ignored case would refuse the import, since "wing" still exists when "Wing"
// comes back.
TEST_F(ProjectArchive, TheClashTestIsCaseSensitive) {
  write_file(project_dir("wing") + "/x", "other project");
  ASSERT_TRUE(serialization::export_project("Wing", out("Wing.tar.gz")));
  QDir(project_dir("Wing")).removeRecursively();
  bool ok = false;
  collect(out("Wing.tar.gz"), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(read_file(project_dir("wing") + "/x"), "other project");
}

// Renaming the file does not touch its contents: the root folder inside is still called
// "Wing.tar.gz", which no longer matches the file name. The target folder comes from the "name" in
// project-data.json, so neither of the other two names may show up in the data directory.
TEST_F(ProjectArchive, ARenamedArchiveImportsUnderItsProjectName) {
  const auto before = tree(project_dir("Wing"));
  ASSERT_TRUE(serialization::export_project("Wing", out("Wing.tar.gz")));
  ASSERT_TRUE(QFile::rename(out("Wing.tar.gz"), out("wing-old.tar.gz")));
  QDir(project_dir("Wing")).removeRecursively();
  bool ok = false;
  const QStringList texts = collect(out("wing-old.tar.gz"), &ok);
  ASSERT_TRUE(ok) << texts.last().toStdString();
  EXPECT_EQ(texts.last(), "Wing");
  EXPECT_EQ(tree(project_dir("Wing")), before);
  EXPECT_EQ(QDir(state.data_dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"Wing"});
}

// A file name that is not UTF-8 cannot be stored as the archive's names are:
// the export fails with the reason logged, and the program goes on.
TEST_F(ProjectArchive, AFileNameThatIsNotUtf8FailsTheExportWithItsReason) {
  // The byte 0xff occurs nowhere in valid UTF-8. The path is built as raw bytes because a QString
  // holds characters and could not carry that byte through unchanged.
  const QByteArray bad = QFile::encodeName(project_dir("Wing")) + "/run_1/bad\xff name.txt";
  {
    // The C library takes the path as plain bytes, so the file gets exactly the name built above.
    std::FILE *f = std::fopen(bad.constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  LogCapture log;
  EXPECT_FALSE(serialization::export_project("Wing", out("bad.tar.gz")));
  EXPECT_TRUE(log.contains("ERROR serialization: FAILED to export project : Wing"));
  // The reason is searched for as part of a line, in all lines, so the test does not depend on the
  // wording around it or on its place in the log.
  bool reason_logged = false;
  for (const std::string &line : log.lines())
    reason_logged = reason_logged || line.find("is not valid UTF-8") != std::string::npos;
  EXPECT_TRUE(reason_logged);
  EXPECT_FALSE(QFileInfo::exists(out("bad.tar.gz")));
  // Qt's own folder removal cannot see that name either.
  EXPECT_EQ(std::remove(bad.constData()), 0);
}

// Crafted archives ----------------------------------------------------------------

// Writes a tar.gz with Python's tarfile from a list of members
// {"name", "kind" (file|dir|symlink|hardlink|fifo), "target", "data"}.
QString craft(const QString &path, const QJsonArray &members, const char *mode = "w:gz") {
  // The members travel as one JSON argument, so names with slashes, dots or blanks need no quoting
  // in the script. tarfile stores each name as given, "../evil" included. A file without "data"
  // contains "x". With the mode "w" the result is a plain tar without gzip, whatever its extension
  // says.
  const QByteArray ok = test_support::run_python(
      R"PY(
import io, json, sys, tarfile
out, mode, request = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
with tarfile.open(out, mode, format=tarfile.PAX_FORMAT) as t:
    for m in request:
        info = tarfile.TarInfo(m["name"])
        kind = m.get("kind", "file")
        if kind == "dir":
            info.type, info.mode = tarfile.DIRTYPE, 0o755
            t.addfile(info)
        elif kind in ("symlink", "hardlink"):
            info.type = tarfile.SYMTYPE if kind == "symlink" else tarfile.LNKTYPE
            info.linkname = m["target"]
            t.addfile(info)
        elif kind == "fifo":
            info.type = tarfile.FIFOTYPE
            t.addfile(info)
        else:
            data = m.get("data", "x").encode()
            info.size = len(data)
            t.addfile(info, io.BytesIO(data))
print("ok")
)PY",
      {path, mode, QString::fromUtf8(QJsonDocument(members).toJson(QJsonDocument::Compact))});
  // An ASSERT cannot be used in a function that returns a value. If Python fails, the test is
  // marked as failed here but goes on with the returned path.
  EXPECT_EQ(ok, "ok\n");
  return path;
}

// `target` is needed for the two link kinds, where the script reads it without a default. For the
// other kinds it is left out of the object.
QJsonObject member(const QString &name, const char *kind = "file", const QString &target = {}) {
  QJsonObject m{{"name", name}, {"kind", kind}};
  if (!target.isEmpty()) m["target"] = target;
  return m;
}

// Builds the smallest archive that imports: a root folder and a project file holding nothing but a
// name. The name is pasted into the JSON text unescaped, so a caller must pass it already escaped
// for JSON.
QJsonArray good_project(const QString &root, const QString &name = "Imported") {
  return {member(root, "dir"), QJsonObject{{"name", root + "/project-data.json"},
                                           {"data", "{\"name\": \"" + name + "\"}"}}};
}

// The members are built by a function and not stored as a list, because the path of the outside
// folder is known only once the test has created its temporary directory.
struct CraftedCase {
  const char *label;
  std::function<QJsonArray(const QString &root, const QString &outside)> members;
};
// googletest finds this overload through the parameter's namespace and prints the label in its
// messages; without it, it would fall back to a dump of the object's bytes.
void PrintTo(const CraftedCase &c, std::ostream *os) {
  *os << c.label;
}
class CraftedArchive : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedArchive, WritesNothingAnywhereAndFails) {
  test_support::ScopedAppState state;
  QTemporaryDir elsewhere;  // outside the data directory
  const QString outside = elsewhere.path();
  const QString archive = QDir(elsewhere.path()).filePath("Evil.tar.gz");
  craft(archive, GetParam().members("Evil.tar.gz", outside));
  // Both snapshots are taken after the archive was written. It lies in the outside folder itself,
  // so an earlier snapshot would report the archive as a change.
  const auto data_before = tree(state.data_dir());
  const auto outside_before = tree(outside);
  LogCapture log;
  bool ok = true;
  const QStringList texts = collect(archive, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(log.contains("ERROR serialization: FAILED to import project from : " +
                           archive.toStdString()));
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.last(), "ERROR the project could not be imported from: " + archive);
  // A successful import reports one text per member. A single text, the error, therefore shows
  // that the members were all checked before the first one was unpacked, although the bad ones
  // come last in these archives.
  EXPECT_EQ(texts.size(), 1) << "a refused archive is refused before any extraction";
  EXPECT_EQ(tree(state.data_dir()), data_before);
  EXPECT_EQ(tree(outside), outside_before);
  // This is the place "../evil" would reach from the data directory. It lies beside that
  // directory, so neither of the two snapshots covers it.
  EXPECT_FALSE(QFileInfo::exists(QDir(state.data_dir()).filePath("../evil")));
}

// Each case starts from the members of an archive that would import and appends what must be
// refused, so the refusal cannot be put down to a missing root or project file.
INSTANTIATE_TEST_SUITE_P(
    Cases, CraftedArchive,
    ::testing::Values(CraftedCase{"dot_dot_member",
                                  [](const QString &root, const QString &) {
                                    QJsonArray m = good_project(root);
                                    m.append(member("../evil"));
                                    return m;
                                  }},
                      CraftedCase{"dot_dot_inside_root",
                                  [](const QString &root, const QString &) {
                                    QJsonArray m = good_project(root);
                                    // The name begins with the proper root folder but does not
                                    // stay there: the first ".." leaves the root and the second
                                    // leaves the folder it is unpacked in. A check of the first
                                    // path component alone would accept it.
                                    m.append(member(root + "/../../evil"));
                                    return m;
                                  }},
                      CraftedCase{"absolute_member",
                                  [](const QString &root, const QString &outside) {
                                    QJsonArray m = good_project(root);
                                    m.append(member(outside + "/abs_evil"));
                                    return m;
                                  }},
                      CraftedCase{"symlink_outside_then_file_through_it",
                                  [](const QString &root, const QString &outside) {
                                    QJsonArray m = good_project(root);
                                    // The link has to come before the file. Unpacked in this
                                    // order, "link/evil" would be written through the link and end
                                    // up in the outside folder, although its own name contains no
                                    // ".." and is not absolute.
                                    m.append(member(root + "/link", "symlink", outside));
                                    m.append(member(root + "/link/evil"));
                                    return m;
                                  }},
                      CraftedCase{"relative_symlink_climbing_out",
                                  [](const QString &root, const QString &) {
                                    QJsonArray m = good_project(root);
                                    // A relative target is resolved from the folder holding the
                                    // link, here the root. One ".." already leaves the root, and
                                    // the other two climb further up.
                                    m.append(member(root + "/up", "symlink", "../../.."));
                                    return m;
                                  }},
                      CraftedCase{"hardlink_to_a_system_file",
                                  [](const QString &root, const QString &) {
                                    QJsonArray m = good_project(root);
                                    // The hard link names an absolute path and not a member of the
                                    // archive, so there is nothing within the project it could
                                    // refer to.
                                    m.append(member(root + "/passwd", "hardlink", "/etc/passwd"));
                                    return m;
                                  }},
                      CraftedCase{"fifo_member",
                                  [](const QString &root, const QString &) {
                                    QJsonArray m = good_project(root);
                                    // A named pipe is neither a file, a folder nor a link, and has
                                    // no place in a project.
                                    m.append(member(root + "/pipe", "fifo"));
                                    return m;
                                  }},
                      CraftedCase{"all_at_once",
                                  [](const QString &root, const QString &outside) {
                                    QJsonArray m = good_project(root);
                                    m.append(member("../evil"));
                                    m.append(member(outside + "/abs_evil"));
                                    m.append(member(root + "/link", "symlink", "/"));
                                    return m;
                                  }}),
    [](const auto &info) { return std::string(info.param.label); });

struct BadProjectCase {
  const char *label;
  QString name_in_file;
};
void PrintTo(const BadProjectCase &c, std::ostream *os) {
  *os << c.label;
}
class ImportedName : public ::testing::TestWithParam<BadProjectCase> {};

// The project's name becomes its folder's name, so a name that cannot serve as one has to fail the
// import. The archive is otherwise the accepted one from good_project; only the name differs
// between the cases.
TEST_P(ImportedName, ThatCannotBeAFolderNameIsRefused) {
  test_support::ScopedAppState state;
  QTemporaryDir elsewhere;
  const QString archive = QDir(elsewhere.path()).filePath("A.tar.gz");
  craft(archive, good_project("A.tar.gz", GetParam().name_in_file));
  bool ok = true;
  const QStringList texts = collect(archive, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(texts.last().startsWith("ERROR the project could not be imported"));
  EXPECT_TRUE(
      QDir(state.data_dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The backslash is escaped twice, once for C++ and once for JSON: the four in the source are two
// in project-data.json and a single one in the name that is read, a\b.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportedName,
    ::testing::Values(BadProjectCase{"slash", "a/b"}, BadProjectCase{"backslash", "a\\\\b"},
                      BadProjectCase{"dot", "."}, BadProjectCase{"dot_dot", ".."},
                      BadProjectCase{"empty", ""}, BadProjectCase{"blank", "a b"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ProjectArchiveInput, NonArchivesAndEmptyArchivesFail) {
  test_support::ScopedAppState state;
  QTemporaryDir elsewhere;
  const QString plain = QDir(elsewhere.path()).filePath("Plain.tar.gz");
  write_file(plain, "not an archive");
  // The members are those of a good project and the extension is right, so the missing gzip
  // compression is all that can make this archive fail.
  const QString tar =
      craft(QDir(elsewhere.path()).filePath("Tar.tar.gz"), good_project("Tar.tar.gz"), "w");
  const QString empty = craft(QDir(elsewhere.path()).filePath("Empty.tar.gz"), {});
  for (const QString &path : {plain, tar, empty, QDir(elsewhere.path()).filePath("None.tar.gz")}) {
    bool ok = true;
    const QStringList texts = collect(path, &ok);
    EXPECT_FALSE(ok) << path.toStdString();
    // Comparing the whole list shows that the error is the only text, with no progress before it.
    // The fourth path, "None.tar.gz", was never created.
    EXPECT_EQ(texts, QStringList{"ERROR the project could not be imported from: " + path});
  }
  EXPECT_TRUE(
      QDir(state.data_dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(ProjectArchiveInput, LinksInsideTheProjectAreKept) {
  test_support::ScopedAppState state;
  QTemporaryDir elsewhere;
  QJsonArray m = good_project("L.tar.gz");
  m.append(member("L.tar.gz/sub", "dir"));
  m.append(member("L.tar.gz/sub/data.txt"));
  // The two link kinds count from different places. A symlink's target is relative to the folder
  // of the link, a hard link's is the full member name from the top of the archive, root folder
  // included.
  m.append(member("L.tar.gz/alias", "symlink", "sub/data.txt"));
  m.append(member("L.tar.gz/copy", "hardlink", "L.tar.gz/sub/data.txt"));
  const QString archive = craft(QDir(elsewhere.path()).filePath("L.tar.gz"), m);
  bool ok = false;
  const QStringList texts = collect(archive, &ok);
  ASSERT_TRUE(ok) << texts.last().toStdString();
  // symLinkTarget gives an absolute path. The root was called "L.tar.gz" in the archive and is
  // "Imported" now, so the relative link must lead into the renamed folder.
  EXPECT_EQ(QFileInfo(project_dir("Imported") + "/alias").symLinkTarget(),
            QFileInfo(project_dir("Imported") + "/sub/data.txt").absoluteFilePath());
  EXPECT_EQ(read_file(project_dir("Imported") + "/copy"), "x");
}

// Why an import failed, as the caller is told it.
struct ReasonCase {
  const char *label;
  std::function<QString(const QString &folder)> make;  // writes the archive, returns its path
  // Only a part of the reason is compared, as the rest may hold paths or a library's own wording.
  const char *reason_part;
};
void PrintTo(const ReasonCase &c, std::ostream *os) {
  *os << c.label;
}
class ImportFailure : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(ImportFailure, NamesItsReason) {
  test_support::ScopedAppState state;
  QTemporaryDir elsewhere;
  const QString archive = GetParam().make(elsewhere.path());
  // The placeholder shows whether the import really fills in the reason: if it were left
  // untouched, no expected part would be found in "not set".
  QString reason = "not set";
  LogCapture log;
  // An empty callback is allowed here; a caller that wants only the reason need not listen to the
  // texts.
  EXPECT_FALSE(serialization::import_project(archive, {}, &reason));
  EXPECT_TRUE(reason.contains(GetParam().reason_part)) << reason.toStdString();
  EXPECT_TRUE(log.contains("INFO serialization: import of " + archive.toStdString() +
                           " failed: " + reason.toStdString()));
  EXPECT_TRUE(
      QDir(state.data_dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFailure,
    ::testing::Values(
        ReasonCase{"missing_file", [](const QString &d) { return QDir(d).filePath("None.tar.gz"); },
                   "None.tar.gz"},
        ReasonCase{"not_an_archive",
                   [](const QString &d) {
                     write_file(QDir(d).filePath("P.tar.gz"), "plain text, no archive");
                     return QDir(d).filePath("P.tar.gz");
                   },
                   "Unrecognized archive format"},
        ReasonCase{"not_gzip",
                   [](const QString &d) {
                     return craft(QDir(d).filePath("T.tar.gz"), good_project("T.tar.gz"), "w");
                   },
                   "not a gzip-compressed tar archive"},
        ReasonCase{"empty",
                   [](const QString &d) { return craft(QDir(d).filePath("E.tar.gz"), {}); },
                   "the archive is empty"},
        ReasonCase{"two_roots",
                   [](const QString &d) {
                     // "A" is a complete project on its own. The extra empty folder "B" is enough
                     // for a refusal, because it is then unclear which folder is the project.
                     QJsonArray m = good_project("A");
                     m.append(member("B", "dir"));
                     return craft(QDir(d).filePath("A.tar.gz"), m);
                   },
                   "2 top-level entries (\"A\", \"B\")"},
        ReasonCase{"root_is_a_file",
                   [](const QString &d) {
                     return craft(QDir(d).filePath("F.tar.gz"), {member("project-data.json")});
                   },
                   "top-level entry \"project-data.json\" is not a folder"},
        ReasonCase{"no_project_file",
                   [](const QString &d) {
                     return craft(QDir(d).filePath("N.tar.gz"),
                                  {member("N", "dir"), member("N/other.json")});
                   },
                   "the archive's folder \"N\" holds no project-data.json"},
        ReasonCase{"invalid_json",
                   [](const QString &d) {
                     // The JSON text stops after the colon, so the file is found in its place and
                     // it is the parsing that fails.
                     return craft(QDir(d).filePath("J.tar.gz"),
                                  {member("J", "dir"), QJsonObject{{"name", "J/project-data.json"},
                                                                   {"data", "{\"name\": "}}});
                   },
                   "project-data.json is not valid JSON"},
        ReasonCase{"unsafe_member",
                   [](const QString &d) {
                     QJsonArray m = good_project("U");
                     m.append(member("U/../../evil"));
                     return craft(QDir(d).filePath("U.tar.gz"), m);
                   },
                   "unsafe member name"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ProjectArchiveInput, AnyRootFolderNameImports) {
  test_support::ScopedAppState state;
  QTemporaryDir elsewhere;
  // Members named "./root/..." as other tar programs write them, the root
  // folder named neither like the file nor like the project.
  QJsonArray m{
      member("./some folder", "dir"),
      QJsonObject{{"name", "./some folder/project-data.json"}, {"data", "{\"name\": \"Kept\"}"}},
      QJsonObject{{"name", "./some folder/sub/a.txt"}, {"data", "a"}}};
  const QString archive = craft(QDir(elsewhere.path()).filePath("x.tar.gz"), m);
  QString reason;
  ASSERT_TRUE(serialization::import_project(archive, {}, &reason)) << reason.toStdString();
  // The reason is for failures only and stays empty after a success. The blank in "some folder"
  // does no harm either: the rule against blanks concerns the project's name, not the root folder.
  EXPECT_TRUE(reason.isEmpty());
  EXPECT_EQ(read_file(project_dir("Kept") + "/sub/a.txt"), "a");
}

// The worker form: texts reach the GUI thread in order, the result after them.
TEST_F(ProjectArchive, ImportOnAWorkerDeliversItsTextsInOrderOnTheGuiThread) {
  ASSERT_TRUE(serialization::export_project("Wing", out("Moved.tar.gz")));
  QDir(project_dir("Wing")).removeRecursively();
  serialization::ProjectImport import;
  QStringList texts;
  bool on_gui_thread = true;
  bool imported = false;
  QString last;
  QEventLoop loop;
  // Connected without a receiver object, the function runs directly in the thread that emits the
  // signal. That is what makes the thread check meaningful: an emission from the worker would turn
  // the flag to false, and it stays false from then on.
  QObject::connect(&import, &serialization::ProjectImport::progress_text, [&](const QString &t) {
    on_gui_thread =
        on_gui_thread && QThread::currentThread() == QCoreApplication::instance()->thread();
    texts << t;
  });
  QObject::connect(&import, &serialization::ProjectImport::finished,
                   [&](bool ok, const QString &t) {
                     imported = ok;
                     last = t;
                     loop.quit();
                   });
  ASSERT_TRUE(import.start(out("Moved.tar.gz")));
  EXPECT_FALSE(import.start(out("Moved.tar.gz")));  // one import at a time
  // If the finished signal did not come, the loop would wait for ever. After 20 seconds it is
  // stopped, and the test then fails on `imported`, which is still false.
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(imported);
  EXPECT_TRUE(on_gui_thread);
  EXPECT_EQ(last, "Wing");
  EXPECT_EQ(import.text(), "Wing");
  ASSERT_GE(texts.size(), 2);
  // The loop stops one short of the end, since the last text is the project's name and not a
  // count. The check of the size above makes sure there is at least one progress text to compare.
  for (int k = 1; k < texts.size(); ++k)
    EXPECT_EQ(texts[k - 1], QString("%1 files have been extracted.").arg(k));
  EXPECT_FALSE(import.running());
}

}  // namespace
