/*
 * Rebuilds the four navigation trees from the program's lists, and renames single items in place.
 * A refresh notes which old items were expanded or selected, clears the tree, loads the icons,
 * then walks the lists from parent to child by comparing names and adds one item per match. The
 * notes must be taken before the clear, which deletes the items, and applied after the last item
 * is made. Parent and child are linked by name alone, so an object whose parent name matches
 * nothing gets no item. The overloads without a state use the one from app().
 */
#include "app/trees/navigation_trees.h"

#include <QIcon>
#include <QSize>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "objectives/Objecti.h"
#include "platform/configuration.h"
#include "runs/Run.h"

namespace navigation_trees {

namespace {

// An icon from the configuration's icon file for `key`; a missing key throws
// std::out_of_range (after the clear, so the tree is then left empty).
QIcon tree_icon(const std::string &key) {
  // One image is given, for the normal mode; Qt derives the other modes, such as disabled, from
  // it. The default QSize() imposes no size.
  QIcon icon;
  icon.addFile(QString::fromStdString(configuration::icons().at(key)), QSize(), QIcon::Normal,
               QIcon::Off);
  return icon;
}

// Passing the tree to the constructor appends the item as a top-level row and makes the tree its
// owner. The returned pointer is only for filling the item and hanging children on it; the next
// clear() deletes it.
QTreeWidgetItem *new_item(QTreeWidget *tree, const QString &text) {
  return new QTreeWidgetItem(tree, QStringList{text});
}

// Appended last under `parent`, which owns it, so the order of these calls is the order of the
// children.
QTreeWidgetItem *new_item(QTreeWidgetItem *parent, const QString &text) {
  return new QTreeWidgetItem(parent, QStringList{text});
}

// The view of a tree of up to three levels, by text path.
struct ItemState {
  QStringList path;  // top-level text first
  bool expanded = false;
  bool selected = false;
};

// One flat list per depth, so the list an entry sits in tells the length of its path: one text in
// level1, two in level2, three in level3. restore_view indexes the paths without checking their
// size and relies on this.
struct TreeView {
  std::vector<ItemState> level1, level2, level3;
};

// Copies texts and flags into plain values instead of keeping item pointers, because the callers
// clear the tree right afterwards and every pointer would dangle. An empty tree gives three empty
// lists, so a first fill has nothing to restore.
TreeView record_view(QTreeWidget *tree) {
  TreeView view;
  // The invisible root is the parent of the top-level items, so the top level can be walked like
  // any other level.
  QTreeWidgetItem *root = tree->invisibleRootItem();
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem *p = root->child(i);
    view.level1.push_back({{p->text(0)}, p->isExpanded(), p->isSelected()});
    for (int j = 0; j < p->childCount(); ++j) {
      QTreeWidgetItem *c = p->child(j);
      // The path repeats the parent's text because one name can occur under several parents:
      // projects A and B that both hold "cruise" give {A, cruise} and {B, cruise}, and their flags
      // stay apart.
      view.level2.push_back({{p->text(0), c->text(0)}, c->isExpanded(), c->isSelected()});
      for (int k = 0; k < c->childCount(); ++k) {
        QTreeWidgetItem *g = c->child(k);
        view.level3.push_back(
            {{p->text(0), c->text(0), g->text(0)}, g->isExpanded(), g->isSelected()});
      }
    }
  }
  return view;
}

// The item must already be in a tree, since both setters act through its view. New items start
// collapsed and unselected, so a false flag needs no call. Selecting makes the tree emit
// itemSelectionChanged unless its signals are blocked.
void apply_flags(QTreeWidgetItem *item, const ItemState &state) {
  if (state.expanded) item->setExpanded(true);
  if (state.selected) item->setSelected(true);
}

// Every item whose text path matches a record gets its flags; flags are only
// ever set, never cleared.
void restore_view(QTreeWidget *tree, const TreeView &view) {
  QTreeWidgetItem *root = tree->invisibleRootItem();
  // There is no early exit on a match, so siblings with equal texts share their flags: if two
  // items "A" were recorded, one expanded and one collapsed, both new "A" items end up expanded.
  for (const ItemState &s : view.level1)
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->text(0) == s.path[0]) apply_flags(root->child(i), s);
  // The parent is matched by its text again, so the children of a project that was renamed in the
  // lists since the recording come back collapsed and unselected.
  for (const ItemState &s : view.level2)
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem *p = root->child(i);
      if (p->text(0) != s.path[0]) continue;
      for (int j = 0; j < p->childCount(); ++j)
        if (p->child(j)->text(0) == s.path[1]) apply_flags(p->child(j), s);
    }
  // All three texts must match on the way down: {A, Power models, prop} leads to project A, then
  // its category, then the model.
  for (const ItemState &s : view.level3)
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem *p = root->child(i);
      if (p->text(0) != s.path[0]) continue;
      for (int j = 0; j < p->childCount(); ++j) {
        QTreeWidgetItem *c = p->child(j);
        if (c->text(0) != s.path[1]) continue;
        for (int k = 0; k < c->childCount(); ++k)
          if (c->child(k)->text(0) == s.path[2]) apply_flags(c->child(k), s);
      }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Projects tree
