// The parameters file of the case template and a configuration's input files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "geometry/configuration_files.h"
#include "geometry_test_support.h"
#include "platform/configuration.h"
#include "serialization/serialization.h"
#include "support/test_support.h"

using namespace geometry_test;

namespace {

// Full parameter list that the tests copy and then change at one index or a few. Index 6 is the
// centre, 7 the hole points, 8 the rotations and 12 the translations. Index 9 mixes two things:
// three iteration counts for the switches, then three image flags.
Json worked_case() {
  return Json::array({0.5, 0.25, 2.0, 0.001, 5, "3D", Json::array({0.5, 0.0, -0.25}),
                      Json::array({Json::array({1, 2, 3}), Json::array({4.5, 0, -1})}),
                      Json::array({"flap;10.0;0.0;0.0;0.0;0.0;1.0;0.0"}),
                      Json::array({"200", "", "", "1", "0", "1"}), "coarse", 1.25,
                      Json::array({"nose;0.0;0.0;1000.0"}), 8, 0.0});
}

// The two folders depend on the local setup, so the expected text takes them from the same
// configuration as the code under test. A missing key throws at once through at().
QString paths_lines() {
  const auto paths = configuration::get_paths();
  return "OFdir " + QString::fromStdString(paths.at("of_path")) + "\nPBdir " +
         QString::fromStdString(paths.at("pb_path")) + "\n";
}

}  // namespace

TEST(CfgParameters, WorkedCaseIsByteExact) {
  // Two number forms meet here: SpanRef keeps its decimal as "2.0", while the centre prints 0.0 as
  // "0". The hole points are turned from rows into columns, so (1, 2, 3) and (4.5, 0, -1) give "1
  // 4.5", "2 0" and "3 -1", with a blank after the last number.
  const QString expected =
      "SurfaceRef 0.5\n"
      "ChordRef 0.25\n"
      "SpanRef 2.0\n"
      "geometryUnits 0.001\n"
      "geometrydetail 5.0\n"
      "mode 3D\n"
      "\n"
      "cogX 0.5\n"
      "cogY 0\n"
      "cogZ -0.25\n"
      "\n"
      "holedetectX 1 4.5 \n"
      "holedetectY 2 0 \n"
      "holedetectZ 3 -1 \n"
      "\n"
      "mesh_min_lvl coarse\n"
      "mesh_prism_expansion_ratio 1.25\n" +
      paths_lines() +
      "\n"
      "part-rotation (flap;10.0;0.0;0.0;0.0;0.0;1.0;0.0)\n"
      "part-translation (nose;0.0;0.0;1000.0)\n"
      "\n"
      "AmountOfItrerations_longest_to_long_aoa_switch 200\n"
      "AmountOfItrerations_long_to_standard_aoa_switch \n"
      "AmountOfItrerations_standard_to_fast_aoa_switch \n"
      "\n"
      "maxSpeedFactor 8\n"
      "blockmeshYrotate 0.0\n"
      "GenerateImagesOfMesh 1\n"
      "GenerateImagesOfAircraftSolution 0\n"
      "GenerateImagesOfSlicesSolution 1\n"
      "\n";
  EXPECT_EQ(serialization::cfgParameters_text(worked_case()).toStdString(), expected.toStdString());
}

TEST(CfgParameters, NewConfigurationWithoutPointsRotationsOrSwitches) {
  Json p = worked_case();
  p[0] = "NA";
  p[7] = Json::array();
  p[8] = Json::array();
  p[12] = Json::array();
  // The worked case sets one iteration count and still gets three switch lines, two of them
  // without a value. With the three counts empty the whole block is left out.
  p[9] = Json::array({"", "", "", "1", "1", "1"});
  const QString text = serialization::cfgParameters_text(p);
  EXPECT_TRUE(text.startsWith("SurfaceRef NA\n"));
  // The three hole lines stay even without points and keep the blank after the key.
  EXPECT_TRUE(text.contains("holedetectX \nholedetectY \nholedetectZ \n\n"));
  EXPECT_TRUE(text.contains(paths_lines() + "\n\nmaxSpeedFactor 8\n"));
  EXPECT_FALSE(text.contains("AmountOfItrerations"));
  EXPECT_TRUE(text.endsWith("GenerateImagesOfSlicesSolution 1\n\n"));
}

struct UnitCase {
  const char *name;
  double unit;
  // A length in millimetres, whatever the geometry unit is.
  Json detail;
  const char *units_line;
  const char *detail_line;
};
void PrintTo(const UnitCase &c, std::ostream *os) {
  *os << c.name;
}
class CfgUnits : public ::testing::TestWithParam<UnitCase> {};

