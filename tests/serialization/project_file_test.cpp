// The project file: byte for byte what Python's json module writes for the same
// document, read back equal, with the reader's recoveries and upgrades.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "core/pyjson.h"
#include "serialization/serialization_test_support.h"
#include "support/test_support.h"

using namespace serialization_test;
using test_support::read_file;
using test_support::write_file;

namespace {

// The name ends in a superscript two, so the tests that use it also cover a non-ASCII character in
// folder names, log lines and the JSON text.
const QString kWing = QString::fromUtf8("Wing\u00b2");

QString file_of(const QString &project, const char *name) {
  return QDir(project_dir(project)).filePath(name);
}

// Passes the sample's lists on whole, including entries that do not reach the file; ReadsBackEqual
// shows which ones come back.
void write_sample(const SampleProject &s) {
  serialization::write_project_data_json(*s.project, s.lists.analysis_list, s.lists.geometry_list,
                                         s.lists.configuration_list, s.lists.model_list);
}

// Supplies the data directory, the program folder and a filled sample project. The sample names
// "template-v1.zip" as its case template, so that file has to stand in the program folder before a
// write; without it the write throws.
class ProjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(QDir(program.path()).filePath("template-v1.zip"), "zip bytes");
  }
  test_support::ScopedAppState state;
  ProgramFolder program;
  SampleProject sample;
};

TEST_F(ProjectFile, IsWhatPythonsJsonModuleWritesForTheSameDocument) {
  write_sample(sample);
  const QString reference = QDir(state.data_dir()).filePath("reference.json");
  // The reference is written by Python itself, so the comparison covers spacing, key order, number
  // format and escapes at once, and does not rest on expectations typed in by hand.
  ASSERT_EQ(test_support::run_python(sample_project_python(), {reference}), "ok\n");
  const QByteArray ours = read_file(file_of(kWing, "project-data.json"));
  EXPECT_EQ(ours, read_file(reference));
  EXPECT_EQ(read_file(file_of(kWing, "project-recovery.json")), ours);
  // Everything beyond ASCII must be written as an escape. The cast is needed where char is signed:
  // a byte such as 0xc3 would be negative there and pass as less than 128.
  for (char c : ours) ASSERT_LT(static_cast<unsigned char>(c), 128);
  // This shows that the sample really contains a non-ASCII letter, without which the loop above
  // would prove little.
  EXPECT_TRUE(ours.contains("\\u00e9"));
}

TEST_F(ProjectFile, ReadsBackEqual) {
  write_sample(sample);
  const serialization::ProjectData data = serialization::read_project_data_json(kWing);
  const project::Project &p = *data.project;
  EXPECT_EQ(p.name, kWing);
  EXPECT_EQ(p.comments, sample.project->comments);
  // Checked as text, because the last digits are what could get lost: 0.1 + 0.2 is
  // 0.30000000000000004 in double precision, and a writer that rounded would turn it into 0.3.
  EXPECT_EQ(pyjson::dumps(p.reference_pitching_length), "0.30000000000000004");
  EXPECT_EQ(p.detail_size, Json(5));
  // The number's kind is checked apart from its value, since a 5 that came back as 5.0 would be
  // written differently the next time the project is saved.
  EXPECT_TRUE(p.detail_size.is_number_integer());
  EXPECT_EQ(p.prism_expansion_ratio, 1.3);
  EXPECT_EQ(p.meshminLvl, "fine");
  EXPECT_EQ(p.template_, "template-v1.zip");
  EXPECT_EQ(p.last_run_ID_used, 7);

  // Entries compare through their stored form (NaN included); the lists come back sorted.
  auto same = [](const auto &read, const auto &original, auto to_json) {
    // The size check guards the indexing below. An ASSERT in a lambda leaves only the lambda, so
    // the other lists are still compared after a failure.
    ASSERT_EQ(read.size(), original.size());
    for (std::size_t i = 0; i < read.size(); ++i)
      EXPECT_EQ(pyjson::dumps(to_json(*read[i])), pyjson::dumps(to_json(*original[i])));
  };
  const auto &l = sample.lists;
  // The expected list is in the order of reading: the original entry 2 comes first, then entry 0,
  // while entry 1 is not in the file. data.analyses[1] further down is therefore the sample's
  // entry 0.
  same(data.analyses, serialization::AnalysisList{l.analysis_list[2], l.analysis_list[0]},
       serialization::analysis_to_json);
  same(data.geometries, serialization::GeometryList{l.geometry_list[0], l.geometry_list[2]},
       serialization::geometry_to_json);
  same(data.configurations, l.configuration_list, serialization::configuration_to_json);
  same(data.models, serialization::ModelList{l.model_list[0]}, serialization::model_to_json);
  // NaN is unequal to itself, so this value cannot be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(data.analyses[1]->VLM_span.get<double>()));
  EXPECT_TRUE(data.analyses[1]->locked);
  EXPECT_EQ(data.geometries[1]->main_parent, QString("geo1"));
  EXPECT_FALSE(data.geometries[0]->other_parents.has_value());
  EXPECT_EQ(data.configurations[0]->speedFactor, 12);
  EXPECT_EQ(data.configurations[0]->blockmeshYrotate, 1.5);
  EXPECT_FALSE(data.configurations[0]->clean_after_processing);
}

