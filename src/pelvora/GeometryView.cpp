/*
 * Shows a geometry's parts as actors and moves, swaps or hides them to preview command
 * deflections. The constructor stores the rows and rules, wires the form and loads the scene;
 * loading gives each row a mapper, an actor and a tree line, then runs one command pass with the
 * spin boxes' starting values. Later passes come from the command button, which a changed spin box
 * enables. A pass works on the shared parts_data rows: it builds new transforms, then decides
 * which surfaces and tree lines are visible. Actors, tree items and selector boxes must therefore
 * exist before it runs.
 */
#include "pelvora/GeometryView.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <QHeaderView>
#include <QSet>

#include "pelvora/item_combo_boxes.h"
#include "pelvora/view_rules.h"
#include "pelvora/vtk_support.h"

namespace pelvora {
namespace {

// For these types part_source is a point label to parse, not a file to read, and the command pass
// leaves their visibility alone.
bool is_point_row(const QString &type) {
  return type == QLatin1String("C.o.G.") || type == QLatin1String("hole detect.");
}

// The types that the last step of apply_commands may show. A surface type outside this set, such
// as "Airtight(shifted)", stays hidden unless the step before has shown it.
bool is_ordinary_surface(const QString &type) {
  static const QSet<QString> types = {
      QStringLiteral("Airtight"),     QStringLiteral("Intake/Exhaust"),
      QStringLiteral("Exch. volume"), QStringLiteral("Exch. inlet"),
      QStringLiteral("Exch. outlet"), QStringLiteral("Rotor volume"),
      QStringLiteral("Report surf."), QStringLiteral("Refine. vol.")};
  return types.contains(type);
}

// The ordinary types except "Airtight" and "Intake/Exhaust"; their selector starts at "clear".
bool opens_translucent(const QString &type) {
  static const QSet<QString> types = {
      QStringLiteral("Refine. vol."), QStringLiteral("Exch. volume"),
      QStringLiteral("Exch. inlet"),  QStringLiteral("Exch. outlet"),
      QStringLiteral("Rotor volume"), QStringLiteral("Report surf.")};
  return types.contains(type);
}

// Sets all four properties, so the result does not depend on how the actor was shown before.
void show_as_faces(vtkActor *actor) {
  actor->VisibilityOn();
  actor->GetProperty()->SetRepresentationToSurface();
  actor->GetProperty()->EdgeVisibilityOff();
  actor->GetProperty()->SetOpacity(1);
}

}  // namespace

GeometryView::GeometryView(const QString &geometry_name, std::vector<GeometryPartRow> parts_data_,
                           std::vector<PartRotation> part_rotations_,
                           std::vector<CommandMixingEntry> command_mixing_list_,
                           std::vector<PartTranslation> part_translations_)
    : parts_data(std::move(parts_data_)),
      part_rotations(std::move(part_rotations_)),
      command_mixing_list(std::move(command_mixing_list_)),
      part_translations(std::move(part_translations_)) {
  setupUi(this);
  setWindowTitle(geometry_name + QStringLiteral(" geometry visualisation"));
  build_frame({threeDFrame, verticalLayout_2, tmpWidget, resetViewButton, resetViewButtonX,
               resetViewButtonY, resetViewButtonZ, perspectiveButton, screenshotButton, direcButton,
               messageLabel});
  for (QDoubleSpinBox *box : {pitchDoubleSpinBox, yawDoubleSpinBox, rollDoubleSpinBox,
                              flapsDoubleSpinBox, airbrakeDoubleSpinBox})
    connect(box, &QDoubleSpinBox::valueChanged, this, &GeometryView::activate_command_button);
  connect(commandButton, &QPushButton::clicked, this, &GeometryView::command_change);
  axesmemory = true;
  fit_to_screen();
  load_visualisation();
}

GeometryView::~GeometryView() = default;

void GeometryView::load_visualisation() {
  open_scene();
  for (GeometryPartRow &row : parts_data) {
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    auto actor = vtkSmartPointer<vtkActor>::New();
    if (!is_point_row(row.part_type)) {
      SurfaceSource surface = read_surface(SurfaceFormat::STL, row.part_source);
      if (!surface.problem.isEmpty())
        report_problem(QStringLiteral("Part %1 cannot be shown. %2")
                           .arg(file_stem(row.part_source), surface.problem));
      mapper->SetInputConnection(surface.source->GetOutputPort());
      actor->SetMapper(mapper);
    } else {
      const auto point = parse_point_label(row.part_source);
      const double size = parse_size_word(row.part_visibility);
      vtkNew<vtkPoints> points;
      vtkNew<vtkCellArray> vertices;
      const vtkIdType id = points->InsertNextPoint(point[0], point[1], point[2]);
      vertices->InsertNextCell(1);
      vertices->InsertCellPoint(id);
      vtkNew<vtkPolyData> data;
      data->SetPoints(points);
      data->SetVerts(vertices);
      mapper->SetInputData(data);
      actor->SetMapper(mapper);
      actor->GetProperty()->SetPointSize(size);
    }
    ren->AddActor(actor);
    row.mapper = mapper;
    row.part_actor = actor;
    keep(mapper);
    keep(actor);
  }
  initialize_tree();
  // Needs the tree items and selector boxes made just above. It also precedes the camera fit in
  // close_scene, which counts visible actors only, so parts hidden by the commands do not widen
  // the first view.
  command_change();
  close_scene({0, 0, 0});
}

void GeometryView::initialize_tree() {
  treeWidget->clear();
  treeWidget->setColumnCount(4);
  treeWidget->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"),
                               QStringLiteral("Visibility"), QStringLiteral("Color")});
  set_tree_view(treeWidget, this);
  for (GeometryPartRow &row : parts_data) {
    QString name;
    if (is_point_row(row.part_type))
      name = file_name_of(row.part_source);
    else if (row.part_type == QLatin1String("Refine. vol."))
      name = refinement_volume_label(file_stem(row.part_source));
    else
      name = file_stem(row.part_source);
    auto *item = new QTreeWidgetItem(treeWidget, QStringList{name, row.part_type});
    row.tree_item = item;
    auto *visibility = new VisuComboBox(row, interactor);
    auto *colour = new ColorComboBox(row, interactor, treeWidget);
    treeWidget->setItemWidget(item, 2, visibility);
    treeWidget->setItemWidget(item, 3, colour);
    visucomboboxes.emplace_back(row.part_source, visibility);
    if (opens_translucent(row.part_type)) {
      visibility->setCurrentText(QStringLiteral("clear"));
      visibility->visi_change(QStringLiteral("clear"));
    }
  }
  QHeaderView *header = treeWidget->header();
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

