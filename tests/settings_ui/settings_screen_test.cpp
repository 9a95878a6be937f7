// The settings screen offscreen: each selector saves on change, the refresh
// shows the stored settings, the reset goes back to the defaults.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWheelEvent>

#include "platform/configuration.h"
#include "serialization/userdata_files.h"
#include "settings/ui/SettingsFrameCreator.h"
#include "support/test_support.h"

namespace {

using settings_screen::SettingsFrameCreator;
using test_support::read_file;

// The screen is built on the first call of screen() or find(), so what a test puts in the state
// before that is what construction shows. Later changes to the dictionary need a refresh to
// appear.
class SettingsScreen : public ::testing::Test {
 protected:
  void SetUp() override { QDir().mkpath(QDir(scoped.data_dir()).filePath("userdata")); }
  SettingsFrameCreator &screen() {
    if (!frame) {
      frame = std::make_unique<SettingsFrameCreator>(nullptr);
      frame->resize(1000, 900);
    }
    return *frame;
  }
  QByteArray settings_file() {
    // Trimmed so that an empty settings object compares equal to "{}" whatever line end follows
    // it.
    return read_file(QDir(scoped.data_dir()).filePath("userdata/settings.json")).trimmed();
  }
  Json settings_json() { return Json::parse(settings_file().toStdString()); }
  template <typename T>
  T *find(const char *name) {
    // Looks up by Qt object name and type among the screen's descendants, so it finds nothing in a
    // frame that has been moved to another parent.
    return screen().findChild<T *>(name);
  }
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  std::unique_ptr<SettingsFrameCreator> frame;
};

TEST_F(SettingsScreen, ShowsTheStoredSettingsAtConstruction) {
  state.settings_dictionary["default_unit_length"] = "m";
  state.settings_dictionary["default_unit_velocity"] = "kn";
  state.settings_dictionary["run_status_refresh_delay"] = 0.3;
  state.settings_dictionary["UI_scale_coef"] = "1.25";
  EXPECT_EQ(find<QComboBox>("lengthComboBox")->currentText(), "m");
  EXPECT_EQ(find<QComboBox>("VComboBox")->currentText(), "kn");
  EXPECT_EQ(screen().ardelayComboBox->currentText(), "0.3 s");
  EXPECT_DOUBLE_EQ(screen().UIscaleSpinBox->value(), 1.25);
  EXPECT_EQ(screen().PathdataLineEdit->text(), scoped.data_dir());
  EXPECT_EQ(find<QComboBox>("powerComboBox")->itemText(0), "HP");
  EXPECT_EQ(screen().ardelayComboBox->count(), 6);
}

TEST_F(SettingsScreen, EachChoiceIsStoredAndSaved) {
  screen();
  // Counted after construction, so that filling the widgets is left out. The four choices below
  // must add exactly four calls; a handler that set off another would add more.
  const int before = screen().handler_calls;
  screen().ardelayComboBox->setCurrentText("1.6 s");
  EXPECT_TRUE(state.settings_dictionary["run_status_refresh_delay"].is_number_float());
  EXPECT_DOUBLE_EQ(settings_json()["run_status_refresh_delay"].get<double>(), 1.6);
  screen().UIscaleSpinBox->setValue(2);
  EXPECT_EQ(settings_json()["UI_scale_coef"], "2.0");
  find<QComboBox>("massFlowRateComboBox")->setCurrentText("lbs/min");
  EXPECT_EQ(settings_json()["default_unit_mass_flow_rate"], "lbs/min");
  // Mass and mass flow rate are separate settings, and choosing one must not write the other.
  EXPECT_FALSE(settings_json().contains("default_unit_mass"));
  screen().coresSpinBox->setValue(6);
  EXPECT_EQ(settings_json()["default_CPU_cores"], 6);
  EXPECT_EQ(screen().handler_calls, before + 4);
  // Back to the defaults: nothing differs, the file is "{}".
  find<QComboBox>("massFlowRateComboBox")->setCurrentText("kg/s");
  screen().UIscaleSpinBox->setValue(1);
  screen().coresSpinBox->setValue(4);
  // The default delay (10 s) is none of the selector's items.
  state.settings_dictionary["run_status_refresh_delay"] = 10;
  // Writing to the dictionary saves nothing, and choosing the text already shown sends no signal.
  // Going to another unit and back makes the screen save with the delay at its default.
  find<QComboBox>("massFlowRateComboBox")->setCurrentText("lbs/s");
  find<QComboBox>("massFlowRateComboBox")->setCurrentText("kg/s");
  EXPECT_EQ(settings_file(), "{}");
}

TEST_F(SettingsScreen, RefreshesOnceItsFrameIsInTheMainWindow) {
  QWidget window;
  // From here the selectors are no longer children of the screen, so the test searches the window,
  // and the refresh must still reach them.
  screen().MainFrame->setParent(&window);  // what the side bar does
  state.settings_dictionary["default_unit_mass"] = "lbs";
  screen().force_refresh();
  EXPECT_EQ(window.findChild<QComboBox *>("massComboBox")->currentText(), "lbs");
  // Handed back before window is destroyed, since a Qt parent deletes its children and the screen
  // still uses this frame.
  screen().MainFrame->setParent(&screen());
}

TEST_F(SettingsScreen, WheelChangesNothing) {
  QComboBox *box = find<QComboBox>("massComboBox");
  const int index = box->currentIndex();
  // An angle of -120 is one notch down, which would normally select the next item. sendEvent
  // delivers it at once, so the index can be checked right after.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &wheel);
  EXPECT_EQ(box->currentIndex(), index);
}

TEST_F(SettingsScreen, ResetGoesBackToTheDefaults) {
  screen();
  find<QComboBox>("powerComboBox")->setCurrentText("HP");
  screen().coresSpinBox->setValue(12);
  EXPECT_NE(settings_file(), "{}");
  screen().reset_settings_button_click();
  ASSERT_NE(screen().reset_popup, nullptr);
  // Rejecting must leave the settings alone: the 12 cores stay until the dialog is opened again
  // and accepted.
  screen().reset_popup->reject();
  EXPECT_EQ(screen().coresSpinBox->value(), 12);
  screen().reset_settings_button_click();
  screen().reset_popup->accept();
  EXPECT_EQ(settings_file(), "{}");
  EXPECT_EQ(state.settings_dictionary, configuration::default_settings());
  // The widgets have to follow the reset too, not just the dictionary and the file.
  EXPECT_EQ(find<QComboBox>("powerComboBox")->currentText(), "kW");
  EXPECT_EQ(screen().coresSpinBox->value(), 4);
  EXPECT_TRUE(screen().reset_popup->isHidden());
}

TEST_F(SettingsScreen, Renders) {
  state.settings_dictionary["run_status_refresh_delay"] = 1.0;
  screen().show();
  // Lets the layout settle before the picture is taken. Without a picture directory this test only
  // shows that the screen can be built and shown.
  QApplication::processEvents();
  const QString dir = qEnvironmentVariable("NIMBREL_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    screen().grab().save(QDir(dir).filePath("settings_screen.png"));
    screen().reset_settings_button_click();
    QApplication::processEvents();
    screen().reset_popup->grab().save(QDir(dir).filePath("settings_reset.png"));
  }
}

}  // namespace