TEST_F(ProjectFile, AProjectWithoutObjectsStoresFourCountsOfZero) {
  project::Project p("Empty", "Draft", "", "NA", "NA", "NA", "NA", "NA");
  serialization::write_project_data_json(p, {}, {}, {}, {});
  const Json doc = pyjson::loads(read_file(file_of("Empty", "project-data.json")));
  // A stored list starts with the number of its entries. No entries gives [0] and not [], which
  // the reader refuses, as the case "array_without_count" shows.
  for (const char *key : {"analysis_list", "geometry_list", "configuration_list", "model_list"})
    EXPECT_EQ(doc[key], Json::array({0})) << key;
}

// Lists, for one project type, what must and what must not be in the project folder after a write.
// Names of files and of subfolders are mixed, as both are checked for mere existence.
struct FolderCase {
  const char *type;
  std::vector<const char *> present;
  std::vector<const char *> absent;
};
void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.type; }
class ProjectFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProjectFolders, FollowTheProjectType) {
  test_support::ScopedAppState state;
  ProgramFolder program;
  write_file(QDir(program.path()).filePath("template-v1.zip"), "zip bytes");
  // The template is the same for all types and is there to be copied. Where it is missing from the
  // project folder afterwards, as for "Draft" and "VLM", the type alone decided that.
  project::Project p("P", GetParam().type, "", "NA", "NA", "NA", "NA", "template-v1.zip");
  serialization::write_project_data_json(p, {}, {}, {}, {});
  for (const char *name : GetParam().present)
    EXPECT_TRUE(QFileInfo::exists(file_of("P", name))) << name;
  for (const char *name : GetParam().absent)
    EXPECT_FALSE(QFileInfo::exists(file_of("P", name))) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Types, ProjectFolders,
    ::testing::Values(
        FolderCase{"Draft", {"project-data.json", "project-recovery.json"},
                   {"VLM", "Geometries", "template-v1.zip"}},
        FolderCase{"VLM", {"VLM", "Geometries"}, {"template-v1.zip"}},
        FolderCase{"NS_3D_SA", {"Geometries", "template-v1.zip"}, {"VLM"}},
        FolderCase{"NS_2D_KW-unsteady", {"Geometries", "template-v1.zip"}, {"VLM"}}),
    [](const auto &info) {
      // googletest accepts only letters, digits and underscores in these names, so
      // "NS_2D_KW-unsteady" has to become "NS_2D_KW_unsteady".
      std::string n = info.param.type;
      for (char &c : n)
        if (c == '-') c = '_';
      return n;
    });

