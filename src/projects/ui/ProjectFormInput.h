#pragma once
// The new-project form and the edit-project dialog share their field widgets'
// names: both read their inputs through this one function.
#include "projects/project_form_engine.h"

namespace projects_screen {

template <class Form>
project_forms::ProjectFormInput read_project_form_input(const Form &form) {
  project_forms::ProjectFormInput in;
  in.type = form.typeComboBox->currentText();
  in.name = form.nameLineEdit->text();
  in.comments = form.commentsTextEdit->toPlainText();
  in.surface = form.surfaceLineEdit->text();
  in.surface_unit = form.surfaceComboBox->currentText();
  in.chord = form.chordLineEdit->text();
  in.chord_unit = form.chordComboBox->currentText();
  in.span = form.spanLineEdit->text();
  in.span_unit = form.spanComboBox->currentText();
  in.detail = form.detailLineEdit->text();
  in.detail_unit = form.detailComboBox->currentText();
  in.meshminLvl = form.meshparam1CBB->currentText();
  in.prism_expansion_ratio = form.meshparamSpinBox->value();
  in.template_ = form.templateComboBox->currentText();
  return in;
}

}  // namespace projects_screen
