#include "help/ui/HelpFrameCreator.h"

namespace help_screen {

HelpFrameCreator::HelpFrameCreator(MainWindow *parent_) : QWidget(nullptr), parent(parent_) {
  setupUi(this);
}

HelpFrameCreator::~HelpFrameCreator() = default;

void HelpFrameCreator::search_button_clicked() {}

}  // namespace help_screen