// The detail is converted from millimetres to the geometry unit: 2 mm at 0.0254 is 2 * 0.001 /
// 0.0254 = 0.0787..., and 10 mm at 1.0 is 0.01.
TEST_P(CfgUnits, DetailInGeometryUnits) {
  Json p = worked_case();
  p[3] = GetParam().unit;
  p[4] = GetParam().detail;
  const QString text = serialization::cfgParameters_text(p);
  EXPECT_TRUE(
      text.contains(QString("\n") + GetParam().units_line + "\n" + GetParam().detail_line + "\n"))
      << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Units, CfgUnits,
    ::testing::Values(UnitCase{"mm", 0.001, 5, "geometryUnits 0.001", "geometrydetail 5.0"},
                      UnitCase{"in", 0.0254, 2, "geometryUnits 0.0254",
                               "geometrydetail 0.07874015748031496"},
                      UnitCase{"m", 1.0, 10, "geometryUnits 1.0", "geometrydetail 0.01"}),
    [](const auto &info) { return std::string(info.param.name); });

// Six significant digits, with an exponent for large and small values: 1234567.0 is rounded to
// 1.23457e+06, and the integer 3 stays "3".
TEST(CfgParameters, ShortFormIsPrintfG) {
  Json p = worked_case();
  p[6] = Json::array({1234567.0, 0.00001234, 3});
  const QString text = serialization::cfgParameters_text(p);
  EXPECT_TRUE(text.contains("cogX 1.23457e+06\ncogY 1.234e-05\ncogZ 3\n")) << text.toStdString();
}

struct BadList {
  const char *name;
  // Position of the value to replace; a negative index drops the last value instead, which leaves
  // 14 of 15, and then the value field is not used.
  int index;
  Json value;
};
void PrintTo(const BadList &c, std::ostream *os) {
  *os << c.name;
}
class CfgRefused : public ::testing::TestWithParam<BadList> {};

// A list of the wrong form fails while the text is built: an existing file
// stays as it was.
TEST_P(CfgRefused, BeforeTheFileIsTouched) {
  test_support::ScopedAppState app;
  const QString path = app.data_dir() + "/cfgParameters";
  write(path, "old");
  Json p = worked_case();
  if (GetParam().index < 0)
    p.erase(p.size() - 1);
  else
    p[GetParam().index] = GetParam().value;
  EXPECT_THROW(serialization::save_cfgParameters(p, path), serialization::Error);
  EXPECT_EQ(read(path), "old");
}

