// The project forms' decisions without widgets: template list, checks and
// their error text, stored values, creation and edit with rename.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "fakes/case_template/case_template_fake.h"
#include "projects/project_form_engine.h"
#include "runs/Run.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

using namespace project_forms;

namespace {

// A fresh state and a program folder of its own as the working folder (the
// forms list and copy case templates from there).
class ProjectFormEngine : public ::testing::Test {
 protected:
  // The working folder belongs to the whole process, so the old one is remembered before the
  // change.
  void SetUp() override {
    ASSERT_TRUE(program_dir.isValid());
    previous_cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(program_dir.path()));
  }
  // Runs before the members are destroyed, so the temporary folder is no longer the working folder
  // when it is removed.
  void TearDown() override { QDir::setCurrent(previous_cwd); }

  // A stand-in case template of the program folder.
  void add_template(const QString &name) {
    // The maker returns an error text that is empty on success. A fatal check in a helper leaves
    // only the helper, so the calling test goes on after a failure here.
    ASSERT_EQ(case_template_fake::make_case_template(QDir(program_dir.path()).filePath(name),
                                                     "nimbrel-test"),
              QString());
  }
  // A file of the program folder that is no case template.
  void add_file(const QString &name) {
    test_support::write_file(QDir(program_dir.path()).filePath(name), "not a template");
  }
  // Paths below the data folder, where projects are stored. The program folder with the templates
  // is a different one.
  QString data(const QString &relative) const { return QDir(scoped.data_dir()).filePath(relative); }
  // Adds to the state in memory only. A test that needs the project's folder has to write it. The
  // numbers are surface, chord and span, followed by detail size and template as "NA".
  std::shared_ptr<project::Project> add_project(const QString &name, const QString &type = "VLM") {
    auto p = std::make_shared<project::Project>(name, type, "", 1.0, 1.0, 1.0, "NA", "NA");
    scoped.state().project_list.push_back(p);
    return p;
  }
  // The project is given by name and need not be in the project list, which lets tests add runs of
  // a foreign project.
  std::shared_ptr<run::Run> add_run(const QString &project_name, int id, const QString &status) {
    auto r = std::make_shared<run::Run>(id, project_name, "geo", "cfg", 20.0);
    r->status = status;
    scoped.state().run_list.push_back(r);
    return r;
  }

  test_support::ScopedAppState scoped;
  QTemporaryDir program_dir;
  QString previous_cwd;
};

// The lengths keep their defaults, because a Draft project is not checked for them.
ProjectFormInput draft(const QString &name) {
  ProjectFormInput in;
  in.type = "Draft";
  in.name = name;
  return in;
}

// Surface and span are left out since the 2-D types do not read them. The template named here
// passes the checks only if the test has put it into the program folder.
ProjectFormInput ns2d(const QString &chord, const QString &chord_unit, const QString &detail,
                      const QString &detail_unit) {
  ProjectFormInput in;
  in.type = "NS_2D_SA";
  in.name = "Airfoil";
  in.chord = chord;
  in.chord_unit = chord_unit;
  in.detail = detail;
  in.detail_unit = detail_unit;
  in.template_ = "template-v9.zip";
  return in;
}

// Mixes units on purpose for the conversion checks: a chord of 500 mm has to be stored as 0.5 m,
// while the detail size of 5 mm stays in millimetres.
ProjectFormInput ns3d(const QString &name) {
  ProjectFormInput in;
  in.type = "NS_3D_SA";
  in.name = name;
  in.surface = "2";
  in.surface_unit = "m²";
  in.chord = "500";
  in.chord_unit = "mm";
  in.span = "4";
  in.span_unit = "m";
  in.detail = "5";
  in.detail_unit = "mm";
  in.meshminLvl = "fine";
  in.prism_expansion_ratio = 1.4;
  in.template_ = "template-v9.zip";
  return in;
}

}  // namespace

// --- template list ---------------------------------------------------------

