#include "geometry/ui/ProjectInfoScrollAreaCreator.h"

#include "core/Project.h"

namespace geometries_screen {

ProjectInfoScrollAreaCreator::ProjectInfoScrollAreaCreator(
    GeometriesFrameCreator *parent_, std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), parent(parent_), project(std::move(project_)) {
  setupUi(this);
}

ProjectInfoScrollAreaCreator::~ProjectInfoScrollAreaCreator() = default;

void ProjectInfoScrollAreaCreator::force_refresh() {}

}  // namespace geometries_screen
