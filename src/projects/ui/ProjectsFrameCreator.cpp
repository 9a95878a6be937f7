#include "projects/ui/ProjectsFrameCreator.h"

#include "analyses/ui/AnalysisInfoScrollAreaCreator.h"
#include "core/Journex.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "runs/ui/RunInfoScrollAreaCreator.h"

namespace projects_screen {

ProjectsFrameCreator::ProjectsFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  current_scroll_area = infoFrame;
  ProjectInfoScrollArea = std::make_unique<ProjectInfoScrollAreaCreator>(this);
  AnalysisInfoScrollArea = std::make_unique<AnalysisInfoScrollAreaCreator>(this);
  RunInfoScrollArea = std::make_unique<RunInfoScrollAreaCreator>(this);
  journex::Journexiguration::initialize_logger("__main__")->debug("Projects frame was created");
}

ProjectsFrameCreator::~ProjectsFrameCreator() = default;

void ProjectsFrameCreator::force_refresh() {}

}  // namespace projects_screen
