#pragma once
// The models screen's model page.
#include <QWidget>
#include <memory>

#include "ui_ModelsFrame_modelInfo.h"

namespace model {
class Model;
}

namespace models_screen {

class ModelsFrameCreator;

class ModelInfoScrollAreaCreator : public QWidget, private Ui_ModelsFrame_modelInfo {
  Q_OBJECT

 public:
  explicit ModelInfoScrollAreaCreator(ModelsFrameCreator *parent,
                                      std::shared_ptr<model::Model> model = nullptr);
  ~ModelInfoScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_ModelsFrame_modelInfo::infoFrame;

  // Safe at any time, also without a model.
  void force_refresh();

  ModelsFrameCreator *parent;           // the screen; not owned
  std::shared_ptr<model::Model> model;  // none until one is displayed
};

}  // namespace models_screen
