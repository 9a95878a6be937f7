#pragma once
// The geometries screen's project summary: the project's values in the units
// chosen on the panel, one row per geometry with its open button, and the
// button that starts a new geometry.
#include <QIcon>
#include <QPixmap>
#include <QSizePolicy>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "ui_GeometriesFrame_projectInfo.h"

class QLabel;
class QPushButton;

namespace project {
class Project;
}

namespace geometries_screen {

class GeometriesFrameCreator;

class ProjectInfoScrollAreaCreator : public QWidget, private Ui_GeometriesFrame_projectInfo {
  Q_OBJECT

 public:
  explicit ProjectInfoScrollAreaCreator(GeometriesFrameCreator *parent,
                                        std::shared_ptr<project::Project> project = nullptr);
  ~ProjectInfoScrollAreaCreator() override;

  // The widgets that the screen and the tests reach by name.
  using Ui_GeometriesFrame_projectInfo::addGeometryButton;
  using Ui_GeometriesFrame_projectInfo::adressLabel;
  using Ui_GeometriesFrame_projectInfo::chordComboBox;
  using Ui_GeometriesFrame_projectInfo::chordLabelParam;
  using Ui_GeometriesFrame_projectInfo::detailComboBox;
  using Ui_GeometriesFrame_projectInfo::detailLabelParam;
  using Ui_GeometriesFrame_projectInfo::gridLayout_2;
  using Ui_GeometriesFrame_projectInfo::infoFrame;
  using Ui_GeometriesFrame_projectInfo::noAirfoilLabel;
  using Ui_GeometriesFrame_projectInfo::noGeometryYetLabel;
  using Ui_GeometriesFrame_projectInfo::spanComboBox;
  using Ui_GeometriesFrame_projectInfo::spanLabelParam;
  using Ui_GeometriesFrame_projectInfo::statusLabelParam;
  using Ui_GeometriesFrame_projectInfo::surfaceComboBox;
  using Ui_GeometriesFrame_projectInfo::surfaceLabelParam;
  using Ui_GeometriesFrame_projectInfo::templateLabelParam;
  using Ui_GeometriesFrame_projectInfo::typeLabelParam;

  // Redraws the panel from `project`; without a project nothing changes.
  void force_refresh();
  // One geometry row on the next grid row, addGeometryButton moved below it.
  std::array<QWidget *, 3> create_geom_widgets();
  void add_geometry_button_click();
  void convert_surface_area(const QString &value);
  void convert_chord(const QString &value);
  void convert_span(const QString &value);
  void convert_detail_size(const QString &value);

  GeometriesFrameCreator *parent;             // the screen; not owned
  std::shared_ptr<project::Project> project;  // none until one is displayed
  QPixmap pixmap_geom2D, pixmap_geom3D, pixmap_geomVLM;
  QIcon icon_search;
  QSizePolicy sizePolicy7, sizePolicy4;
  // Open button, icon label, name label of each geometry row on view.
  std::vector<std::array<QWidget *, 3>> widget_geometry_list;
  int widgetID_geometry_list = 0;
};

}  // namespace geometries_screen