TEST_F(ProjectFormEngine, TemplateListKeepsExactNamesInPlainTextOrder) {
  for (const char *name : {"template-v2.zip", "template-v10.zip", "template-v9.zip"})
    add_template(name);
  // Near misses that must not be listed: a capital in the prefix, a capital extension and another
  // extension. The match is sensitive to letter case.
  for (const char *name : {"Template-v3.zip", "template-v4.ZIP", "template-v5.tar"}) add_file(name);
  QDir(program_dir.path()).mkdir("template-v7.zip");  // folders count too

  // Descending text order, not numeric order: the comparison is decided by the first digit, so v10
  // comes last, behind v2.
  EXPECT_EQ(
      case_template_names(program_dir.path(), true),
      QStringList({"template-v9.zip", "template-v7.zip", "template-v2.zip", "template-v10.zip"}));
  // Without the flag the order is not part of the promise, so the list is sorted before it is
  // compared.
  QStringList listed = case_template_names(program_dir.path(), false);
  listed.sort();
  EXPECT_EQ(listed, QStringList({"template-v10.zip", "template-v2.zip", "template-v7.zip",
                                 "template-v9.zip"}));
}

TEST_F(ProjectFormEngine, TemplateListOfAFolderWithoutTemplatesIsEmpty) {
  // Has the right extension but not the prefix.
  add_file("other.zip");
  EXPECT_TRUE(case_template_names(program_dir.path(), true).isEmpty());
  EXPECT_TRUE(case_template_names(program_dir.path(), false).isEmpty());
}

// --- error text of the creation form ---------------------------------------

struct ErrorCase {
  const char *title;
  // A complete form input, so each row stands alone and states the whole text it expects, an empty
  // one when nothing is wrong.
  ProjectFormInput input;
  QString expected;
};
void PrintTo(const ErrorCase &c, std::ostream *os) {
  *os << c.title;
}

// Takes the fixture for its folders and state, and the parameter through the interface class, as
// the fixture already derives from ::testing::Test.
class CreationErrorText : public ProjectFormEngine,
                          public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CreationErrorText, IsExact) {
  // The rows rely on this setting: template-v9.zip is the one template in the program folder and
  // Wing is the one loaded project.
  add_template("template-v9.zip");
  add_project("Wing");
  EXPECT_EQ(creation_error_text(GetParam().input, scoped.state()), GetParam().expected);
}

// This helper and its siblings below take the input by value and return the changed copy, so calls
// can be nested to break several fields of one valid input.
ProjectFormInput with_name(ProjectFormInput in, const QString &name) {
  in.name = name;
  return in;
}
// Takes just the three lengths the VLM type checks. The units are square metres and metres, so
// stored values equal the typed numbers unless a test changes a unit.
ProjectFormInput vlm(const QString &surface, const QString &chord, const QString &span) {
  ProjectFormInput in;
  in.type = "VLM";
  in.name = "Plane";
  in.surface = surface;
  in.surface_unit = "m²";
  in.chord = chord;
  in.chord_unit = "m";
  in.span = span;
  in.span_unit = "m";
  return in;
}
ProjectFormInput with_template(ProjectFormInput in, const QString &t) {
  in.template_ = t;
  return in;
}
ProjectFormInput with_span(ProjectFormInput in, const QString &span) {
  in.span = span;
  return in;
}

// These endings are joined to a label. After the name label no blank comes between, giving "name
// inputError : input is empty", whereas the length labels end in a blank before "Error". The
// expected texts must copy this exactly.
const QString kEmpty = "Error : input is empty";
const QString kNotNumber = "Error : input must be decimal number with . as the decimal separator.";
const QString kNotPositive = "Error : input must be strictly superior to 0.";

