#pragma once
// Ctrl+C and Ctrl+V of the navigation trees.  The copy remembers the object
// selected in the tree of the visible screen; the paste puts a copy of it where
// the selection of that same tree points, then rebuilds that tree.  Both report
// only to the log and never let an exception out (they run in shortcut slots).
#include <QPointer>
#include <QTreeWidget>
#include <functional>

#include "app/trees/paste_engine.h"

class QWidget;
struct AppState;

namespace clipboard {

// The main window's view of its four tree screens: the frame it shows now, and
// each tree screen's top frame and tree.
struct TreeScreens {
  QWidget *current_frame = nullptr;
  QWidget *projects_frame = nullptr;
  QTreeWidget *projects_tree = nullptr;
  QWidget *geometries_frame = nullptr;
  QTreeWidget *geometries_tree = nullptr;
  QWidget *models_frame = nullptr;
  QTreeWidget *models_tree = nullptr;
  QWidget *objectives_frame = nullptr;
  QTreeWidget *objectives_tree = nullptr;
  // Called after a paste succeeded, before the tree is rebuilt: the screens
  // put the new objects in place and refresh the pages that show them.
  std::function<void()> after_paste = {};
};

// Sets `selected_object` from the selection of the visible tree screen and
// `selected_tree` to that screen's tree; on any other screen the object is
// cleared and the tree left as it was.
void keyboard_Ctrl_C(const TreeScreens &screens, SelectedObject &selected_object,
                     QPointer<QTreeWidget> &selected_tree);
void keyboard_Ctrl_C(const TreeScreens &screens, SelectedObject &selected_object,
                     QPointer<QTreeWidget> &selected_tree, const AppState &state);

// Pastes `selected_object` when the visible screen's tree is `selected_tree`.
void keyboard_Ctrl_V(const TreeScreens &screens, const SelectedObject &selected_object,
                     QTreeWidget *selected_tree);
void keyboard_Ctrl_V(const TreeScreens &screens, const SelectedObject &selected_object,
                     QTreeWidget *selected_tree, AppState &state);

}  // namespace clipboard
