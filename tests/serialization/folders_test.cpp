// Folder copy, project rename and the deletion of project and run folders.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "serialization/folders.h"
#include "serialization/serialization_test_support.h"
#include "support/test_support.h"

using namespace serialization_test;
using test_support::read_file;
using test_support::write_file;

namespace {

// Runs copying, renaming and deletion of folders against real files in the data directory of a
// scoped app state, then checks three things: what is on disk, what was logged, and whether the
// call returned or threw. Each test gets its own fixture, so names such as P can be used again. A
// LogCapture is created after the setup and just before the calls it judges, since the checks
// count lines. Copies and deletions report failure by throwing, a rename by returning the old
// name.
class Folders : public ::testing::Test {
 protected:
  QString path(const QString &relative) const { return QDir(state.data_dir()).filePath(relative); }
  test_support::ScopedAppState state;
};

TEST_F(Folders, CopyOfAFileLogsOnlyItsStart) {
  write_file(path("a.txt"), "A");
  // The executable bit is set on the source so that the check on b.txt can tell a copy that keeps
  // permissions from one that only moves bytes.
  QFile::setPermissions(path("a.txt"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  LogCapture log;
  serialization::copy_anything(path("a.txt"), path("b.txt"));
  EXPECT_EQ(read_file(path("b.txt")), "A");
  EXPECT_TRUE(QFileInfo(path("b.txt")).isExecutable());
  // The whole list is compared, so an extra line, for example one at the end of the copy, fails
  // here.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"DEBUG A file or directory copy is started : " +
                                                  path("a.txt").toStdString() + " " +
                                                  path("b.txt").toStdString()});
  // With an existing folder as destination, a file lands inside it under its own name. A folder
  // copied onto an existing folder is an error instead, see the existing_destination case below.
  QDir().mkpath(path("into"));
  serialization::copy_anything(path("a.txt"), path("into"));
  EXPECT_EQ(read_file(path("into/a.txt")), "A");
}

TEST_F(Folders, CopyOfAFolderTakesEverythingBelowIt) {
  write_file(path("src/x.txt"), "X");
  write_file(path("src/sub/y.txt"), "Y");
  QDir().mkpath(path("src/empty"));
  QFile::link(path("src/x.txt"), path("src/link.txt"));
  // Nothing has made "deep" yet, so the copy must create the missing parent as well.
  serialization::copy_anything(path("src"), path("deep/dst"));
  EXPECT_EQ(read_file(path("deep/dst/x.txt")), "X");
  EXPECT_EQ(read_file(path("deep/dst/sub/y.txt")), "Y");
  EXPECT_TRUE(QFileInfo(path("deep/dst/empty")).isDir());
  EXPECT_FALSE(QFileInfo(path("deep/dst/link.txt")).isSymLink());  // copied as a file
  // The check above would also pass if link.txt were missing; reading the content proves that a
  // real file was made.
  EXPECT_EQ(read_file(path("deep/dst/link.txt")), "X");
  // Modification times must be carried over, not set to the moment of the copy.
  EXPECT_EQ(QFileInfo(path("deep/dst/x.txt")).lastModified(), QFileInfo(path("src/x.txt")).lastModified());
}

// Both paths are relative to the data directory; the label becomes the last part of the test's
// name.
struct CopyFailure {
  const char *label;
  const char *src;
  const char *dst;
};
// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the struct's raw bytes.
void PrintTo(const CopyFailure &c, std::ostream *os) { *os << c.label; }
class FolderCopyFailure : public ::testing::TestWithParam<CopyFailure> {};

TEST_P(FolderCopyFailure, IsLoggedAndPassedOn) {
  test_support::ScopedAppState state;
  const QString base = state.data_dir() + "/";
  write_file(base + "src/x.txt", "X");
  QDir().mkpath(base + "existing");
  LogCapture log;
  EXPECT_THROW(serialization::copy_anything(base + GetParam().src, base + GetParam().dst),
               serialization::Error);
  const auto lines = log.lines();
  // The start line is logged before the failure is found, so the error is the second line.
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 can only match at the start, so a result of 0 means "starts with". The
  // text after "error :" is left open.
  EXPECT_EQ(lines[1].rfind("ERROR A file or directory copy failed : " + (base + GetParam().src).toStdString() +
                               " " + (base + GetParam().dst).toStdString() + "  error :",
                           0),
            0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderCopyFailure,
                         ::testing::Values(CopyFailure{"existing_destination", "src", "existing"},
                                           CopyFailure{"missing_source", "nothing", "dst"}),
                         [](const auto &info) { return std::string(info.param.label); });

// The returned name is the one the project has afterwards: the new one here, the old one when the
// rename fails.
TEST_F(Folders, RenameMovesTheProjectFolder) {
  write_file(path("Old/project-data.json"), "{}");
  EXPECT_EQ(serialization::rename_project_on_disk("Old", "New"), "New");
  EXPECT_TRUE(QFileInfo::exists(path("New/project-data.json")));
  EXPECT_FALSE(QFileInfo::exists(path("Old")));
}

struct RenameFailure {
  const char *label;
  const char *old_name;
  const char *new_name;
};
void PrintTo(const RenameFailure &c, std::ostream *os) { *os << c.label; }
class ProjectRenameFailure : public ::testing::TestWithParam<RenameFailure> {};

// A failed rename does not throw. The caller learns of it from the returned old name, and the log
// gets a single error line with no start line before it.
TEST_P(ProjectRenameFailure, KeepsTheOldNameAndChangesNothing) {
  test_support::ScopedAppState state;
  const QString base = state.data_dir() + "/";
  write_file(base + "Old/project-data.json", "{}");
  QDir().mkpath(base + "Taken");  // an empty folder: a plain rename would replace it
  LogCapture log;
  EXPECT_EQ(serialization::rename_project_on_disk(GetParam().old_name, GetParam().new_name),
            GetParam().old_name);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(std::string("ERROR could not change project adress : ") +
                               GetParam().old_name + " to " + GetParam().new_name + "  error :",
                           0),
            0u);
  EXPECT_TRUE(QFileInfo::exists(base + "Old/project-data.json"));
  EXPECT_TRUE(QFileInfo(base + "Taken").isDir());
}

// The two "outside" cases use ".." to point beside the data directory; such a name is refused
// whether it is the source or the destination.
INSTANTIATE_TEST_SUITE_P(Cases, ProjectRenameFailure,
                         ::testing::Values(RenameFailure{"missing_folder", "Gone", "New"},
                                           RenameFailure{"existing_destination", "Old", "Taken"},
                                           RenameFailure{"new_name_outside", "Old", "../New"},
                                           RenameFailure{"old_name_outside", "../Old", "New"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(Folders, ProjectDeletionRemovesTheWholeFolderButNoLinkTarget) {
  write_file(path("Keep/data.txt"), "keep");
  write_file(path("P/run_1/x"), "x");
  // The link sits inside the doomed folder and points out of it. A deletion that followed links
  // would empty Keep.
  QFile::link(path("Keep"), path("P/link_to_keep"));
  project::Project p("P", "Draft", "", "NA", "NA", "NA", "NA", "NA");
  // Comparing addresses shows that the caller's own object is returned, not a copy.
  EXPECT_EQ(&serialization::delete_project_files(p), &p);
  EXPECT_FALSE(QFileInfo::exists(path("P")));
  EXPECT_EQ(read_file(path("Keep/data.txt")), "keep");
}

TEST_F(Folders, ProjectDeletionFailuresAreLoggedAndPassedOn) {
  QDir().mkpath(path("Target"));
  QFile::link(path("Target"), path("Linked"));
  // Three reasons to refuse: no such folder, a link in the folder's place, and a path that leaves
  // the data directory.
  for (const char *name : {"Missing", "Linked", "../x"}) {
    project::Project p(name, "Draft", "", "NA", "NA", "NA", "NA", "NA");
    // A new capture for each name keeps the expected count at one line.
    LogCapture log;
    EXPECT_THROW(serialization::delete_project_files(p), serialization::Error) << name;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind(std::string("ERROR Failed to fully delete project : ") + name +
                                       " , with error :",
                                   0),
              0u);
  }
  EXPECT_TRUE(QFileInfo(path("Target")).isDir());
}

// A missing run folder is no error, unlike a missing project folder. The three calls meet neither
// folder, then only extrun_12, then both, and the one capture over them all must stay empty.
TEST_F(Folders, RunDeletionRemovesBothRunFoldersWhenPresent) {
  run::Run r(12, "P", "g", "c", 10);
  QDir().mkpath(path("P"));
  LogCapture log;
  EXPECT_EQ(&serialization::delete_run_files("P", r), &r);  // neither folder
  write_file(path("P/extrun_12/a"), "a");
  serialization::delete_run_files("P", r);
  EXPECT_FALSE(QFileInfo::exists(path("P/extrun_12")));
  write_file(path("P/run_12/logs/b"), "b");
  write_file(path("P/extrun_12/a"), "a");
  serialization::delete_run_files("P", r);
  EXPECT_FALSE(QFileInfo::exists(path("P/run_12")));
  EXPECT_FALSE(QFileInfo::exists(path("P/extrun_12")));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Folders, RunDeletionRefusesAFileOrALinkInTheFoldersPlace) {
  run::Run r(3, "P", "g", "c", 10);
  write_file(path("Elsewhere/keep"), "k");
  write_file(path("P/run_3"), "a plain file");
  {
    LogCapture log;
    EXPECT_THROW(serialization::delete_run_files("P", r), serialization::Error);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("ERROR Failed to fully delete project : P/run_3 , with error :", 0), 0u);
  }
  // The plain file has to go first, or run_3 would make the next call fail again before extrun_3
  // could be judged.
  QFile::remove(path("P/run_3"));
  QFile::link(path("Elsewhere"), path("P/extrun_3"));
  LogCapture log;
  EXPECT_THROW(serialization::delete_run_files("P", r), serialization::Error);
  EXPECT_EQ(log.lines()[0].rfind("ERROR Failed to fully run directory : P/extrun_3 , with error :", 0), 0u);
  EXPECT_EQ(read_file(path("Elsewhere/keep")), "k");
  // The refusal leaves the link itself in place as well as the folder it points to.
  EXPECT_TRUE(QFileInfo(path("P/extrun_3")).isSymLink());
}

}  // namespace
