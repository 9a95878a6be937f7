#pragma once
// A blank right-hand panel standing for a form of the projects screen that is
// not built yet (the new-project and new-analysis forms).  It offers what the
// screen uses of those forms: the top frame, the project, reset_to_blank.
#include <QWidget>
#include <memory>

#include "ui_ProjectsFrame_pendingForm.h"

namespace project {
class Project;
}

namespace projects_screen {

class ProjectsFrameCreator;

class PendingFormScrollArea : public QWidget, private Ui_ProjectsFrame_pendingForm {
  Q_OBJECT

 public:
  PendingFormScrollArea(ProjectsFrameCreator *parent, const QString &title);
  ~PendingFormScrollArea() override;

  using Ui_ProjectsFrame_pendingForm::infoFrame;

  void reset_to_blank() {}

  ProjectsFrameCreator *parent;               // the screen; not owned
  std::shared_ptr<project::Project> project;  // set by the caller before reset_to_blank
};

}  // namespace projects_screen
