#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <mutex>
#include <thread>

#include "vlm/analysis_runs.h"
#include "vlm/avl_scripts.h"
#include "vlm/expect_session.h"
#include "vlm/interactive.h"
#include "vlm_test_support.h"

namespace {

using vlm_test::EngineTest;

// ---------------------------------------------------------------------------
// Geometry images and the 3-D window

class GeometryPreview : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    put_geometry("temporary_file");
  }
  QString avl() const { return folder_ + "/temporary_file.avl"; }
};

TEST_F(GeometryPreview, FourImagesFromTheFourViews) {
  // A plot left by an earlier run must not get in the way of the new one.
  touch("plot.ps");
  EXPECT_TRUE(vlm::make_geometry_images(avl())) << log_.dump();
  if (stand_in()) {
    EXPECT_EQ(text("fake_avl.keys"), vlm::image_script("temporary_file.avl"));
  }
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(exists("temporary_img_" + QString::number(n) + ".png"));
  // The two logs are separate: .log holds the AVL dialogue and .log2 the Ghostscript output.
  EXPECT_TRUE(text("temporary_file.log").contains("AVL   c>"));
  EXPECT_TRUE(text("temporary_file.log2").contains("Ghostscript"));
  EXPECT_TRUE(log_.has("debug|starting image processing for VLM geometry: " + avl().toStdString()));
  EXPECT_TRUE(log_.has("debug|image processing for VLM geometry succesfull."));
}

TEST_F(GeometryPreview, OldImagesDoNotPassForNewOnes) {
  NIMBREL_NEEDS_STAND_IN();
  // The run makes only page 1, so an old fourth image would make it look complete unless old
  // images are deleted first.
  touch("temporary_img_4.png");
  set_modes("onepage");
  EXPECT_FALSE(vlm::make_geometry_images(avl()));
  EXPECT_TRUE(exists("temporary_img_1.png"));
  EXPECT_FALSE(exists("temporary_img_4.png"));
  // Both messages are expected: the conversion itself succeeded, and the missing page is found by
  // a later check of the files.
  EXPECT_TRUE(log_.has("debug|image processing for VLM geometry succesfull."));
  EXPECT_TRUE(
      log_.has("warning|image processing for VLM geometry seems to have failed, "
               "temporary_img_4.png not found."));
}

TEST_F(GeometryPreview, NoPlotMeansNoImages) {
  NIMBREL_NEEDS_STAND_IN();
  // With AVL plotting nothing, this old file is the only plot.ps there could be. Were it not
  // removed before the run, it would be converted into images of an earlier geometry.
  touch("plot.ps");
  set_modes("noplot");
  EXPECT_FALSE(vlm::make_geometry_images(avl()));
  EXPECT_TRUE(
      log_.has("warning|image processing for VLM geometry seems to have failed, no postscript "
               "image found."));
  EXPECT_TRUE(text("temporary_file.log").contains("AVL   c>"));
}

TEST_F(GeometryPreview, AGhostscriptFailureKeepsTheLastConversionLog) {
  test_support::write_file(folder_ + "/temporary_file.log2", "earlier");
  // /bin/false exits with status 1 and prints nothing, which stands for a failed conversion; the
  // previous .log2 must survive it.
  vlm_test::ScopedEnv gs("NIMBREL_GS_PATH", "/bin/false");
  EXPECT_FALSE(vlm::make_geometry_images(avl()));
  EXPECT_EQ(text("temporary_file.log2"), "earlier");
  EXPECT_TRUE(log_.has_prefix("error|subprocess error : Command '['/bin/false'"));
  EXPECT_TRUE(log_.has("warning|image processing for VLM geometry failed."));
}

TEST_F(GeometryPreview, AHungAvlIsStoppedAndReported) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("hang");
  vlm::PreviewTimeouts timeouts;
  // Shortened so the hung program is stopped after two seconds; avl_gone then checks that no
  // process is left behind.
  timeouts.avl_ms = 2'000;
  EXPECT_FALSE(vlm::make_geometry_images(avl(), timeouts));
  EXPECT_TRUE(log_.has("warning|image processing for VLM geometry failed."));
  EXPECT_TRUE(avl_gone());
}

