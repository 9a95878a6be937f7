// The hardware screen offscreen.  Its probes of cluster computers go through
// an "ssh" stand-in first on PATH that answers as an unreachable host, so no
// test traffic leaves this computer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "runs/Computer.h"
#include "runs/probe_guard.h"
#include "settings/cluster_edit.h"
#include "settings/ui/HardwareFrameCreator.h"
#include "support/test_support.h"

namespace {

using hardware_screen::HardwareFrameCreator;
using test_support::read_file;

// Events run even when no directory is set, so a test behaves the same with and without pictures.
// The result of save is not checked, and a failed picture does not fail the test.
void snapshot(QWidget *w, const char *name) {
  const QString dir = qEnvironmentVariable("NIMBREL_SCREENSHOT_DIR");
  QApplication::processEvents();  // widgets added to a shown layout show when events run
  if (!dir.isEmpty()) w->grab().save(QDir(dir).filePath(name));
}

// qWait runs the event loop between checks, so timers and processes go on while the test waits.
// The condition is checked before the clock, so one that already holds returns true at once.
bool wait_until(const std::function<bool()> &condition, int timeout_ms) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > timeout_ms) return false;
    QTest::qWait(20);
  }
  return true;
}

// An "ssh" that logs its call, waits a little and fails as an unreachable host does.
class SshStandIn {
 public:
  SshStandIn() {
    // The file must be named exactly "ssh" to be found on PATH. The one-second sleep keeps a probe
    // running long enough for a second update to fall inside it, and 255 is the status ssh itself
    // gives for a connection error.
    const QString script = dir_.filePath("ssh");
    test_support::write_file(
        script, QStringLiteral("#!/bin/sh\necho call >> '%1'\nsleep 1\n"
                               "echo 'ssh: connect to host port 22: No route to host' >&2\n"
                               "exit 255\n")
                    .arg(calls_file())
                    .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    previous_ = qgetenv("PATH");
    // Put in front of the old PATH, not in its place, because the script still needs sleep from
    // there.
    qputenv("PATH", dir_.path().toUtf8() + ":" + previous_);
  }
  ~SshStandIn() { qputenv("PATH", previous_); }
  QString calls_file() const { return dir_.filePath("calls"); }
  // Before the first call there is no file, which reads as empty and counts as 0.
  int calls() const { return static_cast<int>(read_file(calls_file()).count("call")); }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

// Members are destroyed in reverse order, so ssh is declared first to outlast the state and the
// frame: PATH is restored and the script deleted last.
class HardwareScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(QDir(scoped.data_dir()).filePath("userdata"));
    state.refresh_delay = 0.05;
    // The local computer is entry 0 of the list, which several tests rely on when they index it.
    state.computer_list.push_back(std::make_shared<cluster::Computer>("localhost", 4, "Idle"));
  }
  void TearDown() override {
    // The frame goes before the wait: waiting runs the event loop, and the timer of a live screen
    // could start further probes.
    frame.reset();
    // Let the stand-in probes end before the stand-in goes.
    wait_until(
        [&] {
          for (const auto &c : state.computer_list)
            if (cluster::probe_running(c.get())) return false;
          return true;
        },
        5000);
  }
  // Built at the first call, so a test can fill the state before the screen reads it.
  HardwareFrameCreator &screen() {
    if (!frame) {
      frame = std::make_unique<HardwareFrameCreator>(nullptr);
      frame->resize(1300, 600);
    }
    return *frame;
  }
  Json cluster_file() {
    return Json::parse(
        read_file(QDir(scoped.data_dir()).filePath("userdata/cluster.json")).toStdString());
  }
  SshStandIn ssh;
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  std::unique_ptr<HardwareFrameCreator> frame;
};

TEST_F(HardwareScreen, ConstructionStartsNothing) {
  EXPECT_TRUE(screen().additional_machines_frame.empty());
  // There is no timer until the first refresh, so tests call force_refresh before they touch it.
  EXPECT_EQ(screen().timer, nullptr);
  EXPECT_TRUE(screen().removeMachineButton->isHidden());
}

