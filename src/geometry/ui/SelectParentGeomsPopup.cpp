/*
 * Turns a list of geometry names into a window of check boxes and the ticked boxes back into one
 * label text. The constructor sorts the names, cuts them into three columns and records each box
 * in checkboxes, the list that accept later reads. Splitting and box making are left to the free
 * functions shared with SelectPartsPopup.
 */
#include "geometry/ui/SelectParentGeomsPopup.h"

#include <QDialogButtonBox>
#include <algorithm>

namespace geometry {

SelectParentGeomsPopup::SelectParentGeomsPopup(const QStringList &geometry_list,
                                               const QStringList &selected_geoms,
                                               QLabel *widget_label)
    : geometry_list(geometry_list), selected_geoms(selected_geoms), widget_label(widget_label) {
  setupUi(this);
  // The member needs this-> because the constructor parameter of the same name hides it and is
  // const.
  std::sort(this->geometry_list.begin(), this->geometry_list.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
  tmpCheckBox->hide();
  split_list = list_split(this->geometry_list, 3);
  for (int i = 0; i < split_list.size(); ++i)
    for (int j = 0; j < split_list[i].size(); ++j) {
      const QString &name = split_list[i][j];
      QCheckBox *box = add_checkbox(name, j, i, this->selected_geoms.contains(name));
      checkboxes.push_back({name, j, i, box});
    }
  connect(buttonBox, &QDialogButtonBox::accepted, this, &SelectParentGeomsPopup::accept);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &SelectParentGeomsPopup::reject);
}

QList<QStringList> SelectParentGeomsPopup::list_split(const QStringList &geometry_list, int n) {
  return geometry::list_split(geometry_list, n);
}

QCheckBox *SelectParentGeomsPopup::add_checkbox(const QString &part_name, int row, int column,
                                                bool startState) {
  return make_selection_checkbox(scrollAreaWidgetContents, gridLayout, part_name, row, column,
                                 startState);
}

void SelectParentGeomsPopup::accept() {
  QStringList ticked;
  for (const SelectionCheckBox &entry : checkboxes)
    if (entry.checkbox->checkState() == Qt::Checked) ticked << entry.name;
  // The QPointer turns null once the label is destroyed, so a popup that outlives its label closes
  // without writing.
  if (widget_label) widget_label->setText(ticked.join(" + "));
  close();
}

void SelectParentGeomsPopup::reject() {
  close();
}

}  // namespace geometry
