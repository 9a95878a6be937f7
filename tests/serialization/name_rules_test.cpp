// Names read from files pass the forms' name rule: a project file, a runs file,
// an imported archive or the objectives file holding an object whose name a
// shell, Ghostscript or ssh would read as something else loads without it, and
// says so in the log.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/pyjson.h"
#include "objectives/Objecti.h"
#include "serialization/name_rules.h"
#include "serialization/project_archive.h"
#include "serialization/serialization_test_support.h"
#include "serialization/userdata_files.h"
#include "support/test_support.h"

using namespace serialization_test;

namespace {

// What a pipe, an option, a command separator and a line break look like in a name.
const QStringList kRefusedNames = {"|touch X", "-oX", "a;b", "a\nb", "$(touch X)", "ab\r"};

// Builds an analysis of project P with filler values. The name and the geometry are the two fields
// the tests vary, because a refused name in either one drops the analysis.
std::shared_ptr<project::Analysis> analysis(const QString &name, const QString &geometry = "NA") {
  return std::make_shared<project::Analysis>(name, "Custom (VLM)", "", "P", geometry, "NA", "NA",
                                             "NA", "NA", "NA", "NA", "NA", 0.01, 0.1, 1.0, 1.0, 1.0,
                                             0, 0, 0.0, 1.225);
}

// Builds a 3D geometry with one part and one rotating entry. The part's name is the second item of
// its array and the rotating name the first item of its own, so a test can put a bad name in
// either place.
std::shared_ptr<geometry::Geometry> ns_geometry(const QString &name, const QString &part = "wing",
                                                const QString &rotating = "aileron") {
  return std::make_shared<geometry::Geometry>(
      name, "3D", "", "P",
      Json::array({Json::array({"wing.stp", part.toStdString(), true, "wall"})}), Json::array(),
      Json::array(
          {Json::array({rotating.toStdString(), 0.1, 0, 0, 1.0, 0, 0, "roll", "Identical"})}),
      Json::array(), "mm", std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{});
}

// The VLM form keeps its parts as objects with a "name" key, not as arrays, so the reader has to
// look for the name in a different place than for ns_geometry.
std::shared_ptr<geometry::Geometry> vlm_geometry(const QString &name, const QString &part) {
  Json p = Json::object();
  p["name"] = part.toStdString();
  p["type"] = "Body";
  return std::make_shared<geometry::Geometry>(
      name, "VLM", "", "P", Json::array({p}), Json::array(), Json::array(), Json::array(), "m",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{});
}

// Writing does not apply the name rule, and the tests rely on that: it is how the refused names
// get into the file that is then read back.
void write_project(const serialization::AnalysisList &analyses,
                   const serialization::GeometryList &geometries = {},
                   const serialization::ConfigurationList &configurations = {},
                   const serialization::ModelList &models = {}) {
  const project::Project p("P", "VLM", "", 1.0, 1.0, 1.0, 1, "NA");
  serialization::write_project_data_json(p, analyses, geometries, configurations, models);
}

// Counts the lines that both start with the serialization error prefix and say the object is
// skipped. Other log lines are ignored, so the tests check one report per dropped object and not
// the whole log.
int skipped_lines(const LogCapture &log) {
  const auto lines = log.lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string &l) {
    return l.rfind("ERROR serialization: ", 0) == 0 &&
           l.find("; it is skipped") != std::string::npos;
  }));
}

// The parameter is one refused name, and each test below runs once for every entry of
// kRefusedNames.
class RefusedName : public ::testing::TestWithParam<QString> {
 protected:
  test_support::ScopedAppState state;
};

