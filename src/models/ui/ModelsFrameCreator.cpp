/*
 * Runs the models screen by keeping one page at a time in the right-hand area beside a tree of
 * projects and models. A tree click is resolved to a project or model in the application state,
 * which is handed to the matching page; that page is swapped in and then refreshed. The pages are
 * built once and reused, so what they show depends on the project or model last assigned to them.
 * current_scroll_area ties the swaps together: it must name the widget that horizontalLayout_MSA
 * holds at that moment.
 */
#include "models/ui/ModelsFrameCreator.h"

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Model.h"
#include "core/Project.h"
#include "help/ui/help_actions.h"
#include "models/models_log.h"
#include "models/ui/ModelInfoScrollAreaCreator.h"
#include "models/ui/NewModelScrollAreaCreator.h"
#include "models/ui/ProjectInfoScrollAreaCreator.h"

namespace models_screen {

using models::log_debug;
using models::log_error;

ModelsFrameCreator::ModelsFrameCreator(MainWindow *parent_) : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  // Must be set before the first swap_panel call, which dereferences it to find the widget to
  // replace.
  current_scroll_area = infoFrame;
  NewModelScrollArea = std::make_unique<NewModelScrollAreaCreator>(this);
  ModelInfoScrollArea = std::make_unique<ModelInfoScrollAreaCreator>(this);
  ProjectInfoScrollArea = std::make_unique<ProjectInfoScrollAreaCreator>(this);
  connect(treeWidget, &QTreeWidget::clicked, this, &ModelsFrameCreator::tree_view_click);
  connect(helpUIButton, &QPushButton::clicked, this, &ModelsFrameCreator::help_button_click);
  log_debug("Models frame was created");
}

// Defined here, where the page classes are complete types, as destroying them through smart
// pointers requires.
ModelsFrameCreator::~ModelsFrameCreator() = default;

void ModelsFrameCreator::swap_panel(QWidget *page) {
  if (!page) return;
  if (page != current_scroll_area)
    delete horizontalLayout_MSA->replaceWidget(current_scroll_area, page);  // the old item is ours
  // Hiding comes before showing so that a page swapped with itself ends up visible. The replaced
  // page is only hidden, not destroyed, and can be swapped in again later.
  current_scroll_area->hide();
  page->show();
  current_scroll_area = page;
}

void ModelsFrameCreator::force_refresh() {
  label_noProject->setVisible(app().project_list.empty());
  navigation_trees::refresh_models_tree(treeWidget);
}

// The first project with this name wins; without a match, the current page and its project stay as
// they are.
void ModelsFrameCreator::display_project(const QString &project_name) {
  for (const auto &p : app().project_list) {
    if (!p || p->name != project_name) continue;
    ProjectInfoScrollArea->project = p;
    swap_panel(ProjectInfoScrollArea->infoFrame);
    ProjectInfoScrollArea->force_refresh();
    return;
  }
}

void ModelsFrameCreator::display_model(const QString &project_name, const QString &model_type,
                                       const QString &model_name) {
  for (const auto &m : app().model_list) {
    if (!m || m->name != model_name || m->type != model_type ||
        m->parent_project_name != project_name)
      continue;
    // Assigned before the refresh, which fills the page from this pointer.
    ModelInfoScrollArea->model = m;
    swap_panel(ModelInfoScrollArea->infoFrame);
    ModelInfoScrollArea->force_refresh();
    return;
  }
}

void ModelsFrameCreator::set_blank_frame() {
  navigation_trees::refresh_models_tree(treeWidget);
  swap_panel(infoFrame);
}

void ModelsFrameCreator::tree_view_click() {
  try {
    QTreeWidgetItem *item = nullptr;
    QString text;
    const auto selected = treeWidget->selectedItems();
    if (!selected.isEmpty() && selected.front()) {
      item = selected.front();
      text = item->text(0);
    }
    if (!text.isEmpty()) {
      // For example, an item "A" under "B" under "P" is looked up as model "A" of project "P",
      // while "B" itself opens project "P".
      QTreeWidgetItem *parent_item = item->parent();
      QTreeWidgetItem *grandparent_item = parent_item ? parent_item->parent() : nullptr;
      // The level is told by the ancestors; a deeper lookup that fails falls
      // back to the shallower one.
      bool resolved = false;
      if (grandparent_item) {
        try {
          const QString project_name = grandparent_item->text(0);
          for (const auto &m : app().model_list) {
            if (!m || m->name != text || m->parent_project_name != project_name) continue;
            log_debug("user clicked a model in the model tree-view : " + text);
            display_model(m->parent_project_name, m->type, m->name);
            break;
          }
          // Set even when no model matched, so only an exception leads to the project lookup
          // below.
          resolved = true;
        } catch (const std::exception &e) {
          log_error("could not show the model " + text + ": " + QString::fromStdString(e.what()));
        }
      }
      if (!resolved && parent_item) {
        try {
          const QString project_name = parent_item->text(0);
          for (const auto &p : app().project_list) {
            if (!p || p->name != project_name) continue;
            log_debug("user clicked a category within the project in the model tree-view : " +
                      project_name);
            display_project(p->name);
            break;
          }
          resolved = true;
        } catch (const std::exception &e) {
          log_error("could not show the project " + parent_item->text(0) + ": " +
                    QString::fromStdString(e.what()));
        }
      }
      if (!resolved) {
        // Reached for top-level items, whose own text is the project name, or after the deeper
        // lookups threw.
        for (const auto &p : app().project_list) {
          if (!p || p->name != text) continue;
          log_debug("user clicked a project in the model tree-view : " + text);
          display_project(p->name);
          break;
        }
      }
    }
    navigation_trees::refresh_models_tree(treeWidget);
  } catch (const std::exception &e) {
    // Exceptions must not escape a slot into Qt's event loop, so they end here as a log entry.
    log_error("models tree click failed: " + QString::fromStdString(e.what()));
  }
}

void ModelsFrameCreator::help_button_click() {
  help::show_help_popup(MainFrame, QStringLiteral("Navigation bar"));
}

}  // namespace models_screen
