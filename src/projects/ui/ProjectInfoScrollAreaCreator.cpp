#include "projects/ui/ProjectInfoScrollAreaCreator.h"

#include "core/Project.h"

namespace projects_screen {

ProjectInfoScrollAreaCreator::ProjectInfoScrollAreaCreator(
    ProjectsFrameCreator *parent_, std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), parent(parent_), project(std::move(project_)) {
  setupUi(this);
}

ProjectInfoScrollAreaCreator::~ProjectInfoScrollAreaCreator() = default;

void ProjectInfoScrollAreaCreator::force_refresh() {}

}  // namespace projects_screen
