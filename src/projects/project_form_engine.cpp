/*
 * Holds the logic behind the project form, apart from any widgets: it checks the typed texts,
 * converts them to stored units, and creates or edits the project in memory and on disk. The error
 * functions return one text, empty when the input is acceptable, and are meant to be consulted
 * before create_project() or apply_project_edit(), which do not repeat the checks. The project
 * type decides through its family which values are checked and stored. Creation writes the project
 * file before touching the list, and a rename moves the folder before touching memory.
 */
#include "projects/project_form_engine.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <optional>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Journex.h"
#include "core/Model.h"
#include "core/Project.h"
#include "projects/project_order.h"
#include "runs/Run.h"
#include "serialization/folders.h"
#include "serialization/project_files.h"
#include "serialization/serialization.h"

namespace project_forms {

namespace {

// Initialised on the first call and shared by the later ones.
journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

// A length text of the form in metres or millimetres (checks already passed).
Json converted_length(const QString &text, const QString &unit, const QString &to) {
  const auto value = dorlent::text_to_double(text);
  // A text that is no number is stored as "NA", which values_lost_by_type_change() treats as no
  // value.
  if (!value) return "NA";
  return dorlent::length_unit_conversion(*value, unit, to).to_json();
}

Json converted_area(const QString &text, const QString &unit) {
  const auto value = dorlent::text_to_double(text);
  if (!value) return "NA";
  return dorlent::area_unit_conversion(*value, unit, QStringLiteral("m²")).to_json();
}

// The name is lowered first, so "UserData" is refused like "userdata".
bool is_reserved(const QString &name) {
  const QString lower = name.toLower();
  return lower == QLatin1String("userdata") || lower == QLatin1String("tmp_project_import");
}

// The template must be a bare archive name that a project write can copy: in
// the program folder (the working folder, where the writer copies it from),
// or already in the project's own folder.
bool template_available(const QString &template_name, const QString &project_name) {
  if (!serialization::is_template_file_name(template_name)) return false;
  if (QFileInfo::exists(QDir::current().filePath(template_name))) return true;
  // A project being created has no folder yet and passes an empty name. Without this test the path
  // would collapse to the data folder itself and a file there would be accepted.
  if (project_name.isEmpty()) return false;
  return QFileInfo::exists(
      QDir(QDir(serialization::data_dir()).filePath(project_name)).filePath(template_name));
}

bool is_navier_stokes(const QString &type) {
  return type.startsWith(QLatin1String("NS"));
}

QString what_of(const std::exception &e) {
  return QString::fromStdString(e.what());
}

// Both files of the project; a failure that the writers pass on comes back as
// its reason (their own logged failures do not).
QString save_project_files(const project::Project &project, const AppState &state) {
  // Both writes share one try block: if the project file throws, the runs file is not attempted.
  // An empty result means that neither threw.
  try {
    serialization::write_project_data_json(project, state.analysis_list, state.geometry_list,
                                           state.configuration_list, state.model_list);
    serialization::write_runs_data_json(project.name, state.run_list);
  } catch (const std::exception &e) {
    logger()->error("could not save the project {} : {}", project.name.toStdString(), e.what());
    return what_of(e);
  }
  return {};
}

}  // namespace

const QStringList &project_types() {
  static const QStringList types{"Draft",
                                 "VLM",
                                 "NS_2D_SA",
                                 "NS_2D_KW",
                                 "NS_2D_SA-unsteady",
                                 "NS_2D_KW-unsteady",
                                 "NS_3D_SA",
                                 "NS_3D_KW",
                                 "NS_3D_SA-unsteady",
                                 "NS_3D_KW-unsteady"};
  return types;
}

// The "NS_3D" prefix has to be tested before the shorter "NS", which it also matches; everything
// else that starts with "NS" counts as 2D. An unknown type yields None, for which stored_values()
// stores no measurements.
TypeFamily family_of(const QString &type) {
  if (type == QLatin1String("Draft")) return TypeFamily::Draft;
  if (type == QLatin1String("VLM")) return TypeFamily::VLM;
  if (type.startsWith(QLatin1String("NS_3D"))) return TypeFamily::NS3D;
  if (type.startsWith(QLatin1String("NS"))) return TypeFamily::NS2D;
  return TypeFamily::None;
}

QStringList case_template_names(const QString &folder, bool descending) {
  QStringList names;
  // The filter takes in hidden and system entries and does not exclude folders, so the name
  // pattern alone decides what is returned.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (name.startsWith(QLatin1String("template-v")) && name.endsWith(QLatin1String(".zip")))
      names.append(name);
  }
  // Without sorting the names come in whatever order the directory iteration delivers. The
  // descending order compares characters, not version numbers: "template-v9.zip" comes before
  // "template-v10.zip".
  if (descending)
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
      return QString::compare(a, b, Qt::CaseSensitive) > 0;
    });
  return names;
}

