#pragma once
// The edit-project dialog, opened application-modal from the project page.  It
// edits the page's own Project in place: OK checks everything and applies it
// (a rename goes to every object of the project, the tree and the folder),
// Cancel changes nothing.
#include <QString>
#include <QWidget>
#include <map>
#include <memory>

#include "projects/project_form_engine.h"
#include "ui_EditProjectPopupCreator.h"

namespace project {
class Project;
}

namespace projects_screen {

class ProjectInfoScrollAreaCreator;

class EditProjectPopupCreator : public QWidget, private Ui_editProjectDialog {
  Q_OBJECT

 public:
  // Reads the page's project once; a top-level window without Qt parent.
  explicit EditProjectPopupCreator(ProjectInfoScrollAreaCreator *parent);
  ~EditProjectPopupCreator() override;

  // Loads the project's values and lock state.  Throws std::invalid_argument
  // when a value that its type shows is no number (a damaged project file):
  // the caller must then not show the dialog.  The project is never changed.
  void force_refresh();
  // Shows the inputs that apply to the type `value`, "NA" in those that do not;
  // shown inputs keep their texts, and an input hidden by an earlier choice
  // gets back the text it had then.
  void update_form(const QString &value);
  // Each writes one stored value into its line edit, in the unit selected
  // beside it.  Throw std::invalid_argument when the value is no number.
  void convert_surface_area();
  void convert_chord();
  void convert_span();
  void convert_detail_size();
  // OK: refusals go to errorLabel and the dialog stays open; a type change that
  // would delete stored values is first explained there and needs a second OK;
  // otherwise the edit is applied and saved, the tree and the page refreshed,
  // and it closes.
  void accept();
  // Cancel: closes, changes nothing.
  void reject();

  ProjectInfoScrollAreaCreator *parent;       // the project page; not owned
  std::shared_ptr<project::Project> project;  // the page's project, not a copy

 private:
  project_forms::ProjectFormInput form_input() const;
  void forget_type_confirmation();

  // The type whose losses the user was told of and may now confirm with OK.
  QString type_change_to_confirm_;
  QString ok_text_;  // the OK button's own text, while it asks to confirm
  // Texts of inputs that a type choice replaced with "NA".
  std::map<QLineEdit *, QString> hidden_texts_;
};

}  // namespace projects_screen
