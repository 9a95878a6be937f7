// Conversion of part files to binary STL: the kind test, the copy of binary
// files, the two scripts and their logs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Geometry.h"
#include "core/process.h"
#include "geometry/STL_reader.h"
#include "geometry/convertIGStoSTL.h"
#include "geometry/geometry_error.h"
#include "geometry_test_support.h"
#include "support/test_support.h"

using geometry::ConversionSettings;
using geometry::convertIGStoSTL;
using namespace geometry_test;

namespace {

// Each test works in its own temporary folder. A test first prepares its sources and settings_,
// then calls convert(), which hands settings_ to the converter, and last reads the target, the log
// file beside the source and the lines caught in log_. Changes to settings_ after convert() have
// no effect on that run.
class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test builds its paths from
    // an invalid folder.
    ASSERT_TRUE(dir_.isValid());
    settings_.scripts_dir = scripts_dir();
  }
  QString path(const QString &name) const { return dir_.filePath(name); }
  QString copy_fixture(const QString &fixture, const QString &name) {
    const QString target = path(name);
    // QFile::copy does not overwrite, so the name must still be free in the folder.
    QFile::copy(stl_fixture(fixture), target);
    return target;
  }
  bool convert(const QString &source, const QString &target, double size = 5.0) {
    return convertIGStoSTL(source, target, size, settings_);
  }
  // A stand-in for python3 that records its arguments and prints `output`.
  void fake_python(const QByteArray &output, int status) {
    // The script finds its own folder through $0 and writes one argument per line to python-args
    // there, so that file exists only after a run. The output text becomes the format of printf:
    // backslash escapes in it turn into bytes, and a percent sign or single quote would not come
    // out as written.
    const QString script = path("fake-python");
    write(script,
          "#!/bin/bash\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/python-args\"\nprintf '" +
              output + "'\nexit " + QByteArray::number(status) + "\n");
    // A freshly written file has no execute permission, and without it the script could not be
    // started as a program.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    settings_.python = script;
  }
  // Splitting at line ends drops the empty piece after the last one. An empty argument would
  // vanish too, and an argument holding a line break would count as two.
  QStringList python_args() const {
    return QString::fromUtf8(read(path("python-args"))).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_;
  ConversionSettings settings_;
  LogCapture log_{geometry::logger()};
};

}  // namespace

// No fake python is set here, so the real script does the work. Comparing the vectors checks the
// order of the triangles as well as their values.
TEST_F(Conversion, AsciiStlBecomesBinaryWithTheSameTriangles) {
  const QString source = copy_fixture("cube_ascii.stl", "cube.stl");
  const QString target = path("cube-b.stl");
  ASSERT_TRUE(convert(source, target)) << log_.dump();
  const auto converted = geometry::STL_reader(target);
  const auto expected = geometry::STL_reader(stl_fixture("cube_binary.stl"));
  EXPECT_EQ(converted.points, expected.points);
  EXPECT_EQ(converted.normals, expected.normals);
  // The log takes its name from the source, cube.log, and not from the target cube-b.stl.
  EXPECT_EQ(QString::fromUtf8(read(path("cube.log"))),
            "reading file: " + source +
                "\n  -> ascii stl file: 12 triangles converted to binary stl.\nwriting file: " +
                target + "\nEnd of script.\n");
}

TEST_F(Conversion, BinaryStlIsCopiedWithTheCopyLog) {
  const QString source = copy_fixture("cube_binary.stl", "wing.stl");
  const QString target = path("wing-copy.stl");
  ASSERT_TRUE(convert(source, target));
  EXPECT_EQ(read(target), read(source));
  // Equal times show that the copy carries the modification time over, which writing the same
  // bytes to a new file would not do.
  EXPECT_EQ(QFileInfo(target).lastModified(), QFileInfo(source).lastModified());
  EXPECT_EQ(
      QString::fromUtf8(read(path("wing.log"))),
      "reading file: " + source +
          "\n  -> the file is already a binary stl, no conversion necessary.\nwriting file: " +
          target + "\nEnd of script.\n");
}

TEST_F(Conversion, BinaryStlOntoItselfWritesTheUnchangedNameLog) {
  const QString source = path("missing.stl");  // nothing is copied, so it need not exist
  ASSERT_TRUE(convert(source, source));
  // The line about the unchanged name stands where the other logs have their "writing file" line.
  EXPECT_EQ(QString::fromUtf8(read(path("missing.log"))),
            "reading file: " + source +
                "\n  -> the file is already a binary stl, no conversion necessary.\n"
                "  -> the file name is unchanged. No Action necessary.\nEnd of script.\n");
}

