/*
 * Implements copy and paste for the objects shown in the navigation trees. The tree items supply
 * only texts, so both actions read the selected item's name and those of its ancestors and look
 * the object up in AppState by these names. Copy leaves a shared pointer and the tree it came from
 * with the caller; paste takes both back, requires that the same tree is visible, finds a
 * destination from the current selection and calls the paste function for the object's type. A
 * successful paste then rebuilds the tree. Exceptions derived from std::exception end in the log,
 * not in the key handler's caller.
 */
#include "app/trees/clipboard.h"

#include <QItemSelectionModel>
#include <QTreeWidgetItem>
#include <exception>
#include <string>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "objectives/Objecti.h"

namespace clipboard {

namespace {

// Selects the lookup rules: the same level means a different kind of object in each tree.
enum class Screen { None, Projects, Geometries, Models, Objectives };

struct Visible {
  Screen screen = Screen::None;
  QTreeWidget *tree = nullptr;
};

// The tree screen shown now, compared in the order projects, geometries,
// models, objectives.
Visible visible_tree_screen(const TreeScreens &s) {
  // Tested first because a frame pointer in `s` that is null would otherwise compare equal to a
  // null current_frame and pick a screen.
  if (s.current_frame == nullptr) return {};
  if (s.current_frame == s.projects_frame) return {Screen::Projects, s.projects_tree};
  if (s.current_frame == s.geometries_frame) return {Screen::Geometries, s.geometries_tree};
  if (s.current_frame == s.models_frame) return {Screen::Models, s.models_tree};
  if (s.current_frame == s.objectives_frame) return {Screen::Objectives, s.objectives_tree};
  return {};
}

// The selected item's texts: its own, its parent's and its grandparent's, and
// its level (1 top-level, 2, 3 deeper).  Level 0: nothing selected, or an item
// whose text is empty.
struct Selection {
  int level = 0;
  QString item_name, parent_name, grand_parent_name;
};

// Finds the level by walking up the parents. In the geometries tree, a configuration "flap10"
// under geometry "wing" of project "P1" gives level 3 with item_name "flap10", parent_name "wing"
// and grand_parent_name "P1". The early returns leave the names of missing ancestors empty.
Selection read_selection(QTreeWidget *tree) {
  Selection s;
  if (tree == nullptr || tree->selectionModel() == nullptr) return s;
  const QModelIndexList indexes = tree->selectionModel()->selectedIndexes();
  if (indexes.isEmpty()) return s;
  // Only the first selected index counts; further selected rows are ignored by both copy and
  // paste.
  QTreeWidgetItem *item = tree->itemFromIndex(indexes.first());
  if (item == nullptr || item->text(0).isEmpty()) return s;
  s.item_name = item->text(0);
  QTreeWidgetItem *parent = item->parent();
  if (parent == nullptr) {
    s.level = 1;
    return s;
  }
  s.parent_name = parent->text(0);
  QTreeWidgetItem *grand_parent = parent->parent();
  if (grand_parent == nullptr) {
    s.level = 2;
    return s;
  }
  s.grand_parent_name = grand_parent->text(0);
  s.level = 3;
  return s;
}

// Walks the list in order and returns the first match, so with duplicate names the earliest entry
// wins. The result shares ownership with the list. Each pointer in the list is dereferenced and
// must not be null.
template <typename T, typename Match>
std::shared_ptr<T> first_of(const std::vector<std::shared_ptr<T>> &list, Match match) {
  for (const auto &object : list)
    if (match(*object)) return object;
  return nullptr;
}

std::shared_ptr<project::Project> project_named(const AppState &state, const QString &name) {
  return first_of(state.project_list, [&](const project::Project &p) { return p.name == name; });
}

// Two projects may each have an analysis of the same name, so the project name is part of the key.
std::shared_ptr<project::Analysis> analysis_named(const AppState &state, const QString &name,
                                                  const QString &project_name) {
  return first_of(state.analysis_list, [&](const project::Analysis &a) {
    return a.name == name && a.parent_project_name == project_name;
  });
}

std::shared_ptr<geometry::Geometry> geometry_named(const AppState &state, const QString &name,
                                                   const QString &project_name) {
  return first_of(state.geometry_list, [&](const geometry::Geometry &g) {
    return g.name == name && g.parent_project_name == project_name;
  });
}

// Turns a failed lookup into the empty alternative. A variant built here therefore never holds a
// null pointer, which lets log_copy and the paste branches dereference without a test.
template <typename T>
SelectedObject as_selected(const std::shared_ptr<T> &object) {
  if (!object) return std::monostate{};
  return object;
}

// Applies the same null rule to the variant for destinations, which is a separate type.
template <typename T>
PasteDestination as_destination(const std::shared_ptr<T> &object) {
  if (!object) return std::monostate{};
  return object;
}

// Maps screen and level to the object the item stands for. An item whose object is no longer in
// `state` gives the empty alternative, the same as no selection.
SelectedObject copied_object(Screen screen, const Selection &s, const AppState &state) {
  if (s.level == 0) return std::monostate{};
  switch (screen) {
    case Screen::Projects:
      if (s.level == 1) return as_selected(project_named(state, s.item_name));
      if (s.level == 2) return as_selected(analysis_named(state, s.item_name, s.parent_name));
      return std::monostate{};  // runs are not copied
    case Screen::Geometries:
      if (s.level == 1) return as_selected(project_named(state, s.item_name));
      if (s.level == 2) return as_selected(geometry_named(state, s.item_name, s.parent_name));
      // The configuration is matched on all three names, since the same configuration name can
      // occur under several geometries or projects.
      return as_selected(first_of(state.configuration_list, [&](const geometry::Configuration &c) {
        return c.name == s.item_name && c.parent_geometry_name == s.parent_name &&
               c.parent_project_name == s.grand_parent_name;
      }));
    // The levels here are project, category and model, so for a model parent_name holds the
    // category and the project is in grand_parent_name.
    case Screen::Models:
      if (s.level == 1) return as_selected(project_named(state, s.item_name));
      if (s.level == 2) return std::monostate{};  // model categories are not copied
      // The category the model is shown under plays no part.
      return as_selected(first_of(state.model_list, [&](const model::Model &m) {
        return m.name == s.item_name && m.parent_project_name == s.grand_parent_name;
      }));
    case Screen::Objectives:
      // Objectives have no parent in the lookup, so the name alone decides, at whatever level the
      // item sits.
      return as_selected(first_of(state.objectives_list, [&](const objectives::Objecti &o) {
        return o.name == s.item_name;
      }));
    case Screen::None:
      break;
  }
  return std::monostate{};
}

// Differs from copied_object in that an item which cannot hold the pasted object stands for the
// container above it. With a configuration selected, the destination is its geometry, so a paste
// lands beside the selected item.
PasteDestination paste_destination(Screen screen, const Selection &s, const AppState &state) {
  if (s.level == 0) return std::monostate{};
  switch (screen) {
    case Screen::Projects:
      if (s.level == 1) return as_destination(project_named(state, s.item_name));
      if (s.level == 2) return as_destination(analysis_named(state, s.item_name, s.parent_name));
      // A run is selected here: its parent item names the analysis and its grandparent the
      // project.
      return as_destination(analysis_named(state, s.parent_name, s.grand_parent_name));
    case Screen::Geometries:
      if (s.level == 1) return as_destination(project_named(state, s.item_name));
      if (s.level == 2) return as_destination(geometry_named(state, s.item_name, s.parent_name));
      return as_destination(geometry_named(state, s.parent_name, s.grand_parent_name));
    case Screen::Models:
      if (s.level == 1) return as_destination(project_named(state, s.item_name));
      // A category is no object of its own, so both a category and a model below it lead to their
      // project.
      if (s.level == 2) return as_destination(project_named(state, s.parent_name));
      return as_destination(project_named(state, s.grand_parent_name));
    case Screen::Objectives:
    case Screen::None:
      break;
  }
  return std::monostate{};
}

void log_copy(const SelectedObject &object) {
  QString line;
  // get_if gives null unless the variant holds exactly that type, so at most one branch matches
  // and their order does not matter. The empty alternative falls through to the return and logs
  // nothing.
  if (const auto *p = std::get_if<std::shared_ptr<project::Project>>(&object))
    line = "user copied a project: " + (*p)->name;
  else if (const auto *a = std::get_if<std::shared_ptr<project::Analysis>>(&object))
    line = "user copied an analysis: " + (*a)->parent_project_name + " / " + (*a)->name;
  else if (const auto *g = std::get_if<std::shared_ptr<geometry::Geometry>>(&object))
    line = "user copied a geometry: " + (*g)->parent_project_name + " / " + (*g)->name;
  else if (const auto *c = std::get_if<std::shared_ptr<geometry::Configuration>>(&object))
    line = "user copied a configuration: " + (*c)->parent_project_name + " / " +
           (*c)->parent_geometry_name + " / " + (*c)->name;
  else if (const auto *m = std::get_if<std::shared_ptr<model::Model>>(&object))
    line = "user copied a model: " + (*m)->parent_project_name + " / " + (*m)->name;
  else if (const auto *o = std::get_if<std::shared_ptr<objectives::Objecti>>(&object))
    line = "user copied a objectives definition: " + (*o)->name;
  else
    return;
  logger()->debug("{}", line.toStdString());
}

// The rebuild of the tree the paste happened in, by the screen it belongs to.
void refresh_tree(Screen screen, QTreeWidget *tree, AppState &state) {
  switch (screen) {
    case Screen::Projects:
      navigation_trees::refresh_projects_tree(tree, state);
      break;
    case Screen::Geometries:
      navigation_trees::refresh_geometries_tree(tree, state);
      break;
    case Screen::Models:
      navigation_trees::refresh_models_tree(tree, state);
      break;
    case Screen::Objectives:
      navigation_trees::refresh_objectives_tree(tree, state);
      break;
    case Screen::None:
      break;
  }
}

}  // namespace

// Runs on the program's global state; the overload that takes a state does the work and can be
// used with any other.
void keyboard_Ctrl_C(const TreeScreens &screens, SelectedObject &selected_object,
                     QPointer<QTreeWidget> &selected_tree) {
  keyboard_Ctrl_C(screens, selected_object, selected_tree, app());
}

// Stores a pointer to the live object, not a duplicate, so changes made to it between copy and
// paste appear in what is pasted. `state` is const: copying changes only the two out parameters.
void keyboard_Ctrl_C(const TreeScreens &screens, SelectedObject &selected_object,
                     QPointer<QTreeWidget> &selected_tree, const AppState &state) {
  try {
    // Cleared before anything else, so a copy with nothing usable selected empties the clipboard
    // instead of leaving an older object to be pasted by mistake.
    selected_object = std::monostate{};
    const Visible visible = visible_tree_screen(screens);
    if (visible.screen == Screen::None) return;
    // Recorded even if the lookup below finds nothing. When no tree screen is shown, the return
    // above keeps the earlier tree.
    selected_tree = visible.tree;
    selected_object = copied_object(visible.screen, read_selection(visible.tree), state);
    log_copy(selected_object);
  } catch (const std::exception &e) {
    logger()->error("{}", std::string("copy failed : ") + e.what());
  }
}

void keyboard_Ctrl_V(const TreeScreens &screens, const SelectedObject &selected_object,
                     QTreeWidget *selected_tree) {
  keyboard_Ctrl_V(screens, selected_object, selected_tree, app());
}

// Checks the tree, finds the destination, pastes, then refreshes, in that order. The destination
// is read before the paste because the rebuild afterwards replaces the items the selection refers
// to.
void keyboard_Ctrl_V(const TreeScreens &screens, const SelectedObject &selected_object,
                     QTreeWidget *selected_tree, AppState &state) {
  try {
    const Visible visible = visible_tree_screen(screens);
    // An object is pasted only in the tree it was copied from.
    if (visible.screen == Screen::None || visible.tree == nullptr || visible.tree != selected_tree)
      return;
    // From here on `selected_tree` is not null, because it equals the visible tree. Objectives
    // belong to no container, so their screen skips the lookup.
    const PasteDestination paste_selection =
        visible.screen == Screen::Objectives
            ? PasteDestination(std::monostate{})
            : paste_destination(visible.screen, read_selection(visible.tree), state);

    // Copies of the pointers: the object stays alive whatever a paste appends.
    PasteOutcome outcome;
    // Projects and objectives are pasted without a destination; the other four types pass it on.
    // An empty clipboard matches no branch and leaves `outcome` at its default.
    if (const auto *p = std::get_if<std::shared_ptr<project::Project>>(&selected_object)) {
      auto copied = *p;
      outcome = paste_project(state, *copied);
    } else if (const auto *g = std::get_if<std::shared_ptr<geometry::Geometry>>(&selected_object)) {
      auto copied = *g;
      outcome = paste_geometry(state, *copied, paste_selection);
    } else if (const auto *a = std::get_if<std::shared_ptr<project::Analysis>>(&selected_object)) {
      auto copied = *a;
      outcome = paste_analysis(state, *copied, paste_selection);
    } else if (const auto *c =
                   std::get_if<std::shared_ptr<geometry::Configuration>>(&selected_object)) {
      auto copied = *c;
      outcome = paste_configuration(state, *copied, paste_selection);
    } else if (const auto *m = std::get_if<std::shared_ptr<model::Model>>(&selected_object)) {
      auto copied = *m;
      outcome = paste_model(state, *copied, paste_selection);
    } else if (const auto *o =
                   std::get_if<std::shared_ptr<objectives::Objecti>>(&selected_object)) {
      auto copied = *o;
      outcome = paste_objective(state, *copied);
    }
    // A refused paste ends here, so the tree keeps its selection and no success is logged.
    if (!outcome.pasted) return;

    // The callback is optional and runs before the tree is rebuilt, so whatever it changes in the
    // state is already visible to the refresh.
    if (screens.after_paste) screens.after_paste();
    refresh_tree(visible.screen, selected_tree, state);
    // Cleared after the rebuild, so the next paste needs a fresh selection to have a destination.
    selected_tree->clearSelection();
    logger()->info("{}", outcome.done_line.toStdString());
  } catch (const std::exception &e) {
    logger()->error("{}", std::string("paste failed : ") + e.what());
  }
}

}  // namespace clipboard
