#pragma once
// The edit-model dialog's place: until the dialog is built, a small window that
// says editing is not available yet.
#include <QWidget>

class QLabel;
class QPushButton;

namespace models_screen {

class ModelInfoScrollAreaCreator;

class EditModelPopupCreator : public QWidget {
  Q_OBJECT
 public:
  explicit EditModelPopupCreator(ModelInfoScrollAreaCreator *parent);
  ~EditModelPopupCreator() override;

  ModelInfoScrollAreaCreator *parent;  // not owned
  QLabel *messageLabel = nullptr;
  QPushButton *closeButton = nullptr;
};

}  // namespace models_screen
