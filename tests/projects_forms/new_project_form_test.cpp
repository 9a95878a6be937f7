// The new-project form: its lists and defaults, the type-dependent fields, the
// reset, and creation with every refusal, driven by object name.
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QTest>
#include <QWheelEvent>
#include <ostream>

#include "app/trees/navigation_trees.h"
#include "projects/project_form_engine.h"
#include "projects/ui/NewProjectScrollAreaCreator.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "projects_forms/project_forms_test_support.h"

namespace projects_forms_test {
namespace {

using projects_screen::NewProjectScrollAreaCreator;

// Fixture for the tests of the new-project form. It adds the form itself and shortcuts that look
// widgets up by object name, so renaming a widget in the form breaks these tests.
class NewProjectForm : public ProjectFormsFixture {
 protected:
  // Builds the form on first use, and through screen() the projects screen as well. Templates and
  // settings that should affect the starting values must therefore be in place before the first
  // call, including indirect calls through box(), edit() and the other helpers.
  NewProjectScrollAreaCreator &form() {
    if (!form_) form_ = std::make_unique<NewProjectScrollAreaCreator>(&screen());
    return *form_;
  }
  // The form was built with a pointer to the screen, so it has to go first; the base TearDown
  // destroys the screen and then restores the working folder.
  void TearDown() override {
    form_.reset();
    ProjectFormsFixture::TearDown();
  }

  // The search matches both widget class and object name. A miss is recorded as a test failure and
  // yields null.
  QComboBox *box(const char *name) { return child<QComboBox>(form(), name); }
  QLineEdit *edit(const char *name) { return child<QLineEdit>(form(), name); }
  QLabel *error_label() { return child<QLabel>(form(), "errorLabel"); }
  QPushButton *create_button() { return child<QPushButton>(form(), "CreateButton"); }
  void click_create() { QTest::mouseClick(create_button(), Qt::LeftButton); }
  // isHidden() reports whether the widget itself was hidden, so it works although most tests never
  // show the form. isVisible() would be false for every widget whose window is not on screen.
  bool shown(const char *name) { return !child<QWidget>(form(), name)->isHidden(); }

  // Fills in valid input for a 3-D project, leaving the units at their current choice. The type
  // must be set before the numbers, because changing the type discards what was typed in these
  // line edits.
  void fill_3d(const QString &name) {
    box("typeComboBox")->setCurrentText("NS_3D_SA");
    edit("nameLineEdit")->setText(name);
    edit("surfaceLineEdit")->setText("2");
    edit("chordLineEdit")->setText("0.5");
    edit("spanLineEdit")->setText("4");
    edit("detailLineEdit")->setText("5");
  }

