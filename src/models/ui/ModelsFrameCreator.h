#pragma once
// The models screen: the models tree on the left, one page at a time on the right.
#include <QWidget>
#include <memory>

#include "ui_ModelsFrame.h"

class MainWindow;

namespace models_screen {

class ModelInfoScrollAreaCreator;

class ModelsFrameCreator : public QWidget, private Ui_ModelsFrame {
  Q_OBJECT

 public:
  explicit ModelsFrameCreator(MainWindow *parent);
  ~ModelsFrameCreator() override;

  // The widgets of the form that the pages and the main window reach.
  using Ui_ModelsFrame::horizontalLayout_MSA;
  using Ui_ModelsFrame::infoFrame;
  using Ui_ModelsFrame::MainFrame;
  using Ui_ModelsFrame::treeWidget;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
  std::unique_ptr<ModelInfoScrollAreaCreator> ModelInfoScrollArea;
  // The frame that horizontalLayout_MSA shows: infoFrame until a page is shown.
  QWidget *current_scroll_area = nullptr;
};

}  // namespace models_screen
