// The queue's rebuild and ordering, the age filters, the table texts and
// colours, and what a kill leads to.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include "core/Configuration.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/queue_screen_engine.h"
#include "support/test_support.h"

namespace {

using namespace queue_engine;

// Builds a run in memory only, always of geometry "G" and configuration "C", so that tests can
// hand lists of runs straight to the queue functions without a screen or a dispatcher. Tests that
// depend on age or host add the files themselves, under a scoped data folder, and compare the
// returned lists by run pointer.
std::shared_ptr<run::Run> make_run(int id, const QString &status, const QString &project = "Wing") {
  auto r = std::make_shared<run::Run>(id, project, "G", "C", 30.0, 2.5);
  r->status = status;
  return r;
}

// Writes a run's status marker with the given age in seconds.
void write_marker(const QString &data_dir, const run::Run &r, qint64 age_s, qint64 now_s) {
  const QString folder = run::run_folder_path(data_dir, r.parent_project_name, r.ID);
  QDir().mkpath(folder);
  // Only "Failed" gets runFAILED; a run of any other status gets runOK.
  QFile f(QDir(folder).filePath(r.status == "Failed" ? "runFAILED" : "runOK"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  // The byte must reach the file before its time is set, as a later write would move the
  // modification time back to the present.
  f.flush();
  ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(now_s - age_s),
                            QFileDevice::FileModificationTime));
}

TEST(QueueOrdering, MovesOfThreeWaitingRuns) {
  auto A = make_run(1, "Queued"), B = make_run(2, "Queued"), C = make_run(3, "Queued");
  const run::RunList runs{A, B, C};
  struct Case {
    const char *name;
    std::function<void(QueueList &)> move;
    std::vector<const run::Run *> order;
  } cases[] = {
      {"up(B)", [&](QueueList &q) { put_run_up(q, B.get()); }, {B.get(), A.get(), C.get()}},
      {"down(B)", [&](QueueList &q) { put_run_down(q, B.get()); }, {A.get(), C.get(), B.get()}},
      {"first(C)", [&](QueueList &q) { put_run_first(q, C.get()); }, {C.get(), A.get(), B.get()}},
      {"last(A)", [&](QueueList &q) { put_run_last(q, A.get()); }, {B.get(), C.get(), A.get()}},
      {"up(head)", [&](QueueList &q) { put_run_up(q, A.get()); }, {A.get(), B.get(), C.get()}},
      {"down(tail)", [&](QueueList &q) { put_run_down(q, C.get()); }, {A.get(), B.get(), C.get()}},
  };
  for (const auto &c : cases) {
    // The data folder does not exist and both limits are 0, yet all three runs are kept: waiting
    // runs need no marker and are not subject to the age filters.
    QueueList q = rebuild_queue({}, runs, "/nonexistent", 1000, 0, 0);
    ASSERT_EQ(order_of(q), (std::vector<const run::Run *>{A.get(), B.get(), C.get()}));
    c.move(q);
    // The moved queue goes back in as the old one, while the run list still says A, B, C. The
    // user's order must therefore survive a refresh.
    q = rebuild_queue(q, runs, "/nonexistent", 1000, 0, 0);
    EXPECT_EQ(order_of(q), c.order) << c.name;
    // Positions must equal the indexes 0, 1 and 2 again after each move.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(q[k].second, k) << c.name;
  }
  QueueList q = rebuild_queue({}, runs, "/nonexistent", 1000, 0, 0);
  // A run that is not in the queue cannot be moved, and the functions say so by returning false.
  auto stray = make_run(9, "Queued");
  EXPECT_FALSE(put_run_up(q, stray.get()));
  EXPECT_FALSE(put_run_down(q, stray.get()));
}

TEST(QueueOrdering, RecomputeIsAStableSortRenumbered) {
  auto A = make_run(1, "Queued"), B = make_run(2, "Queued"), C = make_run(3, "Queued");
  // The numbers are the positions given to A, B and C. With 2, 0, 1 the order is B, C, A. With 1,
  // 0, 1 A and C tie and A stays ahead because it was listed first. With 0, 1, -1 the negative
  // position puts C at the head.
  struct Case {
    int a, b, c;
    std::vector<const run::Run *> order;
  } cases[] = {{2, 0, 1, {B.get(), C.get(), A.get()}},
               {1, 0, 1, {B.get(), A.get(), C.get()}},
               {0, 1, -1, {C.get(), A.get(), B.get()}}};
  for (const auto &c : cases) {
    const QueueList q = recompute_positions({{A, c.a}, {B, c.b}, {C, c.c}});
    EXPECT_EQ(order_of(q), c.order);
    // Ties and negative positions are gone afterwards: three entries always end at position 2.
    EXPECT_EQ(q.back().second, 2);
  }
  EXPECT_TRUE(recompute_positions({}).empty());
}

TEST(QueueOrdering, NewlyWaitingRunsMergeByCount) {
  auto N = make_run(7, "Queued"), A = make_run(1, "Queued"), B = make_run(2, "Queued");
  const QueueList old{{A, 0}, {B, 1}};
  // The new run's place follows from the run list: listed before A and B it goes to the head,
  // listed after them it goes to the tail.
  EXPECT_EQ(order_of(rebuild_queue(old, {N, A, B}, "/none", 1000, 0, 0)),
            (std::vector<const run::Run *>{N.get(), A.get(), B.get()}));
  EXPECT_EQ(order_of(rebuild_queue(old, {A, B, N}, "/none", 1000, 0, 0)),
            (std::vector<const run::Run *>{A.get(), B.get(), N.get()}));
  // A run that is not yet queued stays out, and A and B drop out of the old queue because the run
  // list no longer holds them.
  EXPECT_TRUE(rebuild_queue(old, {make_run(3, "Not-yet-queued")}, "/none", 1000, 0, 0).empty());
}

TEST(QueueFilters, DefaultFiltersHideAWeekOldFinishedRun) {
  test_support::ScopedAppState scoped;
  const QString dir = scoped.data_dir();
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  auto eight = make_run(1, "Finished"), six = make_run(2, "Failed"),
       waiting = make_run(3, "Queued");
  // Eight days are 691200 s, past the default limit of 604800 s, while six days are 518400 s and
  // stay within it.
  write_marker(dir, *eight, 8 * 86400, now);
  write_marker(dir, *six, 6 * 86400, now);
  const qint64 older = time_window_older(kOlderInitial), newer = time_window_newer(kNewerInitial);
  EXPECT_EQ(older, 604800);
  EXPECT_EQ(newer, 0);
  const QueueList q = rebuild_queue({}, {eight, six, waiting}, dir, older, newer, now);
  // The failed run comes before the waiting one, which has no marker and is kept whatever its age.
  EXPECT_EQ(order_of(q), (std::vector<const run::Run *>{six.get(), waiting.get()}));
  // Both filters off: both shown, the oldest marker first; a missing marker ranks as 6 s old.
  auto missing = make_run(4, "Finished");
  // The runs are passed in nearly the reverse of the expected order, so the result can only come
  // from the ranking: 691200 s, 518400 s, 6 s, then the waiting run.
  const QueueList all =
      rebuild_queue({}, {waiting, six, missing, eight}, dir,
                    time_window_older("do not hide anything with this filter"), 0, now);
  EXPECT_EQ(order_of(all),
            (std::vector<const run::Run *>{eight.get(), six.get(), missing.get(), waiting.get()}));
}

TEST(QueueFilters, WindowsAndLimits) {
  // A year counts as 365.25 days, which is 31557600 s, and a month as a twelfth of that, 2629800
  // s.
  struct Case {
    const char *text;
    qint64 older, newer;
  } cases[] = {{"hide those older than 2 hours", 7200, 0},
               {"hide those older than 1 day", 86400, 0},
               {"hide those older than 1 month", 2629800, 0},
               {"hide those older than 1 year", 31557600, 0},
               {"hide those newer than 2 hours", 31557600000LL, 7200},
               {"hide those newer than 1 week", 31557600000LL, 604800}};
  for (const auto &c : cases) {
    const QString t = c.text;
    // Each text belongs to one of the two filters, so only that filter's function is asked about
    // it.
    if (t.contains("older")) {
      EXPECT_EQ(time_window_older(t), c.older) << c.text;
    } else {
      EXPECT_EQ(time_window_newer(t), c.newer) << c.text;
    }
  }
  EXPECT_TRUE(kept_by_filters(7200, 7200, 7200));  // a limit itself stays
  // One second beyond a limit hides the run: 7201 is over the older limit of 7200, and 7199 in the
  // next check is under the newer limit of 7200.
  EXPECT_FALSE(kept_by_filters(7201, 7200, 0));
  EXPECT_FALSE(kept_by_filters(7199, 1000000, 7200));
}

TEST(QueueTable, StatusTextsAndColours) {
  auto p = make_run(1, "Processing");
  // The percentage is expected in the text of the processing run only. An empty colour in the
  // table means that the cell names none.
  p->completion_percentage = 45;
  struct Case {
    std::shared_ptr<run::Run> r;
    const char *text, *bg, *fg;
  } cases[] = {{p, "Processing (45%)", "", "cyan"},
               {make_run(2, "Finished"), "Finished", "chartreuse", "black"},
               {make_run(3, "Failed"), "Failed", "tomato", "black"},
               {make_run(4, "Starting"), "Starting", "", ""}};
  for (const auto &c : cases) {
    const auto cell = status_cell(*c.r);
    EXPECT_EQ(cell.text, QString(c.text));
    EXPECT_EQ(cell.background, QString(c.bg));
    EXPECT_EQ(cell.foreground, QString(c.fg));
  }
  const QDateTime when(QDate(2024, 5, 7), QTime(9, 3));
  // Month, day, hour and minute are padded to two digits, and the spaces around and between date
  // and time belong to the text.
  EXPECT_EQ(finish_time_text(when), " 2024-05-07   09:03 ");
  EXPECT_EQ(run_designation(*make_run(12, "Queued")), "Wing > run_12");
}

TEST(QueueTable, FinishedRunShowsTheTimeOfItsRunOk) {
  test_support::ScopedAppState scoped;
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  auto done = make_run(1, "Finished");
  // With an age of 0 the marker carries the present time, which the text shows to the minute.
  write_marker(scoped.data_dir(), *done, 0, now);
  const QString text = end_time_text(*done, scoped.data_dir());
  EXPECT_EQ(text, finish_time_text(QDateTime::currentDateTime())) << text.toStdString();
  EXPECT_EQ(end_time_text(*make_run(2, "Finished"), scoped.data_dir()), "");  // no runOK
  auto p = make_run(3, "Processing");
  // A processing run has no end marker yet, so its arrival text is shown unchanged.
  p->arrival_time = "ETA 10 min";
  EXPECT_EQ(end_time_text(*p, scoped.data_dir()), "ETA 10 min");
}

TEST(QueueTable, Notifications) {
  // These names match the project, geometry and configuration that make_run gives, which ties the
  // configuration to the runs below.
  auto cfg = std::make_shared<geometry::Configuration>("C", "3D", "Wing", "G");
  cfg->first_timer = true;
  const ConfigurationList cfgs{cfg};
  auto finished = make_run(1, "Finished"), failed = make_run(2, "Failed");
  EXPECT_EQ(notification(*finished, cfgs).param, "notif : first_timer");
  // The configuration's first_timer flag counts for the finished run only; the failed one needs
  // its own warning flag before it notifies.
  EXPECT_EQ(notification(*failed, cfgs).notif, "none");
  failed->warning = true;
  EXPECT_EQ(notification(*failed, cfgs).param, "notif : warning");
  finished->warning = true;
  // One flag sits on the configuration and the other on the run, and when both are set they merge
  // into a single notification.
  EXPECT_EQ(notification(*finished, cfgs).param, "notif : first_timer_and_warning");
  EXPECT_TRUE(notification(*finished, cfgs).orange_icon);
}

TEST(MachinesTable, TextsAndButtons) {
  cluster::Computer local("localhost", 4, "Idle", false);
  EXPECT_EQ(machine_cell_text(local), "\tLocalhost (This computer)\t");
  EXPECT_EQ(activity_text(local), "\tInactive.\t");
  EXPECT_EQ(machine_status_text(local), "\tIdle\t");
  // An unreachable machine offers no button even when switched on. An idle one offers either
  // start, or stop and kill, depending on the switch.
  struct Case {
    const char *status;
    bool on;
    MachineButtons b;
  } cases[] = {{"Unreachable", true, {false, false, false}},
               {"Idle", true, {false, true, true}},
               {"Idle", false, {true, false, false}}};
  for (const auto &c : cases) {
    cluster::Computer m("10.0.0.7", 2, c.status, c.on);
    const auto b = machine_buttons(m);
    EXPECT_EQ(b.start, c.b.start);
    EXPECT_EQ(b.stop, c.b.stop);
    EXPECT_EQ(b.kill, c.b.kill);
  }
  // The activity text follows the switch and not the status: this machine is unreachable and still
  // reads as active.
  cluster::Computer on("10.0.0.7", 2, "Unreachable", true);
  EXPECT_EQ(activity_text(on), "\tActive\t");
}

TEST(Kills, OnlyAConfirmedKillFailsTheRunAndFreesTheMachine) {
  using cluster::ForceStopStatus;
  auto r = make_run(1, "Processing");
  // A confirmed kill fails the run and frees the machine. Finding nothing to stop frees the
  // machine too, but there is no run to fail. The other two outcomes change neither and show a
  // popup, since the process may still be running.
  struct Case {
    ForceStopStatus status;
    bool with_run, mark_failed, set_idle, show_popup;
  } cases[] = {
      {ForceStopStatus::killed, true, true, true, false},
      {ForceStopStatus::nothing_to_stop, false, false, true, false},
      {ForceStopStatus::not_stopped, true, false, false, true},
      {ForceStopStatus::failed, true, false, false, true},
  };
  for (const auto &c : cases) {
    cluster::ForceStopResult result;
    result.status = c.status;
    if (c.with_run) result.run = r;
    result.message = "no PID";
    const auto plan = kill_plan(result);
    EXPECT_EQ(plan.mark_failed, c.mark_failed) << int(c.status);
    EXPECT_EQ(plan.set_idle, c.set_idle) << int(c.status);
    EXPECT_EQ(plan.show_popup, c.show_popup) << int(c.status);
    if (c.show_popup) {
      // The popup's reason is the message of the stop result, passed on unchanged.
      EXPECT_EQ(plan.reason, "no PID");
    }
  }
}

TEST(Kills, HostOfARunFromItsHostPidFile) {
  test_support::ScopedAppState scoped;
  auto r = make_run(1, "Processing");
  // No file gives no value at all, which differs from the "NA" below for a file that exists but
  // names no host.
  EXPECT_FALSE(host_of_run(*r, scoped.data_dir()).has_value());
  const QString folder = run::run_folder_path(scoped.data_dir(), "Wing", 1);
  QDir().mkpath(folder);
  test_support::write_file(folder + "/host_PID", "Host=10.0.0.7:4\nPID=12\nHost=10.0.0.9:2\n");
  EXPECT_EQ(host_of_run(*r, scoped.data_dir()).value(), "10.0.0.9");
  test_support::write_file(folder + "/host_PID", "PID=12\n");
  EXPECT_EQ(host_of_run(*r, scoped.data_dir()).value(), "NA");
  // A list without machines counts as idle.
  EXPECT_TRUE(all_idle({}));
}

}  // namespace
