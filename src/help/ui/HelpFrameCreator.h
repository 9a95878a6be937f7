#pragma once
// The help screen: the user manual in a browser, one card per tutorial, and
// the keyword search over both with its result tree.
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QSizePolicy>
#include <QWidget>
#include <vector>

#include "help/help_search.h"
#include "ui_HelpFrame.h"

class MainWindow;

namespace help_screen {

class HelpFrameCreator : public QWidget, private Ui_HelpFrame {
  Q_OBJECT

 public:
  // The program folder is the working directory that the start-up set.
  explicit HelpFrameCreator(MainWindow *parent);
  // The screen over the user manual and tutorials of `program_folder`.
  HelpFrameCreator(MainWindow *parent, const QString &program_folder);
  ~HelpFrameCreator() override;

  // The screen's top frame, which the main window shows.
  using Ui_HelpFrame::HelpTabWidget;
  using Ui_HelpFrame::MainFrame;
  using Ui_HelpFrame::ManualTextBrowser;
  using Ui_HelpFrame::searchButton;
  using Ui_HelpFrame::searchLineEdit;
  using Ui_HelpFrame::treeWidget;

  // Runs the keyword search on the text of the search field (the search
  // button, and the Enter key while the screen is shown).
  void search_button_clicked();
  // Shows the manual page or highlights the tutorial card of the clicked match.
  void tree_widget_click();
  // Puts the address of tutorial i's first page on the clipboard.
  void open_tutorial(int i);

  MainWindow *parent;  // the main window; not owned
  QString program_folder;
  QString manual_dir;  // absolute path of the user manual folder
  QIcon icon_grey_square;
  QIcon icon_green_square;
  help::HelpMatches search_results;
  std::vector<QFrame *> tuto_frames;  // owned by scrollAreaWidgetContents
  QSizePolicy sizePolicy3;
  QFont font14;

 private:
  void set_up_tuto_widgets();
};

}  // namespace help_screen
