// The run's status poll over run folders holding the case template's markers,
// and the failure marking.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "app/startup.h"
#include "core/AppState.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "support/test_support.h"

using test_support::read_file;
using test_support::write_file;

namespace {

// Results.csv: eight lines before the six coefficient rows; field 2 is the
// coefficient, field 5 the total.
QByteArray results_csv(int rows_with_totals = 6, int rows = 6) {
  QByteArray text;
  for (int i = 0; i < 8; ++i) text += "header line\n";
  const char *names[] = {"CD", "CY", "CL", "Cml", "Cmm", "Cmn"};
  for (int i = 0; i < rows; ++i) {
    // A first row reads CD, 0.01, x, y and 11.5, separated by tabs. The two spaces after the
    // coefficient are there to be trimmed: the tests expect exactly "0.01".
    text += QByteArray(names[i]) + "\t0.0" + QByteArray::number(i + 1) + "  \tx\ty";
    // Rows past this count end after four fields, which gives the short lines that the totals
    // tests need.
    if (i < rows_with_totals) text += "\t1" + QByteArray::number(i + 1) + ".5";
    text += "\n";
  }
  return text;
}

// Gives the tests one queued run, a data folder of its own and a short poll delay. A test writes
// marker files into the run folder, calls update_status once and then checks the run's fields and
// whether a new poll is armed.
class RunStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed day: a run stamped just before midnight still compares.
    run::set_date_source([] { return QDate(2024, 5, 7); });
    scoped_.state().refresh_delay = 0.02;  // seconds between polls
    run_ = std::make_shared<run::Run>(7, "Wing", "geo", "cfg", 30.0);
    run_->status = "Queued";
    scoped_.state().run_list.push_back(run_);
  }
  // Built from the run's project and number, so it must agree with the values passed to the run in
  // SetUp.
  QString folder() const { return scoped_.data_dir() + "/Wing/run_7"; }
  // The default content is a single space, as a marker counts by being there and not by what it
  // holds.
  void put(const QString &name, const QByteArray &content = " ") {
    write_file(folder() + "/" + name, content);
  }
  // Gives the date back to the system clock, so the fixed day does not reach the tests that
  // follow.
  void TearDown() override { run::set_date_source({}); }
  // A run that has never been polled may have no timer yet, which counts as not polling.
  bool polling() const { return run_->status_timer && run_->status_timer->isActive(); }

  test_support::ScopedAppState scoped_;
  std::shared_ptr<run::Run> run_;
};

// A missing folder is no failure: the run keeps its status. A folder that exists but holds no
// markers is treated differently, as a later test shows.
TEST_F(RunStatusTest, NoRunFolderChangesNothingAndArmsNothing) {
  run_->update_status();
  EXPECT_EQ(run_->status, "Queued");
  EXPECT_FALSE(polling());
}

TEST_F(RunStatusTest, FinishedRunReadsItsCoefficientsAndTotals) {
  put("runOK");
  put("runStatus", "100\n0\nAll done  \n");
  put("Results.csv", results_csv());
  run_->update_status();
  EXPECT_EQ(run_->status, "Finished");
  EXPECT_EQ(run_->completion_percentage, 100);
  // The progress line keeps its trailing spaces, while the percentage and the estimate are read as
  // numbers.
  EXPECT_EQ(run_->progress, "All done  ");
  EXPECT_EQ(run_->CD, "0.01");
  EXPECT_EQ(run_->Cmn, "0.06");
  EXPECT_EQ(run_->total_drag, "11.5");
  EXPECT_EQ(run_->total_yawmoment, "16.5");
  EXPECT_EQ(run_->arrival_time, "2024 May 07");
  EXPECT_FALSE(polling());
}

