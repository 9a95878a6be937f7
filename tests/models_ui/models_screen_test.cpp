/*
 * Builds the models screen on an isolated application state and checks what its widgets show. Data
 * goes into the state first, then a display or refresh call carries it to the tree, the project
 * panel or the model page, and the tests read or operate widgets looked up by object name.
 * current_scroll_area tells which of the panes is in front after a click. The later tests follow a
 * model's life: locked while an analysis uses it, deleted after a confirmation, or refused when a
 * use has appeared meanwhile. Screenshots are a side product, written only on request.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "core/dorlent.h"
#include "models/models_test_support.h"
#include "models/ui/DeleteModelPopupCreator.h"
#include "models/ui/EditModelPopupCreator.h"
#include "models/ui/ModelInfoScrollAreaCreator.h"
#include "models/ui/ModelsFrameCreator.h"
#include "models/ui/NewModelScrollAreaCreator.h"
#include "models/ui/ProjectInfoScrollAreaCreator.h"
#include "plots/MplCanvas.h"
#include "support/test_support.h"

namespace {

using namespace models_test;

// GoogleTest makes a new fixture object for each test, so neither state nor widgets carry over.
// The member order matters: state refers into scoped, and frame is declared after both so that it
// would also be destroyed before them.
class ModelsScreen : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  std::unique_ptr<models_screen::ModelsFrameCreator> frame;

  // Read while the fixture is constructed, which is before SetUp() changes the directory.
  QString previous_dir = QDir::currentPath();

  void SetUp() override {
    // The icons are found beside the program, as the program finds them.
    QDir::setCurrent(NIMBREL_RESOURCES_DIR);
    // The unit boxes start from these settings, so they have to be in place before screen() builds
    // the frame. The expected texts below count on them: 0.25 is shown as it is because the area
    // starts in m².
    state.settings_dictionary["default_unit_area"] = "m²";
    state.settings_dictionary["default_unit_length"] = "m";
    state.settings_dictionary["default_unit_detail_length"] = "mm";
    state.settings_dictionary["default_unit_power"] = "HP";
    state.settings_dictionary["default_unit_mass"] = "kg";
    state.settings_dictionary["default_unit_velocity"] = "m/s";
  }
  void TearDown() override {
    // The widgets go first, while the state and the resource directory they were built with are
    // still there. TearDown() also runs after a failed ASSERT, so the directory is restored in
    // that case too.
    frame.reset();
    QDir::setCurrent(previous_dir);
  }

  // Creates the frame at the first call and hands out the same one afterwards. A test can
  // therefore fill the state before the screen exists, or call this early to see the screen
  // without data.
  models_screen::ModelsFrameCreator &screen() {
    if (!frame) {
      frame = std::make_unique<models_screen::ModelsFrameCreator>(nullptr);
      frame->resize(1500, 1000);
    }
    return *frame;
  }
  models_screen::ModelInfoScrollAreaCreator &page() { return *screen().ModelInfoScrollArea; }
  models_screen::ProjectInfoScrollAreaCreator &panel() { return *screen().ProjectInfoScrollArea; }

  // Searches the frame, then the model page, then the project panel, and returns the first match,
  // so a name present in two of them gives the earlier one. The type has to match as well: a
  // QComboBox is not found with the default T. A miss is recorded as a failure with the name and
  // yields null, which text() and the tests do not check before use.
  template <typename T = QLabel>
  T *find(const QString &name) {
    if (auto *w = screen().findChild<T *>(name)) return w;
    if (auto *w = page().findChild<T *>(name)) return w;
    if (auto *w = panel().findChild<T *>(name)) return w;
    ADD_FAILURE() << "no widget " << name.toStdString();
    return nullptr;
  }
  QString text(const QString &name) { return find<QLabel>(name)->text(); }

  // Adds the model to the state and then opens its page, in that order because display_model()
  // looks the model up by project, type and name. The shared pointer returned lets a test watch
  // the same object the state holds, for instance its locked flag.
  std::shared_ptr<model::Model> show(const QString &name, const QString &type, const Json &params,
                                     const QString &project = "P1") {
    auto m = add_model(state, project, name, type, params);
    screen().display_model(project, type, name);
    return m;
  }
  // Renders the whole page (all of the scrolled content) when screenshots are asked for.
  void screenshot(QWidget *root, const QString &file, bool scrolled_content = true) {
    // Without this variable the function returns before anything is shown, so an ordinary run
    // keeps the window hidden.
    const QString dir = qEnvironmentVariable("NIMBREL_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    screen().MainFrame->show();
    // Lets the pending show and layout events run, otherwise the grab could catch widgets not yet
    // laid out.
    QApplication::processEvents();
    auto *contents =
        scrolled_content ? root->findChild<QWidget *>("scrollAreaWidgetContents") : nullptr;
    QWidget *target = contents ? contents : root;
    // Grows the content to its full size, so the picture also holds what would lie outside the
    // scroll area's viewport. With scrolled_content false the root itself is grabbed, which the
    // whole window needs: the search would otherwise find the content of a scroll area inside it.
    if (contents) target->adjustSize();
    EXPECT_TRUE(target->grab().save(QDir(dir).filePath(file)));
  }
};

TEST_F(ModelsScreen, NoProjectShowsTheNotice) {
  screen().force_refresh();
  // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
  // widget here, because the window is not shown in a normal run.
  EXPECT_FALSE(find("label_noProject")->isHidden());
  add_project(state, "P1");
  screen().force_refresh();
  EXPECT_TRUE(find("label_noProject")->isHidden());
  EXPECT_EQ(screen().treeWidget->topLevelItemCount(), 1);
}

TEST_F(ModelsScreen, ProjectPanelShowsTheReferenceValuesInTheChosenUnits) {
  add_project(state, "P1");
  add_model(state, "P1", "Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  // A model of another project placed between the two of P1. If the panel did not filter by
  // project, the second row would read "Other" instead of "Fuel".
  add_model(state, "P2", "Other", "Fuel consumption model", fuel_params());
  add_model(state, "P1", "Fuel", "Fuel consumption model", fuel_params());
  screen().display_project("P1");
  EXPECT_EQ(screen().current_scroll_area, panel().infoFrame);
  EXPECT_EQ(text("surfaceLabelParam"), "0.25");
  find<QComboBox>("surfaceComboBox")->setCurrentText("in²");
  // The conversion starts from the stored 0.25 m² and the label is not rounded: 0.25 / 0.00064516
  // = 387.50077500155. The next choice, ft², must again start from the stored value and not from
  // the text in in².
  EXPECT_EQ(text("surfaceLabelParam"), "387.50077500155004");
  find<QComboBox>("surfaceComboBox")->setCurrentText("ft²");
  EXPECT_EQ(text("surfaceLabelParam"), "2.69097760417743");
  EXPECT_EQ(text("detailLabelParam"), "0.05");
  find<QComboBox>("detailComboBox")->setCurrentText("m");
  // 0.05 mm is 0.00005 m, which the number formatting writes with an exponent.
  EXPECT_EQ(text("detailLabelParam"), "5e-05");
  find<QComboBox>("chordComboBox")->setCurrentText("in");
  EXPECT_EQ(text("chordLabelParam"), "11.811023622047244");
  // One row per model of the project, in list order; twice refreshed, still two.
  panel().force_refresh();
  // A refresh has to replace the rows. If it appended them, the list would hold four entries after
  // display_project() and this refresh.
  ASSERT_EQ(panel().widget_model_list.size(), 2u);
  // A row holds the open button, the name label and the icon label at 0, 1 and 2. The static_casts
  // here rely on that order, as nothing checks the type at run time. Object names count from 1,
  // list indexes from 0.
  EXPECT_EQ(static_cast<QLabel *>(panel().widget_model_list[1][1])->text(), "Fuel");
  EXPECT_EQ(panel().widget_model_list[0][0]->objectName(), "modelOpenButton1");
  auto *icon = static_cast<QLabel *>(panel().widget_model_list[1][2]);
  EXPECT_EQ(icon->objectName(), "modeliconLabel2");
  // The pixmap can only load if SetUp() made the resource directory current.
  ASSERT_FALSE(icon->pixmap().isNull());
  EXPECT_LE(icon->pixmap().width(), 22);
  screenshot(panel().infoFrame, "models_project_panel.png");
  // The second row's button must open the second model, which shows that each button is tied to
  // its own row.
  QTest::mouseClick(static_cast<QPushButton *>(panel().widget_model_list[1][0]), Qt::LeftButton);
  EXPECT_EQ(screen().current_scroll_area, page().infoFrame);
  EXPECT_EQ(page().model->name, "Fuel");
}

TEST_F(ModelsScreen, AddModelOpensTheFormForTheProject) {
  add_project(state, "P1", "VLM");
  screen().display_project("P1");
  QTest::mouseClick(find<QPushButton>("addModelButton"), Qt::LeftButton);
  // The form must be in front and must already know the project it was opened from, since the new
  // model is created there.
  EXPECT_EQ(screen().current_scroll_area, screen().NewModelScrollArea->infoFrame);
  EXPECT_EQ(screen().NewModelScrollArea->project->name, "P1");
  EXPECT_EQ(screen().NewModelScrollArea->typeComboBox->itemText(1), "Airfoil model");
}

TEST_F(ModelsScreen, TreeClicksShowTheProjectOrTheModel) {
  add_project(state, "P1");
  add_project(state, "P2");
  add_model(state, "P2", "Prop A", "Fuel consumption model", fuel_params());
  // Both projects own a model called "Prop A", and the one of P2 comes first in the list. A lookup
  // by name alone would open the wrong one, which the check of parent_project_name would catch.
  add_model(state, "P1", "Prop A", "Power model (fixed pitch propeller)", fixed_pitch_params());
  screen().force_refresh();
  QTreeWidgetItem *p1 = screen().treeWidget->topLevelItem(0);
  ASSERT_EQ(p1->text(0), "P1");
  ASSERT_EQ(p1->child(0)->text(0), "Power models");
  // Capturing starts after the set-up, so the lines come from the clicks.
  LogCapture log;
  screen().treeWidget->setCurrentItem(p1->child(0)->child(0));
  // setCurrentItem() only moves the selection; the click handler is called directly instead of
  // sending a mouse event to the item's position.
  screen().tree_view_click();
  ASSERT_TRUE(page().model);
  EXPECT_EQ(page().model->parent_project_name, "P1");
  EXPECT_EQ(screen().current_scroll_area, page().infoFrame);
  // The item is fetched again from the tree instead of through p1, so the test does not depend on
  // the old items surviving the first click. A category has no page of its own: clicking it shows
  // the project it belongs to.
  screen().treeWidget->setCurrentItem(screen().treeWidget->topLevelItem(0)->child(0));
  screen().tree_view_click();
  EXPECT_EQ(screen().current_scroll_area, panel().infoFrame);
  EXPECT_EQ(panel().project->name, "P1");
  // Kept in one variable because the iterators from std::find and end() must belong to the same
  // container.
  const auto lines = log.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "debug user clicked a model in the model tree-view : Prop A"),
            lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "debug user clicked a category within the project in the model tree-view : P1"),
      lines.end());
  // The category must still be selected after the click, even though the panel in front is that of
  // the project.
  EXPECT_TRUE(screen().treeWidget->topLevelItem(0)->child(0)->isSelected());
}

TEST_F(ModelsScreen, FixedPitchModelPage) {
  add_project(state, "P1");
  auto m = show("Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  EXPECT_EQ(text("adressLabel"), "P1 > Power models > Prop");
  EXPECT_EQ(text("statusLabelParam"), "Unlocked");
  EXPECT_TRUE(find<QPushButton>("deleteButton")->isEnabled());
  EXPECT_EQ(text("ratedpowerLabelParam"), "100.0");
  EXPECT_EQ(text("engineRPMLabelParam"), "2700.0");
  EXPECT_EQ(text("Label_RPM_1"), "1500.0");
  // The table rounds to two decimals, whereas the rated power above it keeps its digits. In kW the
  // same 100 HP therefore reads 74.57 in the table and 74.56999214032284 in the label.
  EXPECT_EQ(text("Label_pow_4"), "100.00");
  // The model has four points, so the label of the fifth column stays but is empty.
  EXPECT_EQ(text("Label_RPM_5"), "");
  find<QComboBox>("PowerRPMUnitsComboBox")->setCurrentText("kW");
  EXPECT_EQ(text("Label_pow_4"), "74.57");
  // The table and the rated power have separate unit boxes, so this one has to be changed as well.
  find<QComboBox>("ratedpowerComboBox")->setCurrentText("kW");
  EXPECT_EQ(text("ratedpowerLabelParam"), "74.56999214032284");
  find<QComboBox>("pDiamComboBox")->setCurrentText("in");
  // 1.8 m / 0.0254 = 70.866 in; the speed below goes from 50 m/s to 50 × 3.6 = 180 kph.
  EXPECT_EQ(text("pDiamLabelParam"), "70.86614173228347");
  find<QComboBox>("pVelComboBox")->setCurrentText("kph");
  EXPECT_EQ(text("pVelLabelParam"), "180.0");
  EXPECT_TRUE(text("propPitchLabel").startsWith("prop. blade twist angle at 0.75R = "));
  auto *kinds = find<QComboBox>("plotComboBox");
  ASSERT_EQ(kinds->count(), 5);
  EXPECT_EQ(kinds->currentText(), "Propeller efficiency");
  EXPECT_EQ(page().plot1->y_axis_title(), "Prop. efficiency");
  EXPECT_GT(page().plot1->series_count(), 0);
  kinds->setCurrentText("Thrust (kN)");
  // The curves are drawn for 100, 75 and 50 % of the engine speed: 2700, 2025 and 1350.
  EXPECT_EQ(page().plot1->legend_labels(), (QStringList{"RPM 2700", "RPM 2025", "RPM 1350"}));
  kinds->setCurrentText("Available power (HP)");
  EXPECT_EQ(page().plot1->y_axis_title(), "Available power (HP)");
  screenshot(page().infoFrame, "models_fixed_pitch.png");
  screen().force_refresh();
  screen().treeWidget->expandAll();
  // Passes false to grab the whole frame, tree included, and not only the scrolled content of one
  // pane.
  screenshot(screen().MainFrame, "models_screen_whole.png", false);
  EXPECT_FALSE(m->locked);
}

TEST_F(ModelsScreen, ConstantSpeedAndCustomCoefficientPages) {
  add_project(state, "P1");
  show("CSprop", "Power model (constant speed propeller)", constant_speed_params());
  EXPECT_EQ(text("CSpVelLabelParam1"), "30.0");
  EXPECT_EQ(text("CSpVelLabelParam2"), "70.0");
  EXPECT_TRUE(find<QFrame>("CSpowerRPMframe")->isHidden());
  EXPECT_TRUE(text("CSpropPitchLabel").startsWith("prop. blade twist angle at 0.75R varies from "));
  screenshot(page().infoFrame, "models_constant_speed.png");

  // The page is reused for a model of another type, so the frame of the previous type has to be
  // hidden again.
  show("Custom", "Power model (custom coefficients)", custom_params());
  EXPECT_FALSE(find<QFrame>("CPCTpowerFrame")->isHidden());
  EXPECT_TRUE(find<QFrame>("CSpowerFrame")->isHidden());
  ASSERT_EQ(page().CPCTwidgets.size(), 5u);
  EXPECT_EQ(page().CPCTwidgets[0][0]->objectName(), "JLabel1");
  // The efficiency is shown unrounded, with the last-digit error of the floating-point
  // calculation. Reordering that calculation may change this text.
  EXPECT_EQ(text("EffLabel4"), "1.0000000000000002");
  EXPECT_EQ(text("CPCTLabel_RPM_5"), "2650.0");
  EXPECT_EQ(text("CPCTLabel_RPM_6"), "");
  find<QComboBox>("CPCTplotComboBox")->setCurrentText("Thrust (kN)");
  // 75 % of 2650 is 1987.5, which the legend rounds to 1988.
  EXPECT_EQ(page().CPCTplot1->legend_labels(), (QStringList{"RPM 2650", "RPM 1988", "RPM 1325"}));
  find<QComboBox>("CPCTplotComboBox")->setCurrentText("Propeller efficiency");
  screenshot(page().infoFrame, "models_custom_coefficients.png");
  page().force_refresh();
  EXPECT_EQ(page().CPCTwidgets.size(), 5u);
  // Widgets released with deleteLater() live on until their DeferredDelete event is delivered, and
  // no event loop runs here to do that. Delivering the events by hand lets the next check see
  // whether the refresh left an old row behind: one JLabel1 may remain.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(screen().findChildren<QLabel *>("JLabel1").size(), 1);
}

TEST_F(ModelsScreen, ExchangerPage) {
  add_project(state, "P1");
  show("Rad", "Exchanger model", exchanger_params());
  EXPECT_EQ(text("label_v2"), "10.0");
  EXPECT_EQ(text("label_p5"), "400.0");
  EXPECT_EQ(text("label_p6"), "");
  EXPECT_TRUE(text("plot1Label").startsWith("Press.drop = ("));
  find<QComboBox>("velUnitsComboBox")->setCurrentText("ft/min");
  // 10 m/s is about 1968.5 ft/min. The pressure drop in the same column must keep its value, as
  // only the velocity unit has changed.
  EXPECT_EQ(text("label_v2"), "1968.5039370079999");
  EXPECT_EQ(text("label_p2"), "70.0");
  find<QComboBox>("velUnitsComboBox")->setCurrentText("m/s");
  screenshot(page().infoFrame, "models_exchanger.png");
}

TEST_F(ModelsScreen, ConsumptionPages) {
  add_project(state, "P1");
  show("Fuel", "Fuel consumption model", fuel_params());
  EXPECT_EQ(text("adressLabel"), "P1 > Fuel consumption models > Fuel");
  // The unit is put together from the default mass and power units set in SetUp(), kg and HP.
  EXPECT_EQ(find<QComboBox>("fuelflowUnitsComboBox")->currentText(), "kg/hr/HP");
  EXPECT_EQ(text("fuelconsoLabel_3"), "0.1864");
  find<QComboBox>("fuelflowUnitsComboBox")->setCurrentText("lbs/hr/HP");
  // The two units agree: 0.411 lbs × 0.45359 kg/lb = 0.1864 kg. The power row below is not touched
  // by the box for the flow.
  EXPECT_EQ(text("fuelconsoLabel_3"), "0.411");
  EXPECT_EQ(text("fuelPowerLabel_3"), "2500.0");
  EXPECT_EQ(text("fuelPowerLabel_5"), "");
  EXPECT_EQ(page().plotfuel->y_axis_title(), "SFC (lbs/hr/HP)");
  screenshot(page().infoFrame, "models_fuel.png");
  show("Elec", "Electricity consumption model", elec_params());
  EXPECT_EQ(text("elecconsoLabel_3"), "1.4914");
  // Computed in place of a long literal: 2.05 times the kW in one HP, about 1.5287, written by the
  // same kind of number formatting that the labels use.
  EXPECT_EQ(text("elecconsoLabel_6"), dorlent::float_to_string(2.05 * 0.7456999214032283));
  screenshot(page().infoFrame, "models_electricity.png");
}

TEST_F(ModelsScreen, AirfoilCoefficientAndCommandMixingPages) {
  add_project(state, "P1", "VLM");
  show("naca0012", "Airfoil model", airfoil_params());
  EXPECT_EQ(text("airfoilLabel"), "81 points define this airfoil.");
  // Both axes need the same scale, or the airfoil would look thicker or thinner than it is.
  EXPECT_EQ(page().plotairfoil->axes.get_aspect(), "equal");
  screenshot(page().infoFrame, "models_airfoil.png");

  show("Polar", "Aero. Coef. model", coefficients_params());
  auto *table = find<QTableWidget>("coefTableWidget");
  EXPECT_EQ(table->rowCount(), 7);
  // This cell holds a single space, not an empty string.
  EXPECT_EQ(table->item(0, 1)->text(), " ");
  EXPECT_EQ(table->item(0, 0)->text(), "-4.0");
  screenshot(page().infoFrame, "models_coefficients.png");

  show("Elevons", "Command mixing model", command_mixing_params());
  ASSERT_EQ(page().command_ranges.size(), 2u);
  EXPECT_EQ(static_cast<QLabel *>(page().command_ranges[1][3])->text(), "180.0");
  EXPECT_EQ(static_cast<QLabel *>(page().command_ranges[1][14])->text(), "1.0");
  EXPECT_TRUE(page().command_ranges[0][5]->isHidden());
  page().force_refresh();
  // Two ranges before and after the refresh: the rows are rebuilt, not added to the existing ones.
  EXPECT_EQ(page().command_ranges.size(), 2u);
  // Only the flaps angle is given. The fields left blank count as zero and are filled with "0" by
  // the test button, as the pitch field shows further down.
  find<QLineEdit>("commandFlapsTestLineEdit")->setText("10");
  QTest::mouseClick(find<QPushButton>("commandTestButton"), Qt::LeftButton);
  EXPECT_EQ(text("commandTestresultLabel"),
            "The resulting angle would be 3.0 ° for these command angles.");
  EXPECT_EQ(find<QLineEdit>("commandPitchTestLineEdit")->text(), "0");
  EXPECT_GT(page().plot_command_mix->series_count(), 0);
  find<QComboBox>("commandplotComboBox")->setCurrentText("Flaps command contribution");
  // One curve is the contribution law, the other marks the contribution for the angle just tested.
  EXPECT_EQ(page().plot_command_mix->legend_labels(),
            (QStringList{"Current flaps contribution", "Flaps contribution law"}));
  screenshot(page().infoFrame, "models_command_mixing.png");
}

TEST_F(ModelsScreen, AUsedModelIsLockedAndItsButtonsSayWhy) {
  add_project(state, "P1");
  const Json na = "NA";
  auto a =
      std::make_shared<project::Analysis>("Cruise", "Custom", "", "P1", "NA", "NA", "NA", na, na,
                                          na, na, "NA", na, na, na, na, na, na, na, na, na);
  // An entry of power_models starts with the model's name, and that name is what links the
  // analysis to the model. The analysis is in the state before the page is shown, because the lock
  // is worked out when the page is filled.
  a->power_models = Json::array({Json::array({"Prop", 2400})});
  state.analysis_list.push_back(a);
  auto m = show("Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  EXPECT_TRUE(m->locked);
  EXPECT_EQ(text("statusLabelParam"), "Locked");
  EXPECT_EQ(text("usedInParamLabel"), "(Analysis) Cruise");
  EXPECT_FALSE(find<QPushButton>("deleteButton")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("editButton")->isEnabled());
  EXPECT_TRUE(find<QPushButton>("deleteButton")->toolTip().contains("(Analysis) Cruise"));
  screenshot(page().infoFrame, "models_locked.png");
  // Nothing uses it any more: unlocked at the next refresh.
  a->power_models = Json::array();
  page().force_refresh();
  EXPECT_FALSE(m->locked);
  EXPECT_TRUE(find<QPushButton>("deleteButton")->isEnabled());
}

TEST_F(ModelsScreen, AFailedSearchLeavesBothButtonsDisabled) {
  add_project(state, "P1");
  show("Fuel", "Fuel consumption model", fuel_params());
  // Checked first so that the disabled buttons below can only come from the refresh with the
  // broken analysis.
  EXPECT_TRUE(find<QPushButton>("deleteButton")->isEnabled());
  const Json na = "NA";
  auto a =
      std::make_shared<project::Analysis>("Broken", "Custom", "", "P1", "NA", "NA", "NA", na, na,
                                          na, na, "NA", na, na, na, na, na, na, na, na, na);
  // The entry is an empty array, so there is no model name to read and the search for uses fails.
  // Whether the model is in use is then unknown, and the page must keep it from being edited or
  // deleted and show an error.
  a->power_models = Json::array({Json::array()});
  state.analysis_list.push_back(a);
  page().force_refresh();
  EXPECT_FALSE(find<QPushButton>("deleteButton")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("editButton")->isEnabled());
  EXPECT_FALSE(find("errorLabel")->isHidden());
}

TEST_F(ModelsScreen, AnInvalidModelShowsWhyOnThePage) {
  add_project(state, "P1");
  Json params = fixed_pitch_params();
  params["RPM-ideal"] = 0.0;  // a division by zero in the power model
  show("Broken", "Power model (fixed pitch propeller)", params);
  EXPECT_FALSE(find("errorLabel")->isHidden());
  EXPECT_TRUE(text("errorLabel").startsWith("This model could not be shown completely"));
  // The failed calculation leaves no dataset, while the page itself still opens with its message.
  EXPECT_FALSE(page().dataset);
  screenshot(page().infoFrame, "models_invalid.png");
}

TEST_F(ModelsScreen, DeletionAfterConfirmation) {
  add_project(state, "P1", "VLM");
  auto m = show("M1", "Fuel consumption model", fuel_params());
  LogCapture log;
  QTest::mouseClick(find<QPushButton>("deleteButton"), Qt::LeftButton);
  // The click returns with the dialog open, so the dialog does not block and the test can operate
  // it. The page owns the popup; dialog is a plain pointer into it.
  ASSERT_TRUE(page().delete_popup);
  auto *dialog = page().delete_popup.get();
  EXPECT_EQ(dialog->windowTitle(), "Delete model");
  EXPECT_EQ(dialog->findChild<QLabel *>("modelNameLabel")->text(), "M1");
  screenshot(dialog, "models_delete_dialog.png");
  QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
  EXPECT_TRUE(state.model_list.empty());
  EXPECT_FALSE(page().model);
  // With its model gone the page has nothing to show, so the screen falls back to its own start
  // frame.
  EXPECT_EQ(screen().current_scroll_area, screen().infoFrame);
  const auto lines = log.lines();
  const auto accepted =
      std::find(lines.begin(), lines.end(), "debug Model deletion dialog was accepted for :M1");
  const auto deleted =
      std::find(lines.begin(), lines.end(), "info This model will be deleted : P1/M1");
  ASSERT_NE(accepted, lines.end());
  ASSERT_NE(deleted, lines.end());
  // Iterators into the same list compare by position: the acceptance has to be logged before the
  // deletion.
  EXPECT_LT(accepted, deleted);
}

TEST_F(ModelsScreen, DeletionIsRefusedWhenAUseAppearedSinceTheRefresh) {
  add_project(state, "P1", "VLM");
  show("Prop", "Power model (fixed pitch propeller)", fixed_pitch_params());
  // The dialog is opened while the model is still free. The use is added only afterwards, so the
  // state of the button at opening time proves nothing any more and the uses have to be searched
  // again at confirmation.
  QTest::mouseClick(find<QPushButton>("deleteButton"), Qt::LeftButton);
  const Json na = "NA";
  auto a =
      std::make_shared<project::Analysis>("Cruise", "Custom", "", "P1", "NA", "NA", "NA", na, na,
                                          na, na, "NA", na, na, na, na, na, na, na, na, na);
  a->power_models = Json::array({Json::array({"Prop", 2400})});
  state.analysis_list.push_back(a);
  auto *dialog = page().delete_popup.get();
  QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
  EXPECT_EQ(state.model_list.size(), 1u);
  auto *error = dialog->findChild<QLabel *>("errorLabel");
  EXPECT_FALSE(error->isHidden());
  // The refusal keeps the dialog open with the reason, and its confirm button is disabled so that
  // the same attempt cannot be repeated.
  EXPECT_EQ(error->text(), "This model cannot be deleted: it is used by (Analysis) Cruise.");
  EXPECT_FALSE(dialog->findChild<QPushButton *>("confirmButton")->isEnabled());
  // The page behind the dialog has been brought up to date as well, without a refresh from the
  // test.
  EXPECT_EQ(text("statusLabelParam"), "Locked");
  screenshot(dialog, "models_delete_refused.png");
}

TEST_F(ModelsScreen, EditOpensTheStandIn) {
  add_project(state, "P1");
  show("Fuel", "Fuel consumption model", fuel_params());
  QTest::mouseClick(find<QPushButton>("editButton"), Qt::LeftButton);
  ASSERT_TRUE(page().edit_popup);
  EXPECT_EQ(page().edit_popup->windowTitle(), "Edit model");
  EXPECT_TRUE(page().edit_popup->messageLabel->text().contains("not available"));
  EXPECT_EQ(page().edit_popup->windowModality(), Qt::ApplicationModal);
  // An application-modal window left open would block input to the other windows.
  page().edit_popup->close();
}

TEST_F(ModelsScreen, WheelOverAUnitBoxChangesNothing) {
  add_project(state, "P1");
  show("Rad", "Exchanger model", exchanger_params());
  auto *box = find<QComboBox>("velUnitsComboBox");
  const QString before = box->currentText();
  // An angle delta of -120 is one notch downwards, which a plain QComboBox may take as a step to
  // the next entry. Over a unit box it must not change the unit, since the wheel is mostly turned
  // there to scroll the page. sendEvent() delivers the event at once, so the result can be read
  // directly afterwards.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &wheel);
  EXPECT_EQ(box->currentText(), before);
}

}  // namespace