TEST_F(ProjectFile, AMissingCaseTemplateStopsTheWriteBeforeEitherFile) {
  write_sample(sample);
  const QByteArray before = read_file(file_of(kWing, "project-data.json"));
  // The first write left a copy in the project folder. Both that copy and its source are removed,
  // so that the second write finds the template in neither place.
  QFile::remove(file_of(kWing, "template-v1.zip"));
  QFile::remove(QDir(program.path()).filePath("template-v1.zip"));
  // Without a change in the document a second write could give the same bytes, and the comparison
  // below would not notice that a file had been rewritten.
  sample.project->comments = "changed";
  LogCapture log;
  EXPECT_THROW(write_sample(sample), serialization::Error);
  EXPECT_EQ(read_file(file_of(kWing, "project-data.json")), before);
  EXPECT_EQ(read_file(file_of(kWing, "project-recovery.json")), before);
  ASSERT_FALSE(log.lines().empty());
  // rfind with the start position 0 can match only at the beginning, so this is a test for a
  // prefix. The rest of the line, which names the cause, is left open.
  EXPECT_EQ(log.lines().back().rfind("ERROR A file or directory copy failed : ", 0), 0u);
}

TEST_F(ProjectFile, ATemplateThatIsNoTemplateFileNameIsNeverUsedAsAPath) {
  // The file lies one level above the project folder, where "../secret.zip" would find it from
  // there. A copy that failed only because nothing was there would prove nothing.
  write_file(QDir(state.data_dir()).filePath("secret.zip"), "not to be copied");
  sample.project->template_ = "../secret.zip";
  LogCapture log;
  // In contrast to a missing template, a name that is not accepted does not stop the write: the
  // problem is logged, the copy is left out and the project file is still written.
  write_sample(sample);
  EXPECT_FALSE(QFileInfo::exists(file_of(kWing, "secret.zip")));
  EXPECT_TRUE(QFileInfo::exists(file_of(kWing, "project-data.json")));
  EXPECT_TRUE(log.contains(
      "ERROR serialization: the case template \"../secret.zip\" of the project " +
      kWing.toStdString() + " is not a template file name; it is not copied"));
}

TEST_F(ProjectFile, AFailedWriteKeepsTheOldFileAndItsRecoveryCopy) {
  write_sample(sample);
  const QByteArray before = read_file(file_of(kWing, "project-recovery.json"));
  QFile::remove(file_of(kWing, "project-data.json"));
  // A folder under the file's name makes the write fail whatever rights the account has, so the
  // test works for root too.
  QDir().mkpath(file_of(kWing, "project-data.json"));  // a folder in the file's place
  LogCapture log;
  write_sample(sample);
  const auto lines = log.lines();
  // Exactly one line is expected and no exception: write_project_data_json reports this failure in
  // the log only, whereas update_project_json_file below throws for the same obstacle.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("ERROR could not write json file for : " + kWing.toStdString() +
                               "  error :",
                           0),
            0u);
  // The recovery copy may not be touched when the main file could not be written, since it is then
  // the last good state of the project.
  EXPECT_EQ(read_file(file_of(kWing, "project-recovery.json")), before);
  // The rewrite refuses at once, as the folder cannot be replaced.
  EXPECT_THROW(serialization::update_project_json_file(*sample.project, {}, {}, {}, {}),
               serialization::Error);
}

TEST_F(ProjectFile, RewriteReplacesTheFileAndReturnsTheName) {
  write_sample(sample);
  sample.project->comments = "second";
  EXPECT_EQ(serialization::update_project_json_file(*sample.project, sample.lists.analysis_list,
                                                    sample.lists.geometry_list,
                                                    sample.lists.configuration_list,
                                                    sample.lists.model_list),
            kWing);
  EXPECT_EQ(serialization::read_project_data_json(kWing).project->comments, "second");
  // The recovery copy follows each successful rewrite. If it stayed behind, a later recovery would
  // bring back the comments from before "second".
  EXPECT_EQ(read_file(file_of(kWing, "project-recovery.json")),
            read_file(file_of(kWing, "project-data.json")));
}

// The document carries a date without a time of day, so two writes of an unchanged project can
// agree byte for byte as long as midnight does not fall between them.
TEST_F(ProjectFile, TwoWritesOnOneDayGiveTheSameBytes) {
  write_sample(sample);
  const QByteArray first = read_file(file_of(kWing, "project-data.json"));
  write_sample(sample);
  EXPECT_EQ(read_file(file_of(kWing, "project-data.json")), first);
}

