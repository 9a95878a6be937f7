/*
 * Asks for confirmation before the page's model is deleted and leaves the work to the page's
 * delete_model, which answers with an empty text on success or with the reason for a refusal. A
 * refusal or an exception keeps the window open with its text shown and confirming disabled.
 */
#include "models/ui/DeleteModelPopupCreator.h"

#include "core/Model.h"
#include "models/models_log.h"
#include "models/ui/ModelInfoScrollAreaCreator.h"

namespace models_screen {

DeleteModelPopupCreator::DeleteModelPopupCreator(ModelInfoScrollAreaCreator *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  if (parent->model) modelNameLabel->setText(parent->model->name);
  setWindowTitle(QStringLiteral("Delete model"));
  errorLabel->hide();
  connect(confirmButton, &QPushButton::clicked, this, &DeleteModelPopupCreator::accept);
  connect(cancelButton, &QPushButton::clicked, this, &DeleteModelPopupCreator::reject);
}

DeleteModelPopupCreator::~DeleteModelPopupCreator() = default;

// One-way: nothing here enables the confirm button again, so another attempt needs a new dialog.
void DeleteModelPopupCreator::show_error(const QString &text) {
  errorLabel->setText(text);
  errorLabel->show();
  confirmButton->setEnabled(false);
  confirmButton->setToolTip(text);
  cancelButton->setText(QStringLiteral("Close"));
}

void DeleteModelPopupCreator::accept() {
  try {
    if (!parent->model) {
      close();
      return;
    }
    // Logged before the call, since a successful delete_model resets the page's model and the name
    // goes with it.
    models::log_debug("Model deletion dialog was accepted for :" + parent->model->name);
    const QString refusal = parent->delete_model();
    if (!refusal.isEmpty()) {
      show_error(refusal);
      return;
    }
    close();
  } catch (const std::exception &e) {
    models::log_error("model deletion failed: " + QString::fromStdString(e.what()));
    show_error("The deletion failed: " + QString::fromStdString(e.what()));
  }
}

void DeleteModelPopupCreator::reject() {
  if (parent->model)
    models::log_debug("Model deletion dialog was rejected for :" + parent->model->name);
  close();
}

}  // namespace models_screen