// The 2-D detail bounds scale with the chord in millimetres: 100 mm allows 0.048 to 0.209, both
// ends included. A chord of 1 m gives a lower bound of 0.48000000000000004, so 0.48 is just
// refused and the bound is printed with all its digits. A zero chord makes both bounds 0 and adds
// a second message, while an empty chord yields no bounds and so no message about the detail size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreationErrorText,
    ::testing::Values(
        ErrorCase{"empty name", draft(""), "\nname input" + kEmpty},
        ErrorCase{"valid draft", draft("Glider"), ""},
        ErrorCase{"reserved name in mixed case", draft("UserData"), reserved_name_text},
        ErrorCase{"reserved import folder", draft("TMP_project_import"), reserved_name_text},
        ErrorCase{"reserved word inside a longer name", draft("userdata2"), ""},
        ErrorCase{"name of a loaded project", draft("Wing"), duplicate_name_text},
        ErrorCase{"name differing in letter case only", draft("wing"), ""},
        ErrorCase{"long comments",
                  [] {
                    // The text must be shorter than 1000 characters, so exactly 1000 is already
                    // too long.
                    auto in = draft("Glider");
                    in.comments = QString(1000, 'c');
                    return in;
                  }(),
                  "\ncomments inputError : input should be less than 1000 characters"},
        ErrorCase{"2-D detail at the lower bound", ns2d("100", "mm", "0.048", "mm"), ""},
        ErrorCase{"2-D detail at the upper bound", ns2d("100", "mm", "0.209", "mm"), ""},
        ErrorCase{"2-D detail below the lower bound", ns2d("100", "mm", "0.047", "mm"),
                  "\ndetail size inputError : out of bounds value. It should be more than 0.048"},
        ErrorCase{"2-D detail above the upper bound", ns2d("100", "mm", "0.21", "mm"),
                  "\ndetail size inputError : out of bounds value. It should be less than 0.209"},
        ErrorCase{"2-D chord in metres, detail in mm", ns2d("1", "m", "0.48", "mm"),
                  "\ndetail size inputError : out of bounds value. It should be more than "
                  "0.48000000000000004"},
        ErrorCase{"2-D zero chord", ns2d("0", "m", "0.5", "mm"),
                  "\nreference pitching length input " + kNotPositive +
                      "\ndetail size inputError : out of bounds value. It should be less than 0.0"},
        ErrorCase{"2-D empty chord", ns2d("", "m", "0.5", "mm"),
                  "\nreference pitching length input " + kNotNumber},
        ErrorCase{"2-D surface and span never read",
                  [] {
                    // Neither value is a number, so either would add a message if the 2-D check
                    // looked at it.
                    auto in = ns2d("100", "mm", "0.1", "mm");
                    in.surface = "NA";
                    in.span = "x";
                    return in;
                  }(),
                  ""},
        ErrorCase{"3-D detail has no bounds", with_name(ns3d("Jet"), "Jet"), ""},
        ErrorCase{"3-D checks chord, span, surface, detail",
                  [] {
                    // With the four fields empty the expected text fixes the order: chord, span,
                    // surface, detail. The VLM row below has another order, with the surface
                    // first.
                    ProjectFormInput in = ns3d("Jet");
                    in.chord = in.span = in.surface = in.detail = "";
                    return in;
                  }(),
                  "\nreference pitching length input " + kNotNumber +
                      "\nreference yawing length input " + kNotNumber +
                      "\nreference surface input " + kNotNumber + "\ndetail size input " +
                      kNotNumber},
        ErrorCase{"VLM checks surface, chord, span", vlm("-1", "a", "0"),
                  "\nreference surface input " + kNotPositive +
                      "\nreference pitching length input " + kNotNumber +
                      "\nreference yawing length input " + kNotPositive},
        ErrorCase{"VLM detail never read",
                  [] {
                    // The VLM type has no detail size, so a value that is not a number passes
                    // unnoticed.
                    auto in = vlm("1", "1", "1");
                    in.detail = "NA";
                    return in;
                  }(),
                  ""},
        ErrorCase{"Navier-Stokes without a template", with_template(ns3d("Jet"), ""),
                  no_template_text},
        ErrorCase{"Navier-Stokes template missing from the program folder",
                  with_template(ns3d("Jet"), "template-v1.zip"), no_template_text},
        ErrorCase{"messages in order",
                  with_template(with_span(with_name(ns3d("Jet"), "Wing"), ""), ""),
                  "\nreference yawing length input " + kNotNumber + duplicate_name_text +
                      no_template_text}));

TEST_F(ProjectFormEngine, CreationRefusesANameWhoseProjectFilesAreOnDisk) {
  // A project folder that was not loaded (or another letter case of a folder
  // on a file system that ignores it) must not be written over.
  test_support::write_file(data("Lost/project-data.json"), "{}");
  // No project is loaded here, so the clash can only come from the file on disk.
  EXPECT_EQ(creation_error_text(draft("Lost"), scoped.state()), duplicate_name_text);
  // A leftover folder without project files does not hold the name.
  QDir(scoped.data_dir()).mkdir("Empty");
  EXPECT_EQ(creation_error_text(draft("Empty"), scoped.state()), "");
}

