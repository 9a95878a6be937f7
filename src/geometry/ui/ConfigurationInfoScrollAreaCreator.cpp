#include "geometry/ui/ConfigurationInfoScrollAreaCreator.h"

#include "core/Configuration.h"

namespace geometries_screen {

ConfigurationInfoScrollAreaCreator::ConfigurationInfoScrollAreaCreator(
    GeometriesFrameCreator *parent_, std::shared_ptr<geometry::Configuration> configuration_)
    : QWidget(nullptr), parent(parent_), configuration(std::move(configuration_)) {
  setupUi(this);
}

ConfigurationInfoScrollAreaCreator::~ConfigurationInfoScrollAreaCreator() = default;

void ConfigurationInfoScrollAreaCreator::force_refresh() {}

}  // namespace geometries_screen
