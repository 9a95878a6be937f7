#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include "vlm/analysis_runs.h"
#include "vlm/avl_scripts.h"
#include "vlm/listing_readers.h"
#include "vlm_test_support.h"

namespace {

using vlm_test::EngineTest;

// Run n takes the n-th value of each list, so all lists are cut to one length: with runs = 1 the
// angle of attack keeps 4.0 and pitch keeps -2.0. The argument must lie between 0 and 3, because
// the iterator begin() + runs may not pass the end.
Json custom_params(int runs = 3) {
  Json p = {{"aoa_angles", {4.0, 8.0, 0.5}},     {"aoy_angles", {0.0, 2.0, 0.00001}},
            {"pitch_angles", {-2.0, 3.0, 0.0}},  {"yaw_angles", {0.0, 0.0, 0.0}},
            {"roll_angles", {0.0, 5.0, -2.0}},   {"flaps_angles", {0.0, 0.0, 0.0}},
            {"airbrake_angles", {0.0, 0.0, 0.0}}};
  for (auto &[key, list] : p.items()) list.erase(list.begin() + runs, list.end());
  return p;
}

class AnalysisRun : public EngineTest {};

TEST_F(AnalysisRun, AerodynamicsWritesSeventeenListingsAndTwoPages) {
  put_geometry("fw_aero");
  const auto a = analysis("fw_aero", "Aerodynamics-and-sideslip");
  const vlm::RunOutcome outcome = vlm::run_VLM_analysis(a);
  ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString() << log_.dump();
  if (stand_in()) {
    EXPECT_EQ(text("fake_avl.keys"), vlm::aerodynamics_script("fw_aero"));
  }
  for (const QString &listing : vlm::aerodynamics_listings("fw_aero")) EXPECT_TRUE(exists(listing));
  EXPECT_TRUE(exists("fw_aero_1.png"));
  EXPECT_TRUE(exists("fw_aero_2.png"));
  EXPECT_EQ(vlm::check_analysis_status(a), 100);
  // AVL's output, then Ghostscript's, in the analysis log.
  const QString log = text("fw_aero.log");
  EXPECT_TRUE(log.startsWith("\n ====")) << log.left(80).toStdString();
  EXPECT_TRUE(log.contains("\nGPL Ghostscript"));  // on a line of its own
  // AVL's last prompt ends in "c>  " without a line break. Ghostscript's text is added to the same
  // log and would run on behind that prompt if no break were put between them.
  EXPECT_FALSE(log.contains("c>  GPL Ghostscript"));
  EXPECT_TRUE(log_.has("debug|starting VLM analysis processing : " +
                       (folder_ + "/fw_aero.avl").toStdString()));
  // The listings are AVL's force listings: the readers take them.
  EXPECT_EQ(vlm::read_surface_forces(text("fw_aero.aoa3aos0")).size(), 2u);
}

TEST_F(AnalysisRun, StabilityDerivatives) {
  put_geometry("fw_stab", "fw_stab.avl");
  const auto a = analysis("fw_stab", "Stability and control derivatives (VLM)");
  ASSERT_TRUE(vlm::run_VLM_analysis(a).ok) << log_.dump();
  if (stand_in()) {
    EXPECT_EQ(text("fake_avl.keys"), vlm::stability_script("fw_stab"));
  }
  const QStringList values = vlm::read_static_derivatives(a);
  ASSERT_EQ(values.size(), 52);
  if (stand_in()) {
    EXPECT_EQ(values[27], "0.017337");
  }  // pitch is d01 in the stand-in's listing too
  EXPECT_EQ(vlm::check_analysis_status(a), 100);
}

TEST_F(AnalysisRun, ForwardLimitWithThePitchCommand) {
  put_geometry("fw_fwd", "fw_fwd.avl");
  // The five command angles are pitch, yaw, roll, flaps and airbrake, in that order, so -3.0 is a
  // pitch command and the others ask for nothing.
  const auto a = analysis("fw_fwd", "Forward long. stab. limit (VLM)",
                          {{"command_angles", {-3.0, 0.0, 0.0, 0.0, 0.0}}});
  ASSERT_TRUE(vlm::run_VLM_analysis(a).ok) << log_.dump();
  if (stand_in()) {
    EXPECT_EQ(text("fake_avl.keys"),
              vlm_test::relative_script(vlm_test::fixture_text("fw_fwd.keys")));
  }
  for (const QString &listing : vlm::forward_listings("fw_fwd")) EXPECT_TRUE(exists(listing));
  EXPECT_EQ(vlm::check_analysis_status(a), 100);
}

TEST_F(AnalysisRun, CustomRunsAndTheirResults) {
  put_geometry("fw_custom", "fw_custom.avl");
  const auto a = analysis("fw_custom", "Custom (VLM)", custom_params());
  ASSERT_TRUE(vlm::run_VLM_analysis(a).ok) << log_.dump();
  if (stand_in()) {
    EXPECT_EQ(text("fake_avl.keys"),
              vlm_test::relative_script(vlm_test::fixture_text("fw_custom.keys")));
  }
  const auto rows = vlm::read_custom_results(a);
  ASSERT_EQ(rows.size(), 3u);
  // The rows follow the run numbers: run 1 is at 4 degrees and run 2 at 8 degrees, so lift must
  // grow from the first row to the second.
  EXPECT_GT(rows[1].CL, rows[0].CL);
  EXPECT_EQ(vlm::check_analysis_status(a), 100);
}

TEST_F(AnalysisRun, CustomResultsKeepTheSignOfTouchingNumbers) {
  NIMBREL_NEEDS_STAND_IN();
  put_geometry("big", "fw_custom.avl");
  set_modes("bigvalues");
  const auto a = analysis("big", "Custom (VLM)", custom_params(1));
  ASSERT_TRUE(vlm::run_VLM_analysis(a).ok) << log_.dump();
  // Fixed-width columns leave no blank before a wide negative number, and a number too wide for
  // its column prints as asterisks. Splitting at blanks would give one unreadable word; the reader
  // has to find 0.189, then -28.0609, then a value that is absent.
  ASSERT_TRUE(text("big.run_1").contains("    0.189-28.0609********"))
      << text("big.run_1").toStdString();
  const auto rows = vlm::read_custom_results(a);
  ASSERT_EQ(rows.size(), 1u);
  const auto surfaces = vlm::read_surface_forces(text("big.run_1"));
  ASSERT_EQ(surfaces.size(), 2u);
  EXPECT_DOUBLE_EQ(surfaces[0].CL(), -28.0609);
  EXPECT_FALSE(surfaces[0].coefficients[1].has_value());  // "********"
  // A row holds the sum over both surfaces, so the large negative lift must arrive with its sign;
  // a lost minus would shift the sum by about 56.
  EXPECT_NEAR(rows[0].CL, -28.0609 + surfaces[1].CL(), 1e-12);
  EXPECT_NEAR(rows[0].CD, 0.01 + surfaces[1].CD(), 1e-12);
}

TEST_F(AnalysisRun, OldResultsAreRemovedFirstSoAvlIsNeverAskedToAppend) {
  put_geometry("fw_fwd", "fw_fwd.avl");
  // If a listing already exists, AVL asks whether to append or overwrite, and takes the next line
  // of the script as the answer. From there on the script would be out of step, so old listings
  // have to go before AVL starts.
  for (const QString &listing : vlm::forward_listings("fw_fwd")) touch(listing);
  touch("fw_fwd_2.png");
  // The run does not make a third page, so this file can only vanish by being removed beforehand;
  // page 2 would be overwritten in any case.
  touch("fw_fwd_3.png");
  // A marker left by an earlier failure would keep the status at failed even after a good run.
  touch("fw_fwd.failed");
  const auto a = analysis("fw_fwd", "Forward long. stab. limit (VLM)",
                          {{"command_angles", {0.0, 0.0, 0.0, 0.0, 0.0}}});
  ASSERT_TRUE(vlm::run_VLM_analysis(a).ok) << log_.dump();
  EXPECT_FALSE(text("fw_fwd.log").contains("File exists"));
  EXPECT_FALSE(exists("fw_fwd_3.png"));
  EXPECT_FALSE(exists("fw_fwd.failed"));
  EXPECT_TRUE(text("fw_fwd.aoa6").contains("Surface Forces"));
}

TEST_F(AnalysisRun, PercentInTheNameReachesGhostscriptDoubled) {
  put_geometry("wing 50%");
  const auto a = analysis("wing 50%", "Stability derivatives (static, VLM)");
  ASSERT_TRUE(vlm::run_VLM_analysis(a).ok) << log_.dump();
  // Ghostscript reads the output name as a format in which %01d is the page number. The percent
  // sign of the analysis name must therefore be doubled, "./wing 50%%_%01d.png", to give "wing
  // 50%_1.png".
  EXPECT_TRUE(exists("wing 50%_1.png"));
  EXPECT_TRUE(exists("wing 50%_2.png"));
}

TEST_F(AnalysisRun, ManualAnalysesOnlyLoseTheirLogAndThePlot) {
  touch("m.log");
  touch("plot.ps");
  const auto outcome = vlm::run_VLM_analysis(analysis("m", "Manual"));
  // The ran flag tells a type with nothing to run from a run that failed.
  EXPECT_FALSE(outcome.ran);
  EXPECT_FALSE(exists("m.log"));
  EXPECT_FALSE(exists("plot.ps"));
  EXPECT_FALSE(exists("fake_avl.runs"));
  // These types have no progress to measure, so the answer is no value at all, not 0, which stands
  // for a run without results so far.
  EXPECT_EQ(vlm::check_analysis_status(analysis("m", "Manual")), std::nullopt);
  EXPECT_EQ(vlm::check_analysis_status(analysis("m", "Dynamic stability (VLM)")), std::nullopt);
}

TEST_F(AnalysisRun, StartedOnAWorkerItCountsAsRunningUntilDone) {
  put_geometry("fw_aero");
  const auto a = analysis("fw_aero", "Aerodynamics-and-sideslip");
  touch("fw_aero_2.png");  // stale: must not show as finished meanwhile
  vlm::start_VLM_analysis(a);
  // Asked right after the start, so the analysis must be registered as running before
  // start_VLM_analysis returns, not when the worker gets round to it.
  EXPECT_TRUE(vlm::is_analysis_running(folder_, "fw_aero"));
  EXPECT_NE(vlm::check_analysis_status(a), 100);
  // The worker is polled for two minutes at most. If it hangs, the loop ends and the status check
  // below fails, so the test program does not wait for ever.
  QDeadlineTimer deadline(120'000);
  while (vlm::is_analysis_running(folder_, "fw_aero") && !deadline.hasExpired())
    QThread::msleep(20);
  EXPECT_EQ(vlm::check_analysis_status(a), 100) << log_.dump();
}

// ---------------------------------------------------------------------------
// Failures: every switch of the stand-in ends "failed" with a reason.

struct FailureCase {
  const char *mode;
  const char *reason_part;
  int avl_timeout_ms = 60'000;
};
// GoogleTest finds this function by the argument's type and prints the mode in its messages;
// otherwise it would show the bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os) {
  *os << c.mode;
}

class AnalysisRunFailure : public EngineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AnalysisRunFailure, EndsFailedWithALoggedReason) {
  NIMBREL_NEEDS_STAND_IN();
  put_geometry("fw_aero");
  set_modes(GetParam().mode);
  // The job is built separately here because the time limit is set on the job and cannot be given
  // through the analysis.
  vlm::AnalysisJob job = vlm::make_analysis_job(analysis("fw_aero", "Aerodynamics-and-sideslip"));
  job.timeouts.avl_ms = GetParam().avl_timeout_ms;
  const vlm::RunOutcome outcome = vlm::run_VLM_analysis(job);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains(GetParam().reason_part)) << outcome.reason.toStdString();
  EXPECT_EQ(vlm::check_analysis_status(folder_, "fw_aero", "Aerodynamics-and-sideslip", {}),
            vlm::analysis_failed);
  EXPECT_EQ(vlm::analysis_failure_reason(folder_, "fw_aero"), outcome.reason);
  EXPECT_TRUE(log_.has_prefix("error|VLM analysis fw_aero failed : ")) << log_.dump();
  // Matters above all for the rows that hang: reporting a timeout is not enough, the process has
  // to be ended too.
  EXPECT_TRUE(avl_gone());
  // A marker left behind would be taken for an interrupted run by the next status check.
  EXPECT_FALSE(exists("fw_aero.running"));
}

