/*
 * Fills the panel that describes one project and lists its models, and opens the new-model form
 * for it. The constructor sets up the widgets and ends with a refresh, which does nothing without
 * a project. A refresh copies the project's texts, rebuilds the model rows from the application's
 * model list, then shows or hides each group of reference values by project type. A change in a
 * unit box goes straight to its convert method, which starts from the value stored in the project
 * and not from the text shown, so repeated changes add no rounding.
 */
#include "models/ui/ProjectInfoScrollAreaCreator.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "core/AppState.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "models/model_page_texts.h"
#include "models/models_log.h"
#include "models/ui/ModelsFrameCreator.h"
#include "models/ui/NewModelScrollAreaCreator.h"
#include "models/ui/screen_helpers.h"
#include "platform/configuration.h"

namespace models_screen {

namespace {

// An unknown key gives an empty path: find neither throws nor adds an entry.
QString icon_path(const char *key) {
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  return it == icons.end() ? QString() : QString::fromStdString(it->second);
}

// A missing key or a value that is not a string gives an empty text. Both tests come before the
// read, which needs an existing string entry.
QString setting_text(const char *key) {
  const Json &settings = app().settings_dictionary;
  if (!settings.contains(key) || !settings[key].is_string()) return QString();
  return QString::fromStdString(settings[key].get<std::string>());
}

// In a box that is not editable, a choice that matches no item is ignored, so an empty or unknown
// setting leaves the first item current.
void fill(QComboBox *box, const QStringList &items, const QString &choice) {
  box->addItems(items);
  box->setCurrentText(choice);
}

// The project value in `unit`; a value that is not a number leaves the label.
template <typename Conversion>
void show_converted(QLabel *label, const Json &stored, const char *stored_unit, const QString &unit,
                    Conversion conversion) {
  if (!stored.is_number()) return;
  label->setText(conversion(stored.get<double>(), stored_unit, unit).text());
}

}  // namespace

// The comparison is exact, so a type spelled differently gets no key, and create_model_widgets
// then leaves its icon label blank without an error.
QString model_icon_key(const QString &type) {
  if (type == "Aero. Coef. model") return "polar";
  if (type == "Airfoil model") return "airfoil";
  if (type == "Power model (constant speed propeller)") return "engine-constantspeed";
  if (type == "Power model (fixed pitch propeller)") return "engine-fixedpitch";
  if (type == "Power model (custom coefficients)") return "engine-custom";
  if (type == "Exchanger model") return "exchanger";
  if (type == "Fuel consumption model") return "fuel";
  if (type == "Electricity consumption model") return "electricity";
  if (type == "Command mixing model") return "command-mix";
  return QString();
}

ProjectInfoScrollAreaCreator::ProjectInfoScrollAreaCreator(
    ModelsFrameCreator *parent_, std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), parent(parent_), project(std::move(project_)) {
  // setupUi creates the labels, boxes and layout used from here on, so nothing may touch them
  // before it.
  setupUi(this);
  icon_open.addFile(icon_path("inspect"), QSize(), QIcon::Normal, QIcon::On);
  for (QComboBox *box : {surfaceComboBox, chordComboBox, spanComboBox, detailComboBox})
    WheelBlocker::install_on(box);
  const QStringList lengths{"mm", "m", "in", "ft"};
  fill(surfaceComboBox, {"mm²", "m²", "in²", "ft²"}, setting_text("default_unit_area"));
  fill(spanComboBox, lengths, setting_text("default_unit_length"));
  fill(chordComboBox, lengths, setting_text("default_unit_length"));
  fill(detailComboBox, lengths, setting_text("default_unit_detail_length"));
  // The boxes are connected only after they are filled, so filling them starts no conversion;
  // force_refresh does the first one with the units then chosen.
  connect(surfaceComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_surface_area);
  connect(spanComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_span);
  connect(chordComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_chord);
  connect(detailComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_detail_size);
  connect(addModelButton, &QPushButton::clicked, this,
          &ProjectInfoScrollAreaCreator::add_model_button_click);
  // These labels leave the cells setupUi gave them, so that the rows from 1 down are free for
  // models. noModelYetLabel shares row 1 with the first model, which is why force_refresh hides it
  // before adding rows.
  for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(label_2),
                     static_cast<QWidget *>(noModelYetLabel)})
    gridLayout_2->removeWidget(w);
  gridLayout_2->addWidget(label, 0, 0, 1, 2);
  gridLayout_2->addWidget(label_2, 0, 2, 1, 1);
  gridLayout_2->addWidget(noModelYetLabel, 1, 0, 1, 2);
  widget_model_list.clear();
  widgetID_model_list = 0;
  force_refresh();
}

