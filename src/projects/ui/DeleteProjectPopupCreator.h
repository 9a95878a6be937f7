#pragma once
// Confirmation of a project deletion: shows what the project holds and deletes
// it only once its exact name has been typed.  Says why when the project
// cannot be deleted now, and when its folder could not be fully removed.
#include <QWidget>

#include "ui_deleteProjectDialog.h"

namespace projects_screen {

class ProjectInfoScrollAreaCreator;

class DeleteProjectPopupCreator : public QWidget, private Ui_deleteProjectDialog {
  Q_OBJECT

 public:
  // For parent->project; the dialog is a window of its own.
  explicit DeleteProjectPopupCreator(ProjectInfoScrollAreaCreator *parent);
  ~DeleteProjectPopupCreator() override;

  // Deletes when lineEdit holds exactly the project's name, then closes; stays
  // open with the reason when the deletion is refused or the folder could not
  // be fully removed.  A different text changes nothing.
  void accept();
  void reject();

  ProjectInfoScrollAreaCreator *parent;  // the panel that opened the dialog; not owned

 private:
  void show_error(const QString &text);
  bool finished_ = false;  // the deletion has happened; only closing is left
};

}  // namespace projects_screen
