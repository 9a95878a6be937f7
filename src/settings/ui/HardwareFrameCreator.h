#pragma once
// The hardware screen: the computers of the cluster and their load.
#include <QWidget>

#include "ui_HardwareFrame.h"

class MainWindow;

namespace hardware_screen {

class HardwareFrameCreator : public QWidget, private Ui_HardwareFrame {
  Q_OBJECT

 public:
  explicit HardwareFrameCreator(MainWindow *parent);
  ~HardwareFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_HardwareFrame::MainFrame;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
};

}  // namespace hardware_screen
