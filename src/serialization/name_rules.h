#pragma once
// Names read from the project, runs and objectives files (an imported archive
// is read through the same project files) pass the rule the forms apply before
// anything uses them: a name becomes a folder name, a file name and an argument
// of outside programs (AVL, Ghostscript, bash, ssh).  The rule is
// dorlent::check_name; the part names of a Navier-Stokes geometry (and the
// moving-part rows that name them) dorlent::check_of_pid_name.
//
// An object holding a name that fails is logged (error) and left out of what
// the reader returns, as the project reader does with a project whose own name
// fails.  Names that refer to other objects ("geometry", "configuration",
// "parent_project_name") are checked too when not empty.  The analysis the
// program itself names "Orphaned runs" is kept.
#include <QString>

#include "serialization/project_files.h"
#include "serialization/userdata_files.h"

namespace objectives {
class Objecti;
}

namespace serialization::name_rules {

// Why `object` cannot be kept ("the name \"|x\" is refused (Error : ...)"), or
// an empty text when every name it holds passes.
QString refusal(const project::Analysis &object);
QString refusal(const geometry::Geometry &object);
QString refusal(const geometry::Configuration &object);
QString refusal(const model::Model &object);
QString refusal(const run::Run &object);
QString refusal(const objectives::Objecti &object);

// The readers' hooks: drop, with one error line each, the objects whose names
// fail.  `source` names the file's project in the log lines.
void drop_refused(ProjectData &data, const QString &source);
void drop_refused(RunList &runs, const QString &source);
void drop_refused(ObjectivesList &objectives);

// A name as it may appear in a log line: control characters escaped, so that a
// name holding a line break stays on its line.
QString shown(const QString &name);

}  // namespace serialization::name_rules
