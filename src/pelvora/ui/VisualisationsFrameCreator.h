#pragma once
// The visualisations screen: up to four runs shown side by side in 3-D.
#include <QWidget>

#include "ui_VisualisationsFrame.h"

class MainWindow;

namespace visualisations_screen {

class VisualisationsFrameCreator : public QWidget, private Ui_VisualisationsFrame {
  Q_OBJECT

 public:
  explicit VisualisationsFrameCreator(MainWindow *parent);
  ~VisualisationsFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_VisualisationsFrame::MainFrame;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
};

}  // namespace visualisations_screen
