// The userdata files: objectives, settings, queue and cluster.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/pyjson.h"
#include "objectives/Objecti.h"
#include "platform/configuration.h"
#include "runs/Computer.h"
#include "serialization/serialization_test_support.h"
#include "serialization/userdata_files.h"
#include "support/test_support.h"

using namespace serialization_test;
using test_support::read_file;
using test_support::write_file;

namespace {

// Looks up data_dir at each call, so a ScopedAppState has to be alive first; otherwise the path
// would lie in whatever data folder app() names at that moment.
QString userdata(const char *name) {
  return QDir(app().data_dir).filePath(QString("userdata/") + name);
}

// GoogleTest builds a new fixture for each test, so no file passes from one test to the next. The
// folder is made through state but found through app(), so both have to name the same data folder.
class Userdata : public ::testing::Test {
 protected:
  void SetUp() override { QDir().mkpath(QDir(state.data_dir()).filePath("userdata")); }
  test_support::ScopedAppState state;
};

// Repeated calls give equal parameters, which lets a test compare against a fresh objective. They
// mix 100.0 and 25.0 with the integer 10, so a number that changes type shows in the file.
std::shared_ptr<objectives::Objecti> objective(const char *name, const char *type = "Mission") {
  Json parameters = Json::object();
  parameters["starting altitude"] = 100.0;
  parameters["mission steps"] = Json::array({Json::array({"Cruise over given time", 10, "at given velocity :", 25.0})});
  return std::make_shared<objectives::Objecti>(name, type, QString::fromUtf8("caf\u00e9"), parameters);
}

TEST_F(Userdata, ObjectivesAreWrittenAsPythonWritesThem) {
  serialization::write_objectives_data_json({objective("beta"), objective("Alpha", "Matrix")});
  const QByteArray expected = test_support::run_python(R"PY(
import json, sys
p = {"starting altitude": 100.0, "mission steps": [["Cruise over given time", 10, "at given velocity :", 25.0]]}
doc = {"last_line_index": 3,
       "1": {"name": "beta", "type": "Mission", "comments": "caf\u00e9", "parameters": p},
       "2": {"name": "Alpha", "type": "Matrix", "comments": "caf\u00e9", "parameters": p}}
sys.stdout.write(json.dumps(doc, indent=4))
)PY");
  EXPECT_EQ(read_file(userdata("objectives.json")), expected);
}

// Sorting happens on reading. Alpha and alpha are equal in lower case, so they have to keep their
// order in the file, which takes a stable sort.
TEST_F(Userdata, ObjectivesComeBackSortedByLowerCaseName) {
  serialization::write_objectives_data_json({objective("beta"), objective("Alpha"), objective("alpha")});
  const auto list = serialization::read_objectives_data_json();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->name, "Alpha");
  EXPECT_EQ(list[1]->name, "alpha");
  EXPECT_EQ(list[2]->name, "beta");
  EXPECT_EQ(list[0]->comments, QString::fromUtf8("caf\u00e9"));
  EXPECT_EQ(list[0]->parameters, objective("x")->parameters);
}

// A write replaces the whole document. After two objectives and then one, the size is 2:
// last_line_index and member 1. An empty list still writes an index of 1, which the reader takes
// as no objectives.
TEST_F(Userdata, AShorterListLeavesNoMemberOfTheLongerOne) {
  serialization::write_objectives_data_json({objective("a"), objective("b")});
  serialization::write_objectives_data_json({objective("b")});
  const Json doc = pyjson::loads(read_file(userdata("objectives.json")));
  EXPECT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc["last_line_index"], 2);
  serialization::write_objectives_data_json({});
  EXPECT_EQ(read_file(userdata("objectives.json")), "{\n    \"last_line_index\": 1\n}");
  EXPECT_TRUE(serialization::read_objectives_data_json().empty());
}

// The reader takes numbers from 1 up to but not including last_line_index. With an index of 2 that
// is member 1 alone; 0 and 2 are skipped though well formed.
TEST_F(Userdata, ObjectivesIgnoreMembersOutsideTheirNumbering) {
  write_file(userdata("objectives.json"),
             R"({"last_line_index": 2, "0": {"name": "zero", "type": "Mission", "comments": "", "parameters": {}},
                 "1": {"name": "one", "type": "Mission", "comments": "", "parameters": {}},
                 "2": {"name": "two", "type": "Mission", "comments": "", "parameters": {}}})");
  const auto list = serialization::read_objectives_data_json();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->name, "one");
}

// Every reader of the four files: a file it cannot parse is logged, left on
// disk as it is, and read as empty (the settings as the defaults).
struct BrokenCase {
  const char *label;
  const char *file;
  QByteArray content;
  // Does the reading itself, so it has to be called after the LogCapture exists or its log lines
  // are missed.
  std::function<bool()> read_is_empty;
  std::string log_start;
};
// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const BrokenCase &c, std::ostream *os) { *os << c.label; }
class BrokenUserdataFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenUserdataFile, IsLoggedKeptAndReadAsEmpty) {
  test_support::ScopedAppState state;
  const BrokenCase &c = GetParam();
  write_file(userdata(c.file), c.content);
  LogCapture log;
  EXPECT_TRUE(c.read_is_empty());
  const auto lines = log.lines();
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 can match at the start only, so this is a prefix test; the rest of the
  // line may vary. It looks at the first line logged, so nothing may be logged ahead of it.
  EXPECT_EQ(lines[0].rfind(c.log_start, 0), 0u) << lines[0];
  EXPECT_EQ(read_file(userdata(c.file)), c.content);
}

