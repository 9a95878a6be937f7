#pragma once
// The models screen: the models tree on the left, one page at a time on the
// right (the blank page, a project's panel, a model's page or the new-model
// form).  The pages are made once, with the screen; a display only changes
// their subject.
#include <QString>
#include <QWidget>
#include <memory>

#include "ui_ModelsFrame.h"

class MainWindow;

namespace models_screen {

class NewModelScrollAreaCreator;
class ModelInfoScrollAreaCreator;
class ProjectInfoScrollAreaCreator;

class ModelsFrameCreator : public QWidget, private Ui_ModelsFrame {
  Q_OBJECT

 public:
  explicit ModelsFrameCreator(MainWindow *parent);
  ~ModelsFrameCreator() override;

  // The widgets of the form that the pages and the main window reach.
  using Ui_ModelsFrame::helpUIButton;
  using Ui_ModelsFrame::horizontalLayout_MSA;
  using Ui_ModelsFrame::infoFrame;
  using Ui_ModelsFrame::label_noProject;
  using Ui_ModelsFrame::MainFrame;
  using Ui_ModelsFrame::treeWidget;

  // The page swap: `page` replaces current_scroll_area in horizontalLayout_MSA,
  // the old page is hidden, `page` shown and recorded.  Putting in the page
  // already there leaves it shown.
  void swap_panel(QWidget *page);

  // Shows label_noProject when there is no project; rebuilds the tree.
  void force_refresh();
  // Resolves the tree's selection to a project, a category or a model and
  // shows its page; always rebuilds the tree afterwards.
  void tree_view_click();
  // Show the page of the first match; a name matching nothing changes nothing.
  void display_project(const QString &project_name);
  void display_model(const QString &project_name, const QString &model_type,
                     const QString &model_name);
  // Rebuilds the tree, then puts the blank page back.
  void set_blank_frame();
  void help_button_click();

  MainWindow *parent;  // the main window; not owned
  // The widget in the right-hand area now: infoFrame or a page's infoFrame.
  QWidget *current_scroll_area = nullptr;
  std::unique_ptr<NewModelScrollAreaCreator> NewModelScrollArea;
  std::unique_ptr<ModelInfoScrollAreaCreator> ModelInfoScrollArea;
  std::unique_ptr<ProjectInfoScrollAreaCreator> ProjectInfoScrollArea;
};

}  // namespace models_screen
