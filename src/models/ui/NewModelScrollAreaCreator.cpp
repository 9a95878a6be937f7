#include "models/ui/NewModelScrollAreaCreator.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "core/Project.h"

namespace models_screen {

QStringList model_types_for_project(const QString &type) {
  QStringList types{"Aero. Coef. model"};
  const QStringList consumption{"Fuel consumption model", "Electricity consumption model"};
  const QStringList power{"Power model (fixed pitch propeller)",
                          "Power model (constant speed propeller)",
                          "Power model (custom coefficients)"};
  if (type.startsWith("NS_3D")) {
    types << consumption << power << "Exchanger model"
          << "Command mixing model";
  } else if (type.startsWith("NS_2D")) {
    types << "Command mixing model";
  } else if (type == "Draft") {
    types << consumption << power;
  } else if (type == "VLM") {
    types << "Airfoil model" << consumption << power;
  }
  return types;
}

NewModelScrollAreaCreator::NewModelScrollAreaCreator(ModelsFrameCreator *parent_,
                                                     std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), parent(parent_), project(std::move(project_)) {
  infoFrame = new QFrame(this);
  infoFrame->setObjectName("infoFrame");
  infoFrame->setStyleSheet("QFrame#infoFrame { background-color: rgb(46, 52, 54); }");
  auto *layout = new QVBoxLayout(infoFrame);
  auto *title = new QLabel(tr("New model"), infoFrame);
  title->setStyleSheet("color: rgb(238, 238, 236);\nfont: 14pt \"Ubuntu\";");
  auto *note =
      new QLabel(tr("The new-model form is not available in this version yet. The model types this "
                    "project can hold are listed below."),
                 infoFrame);
  note->setObjectName("pendingLabel");
  note->setWordWrap(true);
  note->setStyleSheet("color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";");
  typeComboBox = new QComboBox(infoFrame);
  typeComboBox->setObjectName("typeComboBox");
  layout->addWidget(title);
  layout->addWidget(note);
  layout->addWidget(typeComboBox);
  layout->addStretch();
  infoFrame->hide();
}

NewModelScrollAreaCreator::~NewModelScrollAreaCreator() = default;

void NewModelScrollAreaCreator::reset_to_blank() {
  typeComboBox->clear();
  if (project) typeComboBox->addItems(model_types_for_project(project->type));
}

}  // namespace models_screen
