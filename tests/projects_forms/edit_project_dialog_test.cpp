// The edit-project dialog: construction, loading from the project, the
// type-dependent fields, and accept with its refusals and the rename.
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QTest>
#include <stdexcept>

#include "app/trees/navigation_trees.h"
#include "core/Model.h"
#include "projects/project_form_engine.h"
#include "projects/ui/EditProjectPopupCreator.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "projects_forms/project_forms_test_support.h"
#include "runs/Run.h"
#include "serialization/project_files.h"

namespace projects_forms_test {
namespace {

using projects_screen::EditProjectPopupCreator;

// Drives a real dialog against a project that is both in project_list and on disk. Tests call
// add_project, then open, then work the widgets by their object names and check the dialog, the
// project and the data folder.
class EditProjectDialog : public ProjectFormsFixture {
 protected:
  void TearDown() override {
    // The dialog was built on a pointer to the screen's scroll area, so it is destroyed before the
    // base fixture's own TearDown runs.
    dialog_.reset();
    ProjectFormsFixture::TearDown();
  }

  // The values are Json so that a test can store numbers, "NA" or plain junk, as a damaged project
  // file might hold them.
  std::shared_ptr<project::Project> add_project(const QString &name, const QString &type,
                                                const Json &surface, const Json &chord,
                                                const Json &span, const Json &detail,
                                                const QString &template_name = "NA") {
    auto p = std::make_shared<project::Project>(name, type, "", surface, chord, span, detail,
                                                template_name);
    state().project_list.push_back(p);
    // Gives the project a folder with project-data.json, which the rename tests need in order to
    // have something to move. The lists are empty; a test with models must write the file again
    // after adding them.
    serialization::write_project_data_json(*p, {}, {}, {}, {});
    return p;
  }
  // The dialog of `p`, as the project page opens it.
  EditProjectPopupCreator &open(const std::shared_ptr<project::Project> &p) {
    // The order matters: the tree has to list the project and the scroll area has to point to it
    // before force_refresh loads the form. Calling open again replaces the earlier dialog.
    navigation_trees::refresh_projects_tree(screen().treeWidget);
    screen().ProjectInfoScrollArea->project = p;
    dialog_ = std::make_unique<EditProjectPopupCreator>(screen().ProjectInfoScrollArea.get());
    // Qt applies a change of modality only when a window is next shown, so it is set before
    // show(). Unlike exec(), show() returns at once and lets the test go on to use the widgets.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->force_refresh();
    dialog_->show();
    return *dialog_;
  }
  // Valid only after open(), because dialog_ is null until then.
  EditProjectPopupCreator &dialog() { return *dialog_; }

  QComboBox *box(const char *name) { return child<QComboBox>(dialog(), name); }
  QLineEdit *edit(const char *name) { return child<QLineEdit>(dialog(), name); }
  QString error_text() { return child<QLabel>(dialog(), "errorLabel")->text(); }
  // Asks isHidden() and not isVisible(): the latter is also false when a parent is not on screen,
  // while this tells whether the input itself was hidden.
  bool shown(const char *name) { return !child<QWidget>(dialog(), name)->isHidden(); }