// Reader ---------------------------------------------------------------------------

QByteArray valid_document(const QString &name = "P") {
  // The document is deliberately sparse. It has no "geometry_list", "configuration_list",
  // "model_list", "meshminLvl" or "prism_expansion_ratio", and the reader has to accept it all the
  // same. The comment "kept" marks it as the main file when a recovery copy lies beside it.
  Json doc = Json::object();
  doc["date"] = "2024-01-01";
  doc["name"] = name.toStdString();
  doc["type"] = "Draft";
  doc["comments"] = "kept";
  for (const char *k : {"reference_surface_area", "reference_pitching_length",
                        "reference_yawing_length", "detail_size"})
    doc[k] = "NA";
  doc["template"] = "NA";
  doc["locked"] = false;
  doc["last_run_ID_used"] = 0;
  doc["analysis_list"] = Json::array({0});
  return pyjson::dump_bytes(doc);
}

// Parses the valid document, lets the caller change it and writes it out again. The result is
// well-formed JSON whatever the edit does, so it suits wrong contents; for broken syntax there is
// truncated().
QByteArray edited(const std::function<void(Json &)> &edit, const QString &name = "P") {
  Json doc = pyjson::loads(valid_document(name));
  edit(doc);
  return pyjson::dump_bytes(doc);
}

// The entry is made by the real serializer and so has all the keys of a current file. A case that
// needs an incomplete entry removes a key from it.
Json analysis_entry(const char *name) {
  project::Analysis a(name, "Draft", "", "P", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA",
                      "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA");
  return serialization::analysis_to_json(a);
}

// Describes one state of the project folder and what reading it must give. `comments` tells which
// of the two files was read, and `log` is compared in full, so an unexpected line fails a case
// just like a missing one.
struct ReadCase {
  const char *label;
  std::function<void(const QString &folder)> arrange;
  bool succeeds;
  QString comments;                  // of the project read, when it succeeds
  std::vector<std::string> log;      // the lines of the read, in order
  std::function<void(const QString &folder)> check_after = nullptr;
};
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.label; }

class ProjectReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProjectReader, RecoversOrFailsAsExpected) {
  test_support::ScopedAppState state;
  const ReadCase &c = GetParam();
  const QString folder = project_dir("P");
  // The folder exists in every case, even where `arrange` puts nothing in it, so "no_file_at_all"
  // is about missing files and not about a missing folder.
  QDir().mkpath(folder);
  c.arrange(folder);
  LogCapture log;
  if (c.succeeds) {
    serialization::ProjectData data;
    // The result is declared outside the macro because the check below needs it. An ASSERT is used
    // since data.project would be unset after an exception.
    ASSERT_NO_THROW(data = serialization::read_project_data_json("P"));
    EXPECT_EQ(data.project->comments, c.comments);
  } else {
    EXPECT_THROW(serialization::read_project_data_json("P"), serialization::Error);
  }
  std::vector<std::string> lines;
  for (const auto &l : log.lines())
    if (l.rfind("INFO ", 0) != 0) lines.push_back(l);  // the objects' own creation lines
  EXPECT_EQ(lines, c.log);
  if (c.check_after) c.check_after(folder);
}

void main_file(const QString &f, const QByteArray &b) { write_file(f + "/project-data.json", b); }
void recovery(const QString &f, const QByteArray &b) { write_file(f + "/project-recovery.json", b); }
// Differs from valid_document only in its comment, which lets a test tell a project read from the
// recovery copy ("from recovery") from one read from the main file ("kept").
QByteArray recovered_doc() { return edited([](Json &d) { d["comments"] = "from recovery"; }); }
// The first 40 bytes end long before the closing brace, so the file has content but is not valid
// JSON. That is a different case from an empty file.
QByteArray truncated() { return valid_document().left(40); }

