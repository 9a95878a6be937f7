// The runs file: Python's bytes, the 39 fields read back, the recovery copy.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <optional>

#include "core/pyjson.h"
#include "serialization/serialization_test_support.h"
#include "support/test_support.h"

using namespace serialization_test;
using test_support::read_file;
using test_support::write_file;

namespace {

// U+00B2 lies outside ASCII, so the tests that use this name take such a character through both
// the folder path and the JSON text.
const QString kWing = QString::fromUtf8("Wing\u00b2");

QString runs_file(const QString &p = kWing) {
  return project_dir(p) + "/runs-data.json";
}
QString runs_recovery(const QString &p = kWing) {
  return project_dir(p) + "/runs-recovery.json";
}

TEST(RunsFile, IsWhatPythonsJsonModuleWritesForTheSameRuns) {
  test_support::ScopedAppState state;
  SampleProject sample;
  EXPECT_EQ(serialization::write_runs_data_json(kWing, sample.lists.run_list), kWing);
  const QString reference = QDir(state.data_dir()).filePath("runs-reference.json");
  // The script writes its own dump to the path it is given and prints "ok". ASSERT ends the test
  // here if it did not, since the byte comparison below needs that file.
  ASSERT_EQ(test_support::run_python(sample_runs_python(), {reference}), "ok\n");
  EXPECT_EQ(read_file(runs_file()), read_file(reference));
  // One write leaves two files with the same bytes; the recovery cases further down depend on that
  // second copy.
  EXPECT_EQ(read_file(runs_recovery()), read_file(runs_file()));
}

TEST(RunsFile, ReadsBackTheThirtyNineFieldsInFileOrder) {
  test_support::ScopedAppState state;
  SampleProject sample;
  serialization::write_runs_data_json(kWing, sample.lists.run_list);
  const auto runs = serialization::read_runs_data_json(kWing);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->ID, 1);
  EXPECT_EQ(runs[1]->ID, 4);
  for (std::size_t i = 0; i < 2; ++i) {
    // The writer gets the whole sample list, but entries 0 and 2 are the ones that come back.
    // Index i of the result therefore maps to 0 or 2 of the sample, and entry 1 must not appear.
    const auto &original = sample.lists.run_list[i == 0 ? 0 : 2];
    // Comparing the dumped text covers the whole record in one check, including the order of its
    // keys and whether a number is an integer or a float.
    EXPECT_EQ(pyjson::dumps(serialization::run_to_json(runs[i]->record())),
              pyjson::dumps(serialization::run_to_json(original->record())));
  }
  EXPECT_FALSE(runs[0]->speedFactor.has_value());
  EXPECT_FALSE(runs[0]->custom_exports.has_value());
  EXPECT_EQ(runs[1]->speedFactor, 10);
  EXPECT_EQ(runs[1]->blockmeshYrotate, 2.0);
  EXPECT_EQ(runs[1]->flight_mode, "hover");
}