 private:
  std::unique_ptr<EditProjectPopupCreator> dialog_;
};

TEST_F(EditProjectDialog, ListsTemplatesInFolderOrderAndSelectsTheProjectsOwn) {
  for (const char *name : {"template-v2.zip", "template-v10.zip", "template-v9.zip"})
    add_template(name);
  // Neither counts as a template: the first differs in the case of its first letter, the second in
  // its extension.
  for (const char *name : {"Template-v3.zip", "template-v5.tar"}) add_file(name);
  auto p = add_project("Jet", "NS_3D_SA", 2.0, 0.5, 4.0, 5.0, "template-v10.zip");
  p->meshminLvl = "fine";
  open(p);
  QStringList listed = items(box("templateComboBox"));
  // Sorted as text before comparing, which puts v10 ahead of v2 and v9. The check is on which
  // names are listed.
  listed.sort();
  EXPECT_EQ(listed, QStringList({"template-v10.zip", "template-v2.zip", "template-v9.zip"}));
  EXPECT_EQ(box("templateComboBox")->currentText(), "template-v10.zip");
  EXPECT_EQ(box("meshparam1CBB")->currentText(), "fine");
  EXPECT_EQ(dialog().windowTitle(), "Edit project");
  // A single space is the label's text when there is no error, so the tests compare with " " and
  // not with an empty string.
  EXPECT_EQ(error_text(), " ");
}

TEST_F(EditProjectDialog, ProjectTemplateNoLongerInTheFolderShowsTheFirstListed) {
  add_template("template-v2.zip");
  // The project's own folder still has the file, but the box takes its names from the template
  // folder, so the stored name cannot be selected.
  test_support::write_file(data("Jet/template-v1.zip"), "zip");  // copied when it was there
  auto p = add_project("Jet", "NS_3D_SA", 2.0, 0.5, 4.0, 5.0, "template-v1.zip");
  open(p);
  EXPECT_EQ(box("templateComboBox")->currentText(), items(box("templateComboBox")).first());
}

// One stored project and the texts expected after loading. The units are the defaults put into the
// settings, in which the form shows the values.
struct LoadCase {
  const char *title;
  const char *type;
  Json surface, chord, span, detail;
  const char *area_unit, *length_unit, *detail_unit;
  const char *texts[4];  // surface, chord, span, detail
};
// GoogleTest finds this by argument type and prints the title for a failing case in place of the
// raw bytes of the struct. It must stay in the namespace of LoadCase to be found.
void PrintTo(const LoadCase &c, std::ostream *os) {
  *os << c.title;
}

class EditProjectLoading : public EditProjectDialog,
                           public ::testing::WithParamInterface<LoadCase> {};

TEST_P(EditProjectLoading, ShowsStoredValuesInTheSelectedUnits) {
  const LoadCase &c = GetParam();
  add_template("template-v1.zip");
  // The default units are set before open(), because loading the form converts the stored values
  // to them.
  state().settings_dictionary["default_unit_area"] = c.area_unit;
  state().settings_dictionary["default_unit_length"] = c.length_unit;
  state().settings_dictionary["default_unit_detail_length"] = c.detail_unit;
  auto p = add_project("P", c.type, c.surface, c.chord, c.span, c.detail, "template-v1.zip");
  open(p);
  EXPECT_EQ(box("typeComboBox")->currentText(), c.type);
  EXPECT_EQ(edit("surfaceLineEdit")->text(), c.texts[0]);
  EXPECT_EQ(edit("chordLineEdit")->text(), c.texts[1]);
  EXPECT_EQ(edit("spanLineEdit")->text(), c.texts[2]);
  EXPECT_EQ(edit("detailLineEdit")->text(), c.texts[3]);
}

// Stored chord and span are in metres and the detail size in millimetres: a chord of 1.5 shows as
// 1500.0 in mm, and a detail size of 10.0 as 10 / 25.4 = 0.3937007874015748 in inches. Texts
// follow Python's way of writing floats, so a whole 12 becomes "12.0" and 0.00001 becomes "1e-05".
INSTANTIATE_TEST_SUITE_P(Cases, EditProjectLoading,
                         ::testing::Values(LoadCase{"VLM chord in mm, detail never converted",
                                                    "VLM",
                                                    2.0,
                                                    1.5,
                                                    3.0,
                                                    "NA",
                                                    "m²",
                                                    "mm",
                                                    "mm",
                                                    {"2.0", "1500.0", "3000.0", "NA"}},
                                           LoadCase{"3-D detail in inches, whole-number area",
                                                    "NS_3D_SA",
                                                    12,
                                                    1.0,
                                                    2.0,
                                                    10.0,
                                                    "m²",
                                                    "m",
                                                    "in",
                                                    {"12.0", "1.0", "2.0", "0.3937007874015748"}},
                                           LoadCase{"3-D tiny area",
                                                    "NS_3D_KW",
                                                    0.00001,
                                                    1.0,
                                                    2.0,
                                                    10.0,
                                                    "m²",
                                                    "m",
                                                    "mm",
                                                    {"1e-05", "1.0", "2.0", "10.0"}},
                                           // 2-D: span and area are cleared, whatever is stored,
                                           // then shown hidden as "NA".
                                           LoadCase{"2-D unsteady",
                                                    "NS_2D_KW-unsteady",
                                                    "junk",
                                                    0.25,
                                                    "junk",
                                                    2.0,
                                                    "m²",
                                                    "mm",
                                                    "mm",
                                                    {"NA", "250.0", "NA", "2.0"}},
                                           LoadCase{"Draft converts nothing",
                                                    "Draft",
                                                    "junk",
                                                    "junk",
                                                    "junk",
                                                    "junk",
                                                    "m²",
                                                    "m",
                                                    "mm",
                                                    {"NA", "NA", "NA", "NA"}}));

TEST_F(EditProjectDialog, LockedProjectKeepsNameCommentsAndTemplateEditable) {
  add_template("template-v1.zip");
  auto p = add_project("Jet", "NS_3D_SA", 2.0, 0.5, 4.0, 5.0, "template-v1.zip");
  p->locked = true;
  open(p);
  EXPECT_EQ(child<QLabel>(dialog(), "label_2")->text(), "Locked");
  // The lock covers the type and the inputs that go with the reference values, detail size and
  // mesh.
  for (const char *name : {"typeComboBox", "surfaceComboBox", "surfaceLineEdit", "chordComboBox",
                           "chordLineEdit", "spanComboBox", "spanLineEdit", "detailComboBox",
                           "detailLineEdit", "meshparam1CBB", "meshparamSpinBox"})
    EXPECT_FALSE(child<QWidget>(dialog(), name)->isEnabled()) << name;
  for (const char *name : {"nameLineEdit", "commentsTextEdit", "templateComboBox"})
    EXPECT_TRUE(child<QWidget>(dialog(), name)->isEnabled()) << name;

  p->locked = false;
  // The same dialog is refreshed after unlocking, so force_refresh has to enable the inputs again
  // and not merely disable them when locked.
  dialog().force_refresh();
  EXPECT_EQ(child<QLabel>(dialog(), "label_2")->text(), "Unlocked");
  EXPECT_TRUE(child<QWidget>(dialog(), "chordLineEdit")->isEnabled());
}

TEST_F(EditProjectDialog, DamagedValueStopsTheLoading) {
  auto p = add_project("Plane", "VLM", 2.0, "NA", 3.0, "NA");
  screen().ProjectInfoScrollArea->project = p;
  // Built directly and not through open(), so that the exception from force_refresh can be caught
  // here. A VLM project needs a numeric chord, so "NA" throws, whereas a Draft loads even with
  // junk in that place.
  EditProjectPopupCreator d(screen().ProjectInfoScrollArea.get());
  EXPECT_THROW(d.force_refresh(), std::invalid_argument);
  EXPECT_EQ(p->reference_pitching_length, "NA");
}

TEST_F(EditProjectDialog, ShownInputsKeepTheirTextsAcrossTypeChanges) {
  add_template("template-v1.zip");
  auto p = add_project("Jet", "NS_3D_KW", 2.0, 0.5, 4.0, 5.0, "template-v1.zip");
  open(p);
  // VLM has no detail size: its input is hidden and reads "NA", while the three inputs that stay
  // visible keep their texts.
  box("typeComboBox")->setCurrentText("VLM");
  EXPECT_EQ(edit("surfaceLineEdit")->text(), "2.0");
  EXPECT_EQ(edit("chordLineEdit")->text(), "0.5");
  EXPECT_EQ(edit("spanLineEdit")->text(), "4.0");
  EXPECT_FALSE(shown("detailLineEdit"));
  EXPECT_EQ(edit("detailLineEdit")->text(), "NA");
  box("typeComboBox")->setCurrentText("Draft");
  for (const char *name : {"surfaceLineEdit", "chordLineEdit", "spanLineEdit", "detailLineEdit"})
    EXPECT_EQ(edit(name)->text(), "NA") << name;
  // Back to a type that shows them, the inputs get back what they held
  // before a type hid them.
  box("typeComboBox")->setCurrentText("NS_3D_KW");
  // The detail size was hidden by VLM and stayed hidden under Draft. Getting "5.0" back shows that
  // the second change did not overwrite the kept text with the "NA" on display.
  const std::pair<const char *, const char *> restored[] = {{"surfaceLineEdit", "2.0"},
                                                            {"chordLineEdit", "0.5"},
                                                            {"spanLineEdit", "4.0"},
                                                            {"detailLineEdit", "5.0"}};
  for (const auto &[name, text] : restored) {
    EXPECT_TRUE(shown(name)) << name;
    EXPECT_EQ(edit(name)->text(), text) << name;
  }
  box("typeComboBox")->setCurrentText("NS_2D_SA-unsteady");
  EXPECT_FALSE(shown("spanLineEdit"));
  EXPECT_TRUE(shown("templateComboBox"));
  // A text of no family hides every input and changes no text.
  edit("chordLineEdit")->setText("7");
  // Type names are matched with their case, so the lower-case form belongs to no family. The "7"
  // typed just before would be lost if the inputs were reset here.
  dialog().update_form("ns_3d_sa");
  for (const char *name : {"surfaceLineEdit", "chordLineEdit", "spanLineEdit", "detailLineEdit",
                           "meshparam1CBB", "templateComboBox"})
    EXPECT_FALSE(shown(name)) << name;
  EXPECT_EQ(edit("chordLineEdit")->text(), "7");
}

TEST_F(EditProjectDialog, CommentsComeBackAsTyped) {
  auto p = add_project("Plane", "Draft", "NA", "NA", "NA", "NA");
  // Taken as rich text this would come back as "bold & more", without its tags, so the comments
  // have to be loaded as plain text.
  p->comments = "<b>bold</b> & more";
  open(p);
  EXPECT_EQ(child<QTextEdit>(dialog(), "commentsTextEdit")->toPlainText(), "<b>bold</b> & more");
}

// --- accept ------------------------------------------------------------------------------

TEST_F(EditProjectDialog, AllowedRenameMovesFolderTreeAndEveryParentName) {
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  add_project("Other", "Draft", "NA", "NA", "NA", "NA");
  // A finished run does not stand in the way of a rename; a queued or processing one does.
  auto run = std::make_shared<run::Run>(1, "Wing", "geo", "cfg", 20.0);
  run->status = "Finished";
  state().run_list.push_back(run);
  state().model_list.push_back(std::make_shared<model::Model>("M1", "Airfoil model", "", "Wing"));
  // add_project wrote the file with empty lists. It is written again so that the folder holds the
  // model whose parent name has to change on disk too.
  serialization::write_project_data_json(*p, {}, {}, {}, state().model_list);
  serialization::write_runs_data_json("Wing", state().run_list);

  open(p);
  edit("nameLineEdit")->setText("Wing2");
  // The name and a value are changed together, to show that one accept applies both.
  edit("spanLineEdit")->setText("6");
  dialog().accept();

  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(p->name, "Wing2");
  EXPECT_DOUBLE_EQ(p->reference_yawing_length.get<double>(), 6.0);
  EXPECT_EQ(run->parent_project_name, "Wing2");
  EXPECT_EQ(state().model_list[0]->parent_project_name, "Wing2");
  EXPECT_FALSE(QFileInfo::exists(data("Wing")));
  // Reading the files back from the new folder checks the stored names apart from the objects in
  // memory, which could be right while the files still say "Wing".
  const auto read = serialization::read_project_data_json("Wing2");
  EXPECT_EQ(read.project->name, "Wing2");
  ASSERT_EQ(read.models.size(), 1u);
  EXPECT_EQ(read.models[0]->parent_project_name, "Wing2");
  const auto runs = serialization::read_runs_data_json("Wing2");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]->parent_project_name, "Wing2");