TEST_F(Conversion, MissingBinarySourceWritesTheCopyFailureLog) {
  const QString source = path("gone.stl");
  const QString target = path("out.stl");
  EXPECT_FALSE(convert(source, target));
  const QString log = QString::fromUtf8(read(path("gone.log")));
  // A source that cannot be read is still reported as binary first, since it did not pass as
  // ASCII. Only the start is compared, which leaves the system's wording after the error number
  // open.
  EXPECT_TRUE(log.startsWith("reading file: " + source +
                             "\n  -> the file is already a binary stl, no conversion necessary."
                             "\n=== ERROR while writing file: " +
                             target + " ===\n[Errno 2] "))
      << log.toStdString();
  // The failure log ends with the error text, without the "End of script." line and its line
  // break.
  EXPECT_FALSE(log.endsWith('\n'));
  EXPECT_TRUE(log_.has(("ERROR conversion FAILED : " + source + " -> " + target).toStdString()));
}

struct KindCase {
  const char *name;
  QByteArray content;
  bool ascii;
};
// GoogleTest finds this overload through the namespace of KindCase and prints the case name in
// messages instead of the raw bytes of the struct.
void PrintTo(const KindCase &c, std::ostream *os) {
  *os << c.name;
}

class ConversionKind : public Conversion, public ::testing::WithParamInterface<KindCase> {};

// Only a whole-UTF-8 file whose first line begins "solid " goes to the ASCII
// script; everything else ".stl" is copied.
TEST_P(ConversionKind, ChoosesCopyOrAsciiScript) {
  // The fake script writes no target, so the source content can only appear in the target when the
  // converter copied it.
  fake_python("converted", 0);
  const QString source = path("part.stl");
  write(source, GetParam().content);
  ASSERT_TRUE(convert(source, path("target.stl")));
  const bool script_ran = QFileInfo::exists(path("python-args"));
  EXPECT_EQ(script_ran, GetParam().ascii);
  if (script_ran) {
    // The ASCII script gets source and target but no size, unlike the IGES script, which has the
    // size as a fourth argument.
    EXPECT_EQ(python_args(),
              (QStringList{scripts_dir() + "/convertSTLatoSTLb.py", source, path("target.stl")}));
    EXPECT_EQ(read(path("part.log")), "converted");
  } else {
    EXPECT_EQ(read(path("target.stl")), GetParam().content);
  }
}

// Leading blanks and capitals are accepted, but "solid" without a blank after it is not, nor is a
// byte order mark before it. In not_utf8_later the first line would pass and the later bytes ff fe
// rule the file out. Zero bytes are valid UTF-8, so the last case still goes to the ASCII script.
INSTANTIATE_TEST_SUITE_P(
    Files, ConversionKind,
    ::testing::Values(KindCase{"solid_and_name", "solid wing\nendsolid wing\n", true},
                      KindCase{"blanks_and_capitals", "   SOLID Wing\n", true},
                      KindCase{"crlf", "solid w\r\nendsolid\r\n", true},
                      KindCase{"solid_alone", "solid\nendsolid\n", false},
                      KindCase{"empty_first_line", "\nsolid w\n", false},
                      KindCase{"empty_file", "", false},
                      KindCase{"not_utf8_later",
                               QByteArray("solid w\n") + QByteArray("\xff\xfe", 2), false},
                      KindCase{"byte_order_mark", "\xef\xbb\xbfsolid w\n", false},
                      KindCase{"binary_that_reads_as_text",
                               "solid " + QByteArray(78, 'a') + QByteArray(4, '\0'), true}),
    [](const auto &info) { return std::string(info.param.name); });

// The content is a binary STL, yet only the lower-case ending ".stl" leads to the kind test;
// "PART.STL" is handed to the IGES script unread.
TEST_F(Conversion, UpperCaseExtensionTakesTheIgesPathWithTheSizeText) {
  fake_python("meshed", 0);
  const QString source = copy_fixture("cube_binary.stl", "PART.STL");
  ASSERT_TRUE(convert(source, path("PART.stl"), 5));
  // The size reaches the script as text that keeps a decimal part: 5 becomes "5.0", while 0.25
  // stays "0.25".
  EXPECT_EQ(python_args(),
            (QStringList{scripts_dir() + "/convertIGStoSTL.py", source, path("PART.stl"), "5.0"}));
  EXPECT_EQ(read(path("PART.log")), "meshed");
  EXPECT_TRUE(log_.has(
      ("DEBUG converted igs to stl : " + source + " -> " + path("PART.stl")).toStdString()));
}

TEST_F(Conversion, IgesLogIsNamedAfterTheSourceWithoutItsLastExtension) {
  fake_python("ok", 0);
  // Neither the .igs nor the .stl file exists here, so this success rests on the script's exit
  // status alone.
  ASSERT_TRUE(convert(path("left.wing.igs"), path("left.wing.stl"), 0.25));
  EXPECT_TRUE(QFileInfo::exists(path("left.wing.log")));
  EXPECT_EQ(python_args().last(), "0.25");
}

