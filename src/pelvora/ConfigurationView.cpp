/*
 * Shows the surface of an aircraft configuration in a VTK scene, with its free edges drawn over it
 * in red. The constructor prepares the form and the two combo boxes, then load_visualisation()
 * reads the file and builds one actor for the surface and one for the edges. From then on the
 * combo boxes drive the two slots, which only change the properties of those actors and never read
 * the file again.
 */
#include "pelvora/ConfigurationView.h"

#include <vtkActor.h>
#include <vtkFeatureEdges.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "pelvora/vtk_support.h"

namespace pelvora {
namespace {

// Returning true swallows wheel events, so scrolling over a combo box cannot change its choice by
// accident. Other events pass through.
class NoWheel : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Wheel; }
};

}  // namespace

ConfigurationView::ConfigurationView(const QString &config_name_, const QString &config_status_,
                                     const std::array<double, 3> &CoG_,
                                     const QString &aircraft_vtp_path_)
    : config_name(config_name_),
      config_status(config_status_),
      CoG(CoG_),
      aircraft_vtp_path(aircraft_vtp_path_) {
  setupUi(this);
  setWindowTitle(config_name + QStringLiteral(" configuration visualisation"));
  auto *no_wheel = new NoWheel(this);
  surfacesComboBox->installEventFilter(no_wheel);
  freeEdgesComboBox->installEventFilter(no_wheel);
  build_frame({threeDFrame, verticalLayout_2, tmpWidget, resetViewButton, resetViewButtonX,
               resetViewButtonY, resetViewButtonZ, perspectiveButton, screenshotButton, direcButton,
               messageLabel});
  statusLabel->setText(config_status);
  surfacesComboBox->addItems({QStringLiteral("faces"), QStringLiteral("faces+edges"),
                              QStringLiteral("edges"), QStringLiteral("clear"),
                              QStringLiteral("hidden")});
  freeEdgesComboBox->addItems({QStringLiteral("highlighted"), QStringLiteral("hidden")});
  axesmemory = true;
  // Connected only after the lists are filled: adding the first item makes it current and emits
  // this signal, and the slots use actors that do not exist before load_visualisation().
  connect(surfacesComboBox, &QComboBox::currentTextChanged, this,
          &ConfigurationView::change_surfaces_visibility);
  connect(freeEdgesComboBox, &QComboBox::currentTextChanged, this,
          &ConfigurationView::change_free_edges_visibility);
  fit_to_screen();
  load_visualisation();
}

ConfigurationView::~ConfigurationView() = default;

void ConfigurationView::load_visualisation() {
  open_scene();
  SurfaceSource surface = read_surface(SurfaceFormat::XMLPolyData, aircraft_vtp_path);
  if (!surface.problem.isEmpty())
    report_problem(QStringLiteral("The surface of configuration %1 cannot be shown. %2")
                       .arg(config_name, surface.problem));
  keep(surface.source);
  reader = surface.source;
  dataset = vtkPolyData::SafeDownCast(reader->GetOutputDataObject(0));

  auto surface_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  surface_mapper->SetInputConnection(reader->GetOutputPort());
  auto surface_actor = vtkSmartPointer<vtkActor>::New();
  surface_actor->SetMapper(surface_mapper);
  ren->AddActor(surface_actor);
  mapper = surface_mapper;
  actor = surface_actor;
  keep(surface_mapper);
  keep(surface_actor);

  auto edges = vtkSmartPointer<vtkFeatureEdges>::New();
  // Passes the data object itself, without a pipeline link to the reader, so the edge filter does
  // not make the reader run as surface_mapper's port connection does.
  edges->SetInputData(dataset);
  // Boundary edges belong to a single cell, which marks the rim of an opening in the surface.
  // Sharp and ordinary shared edges are switched off so that they do not hide these.
  edges->BoundaryEdgesOn();
  edges->FeatureEdgesOff();
  edges->ManifoldEdgesOff();
  auto edges_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  edges_mapper->SetInputConnection(edges->GetOutputPort());
  auto edges_actor = vtkSmartPointer<vtkActor>::New();
  edges_actor->SetMapper(edges_mapper);
  edges_actor->GetProperty()->SetLineWidth(5);
  edges_actor->GetProperty()->SetColor(1.0, 0.05, 0.05);
  ren->AddActor(edges_actor);
  FE = edges;
  FEMapper = edges_mapper;
  FEActor = edges_actor;
  keep(edges);
  keep(edges_mapper);
  keep(edges_actor);

  close_scene(CoG);
}

void ConfigurationView::change_surfaces_visibility(const QString &value) {
  vtkProperty *property = actor->GetProperty();
  // Each visible mode sets representation, edges and opacity anew, so nothing remains from the
  // mode before: going from "clear" to "faces" brings the opacity back from 0.33 to 1. Text
  // outside these four, such as "hidden", hides the actor.
  if (value == QLatin1String("faces") || value == QLatin1String("faces+edges") ||
      value == QLatin1String("edges") || value == QLatin1String("clear")) {
    actor->VisibilityOn();
    if (value == QLatin1String("edges"))
      property->SetRepresentationToWireframe();
    else
      property->SetRepresentationToSurface();
    if (value == QLatin1String("faces+edges") || value == QLatin1String("edges"))
      property->EdgeVisibilityOn();
    else
      property->EdgeVisibilityOff();
    property->SetOpacity(value == QLatin1String("clear") ? 0.33 : 1.0);
  } else {
    actor->VisibilityOff();
  }
  interactor->Initialize();
}

// Touches only the edge actor, so the free edges can stay visible while the surface is hidden.
void ConfigurationView::change_free_edges_visibility(const QString &value) {
  if (value == QLatin1String("highlighted"))
    FEActor->VisibilityOn();
  else
    FEActor->VisibilityOff();
  interactor->Initialize();
}

}  // namespace pelvora