  // The tree has the renamed project selected and the old entry is gone, and the screen is back on
  // the project's info page.
  EXPECT_EQ(selected_texts(screen().treeWidget), QStringList({"Wing2"}));
  EXPECT_TRUE(screen().treeWidget->findItems("Wing", Qt::MatchExactly, 0).isEmpty());
  EXPECT_EQ(screen().current_scroll_area, screen().ProjectInfoScrollArea->infoFrame);
}

TEST_F(EditProjectDialog, RenamedProjectMovesToItsPlaceInTheTree) {
  add_project("Other", "Draft", "NA", "NA", "NA", "NA");
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  serialization::write_runs_data_json("Wing", {});
  open(p);
  edit("nameLineEdit")->setText("Alpha");
  dialog().accept();
  ASSERT_EQ(p->name, "Alpha");
  // "Wing" sorts after "Other" but "Alpha" sorts before it, so the rename has to move the project
  // in project_list as well as in the tree.
  EXPECT_EQ(state().project_list.front(), p);
  EXPECT_EQ(screen().treeWidget->topLevelItem(0)->text(0), "Alpha");
  EXPECT_EQ(screen().treeWidget->topLevelItem(1)->text(0), "Other");
}

TEST_F(EditProjectDialog, RenameWhoseFolderMoveFailsChangesNothingAndSaysSo) {
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  // A folder already standing under the new name makes the move fail after the form's checks have
  // accepted the name.
  ASSERT_TRUE(QDir(scoped.data_dir()).mkdir("Wing2"));  // no project files: the checks pass
  open(p);
  edit("nameLineEdit")->setText("Wing2");
  edit("spanLineEdit")->setText("6");
  dialog().accept();
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(error_text(), project_forms::folder_rename_failed_text);
  EXPECT_EQ(p->name, "Wing");
  // The span typed as 6 is not stored either: a failed move has to leave the values as well as the
  // name untouched, so the project still matches its file.
  EXPECT_DOUBLE_EQ(p->reference_yawing_length.get<double>(), 4.0);
  EXPECT_TRUE(QFileInfo(data("Wing/project-data.json")).isFile());
  EXPECT_EQ(screen().treeWidget->findItems("Wing", Qt::MatchExactly, 0).size(), 1);
}

