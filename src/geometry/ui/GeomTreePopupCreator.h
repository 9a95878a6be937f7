#pragma once
// A window showing the geometries of one project as a tree, each under its
// main parent, with the parents ("P") and children ("C") of the selected
// geometry marked.  It reads geometries only.
#include <QIcon>
#include <QTreeWidgetItem>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "ui_geomTreeDialog.h"

namespace geometry {

class Geometry;

class GeomTreePopupCreator : public QWidget, private Ui_geomTreeDialog {
  Q_OBJECT

 public:
  using GeometryList = std::vector<std::shared_ptr<Geometry>>;

  // Shows the project of `selected_geometry` with that geometry selected and
  // marked.  `geometry_list` is the program's list itself: it must outlive
  // the window.
  GeomTreePopupCreator(std::shared_ptr<Geometry> selected_geometry,
                       const GeometryList &geometry_list);
  ~GeomTreePopupCreator() override;

  // Rebuilds the tree for the project named by the combo box.  Geometries
  // whose main parent can never be placed (another project, a missing one,
  // a loop) end at top level.
  void update_tree_view();
  // Recomputes every item's mark from the tree's selection.
  void change_geom_selection();
  // Hides the window.
  void close();

  using Ui_geomTreeDialog::CloseButton;
  using Ui_geomTreeDialog::mParentComboBox;
  using Ui_geomTreeDialog::treeWidget;

  std::shared_ptr<Geometry> selected_geometry;
  const GeometryList &geometry_list;
  QIcon icon_empty;
  QIcon icon_parent;
  QIcon icon_child;
  QStringList proj_list;
  std::vector<std::pair<std::shared_ptr<Geometry>, QTreeWidgetItem *>> placed_geoms;

 private:
  QObject *wheel_blocker_ = nullptr;
};

}  // namespace geometry
