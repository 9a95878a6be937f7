/*
 * Builds the blank panel from its generated layout and writes the given title on it; nothing else
 * happens here.
 */
#include "projects/ui/PendingFormScrollArea.h"

#include "core/Project.h"

namespace projects_screen {

PendingFormScrollArea::PendingFormScrollArea(ProjectsFrameCreator *parent_, const QString &title)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  titleLabel->setText(title);
}

PendingFormScrollArea::~PendingFormScrollArea() = default;

}  // namespace projects_screen