// ---------------------------------------------------------------------------

int refresh_projects_tree(QTreeWidget *tree_view) {
  return refresh_projects_tree(tree_view, app());
}

int refresh_projects_tree(QTreeWidget *tree_view, const AppState &state) {
  const TreeView view = record_view(tree_view);
  tree_view->clear();

  // Loaded once per refresh and shared by the items; QIcon is implicitly shared, so setIcon copies
  // a handle and not the image.
  const QIcon icon_proj = tree_icon("folder");
  const QIcon icon_proj3D = tree_icon("folderNS3D");
  const QIcon icon_proj2D = tree_icon("folderNS2D");
  const QIcon icon_projVLM = tree_icon("folderVLM");
  const QIcon icon_projDraft = tree_icon("folderDRAFT");
  const QIcon icon_analysis_draft = tree_icon("draft");
  const QIcon icon_analysis_aero = tree_icon("polar");
  const QIcon icon_analysis_aeroReynolds = tree_icon("polars");
  const QIcon icon_analysis_custom = tree_icon("custom-list");
  const QIcon icon_analysis_dynstab = tree_icon("dampening");
  const QIcon icon_analysis_stabderiv = tree_icon("matrix");
  const QIcon icon_analysis_frontlimit = tree_icon("equilibrium");
  const QIcon icon_sideslip = tree_icon("sideslip");
  const QIcon icon_VTOL = tree_icon("VTOLicon");
  const QIcon icon_run = tree_icon("run");
  const QIcon icon_run_queued = tree_icon("run-queued");
  const QIcon icon_run_ok = tree_icon("run-ok");
  const QIcon icon_run_failed = tree_icon("run-failed");
  const QIcon icon_run_starting = tree_icon("run-starting");
  const QIcon icon_run_processing = tree_icon("run-processing");

  // The lambdas return references to the icons above, which outlive the loops below. The NS types
  // are tested by prefix, so whatever follows "NS_2D" or "NS_3D" does not matter; an unlisted type
  // falls back to the plain folder.
  auto project_icon = [&](const QString &type) -> const QIcon & {
    if (type == "Draft") return icon_projDraft;
    if (type == "VLM") return icon_projVLM;
    if (type.startsWith("NS_2D")) return icon_proj2D;
    if (type.startsWith("NS_3D")) return icon_proj3D;
    return icon_proj;
  };
  // Types are compared whole, including the part in brackets. One that is spelled differently is
  // no error and gets the custom list icon.
  auto analysis_icon = [&](const QString &type) -> const QIcon & {
    if (type == "Draft") return icon_analysis_draft;
    if (type == "Aerodynamics-and-sideslip" || type == "Aerodynamics") return icon_analysis_aero;
    if (type == "Aerodynamics-with-Reynolds-correction") return icon_analysis_aeroReynolds;
    if (type == "Sideslip") return icon_sideslip;
    if (type == "VTOL") return icon_VTOL;
    if (type == "Forward long. stab. limit (VLM)" || type == "Forward long. stab. limit")
      return icon_analysis_frontlimit;
    if (type == "Manual" || type == "Stability derivatives" ||
        type == "Stability derivatives (static)" || type == "Control derivatives")
      return icon_analysis_stabderiv;
    if (type == "Dynamic stability (VLM)") return icon_analysis_dynstab;
    return icon_analysis_custom;
  };
  auto run_icon = [&](const QString &status) -> const QIcon & {
    if (status == "Starting") return icon_run_starting;
    if (status == "Finished") return icon_run_ok;
    if (status == "Failed") return icon_run_failed;
    if (status == "Processing") return icon_run_processing;
    if (status == "Queued") return icon_run_queued;
    return icon_run;
  };

  int count = 0;
  for (const auto &p : state.project_list) {
    QTreeWidgetItem *proj_line = new_item(tree_view, p->name);
    proj_line->setIcon(0, project_icon(p->type));
    ++count;
    // The whole list is scanned for each project, so the analyses appear in list order.
    for (const auto &a : state.analysis_list) {
      if (a->parent_project_name != p->name) continue;
      QTreeWidgetItem *analysis_line = new_item(proj_line, a->name);
      analysis_line->setIcon(0, analysis_icon(a->type));
      ++count;
      for (const auto &r : state.run_list) {
        // Run IDs are matched within the project only, so a run of another project with the same
        // ID does not appear here.
        if (r->parent_project_name != p->name) continue;
        const auto &ids = a->associated_runIDs;
        // The order comes from run_list and not from the analysis: with IDs {5, 2} and runs 2 and
        // 5 in the list, run_2 is shown first. An ID without a run makes no item.
        if (std::find(ids.begin(), ids.end(), r->ID) == ids.end()) continue;
        QTreeWidgetItem *run_line = new_item(analysis_line, "run_" + pytext::str(r->ID));
        run_line->setIcon(0, run_icon(r->status));
        ++count;
      }
    }
  }

  // Done last, because a recorded path can only be matched once the items of all three levels
  // exist.
  restore_view(tree_view, view);
  return count;
}

