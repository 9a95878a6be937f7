#include "settings/ui/HardwareFrameCreator.h"

#include "core/Journex.h"

namespace hardware_screen {

HardwareFrameCreator::HardwareFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  journex::Journexiguration::initialize_logger("__main__")->debug("Hardware frame was created");
}

HardwareFrameCreator::~HardwareFrameCreator() = default;

void HardwareFrameCreator::force_refresh() {}

}  // namespace hardware_screen