bool no_objectives() { return serialization::read_objectives_data_json().empty(); }
bool default_settings() { return serialization::read_settings_json() == configuration::default_settings(); }
bool empty_queue() { return serialization::read_queue_list() == Json::object(); }
bool empty_cluster() { return serialization::read_cluster_data() == Json::object(); }

// Most cases are damaged text, but two parse as JSON: the settings array is refused for its type,
// while objectives_missing_member promises members 1 and 2, has neither, and still counts as read,
// with a DEBUG line. The byte \xff never occurs in valid UTF-8. Labels become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenUserdataFile,
    ::testing::Values(
        BrokenCase{"objectives_empty", "objectives.json", "", no_objectives,
                   "ERROR serialization: objectives file could not be read"},
        BrokenCase{"objectives_cut", "objectives.json", "{\"last_line_index\": 2, \"1\": {", no_objectives,
                   "ERROR serialization: objectives file could not be read"},
        BrokenCase{"objectives_missing_member", "objectives.json", "{\"last_line_index\": 3}",
                   no_objectives, "DEBUG serialization: objectives have been read"},
        BrokenCase{"settings_cut", "settings.json", "{\"default_unit_mass\": ", default_settings,
                   "ERROR Software settings file could not be read. (Unknown Error)"},
        BrokenCase{"settings_not_an_object", "settings.json", "[1, 2]", default_settings,
                   "ERROR Software settings file could not be read. (Unknown Error)"},
        BrokenCase{"queue_empty", "queue.json", "", empty_queue,
                   "ERROR serialization: queue file could not be read. (Unknown Error)"},
        BrokenCase{"queue_cut", "queue.json", "{\"0\": [\"P\", ", empty_queue,
                   "ERROR serialization: queue file could not be read. (Unknown Error)"},
        BrokenCase{"queue_bad_bytes", "queue.json", "{\"0\": [\"\xff\", 1]}", empty_queue,
                   "ERROR serialization: queue file could not be read. (Unknown Error)"},
        BrokenCase{"cluster_empty", "cluster.json", "", empty_cluster,
                   "ERROR serialization: cluster data file could not be read. (Unknown Error)"},
        BrokenCase{"cluster_cut", "cluster.json", "{\"localhost\": [4, \"Idle\"", empty_cluster,
                   "ERROR serialization: cluster data file could not be read. (Unknown Error)"}),
    [](const auto &info) { return std::string(info.param.label); });

// Numbers are compared by value, so 4.0 counts as the default 4 and is not written. The unknown
// key is dropped without an error, and the reader fills in the defaults around the two stored
// values.
TEST_F(Userdata, SettingsKeepOnlyKnownKeysThatDifferFromTheDefaults) {
  Json settings = configuration::default_settings();
  settings["default_unit_mass"] = "lb";
  settings["default_CPU_cores"] = 4.0;           // equal to the default 4
  settings["default_unit_area"] = "ft\xc2\xb2";  // non-ASCII
  settings["not_a_setting"] = 1;
  EXPECT_EQ(serialization::update_settings_json(settings), "done");
  EXPECT_EQ(read_file(userdata("settings.json")),
            "{\n    \"default_unit_area\": \"ft\\u00b2\",\n    \"default_unit_mass\": \"lb\"\n}");
  const Json read = serialization::read_settings_json();
  EXPECT_EQ(read["default_unit_mass"], "lb");
  EXPECT_EQ(read["default_unit_area"], "ft\xc2\xb2");
  EXPECT_FALSE(read.contains("not_a_setting"));
}

// Unlike the writer, the reader keeps unknown keys: it starts from the defaults, overwrites the
// ones the file has and appends the rest. back() therefore depends on Json keeping insertion
// order.
TEST_F(Userdata, SettingsFileKeysTheDefaultsLackComeLast) {
  write_file(userdata("settings.json"), "{\"extra\": 1, \"default_unit_mass\": \"g\"}");
  const Json read = serialization::read_settings_json();
  EXPECT_EQ(read.size(), configuration::default_settings().size() + 1);
  EXPECT_EQ(read.back(), 1);
  EXPECT_EQ(read["default_unit_mass"], "g");
}

// An update replaces the file rather than merging into it, so the stored lb is gone after an empty
// object is saved.
TEST_F(Userdata, SettingsResetLeavesAnEmptyObject) {
  serialization::update_settings_json(Json{{"default_unit_mass", "lb"}});
  serialization::update_settings_json(Json::object());
  EXPECT_EQ(read_file(userdata("settings.json")), "{}");
  EXPECT_EQ(serialization::read_settings_json(), configuration::default_settings());
}