// ---------------------------------------------------------------------------
// Geometries tree
// ---------------------------------------------------------------------------

int refresh_geometries_tree(QTreeWidget *tree_view) {
  return refresh_geometries_tree(tree_view, app());
}

int refresh_geometries_tree(QTreeWidget *tree_view, const AppState &state) {
  const TreeView view = record_view(tree_view);
  tree_view->clear();

  const QIcon icon_proj = tree_icon("folder");
  const QIcon icon_projVLM = tree_icon("folderVLM");
  const QIcon icon_proj3D = tree_icon("folderNS3D");
  const QIcon icon_proj2D = tree_icon("folderNS2D");
  const QIcon icon_geometry2D = tree_icon("geometry2D");
  const QIcon icon_geometryVLM = tree_icon("geometryVLM");
  const QIcon icon_configuration2D = tree_icon("configuration2D");
  const QIcon icon_configurationVLM = tree_icon("configurationVLM");
  const QIcon icon_configuration2D_built = tree_icon("configuration2D-built");
  const QIcon icon_geometry3D = tree_icon("geometry3D");
  const QIcon icon_configuration3D = tree_icon("configuration3D");
  const QIcon icon_configuration3D_built = tree_icon("configuration3D-built");

  auto project_icon = [&](const QString &type) -> const QIcon & {
    if (type.startsWith("NS_3D")) return icon_proj3D;
    if (type.startsWith("NS_2D")) return icon_proj2D;
    if (type == "VLM") return icon_projVLM;
    return icon_proj;
  };
  // Whatever is neither "3D" nor "2D" takes the VLM icon.
  auto geometry_icon = [&](const QString &type) -> const QIcon & {
    if (type == "3D") return icon_geometry3D;
    if (type == "2D") return icon_geometry2D;
    return icon_geometryVLM;
  };
  // Only the exact status "Built" picks the built variant, and only for 3D and 2D; the other types
  // have one icon for both states.
  auto configuration_icon = [&](const geometry::Configuration &c) -> const QIcon & {
    const bool built = c.status == "Built";
    if (c.type == "3D") return built ? icon_configuration3D_built : icon_configuration3D;
    if (c.type == "2D") return built ? icon_configuration2D_built : icon_configuration2D;
    return icon_configurationVLM;
  };

  int count = 0;
  for (const auto &p : state.project_list) {
    // A skipped project takes its geometries and configurations with it, since they are only
    // visited inside this loop.
    if (p->type == "Draft") continue;
    QTreeWidgetItem *proj_line = new_item(tree_view, p->name);
    proj_line->setIcon(0, project_icon(p->type));
    ++count;
    for (const auto &g : state.geometry_list) {
      if (g->parent_project_name != p->name) continue;
      QTreeWidgetItem *geometry_line = new_item(proj_line, g->name);
      geometry_line->setIcon(0, geometry_icon(g->type));
      ++count;
      for (const auto &c : state.configuration_list) {
        // Both parent names are needed because two projects may hold geometries of the same name.
        // The geometry must list the configuration too: being in configuration_list alone does not
        // make it visible.
        if (c->parent_project_name != p->name || c->parent_geometry_name != g->name ||
            !g->associated_configurations.contains(c->name))
          continue;
        QTreeWidgetItem *configuration_line = new_item(geometry_line, c->name);
        configuration_line->setIcon(0, configuration_icon(*c));
        ++count;
      }
    }
  }

  restore_view(tree_view, view);
  return count;
}

