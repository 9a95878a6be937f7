#pragma once
// The post-processing options dialog of an analysis: flying mass, altitude and
// the power models applied, each with its propeller speed.
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/Json.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace project {
class Analysis;
}
namespace model {
class Model;
}

namespace analyses_ui {

// What the dialog needs of the analysis page and the program.
struct ResultsOptionsContext {
  std::shared_ptr<project::Analysis> analysis;
  // The page's mass and altitude labels and their unit boxes' current texts.
  QString mass_label = "NA", mass_unit = "kg";
  QString altitude_label = "NA", altitude_unit = "m";
  const Json *settings_dictionary = nullptr;                               // default units
  const std::vector<std::shared_ptr<model::Model>> *model_list = nullptr;  // the program's models
  // Writes the analysis's project file; returns an error text, empty on success.
  std::function<QString()> write_project;
  // After a stored confirmation: the page recomputes and selects these units.
  std::function<void(const QString &mass_unit, const QString &altitude_unit)> on_accepted;
};
// The program's lists, settings and project-file writer, for `analysis`.
ResultsOptionsContext program_options_context(std::shared_ptr<project::Analysis> analysis);

class EditAnalysisResultsOptionsPopupCreator : public QWidget {
  Q_OBJECT
 public:
  struct PowerModelLine {
    int ID = 0;
    QLabel *powerLabel = nullptr;
    QPushButton *powerButton = nullptr;
    QComboBox *powerComboBox = nullptr;
    QLabel *throttlelabel = nullptr;
    QLineEdit *throttleLineEdit = nullptr;
    QLabel *throttlelabel2 = nullptr;
    QPushButton *deleteButton = nullptr;
  };

  explicit EditAnalysisResultsOptionsPopupCreator(ResultsOptionsContext context);

  void add_power_model(const QString &model_name = {}, double throttle = 0.0);
  void remove_power_model_widgets(int ID);
  void accept();
  void reject();

  QLabel *errorLabel = nullptr;
  QLineEdit *massLineEdit = nullptr;
  QComboBox *massComboBox = nullptr;
  QLineEdit *altiLineEdit = nullptr;
  QComboBox *altiComboBox = nullptr;
  QPushButton *altiButton = nullptr;
  QWidget *scrollAreaWidgetContents = nullptr;
  QGridLayout *gridLayout_2 = nullptr;
  QLabel *NBLabel = nullptr;
  QPushButton *addButton = nullptr;
  QLabel *noPowerLabel = nullptr;
  QPushButton *okButton = nullptr;
  QPushButton *cancelButton = nullptr;

  std::vector<PowerModelLine> model_lines;
  int last_pm_ID = 0;

 private:
  PowerModelLine add_power_model_widgets(const QString &model_name, double throttle, int position);

  ResultsOptionsContext context_;
  QIcon delete_icon;
};

// Opens a new options dialog, application-modal, through window_fit; the
// caller keeps the returned window alive (the page's results_options_popup).
std::unique_ptr<EditAnalysisResultsOptionsPopupCreator> edit_PP_options(
    ResultsOptionsContext context);

}  // namespace analyses_ui
