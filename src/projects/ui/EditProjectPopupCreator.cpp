/*
 * Fills a form from a project, shows the inputs its type uses, and applies the checked result back
 * to that project. force_refresh loads the stored values in the selected units, and each type
 * change runs update_form, which parks the texts of unused inputs in hidden_texts_. accept goes
 * through the error text, then the confirmation of a type change that loses values, then the edit
 * itself, and last the update of the project list, tree and panel. Until that edit is applied,
 * changes live only in the widgets.
 */
#include "projects/ui/EditProjectPopupCreator.h"

#include "projects/ui/ProjectFormInput.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <exception>
#include <stdexcept>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Journex.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "projects/project_order.h"
#include "projects/ui/NewProjectScrollAreaCreator.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "projects/ui/WheelEventFilter.h"

namespace projects_screen {

namespace {

journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

// A text that is not in the box leaves the current choice alone, so a stored template that is no
// longer in the folder does not become selected.
void select_by_text(QComboBox *box, const QString &text) {
  const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) box->setCurrentIndex(index);
}

// A missing or non-text setting gives an empty string. No unit matches that, so select_by_text
// leaves the box on its first entry, for instance "mm²" for areas.
QString setting_text(const char *key) {
  const Json &settings = app().settings_dictionary;
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

// A stored value as a double; "NA" or any other text is refused before
// anything is converted, as the conversions refuse what is not a number.
double stored_number(const Json &value, const char *what) {
  if (!value.is_number())
    throw std::invalid_argument(std::string("the project's ") + what + " is not a number");
  return value.get<double>();
}

void show_all(std::initializer_list<QWidget *> widgets) {
  for (QWidget *w : widgets) w->show();
}

// These spellings go unchanged into the unit conversions as the target unit, so they must stay
// ones the conversions know.
const QStringList kAreaUnits{"mm²", "m²", "in²", "ft²"};
const QStringList kLengthUnits{"mm", "m", "in", "ft"};
const QStringList kMeshLevels{"coarse", "intermediate", "fine"};

}  // namespace

EditProjectPopupCreator::EditProjectPopupCreator(ProjectInfoScrollAreaCreator *parent_)
    : QWidget(nullptr), parent(parent_), project(parent_->project) {
  setupUi(this);
  setWindowTitle("Edit project");

  typeComboBox->addItems(project_forms::project_types());
  select_by_text(typeComboBox, "Draft");
  // Called directly because the type box is not connected yet, so selecting "Draft" above does not
  // reach update_form.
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
  if (project) select_by_text(meshparam1CBB, project->meshminLvl);

  // Listed afresh for every edit, in the folder's own order.
  templateComboBox->addItems(project_forms::case_template_names(QDir::currentPath(), false));
  if (project) select_by_text(templateComboBox, project->template_);

  errorLabel->setText(" ");

  connect(typeComboBox, &QComboBox::currentTextChanged, this, [this](const QString &value) {
    update_form(value);
    forget_type_confirmation();
  });

  const std::pair<QPushButton *, const char *> help_buttons[] = {
      {helpTypeButton, "Project types"},
      {meshparamHelpButton, "Low curvature surfaces refinement"},
      {meshparamHelpButton2, "Prism expansion ratio"},
      {helpTemplateButton, "Template NS"},
      {helpDetailButton, "Detail size"}};
  for (const auto &[button, key] : help_buttons)
    connect(button, &QPushButton::clicked, this,
            [this, help_key = QString(key)] { show_project_form_help(this, help_key); });

  connect(buttonBox, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttonBox, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

EditProjectPopupCreator::~EditProjectPopupCreator() = default;

// Hides every type-dependent input, then shows those of the given type. A text that matches no
// type, such as the empty one while the box is being refilled, leaves them all hidden with their
// texts untouched.
void EditProjectPopupCreator::update_form(const QString &value) {
  const std::initializer_list<QWidget *> all = {
      spanLineEdit,       spanLabel,       spanComboBox,         chordLineEdit,
      chordLabel,         chordComboBox,   surfaceLabel,         surfaceLineEdit,
      surfaceComboBox,    detailLineEdit,  detailLabel,          detailComboBox,
      helpDetailButton,   meshparam1CBB,   meshparam1Label,      meshparamHelpButton,
      meshparamSpinBox,   meshparam2Label, meshparamHelpButton2, templateLabel,
      helpTemplateButton, templateComboBox};
  for (QWidget *w : all) w->hide();

  // An input the type has no place for reads "NA"; what the user had typed in
  // it comes back when a type that shows it is chosen again.
  auto set_na = [this](QLineEdit *edit) {
    // The test keeps a second hiding from overwriting the saved text with "NA". For example, a
    // span of 2.5 typed under VLM is saved on the change to Draft, survives a further change to
    // NS_2D, where the field already reads "NA", and returns when VLM is chosen again.
    if (edit->text() != QLatin1String("NA")) hidden_texts_[edit] = edit->text();
    edit->setText("NA");
  };
  if (value == QLatin1String("Draft")) {
    for (QLineEdit *edit : {surfaceLineEdit, chordLineEdit, spanLineEdit, detailLineEdit})
      set_na(edit);
  } else if (value == QLatin1String("VLM")) {
    show_all({spanLineEdit, spanLabel, spanComboBox, chordLineEdit, chordLabel, chordComboBox,
              surfaceLabel, surfaceLineEdit, surfaceComboBox});
    set_na(detailLineEdit);
  } else if (value.startsWith(QLatin1String("NS_3D"))) {
    for (QWidget *w : all) w->show();
  } else if (value.startsWith(QLatin1String("NS_2D"))) {
    show_all({chordLineEdit, chordLabel, chordComboBox, detailLineEdit, detailLabel, detailComboBox,
              helpDetailButton, meshparam1CBB, meshparam1Label, meshparamHelpButton,
              meshparamSpinBox, meshparam2Label, meshparamHelpButton2, templateLabel,
              helpTemplateButton, templateComboBox});
    set_na(spanLineEdit);
    set_na(surfaceLineEdit);
  }
  for (QLineEdit *edit : {surfaceLineEdit, chordLineEdit, spanLineEdit, detailLineEdit}) {
    const auto kept = hidden_texts_.find(edit);
    // isVisibleTo answers for the input within this dialog even while the dialog itself is not on
    // screen, which isVisible would not. The restored entry is erased because the field now holds
    // the text itself.
    if (edit->isVisibleTo(this) && edit->text() == QLatin1String("NA") &&
        kept != hidden_texts_.end()) {
      edit->setText(kept->second);
      hidden_texts_.erase(kept);
    }
  }
}

// Drops a pending question when the type changes, so choosing another type and coming back asks
// again. With no question pending it returns at once and leaves any other error text in place.
void EditProjectPopupCreator::forget_type_confirmation() {
  if (type_change_to_confirm_.isEmpty()) return;
  type_change_to_confirm_.clear();
  errorLabel->setText(" ");
  if (QPushButton *ok = buttonBox->button(QDialogButtonBox::Ok)) ok->setText(ok_text_);
}

// Areas are stored in m² and shown in the selected unit: 2 m² with "mm²" selected becomes
// 2,000,000. A stored "NA" throws std::invalid_argument, so call this only for types that have the
// value.
void EditProjectPopupCreator::convert_surface_area() {
  const double value = stored_number(project->reference_surface_area, "reference surface area");
  surfaceLineEdit->setText(
      dorlent::area_unit_conversion(value, "m²", surfaceComboBox->currentText()).text());
}

void EditProjectPopupCreator::convert_chord() {
  const double value =
      stored_number(project->reference_pitching_length, "reference pitching length");
  chordLineEdit->setText(
      dorlent::length_unit_conversion(value, "m", chordComboBox->currentText()).text());
}

void EditProjectPopupCreator::convert_span() {
  const double value = stored_number(project->reference_yawing_length, "reference yawing length");
  spanLineEdit->setText(
      dorlent::length_unit_conversion(value, "m", spanComboBox->currentText()).text());
}

// The detail size is stored in mm, unlike the chord and span, which are in m. A stored 5 shown in
// "m" is therefore 0.005.
void EditProjectPopupCreator::convert_detail_size() {
  const double value = stored_number(project->detail_size, "detail size");
  detailLineEdit->setText(
      dorlent::length_unit_conversion(value, "mm", detailComboBox->currentText()).text());
}

// Loads the project into the form, discarding whatever an earlier edit left there. It needs a
// project, and a stored value that its type shows must be a number, or the conversion throws with
// the form only partly filled.
void EditProjectPopupCreator::force_refresh() {
  hidden_texts_.clear();
  typeComboBox->clear();
  typeComboBox->addItems(project_forms::project_types());
  select_by_text(typeComboBox, "Draft");
  update_form("Draft");
  nameLineEdit->setText(project->name);
  // Plain text: comments that look like markup must come back unchanged.
  commentsTextEdit->setPlainText(project->comments);
  select_by_text(typeComboBox, project->type);

  const QString &type = project->type;
  if (type == QLatin1String("Draft")) {
    // Clearing matters although update_form writes "NA" here at the end: that call saves the empty
    // text, so a later change to VLM shows empty fields and not the numbers of an earlier edit.
    surfaceLineEdit->clear();
    spanLineEdit->clear();
    chordLineEdit->clear();
    detailLineEdit->clear();
  } else if (type == QLatin1String("VLM")) {
    convert_chord();
    convert_span();
    convert_surface_area();
    detailLineEdit->clear();
  } else if (type.startsWith(QLatin1String("NS_2D"))) {
    convert_chord();
    convert_detail_size();
    spanLineEdit->clear();
    surfaceLineEdit->clear();
    select_by_text(meshparam1CBB, project->meshminLvl);
    meshparamSpinBox->setValue(project->prism_expansion_ratio);
  } else if (type.startsWith(QLatin1String("NS_3D"))) {
    convert_chord();
    convert_detail_size();
    convert_span();
    convert_surface_area();
    select_by_text(meshparam1CBB, project->meshminLvl);
    meshparamSpinBox->setValue(project->prism_expansion_ratio);
  }

  // A locked project keeps its name, comments and template editable.
  label_2->setText(project->locked ? "Locked" : "Unlocked");
  const std::initializer_list<QWidget *> lockable = {
      typeComboBox, surfaceComboBox, surfaceLineEdit, chordComboBox, chordLineEdit,   spanComboBox,
      spanLineEdit, detailComboBox,  detailLineEdit,  meshparam1CBB, meshparamSpinBox};
  for (QWidget *w : lockable) w->setEnabled(!project->locked);

  // Run again because the fields were filled after the last type change; this puts "NA" into those
  // the type does not use.
  update_form(typeComboBox->currentText());
}

project_forms::ProjectFormInput EditProjectPopupCreator::form_input() const {
  return read_project_form_input(static_cast<const Ui_editProjectDialog &>(*this));
}

void EditProjectPopupCreator::accept() {
  try {
    const project_forms::ProjectFormInput input = form_input();
    const QString error_text = project_forms::edit_error_text(input, *project, app());
    if (!error_text.isEmpty()) {
      errorLabel->setText(error_text);
      return;
    }
    // Values the new type has no place for are deleted: say which, and apply
    // only on a second OK for the same type.
    const QString warning = project_forms::type_change_warning(*project, input.type);
    // The first OK stores the type it asked about, and only an OK with that same type gets past
    // this test.
    if (!warning.isEmpty() && type_change_to_confirm_ != input.type) {
      type_change_to_confirm_ = input.type;
      errorLabel->setText(warning);
      if (QPushButton *ok = buttonBox->button(QDialogButtonBox::Ok)) {
        // Saved only once, so that the replacement text can never be taken for the button's own.
        if (ok_text_.isEmpty()) ok_text_ = ok->text();
        ok->setText(tr("Change type"));
      }
      return;
    }
    const project_forms::EditOutcome outcome =
        project_forms::apply_project_edit(input, *project, app());
    // Only this error means that nothing changed. Any other leaves the edit in memory, so the
    // list, tree and panel below must still be brought up to date before it is shown.
    if (outcome.error == project_forms::folder_rename_failed_text) {
      errorLabel->setText(outcome.error);
      return;
    }

    ProjectsFrameCreator *screen = parent->parent;
    QTreeWidget *tree = screen->treeWidget;
    // A renamed project moves to where the folder order puts its new name.
    if (outcome.renamed) projects::sort_project_list(app());
    // The project already has its new name, so the tree item has to be found by the old one. This
    // comes before the search below, which looks for the new name among the top-level items.
    if (outcome.renamed)
      navigation_trees::rename_item_in_projects_tree(tree, outcome.old_name, project->name);
    navigation_trees::refresh_projects_tree(tree);
    const auto items = tree->findItems(project->name, Qt::MatchExactly, 0);
    if (!items.isEmpty()) items.first()->setSelected(true);
    parent->force_refresh();

    screen->swap_panel(parent->infoFrame);

    if (!outcome.error.isEmpty()) {
      // The edit stands in memory but its files could not be written: say so
      // and stay open, so that OK tries the save again.
      errorLabel->setText(outcome.error);
      return;
    }
    close();
    logger()->debug("A project was edited :{}", project->name.toStdString());
  } catch (const std::exception &e) {
    // Caught here because this runs from a button's signal, and an exception must not escape into
    // Qt's event loop.
    logger()->error("the project edit failed : {}", e.what());
    errorLabel->setText(project_forms::not_saved_text + QString::fromStdString(e.what()));
  }
}

void EditProjectPopupCreator::reject() {
  close();
}

}  // namespace projects_screen