// Follows one run through three states. 120 seconds show as 2 minutes, and at 40 % no coefficients
// are read yet.
TEST_F(RunStatusTest, ProcessingRunShowsProgressAndKeepsPollingUntilAMarkerEndsIt) {
  put("runSTARTED");
  put("runStatus", " 40 \n120\nMeshing\n");
  run_->update_status();
  EXPECT_EQ(run_->status, "Processing");
  EXPECT_EQ(run_->completion_percentage, 40);
  EXPECT_EQ(run_->arrival_time, "ETA 2 min");
  EXPECT_EQ(run_->progress, "Meshing");
  EXPECT_EQ(run_->CD, "TBD");  // results only from 92 %
  EXPECT_TRUE(polling());

  put("runStatus", "95\n30\nSolving\n");
  put("Results.csv", results_csv());
  // Polls need the event loop, which runs while waiting here, so none can fall between the two
  // writes above. The wait is on the progress text because the status is Processing before and
  // after.
  ASSERT_TRUE(QTest::qWaitFor([&] { return run_->progress == "Solving"; }, 5000));
  EXPECT_EQ(run_->status, "Processing");
  EXPECT_EQ(run_->CL, "0.03");  // read while still processing
  EXPECT_TRUE(polling());

  // runSTARTED is still in the folder, so runOK must win over it.
  put("runOK");
  put("runStatus", "100\n0\nDone\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return run_->status == "Finished"; }, 5000));
  EXPECT_FALSE(polling());
}

// The folder exists but has no marker at all, so the poll itself declares the run failed and
// writes both the warning and runFAILED.
TEST_F(RunStatusTest, MissingMarkersFailTheRunAndLeaveWarningAndMarker) {
  QDir().mkpath(folder());
  run_->update_status();
  EXPECT_EQ(run_->status, "Failed");
  EXPECT_TRUE(run_->warning);
  EXPECT_EQ(read_file(folder() + "/logs/missing-files.warning"),
            "Warning: files seem to be missing from this run directory.");
  EXPECT_EQ(read_file(folder() + "/runFAILED"),
            "Error: files seem to be missing from this run directory.");
  EXPECT_FALSE(polling());
  // The next poll finds the marker and writes nothing again.
  put("logs/missing-files.warning", "kept");
  run_->update_status();
  EXPECT_EQ(read_file(folder() + "/logs/missing-files.warning"), "kept");
}

// The file name differs from the one the poll writes itself, so the flag does not depend on that
// particular name.
TEST_F(RunStatusTest, WarningFileSetsTheWarningFlag) {
  put("runSTARTED");
  put("logs/mesh.warning", "careful");
  run_->update_status();
  EXPECT_TRUE(run_->warning);
}

// When the first coefficient row has no fifth field, the file counts as one without totals: they
// stay TBD and the run still finishes.
TEST_F(RunStatusTest, TotalsAreLeftAloneWhenTheNinthLineHasFourFields) {
  put("runOK");
  put("runStatus", "100\n0\nDone\n");
  put("Results.csv", results_csv(0));
  run_->update_status();
  EXPECT_EQ(run_->status, "Finished");
  EXPECT_EQ(run_->CD, "0.01");
  EXPECT_EQ(run_->total_drag, "TBD");
}

// The first row has a total here, so totals are expected in all six. The third row lacks one, and
// the read fails there after drag and side force have been stored.
TEST_F(RunStatusTest, TotalsStopAtTheFirstShortLine) {
  put("runOK");
  put("runStatus", "100\n0\nDone\n");
  put("Results.csv", results_csv(2));
  run_->update_status();
  EXPECT_EQ(run_->total_drag, "11.5");
  EXPECT_EQ(run_->total_sideforce, "12.5");
  EXPECT_EQ(run_->total_lift, "TBD");
  EXPECT_EQ(run_->status, "Queued");  // the read failed: status kept, polled again
  EXPECT_TRUE(polling());
}

// Eight header lines and four rows leave out Cmm and Cmn. Percentage, progress and the first four
// coefficients are stored before the read fails, so they stay although the status does not change.
TEST_F(RunStatusTest, ShortResultsUnderRunOkKeepWhatWasReadAndPollAgain) {
  put("runOK");
  put("runStatus", "100\n0\nDone\n");
  put("Results.csv", results_csv(6, 4));  // twelve lines
  run_->update_status();
  EXPECT_EQ(run_->completion_percentage, 100);
  EXPECT_EQ(run_->progress, "Done");
  EXPECT_EQ(run_->Cml, "0.04");
  EXPECT_EQ(run_->Cmm, "TBD");
  EXPECT_EQ(run_->status, "Queued");
  EXPECT_TRUE(polling());
}

// An unreadable estimate clears the old text but does not stop the read: the progress line after
// it is still taken.
TEST_F(RunStatusTest, EstimateThatIsNotANumberEmptiesTheArrivalTime) {
  run_->arrival_time = "ETA 5 min";
  put("runSTARTED");
  put("runStatus", "50\nsoon\nSolving\n");
  run_->update_status();
  EXPECT_EQ(run_->arrival_time, "");
  EXPECT_EQ(run_->progress, "Solving");
  EXPECT_EQ(run_->completion_percentage, 50);
}

// 93 % is enough for results, yet CD stays TBD: without a third line the read ends before the
// coefficients. Percentage and estimate, 600 seconds or 10 minutes, are already set by then.
TEST_F(RunStatusTest, TwoLineStatusSetsCompletionAndEstimateOnly) {
  run_->progress = "before";
  put("runSTARTED");
  put("runStatus", "93\n600\n");
  put("Results.csv", results_csv());
  run_->update_status();
  EXPECT_EQ(run_->completion_percentage, 93);
  EXPECT_EQ(run_->arrival_time, "ETA 10 min");
  EXPECT_EQ(run_->progress, "before");
  EXPECT_EQ(run_->CD, "TBD");
  EXPECT_TRUE(polling());
}

// Marker combinations: which status a poll gives and whether it polls again.
struct MarkerCase {
  const char *name;
  QStringList markers;
  QByteArray run_status;  // empty: no runStatus file
  const char *status;
  // Tells a final state, or one where polling stops, from one where the timer must be running
  // after the poll.
  bool polls_again;
};
void PrintTo(const MarkerCase &c, std::ostream *os) {
  *os << c.name;
}

// Reuses the run and folder of the status tests, with one marker combination per case.
class RunMarkers : public RunStatusTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(RunMarkers, DecideStatusAndNextPoll) {
  const MarkerCase &c = GetParam();
  for (const QString &m : c.markers) put(m);
  if (!c.run_status.isEmpty()) put("runStatus", c.run_status);
  // Written for every case, so that a missing results file cannot be what decides the status.
  put("Results.csv", results_csv());
  run_->update_status();
  EXPECT_EQ(run_->status, c.status);
  EXPECT_EQ(polling(), c.polls_again);
}

// The markers have no simple ranking: runFAILED wins over runREADY, runOK over runFAILED, and
// runREADY over runOK. With runOK, a missing status file leaves the run queued without another
// poll, while an unreadable percentage leaves it queued and polls again.
INSTANTIATE_TEST_SUITE_P(
    Folders, RunMarkers,
    ::testing::Values(
        MarkerCase{"ready", {"runREADY"}, "", "Starting", true},
        MarkerCase{"ready_and_failed", {"runREADY", "runFAILED"}, "", "Failed", false},
        MarkerCase{"ok_and_failed", {"runOK", "runFAILED"}, "100\n0\nDone\n", "Finished", false},
        MarkerCase{"ready_and_ok", {"runREADY", "runOK"}, "100\n0\nDone\n", "Starting", true},
        MarkerCase{"ok_without_status_file", {"runOK"}, "", "Queued", false},
        MarkerCase{"ok_with_bad_percentage", {"runOK"}, "done\n0\nDone\n", "Queued", true},
        MarkerCase{"started_without_status_file", {"runSTARTED"}, "", "Processing", true},
        MarkerCase{"failed", {"runFAILED"}, "", "Failed", false}),
    [](const auto &info) { return std::string(info.param.name); });

struct EtaCase {
  double seconds;
  const char *text;
};
void PrintTo(const EtaCase &c, std::ostream *os) {
  *os << c.seconds << " s";
}

class Eta : public ::testing::TestWithParam<EtaCase> {};

TEST_P(Eta, Text) {
  EXPECT_EQ(run::eta_text(GetParam().seconds), GetParam().text);
}

// Below 3600 seconds the text is in whole minutes, from there on in hours with one decimal. Halves
// go to the even number: 150 s is 2.5 and gives 2, 90 s is 1.5 and also gives 2. 3599 s rounds up
// to 60 minutes, and a negative estimate shows as 1 minute.
INSTANTIATE_TEST_SUITE_P(Estimates, Eta,
                         ::testing::Values(EtaCase{60, "ETA 1 min"}, EtaCase{61, "ETA 1 min"},
                                           EtaCase{600, "ETA 10 min"}, EtaCase{3599, "ETA 60 min"},
                                           EtaCase{3600, "ETA 1.0 hr"}, EtaCase{5400, "ETA 1.5 hr"},
                                           EtaCase{-30, "ETA 1 min"}, EtaCase{150, "ETA 2 min"},
                                           EtaCase{90, "ETA 2 min"}));

// Python's time.strftime("%Y %b %d") is the reference of the date's text.
QString python_date_text(const QString &time_tuple) {
  // The argument is pasted into the script as Python source, so it can be a written-out tuple or a
  // call such as time.localtime(). Trimming removes the newline that print adds.
  return QString::fromUtf8(
             test_support::run_python("import time\nprint(time.strftime('%Y %b %d', " + time_tuple +
                                      "))\n"))
      .trimmed();
}

// Only year, month and day matter in the tuple, because the format reads nothing else. The days
// include a single-digit one to check the leading zero, as in 2024 May 07.
TEST(RunDate, FixedDaysReadAsPythonWritesThem) {
  for (const QDate day : {QDate(2024, 5, 7), QDate(1999, 12, 31), QDate(2031, 2, 1)}) {
    run::set_date_source([day] { return day; });
    EXPECT_EQ(run::today_text(), python_date_text(QString("(%1, %2, %3, 0, 0, 0, 0, 1, -1)")
                                                      .arg(day.year())
                                                      .arg(day.month())
                                                      .arg(day.day())));
  }
  run::set_date_source({});
}

// Python is asked before and after, so the test still holds when midnight passes between the
// calls: today's text must then equal one of the two.
TEST(RunDate, TheSystemClockGivesTodaysLocalDate) {
  const QString before = python_date_text("time.localtime()");
  const QString today = run::today_text();
  const QString after = python_date_text("time.localtime()");
  ASSERT_FALSE(before.isEmpty());
  EXPECT_TRUE(today == before || today == after) << today.toStdString();
}

// ----------------------------------------------------------- failure marking
TEST_F(RunStatusTest, FailingARunWithoutFolderMakesTheFolderWithItsMarker) {
  run_->setToFAILED();
  EXPECT_EQ(read_file(folder() + "/runFAILED"), "Run killed by the user.");
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList({"runFAILED"}));
  EXPECT_EQ(run_->status, "Failed");
  EXPECT_EQ(run_->arrival_time, "2024 May 07");
}

