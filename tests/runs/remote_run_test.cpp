// The ssh road, against a real sshd on the loopback address: a run started on
// the cluster computer "127.0.0.1", its remote load probe, a refused key and
// a forced stop through ssh.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <csignal>
#include <optional>

#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/command_exec.h"
#include "runs/computer_probe.h"
#include "runs/force_stop.h"
#include "runs/queue_dispatcher.h"
#include "runs/run_execution.h"
#include "runs_fixtures.h"
#include "support/test_support.h"

namespace {

using runs_test::QueueScene;
using runs_test::TemplateMode;
using runs_test::wait_until;
using test_support::read_file;

// Members are destroyed in reverse order, so the dispatcher goes before the application state, and
// the ssh server goes last.
class RemoteRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, but TearDown still runs, so it has to cope
    // with an empty run list.
    if (!server.skip_reason().isEmpty()) GTEST_SKIP() << server.skip_reason().toStdString();
    state.state().refresh_delay = 0.05;
    dispatcher.on_tick_finished = [this](bool) { ++ticks; };
  }
  // The dispatcher stops first, so that no new run starts while the old ones are being killed. The
  // "remote" processes live on this machine, which is why a local kill reaches them.
  void TearDown() override {
    dispatcher.stop();
    for (const auto &r : state.state().run_list) {
      const long long pid = runs_test::host_pid_of(run::run_folder(*r));
      if (pid > 1 && runs_test::process_alive(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }
  // Builds the queue scene on the loopback computer and links the project folder under the remote
  // root. Without that link the remote side cannot enter the run folder.
  std::unique_ptr<QueueScene> scene(TemplateMode mode) {
    auto s = std::make_unique<QueueScene>(state.state(), runs_test::unique_project_name("Remote"),
                                          mode, "127.0.0.1", 2);
    EXPECT_TRUE(server.link_project(s->project_name, s->project_folder));
    return s;
  }
  // Waits longer than the local tests do, as the probe and the start both go through ssh.
  bool tick() {
    const int before = ticks;
    dispatcher.queue_manager_automate(false);
    return wait_until([&] { return ticks > before; }, 30'000);
  }
  runs_test::SshServer server;
  test_support::ScopedAppState state;
  queue_dispatcher::QueueDispatcher dispatcher;
  int ticks = 0;
};

TEST_F(RemoteRun, ThroughSshFromQueuedToFinished) {
  auto s = scene(TemplateMode::quick);
  auto r = s->queue_run(1);
  // A computer marked unreachable must be probed again, and one tick is enough both to bring it
  // back and to start the run on it.
  s->computer->status = "Unreachable";
  ASSERT_TRUE(tick());
  // The probe answered (loads measured remotely), then the run started there.
  EXPECT_EQ(s->computer->status, "Processing " + s->project_name + "/run_1");
  EXPECT_GT(s->computer->RAM_load, 0.0);
  ASSERT_TRUE(wait_until([&] { return r->status == "Finished"; }, 30'000))
      << r->status.toStdString();
  // The first argument joins the address and the 2 given to the scene.
  EXPECT_EQ(read_file(s->run_folder(1) + "/run_arguments"), "127.0.0.1:2 null CleanAllAtEnd\n");
  EXPECT_EQ(r->CL.get<std::string>(), runs_test::kCoefficients[2]);
  // The computer is released by the next tick, not by the end of the run itself.
  ASSERT_TRUE(tick());
  EXPECT_EQ(s->computer->status, "Idle");
}

TEST_F(RemoteRun, ARefusedKeyFailsTheRunWithSshsMessageAndFreesTheComputer) {
  auto s = scene(TemplateMode::quick);
  auto r = s->queue_run(1);
  server.use_refused_key(true);
  QObject context;
  std::optional<run::StartOutcome> outcome;
  // Started directly, without a tick: with the key refused, the tick's probe would mark the
  // computer Unreachable.
  run::run_execution(r, s->project->template_, "127.0.0.1:2", *s->project, *s->geometry,
                     *s->configuration, state.state().model_list, 1.0, &context,
                     [&](const run::StartOutcome &o) { outcome = o; });
  ASSERT_TRUE(wait_until([&] { return outcome.has_value(); }));
  // The start counts as made even though ssh is about to be refused. The refusal shows up later,
  // as the run's Failed status.
  EXPECT_TRUE(outcome->started);
  // Set by hand because no dispatcher took part. The update below needs a computer bound to this
  // run, to show that a failed run frees it.
  s->computer->status = "Processing " + s->project_name + "/run_1";
  ASSERT_TRUE(wait_until([&] { return r->status == "Failed"; }, 30'000)) << r->status.toStdString();
  const QString reason = QString::fromLocal8Bit(read_file(s->run_folder(1) + "/runFAILED"));
  // The prefix names the computer, and ssh's own error text must follow it, so that the user sees
  // the actual cause.
  EXPECT_TRUE(reason.startsWith("ssh to 127.0.0.1 failed : ")) << reason.toStdString();
  EXPECT_TRUE(reason.contains("Permission denied")) << reason.toStdString();
  cluster::update_run_binding(*s->computer, state.state().run_list, state.data_dir());
  EXPECT_EQ(s->computer->status, "Idle");
}

TEST_F(RemoteRun, AMissingRemoteRunFolderFailsTheRunWithTheCdErrorAndRunsNothing) {
  // No link under the remote root: the computer does not see the run folder.
  const QString name = runs_test::unique_project_name("Unlinked");
  // Built without the fixture's scene helper, since that one would create the link.
  QueueScene s(state.state(), name, TemplateMode::quick, "127.0.0.1", 2);
  auto r = s.queue_run(1);
  QObject context;
  std::optional<run::StartOutcome> outcome;
  run::run_execution(r, s.project->template_, "127.0.0.1:2", *s.project, *s.geometry,
                     *s.configuration, state.state().model_list, 1.0, &context,
                     [&](const run::StartOutcome &o) { outcome = o; });
  ASSERT_TRUE(wait_until([&] { return outcome.has_value(); }));
  ASSERT_TRUE(wait_until([&] { return r->status == "Failed"; }, 30'000)) << r->status.toStdString();
  const QString reason = QString::fromLocal8Bit(read_file(s.run_folder(1) + "/runFAILED"));
  EXPECT_TRUE(reason.startsWith("the run could not be started on 127.0.0.1 : "))
      << reason.toStdString();
  // The reason has to name the full remote path that could not be entered.
  EXPECT_TRUE(reason.contains(cluster::remote_data_root() + "/" + name + "/run_1"))
      << reason.toStdString();
  // Neither script was tried in the login folder.
  const QString log = QString::fromLocal8Bit(read_file(s.run_folder(1) + "/logs/launch.log"));
  EXPECT_FALSE(log.contains("cleanChecker")) << log.toStdString();
  EXPECT_FALSE(log.contains("run.log")) << log.toStdString();
  // A completed run leaves this file behind, so its absence shows that the run script did not
  // execute.
  EXPECT_FALSE(QFileInfo::exists(s.run_folder(1) + "/run_arguments"));
}

// A failed probe must replace the Idle status and leave the load at 0.0 instead of a measured
// figure.
TEST_F(RemoteRun, ARefusedKeyMakesTheComputerUnreachable) {
  auto s = scene(TemplateMode::quick);
  server.use_refused_key(true);
  s->computer->status = "Idle";
  ASSERT_TRUE(tick());
  EXPECT_EQ(s->computer->status, "Unreachable");
  EXPECT_EQ(s->computer->RAM_load, 0.0);
}

// The hanging template starts a child process, and a forced stop has to end both the run's process
// and that child.
TEST_F(RemoteRun, ForcedStopThroughSsh) {
  auto s = scene(TemplateMode::hang);
  auto r = s->queue_run(1);
  ASSERT_TRUE(tick());
  const QString folder = s->run_folder(1);
  // Before the child's pid file exists and the run is Processing, there would be nothing complete
  // to stop.
  ASSERT_TRUE(wait_until(
      [&] { return QFileInfo::exists(folder + "/child_PID") && r->status == "Processing"; },
      30'000));
  const long long pid = runs_test::host_pid_of(folder);
  const long long child = read_file(folder + "/child_PID").trimmed().toLongLong();
  ASSERT_TRUE(runs_test::process_alive(child));

  QObject context;
  std::optional<cluster::ForceStopResult> result;
  cluster::force_stop(s->computer, state.state().run_list, &context,
                      [&](const cluster::ForceStopResult &o) { result = o; });
  ASSERT_TRUE(wait_until([&] { return result.has_value(); }, 30'000));
  EXPECT_EQ(result->status, cluster::ForceStopStatus::killed) << result->message.toStdString();
  // The processes may take a moment to disappear after the result arrives, so this polls instead
  // of checking once.
  EXPECT_TRUE(wait_until(
      [&] { return !runs_test::process_alive(pid) && !runs_test::process_alive(child); }));
  // The test marks the run as failed itself, using the run handed back in the result; this is what
  // leaves the message in runFAILED.
  result->run->setToFAILED();
  EXPECT_EQ(read_file(folder + "/runFAILED"), "Run killed by the user.");
}

}  // namespace
