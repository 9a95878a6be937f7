/*
 * Shows one project with its state, reference values and analyses, and starts the actions on it.
 * force_refresh is the centre: it rewrites the page from the project and the program's lists,
 * throws away the analysis rows and builds them anew through create_analysis_widgets. The convert
 * functions serve both that refresh and the unit boxes, and they start from the stored value each
 * time, so repeated unit changes add up no rounding. The edit and delete dialogs belong to the
 * page and get a pointer back to it.
 */
#include "projects/ui/ProjectInfoScrollAreaCreator.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "platform/configuration.h"
#include "platform/ui/window_fit.h"
#include "projects/project_deletion.h"
#include "projects/projects_log.h"
#include "projects/ui/DeleteProjectPopupCreator.h"
#include "projects/ui/EditProjectPopupCreator.h"
#include "projects/ui/PendingFormScrollArea.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "projects/ui/WheelEventFilter.h"

namespace projects_screen {

using projects::log_debug;
using projects::log_error;

namespace {

// An unknown key gives an empty path, which leads to an empty icon or a null pixmap instead of an
// exception.
QString icon_path(const std::string &key) {
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  return it == icons.end() ? QString() : QString::fromStdString(it->second);
}

// Types are compared as whole texts, so a type with even a slightly different spelling falls
// through to "custom-list".
std::string analysis_icon_key(const QString &type) {
  if (type == QLatin1String("Draft")) return "draft";
  if (type == QLatin1String("Aerodynamics-and-sideslip") || type == QLatin1String("Aerodynamics"))
    return "polar";
  if (type == QLatin1String("Aerodynamics-with-Reynolds-correction")) return "polars";
  if (type == QLatin1String("Forward long. stab. limit (VLM)") ||
      type == QLatin1String("Forward long. stab. limit"))
    return "equilibrium";
  if (type == QLatin1String("Manual") || type == QLatin1String("Stability derivatives") ||
      type == QLatin1String("Stability derivatives (static)") ||
      type == QLatin1String("Control derivatives"))
    return "matrix";
  return "custom-list";
}

// Selects the item `setting` names; an unknown value leaves the first item.
void choose_default_unit(QComboBox *box, const char *setting) {
  const Json &settings = app().settings_dictionary;
  // The settings are const here, and operator[] on a const Json may not be asked for a missing
  // key, so contains has to come first.
  if (!settings.is_object() || !settings.contains(setting) || !settings[setting].is_string())
    return;
  const int index = box->findText(QString::fromStdString(settings[setting].get<std::string>()));
  if (index >= 0) box->setCurrentIndex(index);
}

}  // namespace

// force_refresh uses this list to take a row off the page. A widget added to AnalysisRow must be
// listed here too, or it would stay behind after each refresh.
std::array<QWidget *, 3> ProjectInfoScrollAreaCreator::AnalysisRow::widgets() const {
  return {open_button, name_label, icon_label};
}

ProjectInfoScrollAreaCreator::ProjectInfoScrollAreaCreator(
    ProjectsFrameCreator *parent_, std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), project(std::move(project_)) {
  setupUi(this);
  parent = parent_;

  sizePolicy3 = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  sizePolicy3.setHeightForWidth(false);
  sizePolicy4 = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  sizePolicy4.setHeightForWidth(false);
  icon_open.addFile(icon_path("inspect"), QSize(), QIcon::Normal, QIcon::On);

  for (QComboBox *box : {surfaceComboBox, spanComboBox, chordComboBox, detailComboBox})
    WheelEventFilter::install_on(box);

  // The boxes are filled and set to their default units before they are connected below, so no
  // conversion runs until force_refresh at the end asks for it.
  surfaceComboBox->addItems(
      {QStringLiteral("mm²"), QStringLiteral("m²"), QStringLiteral("in²"), QStringLiteral("ft²")});
  choose_default_unit(surfaceComboBox, "default_unit_area");
  const QStringList lengths = {QStringLiteral("mm"), QStringLiteral("m"), QStringLiteral("in"),
                               QStringLiteral("ft")};
  spanComboBox->addItems(lengths);
  choose_default_unit(spanComboBox, "default_unit_length");
  chordComboBox->addItems(lengths);
  choose_default_unit(chordComboBox, "default_unit_length");
  detailComboBox->addItems(lengths);
  choose_default_unit(detailComboBox, "default_unit_detail_length");

  // Each box passes its new text to its convert function as the target unit.
  connect(surfaceComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_surface_area);
  connect(spanComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_span);
  connect(chordComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_chord);
  connect(detailComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_detail_size);

  connect(editButton, &QPushButton::clicked, this,
          &ProjectInfoScrollAreaCreator::edit_button_click);
  connect(deleteButton, &QPushButton::clicked, this,
          &ProjectInfoScrollAreaCreator::delete_button_click);
  connect(addAnalysisButton, &QPushButton::clicked, this,
          &ProjectInfoScrollAreaCreator::add_analysis_button_click);

  // The labels get fixed cells: two share row 0, and noAnalysisYetLabel goes to row 1. The first
  // analysis row uses row 1 as well, which works because force_refresh shows that label only when
  // there are no analyses.
  for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(label_2),
                     static_cast<QWidget *>(noAnalysisYetLabel)})
    gridLayout_2->removeWidget(w);
  gridLayout_2->addWidget(label, 0, 0, 1, 2);
  gridLayout_2->addWidget(label_2, 0, 2, 1, 1);
  gridLayout_2->addWidget(noAnalysisYetLabel, 1, 0, 1, 2);

  widget_analysis_list.clear();
  widgetID_analysis_list = 0;
  // Comes last because it needs the units chosen above and the grid in its final arrangement. With
  // a null project it returns at once and the page keeps the texts of its layout.
  force_refresh();
}