TEST_F(GeometryPreview, TheWindowScriptEndsAfterK) {
  vlm::VLM_3d_visu(avl());
  if (stand_in()) {
    EXPECT_EQ(text("fake_avl.keys"), vlm::visu_script("temporary_file.avl"));
  }
  // AVL stops at the end of its input, which is the ordinary end here.
  EXPECT_TRUE(text("temporary_file.log").contains("Fortran runtime error: End of file"));
  EXPECT_FALSE(log_.has("warning|Three D visualization for VLM failed."));
  // The same call with a program that cannot start must log the warning, which shows that its
  // absence above means something.
  vlm_test::ScopedEnv missing("NIMBREL_AVL_PATH", "/nonexistent/avl");
  vlm::VLM_3d_visu(avl());
  EXPECT_TRUE(log_.has("warning|Three D visualization for VLM failed."));
}

// ---------------------------------------------------------------------------
// AVL in a terminal

TEST(AvlTerminal, CommandLines) {
  // On Windows the program goes through cmd's start command, which opens a console window of its
  // own; on Linux everything after -e is the command the terminal runs.
  EXPECT_EQ(vlm::avl_terminal_command_line("Windows", "C:/avl.exe", "m.avl"),
            QStringList({"cmd.exe", "/c", "start", "C:/avl.exe", "m.avl"}));
  EXPECT_EQ(vlm::avl_terminal_command_line("Linux", "/opt/avl", "m.avl"),
            QStringList({"x-terminal-emulator", "-e", "/opt/avl", "m.avl"}));
}

class AvlTerminalLaunch : public EngineTest {};

