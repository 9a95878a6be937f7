#pragma once
// The new-project form, a page of the projects screen: type, name, comments,
// reference values, detail size, mesh settings and case template.  The screen
// builds it once, shows its infoFrame and calls reset_to_blank each time.
#include <QWidget>

#include "projects/project_form_engine.h"
#include "ui_NewProjectScrollAreaCreator.h"

namespace projects_screen {

class ProjectsFrameCreator;

// What the help buttons of both project forms do: open the help popup of
// `help_key` over `parent` (the form or dialog).
void show_project_form_help(QWidget *parent, const QString &help_key);

class NewProjectScrollAreaCreator : public QWidget, private Ui_ProjectsFrame_newProject {
  Q_OBJECT

 public:
  explicit NewProjectScrollAreaCreator(ProjectsFrameCreator *parent);
  ~NewProjectScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_ProjectsFrame_newProject::infoFrame;

  // Empties the form: "Draft", empty texts, the default units, "coarse", the
  // create button enabled.  Leaves the prism expansion ratio and the template.
  void reset_to_blank();
  // Shows the inputs that apply to the type `value`, "NA" in those that do not.
  void update_form(const QString &value);
  // Checks every input, reports all refusals in errorLabel, or creates the
  // project, saves it, selects it in the tree and shows its page.
  void new_project_create_button_click();

  ProjectsFrameCreator *parent;  // the projects screen; not owned

 private:
  project_forms::ProjectFormInput form_input() const;
};

}  // namespace projects_screen
