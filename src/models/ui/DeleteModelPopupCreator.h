#pragma once
// Confirmation of a model deletion.  Stays open with the reason when the
// deletion is refused (the model is used now) or fails.
#include <QWidget>

#include "ui_deleteModelDialog.h"

namespace models_screen {

class ModelInfoScrollAreaCreator;

class DeleteModelPopupCreator : public QWidget, private Ui_deleteModelDialog {
  Q_OBJECT

 public:
  // For parent->model; the dialog is a window of its own.
  explicit DeleteModelPopupCreator(ModelInfoScrollAreaCreator *parent);
  ~DeleteModelPopupCreator() override;

  void accept();
  void reject();

  ModelInfoScrollAreaCreator *parent;  // the page that opened the dialog; not owned

 private:
  void show_error(const QString &text);
};

}  // namespace models_screen
