// The queue screen offscreen: its filters and timer, the queue file, the move
// buttons, the machine switches, the kill popups, and a run taken from the
// queue to "Finished" by the real dispatcher, locally and through the loopback sshd.
#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <mutex>

#include "core/Journex.h"

#include "core/Json.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/queue_dispatcher.h"
#include "runs/ui/QueueFrameCreator.h"
#include "runs_fixtures.h"
#include "support/test_support.h"

namespace {

using queue_screen::QueueFrameCreator;
using runs_test::QueueScene;
using runs_test::TemplateMode;
using runs_test::wait_until;
using test_support::read_file;

// Screenshots for a look by eye, only when asked for (NIMBREL_SCREENSHOT_DIR).
void snapshot(QWidget *w, const char *name) {
  const QString dir = qEnvironmentVariable("NIMBREL_SCREENSHOT_DIR");
  // Pending events are processed even when no picture is wanted, so a test takes the same path
  // with and without the variable.
  QApplication::processEvents();
  if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

// The main logger's messages, debug included, while alive.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<Sink>()) {
    logger_ = journex::Journexiguration::initialize_logger("__main__");
    // The logger outlives this object, so its level is kept here and put back by the destructor.
    old_level_ = logger_->level();
    logger_->set_level(spdlog::level::debug);
    logger_->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto &sinks = logger_->sinks();
    // Only this object's sink is removed, found by its pointer; the logger's other sinks stay.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(old_level_);
  }
  // Counts messages equal to the whole text, not those that merely contain it.
  int count(const std::string &message) const {
    std::lock_guard<std::mutex> lock(sink_->guard);
    return static_cast<int>(std::count(sink_->messages.begin(), sink_->messages.end(), message));
  }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    // base_sink already locks its own mutex around sink_it_, but count() reads the list from
    // outside that lock, so the list needs a mutex that both can take.
    std::mutex guard;
    std::vector<std::string> messages;
    void sink_it_(const spdlog::details::log_msg &msg) override {
      std::lock_guard<std::mutex> lock(guard);
      // The payload is only a view into the logger's buffer, so the text is copied before the call
      // returns.
      messages.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
  journex::Logger logger_;
  spdlog::level::level_enum old_level_;
};

// Holds a scoped application state, a screen built on first use and a real dispatcher that is idle
// until a test starts it. Tests fill the state's lists, call force_refresh() to bring them into
// the tables, then click buttons and check the state, the tables and the files under userdata.
class QueueScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests read queue.json and cluster.json from this folder, and it has to exist before the
    // screen writes there.
    QDir().mkpath(QDir(scoped.data_dir()).filePath("userdata"));
    // In seconds; the timer test below expects it back as 50 ms.
    state.refresh_delay = 0.05;
  }
  void TearDown() override {
    // The dispatcher stops first, so that it starts nothing new while the screen is dropped and
    // leftover processes are killed.
    dispatcher.stop();
    frame.reset();
    for (const auto &r : state.run_list) {
      const long long pid = runs_test::host_pid_of(run::run_folder(*r));
      // A number of 0 means that the run names no process, and kill() with 0 would hit the test's
      // own process group.
      if (pid > 1 && runs_test::process_alive(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  }
  QueueFrameCreator &screen() {
    // The screen is built at the first call and not in SetUp, so a test can prepare the state
    // beforehand.
    if (!frame) {
      frame = std::make_unique<QueueFrameCreator>(nullptr);
      frame->resize(1400, 800);
    }
    return *frame;
  }
  Json userdata(const char *name) {
    return Json::parse(
        read_file(QDir(scoped.data_dir()).filePath(QString("userdata/") + name)).toStdString());
  }
  // The button of that object name in the row of the run designation.
  QPushButton *row_button(const QString &designation, const QString &name) {
    // Column 6 holds the run designation. The button's column is not fixed here: every cell of the
    // matching row is searched by object name.
    QTableWidget *t = screen().queueTableWidget;
    for (int r = 0; r < t->rowCount(); ++r)
      if (t->item(r, 6) && t->item(r, 6)->text() == designation)
        for (int c = 0; c < t->columnCount(); ++c)
          if (auto *b = qobject_cast<QPushButton *>(t->cellWidget(r, c));
              b && b->objectName() == name)
            return b;
    // Null means that either the row or the button is absent; tests use it to check that a button
    // is not offered.
    return nullptr;
  }
  QStringList designations() {
    QStringList out;
    QTableWidget *t = screen().queueTableWidget;
    for (int r = 0; r < t->rowCount(); ++r)
      if (t->item(r, 6)) out << t->item(r, 6)->text();
    return out;
  }
  // Declared first and so destroyed last: the reference below and the screen depend on this state.
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  std::unique_ptr<QueueFrameCreator> frame;
  queue_dispatcher::QueueDispatcher dispatcher;
};

TEST_F(QueueScreen, InitialFiltersAndNoRefreshAtConstruction) {
  EXPECT_EQ(screen().hideFinishedOldercomboBox->currentText(), "hide those older than 1 week");
  EXPECT_EQ(screen().hideFinishedNewercomboBox->currentText(),
            "do not hide anything with this filter");
  // Setting the two initial filters must not count as a user's choice; the first refresh comes
  // from the index change below.
  EXPECT_EQ(screen().queue_refresh_count, 0);
  EXPECT_TRUE(screen().machines_widgets.empty());
  screen().hideFinishedOldercomboBox->setCurrentIndex(0);
  EXPECT_EQ(screen().queue_refresh_count, 1);
  // One wheel notch downwards, which would take a plain combo box from index 0 to 1. The filter
  // must ignore it, so that scrolling over it changes nothing.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(screen().hideFinishedOldercomboBox, &wheel);
  EXPECT_EQ(screen().hideFinishedOldercomboBox->currentIndex(), 0);
}

TEST_F(QueueScreen, RefreshWritesTheQueueFileAndMovesReorder) {
  // No template is written, because no run is started here.
  QueueScene scene(state, "Wing", TemplateMode::quick, "localhost", 4, false);
  scene.queue_run(1);
  scene.queue_run(2);
  scene.queue_run(3);
  screen().force_refresh();
  // The file maps each position, as text counted from 0, to the project name and the run's number.
  EXPECT_EQ(userdata("queue.json"),
            Json({{"0", {"Wing", 1}}, {"1", {"Wing", 2}}, {"2", {"Wing", 3}}}));
  EXPECT_EQ(designations(), QStringList({"Wing > run_1", "Wing > run_2", "Wing > run_3"}));
  EXPECT_EQ(row_button("Wing > run_1", "up"), nullptr);    // the head moves no higher
  EXPECT_EQ(row_button("Wing > run_3", "down"), nullptr);  // the tail no lower
  LogCapture log;
  // Moving run 2 up swaps it with run 1, and both the table and the file must show this without
  // another forced refresh.
  QTest::mouseClick(row_button("Wing > run_2", "up"), Qt::LeftButton);
  EXPECT_EQ(designations(), QStringList({"Wing > run_2", "Wing > run_1", "Wing > run_3"}));
  EXPECT_EQ(log.count("User changed run queue ordering."), 1);
  EXPECT_EQ(userdata("queue.json"),
            Json({{"0", {"Wing", 2}}, {"1", {"Wing", 1}}, {"2", {"Wing", 3}}}));
  // "down2" goes straight to the tail and "up2" straight to the head: run 2 passes from first to
  // third place and back in one click each.
  QTest::mouseClick(row_button("Wing > run_2", "down2"), Qt::LeftButton);
  EXPECT_EQ(designations(), QStringList({"Wing > run_1", "Wing > run_3", "Wing > run_2"}));
  QTest::mouseClick(row_button("Wing > run_2", "up2"), Qt::LeftButton);
  EXPECT_EQ(designations(), QStringList({"Wing > run_2", "Wing > run_1", "Wing > run_3"}));
  // The table counts positions from 1, while the queue file counts from 0.
  EXPECT_EQ(screen().queueTableWidget->item(0, 0)->text(), "1");
}

TEST_F(QueueScreen, MachinesTableAndTheStartSwitch) {
  // The machine begins switched off, so start is the one button to click.
  state.computer_list.push_back(std::make_shared<cluster::Computer>("localhost", 4, "Idle", false));
  screen().force_refresh();
  QTableWidget *t = screen().machinesTableWidget;
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->item(0, 0)->text(), "\tLocalhost (This computer)\t");
  EXPECT_EQ(t->item(0, 2)->text(), "\tInactive.\t");
  ASSERT_EQ(screen().machines_widgets.size(), 1u);
  // This reference is used again after the click, so the click must update the row's buttons in
  // place and not replace them.
  auto &row = screen().machines_widgets[0];
  LogCapture log;
  EXPECT_TRUE(row.start->isEnabled());
  EXPECT_FALSE(row.kill->isEnabled());
  QTest::mouseClick(row.start, Qt::LeftButton);
  EXPECT_TRUE(state.computer_list[0]->queue_processing);
  EXPECT_FALSE(row.start->isEnabled());
  EXPECT_TRUE(row.stop->isEnabled());
  // The third entry of a machine's record is its queue switch, saved as soon as the button is
  // clicked.
  EXPECT_EQ(userdata("cluster.json")["localhost"][2], true);
  EXPECT_EQ(log.count("User clicks to run the queue for machine: localhost"), 1);
}

TEST_F(QueueScreen, TimerIsReusedAndStopsWhenHidden) {
  screen().show();
  screen().force_refresh();
  QTimer *first = screen().timer;
  ASSERT_NE(first, nullptr);
  // The delay of 0.05 s from SetUp, in milliseconds.
  EXPECT_EQ(first->interval(), 50);
  screen().force_refresh();
  EXPECT_EQ(screen().timer, first);
  // The timer is a direct child of the screen, so Qt deletes it together with the screen.
  EXPECT_EQ(screen().findChildren<QTimer *>(Qt::FindDirectChildrenOnly).count(first), 1);
  // The forced refreshes are already counted here, so a further rise shows that the timer itself
  // fires.
  const int before = screen().queue_refresh_count;
  ASSERT_TRUE(wait_until([&] { return screen().queue_refresh_count > before; }, 2000));
  screen().hide();
  // The timer may notice the hidden screen only at a later tick, hence the wait.
  ASSERT_TRUE(wait_until([&] { return !first->isActive(); }, 2000));
}

TEST_F(QueueScreen, KillWithoutHostFileOffersToMarkTheRunFailed) {
  QueueScene scene(state, "Wing", TemplateMode::quick, "localhost", 4, false);
  auto r = scene.queue_run(12);
  r->status = "Processing";
  // The run's folder exists but has no host_PID, so the kill cannot tell which machine or process
  // to stop.
  QDir().mkpath(scene.run_folder(12));
  screen().force_refresh();
  QPushButton *kill = row_button("Wing > run_12", "killrun");
  ASSERT_NE(kill, nullptr);
  QTest::mouseClick(kill, Qt::LeftButton);
  // The screen keeps its failure popup behind a more general pointer; the cast gives null if
  // another kind of popup was opened.
  auto *popup =
      dynamic_cast<QueueFrameCreator::FailedToKillPopupCreator *>(screen().fail_popup.get());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->windowTitle(), "Cannot find process to terminate");
  EXPECT_EQ(popup->runLabel->text(), "Wing > run_12");
  EXPECT_FALSE(popup->reasonLabel->text().isEmpty());
  snapshot(popup, "queue_failed_to_kill.png");
  // Accepting marks the run as failed and writes the reason into its runFAILED marker. The popup
  // is hidden and not destroyed, so it can still be asked below.
  popup->accept();
  EXPECT_EQ(r->status, "Failed");
  EXPECT_EQ(read_file(scene.run_folder(12) + "/runFAILED"), "Run killed by the user.");
  EXPECT_TRUE(popup->isHidden());
}