TEST_F(AvlTerminalLaunch, RemovesTheOldFilesAndStartsTheTerminalInTheVlmFolder) {
  QTemporaryDir bin;
  // A script with the terminal's name, placed first in PATH, is run instead of a real terminal and
  // records its working directory and arguments.
  const QString recorder = bin.filePath("x-terminal-emulator");
  test_support::write_file(
      recorder,
      // Written aside and renamed, so the test never reads a half-written file.
      "#!/bin/bash\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$PWD/terminal.args.part\"\n"
      "mv \"$PWD/terminal.args.part\" \"$PWD/terminal.args\"\n");
  QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The old PATH is kept behind the new folder because the script itself needs mv.
  vlm_test::ScopedEnv path("PATH", (bin.path() + ":" + qgetenv("PATH")).toUtf8());
  touch("m.log");
  touch("plot.ps");
  vlm::launch_avl_terminal(analysis("m", "Manual"));
  EXPECT_FALSE(exists("m.log"));
  EXPECT_FALSE(exists("plot.ps"));
  // The launch does not wait for the terminal, so the test polls for the script's result for up to
  // 30 seconds.
  QDeadlineTimer deadline(30'000);
  while (!exists("terminal.args") && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  // canonicalPath resolves symbolic links in the temporary folder's path, so that it can equal the
  // $PWD that bash reports. The geometry is passed relative to that folder.
  EXPECT_EQ(text("terminal.args"),
            QDir(folder_).canonicalPath() + "\n-e\n" + vlm_test::test_avl() + "\n./m.avl\n");
}

TEST_F(AvlTerminalLaunch, AMissingTerminalReachesTheCaller) {
  vlm_test::ScopedEnv path("PATH", "/nonexistent");
  touch("m.log");
  EXPECT_THROW(vlm::launch_avl_terminal(analysis("m", "Manual")), std::runtime_error);
  // The old log is gone even though the start failed, so the clean-up comes before the launch.
  EXPECT_FALSE(exists("m.log"));
}

// ---------------------------------------------------------------------------
// The eigenmode session

TEST(ExpectSession, EarliestMatchWinsAndEndOfOutputIsReported) {
  vlm::ExpectSession s;
  s.start("bash", {"-c", "printf 'abc Two One'; read x; printf \"got $x\""}, {}, {}, 10'000);
  // The result is an index into the list, but the choice goes by position in the output: "Two" is
  // printed before "One", so 1 is returned. Matching consumes the output up to that point, which
  // leaves "One" for the next call.
  EXPECT_EQ(s.expect(QStringList{"One", "Two"}), 1);
  EXPECT_EQ(s.expect("One"), 0);
  s.sendline("42");
  EXPECT_EQ(s.expect("got 42"), 0);
  // After "got 42" bash exits, so waiting for more text reports the end of output instead of
  // running into the time limit.
  EXPECT_THROW(s.expect("never"), vlm::ExpectSession::EndOfOutput);
  EXPECT_FALSE(s.isalive());
}

TEST(ExpectSession, TimeOutAndKill) {
  vlm::ExpectSession s;
  s.start("sleep", {"30"}, {}, {}, 10'000);
  // A time-out does not stop the program; the caller has to kill it.
  EXPECT_THROW(s.expect("x", 300), vlm::ExpectSession::Timeout);
  EXPECT_TRUE(s.isalive());
  s.kill();
  EXPECT_FALSE(s.isalive());
  // A program that cannot be started fails in start itself, not at the first expect.
  EXPECT_THROW(vlm::ExpectSession().start("/nonexistent/program", {}, {}, {}, 100),
               std::runtime_error);
}

// The small aircraft of the real AVL 3.40 eigenmode fixture, as analysis "dyn".
class DynamicStability : public EngineTest {
 protected:
  // The geometry and mass files take the analysis name, dyn, while the airfoil files keep their
  // own names. RefusedBeforeAvlStarts calls this again to restore files it has removed.
  void SetUp() override {
    EngineTest::SetUp();
    copy_fixture("acft_dyn.avl", "dyn.avl");
    copy_fixture("acft_dyn.mass", "dyn.mass");
    for (const QString dat : {"af0010.dat", "af2412.dat", "fus.dat"}) copy_fixture(dat, dat);
  }
  void copy_fixture(const QString &file, const QString &as) {
    test_support::write_file(folder_ + "/" + as,
                             test_support::read_file(vlm_test::eigenmode_fixture(file)));
  }
  // CL is a string with spaces, which reach AVL untouched as "C  0.5 "; the numeric velocity is
  // typed as 30.0.
  project::Analysis dyn() const {
    return analysis("dyn", "Dynamic stability (VLM)", {{"CL", " 0.5 "}, {"velocity", 30.0}});
  }
  // The session calls this from the worker while the test thread counts labels, so both sides take
  // labels_mutex_.
  std::function<void(const QString &)> label() {
    return [this](const QString &t) {
      std::lock_guard<std::mutex> guard(labels_mutex_);
      labels_.push_back(t);
    };
  }
  int count_of(const QString &text) {
    std::lock_guard<std::mutex> guard(labels_mutex_);
    return static_cast<int>(std::count(labels_.begin(), labels_.end(), text));
  }
  // Waits until `text` has been shown `times` times.
  bool wait_for_label(const QString &text, int times) {
    QDeadlineTimer deadline(60'000);
    while (count_of(text) < times && !deadline.hasExpired()) QThread::msleep(10);
    return count_of(text) >= times;
  }
  // The analysis page runs the session on a worker and keeps the control.
  vlm::DynamicStabilityOutcome run(const std::shared_ptr<vlm::EigenmodeControl> &control,
                                   const vlm::DynamicStabilityOptions &options = {}) {
    const vlm::DynamicStabilityJob job = vlm::make_dynamic_stability_job(dyn());
    vlm::DynamicStabilityOutcome outcome;
    // The worker writes to the local outcome by reference, so it must be joined before the return.
    std::thread worker(
        [&] { outcome = vlm::run_VLM_dynamic_stability(job, label(), options, control); });
    // Runs on the test thread. A failed ASSERT inside body_ returns from that function only, so
    // the join below is still reached.
    body_(control);
    worker.join();
    return outcome;
  }
  std::function<void(const std::shared_ptr<vlm::EigenmodeControl> &)> body_ = [](const auto &) {};
  std::mutex labels_mutex_;
  std::vector<QString> labels_;

  // Labels are compared as whole strings, so these must equal the texts the session shows; a
  // difference makes wait_for_label run for its full 60 seconds.
  static inline const QString choice = "View another eigenmode, or end the session.";
  static inline const QString click =
      "Please click an eigenmode root-point on the graph to inspect a stability mode.";
  static inline const QString mode_view =
      "Press < or > to change timestep.\n <- or -> to switch impulse direction.\n Press "
      "spacebar in the plot window to leave this mode.";
};

TEST_F(DynamicStability, TheUserViewsTwoModesThenEndsTheSession) {
  NIMBREL_NEEDS_STAND_IN();  // the stand-in clicks the roots in place of a person
  touch("dyn.log");
  // This session produces only dyn_1.png, so an image numbered 3 can only be old and has to
  // disappear.
  touch("dyn_3.png");
  body_ = [this](const std::shared_ptr<vlm::EigenmodeControl> &control) {
    // Each answer waits for its own menu, which ties the first reply to the first menu and the
    // second to the next.
    ASSERT_TRUE(wait_for_label(choice, 1));
    control->view_another_mode();
    ASSERT_TRUE(wait_for_label(choice, 2));
    control->end_session();
  };
  const auto outcome = run(std::make_shared<vlm::EigenmodeControl>());
  ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString() << log_.dump();
  // A clicked root needs no answer; a blank line leaves MODE, QUIT ends AVL.
  if (stand_in()) {
    // Each mode view costs one X, so two views give two X lines before the blank line and QUIT.
    EXPECT_EQ(text("fake_avl.keys"),
              "LOAD dyn.avl\nMASS dyn.mass\nmset 0\nOPER\nA\nC  0.5 \n \n \nMODE\nM\n"
              "V 30.0\nMN 0.2\n \nN\nH\nX\nX\n\nQUIT\n");
  }
  // Read without the lock, which is fine once run has joined the worker. The closing empty label
  // clears the message.
  EXPECT_EQ(labels_, (std::vector<QString>{"Solving stability modes...\n PLEASE WAIT", click,
                                           mode_view, choice, click, mode_view, choice,
                                           "Ending the session...", "converting Image...", ""}));
  EXPECT_TRUE(avl_gone());
  EXPECT_TRUE(exists("dyn_1.png"));
  EXPECT_FALSE(exists("dyn_3.png"));
  EXPECT_FALSE(exists("dyn.failed"));
  EXPECT_EQ(vlm::analysis_failure_reason(folder_, "dyn"), "");
  // The transcript, then Ghostscript's output on a line of its own.
  const QString log = text("dyn.log");
  EXPECT_TRUE(log.contains(" .MODE   c>"));
  EXPECT_TRUE(log.contains("\nGPL Ghostscript")) << log.right(300).toStdString();
  EXPECT_FALSE(log_.has("error|VLM process exited on time-out."));
}

TEST_F(DynamicStability, WithoutAControlTheSessionEndsAfterOneView) {
  NIMBREL_NEEDS_STAND_IN();
  // With no control there is nobody to ask, so the session never shows the menu and ends after a
  // single X.
  const auto outcome = vlm::run_VLM_dynamic_stability(dyn(), label());
  ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString() << log_.dump();
  EXPECT_TRUE(text("fake_avl.keys").endsWith("\nN\nH\nX\n\nQUIT\n"));
  EXPECT_TRUE(exists("dyn_1.png"));
  EXPECT_EQ(count_of(choice), 0);
}

TEST_F(DynamicStability, AnEndAskedForDuringAModeViewEndsAtTheMenu) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("typed_root");  // the user types in the plot window: AVL reads the root
  auto control = std::make_shared<vlm::EigenmodeControl>();
  // Asked for before the worker exists, so the control has to remember the request. One mode view
  // is still entered, and the session then ends without offering the menu.
  control->end_session();
  const auto outcome = run(control);
  ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString() << log_.dump();
  // Here AVL waits for a typed root, and "0 0" is the answer that releases it; a clicked root
  // needs no such line.
  EXPECT_TRUE(text("fake_avl.keys").endsWith("\nH\nX\n0 0\n\nQUIT\n"))
      << text("fake_avl.keys").toStdString();
  EXPECT_EQ(count_of(choice), 0);
}

TEST_F(DynamicStability, ATimeOutIsAnErrorAndLeavesNoStaleImage) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("eigen_hang");  // the user never clicks a root
  touch("dyn_1.png");
  vlm::DynamicStabilityOptions options;
  // Cuts the wait for a click to 1.5 seconds, since no click will come.
  options.long_wait_ms = 1'500;
  const auto outcome = run(std::make_shared<vlm::EigenmodeControl>(), options);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("timed out")) << outcome.reason.toStdString();
  // The reason is returned and also stored in the folder, where it can be read later by analysis
  // name.
  EXPECT_EQ(vlm::analysis_failure_reason(folder_, "dyn"), outcome.reason);
  EXPECT_TRUE(log_.has("error|VLM process exited on time-out.")) << log_.dump();
  EXPECT_TRUE(avl_gone());
  EXPECT_FALSE(exists("dyn_1.png"));
  // The label is cleared after a failure too, so no "please click" text stays on screen.
  EXPECT_EQ(labels_.back(), "");
}

TEST_F(DynamicStability, NoPlotIsAnError) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("noplot");
  const auto outcome = vlm::run_VLM_dynamic_stability(dyn(), label());
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("no plot.ps")) << outcome.reason.toStdString();
  EXPECT_TRUE(exists("dyn.failed"));
}