// The runs file is written straight as text: it must be the dump of the
// entries run_to_json makes, and Python must read it back to the same text.
TEST(RunsFile, TextIsTheDumpOfItsEntriesWhateverTheirValues) {
  test_support::ScopedAppState state;
  serialization::RunList runs;
  auto plain = std::make_shared<run::Run>(3, kWing, "geo", "cfg", 30.0);
  // Text and numbers that are easy to write differently from Python: a quote, a backslash, a tab,
  // a letter outside ASCII and a character above U+FFFF, which JSON escapes as a surrogate pair.
  // Python writes the numbers as -0.0, 1e+16, 1e-05 and 0.30000000000000004.
  auto odd = std::make_shared<run::Run>(7, kWing, QString::fromUtf8("g\"\\\t\u00e9\U0001F680"),
                                        QString(), -0.0, 1e16, 1e-05, 0.1 + 0.2);
  odd->status = "Finished";
  // Python's json module writes NaN and -Infinity as bare words and reads them back, though
  // standard JSON has neither. As NaN is unequal to itself, the checks below compare text and not
  // values.
  odd->CD = std::numeric_limits<double>::quiet_NaN();
  odd->CL = -std::numeric_limits<double>::infinity();
  odd->Cmm = "0.0123";
  // An integer, a float and an empty object in one array: 1 must not turn into 1.0, and with an
  // indent Python still writes an empty object as {} on one line.
  odd->total_lift = Json::array({1, 2.5, Json::object()});
  odd->custom_exports =
      Json::object({{"forces", Json::array({"a", "b"})}, {"empty", Json::array()}});
  odd->solving_duration = Json::array({"1", "2", "3", "4", "5", "6"});
  odd->speedFactor = 4;
  odd->blockmeshYrotate = 2.5e-7;
  odd->progress = QString::fromUtf8("\u00b0 done\n");
  runs = {plain, odd};
  serialization::write_runs_data_json(kWing, runs);

  // The expected document is built entry by entry. Its keys are positions in the list counted from
  // 1, not run IDs: run 3 stands under "1" and run 7 under "2".
  Json doc = Json::object();
  doc["list_size"] = 2;
  doc["1"] = serialization::run_to_json(*plain);
  doc["2"] = serialization::run_to_json(*odd);
  const QByteArray text = read_file(runs_file());
  EXPECT_EQ(text, pyjson::dump_bytes(doc));
  // Python loads the file and dumps it with the same indent, so a number or escape that it would
  // write differently shows up as changed text. sys.stdout.write is used because print would add a
  // newline that the file does not end with.
  const QByteArray again = test_support::run_python(
      "import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1])), indent=4))",
      {runs_file()});
  EXPECT_EQ(again, text);
}

// An empty list still produces a file, with list_size 0 and no newline after the closing brace,
// and reading it gives an empty list, not an error.
TEST(RunsFile, AProjectWithoutRunsHoldsOnlyItsCount) {
  test_support::ScopedAppState state;
  serialization::write_runs_data_json("P", {});
  EXPECT_EQ(read_file(runs_file("P")), "{\n    \"list_size\": 0\n}");
  EXPECT_TRUE(serialization::read_runs_data_json("P").empty());
}

// "P" and "p" count as two projects. Of the two runs handed over, only run 3 is kept, and the run
// of "p" is dropped without a file being made for it.
TEST(RunsFile, RewriteKeepsOnlyTheProjectsRunsExactlyByName) {
  test_support::ScopedAppState state;
  auto mine = std::make_shared<run::Run>(3, "P", "g", "c", 10);
  auto other_case = std::make_shared<run::Run>(5, "p", "g", "c", 10);
  EXPECT_EQ(serialization::update_runs_json_file("P", {other_case, mine}), "P");
  const auto runs = serialization::read_runs_data_json("P");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]->ID, 3);
  EXPECT_FALSE(QFileInfo::exists(runs_file("p")));
}

TEST(RunsFile, RewriteRefusesWhenAFolderStandsInTheFilesPlace) {
  test_support::ScopedAppState state;
  // mkpath creates a folder at the very path of the runs file, along with the project folder above
  // it, so the project exists and only the file itself cannot be written.
  QDir().mkpath(runs_file("P"));
  EXPECT_THROW(serialization::update_runs_json_file("P", {}), serialization::Error);
  // A rewrite that fails on the main file must not leave a recovery file behind either.
  EXPECT_FALSE(QFileInfo::exists(runs_recovery("P")));
}

// "../P" would lead out of the folder that holds the projects. Writer and reader both have to
// throw, so neither may count on the other having checked the name.
TEST(RunsFile, RefusesANameThatIsNoFolderName) {
  test_support::ScopedAppState state;
  EXPECT_THROW(serialization::write_runs_data_json("../P", {}), serialization::Error);
  EXPECT_THROW(serialization::read_runs_data_json("../P"), serialization::Error);
}

// Makes an entry as an older file would hold it: a current entry is built first and twelve keys
// are then taken out, the six totals and six later members. A key added to run_to_json stays in
// the entry unless it is listed here too.
Json old_run_object() {
  run::Run r(7, "P", "g", "c", 30, 1.0, 0, 0, "sa", "Steady", "3Dsym", true);
  Json e = serialization::run_to_json(r.record());
  for (const char *k : {"total_drag", "total_sideforce", "total_lift", "total_rollmoment",
                        "total_pitchmoment", "total_yawmoment", "flight_mode", "rotation_rate",
                        "custom_exports", "solving_duration", "speedFactor", "blockmeshYrotate"})
    e.erase(k);
  e["velocity"] = 30;  // an integer, as older files may hold
  return e;
}

