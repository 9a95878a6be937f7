/*
 * Keeps one page at a time in the screen's right-hand slot and turns tree clicks, key moves and
 * button presses into page changes. A selected item goes to show_tree_item, which works out its
 * level and calls the matching display method; that one finds the object in the application's
 * lists, makes it the page's subject, swaps the page in and refreshes it. Page changes go through
 * swap_panel, which relies on current_scroll_area naming the widget that now sits in the layout.
 */
#include "projects/ui/ProjectsFrameCreator.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QUrl>

#include "analyses/ui/AnalysisInfoScrollAreaCreator.h"
#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "help/ui/help_actions.h"
#include "platform/ui/window_fit.h"
#include "projects/orphaned_runs.h"
#include "projects/project_order.h"
#include "projects/projects_log.h"
#include "projects/ui/FileChoosers.h"
#include "projects/ui/NewProjectScrollAreaCreator.h"
#include "projects/ui/PendingFormScrollArea.h"
#include "projects/ui/ProjectExportPopupCreator.h"
#include "projects/ui/ProjectImportedPopupCreator.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "runs/Run.h"
#include "runs/ui/RunInfoScrollAreaCreator.h"

namespace projects_screen {

using projects::log_debug;
using projects::log_error;

ProjectsFrameCreator::ProjectsFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  // Must be set before the first swap_panel call, which uses the pointer without a null check.
  current_scroll_area = infoFrame;
  // The pages receive this screen while it is still being built: members created further down are
  // still null then, so a page constructor must not reach for them.
  NewProjectScrollArea = std::make_unique<NewProjectScrollAreaCreator>(this);
  ProjectInfoScrollArea = std::make_unique<ProjectInfoScrollAreaCreator>(this);
  NewAnalysisScrollArea = std::make_unique<NewAnalysisScrollAreaCreator>(this, tr("New analysis"));
  AnalysisInfoScrollArea = std::make_unique<AnalysisInfoScrollAreaCreator>(this);
  RunInfoScrollArea = std::make_unique<RunInfoScrollAreaCreator>(this);

  connect(NewProjectButton, &QPushButton::clicked, this,
          &ProjectsFrameCreator::new_project_button_click);
  connect(treeWidget, &QTreeWidget::clicked, this, &ProjectsFrameCreator::tree_view_click);
  // The filter sees the tree's key presses before the tree does; eventFilter depends on that
  // order.
  treeWidget->installEventFilter(this);
  connect(exportProjectButton, &QPushButton::clicked, this,
          &ProjectsFrameCreator::export_project_button_click);
  connect(importProjectButton, &QPushButton::clicked, this,
          &ProjectsFrameCreator::import_project_button_click);
  connect(helpUIButton, &QPushButton::clicked, this, &ProjectsFrameCreator::help_button_click);
  log_debug("Projects frame was created");
}

// Defined here because the unique_ptr members need the complete page and dialog types, which the
// header only forward-declares.
ProjectsFrameCreator::~ProjectsFrameCreator() = default;

void ProjectsFrameCreator::swap_panel(QWidget *panel) {
  if (!panel) return;
  // The layout hands back the item that held the old panel: it is ours to free.
  if (panel != current_scroll_area)
    delete horizontalLayout_MF->replaceWidget(current_scroll_area, panel);
  // replaceWidget neither hides nor deletes the old panel, so it is hidden here and stays alive
  // for its next use. Hiding comes before showing: when the panel is already in place both calls
  // act on the same widget, and the reverse order would leave it hidden.
  current_scroll_area->hide();
  panel->show();
  current_scroll_area = panel;
}

void ProjectsFrameCreator::display_project(const QString &project_name) {
  for (const auto &p : app().project_list) {
    if (!p || p->name != project_name) continue;
    // The subject is set before force_refresh, which fills the page from it.
    ProjectInfoScrollArea->project = p;
    swap_panel(ProjectInfoScrollArea->infoFrame);
    ProjectInfoScrollArea->force_refresh();
    return;
  }
}

