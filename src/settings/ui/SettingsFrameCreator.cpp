#include "settings/ui/SettingsFrameCreator.h"

#include "core/Journex.h"

namespace settings_screen {

SettingsFrameCreator::SettingsFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  journex::Journexiguration::initialize_logger("__main__")->debug("Settings frame was created");
}

SettingsFrameCreator::~SettingsFrameCreator() = default;

void SettingsFrameCreator::force_refresh() {}

}  // namespace settings_screen
