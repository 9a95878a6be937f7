/*
 * Fills in the form for a new model as a user would and checks its messages, its previews and the
 * model it finally creates. open() puts a project into the state, builds the screen and clicks
 * through to the form; the tests then choose a type, which decides the frame shown, and type into
 * fields or import fixture files. The consumption and exchanger editors rebuild their model while
 * the fields change, whereas the name and the remaining inputs are checked on Create. A successful
 * creation ends in the state, the project file and the tree.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "core/Model.h"
#include "models/models_test_support.h"
#include "models/ui/ModelInfoScrollAreaCreator.h"
#include "models/ui/ModelsFrameCreator.h"
#include "models/ui/NewModelScrollAreaCreator.h"
#include "plots/MplCanvas.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

namespace {

using namespace models_test;

// SetUp() changes the working directory, so a relative NIMBREL_FIXTURES_DIR would be looked up
// below the resources.
QString fixture(const QString &name) {
  return QString(NIMBREL_FIXTURES_DIR) + "/models/" + name;
}

// Unlike a screen built on demand, the frame here exists only after open(), and each test calls
// that first. As scoped is declared before frame, the state outlives the widgets.
class NewModelForm : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  std::unique_ptr<models_screen::ModelsFrameCreator> frame;
  QString previous_dir = QDir::currentPath();

  void SetUp() override {
    QDir::setCurrent(NIMBREL_RESOURCES_DIR);
    state.settings_dictionary["default_unit_length"] = "m";
    state.settings_dictionary["default_unit_power"] = "HP";
    state.settings_dictionary["default_unit_mass"] = "kg";
    state.settings_dictionary["default_unit_velocity"] = "m/s";
  }
  void TearDown() override {
    frame.reset();
    QDir::setCurrent(previous_dir);
  }
  // Reaches the form through the project panel's button, so the form gets its project the way it
  // does in use. The reference returned belongs to frame: it is valid until TearDown(), and a
  // second call to open() would replace the frame and leave it dangling.
  models_screen::NewModelScrollAreaCreator &open(const QString &project, const QString &type) {
    // No case template: the project file is all a model needs written.
    state.project_list.push_back(
        std::make_shared<project::Project>(project, type, "A wing", 0.25, 0.3, 3.0, 0.05, "NA"));
    frame = std::make_unique<models_screen::ModelsFrameCreator>(nullptr);
    frame->resize(1500, 1000);
    frame->display_project(project);
    QTest::mouseClick(frame->findChild<QPushButton *>("addModelButton"), Qt::LeftButton);
    return *frame->NewModelScrollArea;
  }
  // Looks only inside the form, so a field of the same name on the model page cannot be picked up
  // by mistake.
  template <typename T = QLineEdit>
  T *find(models_screen::NewModelScrollAreaCreator &f, const QString &name) {
    auto *w = f.infoFrame->findChild<T *>(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w;
  }
  void screenshot(models_screen::NewModelScrollAreaCreator &f, const QString &file) {
    const QString dir = qEnvironmentVariable("NIMBREL_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    frame->MainFrame->show();
    QApplication::processEvents();
    auto *contents = f.infoFrame->findChild<QWidget *>("scrollAreaWidgetContents");
    contents->adjustSize();
    EXPECT_TRUE(contents->grab().save(QDir(dir).filePath(file)));
  }
};

TEST_F(NewModelForm, OffersTheProjectTypesAndShowsOneFrame) {
  auto &f = open("P1", "VLM");
  EXPECT_EQ(frame->current_scroll_area, f.infoFrame);
  // The choice depends on the project type: seven entries for VLM here, two for the
  // NS_2D_KW-unsteady project further down.
  EXPECT_EQ(f.typeComboBox->count(), 7);
  EXPECT_EQ(f.errorLabel->text(), " ");
  f.typeComboBox->setCurrentText("Power model (fixed pitch propeller)");
  EXPECT_FALSE(f.powerFrame->isHidden());
  EXPECT_TRUE(f.AirfoilFrame->isHidden());
  EXPECT_TRUE(f.lineEdit_pow5->isHidden());
  // The fifth column's field exists from the start and is only hidden; adding a column reveals it
  // and raises the count from 4 to 5.
  QTest::mouseClick(f.FPaddcolButton, Qt::LeftButton);
  EXPECT_EQ(f.fixedpitch_columns, 5);
  EXPECT_FALSE(f.lineEdit_pow5->isHidden());
  QTest::mouseClick(f.FPdeletecol5Button, Qt::LeftButton);
  EXPECT_EQ(f.fixedpitch_columns, 4);
}

TEST_F(NewModelForm, ErrorsShownAndNothingCreated) {
  auto &f = open("P1", "VLM");
  // The model that holds the name is of another type, so names have to be unique in the whole
  // project and not only within a type. It is added after the form was opened, and the check must
  // still see it.
  add_model(state, "P1", "taken", "Aero. Coef. model", Json::object());
  f.typeComboBox->setCurrentText("Power model (fixed pitch propeller)");
  f.nameLineEdit->setText("taken");
  for (auto [name, value] :
       std::vector<std::pair<const char *, const char *>>{{"POLineEdit", "100"},
                                                          {"altiPowLineEdit", "3"},
                                                          {"RPMLineEdit", "2700"},
                                                          {"RPMarLineEdit", "2400"},
                                                          {"gEffLineEdit", "1.2"},
                                                          {"pDiamLineEdit", "1.8"},
                                                          {"pVelLineEdit", "50"}})
    find(f, name)->setText(value);
  QTest::mouseClick(f.CreateButton, Qt::LeftButton);
  // Both errors come in one message: the check goes on after the efficiency of 1.2 and also
  // reports the name, so the user can correct everything in one go.
  EXPECT_EQ(f.errorLabel->text(),
            "\nGlobal efficiency Error : out of bounds value. It should be less than 1.0"
            "\n Error : This name is already used by another model in this project.");
  EXPECT_EQ(state.model_list.size(), 1u);
  // After a failed attempt the button must have its text back and be usable for the next try.
  EXPECT_EQ(f.CreateButton->text(), "Create");
  EXPECT_TRUE(f.CreateButton->isEnabled());
  screenshot(f, "new_model_fixed_pitch_errors.png");
}

TEST_F(NewModelForm, AirfoilImportAndCreation) {
  auto &f = open("P1", "VLM");
  f.typeComboBox->setCurrentText("Airfoil model");
  // The return value and the verdict are separate: the call returns true even though the content
  // is rejected, and airfoilImport_ok tells whether the points can be used.
  ASSERT_TRUE(f.import_airfoil_file(fixture("airfoil_18_points.dat")));
  EXPECT_FALSE(f.airfoilImport_ok);
  EXPECT_FALSE(f.errorImportLabel->isHidden());
  // A second import in the same form has to replace the failed result of the first.
  ASSERT_TRUE(f.import_airfoil_file(fixture("selig_af2412.dat")));
  EXPECT_TRUE(f.airfoilImport_ok);
  EXPECT_EQ(f.successImportLabel->text(), "File imported. 81 valid points detected.");
  EXPECT_EQ(f.plotairfoil->series_count(), 1);
  f.nameLineEdit->setText("NACA2412");
  f.commentsTextEdit->setPlainText("root section");
  screenshot(f, "new_model_airfoil.png");
  QTest::mouseClick(f.CreateButton, Qt::LeftButton);
  ASSERT_EQ(state.model_list.size(), 1u);
  EXPECT_EQ(state.model_list[0]->type, "Airfoil model");
  // In the project file, in the tree (selected) and on the model page.
  const auto data = serialization::read_project_data_json("P1");
  ASSERT_EQ(data.models.size(), 1u);
  EXPECT_EQ(data.models[0]->name, "NACA2412");
  // Models sit below the project and category items, so the search has to be recursive.
  const auto items =
      frame->treeWidget->findItems("NACA2412", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(items.size(), 1);
  EXPECT_TRUE(items[0]->isSelected());
  EXPECT_EQ(frame->current_scroll_area, frame->ModelInfoScrollArea->infoFrame);
}

TEST_F(NewModelForm, CoefficientAndPropellerTables) {
  auto &f = open("P1", "NS_3D_SA");
  f.typeComboBox->setCurrentText("Aero. Coef. model");
  ASSERT_TRUE(f.load_coefs_file(fixture("coefs_bad.txt")));
  EXPECT_EQ(f.errorImportLabel_2->text(),
            "Import failed. Missing values on line 3. Invalid angle value on line 6.");
  // A rejected file adds no rows: the table stays at one, and the good file then brings it to
  // three.
  EXPECT_EQ(f.coefs_widgets.size(), 1);
  ASSERT_TRUE(f.load_coefs_file(fixture("coefs_good.csv")));
  EXPECT_EQ(f.coefs_widgets.size(), 3);
  EXPECT_EQ(static_cast<QLineEdit *>(f.coefs_widgets[1][5])->text(), "0.3");
  screenshot(f, "new_model_coefficients.png");
  f.typeComboBox->setCurrentText("Power model (custom coefficients)");
  ASSERT_TRUE(f.load_CPCT_file(fixture("cpct_decimal_comma.dat")));
  // A comma as decimal separator gets its own message, instead of being read as some other number.
  EXPECT_EQ(f.CPCTerrorImportLabel->text(),
            "Import failed. Decimal comma on line 2: use . as the decimal separator.");
  ASSERT_TRUE(f.load_CPCT_file(fixture("cpct_good.dat")));
  EXPECT_EQ(f.CPCT_lines.size(), 4);
  EXPECT_EQ(f.CPCTsuccessImportLabel->text(), "File imported. 4 valid lines detected.");
  screenshot(f, "new_model_custom_coefficients.png");
}

TEST_F(NewModelForm, ConsumptionEditor) {
  auto &f = open("P1", "Draft");
  f.typeComboBox->setCurrentText("Fuel consumption model");
  f.fuelflowUnitsComboBox->setCurrentText("lbs/hr/HP");
  // 2000 occurs twice on purpose. The message names column 3, where the speed is repeated, and not
  // column 2, where it first appears.
  const char *speeds[4] = {"1000", "2000", "2000", "4000"};
  for (int c = 0; c < 4; ++c) {
    find(f, QString("fRPMLineEdit_v%1").arg(c + 1))->setText(speeds[c]);
    find(f, QString("ConsoFuelLineEdit_p%1").arg(c + 1))->setText("1");
  }
  EXPECT_FALSE(f.consomodel);
  EXPECT_EQ(f.ConsoFuelinputcheckLabel->text(),
            "column3_line1 Error : each propeller speed may be given only once.");
  // Correcting the one field is enough: the model is built from the edit itself, with no button
  // pressed.
  f.fRPMLineEdit_v3->setText("3000");
  ASSERT_TRUE(f.consomodel);
  // The value is kept per kW and in kg, whatever unit was typed: 1 lb/hr/HP = 0.45359 / 0.74570 =
  // 0.60828 kg/hr/kW.
  EXPECT_DOUBLE_EQ(f.consomodel->conso_values[0], 0.6082772428664673);
  EXPECT_EQ(f.plotfuel->series_count(), 2);
  screenshot(f, "new_model_fuel.png");
}

TEST_F(NewModelForm, CommandMixingTestAndCreation) {
  auto &f = open("P1", "NS_2D_KW-unsteady");
  EXPECT_EQ(f.typeComboBox->count(), 2);
  f.typeComboBox->setCurrentText("Command mixing model");
  // Looks the field up at each call, so it also reaches the row added later. The static_cast is
  // unchecked: pos has to be the place of a line edit in the row.
  auto edit = [&](int row, int pos) {
    return static_cast<QLineEdit *>(f.command_ranges[row][pos]);
  };
  edit(0, 6)->setText("0.5");
  edit(0, 11)->setText("2");
  f.commandPitchTestLineEdit->setText("10");
  QTest::mouseClick(f.commandTestButton, Qt::LeftButton);
  // Field 6 acts as the factor and field 11 as the offset of the pitch command: 0.5 × 10 + 2 = 7.
  EXPECT_EQ(f.commandTestresultLabel->text(),
            "The resulting angle would be 7.0 ° for these command angles.");
  ASSERT_EQ(f.plot_command_mix->series_count(), 2);
  EXPECT_EQ(f.plot_command_mix->series(1).x.front(), -40);
  // The law is drawn from -40 to 40: 0.5 × -40 + 2 = -18 at one end and 0.5 × 40 + 2 = 22 at the
  // other.
  EXPECT_EQ(f.plot_command_mix->series(1).y.front(), -18);
  EXPECT_EQ(f.plot_command_mix->series(1).y.back(), 22);
  QTest::mouseClick(f.addRangeButton, Qt::LeftButton);
  ASSERT_EQ(f.command_ranges.size(), 2);
  edit(0, 3)->setText("30");
  edit(1, 6)->setText("0.5");
  // At the boundary of 30° the first range gives 0.5 × 30 + 2 = 17 and the second 0.5 × 30 + 2.11
  // = 17.11. The jump of 0.11 is refused, while 2.05, used below, leaves 0.05 and is accepted.
  edit(1, 11)->setText("2.11");
  f.nameLineEdit->setText("elevon");
  QTest::mouseClick(f.CreateButton, Qt::LeftButton);
  EXPECT_EQ(f.errorLabel->text(),
            "\nDiscontinuity error: pitch command contribution is discontinuous at 30.0°");
  // A field left blank in the new range has been filled with 0 by the attempt to create.
  EXPECT_EQ(edit(1, 7)->text(), "0");
  screenshot(f, "new_model_command_mixing.png");
  edit(1, 11)->setText("2.05");
  QTest::mouseClick(f.CreateButton, Qt::LeftButton);
  // Prints the form's own message on failure, which says why no model was created.
  ASSERT_EQ(state.model_list.size(), 1u) << f.errorLabel->text().toStdString();
  EXPECT_EQ(state.model_list[0]->param_dict["command_mixing_values"].size(), 2u);
}

}  // namespace

namespace {

// Unnamed namespaces of one source file are the same namespace, so the fixture above is in reach
// here.
TEST_F(NewModelForm, ExchangerEditorAndCreation) {
  auto &f = open("P1", "NS_3D_SA");
  f.typeComboBox->setCurrentText("Exchanger model");
  f.velUnitsComboBox->setCurrentText("kph");
  const char *v[4] = {"36", "72", "108", "144"}, *p[4] = {"30", "100", "210", "360"},
             *h[4] = {"2", "3.5", "4.5", "5"};
  for (int c = 0; c < 4; ++c) {
    find(f, QString("lineEdit_v%1").arg(c + 1))->setText(v[c]);
    find(f, QString("lineEdit_p%1").arg(c + 1))->setText(p[c]);
    find(f, QString("lineEdit_h%1").arg(c + 1))->setText(h[c]);
  }
  ASSERT_TRUE(f.exchangermodel);
  // The model keeps m/s whatever the box says: 36 kph / 3.6 = 10. The vectors are compared
  // exactly, so the conversion has to give whole numbers without a rounding error.
  EXPECT_EQ(f.exchangermodel->velocity_values, (std::vector<double>{10, 20, 30, 40}));
  EXPECT_EQ(f.plotex1->series_count(), 2);
  EXPECT_TRUE(f.plot1Label->text().startsWith("Press.drop = ("));
  EXPECT_FALSE(find<QLabel>(f, "label_p1")->text().isEmpty());
  screenshot(f, "new_model_exchanger.png");
  // All four velocities are now 36, and the earlier model must be dropped. If it were kept, Create
  // could store values that are no longer on the form.
  f.lineEdit_v2->setText("36");
  f.lineEdit_v3->setText("36");
  f.lineEdit_v4->setText("36");
  EXPECT_FALSE(f.exchangermodel);
  EXPECT_EQ(f.inputcheckLabel->text(),
            "velocity Error : the velocities must differ from column to column.");
  f.nameLineEdit->setText("radiator");
  QTest::mouseClick(f.CreateButton, Qt::LeftButton);
  EXPECT_EQ(f.errorLabel->text(),
            "\nExchanger model could not be created. Check the inputs given.");
  // Only the velocities are typed again; the other rows must have survived the failed attempt for
  // the creation to succeed.
  f.lineEdit_v2->setText("72");
  f.lineEdit_v3->setText("108");
  f.lineEdit_v4->setText("144");
  QTest::mouseClick(f.CreateButton, Qt::LeftButton);
  // A count of one also shows that the refused click above created nothing.
  ASSERT_EQ(state.model_list.size(), 1u) << f.errorLabel->text().toStdString();
  EXPECT_EQ(state.model_list[0]->param_dict["velocity_values"],
            Json::array({10.0, 20.0, 30.0, 40.0}));
}

}  // namespace