// One wrong value per row, so a row that does not throw points to a single missing check. Type
// counts as well as length: "NA" is refused as the detail at index 4 although index 0 accepts it,
// and the iteration count has to be the text "1", not the number 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, CfgRefused,
    ::testing::Values(BadList{"fourteen_values", -1, nullptr}, BadList{"detail_text", 4, "NA"},
                      BadList{"unit_text", 3, "mm"},
                      BadList{"short_centre", 6, Json::array({1, 2})},
                      BadList{"centre_text", 6, Json::array({1, "x", 2})},
                      BadList{"short_point", 7, Json::array({Json::array({1, 2})})},
                      BadList{"mode_number", 5, 3},
                      BadList{"duration_number", 9, Json::array({1, "", "", "1", "1", "1"})},
                      BadList{"rotation_number", 8, Json::array({1})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CfgParameters, UnwritableFileIsAnError) {
  // The parent folder does not exist, so opening the file fails whatever rights the test runs
  // with.
  EXPECT_THROW(
      serialization::save_cfgParameters(worked_case(), "/nonexistent/folder/cfgParameters"),
      serialization::Error);
}

namespace {

// Supplies paths inside geometry G of project P and captures the serialization log. The tests
// create the parts they need themselves, so the geometry starts out empty.
class ConfigurationFiles : public ::testing::Test {
 protected:
  QString geometry(const QString &relative) const {
    return app_.data_dir() + "/P/Geometries/G/" + relative;
  }
  // Without a relative path this is the configuration folder itself, with no slash at the end.
  QString configuration(const QString &name, const QString &relative = QString()) const {
    return geometry("Configurations/" + name + (relative.isEmpty() ? "" : "/" + relative));
  }
  test_support::ScopedAppState app_;
  LogCapture log_{serialization::logger()};
};

}  // namespace

TEST_F(ConfigurationFiles, CopiesPartsAndWritesParametersAndReadyMarker) {
  write(geometry("ref_parts/A.stl"), "A");
  // The part lies one folder deeper, yet it is expected directly in geometry-input: only the file
  // name is kept, not the path.
  write(geometry("shifting_parts/f/B.stl"), "B");
  ASSERT_TRUE(serialization::save_configuration_files(
      "P", "G", "C", {"ref_parts/A.stl", "shifting_parts/f/B.stl"}, worked_case()));
  EXPECT_EQ(read(configuration("C", "geometry-input/A.stl")), "A");
  EXPECT_EQ(read(configuration("C", "geometry-input/B.stl")), "B");
  // The marker holds a single space, so a comparison with an empty file would fail.
  EXPECT_EQ(read(configuration("C", "cfgREADY")), " ");
  EXPECT_EQ(QString::fromUtf8(read(configuration("C", "cfgParameters"))),
            serialization::cfgParameters_text(worked_case()));
}

TEST_F(ConfigurationFiles, EmptyPartListStillWritesBothFiles) {
  // An empty part list is valid: the input folder is still created, and the parameters and the
  // marker follow as usual.
  ASSERT_TRUE(serialization::save_configuration_files("P", "G", "C", {}, worked_case()));
  EXPECT_TRUE(QFileInfo(configuration("C", "geometry-input")).isDir());
  EXPECT_EQ(read(configuration("C", "cfgREADY")), " ");
}

// Parts are copied in list order and the first failure ends the work. A.stl is therefore already
// there, C.stl is never reached, and without cfgREADY the half-filled folder is not marked as
// ready.
TEST_F(ConfigurationFiles, MissingPartStopsBeforeTheFiles) {
  write(geometry("ref_parts/A.stl"), "A");
  write(geometry("ref_parts/C.stl"), "C");
  EXPECT_FALSE(serialization::save_configuration_files(
      "P", "G", "C", {"ref_parts/A.stl", "ref_parts/B.stl", "ref_parts/C.stl"}, worked_case()));
  EXPECT_TRUE(log_.has_prefix("ERROR could not copy stl file : ref_parts/B.stl  error :"))
      << log_.dump();
  EXPECT_TRUE(QFileInfo::exists(configuration("C", "geometry-input/A.stl")));
  EXPECT_FALSE(QFileInfo::exists(configuration("C", "geometry-input/C.stl")));
  EXPECT_FALSE(QFileInfo::exists(configuration("C", "cfgParameters")));
  EXPECT_FALSE(QFileInfo::exists(configuration("C", "cfgREADY")));
}

TEST_F(ConfigurationFiles, PartPathsLeavingTheGeometryAreRefused) {
  // From P/Geometries/G, "../../secret.stl" leads exactly to this file. Because it exists, the
  // false result comes from the refusal and not from a missing source.
  write(app_.data_dir() + "/P/secret.stl", "secret");
  EXPECT_FALSE(
      serialization::save_configuration_files("P", "G", "C", {"../../secret.stl"}, worked_case()));
  EXPECT_FALSE(
      serialization::save_configuration_files("P", "G", "C", {"/etc/passwd"}, worked_case()));
  EXPECT_TRUE(QDir(configuration("C", "geometry-input")).isEmpty());
}

TEST_F(ConfigurationFiles, DuplicateCopiesOnlyTheInputFolder) {
  write(geometry("ref_parts/A.stl"), "A");
  ASSERT_TRUE(
      serialization::save_configuration_files("P", "G", "C", {"ref_parts/A.stl"}, worked_case()));
  // Marks C as built. The copy must not inherit this, since D has not been built itself.
  write(configuration("C", "cfgOK"), "");
  // D already has input, and the duplicate must replace it: a merge would leave old.stl beside
  // A.stl.
  write(configuration("D", "geometry-input/old.stl"), "old");
  Json other = worked_case();
  // Differs from the source, which has 8 here, so finding 4 in D proves that its parameters come
  // from the argument and not from C's file.
  other[13] = 4;
  ASSERT_TRUE(serialization::duplicate_configuration_files("P", "G", "C", "D", other));
  EXPECT_EQ(QDir(configuration("D", "geometry-input")).entryList(QDir::Files),
            (QStringList{"A.stl"}));
  EXPECT_FALSE(QFileInfo::exists(configuration("D", "cfgOK")));
  EXPECT_EQ(read(configuration("D", "cfgREADY")), " ");
  EXPECT_TRUE(
      QString::fromUtf8(read(configuration("D", "cfgParameters"))).contains("maxSpeedFactor 4\n"));
}

// C has no input folder at all. The call returns false, D's former input is gone all the same, and
// no parameters are written for it.
TEST_F(ConfigurationFiles, DuplicateWithoutSourceInputIsFalse) {
  write(configuration("D", "geometry-input/old.stl"), "old");
  EXPECT_FALSE(serialization::duplicate_configuration_files("P", "G", "C", "D", worked_case()));
  EXPECT_FALSE(QFileInfo::exists(configuration("D", "geometry-input")));
  EXPECT_FALSE(QFileInfo::exists(configuration("D", "cfgParameters")));
}