// The first message says why the run failed, so a later marking changes the status but does not
// overwrite it.
TEST_F(RunStatusTest, FailingKeepsAnEarlierFailureMessage) {
  put("runFAILED", "first");
  run::setToFAILED(*run_, "second");
  EXPECT_EQ(read_file(folder() + "/runFAILED"), "first");
  EXPECT_EQ(run_->status, "Failed");
}

// Adds a configuration folder with a marker and an old log, so the tests can see whether failing
// the run clears it, rebuilds it or leaves it alone.
class FailureMarkingTest : public RunStatusTest {
 protected:
  QString config() const { return scoped_.data_dir() + "/Wing/Geometries/geo/Configurations/cfg"; }
  void SetUp() override {
    // Overriding SetUp replaces the inherited one, so it is called here to create the run that the
    // tests use.
    RunStatusTest::SetUp();
    write_file(config() + "/cfgOK", " ");
    write_file(config() + "/logs/build.log", "old");
  }
  // Removes the writer because some tests install a lambda that refers to their local variables,
  // which are gone once the test ends.
  void TearDown() override { run::set_configuration_files_writer(nullptr); }
};

// runSTARTED together with NoSTL makes the failure clear the configuration, and with no part list
// given nothing is written in its place. NoSTL stays while runSTARTED is removed.
TEST_F(FailureMarkingTest, StartedRunWithoutStlClearsItsConfigurationFolder) {
  put("runSTARTED");
  put("NoSTL");
  run_->setToFAILED();
  EXPECT_FALSE(QFileInfo::exists(config()));
  EXPECT_FALSE(QFileInfo::exists(folder() + "/runSTARTED"));
  EXPECT_TRUE(QFileInfo::exists(folder() + "/NoSTL"));
  EXPECT_EQ(run_->status, "Failed");
}

