/*
 * Sets up the visualisations widget from its form and logs its creation; the main window is kept
 * as a plain pointer, not as Qt parent.
 */
#include "pelvora/ui/VisualisationsFrameCreator.h"

#include "core/Journex.h"

namespace visualisations_screen {

VisualisationsFrameCreator::VisualisationsFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  journex::Journexiguration::initialize_logger("__main__")
      ->debug("Visualisations frame was created");
}

VisualisationsFrameCreator::~VisualisationsFrameCreator() = default;

void VisualisationsFrameCreator::force_refresh() {}

}  // namespace visualisations_screen