TEST_F(DynamicStability, AFailedLoadEndsTheSessionWithItsReason) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("badload");
  const auto outcome = vlm::run_VLM_dynamic_stability(dyn(), label());
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("eigenmode menu")) << outcome.reason.toStdString();
  EXPECT_TRUE(avl_gone());
  // The keys still run down to QUIT after the failed load, and no AVL process remains.
  EXPECT_TRUE(text("fake_avl.keys").endsWith("\nX\n\nQUIT\n"));
  EXPECT_EQ(labels_.back(), "");
}

TEST_F(DynamicStability, AnAvlCrashIsAnErrorWithItsStatus) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("segv");  // as AVL 3.40 dies in MODE
  const auto outcome = vlm::run_VLM_dynamic_stability(dyn(), label());
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("signal 11")) << outcome.reason.toStdString();
  // 139 is 128 + 11, the shell's way of reporting a program ended by signal 11.
  EXPECT_TRUE(outcome.reason.contains("exit status 139"));
  EXPECT_TRUE(log_.has_prefix("error|subprocess error : AVL crashed")) << log_.dump();
  EXPECT_FALSE(log_.has("info|VLM process ended.") && !log_.has_prefix("error|"));
}

TEST_F(DynamicStability, RefusedBeforeAvlStarts) {
  struct Case {
    const char *what;
    std::function<void()> arrange;
    const char *reason_part;
  };
  const std::vector<Case> cases = {
      {"a mass file with no masses",
       [this] { test_support::write_file(folder_ + "/dyn.mass", "Lunit = 1.0 m\n# none\n"); },
       "holds no masses"},
      {"no mass file", [this] { QFile::remove(folder_ + "/dyn.mass"); }, "no mass file"},
      {"a missing airfoil", [this] { QFile::remove(folder_ + "/af2412.dat"); }, "af2412.dat"},
      {"no geometry file", [this] { QFile::remove(folder_ + "/dyn.avl"); }, "no geometry file"},
  };
  for (const Case &c : cases) {
    // Each case spoils or removes a file, so the full set is written again before the next one;
    // otherwise an earlier fault would be reported in place of the one being tested.
    SetUp();
    c.arrange();
    const auto outcome = vlm::run_VLM_dynamic_stability(dyn(), label());
    EXPECT_FALSE(outcome.ok) << c.what;
    EXPECT_TRUE(outcome.reason.contains(c.reason_part))
        << c.what << ": " << outcome.reason.toStdString();
    EXPECT_EQ(vlm::analysis_failure_reason(folder_, "dyn"), outcome.reason) << c.what;
    EXPECT_FALSE(exists("fake_avl.runs")) << c.what;
    EXPECT_FALSE(exists("fake_avl.pid")) << c.what;
  }
}

