/*
 * Builds a window that shows one actor per row of a mesh error list, with a tree line for each.
 * The constructor takes the rows, sets up the form and the frame, then loads the scene. Loading
 * opens the renderer, turns a row into either a single point or a surface read from disk, and
 * writes the mapper and actor back into the row. The tree comes after that, so its selectors are
 * made from rows that already have their actors, and the camera fit comes last.
 */
#include "pelvora/ErrorMeshView_3D.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <QHeaderView>

#include "pelvora/item_combo_boxes.h"
#include "pelvora/view_rules.h"
#include "pelvora/vtk_support.h"

namespace pelvora {

ErrorMeshView_3D::ErrorMeshView_3D(const QString &title_name, std::vector<MeshErrorRow> rows)
    : parts_data(std::move(rows)) {
  setupUi(this);
  setWindowTitle(title_name);
  build_frame({threeDFrame, verticalLayout_2, tmpWidget, resetViewButton, resetViewButtonX,
               resetViewButtonY, resetViewButtonZ, perspectiveButton, screenshotButton, direcButton,
               messageLabel});
  axesmemory = true;
  // The form's command controls belong to the geometry view.
  commandsCaption->hide();
  for (QWidget *w :
       std::initializer_list<QWidget *>{pitchLabel, yawLabel, rollLabel, flapsLabel, airbrakeLabel,
                                        pitchDoubleSpinBox, yawDoubleSpinBox, rollDoubleSpinBox,
                                        flapsDoubleSpinBox, airbrakeDoubleSpinBox, commandButton})
    w->hide();
  fit_to_screen();
  load_visualisation();
}

ErrorMeshView_3D::~ErrorMeshView_3D() = default;

void ErrorMeshView_3D::load_visualisation() {
  open_scene();
  for (MeshErrorRow &row : parts_data) {
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    auto actor = vtkSmartPointer<vtkActor>::New();
    // A point row reuses two text fields: part_source holds the coordinates and part_visibility
    // the point size. Other rows name a file in part_source.
    if (row.part_type == QLatin1String("Vmax-point")) {
      const auto point = parse_point_label(row.part_source);
      const double size = parse_size_word(row.part_visibility);
      vtkNew<vtkPoints> points;
      vtkNew<vtkCellArray> vertices;
      const vtkIdType id = points->InsertNextPoint(point[0], point[1], point[2]);
      // A point is drawn only through a cell that uses it, so it gets a vertex cell of its own.
      vertices->InsertNextCell(1);
      vertices->InsertCellPoint(id);
      auto data = vtkSmartPointer<vtkPolyData>::New();
      data->SetPoints(points);
      data->SetVerts(vertices);
      row.point_polydata = data;
      keep(data);
      mapper->SetInputData(data);
      actor->SetMapper(mapper);
      actor->GetProperty()->SetPointSize(size);
    } else {
      // XML is the fallback for a type not named below.
      SurfaceFormat format = SurfaceFormat::XMLPolyData;
      if (row.part_type == QLatin1String("surfaceMesh") ||
          row.part_type == QLatin1String("surfaceInput"))
        format = SurfaceFormat::STL;
      else if (row.part_type == QLatin1String("leakPath"))
        format = SurfaceFormat::LegacyPolyData;
      // A failed read is only reported: the row still gets a mapper, an actor and a tree line, on
      // the source that read_surface returned.
      SurfaceSource surface = read_surface(format, row.part_source);
      if (!surface.problem.isEmpty())
        report_problem(QStringLiteral("%1 cannot be shown. %2")
                           .arg(file_stem(row.part_source), surface.problem));
      mapper->SetInputConnection(surface.source->GetOutputPort());
      actor->SetMapper(mapper);
    }
    ren->AddActor(actor);
    row.mapper = mapper;
    row.part_actor = actor;
    keep(mapper);
    keep(actor);
  }
  initialize_tree();
  close_scene({0, 0, 0});
}

void ErrorMeshView_3D::initialize_tree() {
  treeWidget->clear();
  treeWidget->setColumnCount(4);
  treeWidget->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"),
                               QStringLiteral("Visibility"), QStringLiteral("Color")});
  set_tree_view(treeWidget, this);
  for (MeshErrorRow &row : parts_data) {
    auto *item =
        new QTreeWidgetItem(treeWidget, QStringList{file_stem(row.part_source), row.part_type});
    row.tree_item = item;
    auto *visibility = new VisuComboBox(row, interactor);
    auto *colour = new ColorComboBox(row, interactor, treeWidget);
    treeWidget->setItemWidget(item, 2, visibility);
    treeWidget->setItemWidget(item, 3, colour);
  }
  QHeaderView *header = treeWidget->header();
  // The call without an index sets all sections, so the Name column's Stretch has to come after
  // it.
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

}  // namespace pelvora
