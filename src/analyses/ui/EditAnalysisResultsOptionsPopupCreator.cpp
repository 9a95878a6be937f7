/*
 * Shows a window that edits the mass, altitude and power models of an analysis. The constructor
 * builds the fields, fills them from the context and makes one line per stored power model;
 * model_lines then tracks the lines by ID as the user adds and removes them. accept collects the
 * texts, has them checked, stores them and writes the project, and puts the old values back if
 * writing fails. Nothing in the analysis changes before accept. program_options_context prepares a
 * context bound to the program's state, and edit_PP_options opens the window.
 */
#include "analyses/ui/EditAnalysisResultsOptionsPopupCreator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "analyses/performance_results.h"
#include "analyses/results_options.h"
#include "core/AppState.h"
#include "core/Model.h"
#include "core/Project.h"
#include "help/ui/help_actions.h"
#include "platform/configuration.h"
#include "platform/ui/window_fit.h"
#include "serialization/project_files.h"

namespace analyses_ui {

namespace {

// Swallows wheel events so that a combo box keeps its choice under a scroll.
class WheelSwallower : public QObject {
 public:
  using QObject::QObject;
  // Returning true ends the event here; other events go on to the combo box.
  bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Wheel; }
};

// Gives a null icon for an unknown key or a missing file; the callers test for that and put a text
// on the button.
QIcon icon_of(const std::string &key) {
  QIcon icon;
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  if (it == icons.end()) return icon;
  // The image files sit beside the executable.
  QString path = QString::fromStdString(it->second);
  // The path is tried as given first, then relative to the folder of the executable.
  if (!QFileInfo::exists(path)) path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
  if (QFileInfo::exists(path)) icon.addFile(path, QSize(), QIcon::Normal, QIcon::On);
  return icon;
}

// Empty for null settings, an absent key or a value that is not text.
QString setting(const Json *settings, const char *key) {
  if (!settings || !settings->is_object() || !settings->contains(key) ||
      !(*settings)[key].is_string())
    return {};
  return QString::fromStdString((*settings)[key].get<std::string>());
}

const char *light_label = "color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";";
// The selectors use object names, so renaming optionsFrame or scrollAreaWidgetContents in the
// constructor would drop these styles.
const char *container_style =
    "#optionsFrame, #scrollAreaWidgetContents { background-color: rgb(65, 67, 63); border-radius: "
    "4px; }\n"
    "#optionsFrame > QLabel, #scrollAreaWidgetContents > QLabel { color: rgb(238, 238, 236); }\n"
    "#optionsFrame > QLineEdit { background-color: rgb(238, 238, 236); }";

}  // namespace

// Sets the analysis, the settings, the model list and the writer; the label texts, their units and
// on_accepted keep their defaults.
ResultsOptionsContext program_options_context(std::shared_ptr<project::Analysis> analysis) {
  AppState &state = app();
  ResultsOptionsContext c;
  c.analysis = analysis;
  c.settings_dictionary = &state.settings_dictionary;
  c.model_list = &state.model_list;
  // The lambda holds its own shared pointer, so the analysis lives as long as the callback. An
  // empty return means success and any other text is the error. It needs a non-null analysis,
  // which accept tests before calling it.
  c.write_project = [analysis]() -> QString {
    // The state is fetched at the time of the call, so the lists written are the current ones.
    AppState &s = app();
    for (const auto &project : s.project_list) {
      if (!project || project->name != analysis->parent_project_name) continue;
      try {
        serialization::write_project_data_json(*project, s.analysis_list, s.geometry_list,
                                               s.configuration_list, s.model_list);
      } catch (const std::exception &e) {
        // An exception becomes a text here, which accept takes as the sign to restore the old
        // values.
        return QString("Error : the project file could not be written : ") + e.what();
      }
      return {};
    }
    return {};  // a project not in the list keeps the changes in memory only
  };
  return c;
}