TEST_F(EditProjectDialog, RenameIsRefusedWhileRunsAreQueuedOrProcessing) {
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  // The structured binding takes its type from the first pair, so both statuses are plain C
  // strings.
  for (auto [id, status] : {std::pair{1, "Queued"}, std::pair{2, "Processing"}}) {
    auto r = std::make_shared<run::Run>(id, "Wing", "geo", "cfg", 20.0);
    r->status = status;
    state().run_list.push_back(r);
  }
  open(p);
  edit("nameLineEdit")->setText("Wing2");
  dialog().accept();
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(error_text(), project_forms::rename_refused_text);
  EXPECT_EQ(p->name, "Wing");
  // The refusal must come before anything is changed, so the runs keep their parent name and the
  // folder stays where it is.
  EXPECT_EQ(state().run_list[0]->parent_project_name, "Wing");
  EXPECT_TRUE(QFileInfo::exists(data("Wing")));
}

TEST_F(EditProjectDialog, ChangeToNavierStokesStoresDetailSizeAndTemplate) {
  add_template("template-v4.zip");
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  open(p);
  // The project has no detail size to lose and keeps its other values, so this change goes through
  // with a single accept.
  box("typeComboBox")->setCurrentText("NS_3D_SA");
  box("detailComboBox")->setCurrentText("in");
  edit("detailLineEdit")->setText("0.5");
  dialog().accept();
  EXPECT_EQ(error_text(), " ");
  EXPECT_EQ(p->type, "NS_3D_SA");
  // Entered in inches and stored in millimetres: 0.5 * 25.4 = 12.7.
  EXPECT_DOUBLE_EQ(p->detail_size.get<double>(), 12.7);
  // The only template in the folder is already selected, so the test does not pick one. Accepting
  // stores its name and copies the file into the project's folder.
  EXPECT_EQ(p->template_, "template-v4.zip");
  EXPECT_TRUE(QFileInfo(data("Wing/template-v4.zip")).isFile());
  EXPECT_TRUE(QFileInfo(data("Wing/Geometries")).isDir());
}

