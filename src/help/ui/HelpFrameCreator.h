#pragma once
// The help screen: the user manual, the tutorials and the keyword search.
#include <QWidget>

#include "ui_HelpFrame.h"

class MainWindow;

namespace help_screen {

class HelpFrameCreator : public QWidget, private Ui_HelpFrame {
  Q_OBJECT

 public:
  explicit HelpFrameCreator(MainWindow *parent);
  ~HelpFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_HelpFrame::MainFrame;

  // Runs the keyword search on the text of the search field (the search
  // button, and the Enter key while the screen is shown).
  void search_button_clicked();

  MainWindow *parent;  // the main window; not owned
};

}  // namespace help_screen