TEST_P(RefusedName, AProjectFileLoadsWithoutTheObjectsThatHoldIt) {
  const QString bad = GetParam();
  // The bad name appears both as an object's own name and as the geometry another object refers
  // to. "uses" and "C2" have good names and must still go, because of what they refer to.
  write_project({analysis("kept"), analysis(bad), analysis("uses", bad)},
                {ns_geometry("G"), ns_geometry(bad)},
                {std::make_shared<geometry::Configuration>("C", "3D", "P", "G"),
                 std::make_shared<geometry::Configuration>(bad, "3D", "P", "G"),
                 std::make_shared<geometry::Configuration>("C2", "3D", "P", bad)},
                {std::make_shared<model::Model>("M", "Airfoil model", "", "P"),
                 std::make_shared<model::Model>(bad, "Airfoil model", "", "P")});
  // Capturing starts after the write, so only what the reader logs is counted.
  LogCapture log;
  const serialization::ProjectData data = serialization::read_project_data_json("P");
  ASSERT_EQ(data.analyses.size(), 1u);
  EXPECT_EQ(data.analyses[0]->name, "kept");
  ASSERT_EQ(data.geometries.size(), 1u);
  EXPECT_EQ(data.geometries[0]->name, "G");
  ASSERT_EQ(data.configurations.size(), 1u);
  EXPECT_EQ(data.configurations[0]->name, "C");
  ASSERT_EQ(data.models.size(), 1u);
  EXPECT_EQ(data.models[0]->name, "M");
  // Two analyses, one geometry, two configurations and one model: 2 + 1 + 2 + 1 = 6.
  EXPECT_EQ(skipped_lines(log), 6);
  // Each on one log line, whatever the name holds.
  for (const std::string &line : log.lines()) {
    // This matters for "a\nb" and "ab\r": logged raw, they would split one report into two lines.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
  }
}

// The bad name stands in the third argument of run 2 and in the fourth of run 3; either place is
// enough to drop the run. The surviving ID tells which one was kept.
TEST_P(RefusedName, ARunsFileLoadsWithoutTheRunsThatHoldIt) {
  const QString bad = GetParam();
  const serialization::RunList runs = {std::make_shared<run::Run>(1, "P", "G", "C", 30.0),
                                       std::make_shared<run::Run>(2, "P", bad, "C", 30.0),
                                       std::make_shared<run::Run>(3, "P", "G", bad, 30.0)};
  serialization::write_runs_data_json("P", runs);
  LogCapture log;
  const serialization::RunList read = serialization::read_runs_data_json("P");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->ID, 1);
  EXPECT_EQ(skipped_lines(log), 2);
}

TEST_P(RefusedName, AnImportedArchiveLoadsWithoutTheAnalysisAndRunsNothing) {
  const QString bad = GetParam();
  write_project({analysis("kept"), analysis(bad)});
  serialization::write_runs_data_json("P", {std::make_shared<run::Run>(1, "P", bad, "NA", 30.0)});
  const QTemporaryDir out;
  const QString archive = QDir(out.path()).filePath("P.tar.gz");
  ASSERT_TRUE(serialization::export_project("P", archive));
  // The project is removed after the export, so what is read later can only have come from the
  // archive.
  ASSERT_TRUE(QDir(project_dir("P")).removeRecursively());

  // The import succeeds in spite of the bad names. They are dropped when the project and runs
  // files are read, which is why the capture starts after this line.
  ASSERT_TRUE(serialization::import_project(archive, {}));
  LogCapture log;
  const serialization::ProjectData data = serialization::read_project_data_json("P");
  ASSERT_EQ(data.analyses.size(), 1u);
  EXPECT_EQ(data.analyses[0]->name, "kept");
  EXPECT_TRUE(serialization::read_runs_data_json("P").empty());
  // One for the analysis and one for the run.
  EXPECT_EQ(skipped_lines(log), 2);
  // "|touch X" and "$(touch X)" would create a file X if a shell ever ran them, so X must be
  // absent from the data directory and from the project folder.
  EXPECT_FALSE(QFileInfo::exists(QDir(state.data_dir()).filePath("X")));
  EXPECT_FALSE(QFileInfo::exists(QDir(project_dir("P")).filePath("X")));
}