EditAnalysisResultsOptionsPopupCreator::EditAnalysisResultsOptionsPopupCreator(
    ResultsOptionsContext context)
    : QWidget(nullptr), context_(std::move(context)) {
  setObjectName("editAnalysisResultsOptionsDialog");
  setWindowTitle("Edit additional results computing options");
  setStyleSheet(container_style);
  // One filter serves both unit boxes; as a child of the window it is deleted with it.
  auto *wheel = new WheelSwallower(this);

  auto *top = new QVBoxLayout(this);
  auto *frame = new QFrame(this);
  frame->setObjectName("optionsFrame");
  auto *form = new QGridLayout(frame);
  auto *massLabel = new QLabel("Flying mass :", frame);
  massLineEdit = new QLineEdit(frame);
  massLineEdit->setObjectName("massLineEdit");
  massComboBox = new QComboBox(frame);
  massComboBox->setObjectName("massComboBox");
  auto *altiLabel = new QLabel("Flying altitude :", frame);
  altiLineEdit = new QLineEdit(frame);
  altiLineEdit->setObjectName("altiLineEdit");
  altiComboBox = new QComboBox(frame);
  altiComboBox->setObjectName("altiComboBox");
  altiButton = new QPushButton(frame);
  altiButton->setObjectName("altiButton");
  altiButton->setIcon(icon_of("question"));
  altiButton->setToolTip("Help on the flying altitude");
  altiButton->setFlat(true);
  if (altiButton->icon().isNull()) altiButton->setText("?");
  form->addWidget(massLabel, 0, 0);
  form->addWidget(massLineEdit, 0, 1);
  form->addWidget(massComboBox, 0, 2);
  form->addWidget(altiLabel, 1, 0);
  form->addWidget(altiLineEdit, 1, 1);
  form->addWidget(altiComboBox, 1, 2);
  form->addWidget(altiButton, 1, 3);
  top->addWidget(frame);

  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
  scrollAreaWidgetContents = new QWidget;
  scrollAreaWidgetContents->setObjectName("scrollAreaWidgetContents");
  gridLayout_2 = new QGridLayout(scrollAreaWidgetContents);
  NBLabel = new QLabel("N.B. : the power of every model listed is added up at each airspeed.",
                       scrollAreaWidgetContents);
  NBLabel->setObjectName("NBLabel");
  NBLabel->setWordWrap(true);
  addButton = new QPushButton("Add a power model", scrollAreaWidgetContents);
  addButton->setObjectName("addButton");
  noPowerLabel = new QLabel("This project has no power model yet.", scrollAreaWidgetContents);
  noPowerLabel->setObjectName("noPowerLabel");
  // The note keeps row 0. The button and the no-model label start in rows 1 and 2 and move down as
  // add_power_model inserts lines from row 1 on.
  gridLayout_2->addWidget(NBLabel, 0, 0, 1, 4);
  gridLayout_2->addWidget(addButton, 1, 0, 1, 3);
  gridLayout_2->addWidget(noPowerLabel, 2, 0, 1, 4);
  // A far row takes the spare height, which keeps the lines packed at the top.
  gridLayout_2->setRowStretch(1000, 1);
  scroll->setWidget(scrollAreaWidgetContents);
  scroll->setMinimumSize(1000, 300);
  top->addWidget(scroll, 1);

  errorLabel = new QLabel("", this);
  errorLabel->setObjectName("errorLabel");
  errorLabel->setStyleSheet("color: rgb(164, 0, 0);");
  errorLabel->setWordWrap(true);
  top->addWidget(errorLabel);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("buttonBox");
  okButton = buttons->button(QDialogButtonBox::Ok);
  cancelButton = buttons->button(QDialogButtonBox::Cancel);
  top->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this,
          &EditAnalysisResultsOptionsPopupCreator::accept);
  connect(buttons, &QDialogButtonBox::rejected, this,
          &EditAnalysisResultsOptionsPopupCreator::reject);

  massComboBox->addItems({"kg", "lbs"});
  // An unknown or empty unit matches no item, and the box then stays on the first one, kg; the
  // altitude box falls back to m in the same way.
  massComboBox->setCurrentText(setting(context_.settings_dictionary, "default_unit_mass"));
  massComboBox->installEventFilter(wheel);
  altiComboBox->addItems({"m", "ft"});
  altiComboBox->setCurrentText(setting(context_.settings_dictionary, "default_unit_altitude"));
  altiComboBox->installEventFilter(wheel);
  // The field takes the text of the page's label, so its unit must come along and replace the
  // default chosen above. "NA" means no value yet: the field stays empty and the default unit
  // stands.
  if (context_.mass_label != "NA") {
    massLineEdit->setText(context_.mass_label);
    massComboBox->setCurrentText(context_.mass_unit);
  }
  if (context_.altitude_label != "NA") {
    altiLineEdit->setText(context_.altitude_label);
    altiComboBox->setCurrentText(context_.altitude_unit);
  }

  delete_icon = icon_of("delete");
  static const std::vector<std::shared_ptr<model::Model>> no_models;
  const auto &models = context_.model_list ? *context_.model_list : no_models;
  // The label stays visible unless the project is known to have a power model.
  if (context_.analysis &&
      !analyses::power_model_names(context_.analysis->parent_project_name, models).empty())
    noPowerLabel->hide();
  // The grid row of a line follows from this counter, so it has to be 0 before the first line is
  // added.
  last_pm_ID = 0;
  model_lines.clear();
  if (context_.analysis && context_.analysis->power_models.is_array()) {
    for (const auto &pair : context_.analysis->power_models) {
      // The try block is inside the loop so that one unreadable entry becomes a default line and
      // the others still load.
      try {
        add_power_model(QString::fromStdString(pair.at(0).get<std::string>()),
                        pair.at(1).get<double>());
      } catch (const std::exception &e) {
        analyses::logger()->error("Error : unreadable power model entry : {}", e.what());
        add_power_model();
      }
    }
  }
  // The lambda drops the checked flag that clicked sends, so the call uses its default arguments.
  connect(addButton, &QPushButton::clicked, this, [this] { add_power_model(); });
  connect(altiButton, &QPushButton::clicked, this,
          [this] { help::show_help_popup(this, "Flying altitude"); });
}

