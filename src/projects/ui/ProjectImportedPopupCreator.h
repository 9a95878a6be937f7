#pragma once
// The import dialog: unpacks an archived project on a worker while the dialog
// shows the worker's progress, then adds the project, its objects and its runs
// to the program and starts the status polls of those runs.  A failed import
// shows its reason below the failure text.
#include <QString>
#include <QWidget>
#include <memory>

#include "ui_projectImportedDialog.h"

namespace serialization {
class ProjectImport;
}

namespace projects_screen {

class ProjectsFrameCreator;

class ProjectImportedPopupCreator : public QWidget, private Ui_projectImportedDialog {
  Q_OBJECT

 public:
  explicit ProjectImportedPopupCreator(ProjectsFrameCreator *parent);
  ~ProjectImportedPopupCreator() override;

  // Starts the import of the archive `path_to_file` and returns; the outcome
  // is shown when the worker has ended (import_ended follows).
  void import_project(const QString &path_to_file);
  // Rebuilds the projects tree and closes.
  void ok_btn();

  bool importing() const;

  ProjectsFrameCreator *parent;  // the projects screen; not owned

 signals:
  void import_ended();

 private:
  void finish_import(bool imported, const QString &last_text);

  std::unique_ptr<serialization::ProjectImport> importer_;
};

}  // namespace projects_screen