// ---------------------------------------------------------------------------
// Models tree
// ---------------------------------------------------------------------------

int refresh_models_tree(QTreeWidget *tree_view) {
  return refresh_models_tree(tree_view, app());
}

int refresh_models_tree(QTreeWidget *tree_view, const AppState &state) {
  const TreeView view = record_view(tree_view);
  tree_view->clear();

  // Every icon name used by project_icon and by `rows` below must be in this list, since
  // icons.at() throws std::out_of_range for a missing one, at a point where the tree is already
  // cleared.
  static const char *const keys[] = {"folder",        "folderVLM",         "folderNS3D",
                                     "folderNS2D",    "folderDRAFT",       "fuel",
                                     "electricity",   "engine-fixedpitch", "engine-constantspeed",
                                     "engine-custom", "exchanger",         "airfoil",
                                     "polar",         "command-mix"};
  std::map<std::string, QIcon> icons;
  for (const char *key : keys) icons.emplace(key, tree_icon(key));

  auto project_icon = [&](const QString &type) -> const QIcon & {
    if (type == "Draft") return icons.at("folderDRAFT");
    if (type == "VLM") return icons.at("folderVLM");
    if (type.startsWith("NS_3D")) return icons.at("folderNS3D");
    if (type.startsWith("NS_2D")) return icons.at("folderNS2D");
    return icons.at("folder");
  };

  // Ties a model type to the category item it goes under and to its icon.
  struct Row {
    const char *type;
    const char *category;
    const char *icon;
  };
  // Several types may share a category: these nine types make six categories. The category text
  // becomes an item text and so part of the recorded paths; changing it loses the flags below it
  // at the next refresh.
  static const Row rows[] = {
      {"Aero. Coef. model", "Aero. Coef. models", "polar"},
      {"Airfoil model", "Airfoil models", "airfoil"},
      {"Command mixing model", "Command mixing models", "command-mix"},
      {"Power model (fixed pitch propeller)", "Power models", "engine-fixedpitch"},
      {"Power model (constant speed propeller)", "Power models", "engine-constantspeed"},
      {"Power model (custom coefficients)", "Power models", "engine-custom"},
      {"Exchanger model", "Exchanger models", "exchanger"},
      {"Fuel consumption model", "Consumption models", "fuel"},
      {"Electricity consumption model", "Consumption models", "electricity"},
  };

  int count = 0;
  for (const auto &p : state.project_list) {
    QTreeWidgetItem *proj_line = new_item(tree_view, p->name);
    proj_line->setIcon(0, project_icon(p->type));
    ++count;
    // Category items in the order of the project's first model of each category.
    std::map<QString, QTreeWidgetItem *> category_lines;
    for (const auto &m : state.model_list) {
      if (m->parent_project_name != p->name) continue;
      const Row *row = nullptr;
      // The types in the table are all different, so at most one row matches and the loop needs no
      // break.
      for (const Row &r : rows)
        if (m->type == QLatin1String(r.type)) row = &r;
      // A model whose type has no row is left out of the tree and of the count.
      if (row == nullptr) continue;
      const QString category = QString::fromLatin1(row->category);
      // A reference to the map's slot: it is null for the first model of a category, and the item
      // stored through it is found again by the later ones. Two power models in a project thus
      // give one category item with two children, and the count grows by 3. The map is new for
      // each project, so categories are not shared between projects.
      QTreeWidgetItem *&category_line = category_lines[category];
      if (category_line == nullptr) {
        category_line = new_item(proj_line, category);
        ++count;
      }
      QTreeWidgetItem *model_line = new_item(category_line, m->name);
      model_line->setIcon(0, icons.at(row->icon));
      ++count;
    }
  }

  restore_view(tree_view, view);
  return count;
}

