#pragma once
// The combo boxes of the 3-D views' item trees: how one item is drawn
// (VisuComboBox, Visu2DComboBox), its colour or the result quantity that
// colours it (ColorComboBox, Color2DComboBox), and one box over several
// (GroupComboBox).  They point at the view's VTK objects and own none.
#include <QComboBox>
#include <QStringList>
#include <array>
#include <vector>

#include "pelvora/view_rows.h"

class QTreeWidget;
class vtkRenderWindowInteractor;

namespace pelvora {

// What a colour box drives in a solution view when a result quantity is
// chosen.  A view that offers quantities implements it and stores itself in
// its tree's "parentC" property (see set_tree_view / tree_view).
class SolutionQuantityControls {
 public:
  virtual ~SolutionQuantityControls() = default;
  virtual QComboBox *selectionComboBox() = 0;  // "Velocity" ... "Force (Drag/Sideforce/Lift)"
  virtual QComboBox *colorMapComboBox() = 0;   // "Rainbow" ... "Green-to-Purple"
  virtual void map_change(const QString &map_name) = 0;
  virtual void range_change() = 0;
  virtual void bar_toggle() = 0;
  // U_, wss_, cpstat_, cptot_ or force_scalarbar_visibility for a quantity of
  // selectionComboBox.
  virtual bool scalarbar_visibility(const QString &quantity) const = 0;
};

// The tree's reference back to its view ("parentC").
void set_tree_view(QTreeWidget *tree, QObject *view);
QObject *tree_view(const QTreeWidget *tree);

// A combo box of an item tree: ignores the wheel, offers `values`.
class ItemComboBox : public QComboBox {
  Q_OBJECT

 public:
  QStringList values;  // the item texts, in the order shown

 protected:
  ItemComboBox();
  void wheelEvent(QWheelEvent *event) override;
  void add_values(const QStringList &texts);
};

class VisuComboBox : public ItemComboBox {
  Q_OBJECT

 public:
  VisuComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor);

  void visi_change(const QString &value);
  void update_text();

  QString part_type;
  QString part_visibility;
  vtkActor *part_actor;
  QTreeWidgetItem *parent;
  vtkRenderWindowInteractor *interactor;
};

class Visu2DComboBox : public ItemComboBox {
  Q_OBJECT

 public:
  Visu2DComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor);

  void visi_change(const QString &value);
  void update_text();

  QString part_visibility;
  vtkActor *part_actor;
  vtkGlyph3D *glyphs;
  vtkActor *glyphs_actor;
  vtkRenderWindowInteractor *interactor;
};

class ColorComboBox : public ItemComboBox {
  Q_OBJECT

 public:
  ColorComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor,
                QTreeWidget *tree);

  virtual void color_change(const QString &value);
  void update_text();

  QString part_type;
  QString part_color;
  vtkActor *part_actor;
  QTreeWidgetItem *parent;
  vtkMapper *mapper;
  vtkRenderWindowInteractor *interactor;
  QObject *view_widget;  // the tree's parentC

 protected:
  ColorComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor,
                QTreeWidget *tree, const QStringList &field_entries);
  // Connects the handler, selects the initial colour and applies it.
  void finish_construction();
  // Applies a solid colour or a result quantity to the item's own actor and
  // mapper; false for a text that is no field entry and no solid colour.
  void apply_to_item(const QString &value);
  // Steps 2 to 5 of a result quantity: selector, map, range, bar.
  void drive_view_quantity(const QString &quantity);
};

class Color2DComboBox : public ColorComboBox {
  Q_OBJECT

 public:
  Color2DComboBox(const ItemRecord &part_data, vtkRenderWindowInteractor *interactor,
                  QTreeWidget *tree);

  void color_change(const QString &value) override;

  vtkPolyDataMapper *glyphs_mapper;
  vtkActor *glyphs_actor;
};

// One box over member boxes that offer the same values: a choice sets every
// member; a member's change shows the common value, or "-" when they differ.
class GroupComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit GroupComboBox(std::vector<ItemComboBox *> list_of_comboboxes);

  void downward_value_change(const QString &value);
  void upward_value_change();

  std::vector<ItemComboBox *> list_of_comboboxes;

 protected:
  void wheelEvent(QWheelEvent *event) override;
};

// The solid colours of the colour boxes, red, green, blue on 0 to 1; any text
// not among them gives grey (0.55, 0.55, 0.55).
std::array<double, 3> solid_colour(const QString &name);

}  // namespace pelvora
