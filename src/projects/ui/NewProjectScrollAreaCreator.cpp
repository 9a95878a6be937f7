/*
 * Fills and runs the form that creates a project. A type choice goes through update_form, which
 * shows the inputs of that type and writes "NA" into the line edits it hides. The create button
 * gathers the widgets' contents into one ProjectFormInput, has it checked, creates the project and
 * then moves the tree selection and the displayed page to it. The form keeps no values besides its
 * widgets, and since it is shown again for later projects, reset_to_blank has to undo what the
 * last use left in them.
 */
#include "projects/ui/NewProjectScrollAreaCreator.h"

#include "projects/ui/ProjectFormInput.h"

#include <QDesktopServices>
#include <QDir>
#include <QPixmap>
#include <QTreeWidget>
#include <QUrl>
#include <exception>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Journex.h"
#include "core/Project.h"
#include "help/ui/help_actions.h"
#include "platform/configuration.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "projects/ui/WheelEventFilter.h"

namespace projects_screen {

namespace {

journex::Logger &logger() {
  // Initialised on the first call only; later calls return the same logger.
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

// Selects the entry whose text is `text` exactly; no match keeps the selection.
void select_by_text(QComboBox *box, const QString &text) {
  // The match has to be exact for the unit boxes: a search for "m" must not stop at "mm", which
  // stands before it in the list. findText gives -1 when nothing matches.
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) box->setCurrentIndex(index);
}

// Returns an empty text when the setting is missing or is no string. No unit entry matches that,
// so select_by_text then leaves the box as it is; a freshly filled box stays on its first entry.
QString setting_text(const char *key) {
  const Json &settings = app().settings_dictionary;
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

// The spelling counts: the default-unit settings are matched against these texts, and the selected
// one is handed on as the unit in ProjectFormInput.
const QStringList kAreaUnits{"mm²", "m²", "in²", "ft²"};
const QStringList kLengthUnits{"mm", "m", "in", "ft"};
const QStringList kMeshLevels{"coarse", "intermediate", "fine"};

}  // namespace

NewProjectScrollAreaCreator::NewProjectScrollAreaCreator(ProjectsFrameCreator *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);

  typeComboBox->addItems(project_forms::project_types());
  select_by_text(typeComboBox, "Draft");
  // Called directly because the type box is connected only further down, so the selection above
  // does not reach update_form by itself.
  update_form("Draft");

  for (QComboBox *box : {surfaceComboBox, typeComboBox, detailComboBox, chordComboBox, spanComboBox,
                         templateComboBox})
    WheelEventFilter::install_on(box);

  surfaceComboBox->addItems(kAreaUnits);
  select_by_text(surfaceComboBox, setting_text("default_unit_area"));
  spanComboBox->addItems(kLengthUnits);
  select_by_text(spanComboBox, setting_text("default_unit_length"));
  chordComboBox->addItems(kLengthUnits);
  select_by_text(chordComboBox, setting_text("default_unit_length"));
  detailComboBox->addItems(kLengthUnits);
  select_by_text(detailComboBox, setting_text("default_unit_detail_length"));

  meshparam1CBB->addItems(kMeshLevels);

  // Built once: templates added to the program folder later show up in the
  // next edit dialog, not here.
  templateComboBox->addItems(project_forms::case_template_names(QDir::currentPath(), true));

  errorLabel->setText(" ");

  connect(CreateButton, &QPushButton::clicked, this, [this] { new_project_create_button_click(); });
  // Connected after the boxes are filled, so filling them runs no slot. update_form throws when
  // the picture lookup fails, and Qt does not support exceptions leaving a slot, so they end in
  // the log here.
  connect(typeComboBox, &QComboBox::currentTextChanged, this, [this](const QString &value) {
    try {
      update_form(value);
    } catch (const std::exception &e) {
      logger()->error("new project form: the form could not show the type {} : {}",
                      value.toStdString(), e.what());
    }
  });