void GeometryView::activate_command_button() {
  commandButton->setEnabled(true);
}

// Turns a failure into a message over the scene, so a bad key or mixing law does not abort the
// constructor, which also comes through here. The button keeps its state then, because the line
// that disables it is not reached.
void GeometryView::command_change() {
  try {
    apply_commands();
  } catch (const std::exception &e) {
    report_problem(QStringLiteral("The command deflections could not be applied: %1")
                       .arg(QString::fromUtf8(e.what())));
  }
}

void GeometryView::apply_commands() {
  const double pitch = pitchDoubleSpinBox->value();
  const double yaw = yawDoubleSpinBox->value();
  const double roll = rollDoubleSpinBox->value();
  const double flaps = flapsDoubleSpinBox->value();
  const double airbrake = airbrakeDoubleSpinBox->value();
  const std::array<double, 5> commands = {pitch, yaw, roll, flaps, airbrake};

  // When several rows share a stem, only the first is moved.
  const auto first_row_of = [this](const QString &name) -> GeometryPartRow * {
    for (GeometryPartRow &row : parts_data)
      if (file_stem(row.part_source) == name) return &row;
    return nullptr;
  };

  // 1. One fresh transform per part name: nothing accumulates between calls.
  std::vector<std::pair<QString, vtkSmartPointer<vtkTransform>>> transform_list;
  // Returns a plain pointer; it stays valid while the list grows, since the list holds references
  // to the transforms and not the transforms themselves.
  const auto transform_of = [&transform_list](const QString &name) -> vtkTransform * {
    for (auto &[part, transform] : transform_list)
      if (part == name) return transform;
    return nullptr;
  };
  const auto add_transform = [&](const QString &name) {
    if (!transform_of(name))
      transform_list.emplace_back(name, vtkSmartPointer<vtkTransform>::New());
  };
  for (const PartRotation &r : part_rotations) add_transform(r.part_name);
  for (const PartTranslation &t : part_translations) add_transform(t.part_name);

  // 2. Rotations, last entry first (pre-multiplication: the first-listed acts first).
  for (auto it = part_rotations.rbegin(); it != part_rotations.rend(); ++it) {
    const PartRotation &r = *it;
    GeometryPartRow *row = first_row_of(r.part_name);
    if (!row) continue;
    vtkTransform *transform = transform_of(r.part_name);
    // vtkTransform applies the last call first, so Translate(c), RotateWXYZ, Translate(-c) turns
    // the part about its centre. With centre (1,0,0), axis z and 90 degrees, the point (2,0,0)
    // goes to (1,0,0), then (0,1,0), then (1,1,0).
    transform->Translate(r.centre_x, r.centre_y, r.centre_z);
    // The actor keeps a reference to this transform: the calls below still reach it, and it
    // outlives transform_list.
    row->part_actor->SetUserTransform(transform);
    double rotation_angle = 0;
    if (r.gain == QLatin1String("Identical") || r.gain == QLatin1String("Opposite")) {
      double value = 0;
      if (r.command == QLatin1String("pitch"))
        value = pitch;
      else if (r.command == QLatin1String("yaw"))
        value = yaw;
      else if (r.command == QLatin1String("roll"))
        value = roll;
      else if (r.command == QLatin1String("flaps"))
        value = flaps;
      else if (r.command == QLatin1String("air brake"))
        value = airbrake;
      else
        log_warning(QStringLiteral("Part %1 follows an unknown command \"%2\"; it is not turned.")
                        .arg(r.part_name, r.command));
      // With flaps at 10, "Identical" gives 10 and "Opposite" -10; an unknown command leaves 0,
      // which turns nothing.
      rotation_angle = r.gain == QLatin1String("Identical") ? value : -value;
    } else {
      // Any other gain is the name of a mixing model. The search does not stop at a hit, so of two
      // entries with one name the later gives the angle.
      bool found = false;
      for (const CommandMixingEntry &entry : command_mixing_list)
        if (entry.model_name == r.gain) {
          rotation_angle = entry.mixing.get_result_angle(pitch, yaw, roll, flaps, airbrake);
          found = true;
        }
      if (!found)
        log_warning(QStringLiteral("Part %1 follows the command mixing model \"%2\", which the "
                                   "project lacks; it is not turned.")
                        .arg(r.part_name, r.gain));
    }
    transform->RotateWXYZ(rotation_angle, r.axis_x, r.axis_y, r.axis_z);
    row->part_actor->SetUserTransform(transform);
    transform->Translate(-r.centre_x, -r.centre_y, -r.centre_z);
    row->part_actor->SetUserTransform(transform);
  }

  // 3. Translations, last entry first.
  for (auto it = part_translations.rbegin(); it != part_translations.rend(); ++it) {
    GeometryPartRow *row = first_row_of(it->part_name);
    if (!row) continue;
    vtkTransform *transform = transform_of(it->part_name);
    // Appended after the rotations, so it acts on the points before them and the shift turns with
    // the part. With dx = 1 and a 90 degree turn about z through the origin, the point (0,0,0)
    // goes to (1,0,0) and ends at (0,1,0).
    transform->Translate(it->dx, it->dy, it->dz);
    row->part_actor->SetUserTransform(transform);
  }

  // 5. Hide every part; show the shifted parts whose key matches the commands.
  QStringList exeption_list;
  for (GeometryPartRow &row : parts_data) {
    if (is_point_row(row.part_type)) continue;
    row.part_actor->VisibilityOff();
    row.tree_item->setHidden(true);
    if (row.part_type != QLatin1String("Airtight(shifted)")) continue;
    if (!command_key_matches(row.command_key, commands)) continue;
    show_as_faces(row.part_actor);
    row.tree_item->setHidden(false);
    exeption_list << file_name_of(row.part_source);
    for (auto &[source, box] : visucomboboxes)
      if (source == row.part_source) {
        box->setCurrentText(QStringLiteral("faces"));
        break;
      }
  }

  // 6. Show the ordinary parts that no shifted part stands in for.
  for (GeometryPartRow &row : parts_data) {
    if (!is_ordinary_surface(row.part_type)) continue;
    // Parts are paired on what file_name_of returns, not on the whole part_source, so the two
    // sources need not be equal.
    if (exeption_list.contains(file_name_of(row.part_source))) continue;
    show_as_faces(row.part_actor);
    row.tree_item->setHidden(false);
    for (auto &[source, box] : visucomboboxes)
      if (source == row.part_source) {
        // show_as_faces has just overwritten the look. An "Airtight" part stays on faces and its
        // box is set to match; another type gets the choice in its box applied again, so a "Report
        // surf." left at "clear" is still clear after the pass.
        if (row.part_type == QLatin1String("Airtight"))
          box->setCurrentText(QStringLiteral("faces"));
        else
          box->visi_change(box->currentText());
        break;
      }
  }

  commandButton->setEnabled(false);
  treeWidget->repaint();
  // Initialize asks for a render, which VtkWidget turns into a repaint.
  interactor->Initialize();
}

}  // namespace pelvora