TEST_F(EditProjectDialog, TypeChangeThatDeletesValuesAsksFirstAndNamesThem) {
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  open(p);
  auto *ok = child<QDialogButtonBox>(dialog(), "buttonBox")->button(QDialogButtonBox::Ok);
  // The button's text is remembered and not written out, because Qt takes it from the platform and
  // the translation.
  const QString ok_text = ok->text();
  box("typeComboBox")->setCurrentText("Draft");
  // The first OK only asks. The message lists what would be deleted, so the detail size, which is
  // "NA", is not in it, and whole numbers appear without the ".0" that the inputs show.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(error_text(),
            "\n Changing the type from VLM to Draft deletes the project's reference surface area "
            "(2 m²), reference chord (0.5 m) and reference span (4 m). Press OK again to change "
            "the type, or Cancel to keep them.");
  EXPECT_EQ(ok->text(), "Change type");
  EXPECT_TRUE(dialog().isVisible());
  EXPECT_EQ(p->type, "VLM");
  EXPECT_DOUBLE_EQ(p->reference_surface_area.get<double>(), 2.0);

  // Another choice withdraws the question; coming back asks again.
  box("typeComboBox")->setCurrentText("VLM");
  // Choosing another type must reset the pending confirmation. Otherwise the next OK on Draft
  // would delete the values without a fresh question.
  EXPECT_EQ(error_text(), " ");
  EXPECT_EQ(ok->text(), ok_text);
  box("typeComboBox")->setCurrentText("Draft");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(p->type, "VLM");
  EXPECT_TRUE(error_text().contains("reference span (4 m)")) << error_text().toStdString();

  // The second OK in a row with the type unchanged is what confirms, and only now do the reference
  // values become "NA".
  QTest::mouseClick(ok, Qt::LeftButton);  // confirmed
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(p->type, "Draft");
  EXPECT_EQ(p->reference_surface_area, "NA");
  EXPECT_EQ(p->reference_yawing_length, "NA");
}

