/*
 * Builds the analysis page from its generated form and holds the screen pointer and the shared
 * analysis, without filling any widget from them.
 */
#include "analyses/ui/AnalysisInfoScrollAreaCreator.h"

#include "core/Project.h"

namespace projects_screen {

AnalysisInfoScrollAreaCreator::AnalysisInfoScrollAreaCreator(
    ProjectsFrameCreator *parent_, std::shared_ptr<project::Analysis> analysis_)
    : QWidget(nullptr), parent(parent_), analysis(std::move(analysis_)) {
  setupUi(this);
}

AnalysisInfoScrollAreaCreator::~AnalysisInfoScrollAreaCreator() = default;

void AnalysisInfoScrollAreaCreator::force_refresh() {}

}  // namespace projects_screen
