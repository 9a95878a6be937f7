#pragma once
// The settings screen: default units and the other settings, saved on change.
#include <QString>
#include <QWidget>
#include <memory>

#include "ui_SettingsFrame.h"
#include "ui_resetSettingsDialog.h"

class MainWindow;

namespace settings_screen {

class SettingsFrameCreator : public QWidget, private Ui_SettingsFrame {
  Q_OBJECT

 public:
  // Asks before every setting goes back to its default.
  class ResetSettingsPopupCreator : public QWidget, public Ui_resetSettingsDialog {
   public:
    explicit ResetSettingsPopupCreator(SettingsFrameCreator *parent);
    void accept();
    void reject();
    SettingsFrameCreator *parent;
  };

  explicit SettingsFrameCreator(MainWindow *parent);
  ~SettingsFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_SettingsFrame::ardelayComboBox;
  using Ui_SettingsFrame::coresSpinBox;
  using Ui_SettingsFrame::datadirHelpButton;
  using Ui_SettingsFrame::MainFrame;
  using Ui_SettingsFrame::NScoefSpinBox;
  using Ui_SettingsFrame::PathdataLineEdit;
  using Ui_SettingsFrame::resetSettingsButton;
  using Ui_SettingsFrame::TPPathsHelpButton;
  using Ui_SettingsFrame::UIscaleSpinBox;

  // A unit selector's handler: stores the text under its key and saves.
  void unit_settings(const char *key, const QString &value);
  void refresh_delay_settings(const QString &value);
  void cores_settings(int value);
  void NScoef_settings(double value);
  void UIscaleCoef_settings(double value);
  void force_refresh();
  void reset_settings_button_click();

  MainWindow *parent;  // the main window; not owned
  std::unique_ptr<ResetSettingsPopupCreator> reset_popup;
  int handler_calls = 0;  // how often a handler stored a value (tests)
};

}  // namespace settings_screen
