#include "models/ui/ModelsFrameCreator.h"

#include "core/Journex.h"
#include "models/ui/ModelInfoScrollAreaCreator.h"

namespace models_screen {

ModelsFrameCreator::ModelsFrameCreator(MainWindow *parent_) : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  current_scroll_area = infoFrame;
  ModelInfoScrollArea = std::make_unique<ModelInfoScrollAreaCreator>(this);
  journex::Journexiguration::initialize_logger("__main__")->debug("Models frame was created");
}

ModelsFrameCreator::~ModelsFrameCreator() = default;

void ModelsFrameCreator::force_refresh() {}

}  // namespace models_screen