// Faults are noticed at different stages: an early exit, a missing plot, missing listings, a
// missing second page and a time limit. The "nolistings" row also fixes which file is named, the
// first in the order of the listings. The modes double as test names, so they must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Switches, AnalysisRunFailure,
                         ::testing::Values(FailureCase{"exit1", "Cannot open display"},
                                           FailureCase{"noplot", "no plot.ps"},
                                           FailureCase{"exists", "listing(s) less than expected"},
                                           FailureCase{"nolistings",
                                                       "first missing: fw_aero.aoa-12aos0"},
                                           FailureCase{"badload", "listing(s) less than expected"},
                                           FailureCase{"onepage", "no page fw_aero_2.png"},
                                           FailureCase{"hang", "did not finish", 2'000},
                                           FailureCase{"hang_at_plot", "did not finish", 4'000}),
                         [](const auto &info) { return std::string(info.param.mode); });

TEST_F(AnalysisRun, AMissingGeometryFileOrAvlFailsTheRun) {
  const auto a = analysis("nothing", "Aerodynamics-and-sideslip");
  const auto outcome = vlm::run_VLM_analysis(a);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("no geometry file"));
  EXPECT_EQ(vlm::check_analysis_status(a), vlm::analysis_failed);

  // With the geometry now in place, only the program itself is left to fail.
  put_geometry("fw_aero");
  vlm_test::ScopedEnv avl("NIMBREL_AVL_PATH", "/nonexistent/avl");
  const auto b = analysis("fw_aero", "Aerodynamics-and-sideslip");
  const auto missing = vlm::run_VLM_analysis(b);
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.reason.contains("could not be started")) << missing.reason.toStdString();
  EXPECT_TRUE(log_.has("warning|VLM analysis failed.")) << log_.dump();
  // AVL never started, so there is no output and no log file is left either.
  EXPECT_FALSE(exists("fw_aero.log"));
}

