#pragma once
// A built configuration in 3-D: the surface its build exported
// ("VTKexports/cfg_aircraft.vtp"), the surface's free edges in thick red, and
// the axes at the centre of gravity.  A top-level window, built and started by
// its constructor; the creator shows it.
#include <array>

#include "pelvora/VtkView.h"
#include "ui_DialogVisualisationConfiguration.h"

class vtkAlgorithm;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkActor;
class vtkFeatureEdges;

namespace pelvora {

class ConfigurationView : public VtkView, public Ui_DialogVisualisationConfiguration {
  Q_OBJECT

 public:
  ConfigurationView(const QString &config_name, const QString &config_status,
                    const std::array<double, 3> &CoG, const QString &aircraft_vtp_path);
  ~ConfigurationView() override;

  void change_surfaces_visibility(const QString &value);
  void change_free_edges_visibility(const QString &value);
  void load_visualisation();

  QString config_name;
  QString config_status;
  std::array<double, 3> CoG;
  QString aircraft_vtp_path;

  vtkAlgorithm *reader = nullptr;  // the XML reader (an empty producer when the file is unreadable)
  vtkPolyData *dataset = nullptr;
  vtkPolyDataMapper *mapper = nullptr;
  vtkActor *actor = nullptr;
  vtkFeatureEdges *FE = nullptr;
  vtkPolyDataMapper *FEMapper = nullptr;
  vtkActor *FEActor = nullptr;
};

}  // namespace pelvora
