// A queued run on the local computer: from "Queued" to "Finished", failed
// starts, and a forced stop of the run's processes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <csignal>
#include <optional>

#include "runs/command_exec.h"

#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/case_template.h"
#include "runs/force_stop.h"
#include "runs/queue_dispatcher.h"
#include "runs/run_execution.h"
#include "runs_fixtures.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

namespace {

using runs_test::QueueScene;
using runs_test::TemplateMode;
using runs_test::wait_until;
using test_support::read_file;

// Drives a real dispatcher against a ScopedAppState and counts what it reports through its two
// hooks. Tests either step it with tick() or let it run by itself with start(), and follow the run
// through its status and the files in its folder.
class LocalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    state.state().refresh_delay = 0.05;
    // Counts the save and still writes the project's file, so a test can check both the number of
    // saves and the result on disk.
    dispatcher.save_runs = [this](const QString &project, const run::RunList &runs) {
      ++saves;
      serialization::update_runs_json_file(project, runs);
    };
    // Counts a tick when the dispatcher reports it finished, whether or not it launched a run.
    // tick() waits on this counter, so replacing the hook would make it time out.
    dispatcher.on_tick_finished = [this](bool launched) {
      ++ticks;
      if (launched) ++launches;
    };
  }
  void TearDown() override {
    // The dispatcher stops first, so that it cannot launch another run while the processes are
    // being killed.
    dispatcher.stop();
    // No computation outlives its test.
    for (const auto &r : state.state().run_list) {
      const long long pid = runs_test::host_pid_of(run::run_folder(*r));
      // host_pid_of() gives 0 when no PID was written, and kill(0, ...) would signal the test's
      // own process group; the test for pid > 1 rules that out.
      if (pid > 1 && runs_test::process_alive(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }
  // Runs one pass of the dispatcher and returns once it has reported its end, or false on timeout.
  // The count is taken before the call, so a pass that ends at once is not missed.
  bool tick() {
    const int before = ticks;
    dispatcher.queue_manager_automate(false);
    return wait_until([&] { return ticks > before; });
  }
  // Members are destroyed in reverse order, so the dispatcher declared below is gone before the
  // state is.
  test_support::ScopedAppState state;
  queue_dispatcher::QueueDispatcher dispatcher;
  int ticks = 0, launches = 0, saves = 0;
};

TEST_F(LocalRun, FromQueuedToFinished) {
  QueueScene scene(state.state(), "Wing", TemplateMode::slow);
  auto r = scene.queue_run(1);
  QStringList seen;
  // Adds a status only when it differs from the last one, which turns polling into a list of
  // transitions. It sees only what holds at the moment of a poll.
  auto record = [&] {
    if (seen.isEmpty() || seen.last() != r->status) seen << r->status;
  };
  // Called directly instead of through tick(), because record() has to run while the pass is still
  // under way to catch "Starting".
  dispatcher.queue_manager_automate(false);
  ASSERT_TRUE(wait_until([&] {
    record();
    return ticks == 1;
  }));
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(scene.computer->status, "Processing Wing/run_1");
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(QFileInfo::exists(scene.project_folder + "/runs-data.json"));
  // The start leaves no unpacked copy of the template beside the archive.
  EXPECT_FALSE(QFileInfo::exists(scene.project_folder + "/template-v53"));

  // In slow mode the script stays at 95 % for about 3 seconds, long enough for polling to meet
  // this state.
  ASSERT_TRUE(wait_until([&] {
    record();
    return r->status == "Processing" && r->completion_percentage == 95;
  })) << r->status.toStdString();
  // The script gives 30 as the second line of its status, which is shown as one minute.
  EXPECT_EQ(r->arrival_time, "ETA 1 min");
  EXPECT_EQ(r->progress, "Solving");
  ASSERT_TRUE(wait_until(
      [&] {
        record();
        return r->status == "Finished";
      },
      20'000))
      << r->status.toStdString();
  EXPECT_EQ(seen.first(), "Queued");
  EXPECT_EQ(seen.at(1), "Starting");
  // indexOf() gives -1 for a missing status, so this checks both that "Processing" was seen and
  // that it came after the first two entries.
  EXPECT_TRUE(seen.indexOf("Processing") > 1);
  EXPECT_EQ(seen.last(), "Finished");
  EXPECT_EQ(r->completion_percentage, 100);
  // The indexes follow the order of the fixture's arrays: 0 is CD, 2 is CL and 5 is Cmn. Values
  // are compared as text, so a result that went through a number and back could fail.
  EXPECT_EQ(r->CD.get<std::string>(), runs_test::kCoefficients[0]);
  EXPECT_EQ(r->CL.get<std::string>(), runs_test::kCoefficients[2]);
  EXPECT_EQ(r->Cmn.get<std::string>(), runs_test::kCoefficients[5]);
  EXPECT_EQ(r->total_lift.get<std::string>(), runs_test::kTotals[2]);

  const QString folder = scene.run_folder(1);
  EXPECT_EQ(read_file(folder + "/run_arguments"), "localhost:4 null CleanAllAtEnd\n");
  // cleanChecker starts after the run script has ended, so its mark can appear later than
  // "Finished" and has to be waited for.
  EXPECT_TRUE(wait_until([&] { return QFileInfo::exists(folder + "/cleanChecker.done"); }));
  EXPECT_TRUE(QFileInfo::exists(folder + "/customMeshingParameters"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/customExportsParameters"));
  // The run's default viscosity, 1.47923265306122e-05, is written without an exponent and with
  // nine significant digits.
  EXPECT_TRUE(read_file(folder + "/runParameters").startsWith("viscosityCin 0.0000147923265\n"));
  // The template's own cfgParameters: the run carries no solving parameters of its own.
  EXPECT_EQ(read_file(folder + "/cfgParameters"), "from the template\n");

  // The computer is released by a later pass of the dispatcher, not by the run reaching its end.
  ASSERT_TRUE(tick());
  EXPECT_EQ(scene.computer->status, "Idle");
}

// The project names an archive that is not there. A single pass must then fail the run, write the
// reason to its folder, save the list and free the computer, without counting a launch.
TEST_F(LocalRun, AStartWithoutTemplateFailsTheRunAndFreesTheComputer) {
  QueueScene scene(state.state(), "Wing", TemplateMode::quick, "localhost", 4, false);
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  EXPECT_EQ(launches, 0);
  EXPECT_EQ(r->status, "Failed");
  EXPECT_EQ(scene.computer->status, "Idle");
  EXPECT_TRUE(read_file(scene.run_folder(1) + "/runFAILED").startsWith("case template not found"));
  EXPECT_EQ(saves, 1);
}

// Here the start itself succeeds and the script reports the error later, so the status has to be
// waited for after the tick. The script's printf adds no newline, which is why the whole text can
// be compared.
TEST_F(LocalRun, AFailingRunScriptEndsFailed) {
  QueueScene scene(state.state(), "Wing", TemplateMode::fail);
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  ASSERT_TRUE(wait_until([&] { return r->status == "Failed"; }));
  EXPECT_EQ(read_file(scene.run_folder(1) + "/runFAILED"), "Error: the solver diverged.");
}

TEST_F(LocalRun, AnOldRunFolderIsReplaced) {
  QueueScene scene(state.state(), "Wing", TemplateMode::quick);
  test_support::write_file(scene.run_folder(1) + "/stale.txt", "old");
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  ASSERT_TRUE(wait_until([&] { return r->status == "Finished"; }));
  EXPECT_FALSE(QFileInfo::exists(scene.run_folder(1) + "/stale.txt"));
}

TEST_F(LocalRun, OwnSolvingParametersGiveTheRunItsCfgParameters) {
  QueueScene scene(state.state(), "Wing", TemplateMode::quick);
  auto r = scene.queue_run(1);
  r->speedFactor = 4;
  Json written;
  QString written_to;
  // The writer stays installed beyond this test unless it is cleared, and it refers to local
  // variables. It is therefore taken out right after the tick that uses it.
  run::set_cfg_parameters_writer([&](const Json &parameters, const QString &path) {
    written = parameters;
    written_to = path;
    test_support::write_file(path, "own\n");
  });
  ASSERT_TRUE(tick());
  run::set_cfg_parameters_writer({});
  ASSERT_TRUE(wait_until([&] { return r->status == "Finished"; }));
  EXPECT_EQ(written_to, scene.run_folder(1) + "/cfgParameters");
  // An assertion, since the indexes below mean nothing if the list has another length.
  ASSERT_EQ(written.size(), 15u);
  EXPECT_EQ(written[3], 0.001);  // millimetres
  EXPECT_EQ(written[13], 4);
  // Left unset by the run: the configuration's values, never a null.
  EXPECT_EQ(written[9], Json::array({"", "", "", "1", "1", "1"}));
  EXPECT_EQ(written[14], 0.0);
  EXPECT_EQ(written[5], "3D");
  EXPECT_EQ(written[11], 1.25);
  EXPECT_EQ(read_file(scene.run_folder(1) + "/cfgParameters"), "own\n");
}

// Failures in bulk: a hundred starts fail for want of a template, and the save hook throws as
// well. None of this may stop the dispatcher's own loop or leave the computer occupied.
TEST_F(LocalRun, AHundredFailingStartsLeaveTheDispatcherTicking) {
  QueueScene scene(state.state(), "Wing", TemplateMode::quick, "localhost", 4, false);
  for (int id = 1; id <= 100; ++id) scene.queue_run(id);
  // A saver that fails as well.
  dispatcher.save_runs = [](const QString &, const run::RunList &) {
    throw std::runtime_error("disk full");
  };
  state.state().refresh_delay = 0.001;
  // From here on the dispatcher ticks by itself, unlike in the tests that step it with tick().
  dispatcher.start();
  ASSERT_TRUE(wait_until(
      [&] {
        return std::all_of(state.state().run_list.begin(), state.state().run_list.end(),
                           [](const auto &r) { return r->status == "Failed"; });
      },
      60'000));
  // All runs have failed by now; at least four more ticks must follow to show that the loop is
  // still alive.
  const int after = ticks;
  EXPECT_TRUE(wait_until([&] { return ticks > after + 3; }));
  EXPECT_EQ(launches, 0);
  EXPECT_EQ(scene.computer->status, "Idle");
}

// In hang mode the script starts a long sleep in the background and waits for it, which gives a
// tree of two processes. Stopping only the script would leave the sleep running.
TEST_F(LocalRun, ForcedStopKillsTheWholeTree) {
  QueueScene scene(state.state(), "Wing", TemplateMode::hang);
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  const QString folder = scene.run_folder(1);
  // The file proves that the child was started, and the status that the program has noticed the
  // run; either can come first.
  ASSERT_TRUE(wait_until(
      [&] { return QFileInfo::exists(folder + "/child_PID") && r->status == "Processing"; }));
  const long long pid = runs_test::host_pid_of(folder);
  const long long child = read_file(folder + "/child_PID").trimmed().toLongLong();
  ASSERT_TRUE(runs_test::process_alive(pid));
  ASSERT_TRUE(runs_test::process_alive(child));

  QObject context;
  // Stays empty until the callback runs, which is what the wait below tests.
  std::optional<cluster::ForceStopResult> result;
  cluster::force_stop(scene.computer, state.state().run_list, &context,
                      [&](const cluster::ForceStopResult &outcome) { result = outcome; });
  ASSERT_TRUE(wait_until([&] { return result.has_value(); }));
  EXPECT_EQ(result->status, cluster::ForceStopStatus::killed) << result->message.toStdString();
  EXPECT_EQ(result->run, r);
  // Processes may need a moment to go after the signal. process_alive() counts a zombie as gone,
  // so this does not depend on who reaps them.
  EXPECT_TRUE(wait_until(
      [&] { return !runs_test::process_alive(pid) && !runs_test::process_alive(child); }));

  // The test marks the run itself, after the stop has been reported. This writes the reason and
  // removes runSTARTED, and the next tick must free the computer without changing the status.
  result->run->setToFAILED();
  EXPECT_EQ(r->status, "Failed");
  EXPECT_EQ(read_file(folder + "/runFAILED"), "Run killed by the user.");
  EXPECT_FALSE(QFileInfo::exists(folder + "/runSTARTED"));
  ASSERT_TRUE(tick());
  EXPECT_EQ(scene.computer->status, "Idle");
  EXPECT_EQ(r->status, "Failed");
}

// The program follows each start command, but the computation must not depend on that. Slow mode
// leaves time to end the follower while the script is still working.
TEST_F(LocalRun, TheComputationOutlivesTheEndOfItsFollower) {
  run::end_start_command_followers();  // none left by earlier tests of this process
  QueueScene scene(state.state(), "Wing", TemplateMode::slow);
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  const QString folder = scene.run_folder(1);
  ASSERT_TRUE(wait_until([&] { return QFileInfo::exists(folder + "/runSTARTED"); }));
  ASSERT_EQ(run::running_start_commands(), 1);
  const long long pid = runs_test::host_pid_of(folder);

  // What the end of the program does: the follower goes, the scripts go on,
  // "cleanChecker" included.
  run::end_start_command_followers();
  EXPECT_EQ(run::running_start_commands(), 0);
  EXPECT_TRUE(runs_test::process_alive(pid));
  EXPECT_TRUE(wait_until([&] { return QFileInfo::exists(folder + "/cleanChecker.done"); }, 20'000));
  // "Finished" is still reached without a follower, so the status cannot hinge on the start
  // command's return.
  EXPECT_TRUE(wait_until([&] { return r->status == "Finished"; })) << r->status.toStdString();
}

// The counterpart of the test above: once the scripts are done, the count must drop to 0 without
// anyone ending the followers.
TEST_F(LocalRun, AFinishedStartCommandIsNoLongerFollowed) {
  // The count is shared by the whole process, so leftovers of earlier tests would spoil the check
  // for 0.
  run::end_start_command_followers();
  QueueScene scene(state.state(), "Wing", TemplateMode::quick);
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  ASSERT_TRUE(wait_until([&] {
    return r->status == "Finished" && QFileInfo::exists(scene.run_folder(1) + "/cleanChecker.done");
  }));
  EXPECT_TRUE(wait_until([] { return run::running_start_commands() == 0; }));
}

TEST_F(LocalRun, ARunFolderThatCannotHoldItsLogsFailsTheRunWithTheReason) {
  QueueScene scene(state.state(), "Wing", TemplateMode::quick);
  // A template whose "logs" is a file: the start cannot write its launch log.
  std::vector<runs_test::ZipMember> members;
  for (auto member : runs_test::template_members(53, TemplateMode::quick)) {
    // Dropping the final slash turns the folder entry "template-v53/logs/" into a file named
    // "template-v53/logs".
    if (member.path.endsWith("/logs/")) member = {member.path.chopped(1), "not a folder"};
    members.push_back(member);
  }
  // Overwrites the archive that QueueScene made, under the same name and password. This must come
  // before the tick that unpacks it.
  runs_test::write_zip(scene.project_folder + "/template-v53.zip", members,
                       run::case_template_password());
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  ASSERT_TRUE(wait_until([&] { return r->status == "Failed"; })) << r->status.toStdString();
  const QString reason = QString::fromLocal8Bit(read_file(scene.run_folder(1) + "/runFAILED"));
  EXPECT_TRUE(reason.contains("cannot create the folder")) << reason.toStdString();
  EXPECT_FALSE(QFileInfo::exists(scene.run_folder(1) + "/runSTARTED"));
  ASSERT_TRUE(tick());
  EXPECT_EQ(scene.computer->status, "Idle");
}

// The quotes keep a project name with a space, such as "P q", in one piece. The braces put both
// scripts behind the &&: without them, a failed cd would skip run but still start cleanChecker in
// whatever folder the shell was in. The ; inside lets cleanChecker follow a failed run too. The
// last argument selects CleanAllAtEnd or CleanAtEnd.
TEST(StartCommands, TheRemoteCommandRunsNothingOutsideTheRunFolder) {
  EXPECT_EQ(run::remote_start_command(run::remote_run_dir("P q", 7), "10.0.0.7:12", true),
            "cd '/Nimbrel_datadir/P q/run_7' && { nohup bash run 10.0.0.7:12 null CleanAllAtEnd "
            ">logs/run.log 2>&1;bash cleanChecker; }");
  EXPECT_EQ(run::local_start_command("localhost:6", false),
            "bash run localhost:6 null CleanAtEnd >logs/run.log 2>&1;bash cleanChecker");
}

// Cases in which nothing may be killed. They build their computers and runs by hand and need no
// tick; the state and the clean-up come from LocalRun.
class ForceStopRefusal : public LocalRun {
 protected:
  // Turns the callback into a return value. The result is empty if no outcome came in time, so
  // callers check it before use.
  std::optional<cluster::ForceStopResult> stop(const std::shared_ptr<cluster::Computer> &computer) {
    QObject context;
    std::optional<cluster::ForceStopResult> result;
    cluster::force_stop(computer, state.state().run_list, &context,
                        [&](const cluster::ForceStopResult &outcome) { result = outcome; });
    wait_until([&] { return result.has_value(); });
    return result;
  }
};

TEST_F(ForceStopRefusal, NothingToStopWithoutARun) {
  // The first two statuses name no run, and the third names one that is not in the list.
  for (const char *status : {"Idle", "Unreachable", "Processing Wing/run_9"}) {
    auto computer = std::make_shared<cluster::Computer>("localhost", 4, status);
    auto result = stop(computer);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, cluster::ForceStopStatus::nothing_to_stop) << status;
    EXPECT_FALSE(result->run);
  }
}

TEST_F(ForceStopRefusal, NeverSucceedsForAnotherHostOrProcess) {
  auto r = std::make_shared<run::Run>(7, "Wing", "G", "C", 30.0);
  r->status = "Processing";
  // Decoys placed before the real run: the same ID in another project, and an ID that begins with
  // 7. A search by ID alone or by prefix would find one of them first.
  state.state().run_list.push_back(std::make_shared<run::Run>(7, "Other", "G", "C", 30.0));
  state.state().run_list.push_back(std::make_shared<run::Run>(70, "Wing", "G", "C", 30.0));
  state.state().run_list.push_back(r);
  const QString folder = run::run_folder(*r);
  QDir().mkpath(folder);
  auto computer = std::make_shared<cluster::Computer>("localhost", 4, "Processing Wing/run_7");

  auto result = stop(computer);  // no host_PID yet
  EXPECT_EQ(result->status, cluster::ForceStopStatus::not_stopped);
  EXPECT_EQ(result->run, r);

  // A process of this machine that is not the run's: its folder is elsewhere.
  const long long victim_pid =
      QString::fromUtf8(run::shell_exec("sleep 30 >/dev/null 2>&1 & echo $!", QDir::tempPath()))
          .trimmed()
          .toLongLong();
  // A failed conversion gives 0, and the kill at the end would then signal the test's own process
  // group.
  ASSERT_GT(victim_pid, 1);
  // In order: the right host but a process working in another folder, another host, a PID that is
  // not a number, no PID at all, and a PID above what Linux hands out.
  for (const QByteArray &text :
       {QByteArray("Host=localhost:4\nPID=" + QByteArray::number(victim_pid) + "\n"),
        QByteArray("Host=10.0.0.9:4\nPID=" + QByteArray::number(victim_pid) + "\n"),
        QByteArray("Host=localhost:4\nPID=12a\n"), QByteArray("Host=localhost:4\n"),
        QByteArray("Host=localhost:4\nPID=999999999\n")}) {
    test_support::write_file(folder + "/host_PID", text);
    result = stop(computer);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, cluster::ForceStopStatus::not_stopped) << text.toStdString();
    EXPECT_FALSE(result->success());
    EXPECT_EQ(result->run, r);
    // Checked after each text, so a wrong kill is tied to the text that caused it.
    EXPECT_TRUE(runs_test::process_alive(victim_pid));
  }
  ::kill(static_cast<pid_t>(victim_pid), SIGKILL);
}

}  // namespace
