#pragma once
// The settings screen: default units and the other settings.
#include <QWidget>

#include "ui_SettingsFrame.h"

class MainWindow;

namespace settings_screen {

class SettingsFrameCreator : public QWidget, private Ui_SettingsFrame {
  Q_OBJECT

 public:
  explicit SettingsFrameCreator(MainWindow *parent);
  ~SettingsFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_SettingsFrame::MainFrame;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
};

}  // namespace settings_screen
