#pragma once
// The four navigation trees (projects, geometries, models, objectives), rebuilt
// whole from the program's lists on every refresh.  Items carry nothing but
// their text and icon: the screens, the renaming below and the clipboard find
// the object behind an item from its text and its ancestors' texts, so item
// texts are exactly the objects' names.  The expanded and selected flags of the
// old items are recorded by text path and set again on every matching new item.
#include <QString>

class QTreeWidget;
struct AppState;

namespace navigation_trees {

// Projects, their analyses, the analyses' runs ("run_<ID>").  Returns the number
// of items made (a run listed by two analyses counts twice).
int refresh_projects_tree(QTreeWidget *tree_view);
int refresh_projects_tree(QTreeWidget *tree_view, const AppState &state);

// Projects other than "Draft", their geometries, each geometry's configurations
// (those named in its associated_configurations).
int refresh_geometries_tree(QTreeWidget *tree_view);
int refresh_geometries_tree(QTreeWidget *tree_view, const AppState &state);

// Projects, their model categories ("Power models", ...), the models.
int refresh_models_tree(QTreeWidget *tree_view);
int refresh_models_tree(QTreeWidget *tree_view, const AppState &state);

// One item per objective, flat; only the selection is kept.
int refresh_objectives_tree(QTreeWidget *tree_view);
int refresh_objectives_tree(QTreeWidget *tree_view, const AppState &state);

// In-place renames after an edit: the first item of that text at its level gets
// `new_name`, which is returned; "Error" when no item matches (nothing changes).
// Projects tree: a project when `parent_name` is empty, else an analysis of the
// project `parent_name`; runs are never renamed.
QString rename_item_in_projects_tree(QTreeWidget *tree_view, const QString &old_name,
                                     const QString &new_name, const QString &parent_name = {});
// Models tree: a model under any category of the project `parent_name`.
QString rename_item_in_models_tree(QTreeWidget *tree_view, const QString &old_name,
                                   const QString &new_name, const QString &parent_name);
QString rename_item_in_objectives_tree(QTreeWidget *tree_view, const QString &old_name,
                                       const QString &new_name);

}  // namespace navigation_trees