TEST_F(ProjectFormEngine, EveryEqualProjectAddsTheDuplicateLine) {
  add_project("Wing");
  add_project("Wing");
  // The check adds its line for each match instead of stopping at the first, so two projects of
  // that name give the text twice.
  EXPECT_EQ(creation_error_text(draft("Wing"), scoped.state()),
            duplicate_name_text + duplicate_name_text);
}

// --- stored values -----------------------------------------------------------

TEST_F(ProjectFormEngine, StoredValuesByFamilyInInternalUnits) {
  // A Draft project keeps none of the reference values, and "NA" stands in for each.
  StoredValues d = stored_values(draft("D"));
  EXPECT_EQ(d.reference_surface_area, "NA");
  EXPECT_EQ(d.reference_pitching_length, "NA");
  EXPECT_EQ(d.reference_yawing_length, "NA");
  EXPECT_EQ(d.detail_size, "NA");
  EXPECT_EQ(d.template_, "NA");

  // Areas are stored in square metres and lengths in metres: 144 in² becomes 0.09290304 m², 1500
  // mm becomes 1.5 m and 12 ft becomes 3.6576 m.
  ProjectFormInput v = vlm("144", "1500", "12");
  v.surface_unit = "in²";
  v.chord_unit = "mm";
  v.span_unit = "ft";
  // Filled in although VLM has no use for them. The detail size and the template must still be
  // stored as "NA".
  v.detail = "3";
  v.template_ = "template-v9.zip";
  StoredValues sv = stored_values(v);
  EXPECT_DOUBLE_EQ(sv.reference_surface_area.get<double>(), 144 * 0.0254 * 0.0254);
  EXPECT_DOUBLE_EQ(sv.reference_pitching_length.get<double>(), 1.5);
  EXPECT_DOUBLE_EQ(sv.reference_yawing_length.get<double>(), 12 * 0.3048);
  EXPECT_EQ(sv.detail_size, "NA");
  EXPECT_EQ(sv.template_, "NA");

  // The detail size is stored in millimetres, unlike the other lengths: 0.04 in becomes 1.016 mm.
  // Surface and span are filled in below to show that a 2-D type drops them.
  ProjectFormInput two = ns2d("1", "m", "0.04", "in");
  two.surface = "3";
  two.span = "3";
  StoredValues s2 = stored_values(two);
  EXPECT_EQ(s2.reference_surface_area, "NA");
  EXPECT_EQ(s2.reference_yawing_length, "NA");
  EXPECT_DOUBLE_EQ(s2.reference_pitching_length.get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(s2.detail_size.get<double>(), 0.04 * 25.4);
  EXPECT_EQ(s2.template_, "template-v9.zip");
}

// --- creation ----------------------------------------------------------------

TEST_F(ProjectFormEngine, CreatingA3DProjectMakesItsFolderTemplateCopyAndFiles) {
  add_template("template-v9.zip");
  // Runs the check before the creation, in the order the form uses them, so a later failure cannot
  // be blamed on the input.
  ASSERT_EQ(creation_error_text(ns3d("Jet"), scoped.state()), "");
  CreationOutcome out = create_project(ns3d("Jet"), scoped.state());
  ASSERT_TRUE(out.project) << out.error.toStdString();
  EXPECT_TRUE(out.error.isEmpty());
  ASSERT_EQ(scoped.state().project_list.size(), 1u);
  // The caller gets the same object that was added to the list.
  EXPECT_EQ(scoped.state().project_list.back(), out.project);

  EXPECT_TRUE(QFileInfo(data("Jet/Geometries")).isDir());
  // The template has to arrive in the project folder byte for byte.
  EXPECT_EQ(test_support::read_file(data("Jet/template-v9.zip")),
            test_support::read_file(QDir(program_dir.path()).filePath("template-v9.zip")));
  for (const char *file :
       {"project-data.json", "project-recovery.json", "runs-data.json", "runs-recovery.json"})
    EXPECT_TRUE(QFileInfo(data(QString("Jet/") + file)).isFile()) << file;

  // Reads the project back from disk, which covers the conversion and the writing together: the
  // chord typed as 500 mm returns as 0.5.
  const auto read = serialization::read_project_data_json("Jet");
  EXPECT_EQ(read.project->type, "NS_3D_SA");
  EXPECT_DOUBLE_EQ(read.project->reference_pitching_length.get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(read.project->detail_size.get<double>(), 5.0);
  EXPECT_EQ(read.project->meshminLvl, "fine");
  EXPECT_DOUBLE_EQ(read.project->prism_expansion_ratio, 1.4);
  EXPECT_EQ(read.project->template_, "template-v9.zip");
  EXPECT_FALSE(read.project->locked);
  EXPECT_EQ(read.project->last_run_ID_used, 0);
}

TEST_F(ProjectFormEngine, ProjectWhoseFilesCannotBeWrittenIsNotAdded) {
  // The template vanished from the program folder after the form listed it.
  CreationOutcome out = create_project(ns3d("Jet"), scoped.state());
  EXPECT_FALSE(out.project);
  // Only the start is compared, since the rest of the message gives details of the failure.
  EXPECT_TRUE(out.error.startsWith(not_saved_text)) << out.error.toStdString();
  EXPECT_TRUE(scoped.state().project_list.empty());
  EXPECT_FALSE(QFileInfo::exists(data("Jet/project-data.json")));
}

// --- edit ----------------------------------------------------------------------

TEST_F(ProjectFormEngine, EditErrorTextNamesClashRenameRefusalAndReservedNames) {
  auto wing = add_project("Wing");
  add_project("Tail");
  // Checks one proposed name for Wing with otherwise valid values, so a message can come only from
  // the name.
  const auto edit = [&](const QString &name) {
    ProjectFormInput in = vlm("1", "1", "1");
    in.name = name;
    return edit_error_text(in, *wing, scoped.state());
  };
  EXPECT_EQ(edit("Wing"), "");  // unchanged name never clashes
  EXPECT_EQ(edit("Tail"), duplicate_name_text);
  // A name that differs from another project's in letter case alone is no clash, whereas reserved
  // names are matched regardless of case.
  EXPECT_EQ(edit("tail"), "");
  EXPECT_EQ(edit("USERDATA"), reserved_name_text);

  // Keeping its own name exempts a project from the clash check but not from the reserved names.
  auto reserved = add_project("UserData");
  ProjectFormInput same = vlm("1", "1", "1");
  same.name = "UserData";
  EXPECT_EQ(edit_error_text(same, *reserved, scoped.state()), reserved_name_text);
}

struct RunsCase {
  const char *title;
  // One run of the edited project is made per status, in this order.
  std::vector<QString> statuses;
  bool refused;
};
void PrintTo(const RunsCase &c, std::ostream *os) {
  *os << c.title;
}

// Combines the folders and state of the fixture with the table of run statuses.
class RenameWithRuns : public ProjectFormEngine, public ::testing::WithParamInterface<RunsCase> {};

TEST_P(RenameWithRuns, IsRefusedOnceWhileRunsAreActive) {
  auto wing = add_project("Wing");
  int id = 0;
  // The IDs count up from 1, and the foreign run below takes the next one.
  for (const QString &status : GetParam().statuses) add_run("Wing", ++id, status);
  add_run("Other", ++id, "Processing");  // another project's runs do not count
  ProjectFormInput in = vlm("1", "1", "1");
  in.name = "Wing2";
  // Comparing the whole text also shows that two active runs give the refusal once, not once per
  // run.
  EXPECT_EQ(edit_error_text(in, *wing, scoped.state()),
            GetParam().refused ? rename_refused_text : QString());
  in.name = "Wing";  // keeping the name is always allowed
  EXPECT_EQ(edit_error_text(in, *wing, scoped.state()), "");
}

// A failed run blocks the rename, although a failed run does not block the deletion of a project.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameWithRuns,
    ::testing::Values(RunsCase{"no runs", {}, false},
                      RunsCase{"idle and finished runs", {"Not-yet-queued", "Finished"}, false},
                      RunsCase{"queued and processing runs", {"Queued", "Processing"}, true},
                      RunsCase{"a starting run", {"Finished", "Starting"}, true},
                      RunsCase{"a failed run", {"Failed"}, true}));

TEST_F(ProjectFormEngine, SeveralEditProblemsComeTogetherInOrder) {
  // Makes the template check pass, so the expected text has no template line.
  add_template("template-v9.zip");
  auto jet = add_project("Jet", "NS_3D_SA");
  add_project("Wing");
  add_run("Jet", 1, "Queued");
  // Breaks three rules at once: an empty span, the name of another project, and a rename while a
  // run is queued. The messages come in that order.
  ProjectFormInput in = with_span(with_name(ns3d("Jet"), "Wing"), "");
  EXPECT_EQ(
      edit_error_text(in, *jet, scoped.state()),
      "\nreference yawing length input " + kNotNumber + duplicate_name_text + rename_refused_text);
}

TEST_F(ProjectFormEngine, EditOfANavierStokesProjectNeedsATemplate) {
  auto jet = add_project("Jet", "NS_3D_SA");
  ProjectFormInput in = ns3d("Jet");
  in.template_ = "";
  EXPECT_EQ(edit_error_text(in, *jet, scoped.state()), no_template_text);
  // A template already copied into the project's folder is enough.
  in.template_ = "template-v3.zip";
  // The template is in neither place yet, so the edit is refused. Writing it into the project's
  // folder, with the program folder still empty, is enough to clear the message.
  EXPECT_EQ(edit_error_text(in, *jet, scoped.state()), no_template_text);
  test_support::write_file(data("Jet/template-v3.zip"), "zip");
  EXPECT_EQ(edit_error_text(in, *jet, scoped.state()), "");
}

TEST_F(ProjectFormEngine, AllowedRenameMovesTheFolderAndEveryParentName) {
  AppState &s = scoped.state();
  auto wing = add_project("Wing");
  auto other = add_project("Other");
  add_run("Wing", 1, "Finished");
  // Kept in a variable to check later that a run of another project keeps its parent name.
  auto foreign_run = add_run("Other", 2, "Not-yet-queued");
  // Each of the object lists gets an entry belonging to Wing, since the parent is stored by name
  // and a list left out of the rename would lose its link to the project.
  s.analysis_list.push_back(std::make_shared<project::Analysis>(
      "A1", "Custom (VLM)", "", "Wing", "G1", "C1", "3D", "NA", "NA", "NA", "NA", "NA", "NA", "NA",
      "NA", "NA", "NA", "NA", "NA", "NA", "NA"));
  s.geometry_list.push_back(std::make_shared<geometry::Geometry>(
      "G1", "VLM", "", "Wing", Json::array(), Json::array(), Json::array(), Json::array(), "mm",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{}));
  s.configuration_list.push_back(
      std::make_shared<geometry::Configuration>("C1", "VLM", "Wing", "G1", "", 0, "Built"));
  s.model_list.push_back(std::make_shared<model::Model>("M1", "Airfoil model", "", "Wing"));
  s.model_list.push_back(std::make_shared<model::Model>("M2", "Airfoil model", "", "Other"));
  // Both projects are saved under their old names first, so there is a folder to move and files to
  // rewrite.
  for (const auto &p : {wing, other}) {
    serialization::write_project_data_json(*p, s.analysis_list, s.geometry_list,
                                           s.configuration_list, s.model_list);
    serialization::write_runs_data_json(p->name, s.run_list);
  }

  ProjectFormInput in = vlm("3", "0.5", "6");
  in.name = "Wing2";
  in.comments = "renamed";
  // The edit is applied only after its check has passed, which is the order the form follows.
  ASSERT_EQ(edit_error_text(in, *wing, s), "");
  EditOutcome out = apply_project_edit(in, *wing, s);
  EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
  EXPECT_TRUE(out.renamed);
  EXPECT_EQ(out.old_name, "Wing");

  // The project object is changed in place, so pointers to it held elsewhere stay valid.
  EXPECT_EQ(wing->name, "Wing2");
  EXPECT_EQ(wing->comments, "renamed");
  EXPECT_EQ(s.run_list[0]->parent_project_name, "Wing2");
  EXPECT_EQ(foreign_run->parent_project_name, "Other");
  EXPECT_EQ(s.analysis_list[0]->parent_project_name, "Wing2");
  EXPECT_EQ(s.geometry_list[0]->parent_project_name, "Wing2");
  EXPECT_EQ(s.configuration_list[0]->parent_project_name, "Wing2");
  EXPECT_EQ(s.model_list[0]->parent_project_name, "Wing2");
  // The model of Other shares the list with Wing's and must be passed over.
  EXPECT_EQ(s.model_list[1]->parent_project_name, "Other");

  // The folder was moved, not copied, so nothing is left under the old name.
  EXPECT_FALSE(QFileInfo::exists(data("Wing")));
  const auto read = serialization::read_project_data_json("Wing2");
  EXPECT_EQ(read.project->name, "Wing2");
  // The new values typed in the same edit are saved together with the new name.
  EXPECT_DOUBLE_EQ(read.project->reference_surface_area.get<double>(), 3.0);
  ASSERT_EQ(read.analyses.size(), 1u);
  EXPECT_EQ(read.analyses[0]->parent_project_name, "Wing2");
  ASSERT_EQ(read.geometries.size(), 1u);
  EXPECT_EQ(read.geometries[0]->parent_project_name, "Wing2");
  ASSERT_EQ(read.configurations.size(), 1u);
  EXPECT_EQ(read.configurations[0]->parent_project_name, "Wing2");
  ASSERT_EQ(read.models.size(), 1u);
  EXPECT_EQ(read.models[0]->parent_project_name, "Wing2");
  // The runs are in a file of their own, which has to be rewritten with the new parent name as
  // well.
  const auto runs = serialization::read_runs_data_json("Wing2");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]->parent_project_name, "Wing2");
}