void ProjectsFrameCreator::display_analysis(const QString &project_name,
                                            const QString &analysis_name) {
  for (const auto &a : app().analysis_list) {
    // The project name is part of the match, so analyses of the same name in two projects are told
    // apart.
    if (!a || a->name != analysis_name || a->parent_project_name != project_name) continue;
    AnalysisInfoScrollArea->analysis = a;
    swap_panel(AnalysisInfoScrollArea->infoFrame);
    AnalysisInfoScrollArea->force_refresh();
    return;
  }
}

void ProjectsFrameCreator::display_run(const QString &project_name, int run_ID) {
  for (const auto &r : app().run_list) {
    if (!r || r->ID != run_ID || r->parent_project_name != project_name) continue;
    RunInfoScrollArea->run = r;
    swap_panel(RunInfoScrollArea->infoFrame);
    RunInfoScrollArea->force_refresh();
    return;
  }
}

void ProjectsFrameCreator::show_tree_item(QTreeWidgetItem *item) {
  const QString text = item ? item->text(0) : QString();
  // A null item also ends here, since it yields an empty text; the item can be dereferenced below.
  if (text.isEmpty()) return;
  QTreeWidgetItem *parent_item = item->parent();
  QTreeWidgetItem *grandparent_item = parent_item ? parent_item->parent() : nullptr;
  // The level is told by the ancestors; a deeper lookup that fails falls
  // back to the shallower one.
  bool resolved = false;
  // Two ancestors mean a run: for "run_7" below an analysis of project "wing", the grandparent
  // gives "wing" and the run with ID 7 of that project is shown.
  if (grandparent_item) {
    try {
      const QString project_name = grandparent_item->text(0);
      for (const auto &r : app().run_list) {
        if (!r || "run_" + pytext::str(r->ID) != text || r->parent_project_name != project_name)
          continue;
        log_debug("user clicked a run in the project tree-view : " + text);
        display_run(r->parent_project_name, r->ID);
        break;
      }
      // Reached with or without a match, so only an exception leads to the shallower lookup; a run
      // that is not in the list leaves the page as it was.
      resolved = true;
    } catch (const std::exception &e) {
      log_error("could not show the run " + text + ": " + QString::fromStdString(e.what()));
    }
  }
  if (!resolved && parent_item) {
    try {
      const QString project_name = parent_item->text(0);
      for (const auto &a : app().analysis_list) {
        if (!a || a->name != text || a->parent_project_name != project_name) continue;
        log_debug("user clicked an analysis in the project tree-view : " + text);
        display_analysis(a->parent_project_name, a->name);
        break;
      }
      resolved = true;
    } catch (const std::exception &e) {
      log_error("could not show the analysis " + text + ": " + QString::fromStdString(e.what()));
    }
  }
  // A top-level item has no ancestors, skips both blocks above and is looked up as a project.
  if (!resolved) {
    for (const auto &p : app().project_list) {
      if (!p || p->name != text) continue;
      log_debug("user clicked a project in the project tree-view : " + text);
      display_project(p->name);
      break;
    }
  }
}

void ProjectsFrameCreator::tree_view_click() {
  try {
    const auto selected = treeWidget->selectedItems();
    if (!selected.isEmpty()) show_tree_item(selected.front());
    // The rebuild comes after the item has been used, because the item pointer belongs to the tree
    // being rebuilt.
    rebuild_tree();
  } catch (const std::exception &e) {
    log_error("projects tree click failed: " + QString::fromStdString(e.what()));
  }
}

void ProjectsFrameCreator::rebuild_tree() {
  navigation_trees::refresh_projects_tree(treeWidget);
  // The rebuild leaves no current item: the arrow keys go on from the
  // selected one.
  const auto selected = treeWidget->selectedItems();
  // NoUpdate moves only the current item and leaves the selection untouched.
  if (!selected.isEmpty())
    treeWidget->setCurrentItem(selected.front(), 0, QItemSelectionModel::NoUpdate);
}

