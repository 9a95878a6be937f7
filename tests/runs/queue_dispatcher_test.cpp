// The dispatcher tick: which computers are probed, which run starts where,
// the queue button's state and the locks.
#include <gtest/gtest.h>

#include <csignal>

#include "core/Project.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/queue_dispatcher.h"
#include "runs_fixtures.h"
#include "support/test_support.h"

namespace {

using queue_dispatcher::QueueButtonState;
using runs_test::QueueScene;
using runs_test::TemplateMode;
using runs_test::wait_until;

// Wires the dispatcher's callbacks to counters, so that tests can drive single ticks and look at
// what each one did.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    state.state().refresh_delay = 0.05;
    // Called when a tick ends. The launches counter therefore counts ticks that started a run.
    dispatcher.on_tick_finished = [this](bool launched) {
      ++ticks;
      if (launched) ++launches;
    };
    dispatcher.on_queue_button_state = [this](QueueButtonState s) { states.push_back(s); };
  }
  // Kills what a test left running, for instance after a failed assertion. The pid must be above
  // 1, because kill treats 0 as the caller's process group and negative values as groups, and 1 is
  // the init process.
  void TearDown() override {
    for (const auto &r : state.state().run_list) {
      const long long pid = runs_test::host_pid_of(run::run_folder(*r));
      if (pid > 1 && runs_test::process_alive(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }
  // A tick finishes asynchronously, so this waits until the counter has moved. False means that
  // the tick did not end in time.
  bool tick() {
    const int before = ticks;
    dispatcher.queue_manager_automate(false);
    return wait_until([&] { return ticks > before; });
  }
  // Appended after the scene's computer, so it is the second candidate for a run.
  std::shared_ptr<cluster::Computer> add_computer(const QString &address, bool on,
                                                  const QString &status) {
    auto c = std::make_shared<cluster::Computer>(address, 2, status, on);
    state.state().computer_list.push_back(c);
    return c;
  }
  std::shared_ptr<project::Analysis> add_analysis(const QString &project, std::vector<int> ids) {
    auto a = std::make_shared<project::Analysis>(
        "A", "Aerodynamics", "", project, "G", "C", "3Dsym", "NA", "NA", "NA", "NA", "NA", "NA",
        "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", std::nullopt, ids);
    state.state().analysis_list.push_back(a);
    return a;
  }
  test_support::ScopedAppState state;
  queue_dispatcher::QueueDispatcher dispatcher;
  int ticks = 0, launches = 0;
  std::vector<QueueButtonState> states;
};

TEST_F(Dispatcher, NoComputerInTheQueueStartsNothing) {
  QueueScene scene(state.state(), "Wing", TemplateMode::quick);
  scene.computer->queue_processing = false;
  auto r = scene.queue_run(1);
  ASSERT_TRUE(tick());
  EXPECT_EQ(r->status, "Queued");
  EXPECT_EQ(scene.computer->status, "Idle");
  EXPECT_EQ(states.back(), QueueButtonState::inactive);
  // Busy although it is out of the queue. That difference turns the button from inactive to
  // desactivating.
  scene.computer->status = "Processing Wing/run_1";
  ASSERT_TRUE(tick());
  EXPECT_EQ(states.back(), QueueButtonState::desactivating);
  EXPECT_EQ(scene.computer->status, "Processing Wing/run_1");  // not probed
  EXPECT_EQ(queue_dispatcher::state_text(states.back()), "desactivating");
}

// Run 1 is finished and must be passed over, so the first tick sends run 2 to the first computer
// and leaves run 3 queued, although a second computer is idle.
TEST_F(Dispatcher, OneStartPerTickOnTheFirstIdleComputer) {
  QueueScene scene(state.state(), "Wing", TemplateMode::slow);
  auto second = add_computer("localhost", true, "Idle");
  auto finished = scene.queue_run(1);
  finished->status = "Finished";
  auto r2 = scene.queue_run(2);
  auto r3 = scene.queue_run(3);
  ASSERT_TRUE(tick());
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(states.back(), QueueButtonState::active);
  EXPECT_EQ(scene.computer->status, "Processing Wing/run_2");
  EXPECT_EQ(second->status, "Idle");
  // The run moves on by itself, so the exact status depends on timing; it is enough that it has
  // left the queue.
  EXPECT_NE(r2->status, "Queued");
  EXPECT_EQ(r3->status, "Queued");
  // The slow template keeps the first computer busy, which leaves the second one for run 3.
  ASSERT_TRUE(tick());
  EXPECT_EQ(second->status, "Processing Wing/run_3");
  ASSERT_TRUE(
      wait_until([&] { return r2->status == "Finished" && r3->status == "Finished"; }, 20'000));
}

TEST_F(Dispatcher, ARunWithoutItsObjectsDoesNotHoldUpTheQueue) {
  QueueScene scene(state.state(), "Wing", TemplateMode::quick);
  auto lost = scene.queue_run(1);
  // No configuration has this name. The run must fail within the tick, and that same tick must
  // still start run 2.
  lost->configuration = "Gone";
  auto r = scene.queue_run(2);
  ASSERT_TRUE(tick());
  EXPECT_EQ(lost->status, "Failed");
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(scene.computer->status, "Processing Wing/run_2");
  ASSERT_TRUE(wait_until([&] { return r->status == "Finished"; }));
}

// One finished run is enough to lock: run 5 locks the analysis and its project while run 3 is
// still unfinished.
TEST_F(Dispatcher, LocksFollowTheRunsOfTheirOwnProject) {
  auto project = runs_test::make_project("Wing", "template-v53.zip");
  auto other = runs_test::make_project("Other", "template-v53.zip");
  state.state().project_list = {project, other};
  // Starting from locked shows that a tick also takes locks away.
  project->locked = other->locked = true;
  auto a = add_analysis("Wing", {3, 5});
  for (int id : {3, 5})
    state.state().run_list.push_back(std::make_shared<run::Run>(id, "Wing", "G", "C", 30.0));
  // Has the same id as a run of Wing, so matching on the id alone would mix up the two projects.
  auto foreign = std::make_shared<run::Run>(5, "Other", "G", "C", 30.0);
  foreign->status = "Queued";
  state.state().run_list.push_back(foreign);
  ASSERT_TRUE(tick());
  EXPECT_FALSE(a->locked);
  EXPECT_FALSE(project->locked);
  EXPECT_FALSE(other->locked);
  state.state().run_list[1]->status = "Finished";
  ASSERT_TRUE(tick());
  EXPECT_TRUE(a->locked);
  EXPECT_TRUE(project->locked);
  EXPECT_FALSE(other->locked);
}

// Nothing here calls tick: after start, each further tick has to come from the one before it. The
// stop keeps new ticks from arriving during the teardown.
TEST_F(Dispatcher, TheNextTickIsArmedAfterEachTick) {
  dispatcher.start();
  EXPECT_TRUE(wait_until([&] { return ticks >= 5; }));
  dispatcher.stop();
}

}  // namespace