void EditAnalysisResultsOptionsPopupCreator::add_power_model(const QString &model_name,
                                                             double throttle) {
  // Taken from the ID counter and not from the number of lines, so rows of removed lines are not
  // reused. With IDs 0, 1, 2 in rows 1 to 3, removing ID 1 and adding a line gives ID 3 in row 4.
  // It must be read before add_power_model_widgets, which raises the counter.
  const int row = last_pm_ID + 1;
  // The new line takes the row where the button sits, so both widgets leave the grid first;
  // removeWidget does not delete them.
  gridLayout_2->removeWidget(addButton);
  gridLayout_2->removeWidget(noPowerLabel);
  model_lines.push_back(add_power_model_widgets(model_name, throttle, row));
  gridLayout_2->addWidget(addButton, row + 1, 0, 1, 3);
  gridLayout_2->addWidget(noPowerLabel, row + 2, 0, 1, 4);
}

// Creates the seven widgets of one line in the given grid row and returns them with a fresh ID.
// The caller must append the result to model_lines, or accept and the delete button will not find
// the line.
EditAnalysisResultsOptionsPopupCreator::PowerModelLine
EditAnalysisResultsOptionsPopupCreator::add_power_model_widgets(const QString &model_name,
                                                                double throttle, int position) {
  QWidget *area = scrollAreaWidgetContents;
  PowerModelLine line;
  // Each line uses the same object names, so a lookup by name cannot tell the lines apart; the
  // pointers in PowerModelLine do that.
  auto place = [&](QWidget *w, const char *name, int column, QSize min, QSize max) {
    w->setObjectName(name);
    w->setMinimumSize(min);
    w->setMaximumSize(max);
    gridLayout_2->addWidget(w, position, column, 1, 1);
  };
  line.powerLabel = new QLabel("Power model :", area);
  line.powerLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  line.powerLabel->setStyleSheet(light_label);
  line.powerLabel->setWordWrap(true);
  place(line.powerLabel, "powerLabel", 0, {170, 60}, {170, 60});

  line.powerButton = new QPushButton(area);
  line.powerButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  line.powerButton->setFlat(true);
  line.powerButton->setIcon(icon_of("question"));
  line.powerButton->setIconSize({18, 18});
  if (line.powerButton->icon().isNull()) line.powerButton->setText("?");
  place(line.powerButton, "powerButton", 1, {20, 20}, {20, 20});

  line.powerComboBox = new QComboBox(area);
  line.powerComboBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  line.powerComboBox->setStyleSheet(
      "background-color: rgb(114, 159, 207);\nfont: 11pt \"Ubuntu\";");
  // The filter belongs to its box, so the two are deleted together.
  line.powerComboBox->installEventFilter(new WheelSwallower(line.powerComboBox));
  place(line.powerComboBox, "powerComboBox", 2, {340, 30}, {450, 30});

  line.throttlelabel = new QLabel("Propeller speed :", area);
  line.throttlelabel->setStyleSheet(light_label);
  line.throttlelabel->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
  place(line.throttlelabel, "throttlelabel", 3, {185, 30}, {185, 30});

  line.throttleLineEdit = new QLineEdit(area);
  line.throttleLineEdit->setStyleSheet(
      "background-color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu Mono\";");
  place(line.throttleLineEdit, "throttleLineEdit", 4, {100, 30}, {100, 30});

  line.throttlelabel2 = new QLabel("RPM", area);
  line.throttlelabel2->setStyleSheet(light_label);
  place(line.throttlelabel2, "throttlelabel2", 5, {50, 30}, {50, 30});

  line.deleteButton = new QPushButton(area);
  line.deleteButton->setStyleSheet(
      "background-color: rgb(114, 159, 207);\ncolor: rgb(0, 0, 0);\nfont: 11pt \"Ubuntu\";");
  line.deleteButton->setIcon(delete_icon);
  line.deleteButton->setIconSize({22, 22});
  line.deleteButton->setToolTip("Remove this power model");
  if (delete_icon.isNull()) line.deleteButton->setText("X");
  place(line.deleteButton, "deleteButton", 6, {40, 30}, {40, 30});

  // check_results_options compares with this exact text to skip a line, so both places must change
  // together.
  line.powerComboBox->addItem("No power");
  static const std::vector<std::shared_ptr<model::Model>> no_models;
  const auto &models = context_.model_list ? *context_.model_list : no_models;
  if (context_.analysis)
    for (const QString &name :
         analyses::power_model_names(context_.analysis->parent_project_name, models))
      line.powerComboBox->addItem(name);
  line.powerComboBox->setCurrentIndex(0);
  if (!model_name.isEmpty()) {
    // A stored model that is no longer in the project gives -1. The line then stays on "No power",
    // and accepting the form leaves that model out.
    const int index = line.powerComboBox->findText(model_name);
    if (index >= 0) line.powerComboBox->setCurrentIndex(index);
  }
  line.throttleLineEdit->setEnabled(true);
  // A speed of 0 gives an empty field, which the check refuses until a number is typed.
  line.throttleLineEdit->setText(analyses::throttle_text(throttle));

  // IDs only grow and are not handed out again, so a delete button cannot match a line added
  // later.
  line.ID = last_pm_ID;
  ++last_pm_ID;
  // Copied because the lambda outlives this function, where line is a local variable.
  const int id = line.ID;
  connect(line.deleteButton, &QPushButton::clicked, this,
          [this, id] { remove_power_model_widgets(id); });
  return line;
}

