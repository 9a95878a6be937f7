/*
 * Builds by hand a small window that names the page's model, says it cannot be edited and offers
 * one button that closes it. The label, the button and the outer layout belong to the window and
 * go with it.
 */
#include "models/ui/EditModelPopupCreator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Model.h"
#include "models/ui/ModelInfoScrollAreaCreator.h"

namespace models_screen {

EditModelPopupCreator::EditModelPopupCreator(ModelInfoScrollAreaCreator *parent_)
    : QWidget(nullptr), parent(parent_) {
  setWindowTitle(QStringLiteral("Edit model"));
  auto *layout = new QVBoxLayout(this);
  messageLabel = new QLabel(this);
  messageLabel->setObjectName("messageLabel");
  messageLabel->setWordWrap(true);
  // A page without a model puts an empty name in the text instead of reading through a null
  // pointer.
  messageLabel->setText(tr("Editing a model is not available in this version yet: the model %1 "
                           "is left as it is.")
                            .arg(parent->model ? parent->model->name : QString()));
  closeButton = new QPushButton(tr("Close"), this);
  closeButton->setObjectName("closeButton");
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  // Made without a parent: addLayout below hands it to the window's layout.
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(closeButton);
  layout->addWidget(messageLabel);
  layout->addLayout(buttons);
  resize(420, 120);
}

EditModelPopupCreator::~EditModelPopupCreator() = default;

}  // namespace models_screen
