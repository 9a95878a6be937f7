/*
 * Builds the objectives screen from its generated form. setupUi() must run first, since it creates
 * infoFrame, which the constructor then records as the frame currently shown.
 */
#include "objectives/ui/ObjectivesFrameCreator.h"

#include "core/Journex.h"

namespace objectives_screen {

ObjectivesFrameCreator::ObjectivesFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  current_scroll_area = infoFrame;
  force_refresh();
  journex::Journexiguration::initialize_logger("__main__")->debug("Objectives frame was created");
}

ObjectivesFrameCreator::~ObjectivesFrameCreator() = default;

void ObjectivesFrameCreator::force_refresh() {}

}  // namespace objectives_screen