TEST_F(ProjectFormEngine, RenameWhoseFolderMoveFailsChangesNothing) {
  AppState &s = scoped.state();
  auto wing = add_project("Wing");
  add_run("Wing", 1, "Finished");
  s.model_list.push_back(std::make_shared<model::Model>("M1", "Airfoil model", "", "Wing"));
  serialization::write_project_data_json(*wing, s.analysis_list, s.geometry_list,
                                         s.configuration_list, s.model_list);
  serialization::write_runs_data_json("Wing", s.run_list);
  // A folder without project files holds the new name: the checks let it
  // pass, the folder rename cannot.
  ASSERT_TRUE(QDir(scoped.data_dir()).mkdir("Wing2"));
  // Taken before the edit so the file can be compared byte for byte afterwards.
  const QByteArray before = test_support::read_file(data("Wing/project-data.json"));

  ProjectFormInput in = vlm("3", "0.5", "6");
  in.name = "Wing2";
  in.comments = "changed";
  ASSERT_EQ(edit_error_text(in, *wing, s), "");
  EditOutcome out = apply_project_edit(in, *wing, s);
  // The move is tried before anything else is changed, so its failure leaves the state as it was
  // and there is nothing to undo.
  EXPECT_EQ(out.error, folder_rename_failed_text);
  EXPECT_FALSE(out.renamed);
  EXPECT_EQ(wing->name, "Wing");
  // The comment was edited too, and it is dropped along with the name: the edit takes effect as a
  // whole or not at all.
  EXPECT_EQ(wing->comments, "");
  EXPECT_EQ(s.run_list[0]->parent_project_name, "Wing");
  EXPECT_EQ(s.model_list[0]->parent_project_name, "Wing");
  EXPECT_EQ(test_support::read_file(data("Wing/project-data.json")), before);
  // Nothing from Wing may have been put into the folder that blocks the name.
  EXPECT_TRUE(QDir(data("Wing2")).isEmpty());
}

