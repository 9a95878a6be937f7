#pragma once
// The projects screen's project page.
#include <QWidget>
#include <memory>

#include "ui_ProjectsFrame_projectInfo.h"

namespace project {
class Project;
}

namespace projects_screen {

class ProjectsFrameCreator;

class ProjectInfoScrollAreaCreator : public QWidget, private Ui_ProjectsFrame_projectInfo {
  Q_OBJECT

 public:
  explicit ProjectInfoScrollAreaCreator(ProjectsFrameCreator *parent,
                                        std::shared_ptr<project::Project> project = nullptr);
  ~ProjectInfoScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_ProjectsFrame_projectInfo::infoFrame;

  // Safe at any time, also without a project.
  void force_refresh();

  ProjectsFrameCreator *parent;               // the screen; not owned
  std::shared_ptr<project::Project> project;  // none until one is displayed
};

}  // namespace projects_screen
