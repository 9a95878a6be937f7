// The run road with the geometry tests' stand-in case template, whose scripts
// name the machine by its host name in "host_PID".
#include <gtest/gtest.h>

#if __has_include("fakes/case_template/case_template_fake.h")
#include <QDir>
#include <QObject>
#include <csignal>
#include <optional>

#include "fakes/case_template/case_template_fake.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/case_template.h"
#include "runs/force_stop.h"
#include "runs/queue_dispatcher.h"
#include "runs_fixtures.h"
#include "support/test_support.h"

namespace {

class SharedTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    // Quick polls: the stand-in's run script writes "runSTARTED" before it
    // removes "runREADY", so no poll can find the folder without a marker.
    state.state().refresh_delay = 0.02;
    dispatcher.on_tick_finished = [this](bool) { ++ticks; };
  }
  void TearDown() override {
    for (const auto &r : state.state().run_list) {
      const long long pid = runs_test::host_pid_of(run::run_folder(*r));
      // A test that stops halfway can leave its script running. The pid must be above 1 because
      // host_pid_of gives 0 when no process is named, and kill() with 0 would signal the test's
      // own process group.
      if (pid > 1 && runs_test::process_alive(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }
  std::shared_ptr<run::Run> start(const QString &run_mode) {
    scene = std::make_unique<runs_test::QueueScene>(state.state(), "Wing",
                                                    runs_test::TemplateMode::quick);
    case_template_fake::Options options;
    options.run_mode = run_mode;
    // The archive has to be in place before the dispatcher is asked to work below.
    const QString error = case_template_fake::make_case_template(
        QDir(scene->project_folder).filePath("template-v53.zip"),
        QString::fromUtf8(run::case_template_password()), options);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    auto r = scene->queue_run(1);
    dispatcher.queue_manager_automate(false);
    EXPECT_TRUE(runs_test::wait_until([&] { return ticks == 1; }));
    return r;
  }
  // Members are destroyed in reverse order, so the state outlives the scene and the dispatcher.
  test_support::ScopedAppState state;
  queue_dispatcher::QueueDispatcher dispatcher;
  std::unique_ptr<runs_test::QueueScene> scene;
  int ticks = 0;
};

TEST_F(SharedTemplate, Finishes) {
  auto r = start("ok");
  ASSERT_TRUE(runs_test::wait_until([&] { return r->status == "Finished"; }, 20'000))
      << r->status.toStdString();
  EXPECT_EQ(r->CL.get<std::string>(), "0.512");
}

TEST_F(SharedTemplate, ALongRunIsKilled) {
  auto r = start("long");
  const QString folder = scene->run_folder(1);
  ASSERT_TRUE(runs_test::wait_until(
      [&] { return runs_test::host_pid_of(folder) > 0 && r->status == "Processing"; }));
  // The number is read before the kill, so the last check watches the process that was running
  // then.
  const long long pid = runs_test::host_pid_of(folder);
  QObject context;
  std::optional<cluster::ForceStopResult> result;
  // The answer comes through the callback, which writes to a local by reference, so the test waits
  // here until it is set.
  cluster::force_stop(scene->computer, state.state().run_list, &context,
                      [&](const cluster::ForceStopResult &o) { result = o; });
  ASSERT_TRUE(runs_test::wait_until([&] { return result.has_value(); }));
  EXPECT_EQ(result->status, cluster::ForceStopStatus::killed) << result->message.toStdString();
  EXPECT_TRUE(runs_test::wait_until([&] { return !runs_test::process_alive(pid); }));
}

}  // namespace
#else
TEST(SharedTemplate, StandInIsPresent) {
  FAIL() << "tests/fakes/case_template/case_template_fake.h is missing";
}
#endif