void EditAnalysisResultsOptionsPopupCreator::remove_power_model_widgets(int ID) {
  // Builds the list anew without the matching line; an unknown ID leaves it as it was.
  std::vector<PowerModelLine> kept;
  for (const auto &line : model_lines) {
    if (line.ID != ID) {
      kept.push_back(line);
      continue;
    }
    QWidget *widgets[] = {line.powerLabel,    line.powerButton,      line.powerComboBox,
                          line.throttlelabel, line.throttleLineEdit, line.throttlelabel2,
                          line.deleteButton};
    for (QWidget *w : widgets) gridLayout_2->removeWidget(w);
    // Hidden and not deleted: this runs inside the click of the line's own delete button, which
    // must survive its handler. The widgets remain children of the scroll contents and are
    // destroyed with them.
    for (QWidget *w : widgets) w->hide();
  }
  model_lines = std::move(kept);
}

// Runs in a fixed order: check, remember the old values, store, write, notify, close. Each failure
// returns before close, so the window stays open with the user's entries.
void EditAnalysisResultsOptionsPopupCreator::accept() {
  analyses::ResultsOptionsForm form{massLineEdit->text(),
                                    massComboBox->currentText(),
                                    altiLineEdit->text(),
                                    altiComboBox->currentText(),
                                    {}};
  // Removed lines are no longer in model_lines, so their hidden widgets are not read.
  for (const auto &line : model_lines)
    form.power_lines.emplace_back(line.powerComboBox->currentText(), line.throttleLineEdit->text());
  const analyses::ResultsOptions options = analyses::check_results_options(form);
  if (!options.ok()) {
    errorLabel->setText(options.error_text);
    return;
  }
  if (!context_.analysis) return;
  static const std::vector<std::shared_ptr<model::Model>> no_models;
  const auto &models = context_.model_list ? *context_.model_list : no_models;
  // Kept to put back if the project file cannot be written: what is shown
  // as not applied must not be saved later by another change.
  project::Analysis &analysis = *context_.analysis;
  const double old_mass = analysis.mass;
  const double old_altitude = analysis.altitude;
  const Json old_power_models = analysis.power_models;
  // The lock of each model is remembered, not just of the chosen ones. On a failed write a model
  // locked earlier stays locked, and one locked by this attempt is released.
  std::vector<std::pair<std::shared_ptr<model::Model>, bool>> old_locks;
  for (const auto &m : models)
    if (m) old_locks.emplace_back(m, m->locked);
  analyses::store_results_options(analysis, options, models);
  // Without a writer the options are kept in memory only and the step counts as passed.
  if (context_.write_project) {
    const QString error = context_.write_project();
    if (!error.isEmpty()) {
      analysis.mass = old_mass;
      analysis.altitude = old_altitude;
      analysis.power_models = old_power_models;
      for (const auto &[m, locked] : old_locks) m->locked = locked;
      analyses::logger()->error(error.toStdString());
      // The line break matches the texts of check_results_options, which begin with one too.
      errorLabel->setText("\n" + error);
      return;
    }
  }
  analyses::logger()->debug("User modified results post-processing options for analysis : {}/{}",
                            context_.analysis->parent_project_name.toStdString(),
                            context_.analysis->name.toStdString());
  // Called once the values are stored and, with a writer, saved. It passes the units chosen here,
  // because the analysis holds only kg and m.
  if (context_.on_accepted)
    context_.on_accepted(massComboBox->currentText(), altiComboBox->currentText());
  close();
}

void EditAnalysisResultsOptionsPopupCreator::reject() {
  // Edits live in the widgets until accept, so there is nothing to undo.
  close();
}

// The window has no parent, so the caller must keep the returned pointer: when it goes, the window
// is destroyed.
std::unique_ptr<EditAnalysisResultsOptionsPopupCreator> edit_PP_options(
    ResultsOptionsContext context) {
  auto dialog = std::make_unique<EditAnalysisResultsOptionsPopupCreator>(std::move(context));
  // Set before showing, since Qt ignores a change of modality on a visible window.
  dialog->setWindowModality(Qt::ApplicationModal);
  window_fit::show_dialog(dialog.get());
  return dialog;
}

}  // namespace analyses_ui