// Uses TEST, not the fixture, whose SetUp would create the folder. The three savers return "done"
// even here, so only the log tells of the failure; the four lines come in the order of the calls.
TEST(UserdataMissingFolder, WritesFailLoggedAndLeaveNoFile) {
  test_support::ScopedAppState state;  // no userdata folder
  LogCapture log;
  EXPECT_EQ(serialization::update_settings_json(Json::object()), "done");
  EXPECT_EQ(serialization::save_queue_list({}), "done");
  EXPECT_EQ(serialization::save_cluster_data({}), "done");
  serialization::write_objectives_data_json({});
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("ERROR Software settings file could not be updated.", 0), 0u);
  EXPECT_EQ(lines[1].rfind("ERROR serialization: Queue file could not be updated.", 0), 0u);
  EXPECT_EQ(lines[2].rfind("ERROR serialization: cluster data file could not be updated.", 0), 0u);
  EXPECT_EQ(lines[3].rfind("ERROR could not write json file for objectives, error :", 0), 0u);
  EXPECT_FALSE(QFileInfo::exists(userdata("settings.json")));
}

// Each pair is a run and its position, stored as project name and run ID. r1 and r3 both claim
// position 0, so the later r3 wins and the file has ["Q", 3] there. Later saves replace the whole
// file, and the project name comes back as UTF-8.
TEST_F(Userdata, QueueKeepsOrderAndTheLaterRunOfAPosition) {
  auto r1 = std::make_shared<run::Run>(1, QString::fromUtf8("P\u00e9"), "g", "c", 10);
  auto r2 = std::make_shared<run::Run>(2, "Q", "g", "c", 10);
  auto r3 = std::make_shared<run::Run>(3, "Q", "g", "c", 10);
  EXPECT_EQ(serialization::save_queue_list({{r1, 0}, {r2, 1}, {r3, 0}}), "done");
  EXPECT_EQ(read_file(userdata("queue.json")),
            "{\n    \"0\": [\n        \"Q\",\n        3\n    ],\n    \"1\": [\n        \"Q\",\n"
            "        2\n    ]\n}");
  serialization::save_queue_list({{r1, 0}});
  const Json queue = serialization::read_queue_list();
  EXPECT_EQ(queue["0"], Json::array({"P\xc3\xa9", 1}));
  serialization::save_queue_list({});
  EXPECT_EQ(read_file(userdata("queue.json")), "{}");
  EXPECT_EQ(serialization::read_queue_list(), Json::object());
}

// Bad members are dropped one by one and the others kept. A queue entry needs a text and an
// integer, so the ID "2" in quotes fails; a computer needs all four values, so b with two fails.
TEST_F(Userdata, QueueAndClusterDropMembersOfAnotherShape) {
  write_file(userdata("queue.json"), R"({"0": ["P", 1], "1": ["P", "2"], "2": 5})");
  EXPECT_EQ(serialization::read_queue_list().dump(), R"({"0":["P",1]})");
  write_file(userdata("cluster.json"), R"({"a": [4, "Idle", true, 1.0], "b": [4, "Idle"]})");
  EXPECT_EQ(serialization::read_cluster_data().dump(), R"({"a":[4,"Idle",true,1.0]})");
}

// again overwrites the values of local but keeps its place, so localhost stays first with 2 cores.
// Its last argument, the integer 2, is expected as 2.0 in the file. Comparing the whole log also
// shows that nothing else was logged.
TEST_F(Userdata, ClusterKeepsEachAddressOnceWithItsLatestValues) {
  auto local = std::make_shared<cluster::Computer>("localhost", 4, "Idle", true);
  auto busy = std::make_shared<cluster::Computer>("10.0.0.2", 8, "Processing Wing/run_3", false, 1.5);
  auto again = std::make_shared<cluster::Computer>("localhost", 2, "Unreachable", false, 2);
  LogCapture log;
  EXPECT_EQ(serialization::save_cluster_data({local, busy, again}), "done");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"DEBUG serialization: cluster data file has been updated."});
  const QByteArray expected = test_support::run_python(R"PY(
import json, sys
sys.stdout.write(json.dumps({"localhost": [2, "Unreachable", False, 2.0],
                             "10.0.0.2": [8, "Processing Wing/run_3", False, 1.5]}, indent=4))
)PY");
  EXPECT_EQ(read_file(userdata("cluster.json")), expected);
  const Json cluster = serialization::read_cluster_data();
  EXPECT_EQ(cluster["10.0.0.2"][1], "Processing Wing/run_3");
  EXPECT_EQ(cluster.begin().key(), "localhost");
}

// A missing file is a normal state, unlike a broken one: the readers give the same empty results
// or defaults but log nothing, not even a DEBUG line.
TEST_F(Userdata, MissingFilesReadAsEmptyWithoutALogLine) {
  LogCapture log;
  EXPECT_TRUE(serialization::read_objectives_data_json().empty());
  EXPECT_EQ(serialization::read_settings_json(), configuration::default_settings());
  EXPECT_EQ(serialization::read_queue_list(), Json::object());
  EXPECT_EQ(serialization::read_cluster_data(), Json::object());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
