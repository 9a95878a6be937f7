#pragma once
// What the new-project form and the edit-project dialog decide, without
// widgets: the case-template list, the input checks and their error text, the
// project's stored values, the creation of a project and the edit of one
// (a rename carried to every object that names the project).
//
// The forms copy their inputs into a ProjectFormInput, ask for the error text,
// and only when it is empty create or apply.  Everything runs on the GUI thread
// over the program's lists.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/Json.h"
#include "core/dorlent.h"

struct AppState;
namespace project {
class Project;
}

namespace project_forms {

// The ten project types, in the order of the type lists.
const QStringList &project_types();

// "Draft", "VLM", the 3-D and 2-D Navier-Stokes types ("NS_3D", "NS_2D" prefixes).
enum class TypeFamily { Draft, VLM, NS3D, NS2D, None };
// Exact, case-sensitive tests on the type text: "Draft", "VLM", then any other
// text beginning "NS" is 3-D when it begins "NS_3D" and 2-D otherwise.
TypeFamily family_of(const QString &type);

// The case-template archives of `folder`: entries (files and folders alike)
// whose names begin "template-v" and end ".zip", both tests case-sensitive.
// `descending`: greatest name first in plain text order (template-v9.zip before
// template-v10.zip); otherwise the order of the folder listing.
QStringList case_template_names(const QString &folder, bool descending);

// The texts of a form's inputs, as the widgets give them.
struct ProjectFormInput {
  QString type;
  QString name;
  QString comments;
  QString surface, surface_unit;  // reference area and its area unit
  QString chord, chord_unit;      // reference pitching length and its length unit
  QString span, span_unit;        // reference yawing length and its length unit
  QString detail, detail_unit;    // detail size and its length unit
  QString meshminLvl = "coarse";
  double prism_expansion_ratio = 1.25;
  QString template_;  // the chosen case-template file name
};

// The form's own refusals; each begins with a line break.
inline const QString duplicate_name_text =
    QStringLiteral("\n Error : This name is already used by another project.");
inline const QString reserved_name_text = QStringLiteral(
    "\n Error : A project cannot be named 'userdata' nor 'tmp_project_import', this name is "
    "reserved.");
inline const QString rename_refused_text = QStringLiteral(
    "\n Error : impossible to rename the project while runs are being processed or queued.");
inline const QString no_template_text = QStringLiteral(
    "\n Error : a Navier-Stokes project needs a case template (a template-v*.zip file in the "
    "program folder).");
inline const QString folder_rename_failed_text =
    QStringLiteral("\n Error : the project folder could not be renamed, nothing was changed.");
inline const QString not_saved_text =
    QStringLiteral("\n Error : the project could not be saved : ");

// The input checks that apply to the type, in check order: name, comments,
// then by family (VLM: surface, chord, span; 3-D: chord, span, surface, detail;
// 2-D: chord, then the detail size between 0.00048 and 0.00209 times the chord
// expressed in the detail size's unit; Draft: none).
std::vector<dorlent::CheckResult> input_checks(const ProjectFormInput &input);

// For each refused check, a line break, its label and its message.
QString refused_checks_text(const std::vector<dorlent::CheckResult> &checks);

// The whole error text of the new-project form; empty when the project may be
// created.  Also refuses a name whose project files already stand in the data
// directory (a project not loaded, or another letter case on a file system
// that ignores it), and a Navier-Stokes type without a usable case template.
QString creation_error_text(const ProjectFormInput &input, const AppState &state);

// The whole error text of the edit dialog for `edited`, one of the projects of
// `state`; empty when the edit may be applied.
QString edit_error_text(const ProjectFormInput &input, const project::Project &edited,
                        const AppState &state);

// The values a project stores for `input`, in internal units (m², m, mm), "NA"
// where the type has no such value.  Only meaningful once the checks passed.
struct StoredValues {
  Json reference_surface_area = "NA";
  Json reference_pitching_length = "NA";
  Json reference_yawing_length = "NA";
  Json detail_size = "NA";
  QString template_ = "NA";
};
StoredValues stored_values(const ProjectFormInput &input);

// A new, unlocked project for `input` (checks already passed).
std::shared_ptr<project::Project> make_project(const ProjectFormInput &input);

struct CreationOutcome {
  std::shared_ptr<project::Project> project;  // none when it could not be saved
  QString error;                              // not_saved_text and the reason, or empty
};
// Writes the new project's files (folder, sub-folders, template copy, both json
// files with their recovery copies) and puts it in the project list at its
// place in folder order (project_order.h).  A
// project whose project file cannot be written is not added.
CreationOutcome create_project(const ProjectFormInput &input, AppState &state);

// Renames the project's folder first, and only when that worked gives the new
// name to the project and to every run, analysis, configuration, geometry and
// model that named the old one.  Returns false, changing nothing, when the
// folder could not be renamed.
bool rename_project(project::Project &project, const QString &new_name, AppState &state);

// What changing `project` to the type `new_type` would delete: each stored
// value (a number, or a case template) that the new type has no place for,
// named with its value, e.g. "reference surface area (2 m²)"; in the order
// surface area, chord, span, detail size, case template.  Empty when nothing
// would be lost.
QStringList values_lost_by_type_change(const project::Project &project, const QString &new_type);
// The edit dialog's question before such a change; empty when nothing would be lost.
QString type_change_warning(const project::Project &project, const QString &new_type);

struct EditOutcome {
  bool renamed = false;
  QString old_name;
  QString error;  // folder_rename_failed_text (nothing changed), or not_saved_text
                  // and the reason (the edit stands in memory)
};
// Applies a checked edit to `project` in place and rewrites its two files.
EditOutcome apply_project_edit(const ProjectFormInput &input, project::Project &project,
                               AppState &state);

}  // namespace project_forms
