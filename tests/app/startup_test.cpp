// The start-up steps over prepared data directories: folder order, loading of
// projects, runs, queue, objectives and cluster, the manual index, the scaling
// variables and the single-instance guard.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include "app/startup.h"
#include "core/AppState.h"
#include "core/Journex.h"
#include "core/Project.h"
#include "core/process.h"
#include "objectives/Objecti.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "serialization/project_files.h"
#include "serialization/userdata_files.h"
#include "support/test_support.h"

using test_support::read_file;
using test_support::write_file;

namespace {

// A fresh state whose logs also go to its own data directory.
class StartupTest : public ::testing::Test {
 protected:
  // The old value is read before it is overwritten, because TearDown has to put it back. The
  // loggers are reset after the variable is set, so that whatever log they open next belongs to
  // this test's directory; release_log() relies on that order.
  void SetUp() override {
    old_dir_ = qgetenv("NIMBREL_DATA_DIR");
    qputenv("NIMBREL_DATA_DIR", scoped_.data_dir().toUtf8());
    journex::reset_loggers_for_tests();
  }
  // The loggers are reset first, before the variable goes back, so that a later test does not go
  // on logging into this test's directory.
  void TearDown() override {
    journex::reset_loggers_for_tests();
    qputenv("NIMBREL_DATA_DIR", old_dir_);
  }
  AppState &state() { return scoped_.state(); }
  QString path(const QString &relative) const { return scoped_.data_dir() + "/" + relative; }
  // A test that expects no error compares this text with the empty string; the others search it
  // for one message.
  QString release_log() const { return read_file(path("userdata/logs/nimbrel-release.log")); }

  // A project folder with its project file and, when `runs` is given, its runs file.
  void make_project(const QString &name, const std::vector<int> &run_ids = {},
                    bool with_runs = true) {
    // The folder is written with the program's own serializer, so the loader is tested on files of
    // the format that the program itself makes. The tests for damaged files write their text by
    // hand instead.
    project::Project p(name, "VLM", "", "NA", "NA", "NA", "NA", "NA");
    serialization::write_project_data_json(p, {}, {}, {}, {});
    // An empty run_ids still writes a runs file, one with no runs in it. Passing with_runs as
    // false leaves the file out, which is the case that load_projects reports in the release log.
    if (!with_runs) return;
    serialization::RunList runs;
    for (int id : run_ids) runs.push_back(std::make_shared<run::Run>(id, name, "geo", "cfg", 30.0));
    serialization::write_runs_data_json(name, runs);
  }

  // The names come in list order, so one comparison with a vector checks which projects loaded and
  // also their order.
  std::vector<QString> project_names() {
    std::vector<QString> names;
    for (const auto &p : state().project_list) names.push_back(p->name);
    return names;
  }