TEST_F(QueueScreen, MachineKillThatStopsNothingKeepsTheRunAndTheMachine) {
  QueueScene scene(state, "Wing", TemplateMode::quick, "localhost", 4, false);
  auto r = scene.queue_run(3);
  r->status = "Processing";
  QDir().mkpath(scene.run_folder(3));
  // A host file that names this computer but no process.
  test_support::write_file(scene.run_folder(3) + "/host_PID", "Host=localhost:4\n");
  scene.computer->status = "Processing Wing/run_3";
  screen().force_refresh();
  screen().kill_button_click("localhost");
  // The stop attempt answers later, through the event loop, so the popup is waited for.
  ASSERT_TRUE(wait_until([&] { return screen().fail_popup != nullptr; }, 10'000));
  EXPECT_EQ(r->status, "Processing");
  EXPECT_EQ(scene.computer->status, "Processing Wing/run_3");
  // The switch goes off although nothing was killed; only the run and the machine's status keep
  // their values.
  EXPECT_FALSE(scene.computer->queue_processing);
}

TEST_F(QueueScreen, QueuedRunEndsFinishedOnLocalhost) {
  QueueScene scene(state, "Wing", TemplateMode::quick, "localhost", 2);
  // The run goes into run_list by hand, leaving queue_list for the screen's refresh to fill; the
  // size check below proves that it did.
  auto r = std::make_shared<run::Run>(1, "Wing", "G", "C", 30.0, 2.5);
  r->status = "Queued";
  state.run_list.push_back(r);
  // Switched off first, so that the click on start is what lets the machine take the run.
  scene.computer->queue_processing = false;
  screen().show();
  screen().force_refresh();  // the run reaches the queue only through the screen
  ASSERT_EQ(state.queue_list.size(), 1u);
  QTest::mouseClick(screen().machines_widgets[0].start, Qt::LeftButton);
  dispatcher.start();
  // A failed run ends the wait too, so the check below reports it at once instead of after 30 s.
  ASSERT_TRUE(wait_until([&] { return r->status == "Finished" || r->status == "Failed"; }, 30'000))
      << r->status.toStdString();
  EXPECT_EQ(r->status, "Finished");
  screen().refresh_queue_table();
  snapshot(&screen(), "queue_screen_localhost.png");
}

TEST_F(QueueScreen, QueuedRunEndsFinishedOnTheLoopbackComputer) {
  // The server comes before the scene, because it installs the client configuration and the remote
  // root through the environment.
  runs_test::SshServer server;
  if (!server.skip_reason().isEmpty()) GTEST_SKIP() << server.skip_reason().toStdString();
  const QString name = runs_test::unique_project_name("QueueUi");
  QueueScene scene(state, name, TemplateMode::quick, "127.0.0.1", 2);
  // The link lets the remote side reach the same project folder under its own root, so both sides
  // see the markers and results that the run writes.
  ASSERT_TRUE(server.link_project(scene.project_name, scene.project_folder));
  auto r = std::make_shared<run::Run>(1, name, "G", "C", 30.0, 2.5);
  r->status = "Queued";
  state.run_list.push_back(r);
  scene.computer->queue_processing = false;
  screen().show();
  screen().force_refresh();
  ASSERT_EQ(state.queue_list.size(), 1u);
  // The click handler is called directly with the machine's address, which is how the screen
  // identifies the row.
  screen().run_button_click("127.0.0.1");
  EXPECT_TRUE(scene.computer->queue_processing);
  dispatcher.start();
  ASSERT_TRUE(wait_until([&] { return r->status == "Finished" || r->status == "Failed"; }, 60'000))
      << r->status.toStdString();
  EXPECT_EQ(r->status, "Finished");
}

}  // namespace

namespace {

TEST_F(QueueScreen, NotificationPopupClearsItsFlagsAndSaves) {
  QueueScene scene(state, "Wing", TemplateMode::quick, "localhost", 4);
  auto r = scene.queue_run(1);
  r->status = "Finished";
  r->warning = true;
  // The two flags live on different objects, the configuration and the run, and the popup has to
  // clear both.
  scene.configuration->first_timer = true;
  screen().force_refresh();
  QPushButton *bell = row_button("Wing > run_1", "notification-button");
  ASSERT_NE(bell, nullptr);
  QTest::mouseClick(bell, Qt::LeftButton);
  auto *popup = screen().notif_popup.get();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->param, "notif : first_timer_and_warning");
  EXPECT_FALSE(popup->firstTimerlabel->isHidden());
  EXPECT_FALSE(popup->warningLabel->isHidden());
  snapshot(popup, "queue_notification.png");
  popup->delete_notif();
  // The popup reports a failed save in its warning label, so this text would show that the flags
  // were cleared in memory only.
  EXPECT_FALSE(popup->warningLabel->text().startsWith("The project could not be saved"));
  EXPECT_FALSE(scene.configuration->first_timer);
  EXPECT_FALSE(r->warning);
  // The save leaves a JSON file in the project's folder.
  EXPECT_FALSE(QDir(scene.project_folder).entryList({"*.json"}).isEmpty());
  EXPECT_TRUE(popup->isHidden());
  screen().refresh_queue_table();
  // With both flags cleared, the rebuilt row no longer offers the button.
  EXPECT_EQ(row_button("Wing > run_1", "notification-button"), nullptr);
}

// Every kind of row at once, for the screenshot.
TEST_F(QueueScreen, AllRowKindsRender) {
  QueueScene scene(state, "Wing", TemplateMode::quick, "localhost", 4, false);
  state.computer_list.push_back(std::make_shared<cluster::Computer>(
      "127.0.0.7", 8, "Unreachable", true));  // loopback: its probe stays on this machine
  const char *statuses[] = {"Finished", "Failed", "Processing", "Starting", "Queued", "Queued"};
  int id = 1;
  // The runs get the numbers 1 to 6 in the order of the statuses, so run 2 is the failed one and
  // runs 5 and 6 wait.
  for (const char *s : statuses) {
    auto r = scene.queue_run(id++);
    r->status = s;
    r->completion_percentage = 45;
    r->arrival_time = "ETA 10 min";
  }
  state.run_list[1]->warning = true;
  QDir().mkpath(scene.run_folder(1));
  test_support::write_file(scene.run_folder(1) + "/runOK", "");
  // The icons are found from the program's folder.
  const QString cwd = QDir::currentPath();
  // The working directory belongs to the whole process, so it is changed only while the tables are
  // drawn and put back before the checks.
  QDir::setCurrent(NIMBREL_RESOURCES_DIR);
  screen().show();
  screen().force_refresh();
  QDir::setCurrent(cwd);
  // The failed run has no marker (ranked 6 s old), the finished one was just written.
  EXPECT_EQ(designations(), QStringList({"Wing > run_2", "Wing > run_1", "Wing > run_3",
                                         "Wing > run_4", "Wing > run_5", "Wing > run_6"}));
  QTableWidget *t = screen().queueTableWidget;
  // Rows follow the sorted order and not the run numbers: row 0 is the failed run 2 and row 1 the
  // finished run 1. Column 7 holds the status and column 8 the end time.
  EXPECT_EQ(t->item(0, 7)->background().color(), QColor("tomato"));
  EXPECT_EQ(t->item(1, 7)->background().color(), QColor("chartreuse"));
  EXPECT_EQ(t->item(2, 7)->text(), "Processing (45%)");
  EXPECT_EQ(t->item(2, 7)->foreground().color(), QColor("cyan"));
  EXPECT_EQ(t->item(2, 8)->text(), "ETA 10 min");
  snapshot(&screen(), "queue_screen.png");
}

}  // namespace
