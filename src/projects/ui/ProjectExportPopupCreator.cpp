/*
 * Lets the user pick a project and a destination, then packs the project on a worker thread.
 * edit_btn sets path_to_file and reveals the export button; export_btn locks the inputs and starts
 * the worker; the watcher's finished signal brings the result back to the dialog, where
 * finish_export unlocks it and announces the outcome. watcher_ is non-null from the start of an
 * export until its result has been taken, and both exporting() and the guard against a second
 * start rely on that.
 */
#include "projects/ui/ProjectExportPopupCreator.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QIcon>
#include <QtConcurrent>

#include "core/AppState.h"
#include "core/Project.h"
#include "core/safe_path.h"
#include "platform/configuration.h"
#include "projects/projects_log.h"
#include "projects/ui/FileChoosers.h"
#include "projects/ui/WheelEventFilter.h"
#include "serialization/project_archive.h"

namespace projects_screen {

namespace {

// An unknown key gives an empty icon instead of an exception, so a missing picture cannot spoil
// the report of an export.
QIcon icon_of(const std::string &key) {
  QIcon icon;
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  if (it != icons.end())
    icon.addFile(QString::fromStdString(it->second), QSize(), QIcon::Normal, QIcon::Off);
  return icon;
}

}  // namespace

ProjectExportPopupCreator::ProjectExportPopupCreator() : QWidget(nullptr) {
  setupUi(this);
  progressLabel->hide();
  okButton->hide();
  exportButton->hide();
  path_to_file.clear();
  WheelEventFilter::install_on(comboBox);
  // The names are copied once, here: a project added while the dialog is open does not appear in
  // the box.
  for (const auto &p : app().project_list)
    if (p) comboBox->addItem(p->name);
  connect(editButton, &QPushButton::clicked, this, &ProjectExportPopupCreator::edit_btn);
  connect(okButton, &QPushButton::clicked, this, &ProjectExportPopupCreator::ok_btn);
  connect(exportButton, &QPushButton::clicked, this, &ProjectExportPopupCreator::export_btn);
  update_project_choice();
}

ProjectExportPopupCreator::~ProjectExportPopupCreator() {
  // The worker reads the program's state: it must not outlive the dialog.
  if (watcher_) watcher_->waitForFinished();
}

void ProjectExportPopupCreator::update_project_choice() {
  const bool has_project = !comboBox->currentText().isEmpty();
  editButton->setEnabled(has_project);
  if (!has_project) {
    exportButton->hide();
    progressLabel->setText(QStringLiteral("There is no project to export."));
    progressLabel->show();
  }
}

void ProjectExportPopupCreator::select_project(const QString &project_name) {
  const int index = comboBox->findText(project_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) comboBox->setCurrentIndex(index);
}

void ProjectExportPopupCreator::edit_btn() {
  // A new choice takes back the outcome shown for the previous export.
  okButton->hide();
  progressLabel->hide();
  const QString project_name = comboBox->currentText();
  if (project_name.isEmpty()) {
    update_project_choice();
    return;
  }
  const QString chosen =
      save_file_chooser()(this, QStringLiteral("Set destination file"),
                          // Archives belong outside the data directory.
                          QDir(QDir::homePath()).filePath(project_name + ".tar.gz"),
                          QStringLiteral("tar gunzip files (*.tar.gz)"));
  if (chosen.isEmpty()) return;
  path_to_file = chosen;
  // The test is case-sensitive and looks at the whole ending: "wing" becomes "wing.tar.gz", and
  // "wing.tar" becomes "wing.tar.tar.gz".
  if (!path_to_file.endsWith(QLatin1String(".tar.gz"))) path_to_file += QLatin1String(".tar.gz");
  adressLabel->setText(path_to_file);
  exportButton->show();
}

void ProjectExportPopupCreator::export_btn() {
  if (watcher_) return;
  const QString project_name = comboBox->currentText();
  // An empty name would make the data directory itself the folder to pack.
  if (project_name.isEmpty() || !safe_path::is_plain_name(project_name) || path_to_file.isEmpty()) {
    update_project_choice();
    return;
  }
  exportButton->hide();
  progressLabel->setText(QStringLiteral("Exporting ... (This can be long)"));
  progressLabel->show();
  comboBox->setEnabled(false);
  editButton->setEnabled(false);
  repaint();

  // A copy, because path_to_file is public and may change while the worker runs; the worker and
  // the final check must mean the same file.
  const QString destination = path_to_file;
  watcher_ = new QFutureWatcher<bool>(this);
  // Connected before setFuture, so that even an export that ends at once cannot finish unnoticed.
  connect(watcher_, &QFutureWatcher<bool>::finished, this, [this, destination] {
    bool exported = false;
    try {
      // Success needs both the worker's own true and a file at the destination.
      exported = watcher_->result() && QFileInfo::exists(destination);
    } catch (const std::exception &e) {
      projects::log_error("project export failed: " + QString::fromStdString(e.what()));
    }
    // This code runs inside the watcher's own signal, so the watcher may only be deleted later.
    // The pointer is cleared before finish_export, so exporting() is already false for whoever
    // receives export_finished.
    watcher_->deleteLater();
    watcher_ = nullptr;
    finish_export(exported);
  });
  // The worker captures only copies of the two texts and never touches the dialog's widgets. An
  // exception becomes false, which the dialog shows as a failed export.
  watcher_->setFuture(QtConcurrent::run([project_name, destination] {
    try {
      return serialization::export_project(project_name, destination);
    } catch (const std::exception &e) {
      projects::log_error("serialization: FAILED to export project : " + project_name + " (" +
                          QString::fromStdString(e.what()) + ")");
      return false;
    }
  }));
}

// After a failure the export button comes back for another try with the same destination. After a
// success it stays hidden until edit_btn has a new destination.
void ProjectExportPopupCreator::finish_export(bool exported) {
  comboBox->setEnabled(true);
  editButton->setEnabled(true);
  if (exported) {
    okButton->setIcon(icon_of("checked-good"));
    okButton->show();
    progressLabel->setText(QStringLiteral("The project was exported successfully!"));
  } else {
    progressLabel->setText(QStringLiteral("Export FAILED."));
    exportButton->show();
  }
  emit export_finished(exported);
}

void ProjectExportPopupCreator::ok_btn() {
  close();
}

}  // namespace projects_screen