  // GoogleTest builds a new fixture object for each test, so lists filled by one test are not seen
  // by the next. As a member it exists before SetUp, which needs its data directory, and outlives
  // TearDown.
  test_support::ScopedAppState scoped_;
  QByteArray old_dir_;
};

// Names are compared by the code units of their lower-case form: '1' is 0x31, '_' is 0x5F, 'a' is
// 0x61 and 'b' is 0x62. Without the lowering, 'A' (0x41) would put Alpha before _old.
TEST(StartupOrder, EntriesSortByLowerCaseCodeUnits) {
  EXPECT_EQ(startup::order_entries({"beta", "Alpha", "_old", "10"}),
            QStringList({"10", "_old", "Alpha", "beta"}));
}

// The sort has to be stable: wing, Wing and WING have the same lower-case key, so the listing
// order decides between them, while b still moves to the front.
TEST(StartupOrder, EqualLowerCaseNamesKeepTheirListingOrder) {
  EXPECT_EQ(startup::order_entries({"wing", "b", "Wing", "WING"}),
            QStringList({"b", "wing", "Wing", "WING"}));
  // The same two names the other way round, so a tie-break that prefers one letter case would fail
  // one of the two checks.
  EXPECT_EQ(startup::order_entries({"Wing", "wing"}), QStringList({"Wing", "wing"}));
}

// The folders are made in another order than the one expected, so the result shows the sorting.
// Runs follow their project's place: Alpha's run 3 comes first, then runs 1 and 2 of beta, while
// alpha2 adds none.
TEST_F(StartupTest, ProjectsLoadInFolderOrderWithTheirRuns) {
  make_project("beta", {1, 2});
  make_project("Alpha", {3});
  make_project("alpha2", {});
  // A plain file in the data directory, and below it a folder that has a runs file but no project
  // file, must both be passed over without an error line.
  write_file(path("stray.txt"), "not a project");
  QDir().mkpath(path("runs_only"));
  write_file(path("runs_only/runs-data.json"), "{\"list_size\": 0}");

  startup::load_projects(state());

  EXPECT_EQ(project_names(), (std::vector<QString>{"Alpha", "alpha2", "beta"}));
  // The fatal form stops the test here when the count is wrong, before the lines below index into
  // the list.
  ASSERT_EQ(state().run_list.size(), 3u);
  EXPECT_EQ(state().run_list[0]->parent_project_name, "Alpha");
  EXPECT_EQ(state().run_list[1]->ID, 1);
  EXPECT_EQ(state().run_list[2]->ID, 2);
  EXPECT_EQ(release_log(), "");
}

// A missing runs file costs the project its runs but not its place in the list.
TEST_F(StartupTest, ProjectWithoutRunsFileLoadsAndItsFolderIsNamedInTheReleaseLog) {
  make_project("NoRuns", {}, false);
  startup::load_projects(state());
  EXPECT_EQ(project_names(), (std::vector<QString>{"NoRuns"}));
  EXPECT_TRUE(state().run_list.empty());
  // The text is matched literally. It spells runs_data.json with an underscore, whereas the file
  // on disk is named runs-data.json, so a change of the message has to be made here too.
  EXPECT_TRUE(release_log().contains(
      " - __main__ - ERROR - serialization: could not find runs_data.json for : NoRuns\n"))
      << release_log().toStdString();
}

// Broken sorts before Good, so the failure comes first and the loader has to carry on after it.
// With the damaged folder last, a loader that stopped at the first error would pass as well.
TEST_F(StartupTest, UnreadableProjectIsPassedOverAndTheOthersLoad) {
  make_project("Good", {1});
  QDir().mkpath(path("Broken"));
  write_file(path("Broken/project-data.json"), "{ not json");
  write_file(path("Broken/runs-data.json"), "also broken");

  ASSERT_NO_THROW(startup::load_projects(state()));
  EXPECT_EQ(project_names(), (std::vector<QString>{"Good"}));
  EXPECT_EQ(state().run_list.size(), 1u);
}

// Damage in the runs file weighs less than damage in the project file: the project stays and just
// its runs are lost. make_project leaves the runs file out here so that the broken one can be
// written in its place.
TEST_F(StartupTest, UnreadableRunsFileLeavesTheProjectLoadedWithoutRuns) {
  make_project("P", {}, false);
  write_file(path("P/runs-data.json"), "{ broken");
  ASSERT_NO_THROW(startup::load_projects(state()));
  EXPECT_EQ(project_names(), (std::vector<QString>{"P"}));
  EXPECT_TRUE(state().run_list.empty());
}

// Each key is a queue position and each value a project name with a run ID. Position 2 names a
// project that does not exist and position 5 an ID that beta lacks, so both are dropped. What
// stays is run 2 at position 3, then run 1 at position 1: neither sorted nor renumbered.
TEST_F(StartupTest, QueueEntriesMatchRunsKeepTheirPositionsAndFileOrder) {
  make_project("beta", {1, 2});
  write_file(path("userdata/queue.json"),
             R"({"3": ["beta", 2], "1": ["beta", 1], "2": ["deleted", 7], "5": ["beta", 9]})");
  // The projects have to be loaded first, because queue entries are looked up among the runs
  // already in run_list.
  startup::load_projects(state());
  startup::load_queue(state());

  ASSERT_EQ(state().queue_list.size(), 2u);
  EXPECT_EQ(state().queue_list[0].first.get(), state().run_list[1].get());  // the same object
  EXPECT_EQ(state().queue_list[0].second, 3);
  EXPECT_EQ(state().queue_list[1].first.get(), state().run_list[0].get());
  EXPECT_EQ(state().queue_list[1].second, 1);
}

// Both projects have a run 1, and A's is loaded first. A lookup by ID alone would return A's run,
// so the name check is what makes this pass.
TEST_F(StartupTest, QueueEntryMatchesOnProjectNameAndRunId) {
  make_project("A", {1});
  make_project("B", {1});
  write_file(path("userdata/queue.json"), R"({"1": ["B", 1]})");
  startup::load_projects(state());
  startup::load_queue(state());
  ASSERT_EQ(state().queue_list.size(), 1u);
  EXPECT_EQ(state().queue_list[0].first->parent_project_name, "B");
}

// With no file to read, the list still gets one entry, built from defaults, so code that needs the
// local machine finds it on a first start.
TEST_F(StartupTest, WithoutClusterFileOnlyTheLocalComputerExists) {
  startup::load_cluster(state());
  ASSERT_EQ(state().computer_list.size(), 1u);
  const auto &local = *state().computer_list[0];
  EXPECT_EQ(local.IP_adress, "localhost");
  EXPECT_EQ(local.cores_for_NS, 4);  // the built-in default_CPU_cores
  EXPECT_EQ(local.status, "Unreachable");
  EXPECT_FALSE(local.queue_processing);
  EXPECT_EQ(local.CPU_speed_Coef, 1.0);
}

TEST_F(StartupTest, ClusterComputersComeBackWithQueueProcessingOffAndLocalhostIsAddedLast) {
  write_file(
      path("userdata/cluster.json"),
      R"({"LocalHost": [8, "Idle", true, 1.5], "127.0.0.1": [2, "Unreachable", false, 1.0]})");
  startup::load_cluster(state());
  ASSERT_EQ(state().computer_list.size(), 3u);
  EXPECT_EQ(state().computer_list[0]->IP_adress, "LocalHost");
  EXPECT_EQ(state().computer_list[0]->cores_for_NS, 8);
  EXPECT_EQ(state().computer_list[0]->status, "Idle");
  // The file says true for this computer, so false shows that the flag is switched off on loading
  // and not copied.
  EXPECT_FALSE(state().computer_list[0]->queue_processing);
  EXPECT_EQ(state().computer_list[0]->CPU_speed_Coef, 1.5);
  EXPECT_EQ(state().computer_list[1]->IP_adress, "127.0.0.1");
  EXPECT_EQ(state().computer_list[2]->IP_adress, "localhost");
}

// Two cores, not the built-in four, show that the stored entry is kept and not replaced by the
// default one.
TEST_F(StartupTest, StoredLocalhostIsNotAddedTwiceAndKeepsItsCores) {
  write_file(path("userdata/cluster.json"), R"({"localhost": [2, "Idle", true, 1.0]})");
  startup::load_cluster(state());
  ASSERT_EQ(state().computer_list.size(), 1u);
  EXPECT_EQ(state().computer_list[0]->cores_for_NS, 2);
}

TEST_F(StartupTest, ObjectivesAreRead) {
  // The writer is given the list and no path, so the folder for its file is made beforehand.
  QDir().mkpath(path("userdata"));
  serialization::write_objectives_data_json(
      {std::make_shared<objectives::Objecti>("m1", "Mission", "", Json::object())});
  startup::load_objectives(state());
  ASSERT_EQ(state().objectives_list.size(), 1u);
  EXPECT_EQ(state().objectives_list[0]->name, "m1");
}

// This is the first start of the program: load_saved_data runs over a directory without any of the
// files and must still end with usable lists.
TEST_F(StartupTest, EmptyDataDirectoryGivesEmptyListsAndTheLocalComputer) {
  startup::load_saved_data(state());
  EXPECT_TRUE(state().project_list.empty());
  EXPECT_TRUE(state().run_list.empty());
  EXPECT_TRUE(state().queue_list.empty());
  EXPECT_TRUE(state().objectives_list.empty());
  ASSERT_EQ(state().computer_list.size(), 1u);
}

TEST_F(StartupTest, RunsArePolledAfterLoading) {
  make_project("P", {1});
  // The marker in the run's own folder decides the status, so the run must come out as Failed
  // although make_project never sets that status.
  write_file(path("P/run_1/runFAILED"), "boom");
  startup::load_saved_data(state());
  ASSERT_EQ(state().run_list.size(), 1u);
  EXPECT_EQ(state().run_list[0]->status, "Failed");
}

// A finished or failed run can no longer change: its folder is not looked at
// (its markers would otherwise turn it back to "Starting") and it gets no timer.
TEST_F(StartupTest, OnlyRunsThatCanStillChangeArePolled) {
  // The project is built by hand here, since make_project has no way to give a run a status.
  project::Project p("P", "VLM", "", "NA", "NA", "NA", "NA", "NA");
  serialization::write_project_data_json(p, {}, {}, {}, {});
  serialization::RunList runs;
  // The run with a given id takes entry id - 1, so runs 1 and 2 are over while 3 and 4 can still
  // change.
  const char *statuses[] = {"Finished", "Failed", "Processing", "Queued"};
  for (int id = 1; id <= 4; ++id) {
    auto r = std::make_shared<run::Run>(id, "P", "geo", "cfg", 30.0);
    r->status = statuses[id - 1];
    runs.push_back(r);
    // All four folders get the same marker, which a poll turns into "Starting". The status after
    // loading therefore tells which runs were polled.
    write_file(path(QStringLiteral("P/run_%1/runREADY").arg(id)), "");
  }
  // A run whose folder does not exist has nothing to be read from.
  auto unstarted = std::make_shared<run::Run>(5, "P", "geo", "cfg", 30.0);
  unstarted->status = "Queued";
  runs.push_back(unstarted);
  serialization::write_runs_data_json("P", runs);
  startup::load_saved_data(state());
  ASSERT_EQ(state().run_list.size(), 5u);
  EXPECT_EQ(state().run_list[4]->status, "Queued");
  EXPECT_EQ(state().run_list[4]->status_timer, nullptr);
  const auto &loaded = state().run_list;
  EXPECT_EQ(loaded[0]->status, "Finished");
  EXPECT_EQ(loaded[0]->status_timer, nullptr);
  EXPECT_EQ(loaded[1]->status, "Failed");
  EXPECT_EQ(loaded[1]->status_timer, nullptr);
  // Indexes 2 and 3 are runs 3 (Processing) and 4 (Queued). Both must have read their marker and
  // be left with a running timer.
  for (int k : {2, 3}) {
    EXPECT_EQ(loaded[k]->status, "Starting");
    ASSERT_NE(loaded[k]->status_timer, nullptr);
    EXPECT_TRUE(loaded[k]->status_timer->isActive());
  }
}

// ------------------------------------------------------------------ manual
struct ManualLine {
  // It becomes the end of the test's name, so it may hold just letters, digits and underscores and
  // must differ from the other cases.
  const char *name;
  QString line;
  // When false, the line must give an empty index, and key and page are not looked at.
  bool gives_entry;
  QString key;
  // The bare page name; the test puts "/m/" before it, as "/m" is the folder it passes to the
  // parser.
  QString page;
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const ManualLine &c, std::ostream *os) {
  *os << c.name;
}

class ManualIndexLine : public ::testing::TestWithParam<ManualLine> {};

// One line goes in, so at most one entry may come out. The size is asserted before begin() is
// dereferenced.
TEST_P(ManualIndexLine, GivesItsKeyAndPage) {
  const ManualLine &c = GetParam();
  const auto index = startup::parse_manual_index(c.line, "/m");
  if (!c.gives_entry) {
    EXPECT_TRUE(index.empty());
    return;
  }
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index.begin()->first.toStdString(), c.key.toStdString());
  EXPECT_EQ(index.begin()->second, "/m/" + c.page);
}

