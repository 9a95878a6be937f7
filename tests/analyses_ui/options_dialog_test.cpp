/*
 * Drives the options dialog through its own widgets, without showing it except when a picture is
 * asked for. The context hands the dialog the texts of the page and two callbacks: on accept() the
 * form is checked, stored on the analysis and written through write_project, and on_accepted then
 * gets the chosen units. A refusal, by the check or by the write, must leave the analysis and the
 * models as they were.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/ui/EditAnalysisResultsOptionsPopupCreator.h"
#include "core/Model.h"
#include "core/Project.h"

namespace {

using analyses_ui::EditAnalysisResultsOptionsPopupCreator;

struct DialogWorld {
  std::shared_ptr<project::Analysis> analysis = std::make_shared<project::Analysis>(
      "A1", "Aerodynamics", "", "P1", "G1", "C1", "3D", Json("NA"), Json("NA"), Json("NA"),
      Json("NA"), "NA", Json(0.01), Json(0.5), Json(2.0), Json(0.3), Json(1.6), Json("NA"),
      Json("NA"), Json("NA"), Json("NA"));
  std::vector<std::shared_ptr<model::Model>> models{
      std::make_shared<model::Model>("engine", "Power model (fixed pitch propeller)", "", "P1"),
      std::make_shared<model::Model>("foil", "Airfoil model", "", "P1"),
      std::make_shared<model::Model>("electric", "Power model (custom coefficients)", "", "P1")};
  Json settings{{"default_unit_mass", "kg"}, {"default_unit_altitude", "m"}};
  int writes = 0;
  QString write_error;
  QString accepted_units;

  // The callbacks capture this, so the DialogWorld has to outlive the dialog; declared first in a
  // test, it is destroyed last. write_error is read at each call, so a test can make the write
  // fail after the dialog exists. An empty text means success.
  analyses_ui::ResultsOptionsContext context() {
    analyses_ui::ResultsOptionsContext c;
    c.analysis = analysis;
    c.settings_dictionary = &settings;
    c.model_list = &models;
    c.write_project = [this] {
      ++writes;
      return write_error;
    };
    c.on_accepted = [this](const QString &m, const QString &a) { accepted_units = m + "/" + a; };
    return c;
  }
};

int row_of(QGridLayout *grid, QWidget *w) {
  int row = 0, column = 0, rs = 0, cs = 0;
  grid->getItemPosition(grid->indexOf(w), &row, &column, &rs, &cs);
  return row;
}

TEST(OptionsDialog, PrefillsFromThePageAndStoresKilograms) {
  DialogWorld s;
  // No model is called gone, so its line falls back to "No power" but keeps its speed; on accept
  // that line is dropped and one model remains.
  s.analysis->power_models = Json::parse(R"([["engine", 2400], ["gone", 2437.5]])");
  auto c = s.context();
  c.mass_label = "750";
  c.mass_unit = "lbs";
  c.altitude_label = "1500";
  c.altitude_unit = "ft";
  EditAnalysisResultsOptionsPopupCreator dialog(c);
  EXPECT_EQ(dialog.windowTitle(), "Edit additional results computing options");
  EXPECT_EQ(dialog.massLineEdit->text(), "750");
  EXPECT_EQ(dialog.massComboBox->currentText(), "lbs");
  ASSERT_EQ(dialog.model_lines.size(), 2u);
  EXPECT_EQ(dialog.model_lines[0].powerComboBox->currentText(), "engine");
  EXPECT_EQ(dialog.model_lines[0].powerComboBox->count(),
            3);  // "No power" and the two power models
  EXPECT_EQ(dialog.model_lines[0].throttleLineEdit->text(), "2400.0");
  EXPECT_EQ(dialog.model_lines[1].powerComboBox->currentText(), "No power");
  EXPECT_EQ(dialog.model_lines[1].throttleLineEdit->text(), "2437.5");
  // The dialog is not shown in this test, so isVisible() would be false either way; isHidden()
  // tells whether the label itself was hidden.
  EXPECT_TRUE(dialog.noPowerLabel->isHidden());
  dialog.accept();
  EXPECT_EQ(dialog.errorLabel->text(), "");
  // 750 / 2.204623 = 340.19 kg, and 1500 ft * 0.3048 = 457.2 m.
  EXPECT_NEAR(s.analysis->mass, 340.19, 0.005);
  EXPECT_NEAR(s.analysis->altitude, 457.2, 1e-9);
  EXPECT_EQ(s.analysis->power_models, Json::parse(R"([["engine", 2400.0]])"));
  EXPECT_TRUE(s.models[0]->locked);
  EXPECT_EQ(s.writes, 1);
  EXPECT_EQ(s.accepted_units, "lbs/ft");
}

// Two refusals: a speed of 0 stops at the check, before write_project is called, while a failing
// write comes later, when mass, model list and locks must end up at their old values.
TEST(OptionsDialog, RefusalsKeepTheDialogAndTheAnalysis) {
  DialogWorld s;
  auto c = s.context();
  EditAnalysisResultsOptionsPopupCreator dialog(c);
  EXPECT_EQ(dialog.massComboBox->currentText(), "kg");
  dialog.massLineEdit->setText("500");
  dialog.altiLineEdit->setText("0");
  dialog.add_power_model();
  dialog.model_lines[0].throttleLineEdit->setText("0");
  dialog.accept();
  EXPECT_EQ(dialog.errorLabel->text(),
            "\nengine throttle input Error : out of bounds value. It should be more than 0.0");
  EXPECT_EQ(s.analysis->mass, 0.0);
  EXPECT_EQ(s.writes, 0);
  // A failed project-file write keeps the dialog open with the error.
  dialog.model_lines[0].throttleLineEdit->setText("2400");
  s.write_error = "Error : the project file could not be written : disk full";
  dialog.accept();
  EXPECT_EQ(dialog.errorLabel->text(),
            "\nError : the project file could not be written : disk full");
  EXPECT_TRUE(s.accepted_units.isEmpty());
  // Nothing of the refused change stays in memory, where a later save would write it.
  EXPECT_EQ(s.analysis->mass, 0.0);
  EXPECT_TRUE(s.analysis->power_models.empty());
  for (const auto &m : s.models) EXPECT_FALSE(m->locked) << m->name.toStdString();
}

TEST(OptionsDialog, LinesTakeTheirOwnRows) {
  DialogWorld s;
  s.models.clear();
  EditAnalysisResultsOptionsPopupCreator dialog(s.context());
  EXPECT_FALSE(dialog.noPowerLabel->isHidden());
  for (int i = 0; i < 3; ++i) dialog.add_power_model();
  EXPECT_EQ(dialog.model_lines[0].powerComboBox->count(), 1);
  EXPECT_EQ(dialog.model_lines[0].throttleLineEdit->text(), "");
  dialog.model_lines[1].deleteButton->click();
  dialog.add_power_model();
  ASSERT_EQ(dialog.model_lines.size(), 3u);
  EXPECT_EQ(dialog.model_lines[2].ID, 3);
  EXPECT_EQ(row_of(dialog.gridLayout_2, dialog.model_lines[2].powerComboBox), 4);
  EXPECT_EQ(row_of(dialog.gridLayout_2, dialog.addButton), 5);
  EXPECT_EQ(row_of(dialog.gridLayout_2, dialog.noPowerLabel), 6);
  dialog.remove_power_model_widgets(1);  // already gone: nothing changes
  EXPECT_EQ(dialog.model_lines.size(), 3u);
}

TEST(OptionsDialog, Rendered) {
  const QByteArray out = qgetenv("NIMBREL_PLOT_OUT");
  if (out.isEmpty()) GTEST_SKIP() << "set NIMBREL_PLOT_OUT to save the picture";
  DialogWorld s;
  s.analysis->power_models = Json::parse(R"([["engine", 2400], ["electric", 5000]])");
  auto c = s.context();
  c.mass_label = "1000";
  c.altitude_label = "1500";
  EditAnalysisResultsOptionsPopupCreator dialog(c);
  // An empty mass is refused, so the picture shows the dialog with its error text. The size is
  // taken after that, to make room for the text, and the pending events run before the grab.
  dialog.massLineEdit->setText("");
  dialog.accept();
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  dialog.grab().save(QString::fromUtf8(out) + "/options_dialog.png");
}

}  // namespace
