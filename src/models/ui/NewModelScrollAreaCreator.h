#pragma once
// The new-model form's place on the models screen.  Until the form is built it
// is a page that says so; it keeps the project the form is opened for.
#include <QWidget>
#include <memory>

class QComboBox;
class QFrame;

namespace project {
class Project;
}

namespace models_screen {

class ModelsFrameCreator;

class NewModelScrollAreaCreator : public QWidget {
  Q_OBJECT
 public:
  explicit NewModelScrollAreaCreator(ModelsFrameCreator *parent,
                                     std::shared_ptr<project::Project> project = nullptr);
  ~NewModelScrollAreaCreator() override;

  // Offers the model types allowed for `project`'s type in typeComboBox.
  void reset_to_blank();

  ModelsFrameCreator *parent;  // the screen; not owned
  std::shared_ptr<project::Project> project;
  QFrame *infoFrame = nullptr;  // what the screen shows
  QComboBox *typeComboBox = nullptr;
};

// The model types a project of `project_type` may hold, in the form's order.
QStringList model_types_for_project(const QString &project_type);

}  // namespace models_screen
