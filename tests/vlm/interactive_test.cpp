#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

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
  touch("plot.ps");
  EXPECT_TRUE(vlm::make_geometry_images(avl())) << log_.dump();
  EXPECT_EQ(text("fake_avl.keys"), vlm::image_script("temporary_file.avl"));
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(exists("temporary_img_" + QString::number(n) + ".png"));
  EXPECT_TRUE(text("temporary_file.log").contains("AVL   c>"));
  EXPECT_TRUE(text("temporary_file.log2").contains("Ghostscript"));
  EXPECT_TRUE(log_.has("debug|starting image processing for VLM geometry: " + avl().toStdString()));
  EXPECT_TRUE(log_.has("debug|image processing for VLM geometry succesfull."));
}

TEST_F(GeometryPreview, OldImagesDoNotPassForNewOnes) {
  touch("temporary_img_4.png");
  set_modes("onepage");
  EXPECT_FALSE(vlm::make_geometry_images(avl()));
  EXPECT_TRUE(exists("temporary_img_1.png"));
  EXPECT_FALSE(exists("temporary_img_4.png"));
  EXPECT_TRUE(log_.has("debug|image processing for VLM geometry succesfull."));
  EXPECT_TRUE(
      log_.has("warning|image processing for VLM geometry seems to have failed, "
               "temporary_img_4.png not found."));
}

TEST_F(GeometryPreview, NoPlotMeansNoImages) {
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
  vlm_test::ScopedEnv gs("NIMBREL_GS_PATH", "/bin/false");
  EXPECT_FALSE(vlm::make_geometry_images(avl()));
  EXPECT_EQ(text("temporary_file.log2"), "earlier");
  EXPECT_TRUE(log_.has_prefix("error|subprocess error : Command '['/bin/false'"));
  EXPECT_TRUE(log_.has("warning|image processing for VLM geometry failed."));
}

TEST_F(GeometryPreview, AHungAvlIsStoppedAndReported) {
  set_modes("hang");
  vlm::PreviewTimeouts timeouts;
  timeouts.avl_ms = 2'000;
  EXPECT_FALSE(vlm::make_geometry_images(avl(), timeouts));
  EXPECT_TRUE(log_.has("warning|image processing for VLM geometry failed."));
  EXPECT_TRUE(avl_gone());
}

TEST_F(GeometryPreview, TheWindowScriptEndsAfterK) {
  vlm::VLM_3d_visu(avl());
  EXPECT_EQ(text("fake_avl.keys"), vlm::visu_script("temporary_file.avl"));
  // AVL stops at the end of its input, which is the ordinary end here.
  EXPECT_TRUE(text("temporary_file.log").contains("Fortran runtime error: End of file"));
  EXPECT_FALSE(log_.has("warning|Three D visualization for VLM failed."));
  vlm_test::ScopedEnv missing("NIMBREL_AVL_PATH", "/nonexistent/avl");
  vlm::VLM_3d_visu(avl());
  EXPECT_TRUE(log_.has("warning|Three D visualization for VLM failed."));
}

// ---------------------------------------------------------------------------
// AVL in a terminal

TEST(AvlTerminal, CommandLines) {
  EXPECT_EQ(vlm::avl_terminal_command_line("Windows", "C:/avl.exe", "m.avl"),
            QStringList({"cmd.exe", "/c", "start", "C:/avl.exe", "m.avl"}));
  EXPECT_EQ(vlm::avl_terminal_command_line("Linux", "/opt/avl", "m.avl"),
            QStringList({"x-terminal-emulator", "-e", "/opt/avl", "m.avl"}));
}

class AvlTerminalLaunch : public EngineTest {};

