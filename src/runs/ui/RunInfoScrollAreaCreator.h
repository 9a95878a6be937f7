#pragma once
// The projects screen's run page.
#include <QWidget>
#include <memory>

#include "ui_ProjectsFrame_runInfo.h"

namespace run {
class Run;
}

namespace projects_screen {

class ProjectsFrameCreator;

class RunInfoScrollAreaCreator : public QWidget, private Ui_ProjectsFrame_runInfo {
  Q_OBJECT

 public:
  explicit RunInfoScrollAreaCreator(ProjectsFrameCreator *parent,
                                    std::shared_ptr<run::Run> run = nullptr);
  ~RunInfoScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_ProjectsFrame_runInfo::infoFrame;

  // Safe at any time, also without a run.
  void force_refresh();

  ProjectsFrameCreator *parent;   // the screen; not owned
  std::shared_ptr<run::Run> run;  // none until one is displayed
};

}  // namespace projects_screen