TEST_F(HardwareScreen, AddAComputerFromItsFourNumbers) {
  state.settings_dictionary["default_CPU_cores"] = 6;
  screen().show();
  screen().force_refresh();
  EXPECT_EQ(screen().Coreslabel->text(), "4 CPU cores for run processing");
  QTest::mouseClick(screen().addMachineButton, Qt::LeftButton);
  // add_popup holds the add dialog here and the cores dialog in another test, so the cast also
  // checks which one was opened.
  auto *popup =
      dynamic_cast<HardwareFrameCreator::AddComputerPopupCreator *>(screen().add_popup.get());
  ASSERT_NE(popup, nullptr);
  popup->IP1LineEdit->setText("192");
  popup->IP2LineEdit->setText("256");
  popup->IP3LineEdit->setText("1");
  popup->IP4LineEdit->setText("20");
  // A refused accept leaves the dialog open with its message, and the same dialog is corrected and
  // accepted below.
  popup->accept();
  EXPECT_EQ(
      popup->errorLabel->text(),
      "\nIP-adress-entry2-Error : out of bounds value. It should be equal or inferior to 255.0");
  snapshot(popup, "hardware_add_refused.png");
  EXPECT_EQ(state.computer_list.size(), 1u);
  popup->IP2LineEdit->setText("168");
  popup->IP4LineEdit->setText("020");
  popup->accept();
  ASSERT_EQ(state.computer_list.size(), 2u);
  EXPECT_EQ(state.computer_list[1]->IP_adress, "192.168.1.20");
  EXPECT_EQ(cluster_file()["192.168.1.20"], Json::array({6, "Unreachable", false, 1.0}));
  EXPECT_TRUE(popup->isHidden());
  // The local computer has no row here, so row 0 belongs to entry 1 of the list.
  ASSERT_EQ(screen().additional_machines_frame.size(), 1u);
  EXPECT_EQ(screen().additional_machines_frame[0].address_label->text(),
            "192.168.1.20  ! Unresponsive !");
  // The same address again is refused on screen.
  QTest::mouseClick(screen().addMachineButton, Qt::LeftButton);
  // The click may have replaced the dialog, so the pointer is fetched again rather than reused.
  popup = dynamic_cast<HardwareFrameCreator::AddComputerPopupCreator *>(screen().add_popup.get());
  for (auto [edit, text] : {std::pair{popup->IP1LineEdit, "192"},
                            {popup->IP2LineEdit, "168"},
                            {popup->IP3LineEdit, "1"},
                            {popup->IP4LineEdit, "20"}})
    edit->setText(text);
  popup->accept();
  EXPECT_EQ(popup->errorLabel->text(), cluster_edit::kDuplicateMessage);
  EXPECT_EQ(state.computer_list.size(), 2u);
}