TEST_F(AnalysisRun, GhostscriptFailureIsLoggedAndLeavesTheAvlLog) {
  put_geometry("fw_aero");
  // /bin/false starts normally and exits with status 1, so AVL does its part and only the page
  // conversion fails.
  vlm_test::ScopedEnv gs("NIMBREL_GS_PATH", "/bin/false");
  const auto outcome = vlm::run_VLM_analysis(analysis("fw_aero", "Aerodynamics-and-sideslip"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(log_.has_prefix("error|subprocess error : Command '['/bin/false', '-dBATCH'"))
      << log_.dump();
  EXPECT_FALSE(text("fw_aero.log").contains("Ghostscript"));
  // The line break after AVL's last prompt is there even though Ghostscript added nothing.
  EXPECT_TRUE(text("fw_aero.log").endsWith("\n"));
}

TEST_F(AnalysisRun, ALongNameIsRefusedBeforeAvlWouldRejectIt) {
  // The bare name is within the limit of 123 characters; with ".avl" it has 124. Checking the
  // analysis name alone would therefore let it through.
  const QString name = QString(120, 'w');
  put_geometry(name);
  const auto outcome = vlm::run_VLM_analysis(analysis(name, "Aerodynamics-and-sideslip"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("longer than AVL's 123")) << outcome.reason.toStdString();
}

TEST_F(AnalysisRun, ANameWhoseListingsPassAvlsFieldIsRefusedBeforeAvlStarts) {
  // 70 + ".STaoa0aos0" is 81 characters: AVL would cut the listing's name.
  const QString name = QString(70, 's');
  put_geometry(name, "fw_stab.avl");
  const auto outcome = vlm::run_VLM_analysis(analysis(name, "Stability derivatives (static, VLM)"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("AVL keeps only 80")) << outcome.reason.toStdString();
  // The reason names the whole listing, not just the analysis, so a user can see which file is too
  // long.
  EXPECT_TRUE(outcome.reason.contains(name + ".STaoa0aos0"));
  EXPECT_FALSE(exists("fake_avl.runs"));
  EXPECT_EQ(vlm::analysis_failure_reason(folder_, name), outcome.reason);
  // Custom listings ".run_<n>" count with their longest number.
  Json params = custom_params(1);
  const QString custom = QString(75, 'c');  // + ".run_1" = 81
  put_geometry(custom, "fw_custom.avl");
  // The room for a name depends on the number of runs: ".run_1" leaves 74 of the 80 characters,
  // while ten runs, ending in ".run_10", would leave 73.
  EXPECT_FALSE(vlm::run_VLM_analysis(analysis(custom, "Custom (VLM)", params)).ok);
  EXPECT_FALSE(exists("fake_avl.runs"));
}

TEST_F(AnalysisRun, AMissingAirfoilIsRefusedBeforeAvlStarts) {
  put_geometry("fw_stab", "fw_stab.avl");
  // Must come after put_geometry; in the other order the file could be back in the folder when the
  // run starts.
  QFile::remove(folder_ + "/af0012.dat");
  const auto outcome =
      vlm::run_VLM_analysis(analysis("fw_stab", "Stability derivatives (static, VLM)"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("af0012.dat")) << outcome.reason.toStdString();
  EXPECT_FALSE(exists("fake_avl.runs"));
  // The refusal is recorded like any other failure, so the status reports it although no program
  // was started.
  EXPECT_EQ(
      vlm::check_analysis_status(folder_, "fw_stab", "Stability derivatives (static, VLM)", {}),
      vlm::analysis_failed);
}

TEST_F(AnalysisRun, AvlsAirfoilNotFoundLineFailsTheRun) {
  NIMBREL_NEEDS_STAND_IN();
  // The airfoil file is present here, so the check before the run passes and the fault shows up
  // only in AVL's output. AVL goes on after this message, so the output has to be searched for it;
  // the listings and the exit status are no proof.
  set_modes("airfoil_missing");
  put_geometry("fw_stab", "fw_stab.avl");
  const auto outcome =
      vlm::run_VLM_analysis(analysis("fw_stab", "Stability derivatives (static, VLM)"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("Airfoil file not found")) << outcome.reason.toStdString();
  EXPECT_TRUE(outcome.reason.contains("af0012.dat"));
  EXPECT_TRUE(log_.has("warning|VLM analysis failed.")) << log_.dump();
}

TEST_F(AnalysisRun, AnAvlCrashIsAnErrorWithItsExitStatus) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("segv");
  put_geometry("fw_stab", "fw_stab.avl");
  const auto outcome =
      vlm::run_VLM_analysis(analysis("fw_stab", "Stability derivatives (static, VLM)"));
  EXPECT_FALSE(outcome.ok);
  // 139 is 128 + 11, the shell's way of reporting a process ended by signal 11. The reason gives
  // the status, while the log names the signal.
  EXPECT_TRUE(outcome.reason.contains("exit status 139")) << outcome.reason.toStdString();
  EXPECT_TRUE(log_.has_prefix("error|subprocess error : AVL crashed: ended by signal 11"))
      << log_.dump();
  // A crash must not be logged as an ordinary ending as well.
  EXPECT_FALSE(log_.has_prefix("info|AVL ended with exit status"));
}

TEST_F(AnalysisRun, NoDisplayIsTheReasonGiven) {
  NIMBREL_NEEDS_STAND_IN();  // a real AVL would need a display for every other test
  vlm_test::ScopedEnv no_display("DISPLAY", "");
  put_geometry("fw_stab", "fw_stab.avl");
  const auto outcome =
      vlm::run_VLM_analysis(analysis("fw_stab", "Stability derivatives (static, VLM)"));
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("Cannot open display")) << outcome.reason.toStdString();
}

TEST_F(AnalysisRun, AnOldAvlIsWarnedAboutAndTheWarningKept) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("v332");
  put_geometry("fw_stab", "fw_stab.avl");
  const auto a = analysis("fw_stab", "Stability derivatives (static, VLM)");
  const auto outcome = vlm::run_VLM_analysis(a);
  // An old version is a warning only: the run still succeeds, and the text is returned, logged and
  // kept for later questions.
  EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
  EXPECT_TRUE(outcome.warning.contains("AVL 3.32 is older than 3.36"));
  EXPECT_EQ(vlm::analysis_warning(a), outcome.warning);
  EXPECT_TRUE(log_.has("warning|" + outcome.warning.toStdString()));
  set_modes("");
  EXPECT_TRUE(vlm::run_VLM_analysis(a).ok);
  EXPECT_EQ(vlm::analysis_warning(a), "");  // the next run's own
}

// Names read from files may hold anything a shell or Ghostscript would act on:
// none of it may run.  The real Ghostscript makes the pages; it refuses to
// write a file whose name looks like its pipe or device forms even behind
// "./", which fails that run but runs nothing.
TEST_F(AnalysisRun, HostileNamesRunNothing) {
  const QString data_dir = state_.data_dir();
  // The places where a command run from the VLM folder could leave its file. "|cd ..;cd ..;touch
  // X" climbs two levels, which leads to the data directory.
  const QStringList places = {folder_, data_dir + "/fwproj", data_dir, QDir::currentPath()};
  auto made_by_a_command = [&](const QString &place) {
    // "touch X" through a pipe would leave "X" or, given the page pattern, "X_1.png".
    return QDir(place).entryList({"X", "X_*"}, QDir::Files | QDir::Hidden | QDir::System);
  };
  // The search must find nothing at the start, or a later find could not be blamed on a run.
  for (const QString &place : places) ASSERT_TRUE(made_by_a_command(place).isEmpty());
  struct Case {
    QString name;
    bool pages;  // Ghostscript writes its pages
  };
  // The first three names begin with a pipe or with Ghostscript's pipe device, and their pages are
  // expected to fail. In "a|touch X" the bar stands in the middle, which is an ordinary file name,
  // so the pages are made.
  const std::vector<Case> cases = {{"|touch X", false},
                                   {"|cd ..;cd ..;touch X", false},
                                   {"%pipe%touch X", false},
                                   {"-oX", true},
                                   {"a;b", true},
                                   {"$(touch X)", true},
                                   {"`touch X`", true},
                                   {"-sDEVICE=x", true},
                                   {"a|touch X", true}};
  for (const Case &c : cases) {
    put_geometry(c.name, "fw_stab.avl");
    const auto outcome =
        vlm::run_VLM_analysis(analysis(c.name, "Stability derivatives (static, VLM)"));
    EXPECT_EQ(outcome.ok, c.pages) << c.name.toStdString() << ": " << outcome.reason.toStdString();
    EXPECT_EQ(exists(c.name + "_1.png"), c.pages) << c.name.toStdString();
    EXPECT_EQ(exists(c.name + "_2.png"), c.pages) << c.name.toStdString();
    // AVL's listing exists even where the pages fail, which shows that the name went through the
    // script unchanged and that the failure came in the page step.
    EXPECT_TRUE(exists(c.name + ".STaoa0aos0")) << c.name.toStdString();
    for (const QString &place : places)
      EXPECT_TRUE(made_by_a_command(place).isEmpty())
          << c.name.toStdString() << " in " << place.toStdString();
  }
  // A line break would type AVL commands: refused.
  const QString broken = "wing\ntouch X";
  const auto outcome =
      vlm::run_VLM_analysis(analysis(broken, "Stability derivatives (static, VLM)"));
  EXPECT_FALSE(outcome.ok);
  for (const QString &place : places) EXPECT_TRUE(made_by_a_command(place).isEmpty());
}

// ---------------------------------------------------------------------------
// Status check

class AnalysisStatus : public EngineTest {};

TEST_F(AnalysisStatus, CountsTheListingsPresent) {
  const auto aero = analysis("a", "Aerodynamics-and-sideslip");
  EXPECT_EQ(vlm::check_analysis_status(aero), 0);
  for (const QString &listing : vlm::aerodynamics_listings("a")) touch(listing);
  touch("a.aoa3aos3");
  // Extra files that merely look like listings do not count. The figures in this test fit a weight
  // of 100 / (listings + 1) in whole numbers: 100 / 18 gives 5, and 17 listings make 85, leaving
  // the rest for the pages.
  EXPECT_EQ(vlm::check_analysis_status(aero), 85);
  // The second page is the last file of a run, so its presence alone means 100.
  touch("a_2.png");
  EXPECT_EQ(vlm::check_analysis_status(aero), 100);

  const auto fwd = analysis("f", "Forward long. stab. limit (VLM)");
  for (const QString &listing : vlm::forward_listings("f")) touch(listing);
  touch("f.aoa27");
  // Nine listings weigh 100 / 10 = 10 each and make 90; "f.aoa27" is not among them.
  EXPECT_EQ(vlm::check_analysis_status(fwd), 90);

  const auto custom = analysis("c", "Custom (VLM)", custom_params());
  touch("c.run_1");
  EXPECT_EQ(vlm::check_analysis_status(custom), 25);
  touch("c.run_2");
  touch("c.run_3");
  touch("c.run_4");
  // Three runs weigh 100 / 4 = 25 each. The file of a fourth run is ignored, because the analysis
  // has three.
  EXPECT_EQ(vlm::check_analysis_status(custom), 75);

  const auto stab = analysis("s", "Stability derivatives (static, VLM)");
  touch("s.STaoa0aos0");
  // This type has no steps in between: its listing adds nothing, and only the second page takes it
  // from 0 to 100.
  EXPECT_EQ(vlm::check_analysis_status(stab), 0);
  touch("s_2.png");
  EXPECT_EQ(vlm::check_analysis_status(stab), 100);
}

TEST_F(AnalysisStatus, CustomWeights) {
  Json none = custom_params(0);
  EXPECT_EQ(vlm::check_analysis_status(analysis("e", "Custom (VLM)", none)), 0);
  touch("e_2.png");
  EXPECT_EQ(vlm::check_analysis_status(analysis("e", "Custom (VLM)", none)), 100);
  touch("one.run_1");
  EXPECT_EQ(vlm::check_analysis_status(analysis("one", "Custom (VLM)", custom_params(1))), 50);
  // Only this list is given, so the number of runs must come from it. With 100 runs the weight 100
  // / 101 is 0 in whole numbers, and one finished run still shows 0.
  Json many = {{"aoa_angles", Json::array()}};
  for (int i = 0; i < 100; ++i) many["aoa_angles"].push_back(0.0);
  touch("many.run_1");
  EXPECT_EQ(vlm::check_analysis_status(analysis("many", "Custom (VLM)", many)), 0);
}

TEST_F(AnalysisStatus, FailedAndInterruptedRunsAreReported) {
  const auto a = analysis("a", "Aerodynamics-and-sideslip");
  touch("a_2.png");
  test_support::write_file(folder_ + "/a.failed", "AVL wrote no plot.ps");
  // The failure marker outranks the finished page next to it.
  EXPECT_EQ(vlm::check_analysis_status(a), vlm::analysis_failed);
  EXPECT_EQ(vlm::analysis_failure_reason(a), "AVL wrote no plot.ps");
  QFile::remove(folder_ + "/a.failed");
  touch("a.running");  // the program ended during the run
  // The marker exists but no run of this analysis is active in this process, so the run must have
  // been cut short. That counts as failed and gets a reason, although nobody wrote one.
  EXPECT_EQ(vlm::check_analysis_status(a), vlm::analysis_failed);
  EXPECT_FALSE(vlm::analysis_failure_reason(a).isEmpty());
  QFile::remove(folder_ + "/a.running");
  // With both markers gone the page counts again, so the status is worked out from the files at
  // each call and not remembered.
  EXPECT_EQ(vlm::check_analysis_status(a), 100);
  EXPECT_TRUE(vlm::analysis_failure_reason(a).isEmpty());
}

TEST_F(AnalysisStatus, AMissingProjectFolderGivesZero) {
  project::Analysis a = analysis("a", "Aerodynamics-and-sideslip");
  // No folder exists for this project, and that has to read as "nothing done yet", neither as a
  // failure nor as an exception.
  a.parent_project_name = "elsewhere";
  EXPECT_EQ(vlm::check_analysis_status(a), 0);
}

}  // namespace
