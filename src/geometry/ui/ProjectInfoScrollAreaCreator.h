#pragma once
// The geometries screen's project summary.
#include <QWidget>
#include <memory>

#include "ui_GeometriesFrame_projectInfo.h"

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

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_GeometriesFrame_projectInfo::infoFrame;

  // Safe at any time, also without a project.
  void force_refresh();

  GeometriesFrameCreator *parent;             // the screen; not owned
  std::shared_ptr<project::Project> project;  // none until one is displayed
};

}  // namespace geometries_screen