// The key is what follows the first blank of the link text: "4.3 Navigation bar" gives "Navigation
// bar", and "Index", which has no blank, gives an empty key. Without a closing </A> the title runs
// to the end of the line and keeps its line feed, a carriage return being dropped. Blanks and tabs
// may stand before HREF, but other text may not; a lower-case href or a page with an anchor gives
// no entry.
INSTANTIATE_TEST_SUITE_P(
    Lines, ManualIndexLine,
    ::testing::Values(
        ManualLine{"chapter", "  HREF=\"node12.html\">4.3 Navigation bar</A>\n", true,
                   "Navigation bar", "node12.html"},
        ManualLine{"number_dropped", "HREF=\"node3.html\">2 Projects</A>", true, "Projects",
                   "node3.html"},
        ManualLine{"single_word", "HREF=\"node4.html\">Index</A>", true, "", "node4.html"},
        ManualLine{"anchor", "HREF=\"node5.html#SECTION0001\">3 Things</A>", false, "", ""},
        ManualLine{"title_runs_on", "HREF=\"node6.html\">5 Runs on\n", true, "Runs on\n",
                   "node6.html"},
        ManualLine{"carriage_return", "HREF=\"node6.html\">5 Runs on\r\n", true, "Runs on\n",
                   "node6.html"},
        ManualLine{"first_of_two_links",
                   "HREF=\"node7.html\">6 First</A> <A HREF=\"node8.html\">7 Second</A>", true,
                   "First", "node7.html"},
        ManualLine{"lower_case_marker", "href=\"node9.html\">8 Lower</A>", false, "", ""},
        ManualLine{"tabs_before", "\t\tHREF=\"node10.html\">9 Tabbed</A>", true, "Tabbed",
                   "node10.html"},
        ManualLine{"not_first_on_line", "<LI><A HREF=\"node11.html\">10 Inline</A>", false, "",
                   ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Two chapters with one title share a key, so the second replaces the first: one entry is left and
// it points to node3.html.
TEST(ManualIndex, LaterTitleWins) {
  const auto index = startup::parse_manual_index(
      "HREF=\"node2.html\">1 Same</A>\nHREF=\"node3.html\">2 Same</A>\n", "/m");
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index.at("Same"), "/m/node3.html");
}

// This reads the real manual from the resources folder, so it fails when a regenerated manual no
// longer has a chapter with this exact title or its pages move.
TEST(ManualIndex, ShippedManualHasTheNavigationBarChapter) {
  const QString dir = QStringLiteral(NIMBREL_RESOURCES_DIR) + "/user_manual";
  const auto index = startup::read_manual_index(dir);
  ASSERT_TRUE(index.count("Navigation bar"));
  EXPECT_TRUE(QFileInfo::exists(index.at("Navigation bar")));
  EXPECT_TRUE(QFileInfo::exists(dir + "/Manuel.html"));
}

// The fixture is needed for its log directory. An absent table of contents, read from node1.html,
// is reported and leads to an empty index instead of an exception.
TEST_F(StartupTest, MissingManualGivesAnEmptyIndexAndOneErrorLine) {
  const QString dir = path("nowhere/user_manual");
  EXPECT_TRUE(startup::read_manual_index(dir).empty());
  EXPECT_TRUE(release_log().contains("ERROR - Cannot find user manual table of contents : " + dir +
                                     "/node1.html\n"))
      << release_log().toStdString();
}

// ------------------------------------------------------------------ scaling
struct ScaleCase {
  const char *name;
  // Kept as JSON because the setting may be a number, a number written as text, other text or
  // absent.
  Json stored;
  bool valid;
  // Without a value no factor is to be set, either because the coefficient comes to 1 or because
  // it is unusable; valid tells these two apart.
  std::optional<QString> factor;
};
void PrintTo(const ScaleCase &c, std::ostream *os) {
  *os << c.name;
}

class ScaleFactor : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleFactor, FollowsTheRoundedCoefficient) {
  const ScaleCase &c = GetParam();
  // It starts as false, so a case that expects true passes only if the call wrote it.
  bool valid = false;
  EXPECT_EQ(startup::scale_factor_text(c.stored, &valid), c.factor);
  EXPECT_EQ(valid, c.valid);
}

// Rounding decides whether a factor is needed: 1.004 counts as 1 and gives none. The text itself
// is not padded to a fixed number of decimals, so 1.2 gives "1.2" and the integer 2 gives "2".
INSTANTIATE_TEST_SUITE_P(Settings, ScaleFactor,
                         ::testing::Values(ScaleCase{"one", 1.0, true, std::nullopt},
                                           ScaleCase{"rounds_to_one", 1.004, true, std::nullopt},
                                           ScaleCase{"quarter_more", 1.25, true, QString("1.25")},
                                           ScaleCase{"as_stored_not_formatted", 1.2, true,
                                                     QString("1.2")},
                                           ScaleCase{"whole_number", 2, true, QString("2")},
                                           ScaleCase{"number_text", "1.5", true, QString("1.5")},
                                           ScaleCase{"not_a_number", "big", false, std::nullopt},
                                           ScaleCase{"missing", Json(), false, std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartupTest, ScaleCoefficientThatIsNotANumberFallsBackToTheDefault) {
  // Both variables are cleared first; a value from the shell that runs the tests could otherwise
  // satisfy or spoil the checks below.
  const test_support::ScopedEnv scale("QT_SCALE_FACTOR", std::nullopt);
  const test_support::ScopedEnv auto_scale("QT_AUTO_SCREEN_SCALE_FACTOR", std::nullopt);
  Json settings = Json::object();
  settings["UI_scale_coef"] = "big";
  ASSERT_NO_THROW(startup::set_scaling_environment(settings));
  EXPECT_EQ(qgetenv("QT_AUTO_SCREEN_SCALE_FACTOR"), "1");
  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
  EXPECT_TRUE(release_log().contains("UI_scale_coef is not a number"));

  // The same settings object with a usable number now sets the factor, so the earlier fallback
  // leaves nothing behind that blocks it.
  settings["UI_scale_coef"] = 1.25;
  startup::set_scaling_environment(settings);
  EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.25");
}

// The argument names a folder that is not the program's own, so a result taken from it would
// differ from the path Qt reports.
TEST(ProgramFolder, IsTheFolderOfTheRunningProgramWhateverTheCommandLineSays) {
  EXPECT_EQ(startup::program_folder("somewhere/else/Nimbrel"),
            QCoreApplication::applicationDirPath());
}

// ------------------------------------------------------------ single instance
TEST(SingleInstance, SecondGuardOnTheSameDataDirectoryIsRefused) {
  QTemporaryDir dir;
  auto first = startup::take_single_instance_guard(dir.path());
  ASSERT_TRUE(first);
  // The first guard is still held, so the same directory is refused even within one process.
  EXPECT_FALSE(startup::take_single_instance_guard(dir.path()));
  QTemporaryDir other;
  EXPECT_TRUE(startup::take_single_instance_guard(other.path()));
  // Releasing the first guard frees the directory, so the last line can take it again. Without
  // this step it would be refused like the second attempt.
  first.reset();
  EXPECT_TRUE(startup::take_single_instance_guard(dir.path()));
}

// The built program is started as a real process against a directory that this test already holds.
TEST(SingleInstance, SecondProgramPrintsLoadingAndEndsWithStatusOneWithoutWindow) {
  QTemporaryDir dir;
  auto guard = startup::take_single_instance_guard(dir.path());  // stands for the first program
  ASSERT_TRUE(guard);
  process::ProcessSpec request;
  request.program = QStringLiteral(NIMBREL_EXECUTABLE);
  // The child gets a copy of the full environment with two values replaced, so other settings it
  // may need to start are kept.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("NIMBREL_DATA_DIR", dir.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  request.environment = env;
  // The limit of 60 seconds keeps a program that opened its window by mistake from blocking the
  // tests; the timed_out check then shows it.
  request.timeout_ms = 60'000;
  const auto result = process::run_process(request);
  ASSERT_TRUE(result.started) << result.error.toStdString();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1);
  // The comparison is exact: the "launching GUI..." line, which a normal start prints next, must
  // not appear.
  EXPECT_EQ(result.std_out, "loading data...\n");
}

}  // namespace