// Returns all results, accepted ones included, in the order in which the messages appear. Name and
// comments are checked for any type; the measurements depend on the type, and a "Draft" has none
// to check.
std::vector<dorlent::CheckResult> input_checks(const ProjectFormInput &in) {
  using dorlent::check_positive_non_zero_float;
  std::vector<dorlent::CheckResult> checks;
  checks.push_back(dorlent::check_name("name input", in.name));
  checks.push_back(dorlent::check_text("comments input", in.comments));
  if (is_navier_stokes(in.type)) {
    checks.push_back(check_positive_non_zero_float("reference pitching length input ", in.chord));
    if (in.type.startsWith(QLatin1String("NS_3D"))) {
      checks.push_back(check_positive_non_zero_float("reference yawing length input ", in.span));
      checks.push_back(check_positive_non_zero_float("reference surface input ", in.surface));
      checks.push_back(check_positive_non_zero_float("detail size input ", in.detail));
    } else {
      // The detail size must lie within fixed fractions of the chord, both in
      // the detail size's unit.  A chord that is no number was refused above;
      // the detail size is then only checked to be a positive number.
      std::optional<double> lower, upper;
      if (const auto chord = dorlent::text_to_double(in.chord)) {
        const auto c = dorlent::length_unit_conversion(*chord, in.chord_unit, in.detail_unit);
        if (c) {
          // With a chord of 1 m and the detail size in mm, c is 1000 and the accepted range runs
          // from 0.48 to 2.09 mm. If the unit conversion gives no value, the bounds stay unset as
          // well.
          lower = 0.00048 * *c;
          upper = 0.00209 * *c;
        }
      }
      checks.push_back(check_positive_non_zero_float("detail size input", in.detail, lower, upper));
    }
  }
  if (in.type == QLatin1String("VLM")) {
    checks.push_back(check_positive_non_zero_float("reference surface input ", in.surface));
    checks.push_back(check_positive_non_zero_float("reference pitching length input ", in.chord));
    checks.push_back(check_positive_non_zero_float("reference yawing length input ", in.span));
  }
  return checks;
}

// Each refused check starts a new line, so the text can be appended to a form message directly. An
// empty result means that all checks were accepted.
QString refused_checks_text(const std::vector<dorlent::CheckResult> &checks) {
  QString text;
  for (const auto &check : checks)
    if (!check.accepted) text += "\n" + check.label + check.text();
  return text;
}

QString creation_error_text(const ProjectFormInput &in, const AppState &state) {
  QString text = refused_checks_text(input_checks(in));
  // Remembers that the name was already reported, so that the folder test below does not add the
  // same message again.
  bool clash = false;
  for (const auto &p : state.project_list)
    if (p->name == in.name) {
      text += duplicate_name_text;
      clash = true;
    }
  // Writing over the files of a folder that is not one of the loaded projects
  // would destroy that project.
  if (!clash && serialization::has_project_file(in.name)) text += duplicate_name_text;
  if (is_reserved(in.name)) text += reserved_name_text;
  // The empty project name restricts the search to the program folder, as a new project has no
  // folder of its own.
  if (is_navier_stokes(in.type) && !template_available(in.template_, QString()))
    text += no_template_text;
  return text;
}

