#pragma once
// The projects screen: the projects tree on the left, one page at a time on the
// right (project, analysis, run).
#include <QWidget>
#include <memory>

#include "ui_ProjectsFrame.h"

class MainWindow;

namespace projects_screen {

class ProjectInfoScrollAreaCreator;
class AnalysisInfoScrollAreaCreator;
class RunInfoScrollAreaCreator;

class ProjectsFrameCreator : public QWidget, private Ui_ProjectsFrame {
  Q_OBJECT

 public:
  explicit ProjectsFrameCreator(MainWindow *parent);
  ~ProjectsFrameCreator() override;

  // The widgets of the form that the pages, the main window and the other
  // screens reach.
  using Ui_ProjectsFrame::horizontalLayout_MF;
  using Ui_ProjectsFrame::infoFrame;
  using Ui_ProjectsFrame::MainFrame;
  using Ui_ProjectsFrame::treeWidget;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
  // The pages, made with the screen and kept for its life.
  std::unique_ptr<ProjectInfoScrollAreaCreator> ProjectInfoScrollArea;
  std::unique_ptr<AnalysisInfoScrollAreaCreator> AnalysisInfoScrollArea;
  std::unique_ptr<RunInfoScrollAreaCreator> RunInfoScrollArea;
  // The frame that horizontalLayout_MF shows: infoFrame until a page is shown.
  QWidget *current_scroll_area = nullptr;
};

}  // namespace projects_screen
