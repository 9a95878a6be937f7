/*
 * Sets up the page's widgets from the generated form and stores the parent, which it does not own,
 * and the run, which may be null.
 */
#include "runs/ui/RunInfoScrollAreaCreator.h"

#include "runs/Run.h"

namespace projects_screen {

RunInfoScrollAreaCreator::RunInfoScrollAreaCreator(ProjectsFrameCreator *parent_,
                                                   std::shared_ptr<run::Run> run_)
    : QWidget(nullptr), parent(parent_), run(std::move(run_)) {
  setupUi(this);
}

RunInfoScrollAreaCreator::~RunInfoScrollAreaCreator() = default;

void RunInfoScrollAreaCreator::force_refresh() {}

}  // namespace projects_screen