// ---------------------------------------------------------------------------
// Objectives tree
// ---------------------------------------------------------------------------

int refresh_objectives_tree(QTreeWidget *tree_view) {
  return refresh_objectives_tree(tree_view, app());
}

int refresh_objectives_tree(QTreeWidget *tree_view, const AppState &state) {
  // The tree is flat, so the text alone identifies an item and no path is needed.
  struct Record {
    QString text;
    bool selected;
  };
  std::vector<Record> obj_items;
  // clear() deletes the items but not the invisible root, so this pointer is still good for the
  // restoring loop at the end.
  QTreeWidgetItem *root_item = tree_view->invisibleRootItem();
  for (int i = 0; i < root_item->childCount(); ++i)
    obj_items.push_back({root_item->child(i)->text(0), root_item->child(i)->isSelected()});

  tree_view->clear();
  const QIcon icon_mission = tree_icon("analysis_results");
  const QIcon icon_matrix = tree_icon("matrix");

  int count = 0;
  for (const auto &o : state.objectives_list) {
    QTreeWidgetItem *obj_line = new_item(tree_view, o->name);
    // Every type other than "Mission" takes the matrix icon.
    obj_line->setIcon(0, o->type == "Mission" ? icon_mission : icon_matrix);
    ++count;
  }

  for (const Record &record : obj_items) {
    if (!record.selected) continue;
    for (int i = 0; i < root_item->childCount(); ++i)
      if (root_item->child(i)->text(0) == record.text) root_item->child(i)->setSelected(true);
  }
  return count;
}

// ---------------------------------------------------------------------------
// Renaming
// ---------------------------------------------------------------------------

QString rename_item_in_projects_tree(QTreeWidget *tree_view, const QString &old_name,
                                     const QString &new_name, const QString &parent_name) {
  // Only the item's text changes here. The next refresh takes its texts from the lists, so the
  // object must carry the new name as well or the old one comes back.
  QTreeWidgetItem *root = tree_view->invisibleRootItem();
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem *p = root->child(i);
    // Without a parent name the search stays on the top level, so an analysis named like the
    // project is not touched.
    if (parent_name.isEmpty()) {
      if (p->text(0) == old_name) {
        // setText keeps the item itself, and with it the children and the expanded and selected
        // state, so no refresh is needed. It makes the tree emit itemChanged.
        p->setText(0, new_name);
        return new_name;
      }
      continue;
    }
    if (p->text(0) != parent_name) continue;
    for (int j = 0; j < p->childCount(); ++j)
      if (p->child(j)->text(0) == old_name) {
        p->child(j)->setText(0, new_name);
        return new_name;
      }
  }
  return QStringLiteral("Error");
}

QString rename_item_in_models_tree(QTreeWidget *tree_view, const QString &old_name,
                                   const QString &new_name, const QString &parent_name) {
  QTreeWidgetItem *root = tree_view->invisibleRootItem();
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem *p = root->child(i);
    if (p->text(0) != parent_name) continue;
    // The level between project and model is the category. Its own text is never compared, so a
    // category cannot be renamed by mistake.
    for (int j = 0; j < p->childCount(); ++j) {
      QTreeWidgetItem *category = p->child(j);
      for (int k = 0; k < category->childCount(); ++k)
        if (category->child(k)->text(0) == old_name) {
          category->child(k)->setText(0, new_name);
          return new_name;
        }
    }
  }
  return QStringLiteral("Error");
}

QString rename_item_in_objectives_tree(QTreeWidget *tree_view, const QString &old_name,
                                       const QString &new_name) {
  QTreeWidgetItem *root = tree_view->invisibleRootItem();
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->text(0) == old_name) {
      root->child(i)->setText(0, new_name);
      return new_name;
    }
  return QStringLiteral("Error");
}

}  // namespace navigation_trees
