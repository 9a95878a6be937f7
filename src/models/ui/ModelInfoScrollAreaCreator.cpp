#include "models/ui/ModelInfoScrollAreaCreator.h"

#include "core/Model.h"

namespace models_screen {

ModelInfoScrollAreaCreator::ModelInfoScrollAreaCreator(ModelsFrameCreator *parent_,
                                                       std::shared_ptr<model::Model> model_)
    : QWidget(nullptr), parent(parent_), model(std::move(model_)) {
  setupUi(this);
}

ModelInfoScrollAreaCreator::~ModelInfoScrollAreaCreator() = default;

void ModelInfoScrollAreaCreator::force_refresh() {}

}  // namespace models_screen
