// Copies of a geometry's part files in its folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "geometry/geometry_part_files.h"
#include "geometry_test_support.h"
#include "serialization/serialization.h"
#include "support/test_support.h"

using serialization::save_geometry_parts;
using namespace geometry_test;

namespace {

// Plays a user's folder, user_, against the application's data folder, where the copies of
// geometry G of project P are expected. Tests make sources, save them one or more times with
// different part lists, and compare what is left on disk.
class PartFiles : public ::testing::Test {
 protected:
  QString source(const QString &relative, const QByteArray &content = "part") {
    const QString path = user_.filePath(relative);
    write(path, content);
    return path;
  }
  QString geometry(const QString &relative = QString()) const {
    const QString base = app_.data_dir() + "/P/Geometries/G";
    // An empty argument yields the geometry's folder itself, without a trailing slash.
    return relative.isEmpty() ? base : base + "/" + relative;
  }
  QStringList files(const QString &folder) const {
    // Subfolders are left out, and a folder that does not exist gives an empty list. Sorting makes
    // the comparison independent of the order on disk.
    QStringList names = QDir(geometry(folder)).entryList(QDir::Files);
    names.sort();
    return names;
  }
  test_support::ScopedAppState app_;
  QTemporaryDir user_;
  LogCapture log_{serialization::logger()};
};

}  // namespace

TEST_F(PartFiles, CopiesFixedAndShiftingPartsKeepingTheUsersFiles) {
  const QString wing = source("cad/wing.igs", "wing");
  const QString flap = source("cad/flap.igs", "flap");
  // A shifting part is a pair of its source path and the name of its own subfolder; fixed parts
  // all share ref_parts.
  ASSERT_TRUE(save_geometry_parts("P", "G", {wing}, {{flap, "flap-10"}}));
  EXPECT_EQ(read(geometry("ref_parts/wing.igs")), "wing");
  EXPECT_EQ(read(geometry("shifting_parts/flap-10/flap.igs")), "flap");
  EXPECT_TRUE(QFileInfo::exists(wing));
  // The copy keeps the time of the user's file, not the time of saving.
  EXPECT_EQ(QFileInfo(geometry("ref_parts/wing.igs")).lastModified(),
            QFileInfo(wing).lastModified());
}

TEST_F(PartFiles, SavingCopiesOntoThemselvesChangesNothing) {
  const QString wing = source("cad/wing.igs");
  ASSERT_TRUE(save_geometry_parts("P", "G", {wing}, {}));
  write(geometry("ref_parts/wing.stl"), "converted");
  write(geometry("ref_parts/wing.log"), "log");
  // The part given is the stored copy itself, as when a saved geometry is saved again. Source and
  // target are one file, so it must be neither emptied nor deleted, and its converted companions
  // stay too.
  ASSERT_TRUE(save_geometry_parts("P", "G", {geometry("ref_parts/wing.igs")}, {}));
  EXPECT_EQ(files("ref_parts"), (QStringList{"wing.igs", "wing.log", "wing.stl"}));
}

TEST_F(PartFiles, RemovedPartTakesItsConvertedFilesAlong) {
  const QString wing = source("cad/wing.igs");
  const QString tail = source("cad/tail.igs");
  ASSERT_TRUE(save_geometry_parts("P", "G", {wing, tail}, {}));
  write(geometry("ref_parts/tail.stl"), "converted");
  QDir().mkpath(geometry("ref_parts/keep-me"));
  // Leaving tail.igs out of the second save removes it together with tail.stl, which shares its
  // base name. The clean-up takes files only, so the subfolder keep-me survives.
  ASSERT_TRUE(save_geometry_parts("P", "G", {wing}, {}));
  EXPECT_EQ(files("ref_parts"), (QStringList{"wing.igs"}));
  EXPECT_TRUE(QFileInfo(geometry("ref_parts/keep-me")).isDir());
}

