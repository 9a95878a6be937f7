/*
 * Builds a check box window from a list of part names and also holds the splitting and box-making
 * functions that SelectParentGeomsPopup uses. The constructor sorts before it splits, so names
 * read in order down the first column, then down the next. The list checkboxes keeps that order;
 * the two select buttons and accept all walk through it.
 */
#include "geometry/ui/SelectPartsPopup.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <algorithm>

namespace geometry {

QList<QStringList> list_split(const QStringList &names, int n) {
  QList<QStringList> parts;
  if (n <= 0) return parts;
  const qsizetype size = names.size();
  qsizetype position = 0;
  for (int k = 0; k < n; ++k) {
    // Rounds up the share of part k: 7 names in 3 parts give 9/3 = 3, 8/3 = 2 and 7/3 = 2. With
    // fewer names than parts the last ones stay empty, so 2 names give 1, 1 and 0 and the result
    // still has n parts.
    const qsizetype length = k < size ? (size - k + n - 1) / n : 0;
    parts.append(names.mid(position, length));
    position += length;
  }
  return parts;
}

QCheckBox *make_selection_checkbox(QWidget *parent, QGridLayout *grid, const QString &name, int row,
                                   int column, bool startState) {
  auto *box = new QCheckBox(parent);
  box->setObjectName("checkBox_" + name);
  box->setStyleSheet("color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";");
  box->setText(name);
  if (startState) box->setChecked(true);
  grid->addWidget(box, row, column, 1, 1);
  return box;
}

SelectPartsPopup::SelectPartsPopup(const QStringList &part_list, const QStringList &selected_parts,
                                   QLabel *widget_label)
    : part_list(part_list), selected_parts(selected_parts), widget_label(widget_label) {
  setupUi(this);
  // Plain code-point order, upper case before lower case.
  std::sort(this->part_list.begin(), this->part_list.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseSensitive) < 0; });
  tmpCheckBox->hide();
  split_list = list_split(this->part_list, 3);
  for (int i = 0; i < split_list.size(); ++i)
    for (int j = 0; j < split_list[i].size(); ++j) {
      const QString &name = split_list[i][j];
      // Part i is a grid column and j the row within it, so j goes first in the call.
      QCheckBox *box = add_checkbox(name, j, i, this->selected_parts.contains(name));
      checkboxes.push_back({name, j, i, box});
    }
  connect(selectAllButton, &QPushButton::clicked, this, [this] { toggle_select_all(true); });
  connect(unselectAllButton, &QPushButton::clicked, this, [this] { toggle_select_all(false); });
  connect(buttonBox, &QDialogButtonBox::accepted, this, &SelectPartsPopup::accept);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &SelectPartsPopup::reject);
}

// Changes the boxes only; the label gets its new text when accept runs, so reject still drops the
// change.
void SelectPartsPopup::toggle_select_all(bool all_parts) {
  for (const SelectionCheckBox &entry : checkboxes)
    entry.checkbox->setCheckState(all_parts ? Qt::Checked : Qt::Unchecked);
}

QList<QStringList> SelectPartsPopup::list_split(const QStringList &part_list, int n) {
  return geometry::list_split(part_list, n);
}

QCheckBox *SelectPartsPopup::add_checkbox(const QString &part_name, int row, int column,
                                          bool startState) {
  return make_selection_checkbox(scrollAreaWidgetContents, gridLayout, part_name, row, column,
                                 startState);
}

void SelectPartsPopup::accept() {
  QStringList ticked;
  for (const SelectionCheckBox &entry : checkboxes)
    if (entry.checkbox->checkState() == Qt::Checked) ticked << entry.name;
  // Null once the label has been destroyed. With no box ticked the label is set to an empty text.
  if (widget_label) widget_label->setText(ticked.join(" + "));
  close();
}

void SelectPartsPopup::reject() {
  close();
}

}  // namespace geometry