QString edit_error_text(const ProjectFormInput &in, const project::Project &edited,
                        const AppState &state) {
  QString text = refused_checks_text(input_checks(in));
  // With an unchanged name the tests in this block are skipped; the edited project would otherwise
  // clash with itself in the list.
  const bool renaming = in.name != edited.name;
  if (renaming) {
    bool clash = false;
    for (const auto &p : state.project_list)
      if (p->name == in.name) {
        text += duplicate_name_text;
        clash = true;
      }
    // A folder of that name holding project files (or, on a file system that
    // ignores letter case, another project's folder) cannot be renamed over.
    if (!clash && in.name.compare(edited.name, Qt::CaseInsensitive) != 0 &&
        serialization::has_project_file(in.name))
      text += duplicate_name_text;
    for (const auto &run : state.run_list) {
      if (run->parent_project_name != edited.name) continue;
      // Any status other than these two blocks the rename, including ones this code does not know.
      // One such run is enough, so the message is added once.
      if (run->status != QLatin1String("Not-yet-queued") &&
          run->status != QLatin1String("Finished")) {
        text += rename_refused_text;
        break;
      }
    }
  }
  if (is_reserved(in.name)) text += reserved_name_text;
  // The template is looked up under the current name, because the folder has not been renamed at
  // this stage.
  if (is_navier_stokes(in.type) && !template_available(in.template_, edited.name))
    text += no_template_text;
  return text;
}

// Converts the form's values to what a project stores: lengths in metres, areas in m² and the
// detail size in millimetres. VLM and 3D types store span and surface, 2D types do not; the detail
// size and the template belong to the NS types. Fields that the family does not use keep the
// defaults of StoredValues, even if the form still holds text for them.
StoredValues stored_values(const ProjectFormInput &in) {
  StoredValues v;
  const TypeFamily family = family_of(in.type);
  if (family == TypeFamily::VLM || family == TypeFamily::NS3D) {
    v.reference_yawing_length = converted_length(in.span, in.span_unit, "m");
    v.reference_surface_area = converted_area(in.surface, in.surface_unit);
  }
  if (family == TypeFamily::NS3D || family == TypeFamily::NS2D) {
    v.reference_pitching_length = converted_length(in.chord, in.chord_unit, "m");
    v.detail_size = converted_length(in.detail, in.detail_unit, "mm");
    v.template_ = in.template_;
  } else if (family == TypeFamily::VLM) {
    v.reference_pitching_length = converted_length(in.chord, in.chord_unit, "m");
  }
  return v;
}

// The flags have to match what stored_values() assigns for each family; a value added there needs
// a line here, or it would be lost without notice.
QStringList values_lost_by_type_change(const project::Project &project, const QString &new_type) {
  // Which values each family stores, as stored_values() writes them.
  const TypeFamily family = family_of(new_type);
  const bool is_3d = family == TypeFamily::NS3D, is_2d = family == TypeFamily::NS2D,
             is_vlm = family == TypeFamily::VLM;
  QStringList lost;
  auto check = [&](const Json &stored, bool kept, const char *what, const char *unit) {
    // Only a stored number can be lost; "NA" is skipped.
    if (kept || !stored.is_number()) return;
    lost << QString::fromUtf8(what) + " (" + dorlent::float_to_string(stored.get<double>()) + " " +
                QString::fromUtf8(unit) + ")";
  };
  // Going from VLM to a 2D type, for example, lists the surface area and the span if they are
  // numbers, while the chord is kept.
  check(project.reference_surface_area, is_vlm || is_3d, "reference surface area", "m²");
  check(project.reference_pitching_length, is_vlm || is_3d || is_2d, "reference chord", "m");
  check(project.reference_yawing_length, is_vlm || is_3d, "reference span", "m");
  check(project.detail_size, is_3d || is_2d, "detail size", "mm");
  // The template is a plain text, so it is tested here for being empty or "NA" instead of through
  // the lambda.
  if (!(is_3d || is_2d) && !project.template_.isEmpty() && project.template_ != QLatin1String("NA"))
    lost << "case template (" + project.template_ + ")";
  return lost;
}

QString type_change_warning(const project::Project &project, const QString &new_type) {
  const QStringList lost = values_lost_by_type_change(project, new_type);
  // No loss means no warning, and the empty text tells the caller that no confirmation is needed.
  if (lost.isEmpty()) return {};
  QString listed = lost.join(", ");
  // The last separator becomes " and ": "a, b, c" turns into "a, b and c". A single value has no
  // separator to replace.
  if (lost.size() > 1) {
    const qsizetype last = listed.lastIndexOf(QLatin1String(", "));
    listed.replace(last, 2, QStringLiteral(" and "));
  }
  return "\n Changing the type from " + project.type + " to " + new_type +
         " deletes the project's " + listed +
         ". Press OK again to change the type, or Cancel to keep them.";
}