// list_size is passed apart from the runs so that a test can make the two disagree. Entries get
// the keys "1", "2" and so on, in array order.
QByteArray runs_document(const Json &runs, int list_size) {
  Json doc = Json::object();
  doc["list_size"] = list_size;
  for (std::size_t i = 0; i < runs.size(); ++i) doc[std::to_string(i + 1)] = runs[i];
  return pyjson::dump_bytes(doc);
}

TEST(RunsReader, FillsInTheMembersOfOlderFiles) {
  test_support::ScopedAppState state;
  write_file(runs_file("P"), runs_document(Json::array({old_run_object()}), 1));
  const auto runs = serialization::read_runs_data_json("P");
  ASSERT_EQ(runs.size(), 1u);
  const run::Run &r = *runs[0];
  EXPECT_EQ(r.total_drag, Json("TBD"));
  EXPECT_EQ(r.total_yawmoment, Json("TBD"));
  EXPECT_EQ(r.flight_mode, "horizontal-flight-with-ground-effect");
  EXPECT_EQ(r.rotation_rate, 0.0);
  EXPECT_FALSE(r.custom_exports || r.solving_duration || r.speedFactor || r.blockmeshYrotate);
  // Velocity was the integer 30 in the file but is held as a floating-point number, so writing the
  // runs again gives 30.0.
  serialization::write_runs_data_json("P", runs);
  EXPECT_TRUE(read_file(runs_file("P")).contains("\"velocity\": 30.0,"));
}

// total_drag decides whether the group is read. Without it, a lone total_sideforce is passed over
// and stays "TBD"; with it, the other five must be there too, or the read throws.
TEST(RunsReader, ReadsTheTotalsOnlyAsAGroup) {
  test_support::ScopedAppState state;
  Json partial = old_run_object();
  partial["total_sideforce"] = "1.0";
  write_file(runs_file("P"), runs_document(Json::array({partial}), 1));
  EXPECT_EQ(serialization::read_runs_data_json("P")[0]->total_sideforce, Json("TBD"));
  // Starts again from a fresh entry, because partial already carries total_sideforce.
  Json cut = old_run_object();
  cut["total_drag"] = "1.0";
  write_file(runs_file("P"), runs_document(Json::array({cut}), 1));
  EXPECT_THROW(serialization::read_runs_data_json("P"), serialization::Error);
}

struct CountCase {
  int list_size;
  int objects;
  int expected;  // -1: the read fails
};
// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// one as CountCase. A failing case is then shown as, say, "2 of 3" and not as raw bytes.
void PrintTo(const CountCase &c, std::ostream *os) {
  *os << c.list_size << " of " << c.objects;
}
class RunsCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RunsCount, FollowsListSize) {
  test_support::ScopedAppState state;
  Json runs = Json::array();
  // The entries are identical, ID included, so the expected counts also show that the reader does
  // not merge runs with the same ID.
  for (int i = 0; i < GetParam().objects; ++i) runs.push_back(old_run_object());
  write_file(runs_file("P"), runs_document(runs, GetParam().list_size));
  if (GetParam().expected < 0)
    EXPECT_THROW(serialization::read_runs_data_json("P"), serialization::Error);
  else
    EXPECT_EQ(serialization::read_runs_data_json("P").size(),
              static_cast<std::size_t>(GetParam().expected));
}

// list_size rules, not the number of entries. With 2 of 3 the third entry is ignored; with 3 of 2
// the key "3" is absent and the read fails; 0 and -1 both give an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, RunsCount,
                         ::testing::Values(CountCase{2, 3, 2}, CountCase{3, 2, -1},
                                           CountCase{0, 2, 0}, CountCase{-1, 1, 0}));

