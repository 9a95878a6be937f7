// Directory copy: whole tree or merge.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "runs/copy_anything.h"
#include "support/test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;

// Copies a small source tree with run::copy_anything and checks the files that result. SetUp
// builds the tree afresh for each test: a.txt with an old date and an executable script in a
// subfolder. Without the third argument the copy takes a whole tree to a new place; with true it
// merges into whatever is there. Failures are expected as CopyError.
class CopyAnything : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(path("src/a.txt"), "a");
    write_file(path("src/sub/b.sh"), "b");
    // The execute bit is added to the present permissions, so the file stays readable for the
    // copy.
    QFile::setPermissions(path("src/sub/b.sh"),
                          QFile::permissions(path("src/sub/b.sh")) | QFile::ExeOwner);
    QFile f(path("src/a.txt"));
    f.open(QIODevice::ReadWrite);
    // A date in 2001 is far from now, so a copy that got the current time would be noticed.
    f.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000), QFileDevice::FileModificationTime);
  }
  QString path(const QString &p) const { return dir.filePath(p); }
  test_support::ScopedAppState state;
  QTemporaryDir dir;
};

TEST_F(CopyAnything, WholeTreeKeepsPermissionsAndTimes) {
  // The parent folder new does not exist yet; the copy has to create it.
  run::copy_anything(path("src"), path("new/dst"));
  EXPECT_EQ(read_file(path("new/dst/a.txt")), "a");
  EXPECT_EQ(read_file(path("new/dst/sub/b.sh")), "b");
  EXPECT_TRUE(QFileInfo(path("new/dst/sub/b.sh")).isExecutable());
  EXPECT_EQ(QFileInfo(path("new/dst/a.txt")).lastModified().toSecsSinceEpoch(), 1'000'000'000);
}

TEST_F(CopyAnything, WholeTreeOntoAnExistingFolderFails) {
  // Even an empty destination folder is enough to refuse a whole-tree copy, and nothing may be
  // copied before the refusal.
  QDir().mkpath(path("dst"));
  EXPECT_THROW(run::copy_anything(path("src"), path("dst")), run::CopyError);
  EXPECT_FALSE(QFileInfo::exists(path("dst/a.txt")));
}

TEST_F(CopyAnything, AFileSourceIsCopiedIntoAFolder) {
  QDir().mkpath(path("dst"));
  // An existing folder receives the file under its own name, while a path that does not exist, as
  // in the second call, becomes the name of the copy.
  run::copy_anything(path("src/a.txt"), path("dst"));
  EXPECT_EQ(read_file(path("dst/a.txt")), "a");
  run::copy_anything(path("src/a.txt"), path("plain.txt"));
  EXPECT_EQ(read_file(path("plain.txt")), "a");
}

TEST_F(CopyAnything, MergeKeepsOtherEntriesAndReplacesSameNames) {
  write_file(path("dst/a.txt"), "old");
  write_file(path("dst/keep.txt"), "keep");
  run::copy_anything(path("src"), path("dst"), true);
  EXPECT_EQ(read_file(path("dst/a.txt")), "a");
  EXPECT_EQ(read_file(path("dst/keep.txt")), "keep");
  EXPECT_EQ(read_file(path("dst/sub/b.sh")), "b");
}

TEST_F(CopyAnything, MergeIntoANewFolderAndFromAFile) {
  // A merge does not need an existing destination: all three missing levels are created.
  run::copy_anything(path("src"), path("x/y/z"), true);
  EXPECT_EQ(read_file(path("x/y/z/sub/b.sh")), "b");
  run::copy_anything(path("src/a.txt"), path("copy.txt"), true);
  EXPECT_EQ(read_file(path("copy.txt")), "a");
}

TEST_F(CopyAnything, MergeFromNothingFails) {
  // A missing source is an error in merge mode too, not an empty merge.
  EXPECT_THROW(run::copy_anything(path("missing"), path("dst"), true), run::CopyError);
}

}  // namespace
