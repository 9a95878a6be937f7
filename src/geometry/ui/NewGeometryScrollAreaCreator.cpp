#include "geometry/ui/NewGeometryScrollAreaCreator.h"

#include "core/Project.h"

namespace geometries_screen {

NewGeometryScrollAreaCreator::NewGeometryScrollAreaCreator(
    GeometriesFrameCreator *parent_, std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), parent(parent_), project(std::move(project_)) {
  setupUi(this);
}

NewGeometryScrollAreaCreator::~NewGeometryScrollAreaCreator() = default;

void NewGeometryScrollAreaCreator::force_refresh() {}

}  // namespace geometries_screen
