/*
 * Drives an import from the archive to the loaded project. import_project creates the importer and
 * starts it; its finished signal, or a refused start, leads to finish_import, which on success
 * passes the last text on to load the project into the program's state and then updates the status
 * of its runs. Each way through finish_import shows the OK button and emits import_ended. The
 * projects tree is rebuilt only when the user presses OK.
 */
#include "projects/ui/ProjectImportedPopupCreator.h"

#include <QIcon>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Project.h"
#include "platform/configuration.h"
#include "projects/project_import.h"
#include "projects/projects_log.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "runs/Run.h"
#include "serialization/project_archive.h"

namespace projects_screen {

using projects::log_error;

namespace {

// finish_import recognises a refused duplicate name by this prefix, so it has to stay equal to the
// beginning of the text the importer reports.
const QString same_name_text =
    QStringLiteral("ERROR a project with the same name already exists: ");
const QString corrupted_text = QStringLiteral("Import FAILED. The file may be corrupted.");

// The specified text, then the reason the log has, so that the user can tell
// a damaged file from a missing one or a refused member.
QString failed_text(const QString &reason) {
  if (reason.isEmpty()) return corrupted_text;
  return corrupted_text + "\nReason: " + reason;
}

QIcon icon_of(const std::string &key) {
  QIcon icon;
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  if (it != icons.end())
    icon.addFile(QString::fromStdString(it->second), QSize(), QIcon::Normal, QIcon::Off);
  return icon;
}

}  // namespace

ProjectImportedPopupCreator::ProjectImportedPopupCreator(ProjectsFrameCreator *parent_)
    : QWidget(nullptr) {
  setupUi(this);
  parent = parent_;
  label->setText(QStringLiteral("Importing data ..."));
  setWindowTitle(QStringLiteral("Import an archived project"));
  okButton->hide();
  connect(okButton, &QPushButton::clicked, this, &ProjectImportedPopupCreator::ok_btn);
}

// The importer waits for its worker before it goes.
ProjectImportedPopupCreator::~ProjectImportedPopupCreator() = default;

bool ProjectImportedPopupCreator::importing() const {
  // importer_ outlives its import because finish_import still asks it for the reason, so a
  // non-null pointer alone does not mean that one is running.
  return importer_ && importer_->running();
}

void ProjectImportedPopupCreator::import_project(const QString &path_to_file) {
  if (importing()) return;
  // Replacing the importer destroys the previous one together with its connections; the check
  // above makes sure that one is no longer running.
  importer_ = std::make_unique<serialization::ProjectImport>();
  connect(importer_.get(), &serialization::ProjectImport::progress_text, label, &QLabel::setText);
  connect(importer_.get(), &serialization::ProjectImport::finished, this,
          &ProjectImportedPopupCreator::finish_import);
  // A refused start takes the same way as a failed import. The empty text cannot match the
  // duplicate-name prefix, so the importer's reason is shown.
  if (!importer_->start(path_to_file)) finish_import(false, QString());
}

void ProjectImportedPopupCreator::finish_import(bool imported, const QString &last_text) {
  // Called from a signal, and Qt does not support exceptions leaving a slot: whatever fails in
  // here has to end as a text in the dialog.
  try {
    if (!imported) {
      if (last_text.startsWith(same_name_text)) {
        // The importer's text already names the existing project, so it is shown unchanged and not
        // as a corrupted file.
        label->setText(last_text);
        okButton->setIcon(icon_of("checked-bad"));
      } else {
        label->setText(failed_text(importer_ ? importer_->reason() : QString()));
      }
      okButton->show();
      emit import_ended();
      return;
    }
    projects::ImportedProject loaded;
    try {
      // Caught separately from the rest, so that the log can say which project could not be read.
      // The return keeps the success text from replacing the failure.
      loaded = projects::load_imported_project(app(), last_text);
    } catch (const std::exception &e) {
      const QString why = QString::fromStdString(e.what());
      log_error("could not read the imported project " + last_text + ": " + why);
      okButton->show();
      label->setText(failed_text(why));
      emit import_ended();
      return;
    }
    label->setText("loading " + loaded.project->name + "... ");
    // Only the imported runs: the other runs are polled already.
    for (const auto &r : loaded.runs)
      if (r) r->update_status();
    okButton->show();
    label->setText("The project was succesfully imported as " + loaded.project->name);
  } catch (const std::exception &e) {
    const QString why = QString::fromStdString(e.what());
    log_error("project import failed: " + why);
    okButton->show();
    label->setText(failed_text(why));
  }
  emit import_ended();
}

void ProjectImportedPopupCreator::ok_btn() {
  try {
    // A failed rebuild is only logged, and the dialog still closes.
    navigation_trees::refresh_projects_tree(parent->treeWidget);
  } catch (const std::exception &e) {
    log_error("could not rebuild the projects tree: " + QString::fromStdString(e.what()));
  }
  close();
}

}  // namespace projects_screen