ProjectInfoScrollAreaCreator::~ProjectInfoScrollAreaCreator() = default;

void ProjectInfoScrollAreaCreator::convert_surface_area(const QString &value) {
  if (project)
    show_converted(surfaceLabelParam, project->reference_surface_area, "m²", value,
                   dorlent::area_unit_conversion);
}
void ProjectInfoScrollAreaCreator::convert_chord(const QString &value) {
  if (project)
    show_converted(chordLabelParam, project->reference_pitching_length, "m", value,
                   dorlent::length_unit_conversion);
}
void ProjectInfoScrollAreaCreator::convert_span(const QString &value) {
  if (project)
    show_converted(spanLabelParam, project->reference_yawing_length, "m", value,
                   dorlent::length_unit_conversion);
}
// The detail size is stored in mm, unlike the chord and the span, which are stored in m: a stored
// 5 means 5 mm here and 5 m there.
void ProjectInfoScrollAreaCreator::convert_detail_size(const QString &value) {
  if (project)
    show_converted(detailLabelParam, project->detail_size, "mm", value,
                   dorlent::length_unit_conversion);
}

// The counter is both the grid row and the suffix of the object names: the third model goes to row
// 3 as modelOpenButton3, and the add button moves to row 4. The caller must keep the returned row
// in widget_model_list, since force_refresh removes only the widgets it finds there.
ProjectInfoScrollAreaCreator::ModelRow ProjectInfoScrollAreaCreator::create_model_widgets(
    const model::Model &m) {
  widgetID_model_list += 1;
  const int n = widgetID_model_list;
  // The add button stands in the cell the new row is about to take, so it leaves the layout first
  // and returns one row lower at the end.
  gridLayout_2->removeWidget(addModelButton);
  QSizePolicy fixed_policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QSizePolicy name_policy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  auto *open_button = new QPushButton(projectContentFrame);
  fixed_policy.setHeightForWidth(open_button->sizePolicy().hasHeightForWidth());
  open_button->setObjectName("modelOpenButton" + QString::number(n));
  open_button->setSizePolicy(fixed_policy);
  open_button->setMinimumSize(40, 30);
  open_button->setMaximumSize(40, 30);
  open_button->setStyleSheet("background-color: rgb(114, 159, 207);\nfont: 11pt \"Ubuntu\";");
  open_button->setIcon(icon_open);
  open_button->setIconSize(QSize(22, 22));
  open_button->setToolTip(tr("Open the page of this model"));

  auto *icon_label = new QLabel(projectContentFrame);
  icon_label->setObjectName("modeliconLabel" + QString::number(n));
  icon_label->setSizePolicy(fixed_policy);
  icon_label->setMinimumSize(22, 22);
  icon_label->setMaximumSize(22, 22);
  const QString key = model_icon_key(m.type);
  // An unknown type or an unreadable image leaves the label empty but in place at its fixed size,
  // so the columns stay aligned.
  if (!key.isEmpty()) {
    const QPixmap pixmap(icon_path(key.toUtf8().constData()));
    if (!pixmap.isNull())
      icon_label->setPixmap(pixmap.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }

  auto *name_label = new QLabel(projectContentFrame);
  name_label->setObjectName("modelnameLabel" + QString::number(n));
  name_policy.setHeightForWidth(name_label->sizePolicy().hasHeightForWidth());
  name_label->setSizePolicy(name_policy);
  name_label->setMinimumSize(150, 30);
  name_label->setMaximumSize(900, 16777215);
  name_label->setStyleSheet("color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";");
  name_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  name_label->setText(m.name);

  gridLayout_2->addWidget(icon_label, n, 1, 1, 1);
  gridLayout_2->addWidget(name_label, n, 2, 1, 1);
  gridLayout_2->addWidget(open_button, n, 0, 1, 1);
  gridLayout_2->addWidget(addModelButton, n + 1, 0, 1, 3);
  // The open button must stay at index 0, because force_refresh casts that entry to QPushButton
  // without a check. This order is not the grid's, where the icon is in column 1 and the name in
  // column 2.
  return {open_button, name_label, icon_label};
}

void ProjectInfoScrollAreaCreator::force_refresh() {
  if (!project) return;
  adressLabel->setText(project->name);
  typeLabelParam->setText(project->type);
  statusLabelParam->setText(project->locked ? "Locked" : "Unlocked");
  commentsTextBrowser->setText(project->comments);

  for (const auto &row : widget_model_list) {
    for (QWidget *w : row) {
      // deleteLater waits for the event loop, so a refresh reached from a click on one of these
      // buttons does not destroy the button while its signal is still running. The widget lives on
      // until then, hence the hide.
      w->hide();
      gridLayout_2->removeWidget(w);
      w->deleteLater();
    }
  }
  widget_model_list.clear();
  // The counter goes back together with the list, so that the new rows start at grid row 1 again
  // and not below the removed ones.
  widgetID_model_list = 0;
  noModelYetLabel->hide();

  for (const auto &m : app().model_list) {
    // A model belongs to the project by name alone, so the two names must match exactly; null
    // entries are skipped.
    if (!m || m->parent_project_name != project->name) continue;
    widget_model_list.push_back(create_model_widgets(*m));
    // The handler below copies the names and the type, so a later click does not depend on the
    // model object. The connection ends when the button is deleted.
    auto *button = static_cast<QPushButton *>(widget_model_list.back()[0]);
    // The action "models, display model".
    connect(button, &QPushButton::clicked, this,
            [this, project_name = project->name, type = m->type, name = m->name] {
              parent->display_model(project_name, type, name);
            });
  }
  if (widget_model_list.empty()) noModelYetLabel->show();

  // "Draft" shows no reference value; "VLM" shows surface, chord and span; a type starting with
  // "NS_2D" shows chord, detail size and template. Any other type, even an unknown one, shows all
  // of them.
  const QString &type = project->type;
  const bool draft = type == "Draft";
  const bool vlm = type == "VLM";
  const bool ns_2d = !draft && !vlm && type.startsWith("NS_2D");
  const bool other = !draft && !vlm && !ns_2d;
  const bool surface = vlm || other;
  const bool chord = vlm || ns_2d || other;
  const bool span = vlm || other;
  const bool detail = ns_2d || other;
  const bool templ = ns_2d || other;
  // The boxes signal only when their text changes, so a refresh has to convert the shown values
  // itself.
  if (surface) convert_surface_area(surfaceComboBox->currentText());
  if (chord) convert_chord(chordComboBox->currentText());
  if (span) convert_span(spanComboBox->currentText());
  if (detail) convert_detail_size(detailComboBox->currentText());
  if (templ) templateLabelParam->setText(project->template_);
  for (QWidget *w :
       {static_cast<QWidget *>(surfaceLabel), static_cast<QWidget *>(surfaceLabelParam),
        static_cast<QWidget *>(surfaceComboBox)})
    w->setVisible(surface);
  for (QWidget *w : {static_cast<QWidget *>(chordLabel), static_cast<QWidget *>(chordLabelParam),
                     static_cast<QWidget *>(chordComboBox)})
    w->setVisible(chord);
  for (QWidget *w : {static_cast<QWidget *>(spanLabel), static_cast<QWidget *>(spanLabelParam),
                     static_cast<QWidget *>(spanComboBox)})
    w->setVisible(span);
  for (QWidget *w : {static_cast<QWidget *>(detailLabel), static_cast<QWidget *>(detailLabelParam),
                     static_cast<QWidget *>(detailComboBox)})
    w->setVisible(detail);
  templateLabel->setVisible(templ);
  templateLabelParam->setVisible(templ);
  if (ns_2d || other) projectContentFrame->show();
}

void ProjectInfoScrollAreaCreator::add_model_button_click() {
  if (!project) return;
  models::log_debug("user click to add a new model to the project : " + project->name);
  parent->swap_panel(parent->NewModelScrollArea->infoFrame);
  // The form needs the project before reset_to_blank, because the model types it offers depend on
  // the project's type.
  parent->NewModelScrollArea->project = project;
  parent->NewModelScrollArea->reset_to_blank();
}

}  // namespace models_screen
