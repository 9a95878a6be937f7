#include "geometry/ui/GeometriesFrameCreator.h"

#include "core/Journex.h"
#include "geometry/ui/ConfigurationInfoScrollAreaCreator.h"
#include "geometry/ui/GeometryInfoScrollAreaCreator.h"
#include "geometry/ui/NewGeometryScrollAreaCreator.h"
#include "geometry/ui/ProjectInfoScrollAreaCreator.h"

namespace geometries_screen {

GeometriesFrameCreator::GeometriesFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  current_scroll_area = infoFrame;
  ProjectInfoScrollArea = std::make_unique<ProjectInfoScrollAreaCreator>(this);
  NewGeometryScrollArea = std::make_unique<NewGeometryScrollAreaCreator>(this);
  GeometryInfoScrollArea = std::make_unique<GeometryInfoScrollAreaCreator>(this);
  ConfigurationInfoScrollArea = std::make_unique<ConfigurationInfoScrollAreaCreator>(this);
  journex::Journexiguration::initialize_logger("__main__")->debug("Geometries frame was created");
}

GeometriesFrameCreator::~GeometriesFrameCreator() = default;

void GeometriesFrameCreator::force_refresh() {}

void GeometriesFrameCreator::tree_view_click_confirmed() {}

}  // namespace geometries_screen
