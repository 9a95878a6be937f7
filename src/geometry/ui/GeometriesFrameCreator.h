#pragma once
// The geometries screen: the tree of projects, geometries and configurations on
// the left, one panel at a time on the right.
#include <QWidget>
#include <memory>

#include "ui_GeometriesFrame.h"

class MainWindow;

namespace geometries_screen {

class ProjectInfoScrollAreaCreator;
class NewGeometryScrollAreaCreator;
class GeometryInfoScrollAreaCreator;
class ConfigurationInfoScrollAreaCreator;

class GeometriesFrameCreator : public QWidget, private Ui_GeometriesFrame {
  Q_OBJECT

 public:
  explicit GeometriesFrameCreator(MainWindow *parent);
  ~GeometriesFrameCreator() override;

  // The widgets of the form that the panels, popups and main window reach.
  using Ui_GeometriesFrame::horizontalLayout_MSA;
  using Ui_GeometriesFrame::infoFrame;
  using Ui_GeometriesFrame::MainFrame;
  using Ui_GeometriesFrame::treeWidget;

  void force_refresh();
  // Shows the panel of the item selected in the tree.
  void tree_view_click_confirmed();

  MainWindow *parent;  // the main window; not owned
  // The panels, made with the screen and kept for its life.
  std::unique_ptr<ProjectInfoScrollAreaCreator> ProjectInfoScrollArea;
  std::unique_ptr<NewGeometryScrollAreaCreator> NewGeometryScrollArea;
  std::unique_ptr<GeometryInfoScrollAreaCreator> GeometryInfoScrollArea;
  std::unique_ptr<ConfigurationInfoScrollAreaCreator> ConfigurationInfoScrollArea;
  // The frame that horizontalLayout_MSA shows: infoFrame until a panel is shown.
  QWidget *current_scroll_area = nullptr;
};

}  // namespace geometries_screen