// The cases show two ways of recovering. An empty or missing main file is first replaced by the
// recovery copy and then read as usual. One that does not parse is left as it is, and the project
// is read from the copy directly. Contents that parse but are wrong lead to neither: the read
// fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectReader,
    ::testing::Values(
        ReadCase{"main_file",
                 [](const QString &f) { main_file(f, valid_document()); },
                 true, "kept", {"DEBUG serialization: this project was read from json file : P"}},
        ReadCase{"empty_main_file",
                 [](const QString &f) {
                   main_file(f, "");
                   recovery(f, recovered_doc());
                 },
                 true, "from recovery",
                 {"WARNING serialization: the project data file seems empty, using recovering file : P",
                  "DEBUG serialization: this project was read from json file : P"},
                 [](const QString &f) {
                   // The main file now has the recovery copy's bytes, so the next read needs no
                   // recovery.
                   EXPECT_EQ(read_file(f + "/project-data.json"), recovered_doc());
                 }},
        ReadCase{"truncated_main_file",
                 [](const QString &f) {
                   main_file(f, truncated());
                   recovery(f, recovered_doc());
                 },
                 true, "from recovery",
                 {"WARNING serialization: this project was read from recovered json file : P"},
                 [](const QString &f) {
                   // The damaged file is still there unchanged, unlike in the two cases where the
                   // main file was empty or missing.
                   EXPECT_EQ(read_file(f + "/project-data.json"), truncated());
                 }},
        ReadCase{"missing_main_file",
                 [](const QString &f) { recovery(f, recovered_doc()); },
                 true, "from recovery",
                 {"WARNING serialization: the project data file is missing, using recovering file : P",
                  "DEBUG serialization: this project was read from json file : P"},
                 [](const QString &f) {
                   EXPECT_EQ(read_file(f + "/project-data.json"), recovered_doc());
                 }},
        ReadCase{"no_file_at_all", [](const QString &) {}, false, "", {}},
        ReadCase{"both_broken",
                 [](const QString &f) {
                   // Neither file parses, so there is nothing to fall back on and the read throws.
                   // No warning is expected, as the line about the recovered file belongs to a
                   // successful recovery.
                   main_file(f, truncated());
                   recovery(f, "{\"name\": ");
                 },
                 false, "", {}},
        ReadCase{"both_empty",
                 [](const QString &f) {
                   // The warning comes before the recovery copy has been looked at, so it appears
                   // although the copy turns out to be empty too.
                   main_file(f, "");
                   recovery(f, "");
                 },
                 false, "",
                 {"WARNING serialization: the project data file seems empty, using recovering file : P"}},
        ReadCase{"empty_main_without_recovery",
                 [](const QString &f) { main_file(f, ""); }, false, "",
                 {"WARNING serialization: the project data file seems empty, using recovering file : P"}},
        ReadCase{"nan_values",
                 [](const QString &f) {
                   main_file(f, edited([](Json &d) {
                               // Standard JSON has no NaN or infinity, but Python's json module
                               // writes them as bare words, so the reader has to take them back as
                               // numbers.
                               d["reference_surface_area"] = std::nan("");
                               d["detail_size"] = -INFINITY;
                             }));
                 },
                 true, "kept", {"DEBUG serialization: this project was read from json file : P"},
                 [](const QString &) {
                   // Reads the project a second time. The log was compared before this function is
                   // called, so the additional lines do no harm.
                   const auto p = serialization::read_project_data_json("P").project;
                   EXPECT_TRUE(std::isnan(p->reference_surface_area.get<double>()));
                   EXPECT_EQ(p->detail_size.get<double>(), -INFINITY);
                 }},
        ReadCase{"name_differs_from_folder",
                 [](const QString &f) { main_file(f, valid_document("Q")); }, false, "",
                 {"DEBUG serialization: this project was read from json file : P",
                  "ERROR serialization: the project file of the folder P names the project \"Q\", "
                  "which is not its folder's name or not a valid name; the project is skipped"}},
        ReadCase{"name_pointing_outside",
                 [](const QString &f) { main_file(f, valid_document("../x")); }, false, "",
                 {"DEBUG serialization: this project was read from json file : P",
                  "ERROR serialization: the project file of the folder P names the project "
                  "\"../x\", which is not its folder's name or not a valid name; the project is "
                  "skipped"}},
        ReadCase{"count_above_entries",
                 [](const QString &f) {
                   // The count promises 3 entries and 2 follow. The main file parses, so the good
                   // recovery copy beside it is not used and the read fails; taking the copy would
                   // silently replace the user's newer file by an older state.
                   const QByteArray doc = edited([](Json &d) {
                     d["analysis_list"] = Json::array({3, analysis_entry("a"), analysis_entry("b")});
                   });
                   main_file(f, doc);
                   recovery(f, recovered_doc());
                 },
                 false, "", {"DEBUG serialization: this project was read from json file : P"}},
        ReadCase{"array_without_count",
                 [](const QString &f) {
                   // Even an empty list needs its leading count: [0] is a list without entries, []
                   // is an error.
                   main_file(f, edited([](Json &d) { d["analysis_list"] = Json::array(); }));
                 },
                 false, "", {"DEBUG serialization: this project was read from json file : P"}},
        ReadCase{"analysis_without_power_models",
                 [](const QString &f) {
                   // "power_models" is not among the keys that the reader fills in for older
                   // files, so an analysis without it makes the whole project unreadable.
                   main_file(f, edited([](Json &d) {
                               Json a = analysis_entry("a");
                               a.erase("power_models");
                               d["analysis_list"] = Json::array({1, a});
                             }));
                 },
                 false, "", {"DEBUG serialization: this project was read from json file : P"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ProjectReaderNames, RefusesAFolderNameThatIsNoPlainName) {
  test_support::ScopedAppState state;
  write_file(QDir(state.data_dir()).filePath("x/project-data.json"), valid_document("x"));
  EXPECT_THROW(serialization::read_project_data_json("../x"), serialization::Error);
  EXPECT_THROW(serialization::read_project_data_json("a/b"), serialization::Error);
}

// The document is valid and its name equals the folder's, so the blank in the name is the one
// thing left to refuse.
TEST(ProjectReaderNames, RefusesANameThatFailsTheNameCheck) {
  test_support::ScopedAppState state;
  write_file(project_dir("a b") + "/project-data.json", valid_document("a b"));
  EXPECT_THROW(serialization::read_project_data_json("a b"), serialization::Error);
}

// An unreadable main file: the reader falls back on the recovery copy and
// rewrites the main file from it.  File permissions must bind the caller.
void restores_an_unreadable_main_file() {
  test_support::ScopedAppState state;
  const QString f = project_dir("P");
  main_file(f, valid_document());
  recovery(f, recovered_doc());
  // Taking away the right to read while leaving the right to write gives a file that cannot be
  // opened for reading but can still be overwritten by its owner.
  QFile::setPermissions(f + "/project-data.json", QFileDevice::WriteOwner);
  // Checks the precondition first. For root the open would succeed, and the rest would then test
  // an ordinary read of the main file.
  ASSERT_FALSE(QFile(f + "/project-data.json").open(QIODevice::ReadOnly))
      << "this account reads files whatever their permissions";
  LogCapture log;
  EXPECT_EQ(serialization::read_project_data_json("P").project->comments, "from recovery");
  const auto lines = log.lines();
  // Nothing is filtered here, so the lines about created objects are among these. That is why only
  // the first two lines and the last one are compared, and the total is a minimum.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("ERROR could not read json file for : P  error :", 0), 0u);
  EXPECT_EQ(lines[1], "WARNING serialization: the project data file seems broken, using recovering file : P");
  EXPECT_EQ(lines.back(), "WARNING serialization: this project was read from recovered json file : P");
  // In contrast to a file that does not parse, an unreadable one is rewritten from the recovery
  // copy. Reading it here also shows that the account can open it again.
  EXPECT_EQ(read_file(f + "/project-data.json"), recovered_doc());
}

// Run by the test below in a child process as the account "nobody".
TEST(ProjectReaderPermissionsChild, DISABLED_RestoresAnUnreadableMainFile) {
  restores_an_unreadable_main_file();
}

TEST(ProjectReaderPermissions, RestoresAnUnreadableMainFileFromItsRecoveryCopy) {
  // Permission bits bind an ordinary account, so the steps can run right here. Only root needs the
  // detour through a child process.
  if (geteuid() != 0) {
    restores_an_unreadable_main_file();
    return;
  }
  // Root reads every file: the same steps run in a child that has dropped
  // its rights to those of "nobody", inside a folder it may write.
  const passwd *account = getpwnam("nobody");
  ASSERT_NE(account, nullptr) << "no account \"nobody\"";
  const uid_t uid = account->pw_uid;
  const gid_t gid = account->pw_gid;
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The folder belongs to root, so the child gets in through the rights for others. It needs all
  // three: to enter the folder, to read it and to create files in it.
  ASSERT_TRUE(QFile::setPermissions(
      home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Inherited, these two variables could lead the child to folders of the parent's account. TMPDIR
  // and HOME are set so that its temporary files go to the folder it can write.
  env.remove("NIMBREL_DATA_DIR");
  env.remove("XDG_RUNTIME_DIR");
  env.insert("TMPDIR", home.path());
  env.insert("HOME", home.path());
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // This runs in the child between fork and exec. The order matters: the groups go first and the
  // user last, because after setuid the process no longer has the right to change its groups. If a
  // step fails the child ends with 126, so the test does not go on with root's rights.
  child.setChildProcessModifier([uid, gid] {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
  });
  // The account may not reach the build folder (a checkout under /root): it
  // runs a copy of this program from the folder it can use.
  const QString program = home.filePath("test_program");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
  // Reading and executing are opened to others, since the copy belongs to root and the child runs
  // as another account.
  ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther));
  child.start(
      program,
      {"--gtest_also_run_disabled_tests",
       "--gtest_filter=ProjectReaderPermissionsChild.DISABLED_RestoresAnUnreadableMainFile"});
  // The limits are in milliseconds, 10 seconds to start and 60 to finish, so a child that hangs
  // fails the test and does not block the whole run.
  ASSERT_TRUE(child.waitForStarted(10'000)) << child.errorString().toStdString();
  ASSERT_TRUE(child.waitForFinished(60'000));
  const QByteArray out = child.readAll();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // The exit code alone is not enough: a googletest program whose filter matches nothing also ends
  // with 0. If the child test were renamed without the filter, only this line would notice.
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

TEST(ProjectReaderLists, KeepsTheFirstNEntriesAndSortsByLowerCaseName) {
  test_support::ScopedAppState state;
  main_file(project_dir("P"), edited([](Json &d) {
              // The count is 3 and 4 entries follow, so "zeta" is dropped. More entries than
              // announced are accepted, fewer are not. "Alpha" and "alpha" are equal in lower case
              // and are expected in the order they have in the file.
              d["analysis_list"] = Json::array({3, analysis_entry("beta"), analysis_entry("Alpha"),
                                                analysis_entry("alpha"), analysis_entry("zeta")});
            }));
  const auto data = serialization::read_project_data_json("P");
  ASSERT_EQ(data.analyses.size(), 3u);
  EXPECT_EQ(data.analyses[0]->name, "Alpha");
  EXPECT_EQ(data.analyses[1]->name, "alpha");
  EXPECT_EQ(data.analyses[2]->name, "beta");
  EXPECT_TRUE(data.geometries.empty());
}

TEST(ProjectReaderUpgrades, FillsInWhatOlderFilesLack) {
  test_support::ScopedAppState state;
  // The same object later supplies the expected defaults: a field missing from the file should get
  // the value that a new configuration has.
  geometry::Configuration cfg("c", "3D", "P", "g");
  Json c = serialization::configuration_to_json(cfg);
  for (const char *k : {"mass_units", "VLM_masses", "speedFactor", "blockmeshYrotate",
                        "clean_after_processing", "custom_exports", "solving_duration"})
    c.erase(k);
  c["rotors"] = Json::object();
  // Three rotors are stored without a "rotorInletMode", so the reader is expected to add one
  // "fixed" for each of them.
  c["rotors"]["model_name"] = {"a", "b", "c"};
  c["rotors"]["rotorRPM"] = {1, 2, 3};
  Json c2 = serialization::configuration_to_json(cfg);
  // The lists come back sorted by name. Calling the second one "d" fixes the places used below:
  // configurations[0] is the upgraded "c" and configurations[1] is this one.
  c2["name"] = "d";
  c2["rotors"]["rotorInletMode"] = {"local"};  // kept, even of another length
  geometry::Geometry geo("g", "3D", "", "P", Json::array(), Json::array(), Json::array(),
                         Json::array(), "m", {0.0, 0.0, 0.0}, {});
  Json g = serialization::geometry_to_json(geo);
  for (const char *k : {"part_translations", "main_parent", "other_parents"}) g.erase(k);
  model::Model power("p", "Power model (constant speed propeller)", "", "P");
  // The old key "RPM" is to be split into "RPM-ideal" and "RPM-max", both 3000. The 1 already
  // stored under "RPM-ideal" is there to show that the value of "RPM" replaces it.
  power.param_dict = {{"D", 0.5}, {"RPM", 3000}, {"RPM-ideal", 1}};
  model::Model airfoil("q", "Airfoil model", "", "P");
  // An airfoil model with the same key must keep it unchanged, since the split concerns the power
  // model's kind and not any model that has an "RPM".
  airfoil.param_dict = {{"RPM", 3000}};
  main_file(project_dir("P"), edited([&](Json &d) {
              d.erase("meshminLvl");
              d.erase("prism_expansion_ratio");
              d["configuration_list"] = Json::array({2, c, c2});
              d["geometry_list"] = Json::array({1, g});
              d["model_list"] = Json::array({2, serialization::model_to_json(power),
                                             serialization::model_to_json(airfoil)});
            }));
  const auto data = serialization::read_project_data_json("P");
  EXPECT_EQ(data.project->meshminLvl, "coarse");
  EXPECT_EQ(data.project->prism_expansion_ratio, 1.25);
  const auto &upgraded = *data.configurations[0];
  EXPECT_EQ(upgraded.rotors["rotorInletMode"], Json::array({"fixed", "fixed", "fixed"}));
  EXPECT_EQ(upgraded.mass_units, "kg");
  EXPECT_TRUE(upgraded.VLM_masses.empty());
  EXPECT_EQ(upgraded.speedFactor, cfg.speedFactor);
  EXPECT_EQ(upgraded.blockmeshYrotate, cfg.blockmeshYrotate);
  EXPECT_TRUE(upgraded.clean_after_processing);
  EXPECT_EQ(upgraded.solving_duration, cfg.solving_duration);
  EXPECT_EQ(data.configurations[1]->rotors["rotorInletMode"], Json::array({"local"}));
  EXPECT_EQ(data.geometries[0]->part_translations, Json::array());
  // A key missing from the file gives an unset parent and not an empty name, so a geometry from an
  // older file stays apart from one whose parent is known.
  EXPECT_FALSE(data.geometries[0]->main_parent.has_value());
  EXPECT_FALSE(data.geometries[0]->other_parents.has_value());
  // Compared as text on one line, which covers the order of the keys too: "RPM" is gone, and "D"
  // has kept its place in front.
  EXPECT_EQ(pyjson::dumps(data.models[0]->param_dict, -1),
            R"({"D": 0.5, "RPM-ideal": 3000, "RPM-max": 3000})");
  EXPECT_EQ(pyjson::dumps(data.models[1]->param_dict, -1), R"({"RPM": 3000})");
}

TEST(ProjectReaderUpgrades, FailsOnRotorsWithoutSpeedsOrOfAnotherKind) {
  test_support::ScopedAppState state;
  geometry::Configuration cfg("c", "3D", "P", "g");
  Json c = serialization::configuration_to_json(cfg);
  // An array in place of the object is one of the two failures; the empty object further down is
  // the other, as it has no "rotorRPM" from which the missing inlet modes could be filled in.
  c["rotors"] = Json::array();
  main_file(project_dir("P"), edited([&](Json &d) { d["configuration_list"] = Json::array({1, c}); }));
  EXPECT_THROW(serialization::read_project_data_json("P"), serialization::Error);
  c["rotors"] = Json::object();
  main_file(project_dir("P"), edited([&](Json &d) { d["configuration_list"] = Json::array({1, c}); }));
  EXPECT_THROW(serialization::read_project_data_json("P"), serialization::Error);
}

}  // namespace
