#pragma once
// The charts screen: comparison charts of analyses and models.
#include <QWidget>

#include "ui_ChartsFrame.h"

class MainWindow;

namespace charts_screen {

class ChartsFrameCreator : public QWidget, private Ui_ChartsFrame {
  Q_OBJECT

 public:
  explicit ChartsFrameCreator(MainWindow *parent);
  ~ChartsFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_ChartsFrame::MainFrame;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
};

}  // namespace charts_screen