  // Each lambda holds its own QString copy of the help key, because this table and the loop
  // variables are gone by the time a button is clicked.
  const std::pair<QPushButton *, const char *> help_buttons[] = {
      {helpTypeButton, "Project types"},
      {meshparamHelpButton, "Low curvature surfaces refinement"},
      {meshparamHelpButton2, "Prism expansion ratio"},
      {helpTemplateButton, "Template NS"},
      {helpDetailButton, "Detail size"}};
  for (const auto &[button, key] : help_buttons)
    connect(button, &QPushButton::clicked, this,
            [this, help_key = QString(key)] { show_project_form_help(this, help_key); });
}

NewProjectScrollAreaCreator::~NewProjectScrollAreaCreator() = default;

void show_project_form_help(QWidget *parent, const QString &help_key) {
  help::show_help_popup(parent, help_key);
}

// There are three starting layouts: Draft hides all the inputs handled here, VLM shows surface,
// chord and span, and any other text gets everything. Each branch sets the visibility of all
// groups, so the result does not depend on which type was shown before.
void NewProjectScrollAreaCreator::update_form(const QString &value) {
  // A missing picture key throws before any widget changes.
  auto picture = [this](const char *key) {
    // at() throws std::out_of_range for an unknown key, where operator[] would not report it.
    imageLabel->setPixmap(QPixmap(QString::fromStdString(configuration::icons().at(key))));
  };
  auto set_visible = [](std::initializer_list<QWidget *> widgets, bool visible) {
    for (QWidget *w : widgets) w->setVisible(visible);
  };
  auto show_mesh_group = [&](bool visible) {
    set_visible({meshparam1CBB, meshparam1Label, meshparamHelpButton, meshparamSpinBox,
                 meshparam2Label, meshparamHelpButton2},
                visible);
  };

  if (value == QLatin1String("Draft")) {
    picture("project-draft");
    // form_input reads hidden line edits as well, so an input that does not apply must carry "NA"
    // instead of a number typed for another type.
    surfaceLineEdit->setText("NA");
    chordLineEdit->setText("NA");
    set_visible(
        {surfaceLineEdit, chordLineEdit, surfaceLabel, chordLabel, surfaceComboBox, chordComboBox},
        false);
    detailLineEdit->setText("NA");
    set_visible({detailLineEdit, detailLabel, detailComboBox, helpDetailButton}, false);
    show_mesh_group(false);
    spanLineEdit->setText("NA");
    set_visible({spanLineEdit, spanLabel, spanComboBox}, false);
    set_visible({templateLabel, helpTemplateButton, templateComboBox}, false);
    return;
  }
  if (value == QLatin1String("VLM")) {
    picture("project-vlm");
    // Clearing removes the "NA" of an earlier type, but also a number the user has typed: these
    // values do not survive a change of type.
    surfaceLineEdit->clear();
    chordLineEdit->clear();
    set_visible(
        {surfaceLineEdit, chordLineEdit, surfaceLabel, chordLabel, surfaceComboBox, chordComboBox},
        true);
    detailLineEdit->setText("NA");
    set_visible({detailLineEdit, detailLabel, detailComboBox, helpDetailButton}, false);
    show_mesh_group(false);
    spanLineEdit->clear();
    set_visible({spanLineEdit, spanLabel, spanComboBox}, true);
    set_visible({templateLabel, helpTemplateButton, templateComboBox}, false);
    return;
  }
  // Every other text gets the 3-D layout, turned into the 2-D one by its prefix.
  picture("project-NS3d");
  surfaceLineEdit->clear();
  chordLineEdit->clear();
  set_visible(
      {surfaceLineEdit, chordLineEdit, surfaceLabel, chordLabel, surfaceComboBox, chordComboBox},
      true);
  detailLineEdit->clear();
  set_visible({detailLineEdit, detailLabel, detailComboBox, helpDetailButton}, true);
  show_mesh_group(true);
  spanLineEdit->clear();
  set_visible({spanLineEdit, spanLabel, spanComboBox}, true);
  set_visible({templateLabel, helpTemplateButton, templateComboBox}, true);
  // This must run after the full layout above, since it only takes surface and span away again.
  // Chord, detail size, mesh settings and template stay visible for the 2-D types.
  if (value.startsWith(QLatin1String("NS_2D"))) {
    picture("project-NS2d");
    surfaceLineEdit->setText("NA");
    set_visible({surfaceLineEdit, surfaceComboBox, surfaceLabel}, false);
    spanLineEdit->setText("NA");
    set_visible({spanLineEdit, spanLabel, spanComboBox}, false);
  }
}

void NewProjectScrollAreaCreator::reset_to_blank() {
  // Emptying and refilling the box emits currentTextChanged for the passing texts, the empty one
  // included, so update_form runs with them in between. The direct call below settles the form on
  // the Draft layout whatever those runs did.
  typeComboBox->clear();
  typeComboBox->addItems(project_forms::project_types());
  select_by_text(typeComboBox, "Draft");
  update_form("Draft");
  select_by_text(surfaceComboBox, setting_text("default_unit_area"));
  select_by_text(spanComboBox, setting_text("default_unit_length"));
  select_by_text(chordComboBox, setting_text("default_unit_length"));
  select_by_text(detailComboBox, setting_text("default_unit_detail_length"));
  select_by_text(meshparam1CBB, "coarse");
  errorLabel->setText(" ");
  nameLineEdit->setText("");
  // These lines have to follow update_form, which has just written "NA" into the same line edits;
  // the inputs stay hidden but start out empty.
  surfaceLineEdit->setText("");
  chordLineEdit->setText("");
  spanLineEdit->setText("");
  detailLineEdit->setText("");
  commentsTextEdit->setText("");
  CreateButton->setText("Create");
  CreateButton->setEnabled(true);
  CreateButton->repaint();
}

project_forms::ProjectFormInput NewProjectScrollAreaCreator::form_input() const {
  // The cast to the private base is possible only inside this class. It gives the shared reader
  // access to the widgets, which are public in the generated class but private through this one.
  return read_project_form_input(static_cast<const Ui_ProjectsFrame_newProject &>(*this));
}

void NewProjectScrollAreaCreator::new_project_create_button_click() {
  logger()->debug("user click to validate new project creation");
  CreateButton->setText("Please wait...");
  CreateButton->setEnabled(false);
  // The rest runs in this same slot, so the event loop paints nothing until it returns; repaint
  // draws the waiting text at once.
  CreateButton->repaint();
  try {
    const project_forms::ProjectFormInput input = form_input();
    // Two stages fill the same error text: the check of the inputs, and, only if that finds
    // nothing, the creation itself. An empty text after both means success, and the branch below
    // then relies on `created` being set.
    QString error_text = project_forms::creation_error_text(input, app());
    std::shared_ptr<project::Project> created;
    if (error_text.isEmpty()) {
      project_forms::CreationOutcome outcome = project_forms::create_project(input, app());
      error_text = outcome.error;
      created = outcome.project;
    }
    if (!error_text.isEmpty()) {
      errorLabel->setText(error_text);
    } else {
      QTreeWidget *tree = parent->treeWidget;
      // The tree is rebuilt first, so that the new project has an item to be found. Without
      // Qt::MatchRecursive, findItems looks at the top-level items only, so an object of the same
      // name deeper in the tree is not selected.
      navigation_trees::refresh_projects_tree(tree);
      tree->clearSelection();
      const auto items = tree->findItems(created->name, Qt::MatchExactly, 0);
      if (!items.isEmpty()) items.first()->setSelected(true);
      parent->display_project(created->name);
      logger()->debug("Project creation validated : {}", created->name.toStdString());
    }
  } catch (const std::exception &e) {
    logger()->error("new project creation failed : {}", e.what());
    errorLabel->setText(project_forms::not_saved_text + QString::fromStdString(e.what()));
  }
  // Reached after success, refusal and exception alike, so the button cannot stay stuck on "Please
  // wait...".
  CreateButton->setText("Create");
  CreateButton->setEnabled(true);
  CreateButton->repaint();
}

}  // namespace projects_screen
