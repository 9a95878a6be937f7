/*
 * Runs a screen on which a click in the tree decides which panel is shown. The click goes to
 * tree_view_click(), which either asks about unsaved parts or goes straight on to
 * tree_view_click_confirmed(); that one tells the kind of item by its depth and calls the matching
 * display method. The display methods find the object in the application's lists, hand it to its
 * panel, put the panel in place with swap_panel() and refresh it. `current_scroll_area` must name
 * the frame that is in the layout, since swap_panel() replaces that one.
 */
#include "geometry/ui/GeometriesFrameCreator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Journex.h"
#include "core/Project.h"
#include "geometry/ui/ConfigurationInfoScrollAreaCreator.h"
#include "geometry/ui/GeometryInfoScrollAreaCreator.h"
#include "geometry/ui/NewGeometryScrollAreaCreator.h"
#include "geometry/ui/ProjectInfoScrollAreaCreator.h"
#include "geometry/ui/window_placement.h"
#include "help/ui/help_actions.h"

namespace geometries_screen {

namespace {

journex::Logger &screen_logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

// A function-local static, so a factory can be set before the first screen exists; all screens
// share it.
GeometriesFrameCreator::WarningFactory &warning_factory() {
  static GeometriesFrameCreator::WarningFactory factory;
  return factory;
}

// The screen's own confirmation, used when the main window gave no factory.
class UnsavedGeometryWarning : public QWidget {
 public:
  UnsavedGeometryWarning(GeometriesFrameCreator *screen, const QString &text)
      : QWidget(nullptr), screen_(screen) {
    setWindowTitle(QStringLiteral("Warning"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setObjectName("warningLabel");
    layout->addWidget(label);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cancelButton");
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("okButton");
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // close() leaves the object in the screen's `warning_popup`, so it is still alive while the
    // click goes on to display the item.
    connect(ok, &QPushButton::clicked, this, [this] {
      close();
      screen_->tree_view_click_confirmed();
    });
    // The click has already moved the selection, so cancelling selects the row of the form's
    // project again. setSelected() does not emit clicked(), so this raises no new warning. Without
    // a project, every top-level row is deselected.
    connect(cancel, &QPushButton::clicked, this, [this] {
      QTreeWidgetItem *root = screen_->treeWidget->invisibleRootItem();
      const auto &project = screen_->NewGeometryScrollArea->project;
      for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem *row = root->child(i);
        row->setSelected(project && row->text(0) == project->name);
      }
      close();
    });
  }

 private:
  GeometriesFrameCreator *screen_;
};

}  // namespace

void GeometriesFrameCreator::set_warning_factory(WarningFactory factory) {
  warning_factory() = std::move(factory);
}

GeometriesFrameCreator::GeometriesFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  // Set before any click can reach swap_panel(), which dereferences it.
  current_scroll_area = infoFrame;
  ProjectInfoScrollArea = std::make_unique<ProjectInfoScrollAreaCreator>(this);
  NewGeometryScrollArea = std::make_unique<NewGeometryScrollAreaCreator>(this);
  GeometryInfoScrollArea = std::make_unique<GeometryInfoScrollAreaCreator>(this);
  ConfigurationInfoScrollArea = std::make_unique<ConfigurationInfoScrollAreaCreator>(this);
  connect(treeWidget, &QTreeWidget::clicked, this, [this] {
    // An exception must not leave a slot and pass through Qt's event loop, so a failed click is
    // logged and the screen carries on.
    try {
      tree_view_click();
    } catch (const std::exception &e) {
      screen_logger()->error("geometries tree click failed: {}", e.what());
    }
  });
  connect(helpUIButton, &QPushButton::clicked, this,
          [this] { help::show_help_popup(this, QStringLiteral("Navigation bar")); });
  screen_logger()->debug("Geometries frame was created");
}

GeometriesFrameCreator::~GeometriesFrameCreator() = default;

void GeometriesFrameCreator::force_refresh() {
  label_noProject->setVisible(app().project_list.empty());
  navigation_trees::refresh_geometries_tree(treeWidget);
}

void GeometriesFrameCreator::tree_view_click() {
  // Parts count only while the form is on display; parts left in a form that is not shown raise no
  // warning.
  const bool form_shown = current_scroll_area == NewGeometryScrollArea->infoFrame;
  if (form_shown && NewGeometryScrollArea->has_unsaved_parts()) {
    const QString text = QStringLiteral(
        "You are about to discard some unsaved data.\n Do you want to leave the geometry creation "
        "screen?");
    // Assigning destroys the previous warning. show() does not wait for an answer, so this method
    // returns and the rest happens in the new warning's own handlers.
    warning_popup = warning_factory() ? warning_factory()(this, text)
                                      : std::make_unique<UnsavedGeometryWarning>(this, text);
    // Must come before show(): changing the modality of a visible window has no effect.
    warning_popup->setWindowModality(Qt::ApplicationModal);
    place_window(warning_popup.get(), this);
    warning_popup->show();
    return;
  }
  tree_view_click_confirmed();
}

void GeometriesFrameCreator::tree_view_click_confirmed() {
  QString text;
  QTreeWidgetItem *item = nullptr;
  const QModelIndexList selected = treeWidget->selectionModel()
                                       ? treeWidget->selectionModel()->selectedIndexes()
                                       : QModelIndexList{};
  if (!selected.isEmpty()) {
    item = treeWidget->itemFromIndex(selected.front());
    if (item) text = item->text(0);
  }
  if (!text.isEmpty()) {
    // The depth gives the kind: no parent means a project, a parent alone a geometry, a
    // grandparent as well a configuration. So "c1" under "wing" under "P1" is looked up by all
    // three names, because another geometry may have a "c1" too.
    QTreeWidgetItem *parent_item = item->parent();
    QTreeWidgetItem *grandparent_item = parent_item ? parent_item->parent() : nullptr;
    bool project_step = parent_item == nullptr;
    if (grandparent_item) {
      // A configuration: its geometry and project are the item's ancestors.
      for (const auto &c : app().configuration_list) {
        if (!c || c->name != text || c->parent_geometry_name != parent_item->text(0) ||
            c->parent_project_name != grandparent_item->text(0))
          continue;
        screen_logger()->debug("user clicked a configuration in the geometry tree-view : {}",
                               text.toStdString());
        display_configuration(c->parent_project_name, c->parent_geometry_name, c->name);
        break;
      }
    } else if (parent_item) {
      for (const auto &g : app().geometry_list) {
        if (!g || g->name != text || g->parent_project_name != parent_item->text(0)) continue;
        screen_logger()->debug("user clicked an geometry in the geometry tree-view : {}",
                               text.toStdString());
        display_geometry(g->parent_project_name, g->name);
        break;
      }
    }
    if (project_step) {
      for (const auto &p : app().project_list) {
        if (!p || p->name != text) continue;
        screen_logger()->debug("user clicked a project in the geometry tree-view : {}",
                               text.toStdString());
        display_project(p->name);
        break;
      }
    }
  }
  // Comes last, because a refresh may replace `item` and the ancestors read above. It also runs
  // when nothing was selected.
  navigation_trees::refresh_geometries_tree(treeWidget);
}

void GeometriesFrameCreator::swap_panel(QWidget *panel) {
  if (!panel) return;
  // replaceWidget() hands the old layout item to the caller, hence the delete. The old panel
  // itself lives on and has to be hidden, as leaving a layout does not hide a widget. If `panel`
  // is already the one shown, nothing is replaced, and hide() followed by show() leaves it
  // visible.
  if (panel != current_scroll_area)
    delete horizontalLayout_MSA->replaceWidget(current_scroll_area, panel);
  current_scroll_area->hide();
  panel->show();
  current_scroll_area = panel;
}

// The panel gets its project before it is refreshed, so that it draws the new one. An unknown name
// leaves the screen as it is.
void GeometriesFrameCreator::display_project(const QString &project_name) {
  for (const auto &p : app().project_list) {
    if (!p || p->name != project_name) continue;
    ProjectInfoScrollArea->project = p;
    swap_panel(ProjectInfoScrollArea->infoFrame);
    ProjectInfoScrollArea->force_refresh();
    return;
  }
}

// Both names must match, so geometries called "wing" in two projects are told apart.
void GeometriesFrameCreator::display_geometry(const QString &project_name,
                                              const QString &geometry_name) {
  for (const auto &g : app().geometry_list) {
    if (!g || g->name != geometry_name || g->parent_project_name != project_name) continue;
    GeometryInfoScrollArea->geometry = g;
    swap_panel(GeometryInfoScrollArea->infoFrame);
    GeometryInfoScrollArea->force_refresh();
    return;
  }
}

void GeometriesFrameCreator::display_configuration(const QString &project_name,
                                                   const QString &geometry_name,
                                                   const QString &config_name) {
  for (const auto &c : app().configuration_list) {
    if (!c || c->name != config_name || c->parent_geometry_name != geometry_name ||
        c->parent_project_name != project_name)
      continue;
    ConfigurationInfoScrollArea->configuration = c;
    swap_panel(ConfigurationInfoScrollArea->infoFrame);
    ConfigurationInfoScrollArea->force_refresh();
    return;
  }
}

void GeometriesFrameCreator::set_blank_frame() {
  navigation_trees::refresh_geometries_tree(treeWidget);
  swap_panel(infoFrame);
}

}  // namespace geometries_screen
