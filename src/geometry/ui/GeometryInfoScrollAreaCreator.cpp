/*
 * Sets up the geometry page's form without a Qt parent, keeping a plain pointer to its screen and
 * shared ownership of the geometry.
 */
#include "geometry/ui/GeometryInfoScrollAreaCreator.h"

#include "core/Geometry.h"

namespace geometries_screen {

GeometryInfoScrollAreaCreator::GeometryInfoScrollAreaCreator(
    GeometriesFrameCreator *parent_, std::shared_ptr<geometry::Geometry> geometry_)
    : QWidget(nullptr), parent(parent_), geometry(std::move(geometry_)) {
  setupUi(this);
}

GeometryInfoScrollAreaCreator::~GeometryInfoScrollAreaCreator() = default;

void GeometryInfoScrollAreaCreator::force_refresh() {}

}  // namespace geometries_screen