ProjectInfoScrollAreaCreator::~ProjectInfoScrollAreaCreator() = default;

// Unit rows --------------------------------------------------------------------

namespace {

using Conversion = dorlent::ConversionResult (*)(double, const QString &, const QString &);

// Writes a stored quantity into its label, converted from the unit the project keeps it in to the
// selected one. A chord stored as 0.5 with "mm" selected leads to conversion(0.5, "m", "mm"). A
// value that is no number leaves the label's text alone.
void show_converted(const Json &stored, const QString &stored_unit, const QString &unit,
                    Conversion conversion, QLabel *value_label) {
  if (!stored.is_number()) return;  // "NA": the type has no such quantity
  value_label->setText(
      dorlent::float_to_string(conversion(stored.get<double>(), stored_unit, unit)));
}

}  // namespace

// The surface is stored in m², whichever unit is displayed; only the label changes, never the
// project.
void ProjectInfoScrollAreaCreator::convert_surface_area(const QString &value) {
  if (!project) return;
  show_converted(project->reference_surface_area, QStringLiteral("m²"), value,
                 &dorlent::area_unit_conversion, surfaceLabelParam);
}

// The chord shown on the page is the project's reference_pitching_length, stored in metres.
void ProjectInfoScrollAreaCreator::convert_chord(const QString &value) {
  if (!project) return;
  show_converted(project->reference_pitching_length, QStringLiteral("m"), value,
                 &dorlent::length_unit_conversion, chordLabelParam);
}

// The span shown on the page is the project's reference_yawing_length, stored in metres.
void ProjectInfoScrollAreaCreator::convert_span(const QString &value) {
  if (!project) return;
  show_converted(project->reference_yawing_length, QStringLiteral("m"), value,
                 &dorlent::length_unit_conversion, spanLabelParam);
}

// Unlike the reference lengths, the detail size is stored in millimetres: a stored 5 with "m"
// selected is converted from "mm" to "m". Passing "m" as the stored unit here would be wrong by a
// factor of 1000.
void ProjectInfoScrollAreaCreator::convert_detail_size(const QString &value) {
  if (!project) return;
  show_converted(project->detail_size, QStringLiteral("mm"), value,
                 &dorlent::length_unit_conversion, detailLabelParam);
}

// Refresh ----------------------------------------------------------------------

