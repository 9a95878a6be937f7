/*
 * Draws one project's geometries as a tree and marks the relatives of the selected one.
 * update_tree_view() builds the tree from `geometry_list` and records each item it makes in
 * `placed_geoms`; change_geom_selection() then works from that record and the tree's selection.
 * The record holds plain item pointers, so it must be refilled whenever the tree is cleared. Once
 * the window is built, a new project choice triggers the first method and a new selection the
 * second.
 */
#include "geometry/ui/GeomTreePopupCreator.h"

#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <algorithm>

#include "core/Geometry.h"
#include "platform/configuration.h"

namespace geometry {
namespace {

// Turning the wheel over the project choice must not change the project.
class WheelBlocker : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Wheel) return true;
    return QObject::eventFilter(watched, event);
  }
};

// An unknown key gives a null icon, so the item is drawn without a mark.
QIcon icon_of(const char *key) {
  QIcon icon;
  const auto &icons = configuration::icons();
  if (const auto it = icons.find(key); it != icons.end())
    icon.addFile(QString::fromStdString(it->second), QSize(), QIcon::Normal, QIcon::Off);
  return icon;
}

// Must hold before `main_parent` is dereferenced; unset and set but empty both count as no parent.
bool has_main_parent(const Geometry &g) {
  return g.main_parent && !g.main_parent->isEmpty();
}

bool has_other_parents(const Geometry &g) {
  return g.other_parents && !g.other_parents->isEmpty();
}

}  // namespace

GeomTreePopupCreator::GeomTreePopupCreator(std::shared_ptr<Geometry> selected_geometry,
                                           const GeometryList &geometry_list)
    : selected_geometry(std::move(selected_geometry)), geometry_list(geometry_list) {
  setupUi(this);
  wheel_blocker_ = new WheelBlocker(this);
  mParentComboBox->installEventFilter(wheel_blocker_);
  icon_parent = icon_of("green-P");
  icon_child = icon_of("pink-C");

  for (const auto &g : geometry_list)
    if (g && !proj_list.contains(g->parent_project_name)) proj_list << g->parent_project_name;
  std::sort(proj_list.begin(), proj_list.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
  mParentComboBox->addItems(proj_list);
  // The member is named through `this` because the parameter of the same name hides it and was
  // moved from above.
  if (this->selected_geometry)
    mParentComboBox->setCurrentText(this->selected_geometry->parent_project_name);
  // Called by hand: the signals are connected further down, so filling the combo box and selecting
  // items run no handler during construction.
  update_tree_view();
  if (this->selected_geometry)
    for (const auto &[geometry, item] : placed_geoms)
      if (item->text(0) == this->selected_geometry->name) item->setSelected(true);
  change_geom_selection();

  connect(treeWidget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { change_geom_selection(); });
  connect(mParentComboBox, &QComboBox::currentTextChanged, this, [this] { update_tree_view(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
}

GeomTreePopupCreator::~GeomTreePopupCreator() = default;

void GeomTreePopupCreator::update_tree_view() {
  treeWidget->clear();
  const QString project = mParentComboBox->currentText();
  std::vector<std::shared_ptr<Geometry>> roots, pending;
  for (const auto &g : geometry_list) {
    if (!g || g->parent_project_name != project) continue;
    (has_main_parent(*g) ? pending : roots).push_back(g);
  }
  // clear() has deleted the items, so the old pointers go before new ones are recorded.
  placed_geoms.clear();
  for (const auto &root : roots) {
    auto *item = new QTreeWidgetItem(treeWidget, QStringList{root->name});
    placed_geoms.emplace_back(root, item);
    for (auto it = pending.begin(); it != pending.end();) {
      if (*(*it)->main_parent == root->name) {
        placed_geoms.emplace_back(*it, new QTreeWidgetItem(item, QStringList{(*it)->name}));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Places the deeper levels. With A a root and B under it, C under B is placed now, and D under C
  // in the same pass if it comes after C in the list, else in the next. Each round shortens
  // `pending` or empties it, so the loop ends.
  while (!pending.empty()) {
    const auto pass = pending;
    bool attached = false;
    for (const auto &g : pass) {
      QTreeWidgetItem *parent_item = nullptr;
      for (const auto &[placed, item] : placed_geoms)
        if (placed->name == *g->main_parent) {
          parent_item = item;
          break;
        }
      if (!parent_item) continue;
      placed_geoms.emplace_back(g, new QTreeWidgetItem(parent_item, QStringList{g->name}));
      pending.erase(std::find(pending.begin(), pending.end(), g));
      attached = true;
    }
    if (attached) continue;
    // No pass can place these: their main parent is not shown, or they form
    // a loop.  They are shown at top level rather than dropped.
    for (const auto &g : pending)
      placed_geoms.emplace_back(g, new QTreeWidgetItem(treeWidget, QStringList{g->name}));
    pending.clear();
  }
}

void GeomTreePopupCreator::change_geom_selection() {
  const QList<QTreeWidgetItem *> selected = treeWidget->selectedItems();
  const QString selected_name = selected.isEmpty() ? QString() : selected.first()->text(0);
  QStringList parent_names, highlighted;
  for (const auto &[geometry, item] : placed_geoms) {
    item->setIcon(0, icon_empty);
    if (selected.isEmpty()) continue;
    if (item->text(0) == selected_name) {
      highlighted << geometry->name;
      if (has_main_parent(*geometry)) parent_names << *geometry->main_parent;
      if (has_other_parents(*geometry)) parent_names << *geometry->other_parents;
    }
    if (has_other_parents(*geometry) && geometry->other_parents->contains(selected_name)) {
      item->setIcon(0, icon_child);
      highlighted << geometry->name;
    }
    if (has_main_parent(*geometry) && *geometry->main_parent == selected_name) {
      item->setIcon(0, icon_child);
      highlighted << geometry->name;
    }
  }
  // Parents need a second loop: they can stand before the selected geometry in `placed_geoms`,
  // when their names are not yet collected. Coming last, the parent mark wins if a geometry is
  // both parent and child.
  if (!parent_names.isEmpty())
    for (const auto &[geometry, item] : placed_geoms)
      if (parent_names.contains(geometry->name)) {
        item->setIcon(0, icon_parent);
        highlighted << geometry->name;
      }
  // Opens an item when one of its direct children is highlighted; nothing is collapsed.
  for (const auto &[geometry, item] : placed_geoms)
    for (int c = 0; c < item->childCount(); ++c)
      if (highlighted.contains(item->child(c)->text(0))) {
        item->setExpanded(true);
        break;
      }
}

// Hides QWidget::close() for callers of this class: no close event is sent, and the tree and its
// selection are kept.
void GeomTreePopupCreator::close() {
  hide();
}

}  // namespace geometry