TEST_P(RefusedName, TheObjectivesFileLoadsWithoutTheDefinition) {
  const QString bad = GetParam();
  QDir().mkpath(QDir(state.data_dir()).filePath("userdata"));
  serialization::write_objectives_data_json(
      {std::make_shared<objectives::Objecti>("mission", "Mission", "", Json::object()),
       std::make_shared<objectives::Objecti>(bad, "Matrix", "", Json::object())});
  LogCapture log;
  const serialization::ObjectivesList read = serialization::read_objectives_data_json();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->name, "mission");
  EXPECT_EQ(skipped_lines(log), 1);
}

// Each geometry's own name is fine here; the bad one is hidden in a part, in a rotating entry and
// in a VLM part. One such name drops the whole geometry, not just the part.
TEST_P(RefusedName, AGeometryWhosePartsHoldItIsSkipped) {
  const QString bad = GetParam();
  write_project({}, {ns_geometry("kept"), ns_geometry("part", bad),
                     ns_geometry("turns", "wing", bad), vlm_geometry("vlm", bad)});
  const serialization::ProjectData data = serialization::read_project_data_json("P");
  ASSERT_EQ(data.geometries.size(), 1u);
  EXPECT_EQ(data.geometries[0]->name, "kept");
}

// The tests are named by index, such as name_0 for "|touch X", because GoogleTest accepts only
// letters, digits and underscores there. Inserting a name in the middle of the list renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Names, RefusedName, ::testing::ValuesIn(kRefusedNames.toVector()),
                         [](const auto &info) { return "name_" + std::to_string(info.index); });

TEST(AcceptedNames, EverySignTheFormsAcceptLoads) {
  test_support::ScopedAppState state;
  // The signs follow a letter because a name that starts with "-" is refused, though "-" is
  // accepted further in.
  const QString signs = QString::fromUtf8("a\u00b0%=+-_@\u00b2");
  write_project({analysis(signs, "g-1")}, {ns_geometry(signs, "wing-2", "aileron-3"),
                                           vlm_geometry("v", QString::fromUtf8("S\u00b0"))});
  // The empty fourth argument must load too: an empty value there is not a refused name.
  serialization::write_runs_data_json("P", {std::make_shared<run::Run>(1, "P", signs, "", 30.0)});
  LogCapture log;
  EXPECT_EQ(serialization::read_project_data_json("P").analyses.size(), 1u);
  EXPECT_EQ(serialization::read_project_data_json("P").geometries.size(), 2u);
  EXPECT_EQ(serialization::read_runs_data_json("P").size(), 1u);
  // The capture spans all three reads, so none of them may report a skipped object.
  EXPECT_EQ(skipped_lines(log), 0);
}

// "Orphaned runs" holds a space, which the rule refuses, yet it loads. The exception is for that
// exact name: with a "2" added, the analysis is dropped.
TEST(AcceptedNames, TheAnalysisThatGathersOrphanedRunsLoads) {
  test_support::ScopedAppState state;
  write_project({analysis("Orphaned runs"), analysis("Orphaned runs2")});
  const auto analyses = serialization::read_project_data_json("P").analyses;
  ASSERT_EQ(analyses.size(), 1u);
  EXPECT_EQ(analyses[0]->name, "Orphaned runs");
}

TEST(NameRules, ALogLineShowsControlCharactersEscaped) {
  EXPECT_EQ(serialization::name_rules::shown("a\nb\rc\td\x01"), "a\\nb\\rc\\td\\u0001");
  // refusal returns the reason as text, with the name already escaped for the log, and an empty
  // string when the object is accepted.
  const QString why = serialization::name_rules::refusal(*analysis("a\nb"));
  EXPECT_EQ(why,
            "its name \"a\\nb\" is refused (Error : only letters, numbers and \u00b0 % = + - _ @ "
            "\u00b2 are accepted. (no spaces, and no accents))");
  // A leading "-" has its own message, since the general one lists "-" among the accepted signs.
  EXPECT_EQ(serialization::name_rules::refusal(*analysis("-oX")),
            "its name \"-oX\" is refused (Error : a name cannot start with -)");
  EXPECT_TRUE(serialization::name_rules::refusal(*analysis("ok")).isEmpty());
}

}  // namespace