TEST_F(HardwareScreen, ProbesGoThroughTheStandInOneAtATime) {
  auto remote = std::make_shared<cluster::Computer>("10.1.2.3", 2, "Idle");
  state.computer_list.push_back(remote);
  screen().show();
  screen().force_refresh();
  screen().timer->stop();
  screen().update_HW_usage();
  screen().update_HW_usage();
  ASSERT_TRUE(wait_until([&] { return !cluster::probe_running(remote.get()); }, 10'000));
  EXPECT_EQ(ssh.calls(), 1);
  EXPECT_EQ(remote->status, "Unreachable");
  // The probe changes the computer, not the row; another update is needed before the row shows the
  // new status.
  screen().update_HW_usage();
  EXPECT_EQ(screen().additional_machines_frame[0].address_label->text(),
            "10.1.2.3  ! Unresponsive !");
  EXPECT_EQ(screen().additional_machines_frame[0].cpu_bar->styleSheet(), cluster_edit::kGreyStyle);
}

TEST_F(HardwareScreen, ABusyComputerIsNotRemoved) {
  // The test keeps its own pointer so that it can change the status while the dialog is open. The
  // second accept must then look at the status again instead of keeping the first refusal.
  auto busy = std::make_shared<cluster::Computer>("10.1.2.3", 2, "Processing Wing/run_1");
  state.computer_list.push_back(busy);
  screen().force_refresh();
  screen().remove_computer_button_click("10.1.2.3");
  ASSERT_NE(screen().remove_popup, nullptr);
  screen().remove_popup->accept();
  EXPECT_EQ(screen().remove_popup->errorLabel->text(),
            "This computer is processing a run and cannot be removed from the cluster.");
  snapshot(screen().remove_popup.get(), "hardware_remove_refused.png");
  EXPECT_EQ(state.computer_list.size(), 2u);
  busy->status = "Unreachable";
  screen().remove_popup->accept();
  EXPECT_EQ(state.computer_list.size(), 1u);
  EXPECT_TRUE(screen().additional_machines_frame.empty());
  EXPECT_FALSE(cluster_file().contains("10.1.2.3"));
}

TEST_F(HardwareScreen, CoresOfTheLocalComputer) {
  screen().force_refresh();
  QTest::mouseClick(screen().editCoresButton, Qt::LeftButton);
  auto *popup =
      dynamic_cast<HardwareFrameCreator::ChangeCPUCoresPopupCreator *>(screen().add_popup.get());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->machineNameLabel->text(), "localhost");
  // The box starts at the current count, so accepting without a change would keep 4.
  EXPECT_EQ(popup->spinBox->value(), 4);
  popup->spinBox->setValue(6);
  popup->accept();
  EXPECT_EQ(state.computer_list[0]->cores_for_NS, 6);
  EXPECT_EQ(screen().Coreslabel->text(), "6 CPU cores for run processing");
  EXPECT_EQ(cluster_file()["localhost"][0], 6);
}

TEST_F(HardwareScreen, TimerIsReusedAndStopsWhenHidden) {
  screen().show();
  screen().force_refresh();
  QTimer *first = screen().timer;
  screen().force_refresh();
  // A new timer at each refresh would leave the earlier ones ticking. The interval is the state's
  // delay in milliseconds: 0.05 s gives 50.
  EXPECT_EQ(screen().timer, first);
  EXPECT_EQ(first->interval(), 50);
  screen().hide();
  // The timer need not stop within hide() itself, so the test allows it two seconds.
  ASSERT_TRUE(wait_until([&] { return !first->isActive(); }, 2000));
}

TEST_F(HardwareScreen, Renders) {
  auto a = std::make_shared<cluster::Computer>("10.1.2.3", 8, "Idle");
  a->CPU_load = 99.5;
  a->RAM_load = 75;
  state.computer_list.push_back(a);
  state.computer_list.push_back(
      std::make_shared<cluster::Computer>("10.1.2.4", 16, "Processing Wing/run_2"));
  const QString cwd = QDir::currentPath();
  // The frame is first built after this line, so its construction and refresh both resolve
  // relative file names in the resources directory. The old directory is put back straight after.
  QDir::setCurrent(NIMBREL_RESOURCES_DIR);
  screen().show();
  screen().force_refresh();
  QDir::setCurrent(cwd);
  // Stopped so that no later tick changes the loads set above. The CPU bar shows 99 for 99.5, yet
  // its style is the alarm.
  screen().timer->stop();
  const auto &row = screen().additional_machines_frame[0];
  EXPECT_EQ(row.cpu_bar->value(), 99);
  EXPECT_EQ(row.cpu_bar->styleSheet(), cluster_edit::kAlarmStyle);
  EXPECT_EQ(row.ram_bar->styleSheet(), cluster_edit::kWarningStyle);
  snapshot(&screen(), "hardware_screen.png");
}

}  // namespace
