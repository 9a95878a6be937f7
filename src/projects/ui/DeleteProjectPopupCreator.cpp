/*
 * Asks for the project's name before deleting it and reports how the deletion went. The
 * constructor shows what would be lost and blocks the inputs if a refusal already holds; accept
 * then runs the deletion through the parent panel. The dialog closes on full success and otherwise
 * stays open with the reason, finished_ telling a completed deletion from one that may be tried
 * again.
 */
#include "projects/ui/DeleteProjectPopupCreator.h"

#include "core/AppState.h"
#include "core/Project.h"
#include "projects/project_deletion.h"
#include "projects/projects_log.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"

namespace projects_screen {

using projects::log_debug;
using projects::log_error;

DeleteProjectPopupCreator::DeleteProjectPopupCreator(ProjectInfoScrollAreaCreator *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  const auto &project = parent->project;
  if (project) projectNameLabel->setText(projects::deletion_summary(app(), *project));
  setWindowTitle(QStringLiteral("Delete project"));
  errorLabel->hide();
  connect(confirmButton, &QPushButton::clicked, this, &DeleteProjectPopupCreator::accept);
  connect(cancelButton, &QPushButton::clicked, this, &DeleteProjectPopupCreator::reject);

  const QString refusal = project ? projects::deletion_refusal(app(), *project) : QString();
  if (!refusal.isEmpty()) {
    show_error(refusal);
    lineEdit->setEnabled(false);
    confirmButton->setEnabled(false);
  }
}

DeleteProjectPopupCreator::~DeleteProjectPopupCreator() = default;

void DeleteProjectPopupCreator::show_error(const QString &text) {
  errorLabel->setText(text);
  errorLabel->show();
}

void DeleteProjectPopupCreator::accept() {
  try {
    // After a deletion that left files behind, a further accept must only close, not delete a
    // second time.
    if (finished_) {
      close();
      return;
    }
    const auto project = parent->project;
    if (!project || lineEdit->text() != project->name) return;
    log_debug("project deletion dialog was accepted for :" + project->name);
    const projects::DeletionOutcome outcome = parent->delete_project();
    // The constructor's check may be out of date by now, so the deletion's own refusal is shown as
    // well. The inputs stay enabled for another try.
    if (!outcome.refusal.isEmpty()) {
      show_error(outcome.refusal);
      return;
    }
    if (!outcome.files_error.isEmpty()) {
      finished_ = true;
      show_error(
          "The project was removed from the program, but its folder could not be fully "
          "deleted from the data directory: " +
          outcome.files_error);
      lineEdit->setEnabled(false);
      confirmButton->hide();
      cancelButton->setText(QStringLiteral("Close"));
      return;
    }
    close();
  } catch (const std::exception &e) {
    log_error("project deletion failed: " + QString::fromStdString(e.what()));
    show_error("The deletion failed: " + QString::fromStdString(e.what()));
  }
}

void DeleteProjectPopupCreator::reject() {
  // Once the deletion has happened, the same button only closes, so no rejection is logged.
  if (!finished_ && parent->project)
    log_debug("project deletion dialog was rejected for :" + parent->project->name);
  close();
}

}  // namespace projects_screen