TEST_F(DynamicStability, AnOldAvlIsWarnedAbout) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("v332");
  const auto outcome = vlm::run_VLM_dynamic_stability(dyn(), label());
  // An old version is a warning and not a failure: the run succeeds, and the warning is stored for
  // the analysis as a failure reason would be.
  EXPECT_TRUE(outcome.ok) << outcome.reason.toStdString();
  EXPECT_TRUE(outcome.warning.contains("3.32")) << outcome.warning.toStdString();
  EXPECT_EQ(vlm::analysis_warning(folder_, "dyn"), outcome.warning);
  EXPECT_TRUE(log_.has_prefix("warning|AVL 3.32 is older than 3.36"));
}

TEST_F(DynamicStability, WindowsDialogueEndsOnTheOptionPrompt) {
  NIMBREL_NEEDS_STAND_IN();
  set_modes("select_option");
  vlm::DynamicStabilityOptions options;
  // Selects the Windows dialogue whatever system the test runs on.
  options.os = "Windows";
  options.interpreter = "bash";  // reads the AVL path as its first command, as cmd does
  vlm::run_VLM_dynamic_stability(dyn(), label(), options);
  EXPECT_EQ(labels_[1],
            "Select a root of eigenmode. then press < or > to change timestep.\nPress spacebar to "
            "select another mode. A + spacebar to exit.");
  // "quit" goes just before the interpreter is killed: AVL may not read it.
  EXPECT_TRUE(text("fake_avl.keys").contains("\nH\nX\nX\n \n \n \n"))
      << text("fake_avl.keys").toStdString();
  EXPECT_FALSE(text("dyn.log").contains("LOAD"));  // no transcript on Windows
}