void ProjectInfoScrollAreaCreator::force_refresh() {
  if (!project) return;
  const AppState &state = app();

  addAnalysisButton->show();
  adressLabel->setText(project->name);
  typeLabelParam->setText(project->type);
  // The form gives a disabled button its grey look; the tooltip says why (a
  // disabled button still shows its tooltip).
  if (project->locked) {
    statusLabelParam->setText(QStringLiteral("Locked"));
    editButton->setEnabled(false);
    editButton->setToolTip(locked_edit_tooltip);
    statusLabelParam->setToolTip(locked_edit_tooltip);
  } else {
    statusLabelParam->setText(QStringLiteral("Unlocked"));
    editButton->setEnabled(true);
    // The tooltips have to be emptied again, since the same page may have shown the project as
    // locked before.
    editButton->setToolTip(QString());
    statusLabelParam->setToolTip(QString());
  }
  commentsTextBrowser->setText(project->comments);

  // deleteLater takes effect only when control is back in the event loop, so the old widgets are
  // hidden and taken out of the grid at once; otherwise they would lie over the new rows until
  // then. Deleting them directly could destroy a button whose click is still being handled.
  for (const AnalysisRow &row : widget_analysis_list) {
    for (QWidget *w : row.widgets()) {
      w->hide();
      gridLayout_2->removeWidget(w);
      w->deleteLater();
    }
  }
  widget_analysis_list.clear();
  // The counter is also the grid row of the next analysis, so it has to restart together with the
  // emptied list.
  widgetID_analysis_list = 0;
  noAnalysisYetLabel->hide();

  int analyses = 0;
  for (const auto &a : state.analysis_list) {
    // An analysis belongs to the project by name, not by pointer: a renamed project finds its
    // analyses only if their parent_project_name was changed with it.
    if (!a || a->parent_project_name != project->name) continue;
    ++analyses;
    AnalysisRow row = create_analysis_widgets(*a);
    // The list gets a copy of the row's pointers, so `row` below still means the same widgets.
    widget_analysis_list.push_back(row);
    // analysis-list, display analysis
    connect(row.open_button, &QPushButton::clicked, this,
            [this, project_name = project->name, analysis_name = a->name] {
              // The lambda holds copies of both names, so a click does not depend on the analysis
              // object still being in the list.
              try {
                parent->display_analysis(project_name, analysis_name);
              } catch (const std::exception &e) {
                log_error("could not show the analysis " + analysis_name + ": " +
                          QString::fromStdString(e.what()));
              }
            });
  }
  if (analyses == 0) noAnalysisYetLabel->show();

  const QString &type = project->type;
  // For types other than Draft, a new analysis needs at least one configuration of this project.
  // The button starts disabled with the hint shown, and the first match by name reverses both and
  // ends the search.
  auto availability_rule = [&] {
    addAnalysisButton->setEnabled(false);
    noGeomLabel->show();
    for (const auto &c : state.configuration_list) {
      if (c && c->parent_project_name == project->name) {
        addAnalysisButton->setEnabled(true);
        noGeomLabel->hide();
        break;
      }
    }
  };
  auto set_shown = [](std::initializer_list<QWidget *> widgets, bool shown) {
    for (QWidget *w : widgets) w->setVisible(shown);
  };
  auto write_mesh_values = [&] {
    meshparam1Labelparam->setText(project->meshminLvl);
    meshparam2Labelparam->setText(pytext::repr(project->prism_expansion_ratio));
  };

  // Draft and VLM are compared as whole texts, the NS types by prefix, so that their variants
  // share one layout. Draft has no quantities to show, hence no conversions, and it may get
  // analyses without any configuration.
  if (type == QLatin1String("Draft")) {
    set_shown({surfaceComboBox, spanComboBox, chordComboBox, detailComboBox, templateLabel,
               templateLabelParam, detailLabel, detailLabelParam, meshparam1Label, meshparam2Label,
               meshparam1Labelparam, meshparam2Labelparam, surfaceLabel, surfaceLabelParam,
               chordLabel, chordLabelParam, spanLabel, spanLabelParam},
              false);
    addAnalysisButton->setEnabled(true);
    noGeomLabel->hide();
  } else if (type.startsWith(QLatin1String("NS_3D"))) {
    // The conversions are called directly with the current units: the boxes signal only when their
    // text changes, not when the project's values do, for instance after an edit.
    convert_surface_area(surfaceComboBox->currentText());
    convert_chord(chordComboBox->currentText());
    convert_span(spanComboBox->currentText());
    convert_detail_size(detailComboBox->currentText());
    templateLabelParam->setText(project->template_);
    set_shown({surfaceComboBox, spanComboBox, chordComboBox, detailComboBox, templateLabel,
               templateLabelParam, detailLabel, detailLabelParam, meshparam1Label,
               meshparam1Labelparam, meshparam2Label, meshparam2Labelparam},
              true);
    write_mesh_values();
    set_shown(
        {surfaceLabel, surfaceLabelParam, chordLabel, chordLabelParam, spanLabel, spanLabelParam},
        true);
    availability_rule();
  } else if (type.startsWith(QLatin1String("NS_2D"))) {
    // The 2-D types have neither surface nor span, so only chord and detail size are converted;
    // the other labels are hidden below and may keep an old text.
    convert_chord(chordComboBox->currentText());
    convert_detail_size(detailComboBox->currentText());
    templateLabelParam->setText(project->template_);
    set_shown({surfaceComboBox, spanComboBox}, false);
    set_shown({chordComboBox, detailComboBox, templateLabel, templateLabelParam, detailLabel,
               detailLabelParam, meshparam1Label, meshparam1Labelparam, meshparam2Label,
               meshparam2Labelparam},
              true);
    write_mesh_values();
    set_shown({surfaceLabel, surfaceLabelParam}, false);
    set_shown({chordLabel, chordLabelParam}, true);
    set_shown({spanLabel, spanLabelParam}, false);
    availability_rule();
  } else if (type == QLatin1String("VLM")) {
    convert_surface_area(surfaceComboBox->currentText());
    convert_chord(chordComboBox->currentText());
    convert_span(spanComboBox->currentText());
    set_shown({surfaceComboBox, spanComboBox, chordComboBox}, true);
    // VLM keeps the three reference values but has no detail size, template or mesh settings;
    // these must be hidden explicitly because the page may have shown another type before.
    set_shown({detailComboBox, templateLabel, templateLabelParam, detailLabel, detailLabelParam,
               meshparam1Label, meshparam1Labelparam, meshparam2Label, meshparam2Labelparam},
              false);
    set_shown(
        {surfaceLabel, surfaceLabelParam, chordLabel, chordLabelParam, spanLabel, spanLabelParam},
        true);
    availability_rule();
  }
}

