#include "runs/ui/QueueFrameCreator.h"

#include "core/Journex.h"

namespace queue_screen {

QueueFrameCreator::QueueFrameCreator(MainWindow *parent_) : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  journex::Journexiguration::initialize_logger("__main__")->debug("Queue frame was created");
}

QueueFrameCreator::~QueueFrameCreator() = default;

void QueueFrameCreator::force_refresh() {}

}  // namespace queue_screen
