#pragma once
// The queue screen: the queued runs and the machines that process them.
#include <QWidget>

#include "ui_QueueFrame.h"

class MainWindow;

namespace queue_screen {

class QueueFrameCreator : public QWidget, private Ui_QueueFrame {
  Q_OBJECT

 public:
  explicit QueueFrameCreator(MainWindow *parent);
  ~QueueFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_QueueFrame::MainFrame;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
};

}  // namespace queue_screen
