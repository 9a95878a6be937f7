#pragma once
// Asks the user to confirm leaving the new-geometry form while it holds parts
// that are not saved.  A top-level window; its opener keeps it and shows it
// application-modal.
#include <QWidget>

#include "ui_warningDialog.h"

namespace geometries_screen {
class GeometriesFrameCreator;
}

namespace main_window {

class WarningPopupCreator : public QWidget, private Ui_warningDialog {
  Q_OBJECT

 public:
  // Builds and fills the window; does not show it.
  WarningPopupCreator(geometries_screen::GeometriesFrameCreator *parent,
                      const QString &warning_string);
  ~WarningPopupCreator() override;

  // Carries the tree click out, then closes.
  void accept();
  // Puts the tree's selection back on the form's project, then closes.
  void reject();

  using Ui_warningDialog::cancelButton;
  using Ui_warningDialog::okButton;
  using Ui_warningDialog::warningLabel;

  geometries_screen::GeometriesFrameCreator *parent;  // not owned
  QString warning_string;
};

}  // namespace main_window
