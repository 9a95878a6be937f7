#pragma once
// A small window that shows part names as check boxes in three columns and
// writes the ticked ones, joined by " + ", into the label it was opened from.
#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "ui_selectpartsDialog.h"

namespace geometry {

// One check box of a selection window, where the grid holds it.
struct SelectionCheckBox {
  QString name;
  int row = 0;
  int column = 0;
  QCheckBox *checkbox = nullptr;
};

// `n` consecutive parts of `names` keeping their order; the first
// (size mod n) parts hold one name more: 7 names in 3 give 3, 2 and 2.
QList<QStringList> list_split(const QStringList &names, int n);

// A check box named "checkBox_<name>" in the light-grey 11pt style of the
// selection windows, ticked when `startState`, placed in `grid`.
QCheckBox *make_selection_checkbox(QWidget *parent, QGridLayout *grid, const QString &name, int row,
                                   int column, bool startState);

class SelectPartsPopup : public QWidget, private Ui_selectpartsDialog {
  Q_OBJECT

 public:
  // Boxes for the sorted `part_list`, those named in `selected_parts` ticked.
  SelectPartsPopup(const QStringList &part_list, const QStringList &selected_parts,
                   QLabel *widget_label);

  void toggle_select_all(bool all_parts);
  static QList<QStringList> list_split(const QStringList &part_list, int n);
  QCheckBox *add_checkbox(const QString &part_name, int row, int column, bool startState);
  // Writes the ticked names, in grid order, into the label and closes.
  void accept();
  // Closes; the label keeps its text.
  void reject();

  using Ui_selectpartsDialog::buttonBox;
  using Ui_selectpartsDialog::selectAllButton;
  using Ui_selectpartsDialog::unselectAllButton;

  QStringList part_list;       // sorted by character code
  QStringList selected_parts;  // as given at opening
  QPointer<QLabel> widget_label;
  QList<QStringList> split_list;
  std::vector<SelectionCheckBox> checkboxes;
};

}  // namespace geometry