// Builds the project from the input without adding it to any list or writing a file;
// create_project() does both.
std::shared_ptr<project::Project> make_project(const ProjectFormInput &in) {
  const StoredValues v = stored_values(in);
  auto p = std::make_shared<project::Project>(
      in.name, in.type, in.comments, v.reference_surface_area, v.reference_pitching_length,
      v.reference_yawing_length, v.detail_size, v.template_);
  // These two are copied for all types; they are neither converted nor dropped by family.
  p->meshminLvl = in.meshminLvl;
  p->prism_expansion_ratio = in.prism_expansion_ratio;
  return p;
}

CreationOutcome create_project(const ProjectFormInput &in, AppState &state) {
  CreationOutcome out;
  auto p = make_project(in);
  // The project joins the list only once its project file could be written:
  // a project in memory without files would vanish at the next start.
  try {
    // The lists are empty because a new project has no analyses, geometries, configurations or
    // models yet.
    serialization::write_project_data_json(*p, {}, {}, {}, {});
  } catch (const std::exception &e) {
    logger()->error("could not create the project {} : {}", p->name.toStdString(), e.what());
    out.error = not_saved_text + what_of(e);
    // Returning here leaves the state untouched and out.project unset.
    return out;
  }
  projects::insert_in_order(state, p);
  try {
    // Unlike the project file, a runs file that cannot be written does not undo the creation: the
    // failure is logged and the project is still returned.
    serialization::write_runs_data_json(p->name, {});
  } catch (const std::exception &e) {
    logger()->error("could not write the runs file of the project {} : {}", p->name.toStdString(),
                    e.what());
  }
  out.project = p;
  return out;
}

bool rename_project(project::Project &project, const QString &new_name, AppState &state) {
  const QString old_name = project.name;
  // The folder first: when it cannot move, memory and disk keep agreeing.
  if (serialization::rename_project_on_disk(old_name, new_name) != new_name) return false;
  // Objects refer to their project by name, so all five lists have to follow the rename. An object
  // left with the old name would no longer be found under the project.
  auto carry = [&](auto &list) {
    for (auto &object : list)
      if (object->parent_project_name == old_name) object->parent_project_name = new_name;
  };
  carry(state.run_list);
  carry(state.analysis_list);
  carry(state.configuration_list);
  carry(state.geometry_list);
  carry(state.model_list);
  project.name = new_name;
  return true;
}

EditOutcome apply_project_edit(const ProjectFormInput &in, project::Project &project,
                               AppState &state) {
  EditOutcome out;
  // Taken before the rename, after which project.name already holds the new name.
  out.old_name = project.name;
  logger()->info("a project is edited by user :{}", project.name.toStdString());
  // The rename comes first because it can fail: returning here leaves the other fields as they
  // were.
  if (in.name != project.name) {
    if (!rename_project(project, in.name, state)) {
      out.error = folder_rename_failed_text;
      return out;
    }
    out.renamed = true;
  }
  project.type = in.type;
  project.comments = in.comments;
  // All measurements are overwritten, including those the new type does not use; this is how a
  // type change removes the values announced by type_change_warning().
  const StoredValues v = stored_values(in);
  project.reference_surface_area = v.reference_surface_area;
  project.reference_pitching_length = v.reference_pitching_length;
  project.reference_yawing_length = v.reference_yawing_length;
  project.detail_size = v.detail_size;
  project.meshminLvl = in.meshminLvl;
  project.prism_expansion_ratio = in.prism_expansion_ratio;
  project.template_ = v.template_;
  // Saved last, so that the files receive the new name and values together. If this fails, the
  // edit stays in memory, renamed keeps its value and the reason is returned in error.
  const QString reason = save_project_files(project, state);
  if (!reason.isEmpty()) out.error = not_saved_text + reason;
  return out;
}

}  // namespace project_forms
