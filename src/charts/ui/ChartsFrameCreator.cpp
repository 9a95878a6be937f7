/*
 * Sets up the charts screen from its generated form, keeps a pointer to the main window and logs
 * the creation.
 */
#include "charts/ui/ChartsFrameCreator.h"

#include "core/Journex.h"

namespace charts_screen {

ChartsFrameCreator::ChartsFrameCreator(MainWindow *parent_) : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  journex::Journexiguration::initialize_logger("__main__")->debug("Charts frame was created");
}

ChartsFrameCreator::~ChartsFrameCreator() = default;

void ChartsFrameCreator::force_refresh() {}

}  // namespace charts_screen
