#pragma once
// The objectives screen: missions and decision matrices, the objectives tree on
// the left, one page at a time on the right.
#include <QWidget>

#include "ui_ObjectivesFrame.h"

class MainWindow;

namespace objectives_screen {

class ObjectivesFrameCreator : public QWidget, private Ui_ObjectivesFrame {
  Q_OBJECT

 public:
  explicit ObjectivesFrameCreator(MainWindow *parent);
  ~ObjectivesFrameCreator() override;

  // The widgets of the form that the pages and the main window reach.
  using Ui_ObjectivesFrame::horizontalLayout_MSA;
  using Ui_ObjectivesFrame::infoFrame;
  using Ui_ObjectivesFrame::MainFrame;
  using Ui_ObjectivesFrame::treeWidget;

  void force_refresh();

  MainWindow *parent;  // the main window; not owned
  // The frame that horizontalLayout_MSA shows: infoFrame until a page is shown.
  QWidget *current_scroll_area = nullptr;
};

}  // namespace objectives_screen