TEST_F(FailureMarkingTest, GivenListsWriteTheConfigurationAfresh) {
  QStringList seen;
  // Stands in for the real writer: it records its arguments and creates no files, so the missing
  // cfgOK below shows that the old folder was cleared.
  run::set_configuration_files_writer([&](const QString &p, const QString &g, const QString &c,
                                          const QStringList &parts, const Json &) {
    seen << p << g << c << parts;
    return true;
  });
  put("runSTARTED");
  put("NoSTL");
  run::setToFAILED(*run_, "Run killed by the user.", {"ref_parts/A.stl"}, Json::array({1, 2}));
  EXPECT_EQ(seen, QStringList({"Wing", "geo", "cfg", "ref_parts/A.stl"}));
  EXPECT_FALSE(QFileInfo::exists(config() + "/cfgOK"));
}

TEST_F(FailureMarkingTest, StartUpInstallsTheConfigurationFilesWriter) {
  // Installs the real writer in place of a recording one.
  startup::install_run_hooks();
  put("runSTARTED");
  put("NoSTL");
  // The part is missing: the writer makes the input folder, logs the failed
  // copy and stops; the marking goes on.
  run::setToFAILED(*run_, "x", {"ref_parts/A.stl"}, Json::array({1}));
  EXPECT_TRUE(QFileInfo(config() + "/geometry-input").isDir());
  EXPECT_FALSE(QFileInfo::exists(config() + "/cfgOK"));
  EXPECT_EQ(run_->status, "Failed");
}

// One empty list is enough: although the second argument has an entry, the writer is not called
// and the folder is simply removed.
TEST_F(FailureMarkingTest, EmptyListsCountAsNotGiven) {
  bool called = false;
  run::set_configuration_files_writer([&](auto &&...) { return called = true; });
  put("runSTARTED");
  put("NoSTL");
  run::setToFAILED(*run_, "x", {}, Json::array({1}));
  EXPECT_FALSE(called);
  EXPECT_FALSE(QFileInfo::exists(config()));
}

// The counterpart of the tests above: NoSTL alone does not clear the configuration, so cfgOK must
// survive while the run is still marked as failed.
TEST_F(FailureMarkingTest, NoStlWithoutStartedMarkerLeavesTheConfigurationAlone) {
  put("NoSTL");
  run_->setToFAILED();
  EXPECT_TRUE(QFileInfo::exists(config() + "/cfgOK"));
  EXPECT_EQ(run_->status, "Failed");
}

}  // namespace