TEST_F(ProjectFormEngine, UnchangedNameRewritesTheFilesWithoutRenaming) {
  AppState &s = scoped.state();
  add_template("template-v9.zip");
  auto wing = add_project("Wing");
  // Only the project file exists beforehand. The runs file and the template copy checked below
  // must therefore come from the edit.
  serialization::write_project_data_json(*wing, {}, {}, {}, {});
  // The type changes from VLM to NS_3D_SA under the same name, which is why a template has to be
  // copied even though no folder moves.
  ProjectFormInput in = ns3d("Wing");
  ASSERT_EQ(edit_error_text(in, *wing, s), "");
  EditOutcome out = apply_project_edit(in, *wing, s);
  EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
  EXPECT_FALSE(out.renamed);
  EXPECT_EQ(wing->type, "NS_3D_SA");
  EXPECT_EQ(wing->template_, "template-v9.zip");
  EXPECT_DOUBLE_EQ(wing->detail_size.get<double>(), 5.0);
  EXPECT_TRUE(QFileInfo(data("Wing/template-v9.zip")).isFile());
  EXPECT_TRUE(QFileInfo(data("Wing/runs-data.json")).isFile());
  EXPECT_EQ(serialization::read_project_data_json("Wing").project->type, "NS_3D_SA");
}