TEST_F(EditProjectDialog, TypeChangeThatDeletesNothingNeedsNoConfirmation) {
  add_template("template-v4.zip");
  auto p = add_project("Wing", "Draft", "NA", "NA", "NA", "NA");
  open(p);
  box("typeComboBox")->setCurrentText("VLM");
  edit("surfaceLineEdit")->setText("2");
  edit("chordLineEdit")->setText("0.5");
  edit("spanLineEdit")->setText("4");
  // A Draft holds "NA" throughout, so nothing would be deleted and the first accept stores the new
  // type at once.
  dialog().accept();
  EXPECT_EQ(error_text(), " ");
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(p->type, "VLM");
}

TEST_F(EditProjectDialog, RejectClosesAndChangesNothing) {
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  open(p);
  // An empty name would be refused by accept. Reject runs no such check, so the dialog closes and
  // the error label stays blank.
  edit("nameLineEdit")->setText("");
  dialog().reject();
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(p->name, "Wing");
  EXPECT_EQ(error_text(), " ");
}

TEST_F(EditProjectDialog, OkButtonRunsAccept) {
  auto p = add_project("Wing", "VLM", 2.0, 0.5, 4.0, "NA");
  open(p);
  // The empty name makes accept fail with a visible message, which proves that the click on OK
  // reached it. Cancel must still close the dialog after that error.
  edit("nameLineEdit")->setText("");
  auto *buttons = child<QDialogButtonBox>(dialog(), "buttonBox");
  QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(error_text(), "\nname inputError : input is empty");
  QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_FALSE(dialog().isVisible());
}

}  // namespace
}  // namespace projects_forms_test
