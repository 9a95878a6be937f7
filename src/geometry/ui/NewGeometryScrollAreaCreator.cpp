/*
 * Sets up the new-geometry form and can empty it again, after which has_unsaved_parts() is false.
 */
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

void NewGeometryScrollAreaCreator::reset_to_blank() {
  // The row widgets are hidden before clear() drops the pointers to them; a row may hold null
  // entries.
  for (const auto &row : ref_parts)
    for (QWidget *w : row)
      if (w) w->hide();
  ref_parts.clear();
  VLMparts = Json::array();
}

}  // namespace geometries_screen