// A value of the wrong type must surface as serialization::Error, the same type the reader throws
// for missing entries.
TEST(RunsReader, RefusesAVelocityThatIsNoNumber) {
  test_support::ScopedAppState state;
  Json r = old_run_object();
  r["velocity"] = "fast";
  write_file(runs_file("P"), runs_document(Json::array({r}), 1));
  EXPECT_THROW(serialization::read_runs_data_json("P"), serialization::Error);
}

struct RecoveryCase {
  // Also used as the suffix of the test's name, where GoogleTest accepts only letters, digits and
  // underscores, and each label must be unique.
  const char *label;
  QByteArray main;  // "<missing>" for no file
  QByteArray recovery;
  int runs;  // -1: the read fails
  std::vector<std::string> log;
  // When true, the main file must end up with the bytes of the recovery file. When false, the main
  // file's content is not checked.
  bool main_restored;
};
void PrintTo(const RecoveryCase &c, std::ostream *os) {
  *os << c.label;
}
class RunsRecovery : public ::testing::TestWithParam<RecoveryCase> {};

// The recovery file holds two runs wherever the main file holds one, so the number of runs read
// tells which file they came from.
QByteArray two_runs() {
  return runs_document(Json::array({old_run_object(), old_run_object()}), 2);
}
QByteArray one_run() {
  return runs_document(Json::array({old_run_object()}), 1);
}

// The same faults end the same way whether the reader reads the files itself
// or takes them parsed ahead (start-up).
void check_recovery(const RecoveryCase &c, bool read_ahead) {
  test_support::ScopedAppState state;
  QDir().mkpath(project_dir("P"));
  // An empty byte array still creates a file, of length zero. That is a different case from no
  // file at all, and the two give different warnings.
  if (c.main != "<missing>") write_file(runs_file("P"), c.main);
  if (c.recovery != "<missing>") write_file(runs_recovery("P"), c.recovery);
  // Declared outside the if so that the read-ahead lives until the read below is done. It is
  // started only after both files are in place.
  std::optional<serialization::ReadAhead> ahead;
  if (read_ahead) ahead.emplace(QStringList{"P"});
  // Capturing starts after the setup, so c.log lists just what the read itself logs.
  LogCapture log;
  if (c.runs < 0) {
    EXPECT_THROW(serialization::read_runs_data_json("P"), serialization::Error);
  } else {
    EXPECT_EQ(serialization::read_runs_data_json("P").size(), static_cast<std::size_t>(c.runs));
  }
  std::vector<std::string> lines;
  // Lines that start with the run-creation message are dropped, as their number follows the runs
  // and not the recovery path; rfind with position 0 tests for a prefix.
  for (const auto &l : log.lines())
    if (l.rfind("DEBUG A run was created", 0) != 0) lines.push_back(l);
  EXPECT_EQ(lines, c.log);
  if (c.main_restored) {
    EXPECT_EQ(read_file(runs_file("P")), c.recovery);
  }
}

TEST_P(RunsRecovery, FallsBackToTheRecoveryCopy) {
  check_recovery(GetParam(), false);
}

TEST_P(RunsRecovery, FallsBackTheSameWayWhenReadAhead) {
  check_recovery(GetParam(), true);
}

// An empty or missing main file is first replaced by the recovery copy and then read as usual,
// hence the plain "json file" message. A truncated one, cut after 30 bytes, is not: its runs come
// straight from the recovery file, and the log says so. When neither file can be used the read
// throws, and only both_empty logs a warning before that.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunsRecovery,
    ::testing::Values(
        RecoveryCase{"main",
                     one_run(),
                     two_runs(),
                     1,
                     {"DEBUG serialization: the runs were read from json file : P"},
                     false},
        RecoveryCase{
            "empty_main",
            "",
            two_runs(),
            2,
            {"WARNING serialization: the runs data file seems empty, using recovering file : P",
             "DEBUG serialization: the runs were read from json file : P"},
            true},
        RecoveryCase{
            "missing_main",
            "<missing>",
            two_runs(),
            2,
            {"WARNING serialization: the runs data file is missing, using recovering file : P",
             "DEBUG serialization: the runs were read from json file : P"},
            true},
        RecoveryCase{
            "truncated_main",
            one_run().left(30),
            two_runs(),
            2,
            {"WARNING serialization: the runs data file seems broken, using recovering file : P",
             "DEBUG serialization: the runs were read from recovery json file : P"},
            false},
        RecoveryCase{
            "both_empty",
            "",
            "",
            -1,
            {"WARNING serialization: the runs data file seems empty, using recovering file : P"},
            false},
        RecoveryCase{"both_missing", "<missing>", "<missing>", -1, {}, false},
        RecoveryCase{"both_broken", "{", "[", -1, {}, false}),
    [](const auto &info) { return std::string(info.param.label); });