namespace {

struct TypeChangeCase {
  const char *from;
  const char *to;
  // The expected texts with value and unit, in the order the forms name them: surface, chord,
  // span, detail size, template.
  QStringList lost;
};
void PrintTo(const TypeChangeCase &c, std::ostream *os) {
  *os << c.from << " -> " << c.to;
}

// Needs no folders or state, because the losses are worked out from the project object alone.
class TypeChangeLosses : public ::testing::TestWithParam<TypeChangeCase> {};

TEST_P(TypeChangeLosses, NameEveryStoredValueTheNewTypeHasNoPlaceFor) {
  const TypeChangeCase &c = GetParam();
  const QString from = c.from;
  // The old type decides which values are filled in: surface and span for VLM and the 3-D types,
  // the chord for VLM and any NS type, detail size and template for NS types. The prefix test lets
  // "NS_3D_SA-unsteady" count as 3-D. Inside this test the names ns3d and vlm hide the helper
  // functions above.
  const bool ns = from.startsWith("NS"), ns3d = from.startsWith("NS_3D"), vlm = from == "VLM";
  const Json na = "NA";
  // The values the old type stores, as the forms would have written them.
  project::Project p("P", from, "", vlm || ns3d ? Json(2.0) : na, vlm || ns ? Json(0.5) : na,
                     vlm || ns3d ? Json(4.25) : na, ns ? Json(12.7) : na,
                     ns ? QString("template-v1.zip") : QString("NA"));
  EXPECT_EQ(project_forms::values_lost_by_type_change(p, c.to), c.lost);
  // A warning appears exactly when the list of losses has an entry, so a harmless change goes
  // through without a question.
  EXPECT_EQ(project_forms::type_change_warning(p, c.to).isEmpty(), c.lost.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypeChangeLosses,
    ::testing::Values(TypeChangeCase{"VLM", "VLM", {}}, TypeChangeCase{"Draft", "NS_3D_SA", {}},
                      TypeChangeCase{"VLM", "NS_3D_KW", {}},
                      TypeChangeCase{"VLM",
                                     "Draft",
                                     {"reference surface area (2 m²)", "reference chord (0.5 m)",
                                      "reference span (4.25 m)"}},
                      TypeChangeCase{"VLM",
                                     "NS_2D_SA",
                                     {"reference surface area (2 m²)", "reference span (4.25 m)"}},
                      TypeChangeCase{"NS_3D_SA",
                                     "VLM",
                                     {"detail size (12.7 mm)", "case template (template-v1.zip)"}},
                      TypeChangeCase{"NS_3D_SA-unsteady",
                                     "NS_2D_KW",
                                     {"reference surface area (2 m²)", "reference span (4.25 m)"}},
                      TypeChangeCase{"NS_2D_KW", "NS_3D_SA", {}},
                      TypeChangeCase{"NS_2D_SA",
                                     "Draft",
                                     {"reference chord (0.5 m)", "detail size (12.7 mm)",
                                      "case template (template-v1.zip)"}}));

TEST(TypeChangeWarning, ListsTheLossesWithAnAndBeforeTheLast) {
  // Surface and span are "NA" and so are not listed. That leaves three losses, joined by a comma
  // and then by "and".
  project::Project p("P", "NS_2D_SA", "", "NA", 0.5, "NA", 12.7, "template-v1.zip");
  EXPECT_EQ(project_forms::type_change_warning(p, "Draft"),
            "\n Changing the type from NS_2D_SA to Draft deletes the project's reference chord "
            "(0.5 m), detail size (12.7 mm) and case template (template-v1.zip). Press OK again "
            "to change the type, or Cancel to keep them.");
  // Two losses are joined by "and" alone. The chord of 0.5 is missing from the text because the
  // 2-D type keeps it.
  project::Project one("Q", "VLM", "", 2.0, 0.5, 4.0, "NA", "NA");
  EXPECT_EQ(project_forms::type_change_warning(one, "NS_2D_KW"),
            "\n Changing the type from VLM to NS_2D_KW deletes the project's reference surface "
            "area (2 m²) and reference span (4 m). Press OK again to change the type, or Cancel "
            "to keep them.");
}

}  // namespace
