#pragma once
// The twin of the part selection window for the parent geometries of a
// geometry: the project's geometry names as check boxes in three columns,
// the ticked ones written, joined by " + ", into the opener's label.
#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "geometry/ui/SelectPartsPopup.h"
#include "ui_selectParentGeomDialog.h"

namespace geometry {

class SelectParentGeomsPopup : public QWidget, private Ui_selectParentGeomDialog {
  Q_OBJECT

 public:
  SelectParentGeomsPopup(const QStringList &geometry_list, const QStringList &selected_geoms,
                         QLabel *widget_label);

  static QList<QStringList> list_split(const QStringList &geometry_list, int n);
  QCheckBox *add_checkbox(const QString &part_name, int row, int column, bool startState);
  void accept();
  void reject();

  using Ui_selectParentGeomDialog::buttonBox;

  QStringList geometry_list;   // sorted by character code
  QStringList selected_geoms;  // as given at opening
  QPointer<QLabel> widget_label;
  QList<QStringList> split_list;
  std::vector<SelectionCheckBox> checkboxes;
};

}  // namespace geometry