bool ProjectsFrameCreator::eventFilter(QObject *watched, QEvent *event) {
  if (watched == treeWidget && event->type() == QEvent::KeyPress) {
    // The tree moves its current item after this filter: look once the key
    // has been handled, and show the item it moved to.
    const QPersistentModelIndex before = treeWidget->currentIndex();
    // A zero timer fires once control is back in the event loop, after the tree has handled the
    // key. Passing this as context drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [this, before] {
      const QModelIndex now = treeWidget->currentIndex();
      // A key that moves nothing, such as Down on the last row, must not reload the page.
      if (!now.isValid() || now == before) return;
      try {
        show_tree_item(treeWidget->currentItem());
      } catch (const std::exception &e) {
        log_error("projects tree key failed: " + QString::fromStdString(e.what()));
      }
    });
  }
  // The key press is passed on, not consumed; otherwise the tree would never move its current
  // item.
  return QWidget::eventFilter(watched, event);
}

void ProjectsFrameCreator::new_project_button_click() {
  // With nothing selected, selected_project_name returns an empty string until another item is
  // picked.
  treeWidget->clearSelection();
  log_debug("user click to create a new project");
  swap_panel(NewProjectScrollArea->infoFrame);
  NewProjectScrollArea->reset_to_blank();
}

void ProjectsFrameCreator::set_blank_frame() {
  try {
    rebuild_tree();
  } catch (const std::exception &e) {
    log_error("could not rebuild the projects tree: " + QString::fromStdString(e.what()));
  }
  // Outside the try block, so the blank frame appears even when the rebuild throws.
  swap_panel(infoFrame);
}

void ProjectsFrameCreator::force_refresh() {
  try {
    projects::repair_orphaned_runs(app());
  } catch (const std::exception &e) {
    log_error("orphaned-run repair failed: " + QString::fromStdString(e.what()));
  }
  // A separate try block lets the tree be rebuilt even if the repair failed. The repair runs first
  // so that the tree is built from its result.
  try {
    rebuild_tree();
  } catch (const std::exception &e) {
    log_error("could not rebuild the projects tree: " + QString::fromStdString(e.what()));
  }
}

void ProjectsFrameCreator::refresh_after_paste() {
  try {
    projects::sort_project_list(app());
    // The pages show what they showed, with what the paste added.
    ProjectInfoScrollArea->force_refresh();
    // An analysis page that is not on show can wait: display_analysis refreshes it when it is next
    // opened.
    if (current_scroll_area == AnalysisInfoScrollArea->infoFrame)
      AnalysisInfoScrollArea->force_refresh();
  } catch (const std::exception &e) {
    log_error("could not refresh the projects screen after a paste: " +
              QString::fromStdString(e.what()));
  }
}

QString ProjectsFrameCreator::selected_project_name() const {
  const auto selected = treeWidget->selectedItems();
  if (selected.isEmpty() || !selected.front()) return {};
  QTreeWidgetItem *item = selected.front();
  while (item->parent()) item = item->parent();
  // The climb ends at the top-level item, so a run, its analysis and the project itself all give
  // the same project name.
  return item->text(0);
}

void ProjectsFrameCreator::export_project_button_click() {
  export_popup = std::make_unique<ProjectExportPopupCreator>();
  export_popup->select_project(selected_project_name());
  // Modality is set before the dialog is shown, as Qt does not apply a change to a window already
  // visible.
  export_popup->setWindowModality(Qt::ApplicationModal);
  window_fit::show_dialog(export_popup.get());
}

void ProjectsFrameCreator::import_project_button_click() {
  const QString path = open_file_chooser()(this, QStringLiteral("Load file"), QDir::homePath(),
                                           QStringLiteral("tar gunzip files (*.tar.gz)"));
  // An empty path means the chooser was cancelled; the previous import dialog is then left in
  // place.
  if (path.isEmpty()) return;
  import_popup = std::make_unique<ProjectImportedPopupCreator>(this);
  import_popup->setWindowModality(Qt::ApplicationModal);
  // The imported project takes its place in folder order (the tree shows it
  // once the dialog's OK rebuilds it).
  connect(import_popup.get(), &ProjectImportedPopupCreator::import_ended, this,
          [] { projects::sort_project_list(app()); });
  window_fit::show_dialog(import_popup.get());
  // Started last, when import_ended is already connected, so an import that ends within this call
  // still gets the list sorted.
  import_popup->import_project(path);
}

void ProjectsFrameCreator::help_button_click() {
  help::show_help_popup(this, QStringLiteral("Navigation bar"));
}

}  // namespace projects_screen
