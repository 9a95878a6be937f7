#pragma once
// The projects screen's analysis page.
#include <QWidget>
#include <memory>

#include "ui_ProjectsFrame_analysisInfo.h"

namespace project {
class Analysis;
}

namespace projects_screen {

class ProjectsFrameCreator;

class AnalysisInfoScrollAreaCreator : public QWidget, private Ui_ProjectsFrame_analysisInfo {
  Q_OBJECT

 public:
  explicit AnalysisInfoScrollAreaCreator(ProjectsFrameCreator *parent,
                                         std::shared_ptr<project::Analysis> analysis = nullptr);
  ~AnalysisInfoScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_ProjectsFrame_analysisInfo::infoFrame;

  // Safe at any time, also without a analysis.
  void force_refresh();

  ProjectsFrameCreator *parent;                 // the screen; not owned
  std::shared_ptr<project::Analysis> analysis;  // none until one is displayed
};

}  // namespace projects_screen