ProjectInfoScrollAreaCreator::AnalysisRow ProjectInfoScrollAreaCreator::create_analysis_widgets(
    const project::Analysis &analysis) {
  // The number is both the grid row and the suffix of the object names. Counting starts at 1
  // because row 0 holds the labels: the first analysis gets row 1 and a button named
  // "anaOpenButton1".
  const int n = ++widgetID_analysis_list;
  const QString id = pytext::str(n);
  // The add button and the blank frame have to stay below the last analysis, so each new row takes
  // them out here and puts them back underneath itself at the end. Without analyses this function
  // does not run, and they stay where they are.
  gridLayout_2->removeWidget(addAnalysisButton);
  gridLayout_2->removeWidget(blankframe);

  AnalysisRow row;
  // projectContentFrame becomes the parent and owns the widgets: they go with the page unless
  // force_refresh removes them earlier.
  row.open_button = new QPushButton(projectContentFrame);
  row.open_button->setObjectName("anaOpenButton" + id);
  row.open_button->setSizePolicy(sizePolicy3);
  row.open_button->setMinimumSize(QSize(40, 30));
  row.open_button->setMaximumSize(QSize(40, 30));
  row.open_button->setStyleSheet(
      QStringLiteral("background-color: rgb(114, 159, 207);\nfont: 11pt \"Ubuntu\";"));
  row.open_button->setIcon(icon_open);
  row.open_button->setIconSize(QSize(22, 22));

  row.icon_label = new QLabel(projectContentFrame);
  row.icon_label->setObjectName("anaiconLabel" + id);
  row.icon_label->setSizePolicy(sizePolicy3);
  row.icon_label->setMinimumSize(QSize(22, 22));
  row.icon_label->setMaximumSize(QSize(22, 22));
  // The icons are drawn for a light ground: the row container gives them one.
  row.icon_label->setProperty("rowIcon", true);
  const QPixmap image(icon_path(analysis_icon_key(analysis.type)));
  // A missing icon file gives a null pixmap, which is not passed to scaled() because Qt would
  // print a warning. The aspect ratio is kept, so a 44 by 22 picture becomes 22 by 11 and does not
  // fill the label.
  row.icon_label->setPixmap(
      image.isNull() ? QPixmap()
                     : image.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation));

  row.name_label = new QLabel(projectContentFrame);
  row.name_label->setObjectName("ananameLabel" + id);
  row.name_label->setSizePolicy(sizePolicy4);
  row.name_label->setMinimumSize(QSize(150, 30));
  row.name_label->setMaximumSize(QSize(900, 16777215));
  row.name_label->setStyleSheet(
      QStringLiteral("color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";"));
  row.name_label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);

  // The columns are button 0, icon 1 and name 2. For the third analysis, n is 3: the row goes to
  // grid row 3, the add button to row 4 and the blank frame to row 5, each of these two spanning
  // all three columns.
  gridLayout_2->addWidget(row.icon_label, n, 1, 1, 1);
  gridLayout_2->addWidget(row.name_label, n, 2, 1, 1);
  gridLayout_2->addWidget(row.open_button, n, 0, 1, 1);
  gridLayout_2->addWidget(addAnalysisButton, n + 1, 0, 1, 3);
  gridLayout_2->addWidget(blankframe, n + 2, 0, 1, 3);
  row.name_label->setText(analysis.name);
  return row;
}

