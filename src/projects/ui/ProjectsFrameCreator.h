#pragma once
// The projects screen: the projects tree on the left and, on the right, one
// slot that always shows exactly one panel: the blank frame, the new-project
// form, the project information panel, the new-analysis form, the analysis
// page or the run page.  The panels are made once, with the screen; a display
// only changes their subject.
#include <QString>
#include <QWidget>
#include <memory>

#include "ui_ProjectsFrame.h"

class MainWindow;
class QTreeWidgetItem;

namespace projects_screen {

class PendingFormScrollArea;
class NewProjectScrollAreaCreator;
class ProjectInfoScrollAreaCreator;
class AnalysisInfoScrollAreaCreator;
class RunInfoScrollAreaCreator;
class ProjectExportPopupCreator;
class ProjectImportedPopupCreator;

class ProjectsFrameCreator : public QWidget, private Ui_ProjectsFrame {
  Q_OBJECT

 public:
  // A blank stand-in until the new-analysis form is built.
  using NewAnalysisScrollAreaCreator = PendingFormScrollArea;

  explicit ProjectsFrameCreator(MainWindow *parent);
  ~ProjectsFrameCreator() override;

  // The widgets of the form that the pages, the main window and the other
  // screens reach.
  using Ui_ProjectsFrame::exportProjectButton;
  using Ui_ProjectsFrame::helpUIButton;
  using Ui_ProjectsFrame::horizontalLayout_MF;
  using Ui_ProjectsFrame::importProjectButton;
  using Ui_ProjectsFrame::infoFrame;
  using Ui_ProjectsFrame::MainFrame;
  using Ui_ProjectsFrame::NewProjectButton;
  using Ui_ProjectsFrame::treeWidget;

  // The panel swap: `panel` replaces current_scroll_area in horizontalLayout_MF,
  // the old panel is hidden, `panel` shown and recorded.  Putting in the panel
  // already there leaves it shown.
  void swap_panel(QWidget *panel);

  // Resolves the tree's selection to a project, analysis or run and shows it;
  // always rebuilds the tree afterwards.
  void tree_view_click();
  // Shows the page of the project, analysis or run that `item` stands for
  // (found by its text and its ancestors' texts); nothing for no match.
  void show_tree_item(QTreeWidgetItem *item);
  // Rebuilds the tree, keeping the selected item current for the arrow keys.
  void rebuild_tree();
  // Show the panel of the first match; a name or ID matching nothing changes nothing.
  void display_project(const QString &project_name);
  void display_analysis(const QString &project_name, const QString &analysis_name);
  void display_run(const QString &project_name, int run_ID);
  void new_project_button_click();
  // Rebuilds the tree, then puts the blank frame back.
  void set_blank_frame();
  // Gathers orphaned runs into their project's "Orphaned runs" analysis, then
  // rebuilds the tree.
  void force_refresh();
  // After a paste on any tree screen, before that tree is rebuilt: a pasted
  // project takes its place in folder order, and the project page (and the
  // analysis page on show) show the pasted objects.
  void refresh_after_paste();
  // The project of the tree's selected item (the item itself, or the project
  // above it); "" without a selection.
  QString selected_project_name() const;
  void export_project_button_click();
  void import_project_button_click();
  void help_button_click();

  MainWindow *parent;  // the main window; not owned

 protected:
  // Arrow keys (and every other key that moves the tree's current item) show
  // the item they move to, as a click does.
  bool eventFilter(QObject *watched, QEvent *event) override;

 public:
  // The widget in the right-hand slot now: infoFrame or a panel's infoFrame.
  QWidget *current_scroll_area = nullptr;
  std::unique_ptr<NewProjectScrollAreaCreator> NewProjectScrollArea;
  std::unique_ptr<ProjectInfoScrollAreaCreator> ProjectInfoScrollArea;
  std::unique_ptr<NewAnalysisScrollAreaCreator> NewAnalysisScrollArea;
  std::unique_ptr<AnalysisInfoScrollAreaCreator> AnalysisInfoScrollArea;
  std::unique_ptr<RunInfoScrollAreaCreator> RunInfoScrollArea;
  // The dialogs opened last (each click replaces its dialog).
  std::unique_ptr<ProjectExportPopupCreator> export_popup;
  std::unique_ptr<ProjectImportedPopupCreator> import_popup;
};

}  // namespace projects_screen
