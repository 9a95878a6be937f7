// The main window on a real X display (run under xvfb-run): it opens maximized
// on its start frame, every menu button shows its screen, and screenshots of the
// window go to the build folder.  The program itself starts and stays up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/Look.h"
#include "app/ui/MainWindow.h"
#include "charts/ui/ChartsFrameCreator.h"
#include "core/AppState.h"
#include "core/process.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "help/ui/HelpFrameCreator.h"
#include "models/ui/ModelsFrameCreator.h"
#include "objectives/ui/ObjectivesFrameCreator.h"
#include "pelvora/ui/VisualisationsFrameCreator.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "runs/ui/QueueFrameCreator.h"
#include "settings/ui/HardwareFrameCreator.h"
#include "settings/ui/SettingsFrameCreator.h"
#include "support/test_support.h"
#include "x11_windows.h"

namespace {

// The build passes this folder in as a macro; the screenshots are written there and stay after the
// run.
const QString output_dir = QStringLiteral(NIMBREL_TEST_OUTPUT_DIR);

class MainWindowOnDisplay : public ::testing::Test {
 protected:
  // The current folder is changed first, since the look and the queue icons are loaded by paths
  // relative to it. The wait for exposure comes last: the tests click on the window, grab it and
  // ask whether parts of it are visible, which needs it on the display.
  void SetUp() override {
    old_dir_ = QDir::currentPath();
    QDir::setCurrent(NIMBREL_RESOURCES_DIR);  // the program folder holds icons/
    main_window::set_application_look(*qApp);
    main_window::build_queue_icons();
    window_ = main_window::launch_main_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The window is destroyed while the resources folder is still current and before the fixture's
  // members, the application state among them, are torn down.
  void TearDown() override {
    window_.reset();
    QDir::setCurrent(old_dir_);
  }

  test_support::ScopedAppState scoped_;
  std::unique_ptr<MainWindow> window_;
  QString old_dir_;
};

TEST_F(MainWindowOnDisplay, OpensMaximizedOnItsStartFrameWithQuoteAndVersion) {
  EXPECT_TRUE(window_->isMaximized());
  EXPECT_EQ(app().window, window_.get());
  EXPECT_EQ(window_->current_frame, window_->MainFrame);
  EXPECT_TRUE(window_->MainFrame->isVisible());
  EXPECT_TRUE(window_->QuoteLabel->isVisible());
  EXPECT_TRUE(window_->QuoteLabel->text().contains("\n\n"));
  EXPECT_EQ(window_->versionLabel->text(), "version 0.1.0");
  EXPECT_FALSE(window_->QueueButton->icon().isNull());

  const QString shot = output_dir + "/nimbrel-start-frame.png";
  // A picture left by an earlier run would otherwise let the size check below pass without a new
  // one.
  QFile::remove(shot);
  ASSERT_TRUE(window_->grab().save(shot));
  EXPECT_GT(QFileInfo(shot).size(), 0);
}

// Clicks go through the real buttons, so their signal connections are tested too. The window stays
// open between clicks, so each step also shows that the previous button was unchecked.
TEST_F(MainWindowOnDisplay, EveryMenuButtonShowsItsScreenAndOnlyItIsChecked) {
  const std::vector<std::pair<QPushButton *, QWidget *>> table = {
      {window_->ProjectsButton, window_->ProjectsFrame->MainFrame},
      {window_->GeometriesButton, window_->GeometriesFrame->MainFrame},
      {window_->ModelsButton, window_->ModelsFrame->MainFrame},
      {window_->VisualisationsButton, window_->VisualisationsFrame->MainFrame},
      {window_->ChartsButton, window_->ChartsFrame->MainFrame},
      {window_->ObjectivesButton, window_->ObjectivesFrame->MainFrame},
      {window_->QueueButton, window_->QueueFrame->MainFrame},
      {window_->HardwareButton, window_->HardwareFrame->MainFrame},
      {window_->SettingsButton, window_->SettingsFrame->MainFrame},
      {window_->HelpButton, window_->HelpFrame->MainFrame},
  };
  for (const auto &[button, frame] : table) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window_->current_frame, frame) << button->objectName().toStdString();
    EXPECT_TRUE(frame->isVisible()) << button->objectName().toStdString();
    EXPECT_FALSE(window_->MainFrame->isVisible());
    // The whole menu is compared after each click: b == button is true for the clicked one, and
    // the rest must be unchecked.
    for (QPushButton *b : window_->menu_buttons())
      EXPECT_EQ(b->isChecked(), b == button)
          << button->objectName().toStdString() << " / " << b->objectName().toStdString();
  }
  // The loop ends on the help screen, so the queue screen is opened again for its picture.
  QTest::mouseClick(window_->QueueButton, Qt::LeftButton);
  ASSERT_TRUE(window_->grab().save(output_dir + "/nimbrel-queue-screen.png"));
}

// The runner works through signals, and qWaitFor keeps the event loop turning so that output and
// the end of the process arrive while the test waits.
TEST(NimbrelProgram, StartsOnTheDisplayAndStaysUpUntilClosed) {
  QTemporaryDir data;
  process::ProcessRunner runner;
  QByteArray out;
  bool finished = false;
  runner.on_stdout = [&](const QByteArray &chunk) { out += chunk; };
  QObject::connect(&runner, &process::ProcessRunner::finished, [&] { finished = true; });
  process::ProcessSpec request;
  request.program = QStringLiteral(NIMBREL_EXECUTABLE);
  request.working_directory = data.path();  // started from another folder
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("NIMBREL_DATA_DIR", data.path());
  request.environment = env;
  // This equals the two waits of 60 seconds below taken together, so the runner should not end the
  // program while a wait is still going.
  request.timeout_ms = 120'000;
  runner.start(request);

  ASSERT_TRUE(
      QTest::qWaitFor([&] { return out.contains("launching GUI...\n\n") || finished; }, 60'000))
      << out.toStdString();
  EXPECT_EQ(out, "loading data...\nlaunching GUI...\n\n");
  // The last line of output is printed before the window shows, so the window needs a wait of its
  // own. Watching finished as well ends the wait early if the program dies.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return finished || x11_windows::another_process_shows("Nimbrel"); }, 60'000))
      << "the program's window never showed";
  // This has to be checked before cancel(), which ends the process and may set the flag itself.
  EXPECT_FALSE(finished) << "the program ended on its own";
  runner.cancel();
  // Nothing the start-up logged is an error.
  EXPECT_EQ(test_support::read_file(data.path() + "/userdata/logs/nimbrel-release.log"), "");
}

}  // namespace