// Actions ----------------------------------------------------------------------

void ProjectInfoScrollAreaCreator::add_analysis_button_click() {
  if (!project) return;
  log_debug("user click to add a new analysis to the project : " + project->name);
  parent->swap_panel(parent->NewAnalysisScrollArea->infoFrame);
  // The form gets the page's own project, shared and not copied, in place of the one from an
  // earlier use.
  parent->NewAnalysisScrollArea->project = project;
  parent->NewAnalysisScrollArea->reset_to_blank();
}

void ProjectInfoScrollAreaCreator::edit_button_click() {
  if (!project) return;
  log_debug("project edit button clicked");
  // The new dialog is built before the assignment destroys the previous one. A closed dialog
  // therefore lives on until the next click or the end of the page.
  edit_popup = std::make_unique<EditProjectPopupCreator>(this);
  // Must be set before the dialog is shown, because Qt does not apply a change of modality to a
  // visible window.
  edit_popup->setWindowModality(Qt::ApplicationModal);
  try {
    edit_popup->force_refresh();
  } catch (const std::exception &e) {
    // A stored value the dialog cannot show (a damaged project file).
    log_error("the project " + project->name +
              " cannot be edited: " + QString::fromStdString(e.what()));
    // The dialog may be only partly filled at this point, so it is destroyed and never shown.
    edit_popup.reset();
    return;
  }
  window_fit::show_dialog(edit_popup.get());
}

void ProjectInfoScrollAreaCreator::delete_button_click() {
  if (!project) return;
  log_debug("project delete button clicked");
  // The dialog gets this page; as above, a dialog left from an earlier click is destroyed by the
  // assignment.
  delete_popup = std::make_unique<DeleteProjectPopupCreator>(this);
  delete_popup->setWindowModality(Qt::ApplicationModal);
  window_fit::show_dialog(delete_popup.get());
}

// Deletes the page's project and then leaves the page. Without a project, the default outcome is
// returned and nothing is touched.
projects::DeletionOutcome ProjectInfoScrollAreaCreator::delete_project() {
  projects::DeletionOutcome outcome;
  if (!project) return outcome;
  outcome = projects::delete_project(app(), project);
  // When the project was not deleted, tree and page stay as they are, and the caller learns the
  // details from the outcome.
  if (!outcome.deleted) return outcome;
  // The project is already gone here, so a failed rebuild of the tree is only logged: it must
  // neither hide the outcome from the caller nor keep the page of a deleted project on screen.
  try {
    navigation_trees::refresh_projects_tree(parent->treeWidget);
  } catch (const std::exception &e) {
    log_error("could not rebuild the projects tree: " + QString::fromStdString(e.what()));
  }
  // Comes after the tree, whose widget is reached through parent; from here on only the local
  // outcome is used, nothing of the page.
  parent->set_blank_frame();
  return outcome;
}

}  // namespace projects_screen