// The stand-in plays the real program's dialogue: the same prompts in the same
// order for the same keystrokes, and a complete one-page plot after QUIT.
TEST_F(DynamicStability, TheStandInPromptsAsAvl340Does) {
  copy_fixture("acft_dyn.avl", "acft_dyn.avl");
  copy_fixture("acft_dyn.mass", "acft_dyn.mass");
  process::ProcessSpec request;
  request.program = vlm::avl_path();
  request.working_directory = folder_;
  request.standard_input =
      test_support::read_file(vlm_test::eigenmode_fixture("keys-mode-then-quit.txt"));
  request.environment = vlm::avl_environment();
  const process::ProcessResult result = process::run_process(request);
  EXPECT_TRUE(result.ok()) << result.error.toStdString();
  // Picks out just the prompts, so the comparison covers their wording, number and order and
  // ignores the numerical output between them.
  static const QRegularExpression prompt(
      "(AVL|\\.OPER \\(case 1/1\\)|\\.MODE|Enter parameter, value  \\(or  # - \\+ N \\)|Select "
      "new  constraint,value  for alpha) +c>  ");
  auto prompts = [](const QString &output) {
    QStringList found;
    for (auto it = prompt.globalMatch(output); it.hasNext();) found << it.next().captured(0);
    return found;
  };
  const QString real = QString::fromUtf8(
      test_support::read_file(vlm_test::eigenmode_fixture("avl-output-mode-then-quit.txt")));
  EXPECT_EQ(prompts(QString::fromUtf8(result.std_out)), prompts(real));
  // The pattern numbers one image per page, so page_1 without page_2 proves a one-page plot.
  EXPECT_TRUE(
      vlm::plot_conversion("./page_%01d.png", folder_, folder_ + "/gs.log", false, 60'000).ok);
  EXPECT_TRUE(exists("page_1.png"));
  EXPECT_FALSE(exists("page_2.png"));
}

TEST_F(DynamicStability, RefusesInputsThatWouldTypeCommands) {
  project::Analysis a = dyn();
  // CL is typed to AVL as part of a line, so a line break inside it would turn "QUIT" into a
  // command. Such a value, or a missing CL, throws at once instead of returning a failed outcome,
  // and AVL is not started.
  a.param_dict["CL"] = "0.5\nQUIT";
  EXPECT_THROW(vlm::run_VLM_dynamic_stability(a, label()), std::invalid_argument);
  a.param_dict.erase("CL");
  EXPECT_THROW(vlm::run_VLM_dynamic_stability(a, label()), std::invalid_argument);
  EXPECT_FALSE(exists("fake_avl.runs"));
}

}  // namespace
