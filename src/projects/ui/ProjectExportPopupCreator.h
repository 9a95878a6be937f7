#pragma once
// The export dialog: pick a project, pick the destination archive, export.
// The archive is written on a worker; the dialog shows the outcome.
#include <QString>
#include <QWidget>
#include <memory>

#include "ui_projectExportDialog.h"

template <typename T>
class QFutureWatcher;

namespace projects_screen {

class ProjectExportPopupCreator : public QWidget, private Ui_projectExportDialog {
  Q_OBJECT

 public:
  ProjectExportPopupCreator();
  ~ProjectExportPopupCreator() override;

  // Makes the project of that name the current one; an unknown name changes
  // nothing.
  void select_project(const QString &project_name);
  // Asks for the destination file (".tar.gz" appended when missing), starting
  // in the user's home folder with the project's name proposed.  A cancelled
  // choice keeps the destination chosen before.
  void edit_btn();
  // Starts the export of the project current in comboBox to path_to_file.
  void export_btn();
  void ok_btn();

  bool exporting() const { return watcher_ != nullptr; }

  QString path_to_file;  // the destination archive; "" until one is chosen

 signals:
  // The export has ended (after the dialog shows its outcome).
  void export_finished(bool exported);

 private:
  void finish_export(bool exported);
  // Export needs a project: with none, there is nothing to choose or export.
  void update_project_choice();

  QFutureWatcher<bool> *watcher_ = nullptr;
};

}  // namespace projects_screen