// Many runs are written in parts on several threads: the joined text is the
// dump of the entries, and reads back to the same runs.
TEST(RunsFile, ManyRunsWrittenInPartsGiveTheSameText) {
  test_support::ScopedAppState state;
  serialization::RunList runs;
  Json doc = Json::object();
  doc["list_size"] = 2500;
  // IDs run from 1 without gaps, so the ID doubles as the entry's key in doc. The steps of 7, 3
  // and 5 give entries of differing content and length; run 105 is the first to have all three
  // extras.
  for (int id = 1; id <= 2500; ++id) {
    auto r = std::make_shared<run::Run>(id, kWing, "geo", "cfg", 20.0 + id * 0.1, -4.0 + id % 17);
    // Free text may hold any character; names may not.
    if (id % 7 == 0) r->progress = QString::fromUtf8("r\u00e9sidu \U0001D6FC");
    if (id % 3 == 0) r->CD = std::to_string(id * 1e-4);
    if (id % 5 == 0) r->speedFactor = id;
    runs.push_back(r);
    doc[std::to_string(id)] = serialization::run_to_json(*r);
  }
  serialization::write_runs_data_json(kWing, runs);
  EXPECT_EQ(read_file(runs_file()), pyjson::dump_bytes(doc));
  const auto again = serialization::read_runs_data_json(kWing);
  ASSERT_EQ(again.size(), 2500u);
  // The last run shows that the final part was neither lost nor moved. 2500 is divisible by 5, so
  // its speedFactor is 2500.
  EXPECT_EQ(again[2499]->ID, 2500);
  EXPECT_EQ(again[2499]->speedFactor, 2500);
}

// A file replaced after the read-ahead began is read as it is now.
TEST(RunsFile, ReadAheadNeverHandsOverAnOutdatedFile) {
  test_support::ScopedAppState state;
  QDir().mkpath(project_dir("P"));
  write_file(runs_file("P"), one_run());
  // Made while the file holds one run. It stays alive through the read, so a result of 1 would
  // mean that the old content was handed over.
  const serialization::ReadAhead ahead(QStringList{"P"});
  write_file(runs_file("P"), two_runs());
  EXPECT_EQ(serialization::read_runs_data_json("P").size(), 2u);
}

// A file in another layout than the writer's (one line, another indent, other
// key orders, keys repeated or unknown) reads as its document says, read
// ahead or not: the runs of its entries as run_from_json makes them.
std::string runs_of_document(const Json &doc) {
  std::string out;
  // Entries are fetched by number and not in document order, so a layout with reordered keys still
  // gives the runs in the same sequence.
  for (int k = 1; k <= doc.at("list_size").get<int>(); ++k)
    out += pyjson::dumps(serialization::run_to_json(
               serialization::run_from_json(doc.at(std::to_string(k)))->record())) +
           "\n";
  return out;
}

// Reads through the real reader and returns text in the same form as runs_of_document, so the two
// strings can be compared directly. Each call starts its own read-ahead, which therefore sees the
// layout just written.
std::string runs_read_back(bool ahead) {
  std::optional<serialization::ReadAhead> read_ahead;
  if (ahead) read_ahead.emplace(QStringList{kWing});
  std::string out;
  for (const auto &r : serialization::read_runs_data_json(kWing))
    out += pyjson::dumps(serialization::run_to_json(r->record())) + "\n";
  return out;
}

