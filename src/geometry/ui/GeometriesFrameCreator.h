#pragma once
// The geometries screen: the tree of projects, geometries and configurations on
// the left, one panel at a time on the right.
#include <QWidget>
#include <functional>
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
  using Ui_GeometriesFrame::helpUIButton;
  using Ui_GeometriesFrame::horizontalLayout_MSA;
  using Ui_GeometriesFrame::infoFrame;
  using Ui_GeometriesFrame::label_noProject;
  using Ui_GeometriesFrame::MainFrame;
  using Ui_GeometriesFrame::treeWidget;

  // Shows the no-project notice when there is no project, then rebuilds the tree.
  void force_refresh();
  // Warns before leaving a new geometry that holds parts, else displays the
  // selected item.
  void tree_view_click();
  // Shows the panel of the item selected in the tree, told by its depth.
  void tree_view_click_confirmed();
  void display_project(const QString &project_name);
  void display_geometry(const QString &project_name, const QString &geometry_name);
  void display_configuration(const QString &project_name, const QString &geometry_name,
                             const QString &config_name);
  // Rebuilds the tree and shows the blank panel.
  void set_blank_frame();
  // Puts `panel` in the right-hand area in place of the one shown.
  void swap_panel(QWidget *panel);

  // Makes the unsaved-geometry warning: the main window's dialog, which calls
  // tree_view_click_confirmed when accepted.  The main window sets it; without
  // it the screen's own confirmation is used.
  using WarningFactory =
      std::function<std::unique_ptr<QWidget>(GeometriesFrameCreator *, const QString &)>;
  static void set_warning_factory(WarningFactory factory);

  MainWindow *parent;  // the main window; not owned
  // The panels, made with the screen and kept for its life.
  std::unique_ptr<ProjectInfoScrollAreaCreator> ProjectInfoScrollArea;
  std::unique_ptr<NewGeometryScrollAreaCreator> NewGeometryScrollArea;
  std::unique_ptr<GeometryInfoScrollAreaCreator> GeometryInfoScrollArea;
  std::unique_ptr<ConfigurationInfoScrollAreaCreator> ConfigurationInfoScrollArea;
  // The frame that horizontalLayout_MSA shows: infoFrame until a panel is shown.
  QWidget *current_scroll_area = nullptr;
  std::unique_ptr<QWidget> warning_popup;  // the last unsaved-data warning
};

}  // namespace geometries_screen