 private:
  std::unique_ptr<NewProjectScrollAreaCreator> form_;
};

TEST_F(NewProjectForm, ListsTemplatesGreatestNameFirst) {
  for (const char *name : {"template-v2.zip", "template-v10.zip", "template-v9.zip"})
    add_template(name);
  // Near misses that must stay out of the list: a capital letter in the prefix, a capital
  // extension and a different extension.
  for (const char *name : {"Template-v3.zip", "template-v4.ZIP", "template-v5.tar"}) add_file(name);
  // The order is by text, not by version number: comparing the character after the "v", "9" beats
  // "2" and "2" beats "1", so v10 comes last. The first entry is also the default choice.
  EXPECT_EQ(items(box("templateComboBox")),
            QStringList({"template-v9.zip", "template-v2.zip", "template-v10.zip"}));
  EXPECT_EQ(box("templateComboBox")->currentText(), "template-v9.zip");
}

TEST_F(NewProjectForm, StartsWithTheSettingsUnitsAndABlankErrorLabel) {
  // These are set before the first box() call, which builds the form that reads them.
  state().settings_dictionary["default_unit_area"] = "ft²";
  state().settings_dictionary["default_unit_length"] = "in";
  state().settings_dictionary["default_unit_detail_length"] = "furlong";
  EXPECT_EQ(items(box("typeComboBox")), project_forms::project_types());
  EXPECT_EQ(box("typeComboBox")->currentText(), "Draft");
  EXPECT_EQ(items(box("surfaceComboBox")), QStringList({"mm²", "m²", "in²", "ft²"}));
  EXPECT_EQ(box("surfaceComboBox")->currentText(), "ft²");
  EXPECT_EQ(box("spanComboBox")->currentText(), "in");
  EXPECT_EQ(box("chordComboBox")->currentText(), "in");
  EXPECT_EQ(box("detailComboBox")->currentText(), "mm");  // unknown setting: first entry
  EXPECT_EQ(box("meshparam1CBB")->currentText(), "coarse");
  EXPECT_TRUE(box("templateComboBox")->currentText().isEmpty());
  EXPECT_EQ(error_label()->text(), " ");
}

TEST_F(NewProjectForm, WheelChangesNoneOfTheSixComboBoxes) {
  // Two templates are needed: with a single entry the index could not move, and the check below
  // would pass without proving anything.
  add_template("template-v1.zip");
  add_template("template-v2.zip");
  form().show();
  box("typeComboBox")->setCurrentText("NS_3D_SA");
  auto wheel = [](QComboBox *b) {
    const QPointF at(b->width() / 2.0, b->height() / 2.0);
    // An angle delta of -120 is one notch downwards, which moves an ordinary combo box from index
    // 0 to index 1.
    QWheelEvent down(at, b->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers the event before it returns, so the index can be checked straight away.
    QApplication::sendEvent(b, &down);
  };
  for (const char *name : {"surfaceComboBox", "typeComboBox", "detailComboBox", "chordComboBox",
                           "spanComboBox", "templateComboBox"}) {
    QComboBox *b = box(name);
    // Starting at the first entry leaves room for the downward notch to have an effect if the box
    // did react.
    b->setCurrentIndex(0);
    wheel(b);
    EXPECT_EQ(b->currentIndex(), 0) << name;
  }
  // The counter-check: the same event does move this box, which shows that the unchanged indexes
  // above are not due to an event that has no effect.
  QComboBox *mesh = box("meshparam1CBB");
  mesh->setCurrentIndex(0);
  wheel(mesh);
  EXPECT_EQ(mesh->currentIndex(), 1);  // standard combo-box wheel handling
}

// --- type-dependent fields ---------------------------------------------------------

struct LayoutCase {
  // Handed straight to update_form(), so it need not be an entry of the type list.
  const char *type;
  bool surface, chord, span, detail, mesh, templ;  // groups shown
  // Texts of the surface, chord, span and detail line edits.
  const char *texts[4];
};
// GoogleTest finds this overload through the namespace of LayoutCase and uses it to name the case
// in its output, instead of dumping the bytes of the struct.
void PrintTo(const LayoutCase &c, std::ostream *os) {
  *os << '"' << c.type << '"';
}

class NewProjectLayout : public NewProjectForm, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(NewProjectLayout, ShowsTheGroupsOfTheType) {
  const LayoutCase &c = GetParam();
  // A text that is neither empty nor "NA", so a field that update_form() should overwrite but
  // leaves alone is noticed.
  for (const char *name : {"surfaceLineEdit", "chordLineEdit", "spanLineEdit", "detailLineEdit"})
    edit(name)->setText("typed");
  box("typeComboBox")->setCurrentText("VLM");  // a change, whatever the case's type
  // Called directly because the box cannot select a text missing from its list, such as "" or
  // "draft".
  form().update_form(c.type);
  for (const char *name : {"surfaceLabel", "surfaceLineEdit", "surfaceComboBox"})
    EXPECT_EQ(shown(name), c.surface) << name;
  for (const char *name : {"chordLabel", "chordLineEdit", "chordComboBox"})
    EXPECT_EQ(shown(name), c.chord) << name;
  for (const char *name : {"spanLabel", "spanLineEdit", "spanComboBox"})
    EXPECT_EQ(shown(name), c.span) << name;
  for (const char *name : {"detailLabel", "detailLineEdit", "detailComboBox", "helpDetailButton"})
    EXPECT_EQ(shown(name), c.detail) << name;
  for (const char *name : {"meshparam1CBB", "meshparam1Label", "meshparamHelpButton",
                           "meshparamSpinBox", "meshparam2Label", "meshparamHelpButton2"})
    EXPECT_EQ(shown(name), c.mesh) << name;
  for (const char *name : {"templateLabel", "templateComboBox", "helpTemplateButton"})
    EXPECT_EQ(shown(name), c.templ) << name;
  // A shown field ends up empty and a hidden one holds "NA". For NS_2D_KW, chord and detail are
  // shown and become "", while surface and span are hidden and become "NA".
  EXPECT_EQ(edit("surfaceLineEdit")->text(), c.texts[0]);
  EXPECT_EQ(edit("chordLineEdit")->text(), c.texts[1]);
  EXPECT_EQ(edit("spanLineEdit")->text(), c.texts[2]);
  EXPECT_EQ(edit("detailLineEdit")->text(), c.texts[3]);
}

// One case for each distinct layout, then two texts that match no type. "draft" shows that the
// comparison is case-sensitive: it gets the 3-D layout rather than that of "Draft".
INSTANTIATE_TEST_SUITE_P(
    Types, NewProjectLayout,
    ::testing::Values(
        LayoutCase{"Draft", false, false, false, false, false, false, {"NA", "NA", "NA", "NA"}},
        LayoutCase{"VLM", true, true, true, false, false, false, {"", "", "", "NA"}},
        LayoutCase{"NS_3D_KW-unsteady", true, true, true, true, true, true, {"", "", "", ""}},
        LayoutCase{"NS_2D_KW", false, true, false, true, true, true, {"NA", "", "NA", ""}},
        // Any other text gets the 3-D layout.
        LayoutCase{"", true, true, true, true, true, true, {"", "", "", ""}},
        LayoutCase{"draft", true, true, true, true, true, true, {"", "", "", ""}}));

TEST_F(NewProjectForm, TypeChangeLosesTypedValuesAndKeepsTheOtherChoices) {
  add_template("template-v1.zip");
  add_template("template-v2.zip");
  fill_3d("Jet");
  box("surfaceComboBox")->setCurrentText("in²");
  box("meshparam1CBB")->setCurrentText("fine");
  // Deliberately not the default, which would be template-v2.zip, so a list that fell back to its
  // first entry would be caught.
  box("templateComboBox")->setCurrentText("template-v1.zip");
  child<QDoubleSpinBox>(form(), "meshparamSpinBox")->setValue(1.5);
  // Goes to a type that hides all these groups and back again. The line edits come back empty,
  // while units, mesh level, ratio and template survive being hidden.
  box("typeComboBox")->setCurrentText("Draft");
  box("typeComboBox")->setCurrentText("NS_3D_SA");
  for (const char *name : {"surfaceLineEdit", "chordLineEdit", "spanLineEdit", "detailLineEdit"}) {
    EXPECT_TRUE(shown(name)) << name;
    EXPECT_EQ(edit(name)->text(), "") << name;
  }
  EXPECT_EQ(box("surfaceComboBox")->currentText(), "in²");
  EXPECT_EQ(box("meshparam1CBB")->currentText(), "fine");
  EXPECT_EQ(box("templateComboBox")->currentText(), "template-v1.zip");
  EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(form(), "meshparamSpinBox")->value(), 1.5);
}

// --- reset ---------------------------------------------------------------------------

TEST_F(NewProjectForm, ResetEmptiesTheFormButKeepsRatioAndTemplate) {
  add_template("template-v1.zip");
  add_template("template-v2.zip");
  fill_3d("Jet");
  child<QTextEdit>(form(), "commentsTextEdit")->setPlainText("notes");
  box("chordComboBox")->setCurrentText("ft");
  box("meshparam1CBB")->setCurrentText("fine");
  box("templateComboBox")->setCurrentText("template-v1.zip");
  child<QDoubleSpinBox>(form(), "meshparamSpinBox")->setValue(1.6);
  // Together with the next two lines this imitates a form left in the middle of a creation, with
  // an old error and a disabled button, which the reset must undo.
  error_label()->setText("old");
  create_button()->setText("Please wait...");
  create_button()->setEnabled(false);

  form().reset_to_blank();
  EXPECT_EQ(box("typeComboBox")->currentText(), "Draft");
  EXPECT_EQ(items(box("typeComboBox")), project_forms::project_types());
  for (const char *name :
       {"nameLineEdit", "surfaceLineEdit", "chordLineEdit", "spanLineEdit", "detailLineEdit"})
    EXPECT_EQ(edit(name)->text(), "") << name;
  EXPECT_EQ(child<QTextEdit>(form(), "commentsTextEdit")->toPlainText(), "");
  EXPECT_EQ(box("chordComboBox")->currentText(), "m");
  EXPECT_EQ(box("surfaceComboBox")->currentText(), "m²");
  EXPECT_EQ(box("detailComboBox")->currentText(), "mm");
  EXPECT_EQ(box("meshparam1CBB")->currentText(), "coarse");
  EXPECT_EQ(error_label()->text(), " ");
  EXPECT_EQ(create_button()->text(), "Create");
  EXPECT_TRUE(create_button()->isEnabled());
  // The ratio and the template are the two inputs the reset leaves as the user set them; the mesh
  // level beside them does go back to "coarse".
  EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(form(), "meshparamSpinBox")->value(), 1.6);
  EXPECT_EQ(box("templateComboBox")->currentText(), "template-v1.zip");
}

// --- creation --------------------------------------------------------------------------

struct RefusalCase {
  // Only names the case in the test output.
  const char *title;
  const char *type;
  const char *name;
  // Entered for the NS types only; the Draft cases leave them empty.
  const char *chord, *chord_unit, *detail, *detail_unit;
  QString expected;
};
void PrintTo(const RefusalCase &c, std::ostream *os) {
  *os << c.title;
}

class NewProjectRefusal : public NewProjectForm,
                          public ::testing::WithParamInterface<RefusalCase> {};

// Each case has one reason to be refused. The whole label text is compared, so a second message
// appended to the expected one would fail the test too.
TEST_P(NewProjectRefusal, ShowsTheErrorTextAndRestoresTheButton) {
  const RefusalCase &c = GetParam();
  // With a template available, the refusal for a missing template cannot mask the error under
  // test.
  add_template("template-v9.zip");
  state().project_list.push_back(
      std::make_shared<project::Project>("Wing", "Draft", "", "NA", "NA", "NA", "NA", "NA"));
  navigation_trees::refresh_projects_tree(screen().treeWidget);
  // Builds the form before the snapshots, so that anything its construction adds is not taken for
  // a trace of the refused creation.
  form();
  const int items_before = screen().treeWidget->topLevelItemCount();
  const QStringList entries_before =
      QDir(scoped.data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  box("typeComboBox")->setCurrentText(c.type);
  edit("nameLineEdit")->setText(c.name);
  // Surface and span are left out because the NS cases here are all 2-D, where those fields are
  // hidden.
  if (QString(c.type).startsWith("NS")) {
    edit("chordLineEdit")->setText(c.chord);
    box("chordComboBox")->setCurrentText(c.chord_unit);
    edit("detailLineEdit")->setText(c.detail);
    box("detailComboBox")->setCurrentText(c.detail_unit);
  }
  click_create();

  EXPECT_EQ(error_label()->text(), c.expected);
  EXPECT_EQ(create_button()->text(), "Create");
  EXPECT_TRUE(create_button()->isEnabled());
  // The one remaining entry is "Wing", added above.
  EXPECT_EQ(state().project_list.size(), 1u);
  // A refusal must leave no new folder or file in the data folder, not even a partly built
  // project.
  EXPECT_EQ(QDir(scoped.data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            entries_before);
  EXPECT_FALSE(QFileInfo::exists(data(QString(c.name) + "/project-data.json")));
  EXPECT_EQ(screen().treeWidget->topLevelItemCount(), items_before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewProjectRefusal,
    ::testing::Values(
        RefusalCase{"empty name", "Draft", "", "", "", "", "",
                    "\nname inputError : input is empty"},
        RefusalCase{"reserved name", "Draft", "UserData", "", "", "", "",
                    project_forms::reserved_name_text},
        RefusalCase{"name of another project", "Draft", "Wing", "", "", "", "",
                    project_forms::duplicate_name_text},
        RefusalCase{"2-D detail below the bound", "NS_2D_SA", "Airfoil", "100", "mm", "0.047", "mm",
                    "\ndetail size inputError : out of bounds value. It should be more than 0.048"},
        RefusalCase{"2-D detail above the bound", "NS_2D_SA", "Airfoil", "100", "mm", "0.21", "mm",
                    "\ndetail size inputError : out of bounds value. It should be less than "
                    "0.209"},
        RefusalCase{"2-D empty chord", "NS_2D_KW", "Airfoil", "", "mm", "0.1", "mm",
                    "\nreference pitching length input Error : input must be decimal number with "
                    ". as the decimal separator."}));

TEST_F(NewProjectForm, NavierStokesProjectWithoutTemplateIsRefused) {
  // No template file in the program folder: the list is empty.
  EXPECT_EQ(box("templateComboBox")->count(), 0);
  // All other input is valid, so the missing template is the only ground for refusal.
  fill_3d("Jet");
  click_create();
  EXPECT_EQ(error_label()->text(), project_forms::no_template_text);
  EXPECT_TRUE(state().project_list.empty());
  EXPECT_FALSE(QFileInfo::exists(data("Jet")));
}

TEST_F(NewProjectForm, CreatesA3DProjectSavesItAndShowsIt) {
  add_template("template-v2.zip");
  add_template("template-v10.zip");
  add_template("template-v9.zip");
  state().project_list.push_back(
      std::make_shared<project::Project>("Wing", "Draft", "", "NA", "NA", "NA", "NA", "NA"));
  navigation_trees::refresh_projects_tree(screen().treeWidget);
  // Selecting "Wing" first makes the later check meaningful: the selection has to move to the new
  // project, not merely be added to.
  screen().treeWidget->topLevelItem(0)->setSelected(true);

  fill_3d("Jet");
  box("chordComboBox")->setCurrentText("mm");
  edit("chordLineEdit")->setText("500");
  box("meshparam1CBB")->setCurrentText("intermediate");
  child<QDoubleSpinBox>(form(), "meshparamSpinBox")->setValue(1.3);
  click_create();

  EXPECT_EQ(error_label()->text(), " ");
  EXPECT_EQ(create_button()->text(), "Create");
  EXPECT_TRUE(create_button()->isEnabled());
  // An assertion rather than an expectation, because the lines below dereference the first entry.
  ASSERT_EQ(state().project_list.size(), 2u);
  // Placed where the folder order puts it: before "Wing".
  const auto &jet = state().project_list.front();
  EXPECT_EQ(jet->name, "Jet");
  EXPECT_EQ(jet->type, "NS_3D_SA");
  // Lengths are stored in metres, so 500 mm becomes 0.5. Surface and span were typed in m² and m
  // and stay 2 and 4, while the detail size stays in millimetres: 5 mm is stored as 5.
  EXPECT_DOUBLE_EQ(jet->reference_pitching_length.get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(jet->reference_surface_area.get<double>(), 2.0);
  EXPECT_DOUBLE_EQ(jet->reference_yawing_length.get<double>(), 4.0);
  EXPECT_DOUBLE_EQ(jet->detail_size.get<double>(), 5.0);
  EXPECT_EQ(jet->template_, "template-v9.zip");
  EXPECT_EQ(jet->meshminLvl, "intermediate");
  EXPECT_DOUBLE_EQ(jet->prism_expansion_ratio, 1.3);

  EXPECT_TRUE(QFileInfo(data("Jet/Geometries")).isDir());
  // Compares contents, so an empty or truncated copy of the template would not pass.
  EXPECT_EQ(test_support::read_file(data("Jet/template-v9.zip")),
            test_support::read_file(QDir(program_dir.path()).filePath("template-v9.zip")));
  for (const char *file :
       {"project-data.json", "project-recovery.json", "runs-data.json", "runs-recovery.json"})
    EXPECT_TRUE(QFileInfo(data(QString("Jet/") + file)).isFile()) << file;

  EXPECT_EQ(selected_texts(screen().treeWidget), QStringList({"Jet"}));
  EXPECT_EQ(screen().current_scroll_area, screen().ProjectInfoScrollArea->infoFrame);
  // Compares pointers: the info area must show the very object held in the project list, not a
  // copy of it.
  EXPECT_EQ(screen().ProjectInfoScrollArea->project, jet);
}

TEST_F(NewProjectForm, DraftProjectStoresNAAndTheHiddenMeshInputs) {
  // The type is left at its default, "Draft".
  edit("nameLineEdit")->setText("Glider");
  box("meshparam1CBB")->setCurrentText("fine");
  child<QDoubleSpinBox>(form(), "meshparamSpinBox")->setValue(1.1);
  click_create();
  ASSERT_EQ(state().project_list.size(), 1u);
  const auto &p = *state().project_list.back();
  // For a Draft these JSON values hold the string "NA" instead of a number, so code reading them
  // as double has to check the type of the project first.
  for (const Json *v : {&p.reference_surface_area, &p.reference_pitching_length,
                        &p.reference_yawing_length, &p.detail_size})
    EXPECT_EQ(*v, "NA");
  EXPECT_EQ(p.template_, "NA");
  // The mesh inputs are hidden for a Draft, yet their values are stored as they stand; only the
  // template is replaced by "NA".
  EXPECT_EQ(p.meshminLvl, "fine");
  EXPECT_DOUBLE_EQ(p.prism_expansion_ratio, 1.1);
  EXPECT_TRUE(QFileInfo(data("Glider/project-data.json")).isFile());
}

}  // namespace
}  // namespace projects_forms_test