TEST_F(Conversion, FailedIgesConversionLeavesNoLog) {
  fake_python("", 1);
  // With an old log in place the test proves that a failed run removes it, not merely that none
  // was written.
  write(path("wing.log"), "an old log");
  EXPECT_FALSE(convert(path("wing.igs"), path("wing.stl")));
  EXPECT_FALSE(QFileInfo::exists(path("wing.log")));
  EXPECT_TRUE(log_.has_prefix("ERROR subprocess error : Command '"));
  // has() compares whole lines, so the spelling must be the one the IGES path logs; the ASCII path
  // spells the word differently.
  EXPECT_TRUE(log_.has(
      ("DEBUG convertion FAILED : " + path("wing.igs") + " -> " + path("wing.stl")).toStdString()));
}

TEST_F(Conversion, FailedAsciiConversionKeepsTheOldLog) {
  fake_python("", 2);
  const QString source = copy_fixture("cube_ascii.stl", "cube.stl");
  write(path("cube.log"), "an old log");
  EXPECT_FALSE(convert(source, path("out.stl")));
  // Unlike the IGES path, a failed ASCII conversion leaves the earlier log as it was.
  EXPECT_EQ(read(path("cube.log")), "an old log");
  EXPECT_TRUE(log_.has_prefix("ERROR subprocess error : "));
  EXPECT_TRUE(log_.mentions("returned non-zero exit status 2"));
  EXPECT_TRUE(
      log_.has(("DEBUG conversion FAILED : " + source + " -> " + path("out.stl")).toStdString()));
}

TEST_F(Conversion, OutputThatIsNotUtf8IsKeptWithReplacementCharacters) {
  // The script's printf turns \351 into the single byte e9. Followed by a blank it is not valid
  // UTF-8, so one U+FFFD takes its place and the rest of the text survives.
  fake_python("caf\\351 ok", 0);  // Latin-1 é
  ASSERT_TRUE(convert(path("p.igs"), path("p.stl")));
  EXPECT_EQ(QString::fromUtf8(read(path("p.log"))), QString("caf") + QChar(0xfffd) + " ok");
}

TEST_F(Conversion, HangingScriptIsStoppedAtItsTimeOutAndReported) {
  const QString script = path("slow-python");
  // exec puts sleep in the place of bash, so stopping the started process stops the sleep itself
  // and leaves no child behind that holds the output open.
  write(script, "#!/bin/bash\nexec sleep 30\n");
  QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
  settings_.python = script;
  settings_.iges_timeout_ms = 300;
  EXPECT_FALSE(convert(path("p.igs"), path("p.stl")));
  EXPECT_TRUE(log_.mentions("did not end within 0.3 s and was stopped")) << log_.dump();
}

TEST_F(Conversion, PythonThatCannotStartIsAnError) {
  settings_.python = path("no-such-python");
  // A program that cannot start throws, whereas a script that starts and fails makes convert()
  // return false.
  EXPECT_THROW(convert(path("p.igs"), path("p.stl")), geometry::GeometryError);
}

// The name reaches the script as one argument: no shell ever reads it.
TEST_F(Conversion, ShellLookingNameRunsNothing) {
  const QString source = path("a;touch x #.stl");
  QFile::copy(stl_fixture("cube_ascii.stl"), source);
  // A shell reading the name would run "touch x" in the current folder, so the test moves there to
  // know where x would appear. The result is kept in a variable and checked only after the old
  // folder is restored, so a failed conversion cannot leave later tests in a deleted folder.
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  const bool converted = convert(source, path("a;touch x #-b.stl"));
  QDir::setCurrent(cwd);
  EXPECT_TRUE(converted) << log_.dump();
  EXPECT_FALSE(QFileInfo::exists(path("x")));
  EXPECT_EQ(geometry::STL_reader(path("a;touch x #-b.stl")).points.size(), 12u);
}

// A file that is no IGES never converts; without FreeCAD the script says
// which module is missing.
TEST_F(Conversion, GarbageIgesFailsAndAMissingFreecadIsNamed) {
  test_support::write_file(path("wing.igs"), "not really IGES\n");
  settings_.python = "python3";
  const bool converted = convert(path("wing.igs"), path("wing.stl"));
  EXPECT_FALSE(converted) << log_.dump();
  // The size of a missing file is 0, so this accepts both no target and an empty one.
  EXPECT_FALSE(QFileInfo(path("wing.stl")).size() > 0);
  process::ProcessSpec probe;
  probe.program = "python3";
  probe.arguments = {"-c", "import FreeCAD"};
  // The probe asks the same interpreter whether the module loads. Where it does, the conversion
  // fails over the garbage content instead, and the log need not name FreeCAD.
  if (!process::run_process(probe).ok()) {
    EXPECT_TRUE(log_.mentions("FreeCAD")) << log_.dump();
  }
  EXPECT_FALSE(QFileInfo::exists(path("wing.log")));
}