TEST(RunsReader, ReadsEveryLayoutAsItsDocumentSays) {
  test_support::ScopedAppState state;
  SampleProject sample;
  serialization::write_runs_data_json(kWing, sample.lists.run_list);
  const QString original = QDir(state.data_dir()).filePath("original.json");
  // The copy is needed because every layout overwrites the runs file; each one starts from this
  // original and not from the layout before it.
  write_file(original, read_file(runs_file()));
  const std::string written = runs_of_document(pyjson::loads(read_file(original)));
  EXPECT_EQ(runs_read_back(false), written);
  EXPECT_EQ(runs_read_back(true), written);

  struct Layout {
    const char *label;
    const char *python;  // makes `d` (the original's document) into the text `t`
    bool same_document;  // as Python reads it
  };
  // In the repeated-key layout, the extra velocity of -1.0 goes in right after the ID, ahead of
  // the entry's real velocity. The later one wins, so the document stays the same.
  const Layout layouts[] = {
      {"one line", "t = json.dumps(d)", true},
      {"indent 2", "t = json.dumps(d, indent=2)", true},
      {"sorted keys", "t = json.dumps(d, indent=4, sort_keys=True)", true},
      {"count last", "n = d.pop('list_size'); d['list_size'] = n; t = json.dumps(d, indent=4)",
       true},
      {"repeated key, last wins",
       "t = json.dumps(d, indent=4).replace('\"ID\": 1,', '\"ID\": 1, \"velocity\": -1.0,', 1)",
       true},
      {"unknown key", "d['1']['extra'] = [1, {'a': None}]; t = json.dumps(d, indent=4)", false},
      {"entry without its totals",
       "[d['2'].pop(k) for k in list(d['2']) if k.startswith('total_')]; t = json.dumps(d, "
       "indent=4)",
       false},
  };
  for (const Layout &layout : layouts) {
    SCOPED_TRACE(layout.label);
    const QString code = QStringLiteral(
                             "import json, sys\n"
                             "d = json.load(open(sys.argv[1]))\n%1\n"
                             "open(sys.argv[2], 'w').write(t)\n"
                             "print(json.loads(t) == json.load(open(sys.argv[1])))\n")
                             .arg(QString::fromLatin1(layout.python));
    // Confirms that the layout is what its flag claims before the reader is tried on it. Python
    // compares dicts without regard to key order, so sorted keys and a count at the end still
    // print True.
    ASSERT_EQ(test_support::run_python(code, {original, runs_file()}),
              layout.same_document ? "True\n" : "False\n");
    const std::string wanted = runs_of_document(pyjson::loads(read_file(runs_file())));
    // Ties the expected text to the first write, so that a mistake in runs_of_document cannot pass
    // by agreeing with itself.
    if (layout.same_document) {
      EXPECT_EQ(wanted, written);
    }
    EXPECT_EQ(runs_read_back(false), wanted);
    EXPECT_EQ(runs_read_back(true), wanted);
  }
}

// What a killed write left beside the files goes when the files are read
// ahead, as when they are read one by one; other names stay.
TEST(RunsFile, ReadAheadClearsLeftoverTemporaryFiles) {
  test_support::ScopedAppState state;
  SampleProject sample;
  serialization::write_runs_data_json(kWing, sample.lists.run_list);
  const QDir folder(project_dir(kWing));
  // Temporary names have a leading dot, the file's name, another dot and six characters. These two
  // fit and must go.
  for (const char *name : {".runs-data.json.Ab12Cd", ".runs-recovery.json.zz99ZZ"})
    write_file(folder.filePath(name), "{");
  // Near misses that must stay: the first ends in eight characters instead of six, the second has
  // no leading dot.
  for (const char *name : {".runs-data.json.toolong7", "runs-data.json.Ab12Cd"})
    write_file(folder.filePath(name), "{");
  {
    const serialization::ReadAhead ahead(QStringList{kWing});
    EXPECT_EQ(serialization::read_runs_data_json(kWing).size(), 2u);
  }
  // Without QDir::Hidden the dot files would be left out on Unix, and a leftover could go
  // unnoticed. Sorting gives the list a fixed order to compare with.
  QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
  left.sort();
  EXPECT_EQ(left, QStringList({".runs-data.json.toolong7", "runs-data.json",
                               "runs-data.json.Ab12Cd", "runs-recovery.json"}));
}

}  // namespace