TEST_F(PartFiles, NoShiftingPartRemovesTheShiftingFolder) {
  const QString flap = source("cad/flap.igs");
  ASSERT_TRUE(save_geometry_parts("P", "G", {}, {{flap, "f"}}));
  // An empty list of shifting parts removes their whole folder, while ref_parts is there even
  // though no fixed part was ever given.
  ASSERT_TRUE(save_geometry_parts("P", "G", {}, {}));
  EXPECT_FALSE(QFileInfo::exists(geometry("shifting_parts")));
  EXPECT_TRUE(QFileInfo(geometry("ref_parts")).isDir());
}

TEST_F(PartFiles, StaleShiftingFilesGoAndOtherSubfoldersStay) {
  const QString flap = source("cad/flap.igs");
  const QString old = source("cad/old.igs");
  ASSERT_TRUE(save_geometry_parts("P", "G", {}, {{flap, "f"}, {old, "o"}}));
  // stale.stl matches no current part by base name and must go; flap.stl belongs to flap.igs and
  // must stay.
  write(geometry("shifting_parts/f/stale.stl"), "stale");
  write(geometry("shifting_parts/f/flap.stl"), "converted");
  ASSERT_TRUE(save_geometry_parts("P", "G", {}, {{flap, "f"}}));
  EXPECT_EQ(files("shifting_parts/f"), (QStringList{"flap.igs", "flap.stl"}));
  // The subfolder "o" is no longer listed but is left alone, because one shifting part remains;
  // only an empty list clears the whole folder.
  EXPECT_TRUE(QFileInfo::exists(geometry("shifting_parts/o/old.igs")));
}

TEST_F(PartFiles, FailedCopyStopsBeforeAnyDeletion) {
  const QString a = source("cad/a.igs");
  const QString b = source("cad/b.igs");
  ASSERT_TRUE(save_geometry_parts("P", "G", {a, b}, {}));
  const QString missing = user_.filePath("cad/missing.igs");
  // The missing file stands between two good ones. The call returns false, names the failing
  // source in the log, and the copies from the first save are still there.
  EXPECT_FALSE(save_geometry_parts("P", "G", {a, missing, b}, {}));
  EXPECT_TRUE(log_.has_prefix(
      ("ERROR could not copy igs file : " + missing + "  error :[Errno 2] ").toStdString()))
      << log_.dump();
  EXPECT_EQ(files("ref_parts"), (QStringList{"a.igs", "b.igs"}));
}

TEST_F(PartFiles, UnsafeNamesAreRefused) {
  // Such names would lead out of the geometry's folder. They raise an exception, unlike a failed
  // copy, which returns false.
  EXPECT_ANY_THROW(save_geometry_parts("..", "G", {}, {}));
  EXPECT_ANY_THROW(save_geometry_parts("P", "G", {}, {{source("cad/f.igs"), "../../x"}}));
}

TEST_F(PartFiles, DuplicateReplacesThePartFolders) {
  ASSERT_TRUE(
      save_geometry_parts("P", "G", {source("cad/wing.igs")}, {{source("cad/flap.igs"), "f"}}));
  // old.igs lies in a part folder and must disappear, since the copy replaces that folder instead
  // of merging into it. notes.txt lies outside both part folders and must be kept.
  write(app_.data_dir() + "/P/Geometries/H/ref_parts/old.igs", "old");
  write(app_.data_dir() + "/P/Geometries/H/notes.txt", "kept");
  serialization::duplicate_geometry_parts("P", "G", "P", "H");
  const QString h = app_.data_dir() + "/P/Geometries/H/";
  EXPECT_EQ(QDir(h + "ref_parts").entryList(QDir::Files), (QStringList{"wing.igs"}));
  EXPECT_TRUE(QFileInfo::exists(h + "shifting_parts/f/flap.igs"));
  EXPECT_EQ(read(h + "notes.txt"), "kept");
}
