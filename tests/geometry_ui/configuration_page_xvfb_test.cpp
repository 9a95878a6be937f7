// The configuration page on a real X display (Xvfb): a build started from the
// page with the stand-in case template goes to "Built", and the page shows its
// images and opens its 3-D view.  The test program runs offscreen, so this
// test starts itself again under xvfb-run.  The PNGs of the screen go to the
// folder named by NIMBREL_PNG_DIR when it is set, else into the test's own
// temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <memory>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Project.h"
#include "fakes/case_template/case_template_fake.h"
#include "geometry/config_build.h"
#include "geometry/configuration_files.h"
#include "geometry/geometry_test_support.h"
#include "geometry/ui/ConfigurationInfoScrollAreaCreator.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "geometry/ui/ProjectInfoScrollAreaCreator.h"
#include "pelvora/ConfigurationView.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

namespace {

// Two tests work as a pair around this environment variable: the outer one starts the same
// executable under xvfb-run with a filter for the inner one, and the inner one does the checking
// on the X display. Each skips itself in the process meant for the other, so the outer test judges
// the inner by its exit code and its printed output. The inner test describes one configuration
// twice, as files on disk and as objects in the application state, then clicks through build,
// images and 3-D view. It ends by showing a second configuration on the same page, where nothing
// of the first may remain.
constexpr const char *kChildVariable = "NIMBREL_GEOMETRY_XVFB_CHILD";

// An empty variable counts as unset, because qEnvironmentVariable gives an empty string in both
// cases.
QString png_folder(const QString &temporary) {
  const QString chosen = qEnvironmentVariable("NIMBREL_PNG_DIR");
  return chosen.isEmpty() ? temporary : chosen;
}

TEST(ConfigurationPageXvfb, BuildFromThePage) {
  // The filter passed below already keeps this test out of the child; this check also stops it
  // from starting a further X session when the variable is set in some other way.
  if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "inside the X session";
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, "1");
  // insert replaces an inherited value, so an offscreen platform set for the parent does not reach
  // the child.
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("QT_XCB_GL_INTEGRATION", "xcb_glx");
  // Under the sanitizer build, the GL driver this X session loads is unloaded
  // before exit, so its allocations reach the leak report with no module name
  // to suppress; address and undefined-behaviour checks stay on.
  if (env.contains("ASAN_OPTIONS"))
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
  child.setProcessEnvironment(env);
  // With both channels merged, the one readAll below holds test failures and Qt warnings together,
  // ready for the failure messages.
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The option -a lets xvfb-run pick a free display number, so a display already in use does not
  // matter. The 1600x1200 screen leaves room for the 1500x1000 window of the inner test.
  child.start(xvfb, {"-a", "-s", "-screen 0 1600x1200x24", QCoreApplication::applicationFilePath(),
                     "--gtest_filter=ConfigurationPageXvfb.InsideX"});
  ASSERT_TRUE(child.waitForStarted(10000));
  // The result is kept instead of asserted here, so that a child that hangs is killed and its
  // output read before the test returns. The limit must stay above the inner waits, which can take
  // 60 s for the build and 10 s for the page.
  const bool ended = child.waitForFinished(240000);
  if (!ended) child.kill();
  const QByteArray output = child.readAll();
  ASSERT_TRUE(ended) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // An exit code of 0 is not enough: GoogleTest also exits with 0 when the filter matches nothing
  // or the test is skipped, but then it does not report one passed test.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(ConfigurationPageXvfb, InsideX) {
  if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs under xvfb-run only";
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(NIMBREL_RESOURCES_DIR));
  test_support::ScopedAppState app;
  auto &s = app.state();
  s.refresh_delay = 0.05;
  const QString project_dir = app.data_dir() + "/P";
  QDir().mkpath(project_dir);
  // The file name is the one given to the Project below, and the password comes from the geometry
  // module itself. An empty return text means success.
  const QString error = case_template_fake::make_case_template(
      project_dir + "/template-v9.zip", QString::fromUtf8(geometry::case_template_password()),
      {"ok", "ok", "0"});
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  geometry_test::write(project_dir + "/Geometries/G/ref_parts/A.stl",
                       geometry_test::binary_stl({}));
  // The parameters are known by position alone, so an entry added or dropped in the middle shifts
  // the meaning of those after it.
  const Json parameters = Json::array(
      {0.5, 0.25, 2.0, 0.001, 5, "3D", Json::array({0.0, 0.0, 0.0}), Json::array(), Json::array(),
       Json::array({"", "", "", "1", "1", "1"}), "coarse", 1.25, Json::array(), 8, 0.0});
  ASSERT_TRUE(
      serialization::save_configuration_files("P", "G", "C", {"ref_parts/A.stl"}, parameters));
  auto project = std::make_shared<project::Project>("P", "NS_3D_SA", "A wing and a fin.", 12.5, 1.2,
                                                    9.8, 5, "template-v9.zip");
  s.project_list.push_back(project);
  s.geometry_list.push_back(std::make_shared<geometry::Geometry>(
      "G", "3D", "", "P", Json::array({Json::array({"A", "Airtight surface"})}), Json::array(),
      Json::array(), Json::array(), "mm", std::vector<double>{0.1, 0, 0},
      std::vector<std::vector<double>>{}, std::nullopt, QStringList{"C"}));
  // The test keeps its own pointer to the object placed in the state list, which lets it watch the
  // status change while the page runs the build.
  auto config = std::make_shared<geometry::Configuration>("C", "3D", "P", "G");
  config->massflowrates = Json{{"inlet", 0.5}};
  config->rotors =
      Json{{"model_name", {"Prop-A"}}, {"rotorRPM", {2500.0}}, {"rotorInletMode", {"fixed"}}};
  // The four slots are fixed by position. Here the first holds a group of two parts, the last
  // holds one probe, and the two between stay empty.
  config->custom_exports = Json::array(
      {Json::array({Json::array({"wing loads", Json::array({"wing", "fin"})})}), Json::array(),
       Json::array(), Json::array({Json::array({"tip", Json::array({1.25, 0.0, -0.00001})})})});
  s.configuration_list.push_back(config);

  geometries_screen::GeometriesFrameCreator screen(nullptr);
  screen.resize(1500, 1000);
  screen.show();
  screen.force_refresh();
  screen.display_project("P");
  // Runs the event loop for a moment, so that pending layout and paint events are handled before
  // the window is grabbed.
  QTest::qWait(100);
  EXPECT_TRUE(screen.grab().save(png_folder(app.data_dir()) + "/geometries_project_panel.png"));

  screen.display_configuration("P", "G", "C");
  auto &page = *screen.ConfigurationInfoScrollArea;
  ASSERT_FALSE(page.buildButton->isHidden());
  page.buildButton->click();
  // qWaitFor keeps processing events while it waits. "Failed" also ends the wait, so a broken
  // build is reported through the page's error text below instead of using up the whole minute.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return config->status == "Built" || config->status == "Failed"; }, 60000));
  // The page's timer shows the end of the build by itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.builtLabelParam->text() == "Built"; }, 10000))
      << page.builtLabelParam->text().toStdString() << " " << page.errorLabel->text().toStdString();
  EXPECT_FALSE(page.timer->isActive());
  EXPECT_EQ(page.IMGComboBox->count(), 2);
  EXPECT_FALSE(page.IMGLabel->pixmap().isNull());
  EXPECT_FALSE(page.visuFrame->isHidden());
  EXPECT_TRUE(page.threeDviewButton->isEnabled());
  // The blank entry comes last, so index 0 chosen next is a log whenever there is one.
  EXPECT_EQ(page.logsComboBox->itemText(page.logsComboBox->count() - 1), "");
  page.logsComboBox->setCurrentIndex(0);
  QTest::qWait(100);
  EXPECT_TRUE(
      screen.grab().save(png_folder(app.data_dir()) + "/geometries_configuration_page.png"));
  // Once built and used by nothing, the configuration may be deleted, not edited.
  EXPECT_TRUE(page.deleteButton->isEnabled());
  EXPECT_FALSE(page.editButton->isEnabled());
  // Scrolls the images into view; otherwise the grab could miss them, since it shows just the
  // visible part of the scroll area.
  page.scrollArea->ensureWidgetVisible(page.IMGLabel);
  QTest::qWait(100);
  EXPECT_TRUE(
      screen.grab().save(png_folder(app.data_dir()) + "/geometries_configuration_images.png"));

  page.threeDviewButton->click();
  // The cast gives null if the popup is some other kind of window, and the assertion then stops
  // the test before view is used.
  auto *view = dynamic_cast<pelvora::ConfigurationView *>(page.visu_popup.get());
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->scene_message(), "") << view->scene_message().toStdString();
  const QRect available = view->screen()->availableGeometry();
  // frameGeometry counts the window frame too, while availableGeometry leaves out space reserved
  // by the desktop, so the whole window has to fit.
  EXPECT_LE(view->frameGeometry().width(), available.width());
  EXPECT_LE(view->frameGeometry().height(), available.height());
  QTest::qWait(500);
  // Window 0 means the entire screen: the picture is what the X server displays, including what
  // the GL driver has drawn after the wait.
  const QPixmap shot = view->screen()->grabWindow(0);
  EXPECT_TRUE(shot.save(png_folder(app.data_dir()) + "/geometries_configuration_3d_view.png"));
  // Destroys the 3-D view before the page is given another configuration; view must not be used
  // from here on.
  page.visu_popup.reset();

  // A vortex-lattice configuration: masses, units and commands, no build block.
  auto vlm_project = std::make_shared<project::Project>("Q", "VLM", "", 12.5, 1.2, 9.8, 5, "NA");
  s.project_list.push_back(vlm_project);
  s.geometry_list.push_back(std::make_shared<geometry::Geometry>(
      "W", "VLM", "", "Q", Json::array(), Json::array(), Json::array(), Json::array(), "mm",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{}, std::nullopt,
      QStringList{"V"}));
  auto vlm = std::make_shared<geometry::Configuration>("V", "VLM", "Q", "W");
  vlm->pitch = "OK";
  vlm->flaps = "OK";
  // Two rows of ten texts each, one row for each mass, which is why two mass rows are expected on
  // the page.
  vlm->VLM_masses = {{"12.5", "0.3", "0", "0.01", "1.2", "3.4", "4.1", "0", "0.02", "0"},
                     {"1.75", "-0.2", "0.5", "0", "0.1", "0.1", "0.1", "0", "0", "0"}};
  s.configuration_list.push_back(vlm);
  screen.force_refresh();
  screen.display_configuration("Q", "W", "V");
  EXPECT_EQ(page.VLMmasses.size(), 2u);
  // The trailing space belongs to the expected text: a space follows each command name, the last
  // one included.
  EXPECT_EQ(page.VLMcommandsLabel->text(), "Pitch Flaps ");
  EXPECT_EQ(page.VLMlabelunitsInertia->text(), "kg/mm²");
  EXPECT_TRUE(page.threeDviewButton->isEnabled());
  EXPECT_TRUE(page.visuFrame->isHidden());  // nothing of C's build shows under V
  EXPECT_EQ(page.IMGComboBox->count(), 0);
  QTest::qWait(100);
  EXPECT_TRUE(screen.grab().save(png_folder(app.data_dir()) + "/geometries_configuration_vlm.png"));
  QDir::setCurrent(cwd);
}

}  // namespace
