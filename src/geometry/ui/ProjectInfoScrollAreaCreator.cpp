/*
 * Fills the page of one project: its data, a row for each of its geometries, and the reference
 * values its type calls for. The screen sets `project` and then calls force_refresh(), which
 * rebuilds the rows through create_geom_widgets() and shows or hides the value fields. The convert
 * methods write those values in the units chosen in the combo boxes, both on a refresh and when a
 * unit changes. Clicks lead back to the screen: a row's button opens its geometry, and the add
 * button swaps in the new-geometry form.
 */
#include "geometry/ui/ProjectInfoScrollAreaCreator.h"

#include <QLabel>
#include <QPushButton>

#include "core/AppState.h"
#include "core/Geometry.h"
#include "core/Journex.h"
#include "core/Model.h"
#include "core/Project.h"
#include "geometry/configuration_page_engine.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "geometry/ui/NewGeometryScrollAreaCreator.h"
#include "geometry/ui/page_helpers.h"
#include "platform/configuration.h"

namespace geometries_screen {

namespace {

QString icon_path(const char *key) {
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  return it == icons.end() ? QString() : QString::fromStdString(it->second);
}

// A missing image is returned null and unscaled. Any other is fitted into a 30 by 30 square with
// its proportions kept: 60 by 30 becomes 30 by 15.
QPixmap row_pixmap(const char *key) {
  const QPixmap image(icon_path(key));
  if (image.isNull()) return image;
  return image.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// These texts are the combo box entries and also the unit names handed to area_text() and
// length_text().
const QStringList kAreaUnits{"mm²", "m²", "in²", "ft²"};
const QStringList kLengthUnits{"mm", "m", "in", "ft"};

// A stored reference value in `unit`; a value that is not a number ("NA")
// leaves the label as it was.
void write_converted(QLabel *label, const Json &value, const char *internal, const QString &unit,
                     bool area) {
  if (!value.is_number()) return;
  const double v = value.get<double>();
  label->setText(area ? geometry::area_text(v, internal, unit)
                      : geometry::length_text(v, internal, unit));
}

}  // namespace

ProjectInfoScrollAreaCreator::ProjectInfoScrollAreaCreator(
    GeometriesFrameCreator *parent_, std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), parent(parent_), project(std::move(project_)) {
  setupUi(this);
  pixmap_geom2D = row_pixmap("geometry2D");
  pixmap_geom3D = row_pixmap("geometry3D");
  pixmap_geomVLM = row_pixmap("geometryVLM");
  icon_search.addFile(icon_path("inspect"), QSize(), QIcon::Normal, QIcon::On);
  sizePolicy7 = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  sizePolicy4 = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  for (QComboBox *box : {detailComboBox, spanComboBox, surfaceComboBox, chordComboBox})
    ignore_wheel(box);
  // The boxes are filled and set to the default units before their signals are connected, so no
  // conversion runs during set-up.
  surfaceComboBox->addItems(kAreaUnits);
  select_by_text(surfaceComboBox, setting_text("default_unit_area"));
  spanComboBox->addItems(kLengthUnits);
  select_by_text(spanComboBox, setting_text("default_unit_length"));
  chordComboBox->addItems(kLengthUnits);
  select_by_text(chordComboBox, setting_text("default_unit_length"));
  detailComboBox->addItems(kLengthUnits);
  select_by_text(detailComboBox, setting_text("default_unit_detail_length"));

  // Each entry is a widget with its row, column, row span and column span. The no-geometry label
  // sits in row 1, where the first geometry's row goes later.
  for (auto [w, r, c, rs, cs] : {std::tuple<QWidget *, int, int, int, int>{label, 0, 0, 1, 3},
                                 {label_2, 1, 4, 1, 1},
                                 {noGeometryYetLabel, 1, 0, 1, 3},
                                 {addGeometryButton, 2, 0, 1, 3},
                                 {noAirfoilLabel, 2, 4, 1, 1}}) {
    gridLayout_2->removeWidget(w);
    gridLayout_2->addWidget(w, r, c, rs, cs);
  }
  widget_geometry_list.clear();
  widgetID_geometry_list = 0;

  connect(surfaceComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_surface_area);
  connect(spanComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_span);
  connect(chordComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_chord);
  connect(detailComboBox, &QComboBox::currentTextChanged, this,
          &ProjectInfoScrollAreaCreator::convert_detail_size);
  connect(addGeometryButton, &QPushButton::clicked, this,
          &ProjectInfoScrollAreaCreator::add_geometry_button_click);
  force_refresh();
}

ProjectInfoScrollAreaCreator::~ProjectInfoScrollAreaCreator() = default;

// `value` is the unit to show. The conversion starts from the stored figure in m², not from the
// label, so switching units back and forth adds up no rounding.
void ProjectInfoScrollAreaCreator::convert_surface_area(const QString &value) {
  if (project)
    write_converted(surfaceLabelParam, project->reference_surface_area, "m²", value, true);
}
void ProjectInfoScrollAreaCreator::convert_chord(const QString &value) {
  if (project)
    write_converted(chordLabelParam, project->reference_pitching_length, "m", value, false);
}
void ProjectInfoScrollAreaCreator::convert_span(const QString &value) {
  if (project) write_converted(spanLabelParam, project->reference_yawing_length, "m", value, false);
}
// The detail size is stored in mm, unlike the two lengths above, which are stored in m.
void ProjectInfoScrollAreaCreator::convert_detail_size(const QString &value) {
  if (project) write_converted(detailLabelParam, project->detail_size, "mm", value, false);
}

void ProjectInfoScrollAreaCreator::add_geometry_button_click() {
  journex::Journexiguration::initialize_logger("__main__")
      ->debug("user click to add a new geometry to the project : {}",
              project ? project->name.toStdString() : std::string());
  // Fetched at the click, not in the constructor, because the screen makes this page before the
  // form.
  NewGeometryScrollAreaCreator *form = parent->NewGeometryScrollArea.get();
  parent->swap_panel(form->infoFrame);
  // The screen's own unsaved-data warning also reads the form's project, to reselect its row on
  // Cancel. The reset that follows keeps parts entered earlier from passing into this project's
  // new geometry.
  form->project = project;
  form->reset_to_blank();
}

std::array<QWidget *, 3> ProjectInfoScrollAreaCreator::create_geom_widgets() {
  // Counting from 1, this number is the grid row as well as the suffix of the object names. The
  // first geometry takes row 1 and moves the add button to row 2; the second takes row 2 and moves
  // it to row 3.
  const int n = ++widgetID_geometry_list;
  gridLayout_2->removeWidget(addGeometryButton);
  auto *open = new QPushButton(projectContentFrame);
  sizePolicy7.setHeightForWidth(open->sizePolicy().hasHeightForWidth());
  open->setObjectName("geomOpenButton" + QString::number(n));
  open->setSizePolicy(sizePolicy7);
  open->setMinimumSize(40, 30);
  open->setMaximumSize(40, 30);
  open->setStyleSheet("background-color: rgb(114, 159, 207);\nfont: 11pt \"Ubuntu\";");
  open->setIcon(icon_search);
  open->setIconSize(QSize(22, 22));
  open->setToolTip(QStringLiteral("Open the geometry"));

  auto *icon = new QLabel(projectContentFrame);
  icon->setObjectName("geomiconlabel" + QString::number(n));
  icon->setSizePolicy(sizePolicy7);
  icon->setMinimumSize(30, 30);
  icon->setMaximumSize(30, 30);
  // Needs a project; force_refresh() returns before it gets here when there is none.
  const QString &type = project->type;
  // A type with neither prefix, "Draft" as well as "VLM", gets the vortex-lattice picture.
  icon->setPixmap(type.startsWith("NS_2D")   ? pixmap_geom2D
                  : type.startsWith("NS_3D") ? pixmap_geom3D
                                             : pixmap_geomVLM);

  auto *name = new QLabel(projectContentFrame);
  name->setObjectName("geomnameLabel" + QString::number(n));
  sizePolicy4.setHeightForWidth(name->sizePolicy().hasHeightForWidth());
  name->setSizePolicy(sizePolicy4);
  name->setMinimumSize(150, 30);
  name->setMaximumSize(900, 1675);
  name->setStyleSheet("color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";");
  name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  gridLayout_2->addWidget(name, n, 2, 1, 1);
  gridLayout_2->addWidget(icon, n, 1, 1, 1);
  gridLayout_2->addWidget(open, n, 0, 1, 1);
  gridLayout_2->addWidget(addGeometryButton, n + 1, 0, 1, 3);
  // force_refresh() casts these by position, so the order must stay button, icon, name.
  return {open, icon, name};
}

void ProjectInfoScrollAreaCreator::force_refresh() {
  if (!project) return;
  addGeometryButton->show();
  adressLabel->setText(project->name);
  typeLabelParam->setText(project->type);
  statusLabelParam->setText(project->locked ? "Locked" : "Unlocked");
  commentsTextBrowser->setText(project->comments);

  for (const auto &row : widget_geometry_list)
    for (QWidget *w : row) {
      // Hidden at once because deleteLater() only deletes when control is back in the event loop;
      // until then the old row would show behind the new ones.
      w->hide();
      gridLayout_2->removeWidget(w);
      w->deleteLater();
    }
  widget_geometry_list.clear();
  // Back to 0, so that the new rows start at grid row 1 again.
  widgetID_geometry_list = 0;
  noGeometryYetLabel->hide();

  int count = 0;
  for (const auto &g : app().geometry_list) {
    if (!g || g->parent_project_name != project->name) continue;
    ++count;
    const auto row = create_geom_widgets();
    widget_geometry_list.push_back(row);
    static_cast<QLabel *>(row[2])->setText(g->name);
    // The handler keeps copies of the names and looks the geometry up at the click. If it has left
    // the list by then, display_geometry() finds nothing and the panel stays.
    const QString project_name = project->name;
    const QString geometry_name = g->name;
    connect(static_cast<QPushButton *>(row[0]), &QPushButton::clicked, this,
            [this, project_name, geometry_name] {
              parent->display_geometry(project_name, geometry_name);
            });
  }
  if (count == 0) noGeometryYetLabel->show();

  const auto show = [](bool on, std::initializer_list<QWidget *> widgets) {
    for (QWidget *w : widgets) w->setVisible(on);
  };
  const QString &type = project->type;
  enum class Kind { draft, ns3d, ns2d, vlm, none };
  // "Draft" and "VLM" must match in full, the others by prefix, so "NS_3D_x" counts as ns3d.
  const Kind kind = type == "Draft"            ? Kind::draft
                    : type.startsWith("NS_3D") ? Kind::ns3d
                    : type.startsWith("NS_2D") ? Kind::ns2d
                    : type == "VLM"            ? Kind::vlm
                                               : Kind::none;
  if (kind == Kind::none) return;
  bool has_airfoil = false;
  if (kind == Kind::vlm)
    for (const auto &m : app().model_list)
      if (m && m->parent_project_name == project->name && m->type == "Airfoil model") {
        has_airfoil = true;
        break;
      }
  noAirfoilLabel->setVisible(kind == Kind::vlm && !has_airfoil);
  // The button is disabled only for a vortex-lattice project that has no airfoil model.
  set_enabled_with_reason(addGeometryButton, kind != Kind::vlm || has_airfoil,
                          QStringLiteral("A vortex-lattice geometry needs an airfoil model of the "
                                         "project: create one on the Models screen."));
  // So ns3d shows all four values, vlm shows area, chord and span, ns2d shows chord and detail
  // size, and draft shows none.
  const bool area = kind == Kind::ns3d || kind == Kind::vlm;
  const bool chord = kind != Kind::draft;
  const bool span = area;
  const bool detail = kind == Kind::ns3d || kind == Kind::ns2d;
  // Called by hand because a change of project leaves the combo boxes as they are, so no signal
  // would update the labels.
  if (area) convert_surface_area(surfaceComboBox->currentText());
  if (chord) convert_chord(chordComboBox->currentText());
  if (span) convert_span(spanComboBox->currentText());
  if (detail) {
    convert_detail_size(detailComboBox->currentText());
    templateLabelParam->setText(project->template_);
  }
  show(area, {surfaceLabel, surfaceLabelParam, surfaceComboBox});
  show(chord, {chordLabel, chordLabelParam, chordComboBox});
  show(span, {spanLabel, spanLabelParam, spanComboBox});
  show(detail, {detailLabel, detailLabelParam, detailComboBox, templateLabel, templateLabelParam});
}

}  // namespace geometries_screen
