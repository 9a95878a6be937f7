#pragma once
// The help popup: the user-manual chapter of one help key in a window of its
// own, or an error text when the key has no page.
#include <QWidget>

#include "help/help_page.h"
#include "ui_logViewDialog.h"

namespace help {

class HelpPopupCreator : public QWidget, private Ui_logViewDialog {
  Q_OBJECT

 public:
  // Builds and fills the window without showing it.  `manual_dict` must
  // outlive the popup (the start-up's table lives as long as the program).
  HelpPopupCreator(const QString &key, const ManualDict &manual_dict, QWidget *parent = nullptr);

  using Ui_logViewDialog::lineEdit;
  using Ui_logViewDialog::textBrowser;

  QString key;
  const ManualDict &manual_dict;
};

}  // namespace help