TEST_F(AvlTerminalLaunch, RemovesTheOldFilesAndStartsTheTerminalInTheVlmFolder) {
  QTemporaryDir bin;
  const QString recorder = bin.filePath("x-terminal-emulator");
  test_support::write_file(
      recorder, "#!/bin/bash\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$PWD/terminal.args\"\n");
  QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  vlm_test::ScopedEnv path("PATH", (bin.path() + ":" + qgetenv("PATH")).toUtf8());
  touch("m.log");
  touch("plot.ps");
  vlm::launch_avl_terminal(analysis("m", "Manual"));
  EXPECT_FALSE(exists("m.log"));
  EXPECT_FALSE(exists("plot.ps"));
  QDeadlineTimer deadline(30'000);
  while (!exists("terminal.args") && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  EXPECT_EQ(text("terminal.args"),
            QDir(folder_).canonicalPath() + "\n-e\n" + vlm_test::fake_avl() + "\nm.avl\n");
}

TEST_F(AvlTerminalLaunch, AMissingTerminalReachesTheCaller) {
  vlm_test::ScopedEnv path("PATH", "/nonexistent");
  touch("m.log");
  EXPECT_THROW(vlm::launch_avl_terminal(analysis("m", "Manual")), std::runtime_error);
  EXPECT_FALSE(exists("m.log"));
}

// ---------------------------------------------------------------------------
// The eigenmode session

TEST(ExpectSession, EarliestMatchWinsAndEndOfOutputIsReported) {
  vlm::ExpectSession s;
  s.start("bash", {"-c", "printf 'abc Two One'; read x; printf \"got $x\""}, {}, {}, 10'000);
  EXPECT_EQ(s.expect(QStringList{"One", "Two"}), 1);
  EXPECT_EQ(s.expect("One"), 0);
  s.sendline("42");
  EXPECT_EQ(s.expect("got 42"), 0);
  EXPECT_THROW(s.expect("never"), vlm::ExpectSession::EndOfOutput);
  EXPECT_FALSE(s.isalive());
}

TEST(ExpectSession, TimeOutAndKill) {
  vlm::ExpectSession s;
  s.start("sleep", {"30"}, {}, {}, 10'000);
  EXPECT_THROW(s.expect("x", 300), vlm::ExpectSession::Timeout);
  EXPECT_TRUE(s.isalive());
  s.kill();
  EXPECT_FALSE(s.isalive());
  EXPECT_THROW(vlm::ExpectSession().start("/nonexistent/program", {}, {}, {}, 100),
               std::runtime_error);
}

class DynamicStability : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    put_geometry("dyn");
    test_support::write_file(folder_ + "/dyn.mass", "Lunit = 1.0 m\n");
  }
  project::Analysis dyn() const {
    project::Analysis a =
        analysis("dyn", "Dynamic stability (VLM)", {{"CL", " 0.5 "}, {"velocity", 30.0}});
    return a;
  }
  std::vector<QString> labels_;
  std::function<void(const QString &)> label() {
    return [this](const QString &t) { labels_.push_back(t); };
  }
};

TEST_F(DynamicStability, GuidedSessionThenConversion) {
  touch("dyn.log");
  touch("dyn_3.png");
  vlm::run_VLM_dynamic_stability(dyn(), label());
  const QString keys = text("fake_avl.keys");
  EXPECT_TRUE(
      keys.startsWith("LOAD dyn.avl\nMASS dyn.mass\nmset 0\nOPER\nA\nC  0.5 \n \n \nMODE\nM\n"
                      "V 30.0\nMN 0.2\n \nN\nH\nX\n0 0\nX\n0 0\n"))
      << keys.toStdString();
  EXPECT_EQ(labels_,
            (std::vector<QString>{
                "Solving stability modes...\n PLEASE WAIT",
                "Please click an eigenmode root-point on the graph to inspect a stability mode.",
                "Press < or > to change timestep.\n <- or -> to switch impulse direction.\n Press "
                "spacebar to exit.",
                "Please click an eigenmode root-point on the graph to inspect a stability mode.",
                "Press < or > to change timestep.\n <- or -> to switch impulse direction.\n Press "
                "spacebar to exit.",
                "converting Image...", ""}));
  // The transcript, then Ghostscript's output.
  const QString log = text("dyn.log");
  EXPECT_TRUE(log.contains(" .MODE   c>"));
  EXPECT_TRUE(log.contains("MN 0.2\n"));
  EXPECT_TRUE(log.endsWith("Ghostscript") || log.contains("GPL Ghostscript"));
  EXPECT_TRUE(exists("dyn_1.png"));
  EXPECT_FALSE(exists("dyn_3.png"));
  EXPECT_TRUE(log_.has("info|VLM process ended.")) << log_.dump();
}

TEST_F(DynamicStability, ATimeOutKillsAvlAndStillConverts) {
  set_modes("eigen_hang");
  vlm::DynamicStabilityOptions options;
  options.long_wait_ms = 1'500;
  vlm::run_VLM_dynamic_stability(dyn(), label(), options);
  EXPECT_TRUE(log_.has("error|VLM process exited on time-out.")) << log_.dump();
  EXPECT_TRUE(avl_gone());
  EXPECT_TRUE(exists("dyn_1.png"));  // the root plot was hard-copied before
  EXPECT_EQ(labels_.back(), "");
}

TEST_F(DynamicStability, AFailedLoadDoesNotLoopForEver) {
  set_modes("badload noplot");
  vlm::run_VLM_dynamic_stability(dyn(), label());
  EXPECT_TRUE(
      log_.has("error|VLM process shows no eigenmode and keeps asking for commands: ended."))
      << log_.dump();
  EXPECT_TRUE(avl_gone());
  EXPECT_TRUE(log_.has_prefix("error|subprocess error : Command '['"));
  EXPECT_EQ(labels_.back(), "");
}

TEST_F(DynamicStability, AvlEndingBeforeItsPlotLeavesNothingToConvert) {
  set_modes("noplot");
  vlm_test::ScopedEnv views("FAKE_AVL_VIEWS", "1");
  vlm::run_VLM_dynamic_stability(dyn(), label());
  EXPECT_TRUE(log_.has("info|VLM process ended."));
  EXPECT_TRUE(log_.has_prefix("error|subprocess error : Command '['"));
  EXPECT_FALSE(exists("dyn_1.png"));
  EXPECT_EQ(labels_.back(), "");
}

TEST_F(DynamicStability, WindowsDialogueEndsOnTheOptionPrompt) {
  set_modes("select_option");
  vlm::DynamicStabilityOptions options;
  options.os = "Windows";
  options.interpreter = "bash";  // reads the AVL path as its first command, as cmd does
  vlm::run_VLM_dynamic_stability(dyn(), label(), options);
  EXPECT_EQ(labels_[1],
            "Select a root of eigenmode. then press < or > to change timestep.\nPress spacebar to "
            "select another mode. A + spacebar to exit.");
  // "quit" goes just before the interpreter is killed: AVL may not read it.
  EXPECT_TRUE(text("fake_avl.keys").contains("X\n0 0\nX\n0 0\n \n \n \n"))
      << text("fake_avl.keys").toStdString();
  EXPECT_FALSE(text("dyn.log").contains("LOAD"));  // no transcript on Windows
  EXPECT_TRUE(exists("dyn_1.png"));
}

TEST_F(DynamicStability, RefusesInputsThatWouldTypeCommands) {
  project::Analysis a = dyn();
  a.param_dict["CL"] = "0.5\nQUIT";
  EXPECT_THROW(vlm::run_VLM_dynamic_stability(a, label()), std::invalid_argument);
  a.param_dict.erase("CL");
  EXPECT_THROW(vlm::run_VLM_dynamic_stability(a, label()), std::invalid_argument);
  EXPECT_FALSE(exists("fake_avl.runs"));
}

}  // namespace
