// Ctrl+C and Ctrl+V through the functions the shortcuts call, over the trees
// of a prepared data directory: what is copied, where it is pasted, the log
// lines, the refusals and the files written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "objectives/Objecti.h"
#include "runs/Run.h"
#include "serialization/project_files.h"
#include "serialization/userdata_files.h"
#include "trees/trees_test_support.h"

namespace trees_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests call copy() and paste() with a screen and a path of tree labels standing for the
// selection, then check the state lists, the trees, the log and, where it matters, the files read
// back from disk. The copied object stays in selected_object_ and the tree it came from in
// selected_tree_, so several pastes can follow one copy. The lookups below hand out the shared
// pointers of the state lists, so comparing them compares identity, and editing through them edits
// the state. The log grows until it is cleared, hence the clear() calls before an exact match.
class Clipboard : public TreesFixture {
 protected:
  // Returns null both when nothing was copied and when the copied object is of another type, so a
  // non-null result also proves the type.
  template <typename T>
  std::shared_ptr<T> copied() const {
    // get_if gives a null pointer instead of throwing when the variant holds another alternative.
    const auto *p = std::get_if<std::shared_ptr<T>>(&selected_object_);
    return p ? *p : nullptr;
  }
  // The empty alternative of the variant is what "nothing copied" means here, as distinct from a
  // null pointer of some object type.
  bool nothing_copied() const { return std::holds_alternative<std::monostate>(selected_object_); }

  // Returns null when no project has the name; the tests use that to show that a refused paste
  // added none.
  std::shared_ptr<project::Project> project(const QString &name) {
    for (const auto &p : state().project_list)
      if (p->name == name) return p;
    return nullptr;
  }
  // An analysis name is unique only within its project, so both parts are compared: one test below
  // has an "A" in P and another in D.
  std::shared_ptr<project::Analysis> analysis(const QString &project, const QString &name) {
    for (const auto &a : state().analysis_list)
      if (a->parent_project_name == project && a->name == name) return a;
    return nullptr;
  }
  // The project is part of the key because a geometry pasted into another project keeps its name:
  // VG is then in both V and W.
  std::shared_ptr<geometry::Geometry> geometry(const QString &project, const QString &name) {
    for (const auto &g : state().geometry_list)
      if (g->parent_project_name == project && g->name == name) return g;
    return nullptr;
  }
  // The category shown in the tree is not part of the key; project and name are enough.
  std::shared_ptr<model::Model> model(const QString &project, const QString &name) {
    for (const auto &m : state().model_list)
      if (m->parent_project_name == project && m->name == name) return m;
    return nullptr;
  }
  // Leaves out the DEBUG line that each successful copy writes, so a test can copy and paste and
  // then match the outcome of the paste alone without clearing the log in between.
  std::vector<std::string> info_lines() const {
    std::vector<std::string> out;
    // rfind with start position 0 can match only at the beginning of the line, which makes it a
    // prefix test.
    for (const std::string &line : log_->lines())
      if (line.rfind("INFO ", 0) == 0 || line.rfind("WARNING ", 0) == 0) out.push_back(line);
    return out;
  }
  // Everything that changes on a refused paste.
  struct Snapshot {
    // Counts are enough to see an added object, since an accepted paste appends to or inserts into
    // one of these lists.
    std::size_t projects, analyses, geometries, configurations, models, objectives;
    // Only the top level of the data directory is listed. Folders made deeper down, such as a
    // geometry folder inside a project, do not show here and get their own checks in the tests.
    QStringList data_entries;
    // Compares member by member, so EXPECT_EQ can take two whole snapshots.
    bool operator==(const Snapshot &) const = default;
  };
  // The values must stand in the order in which Snapshot declares its members. entryList sorts by
  // name by default, so two snapshots of the same directory compare equal.
  Snapshot snapshot() {
    const AppState &s = state();
    return {s.project_list.size(),
            s.analysis_list.size(),
            s.geometry_list.size(),
            s.configuration_list.size(),
            s.model_list.size(),
            s.objectives_list.size(),
            QDir(data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)};
  }
};

// ---------------------------------------------------------------------------
// Copy
// ---------------------------------------------------------------------------

TEST_F(Clipboard, CopyRemembersTheVeryObjectOfItsListAndLogsIt) {
  // The depth of the selection decides the type on a screen: one label is a project, two an
  // analysis or a geometry, three a configuration or, on the models screen, a model under its
  // category.
  copy(Screen::Projects, {"P", "A"});
  EXPECT_EQ(copied<project::Analysis>(), analysis("P", "A"));
  EXPECT_EQ(selected_tree_, tree(Screen::Projects));
  copy(Screen::Geometries, {"P", "G", "C2"});
  ASSERT_NE(copied<geometry::Configuration>(), nullptr);
  EXPECT_EQ(copied<geometry::Configuration>()->name, "C2");
  copy(Screen::Models, {"P", "Power models", "Prop"});
  EXPECT_EQ(copied<model::Model>(), model("P", "Prop"));
  copy(Screen::Objectives, {"M1"});
  ASSERT_NE(copied<objectives::Objecti>(), nullptr);
  // A project can be copied from the geometries screen too. The remembered tree is then that of
  // the geometries, which matters later because a paste on another screen does nothing.
  copy(Screen::Geometries, {"P"});
  EXPECT_EQ(copied<project::Project>(), project("P"));
  EXPECT_EQ(selected_tree_, tree(Screen::Geometries));

  // ElementsAre matches the whole log in order, so the five copies must write exactly one line
  // each.
  EXPECT_THAT(log_->lines(), ElementsAre("DEBUG user copied an analysis: P / A",
                                         "DEBUG user copied a configuration: P / G / C2",
                                         "DEBUG user copied a model: P / Prop",
                                         "DEBUG user copied a objectives definition: M1",
                                         "DEBUG user copied a project: P"));
}

// A selection that leads to no object that can be copied. The name becomes the suffix of the test
// name, so it has to be unique within the suite and free of blanks.
struct NothingCase {
  const char *name;
  Screen screen;
  QStringList selection;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const NothingCase &c, std::ostream *os) {
  *os << c.name;
}

// Clipboard already brings in the googletest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class CopyNothing : public Clipboard, public ::testing::WithParamInterface<NothingCase> {};

// A project is copied first so that the empty result shows the old object being cleared, not just
// the state at the start.
TEST_P(CopyNothing, LeavesNoObjectButNamesTheTree) {
  copy(Screen::Projects, {"P"});
  // Drops the line of the first copy, so the empty log below speaks for the second copy alone.
  log_->clear();
  copy(GetParam().screen, GetParam().selection);
  EXPECT_TRUE(nothing_copied());
  EXPECT_EQ(selected_tree_, tree(GetParam().screen));
  EXPECT_THAT(log_->lines(), IsEmpty());
}

// Three labels are a run on the projects screen, whereas three labels are a configuration on the
// geometries screen; two labels on the models screen are only a category heading. The lambda turns
// each case name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Selections, CopyNothing,
    ::testing::Values(NothingCase{"run", Screen::Projects, {"P", "A", "run_1"}},
                      NothingCase{"category", Screen::Models, {"P", "Power models"}},
                      NothingCase{"no_selection", Screen::Geometries, {}},
                      NothingCase{"no_selection_objectives", Screen::Objectives, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Screen::Other has no tree to remember, so the tree of the earlier copy stays while the object is
// cleared.
TEST_F(Clipboard, CopyOnAScreenWithoutTreeClearsTheObjectAndKeepsTheTree) {
  copy(Screen::Geometries, {"P", "G"});
  copy(Screen::Other, {});
  EXPECT_TRUE(nothing_copied());
  EXPECT_EQ(selected_tree_, tree(Screen::Geometries));
}

TEST_F(Clipboard, ModelIsFoundByNameAndProjectWhateverItsCategory) {
  // Two analyses named alike in two projects: the parent decides.
  state().analysis_list.push_back(std::make_shared<project::Analysis>(
      "A", "Draft", "", "D", "NA", "NA", "NA", 1.0, 1.0, 1.0, 1.0, "NA", "NA", "NA", "NA", "NA",
      "NA", "NA", "NA", "NA", "NA"));
  // The object was added straight to the list, so the trees must be rebuilt before its item can be
  // selected.
  refresh_all();
  copy(Screen::Projects, {"D", "A"});
  // The "A" of P comes earlier in the list, so a search by name alone would stop at the wrong one.
  EXPECT_EQ(copied<project::Analysis>()->parent_project_name, "D");
  // The middle label is a category heading; the model is identified by the first label, V, and the
  // last, Y.
  copy(Screen::Models, {"V", "Airfoil models", "Y"});
  EXPECT_EQ(copied<model::Model>(), model("V", "Y"));
}

// ---------------------------------------------------------------------------
// Project paste
// ---------------------------------------------------------------------------

TEST_F(Clipboard, ProjectPasteMakesAnEmptyCopyAndRefusesASecondOne) {
  // The copy of a project takes its settings and template file but none of its analyses,
  // geometries, configurations, models or runs.
  copy(Screen::Projects, {"P"});
  paste(Screen::Projects, {"V"});  // the selection plays no part

  auto pasted = project("P-copy");
  ASSERT_NE(pasted, nullptr);
  // The new project goes to the end of the list, which also puts it last in the rebuilt trees.
  EXPECT_EQ(state().project_list.back(), pasted);
  EXPECT_TRUE(log_->contains("INFO User copied a project: P-copy"));
  EXPECT_TRUE(item_at(tree(Screen::Projects), {"P-copy"}) != nullptr);
  EXPECT_TRUE(selected_paths(tree(Screen::Projects)).empty());

  // As the next start reads it.
  const serialization::ProjectData data = serialization::read_project_data_json("P-copy");
  EXPECT_EQ(data.project->type, "NS_3D_SA");
  EXPECT_EQ(data.project->comments, "the project P");
  EXPECT_EQ(data.project->reference_surface_area, Json(12.5));
  EXPECT_EQ(data.project->reference_pitching_length, Json(0.3));
  EXPECT_EQ(data.project->reference_yawing_length, Json(1.5));
  EXPECT_EQ(data.project->detail_size, Json(5));
  EXPECT_EQ(data.project->template_, "template-v1.zip");
  // The run counter starts again at 0 instead of following P, whose last run ID is 3, because the
  // copy has no runs.
  EXPECT_FALSE(data.project->locked);
  EXPECT_EQ(data.project->last_run_ID_used, 0);
  EXPECT_EQ(data.project->prism_expansion_ratio, 1.25);
  EXPECT_EQ(data.project->meshminLvl, "coarse");
  EXPECT_TRUE(data.analyses.empty() && data.geometries.empty() && data.configurations.empty() &&
              data.models.empty());
  EXPECT_TRUE(serialization::read_runs_data_json("P-copy").empty());
  // The raw text shows that a runs file was written with an explicit zero; the empty list from the
  // reader does not show that by itself.
  EXPECT_TRUE(
      test_support::read_file(path({"P-copy", "runs-data.json"})).contains("\"list_size\": 0"));
  // The project names its template file, so the file has to come along. The Geometries folder is
  // made as well, but it starts without the folder of G.
  EXPECT_TRUE(QFileInfo(path({"P-copy", "template-v1.zip"})).isFile());
  EXPECT_TRUE(QFileInfo(path({"P-copy", "Geometries"})).isDir());
  EXPECT_FALSE(QFileInfo(path({"P-copy", "Geometries", "G"})).exists());

  log_->clear();
  // Taken after the first paste, so P-copy belongs to the expected state and only a further change
  // would differ.
  const Snapshot before = snapshot();
  paste(Screen::Projects, {"P", "A", "run_1"});
  EXPECT_EQ(snapshot(), before);
  EXPECT_THAT(log_->lines(),
              ElementsAre("INFO Cannot paste project : The desirable name is already used by "
                          "another project."));

  // A copy of the copy.
  copy(Screen::Projects, {"P-copy"});
  // The suffix is added to the name of the copied object, so copying P-copy gives P-copy-copy;
  // there is no numbering.
  paste(Screen::Projects, {});
  EXPECT_NE(project("P-copy-copy"), nullptr);
}

TEST_F(Clipboard, ProjectPastedOnTheGeometriesScreenRebuildsThatScreensTree) {
  // Kept to show further down that a paste on the geometries screen leaves the projects tree
  // alone: it does not list V-copy yet.
  const QStringList projects_before = tree_lines(tree(Screen::Projects));
  copy(Screen::Geometries, {"V"});
  paste(Screen::Geometries, {"P", "G"});
  ASSERT_NE(project("V-copy"), nullptr);
  // Laid out as a geometries tree: projects, geometries, configurations.
  EXPECT_EQ(tree_lines(tree(Screen::Geometries)).last(), "V-copy");
  // An item three levels deep, project, geometry and configuration, exists only if the tree was
  // rebuilt in the layout of the geometries screen.
  EXPECT_NE(item_at(tree(Screen::Geometries), {"P", "G", "C"}), nullptr);
  EXPECT_EQ(tree_lines(tree(Screen::Projects)), projects_before);

  // The same on the models screen, where the levels are project, category and model.
  copy(Screen::Models, {"W"});
  paste(Screen::Models, {"P", "Power models"});
  ASSERT_NE(project("W-copy"), nullptr);
  EXPECT_EQ(tree_lines(tree(Screen::Models)).last(), "W-copy");
  EXPECT_NE(item_at(tree(Screen::Models), {"P", "Power models", "Prop"}), nullptr);
}

TEST_F(Clipboard, ProjectPasteRefusesAFolderAlreadyOnDisk) {
  // A leftover folder that holds no project: not in the lists, but on disk.
  test_support::write_file(path({"W-copy", "notes.txt"}), "mine");
  copy(Screen::Projects, {"W"});
  // The leftover W-copy folder is already in this snapshot, so equality means that nothing was
  // added beside it.
  const Snapshot before = snapshot();
  paste(Screen::Projects, {"W"});
  EXPECT_EQ(snapshot(), before);
  // The snapshot does not look inside W-copy, so this checks that no project file was written into
  // the folder.
  EXPECT_FALSE(QFileInfo(path({"W-copy", "project-data.json"})).exists());
  // An ASSERT, because the next line reads element 0. Only the start of the message is matched
  // there, as the rest depends on the temporary directory.
  ASSERT_EQ(info_lines().size(), 1u);
  EXPECT_NE(info_lines()[0].find("Cannot paste project : The folder "), std::string::npos);
}

TEST_F(Clipboard, CopyNameMustPassTheNameCheck) {
  // 25 characters: with "-copy" the name reaches the length limit.
  const QString long_name = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // The project exists in the list only. With the suffix its name has 25 + 5 = 30 characters,
  // which is not less than 30; a name one letter shorter would give 29 and pass the length check.
  state().project_list.push_back(
      std::make_shared<project::Project>(long_name, "VLM", "", 1.0, 1.0, 1.0, "NA", "NA"));
  refresh_all();
  copy(Screen::Projects, {long_name});
  const Snapshot before = snapshot();
  paste(Screen::Projects, {});
  EXPECT_EQ(snapshot(), before);
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Cannot paste project : The name " + long_name.toStdString() +
                          "-copy is not accepted (Error : input should be less than 30 "
                          "characters)."));
}

// These cases are silent, unlike a refusal, which logs its reason: an empty clipboard, a screen
// other than the one copied from, and a screen without a tree.
TEST_F(Clipboard, PasteDoesNothingElsewhereOrWithoutCopy) {
  paste(Screen::Projects, {"P"});  // before any copy
  copy(Screen::Projects, {"P"});
  paste(Screen::Geometries, {"P"});
  paste(Screen::Other, {});
  paste(Screen::Objectives, {"M1"});
  EXPECT_EQ(project("P-copy"), nullptr);
  // The DEBUG line of the copy is in the log but info_lines() leaves it out.
  EXPECT_THAT(info_lines(), IsEmpty());
}

TEST_F(Clipboard, PasteRefusalsChangeNoFile) {
  // The bytes are compared, not the parsed data, so even rewriting the file in another form would
  // be noticed.
  const QByteArray before = test_support::read_file(path({"P", "project-data.json"}));
  copy(Screen::Projects, {"P", "A"});
  paste(Screen::Projects, {"Q"});
  EXPECT_THAT(info_lines(), ElementsAre("INFO Cannot paste analysis: An analysis cannot be pasted "
                                        "in another project."));
  EXPECT_EQ(test_support::read_file(path({"P", "project-data.json"})), before);
}

// ---------------------------------------------------------------------------
// Analysis paste
// ---------------------------------------------------------------------------

struct AnalysisDestination {
  // A place inside project P to paste on. Whatever the depth of the selection, the project at its
  // head is the destination.
  const char *name;
  QStringList selection;
};
void PrintTo(const AnalysisDestination &c, std::ostream *os) {
  *os << c.name;
}

// googletest builds a new fixture object for each destination, so every case starts without an
// A-copy.
class AnalysisPaste : public Clipboard,
                      public ::testing::WithParamInterface<AnalysisDestination> {};

// The copy refers to the same runs as its source and keeps the locked flag, whereas pasted
// geometries and models start unlocked.
TEST_P(AnalysisPaste, CopiesEverySettingWithItsOwnParametersAndRunList) {
  auto source = analysis("P", "A");
  copy(Screen::Projects, {"P", "A"});
  paste(Screen::Projects, GetParam().selection);

  auto pasted = analysis("P", "A-copy");
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->type, "Aerodynamics");
  EXPECT_EQ(pasted->comments, "first");
  EXPECT_EQ(pasted->geometry, "G");
  EXPECT_EQ(pasted->configuration, "C");
  EXPECT_EQ(pasted->symmetry, "3Dsym");
  EXPECT_EQ(pasted->CoGs, source->CoGs);
  EXPECT_TRUE(pasted->locked);
  EXPECT_EQ(pasted->associated_runIDs, (std::vector<int>{1, 2}));
  EXPECT_EQ(pasted->param_dict, source->param_dict);
  EXPECT_EQ(pasted->mass, 0.0);
  EXPECT_EQ(pasted->altitude, 0.0);
  EXPECT_TRUE(pasted->power_models.empty());

  // Own copies: changing the copy leaves the source as it was.
  pasted->associated_runIDs.pop_back();
  // The copy now has one more angle while the source must stay at 3; a shared parameter object
  // would show 4 in both.
  pasted->param_dict["aoa_list"].push_back(10.0);
  EXPECT_EQ(source->associated_runIDs, (std::vector<int>{1, 2}));
  EXPECT_EQ(source->param_dict["aoa_list"].size(), 3u);

  // Runs 1 and 2 now belong to both analyses. No run is duplicated, so the list stays at 3 and the
  // project's run counter does not move.
  EXPECT_EQ(state().run_list.size(), 3u);
  EXPECT_EQ(project("P")->last_run_ID_used, 3);
  EXPECT_NE(item_at(tree(Screen::Projects), {"P", "A-copy", "run_2"}), nullptr);
  EXPECT_TRUE(log_->contains("INFO User copied an analysis: A-copy"));

  // The file was written during the paste, before the edits made above to the copy in memory, so
  // it must still hold the parameters of the source.
  const serialization::ProjectData data = serialization::read_project_data_json("P");
  ASSERT_EQ(data.analyses.size(), 3u);
  // The copy is at index 1 of three, so it is inserted among the analyses of the project, not
  // appended at the end.
  EXPECT_EQ(data.analyses[1]->name, "A-copy");
  EXPECT_EQ(data.analyses[1]->param_dict, source->param_dict);
  EXPECT_EQ(serialization::read_runs_data_json("P").size(), 3u);

  // Clears the line of the successful paste. The clipboard still holds A, so the next paste asks
  // for the name A-copy again and is refused, with no second suffix.
  log_->clear();
  paste(Screen::Projects, GetParam().selection);
  EXPECT_THAT(info_lines(), ElementsAre("INFO Cannot paste analysis: The desirable name is already "
                                        "used by another analysis."));
}

// From the shallowest selection to the deepest: the project itself, another analysis, and a run
// below that analysis.
INSTANTIATE_TEST_SUITE_P(Destinations, AnalysisPaste,
                         ::testing::Values(AnalysisDestination{"project", {"P"}},
                                           AnalysisDestination{"analysis", {"P", "B"}},
                                           AnalysisDestination{"run", {"P", "B", "run_2"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Geometry paste
// ---------------------------------------------------------------------------

TEST_F(Clipboard, IncompatibleGeometryIsRefusedWithOneLine) {
  // G2 is a two-dimensional geometry and P a three-dimensional project, so the kinds do not fit.
  copy(Screen::Geometries, {"R", "G2"});
  const Snapshot before = snapshot();
  paste(Screen::Geometries, {"P"});
  EXPECT_EQ(snapshot(), before);
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Cannot paste geometry : Incompatible parent project selected."));
  // The second refusal writes the same text, so without clearing the log there would be two equal
  // lines and the match would fail.
  log_->clear();
  // A vortex-lattice geometry does not fit Q, a Navier-Stokes project.
  copy(Screen::Geometries, {"V", "VG"});
  paste(Screen::Geometries, {"Q"});
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Cannot paste geometry : Incompatible parent project selected."));
}

TEST_F(Clipboard, VortexLatticeGeometryTakesItsAirfoilModelsAndThumbnail) {
  // Pasting a vortex-lattice geometry brings along the airfoil models it uses, since the
  // destination project may not have them.
  copy(Screen::Geometries, {"V", "VG"});
  paste(Screen::Geometries, {"W"});

  auto pasted = geometry("W", "VG");
  ASSERT_NE(pasted, nullptr);
  auto source = geometry("V", "VG");
  EXPECT_EQ(pasted->type, "VLM");
  EXPECT_EQ(pasted->comments, "vortex geometry");
  EXPECT_EQ(pasted->ref_parts, source->ref_parts);
  EXPECT_EQ(pasted->center_of_gravity, source->center_of_gravity);
  // Configurations are not pasted with their geometry, so its list of them has to start empty.
  EXPECT_TRUE(pasted->associated_configurations.isEmpty());
  EXPECT_FALSE(pasted->locked);
  EXPECT_EQ(test_support::read_file(path({"W", "Geometries", "VG", "vlm-view.png"})),
            "thumbnail of VG");
  // Only the thumbnail of the geometry folder is copied.
  EXPECT_FALSE(QFileInfo(path({"W", "Geometries", "VG", "VG.avl"})).exists());

  auto x = model("W", "X");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->comments, "airfoil X");
  EXPECT_EQ(x->param_dict, model("V", "X")->param_dict);
  EXPECT_NE(model("W", "Y"), nullptr);
  // The models are logged before the geometry, and the order is part of the check.
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Automatically copied a model associated with a geometry: X",
                          "INFO Automatically copied a model associated with a geometry: Y",
                          "INFO User copied a geometry: VG"));
  EXPECT_NE(item_at(tree(Screen::Geometries), {"W", "VG"}), nullptr);

  const serialization::ProjectData data = serialization::read_project_data_json("W");
  ASSERT_EQ(data.geometries.size(), 1u);
  ASSERT_EQ(data.models.size(), 2u);

  // The same paste again: the name is taken in W.
  log_->clear();
  // The geometry was pasted under its own name because W had no VG. Now the name is taken, and
  // this refusal writes two lines, where the refusals of the other kinds of object write one.
  paste(Screen::Geometries, {"W", "VG"});
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Cannot paste geometry : The desirable name is already used by "
                          "another geometry.",
                          "INFO Cannot paste geometry : Another geometry with the same name "
                          "already exists."));
}

TEST_F(Clipboard, GeometryPastedInItsOwnProjectGetsCopySuffixAndKeepsEqualModels) {
  // The selected item is a configuration, but only its project counts for a geometry paste. That
  // is V, the geometry's own project, so the name gets the suffix.
  copy(Screen::Geometries, {"V", "VG"});
  paste(Screen::Geometries, {"V", "VG", "VC"});
  ASSERT_NE(geometry("V", "VG-copy"), nullptr);
  // Seven is the number of models before the paste as well, so nothing was added.
  EXPECT_EQ(state().model_list.size(), 7u);  // X and Y are already there, equal
  EXPECT_THAT(info_lines(), ElementsAre("INFO User copied a geometry: VG-copy"));
}

TEST_F(Clipboard, GeometryRefusedWhenAnAirfoilModelDiffers) {
  auto other_x = std::make_shared<model::Model>("X", "Airfoil model", "another X", "W");
  // With the parameters equal, the comments are the only difference from V's X, and that alone
  // must be enough for a refusal.
  other_x->param_dict = model("V", "X")->param_dict;
  state().model_list.push_back(other_x);
  refresh_all();
  copy(Screen::Geometries, {"V", "VG"});
  // Taken after the other X was added, so it counts as part of the state that must not change.
  const Snapshot before = snapshot();
  paste(Screen::Geometries, {"W"});
  EXPECT_EQ(snapshot(), before);
  // The snapshot lists only the top of the data directory and would not show a geometry folder
  // left inside W.
  EXPECT_FALSE(QFileInfo(path({"W", "Geometries", "VG"})).exists());
  EXPECT_THAT(info_lines(), ElementsAre("INFO Cannot paste VLM geometry : An airfoil model named X "
                                        "already exists in the destination project but is "
                                        "different."));

  // Equal in type, comments and parameters (key order aside): accepted.
  other_x->comments = "airfoil X";
  // Holds the same two entries as V's X. other_x is the very object in the model list, so this
  // changes the state without another push.
  other_x->param_dict = {{"Re", 100000.0}, {"polar", model("V", "X")->param_dict["polar"]}};
  log_->clear();
  paste(Screen::Geometries, {"W"});
  EXPECT_NE(geometry("W", "VG"), nullptr);
  // Only Y is reported: the equal X already in W is kept and used as it is.
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Automatically copied a model associated with a geometry: Y",
                          "INFO User copied a geometry: VG"));
}

TEST_F(Clipboard, GeometryPasteRefusesAFolderAlreadyOnDisk) {
  // Puts a folder for VG on disk while the list of W's geometries knows nothing of it. The paste
  // must refuse it, not mix new files with old.txt.
  test_support::write_file(path({"W", "Geometries", "VG", "old.txt"}), "left over");
  copy(Screen::Geometries, {"V", "VG"});
  const Snapshot before = snapshot();
  paste(Screen::Geometries, {"W"});
  EXPECT_EQ(snapshot(), before);
  ASSERT_EQ(info_lines().size(), 1u);
  EXPECT_NE(info_lines()[0].find("Cannot paste geometry : The folder "), std::string::npos);
}

TEST_F(Clipboard, VortexLatticeGeometryWithoutThumbnailLeavesNoFolder) {
  // Removes the one file that a vortex-lattice paste copies, so the copying of files fails.
  QFile::remove(path({"V", "Geometries", "VG", "vlm-view.png"}));
  copy(Screen::Geometries, {"V", "VG"});
  const Snapshot before = snapshot();
  paste(Screen::Geometries, {"W"});
  EXPECT_EQ(snapshot(), before);
  // A folder left behind here would make a later paste fail too, because an existing folder is
  // refused.
  EXPECT_FALSE(QFileInfo(path({"W", "Geometries", "VG"})).exists());
}

TEST_F(Clipboard, NavierStokesGeometryTakesCopiesOfItsPartFolders) {
  // Both projects are three-dimensional, so the geometry is accepted although their types differ
  // in other ways.
  copy(Screen::Geometries, {"P", "G"});
  paste(Screen::Geometries, {"Q"});  // NS_3D_SA into NS_3D_KW-unsteady

  auto pasted = geometry("Q", "G");
  ASSERT_NE(pasted, nullptr);
  auto source = geometry("P", "G");
  EXPECT_EQ(pasted->type, "3D");
  EXPECT_EQ(pasted->comments, "geometry G");
  EXPECT_EQ(pasted->ref_parts, source->ref_parts);
  EXPECT_EQ(pasted->part_rotations, source->part_rotations);
  EXPECT_EQ(pasted->part_translations, source->part_translations);
  EXPECT_EQ(pasted->igs_units, "mm");
  EXPECT_EQ(pasted->hole_detection_points, source->hole_detection_points);
  EXPECT_EQ(pasted->refinements, source->refinements);
  EXPECT_EQ(pasted->main_parent, source->main_parent);
  EXPECT_EQ(pasted->other_parents, source->other_parents);
  EXPECT_TRUE(pasted->associated_configurations.isEmpty());
  EXPECT_FALSE(pasted->locked);
  // The parent lists are the geometries' own.
  pasted->other_parents->removeAll("Gx");
  // Gx was removed from the copy only; a shared list would have lost it in the source as well.
  EXPECT_EQ(source->other_parents, (QStringList{"G0", "Gx"}));

  const QString folder = path({"Q", "Geometries", "G"});
  // Compares the content, so an empty file of the right name would not pass.
  EXPECT_EQ(test_support::read_file(folder + "/ref_parts/wing.stl"), "solid wing\nendsolid wing\n");
  EXPECT_TRUE(QFileInfo(folder + "/shifting_parts/flap.stl").isFile());
  // Unlike the vortex-lattice case, the thumbnail stays behind, and so does the Configurations
  // folder, as the configurations are not copied.
  EXPECT_FALSE(QFileInfo(folder + "/thumbnail.png").exists());
  EXPECT_FALSE(QFileInfo(folder + "/Configurations").exists());
  EXPECT_EQ(serialization::read_project_data_json("Q").geometries.size(), 1u);
  EXPECT_THAT(info_lines(), ElementsAre("INFO User copied a geometry: G"));

  // Into its own project: "-copy", once.
  paste(Screen::Geometries, {"P", "G", "C"});
  // The source is still G from the first copy. P already has a G, so the suffix is added this
  // time.
  ASSERT_NE(geometry("P", "G-copy"), nullptr);
  EXPECT_TRUE(QFileInfo(path({"P", "Geometries", "G-copy", "ref_parts", "wing.stl"})).isFile());
  log_->clear();
  // Both G and G-copy are taken in P now, and no further suffix is tried.
  paste(Screen::Geometries, {"P"});
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Cannot paste geometry : The desirable name is already used by "
                          "another geometry.",
                          "INFO Cannot paste geometry : Another geometry with the same name "
                          "already exists."));
}

TEST_F(Clipboard, TwoDimensionalGeometriesMoveBetweenTwoDimensionalProjects) {
  state().project_list.push_back(std::make_shared<project::Project>("K", "NS_2D_KW", "", 1.0, 1.0,
                                                                    1.0, 1.0, "template-v1.zip"));
  // Gives the new project its file on disk with empty lists, since the project so far exists only
  // in memory.
  serialization::write_project_data_json(*state().project_list.back(), {}, {}, {}, {});
  refresh_all();
  copy(Screen::Geometries, {"R", "G2"});
  // The same G2 that a three-dimensional project refuses is accepted here, because R and K are
  // both two-dimensional.
  paste(Screen::Geometries, {"K"});
  ASSERT_NE(geometry("K", "G2"), nullptr);
  EXPECT_EQ(geometry("K", "G2")->type, "2D");
}

// ---------------------------------------------------------------------------
// Configuration paste (Navier-Stokes: input files)
// ---------------------------------------------------------------------------

TEST_F(Clipboard, NavierStokesConfigurationGetsInputFilesAndStartsUnbuilt) {
  // The list is read by position, so the ASSERT on the name guards the rest of the test against a
  // change in the order of the fixture.
  auto source = state().configuration_list[0];
  ASSERT_EQ(source->name, "C");
  // Edited after C was made: the new parameters file takes the current values.
  project("P")->reference_surface_area = 20.0;
  copy(Screen::Geometries, {"P", "G", "C"});
  // The selected item is a sibling configuration; the destination is the geometry above it, G,
  // which is also the parent of C.
  paste(Screen::Geometries, {"P", "G", "C2"});

  auto pasted = state().configuration_list.back();
  ASSERT_EQ(pasted->name, "C-copy");
  // Status, progress and percentage start over, because the new folder holds only input files and
  // no result of a build.
  EXPECT_EQ(pasted->status, "Unbuilt");
  EXPECT_EQ(pasted->progress, "");
  EXPECT_EQ(pasted->completion_percentage, 0);
  // Pitch and yaw are Json because they hold either a number or the text "NA", and the copy must
  // keep whichever it was.
  EXPECT_EQ(pasted->pitch, Json("NA"));
  EXPECT_EQ(pasted->yaw, Json(5));
  EXPECT_EQ(pasted->massflowrates, source->massflowrates);
  EXPECT_EQ(pasted->rotors, source->rotors);
  EXPECT_EQ(pasted->custom_exports, source->custom_exports);
  EXPECT_EQ(pasted->speedFactor, 6);
  EXPECT_EQ(pasted->blockmeshYrotate, 2.5);
  // The change is two levels down, so it shows that nested lists are copied too and not shared
  // with the source.
  pasted->exchangers["model_name"][0] = "ex2";
  EXPECT_EQ(source->exchangers["model_name"][0], Json("ex1"));
  EXPECT_EQ(geometry("P", "G")->associated_configurations, (QStringList{"C", "C2", "C-copy"}));

  const QString folder = path({"P", "Geometries", "G", "Configurations", "C-copy"});
  // The exact list of entries also rules out that results or markers of a build came along. The
  // names are in the sorted order of entryList.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{"cfgParameters", "cfgREADY", "geometry-input"}));
  EXPECT_EQ(test_support::read_file(folder + "/cfgREADY"), " ");
  EXPECT_TRUE(QFileInfo(folder + "/geometry-input/wing.stl").isFile());
  const QString parameters = QString::fromUtf8(test_support::read_file(folder + "/cfgParameters"));
  // The area of P was 12.5 before the edit above, so 20.0 shows that the file was written anew and
  // not copied from the folder of C.
  EXPECT_TRUE(parameters.contains("20.0")) << parameters.toStdString();
  EXPECT_TRUE(parameters.contains("0.001")) << parameters.toStdString();  // millimetres
  // Rotations with pitch "NA" as 0 and yaw 5; "flap" follows the project's
  // mixing law, 2 * yaw + 1.
  EXPECT_TRUE(parameters.contains("aileron;0.0;")) << parameters.toStdString();
  // With yaw 5 the law gives 2 * 5 + 1 = 11.
  EXPECT_TRUE(parameters.contains("flap;11.0;")) << parameters.toStdString();

  EXPECT_NE(item_at(tree(Screen::Geometries), {"P", "G", "C-copy"}), nullptr);
  EXPECT_THAT(info_lines(), ElementsAre("INFO User copied a configuration: C-copy"));
  const auto data = serialization::read_project_data_json("P");
  EXPECT_EQ(data.configurations.size(), 3u);

  log_->clear();
  paste(Screen::Geometries, {"P", "G"});
  EXPECT_THAT(info_lines(), ElementsAre("INFO Cannot paste configuration : The desirable name is "
                                        "already used by another configuration."));
}

TEST_F(Clipboard, ConfigurationWithoutInputFolderIsNotAdded) {
  // C2 has no input folder to copy from, unlike C in the test above.
  copy(Screen::Geometries, {"P", "G", "C2"});
  const Snapshot before = snapshot();
  paste(Screen::Geometries, {"P", "G"});
  EXPECT_EQ(snapshot(), before);
  // A failed file copy is logged as a warning, while a paste refused by a rule is logged as INFO.
  // In both cases the configuration must not reach the list.
  EXPECT_THAT(info_lines(), ElementsAre("WARNING An error occurred during the copy of files to "
                                        "copy-paste the configuration: C2-copy"));
}

TEST_F(Clipboard, ConfigurationPasteRefusesAFolderAlreadyOnDisk) {
  // A leftover of a deleted configuration, with its build markers.
  const QString folder = path({"P", "Geometries", "G", "Configurations", "C-copy"});
  // Only the marker is on disk; no configuration named C-copy is in the list, so the name check
  // alone would let the paste through.
  test_support::write_file(folder + "/cfgOK", " ");
  copy(Screen::Geometries, {"P", "G", "C"});
  const Snapshot before = snapshot();
  paste(Screen::Geometries, {"P", "G"});
  EXPECT_EQ(snapshot(), before);
  // A new cfgREADY next to the old cfgOK would mix the state of two configurations in one folder.
  EXPECT_FALSE(QFileInfo(folder + "/cfgREADY").exists());
  ASSERT_EQ(info_lines().size(), 1u);
  EXPECT_NE(info_lines()[0].find("Cannot paste configuration : The folder "), std::string::npos);
}

// ---------------------------------------------------------------------------
// Configuration paste (vortex-lattice: no folder)
// ---------------------------------------------------------------------------

TEST_F(Clipboard, VortexLatticeConfigurationIsAddedWithoutFiles) {
  copy(Screen::Geometries, {"V", "VG", "VC"});
  paste(Screen::Geometries, {"V", "VG"});
  auto geom = geometry("V", "VG");
  EXPECT_EQ(geom->associated_configurations, (QStringList{"VC", "VC-copy"}));
  auto pasted = state().configuration_list.back();
  EXPECT_EQ(pasted->name, "VC-copy");
  // Index 2 is VC, after C and C2; the new configuration was appended, so the earlier positions
  // have not moved.
  EXPECT_EQ(pasted->VLM_masses, state().configuration_list[2]->VLM_masses);
  EXPECT_FALSE(QFileInfo(path({"V", "Geometries", "VG", "Configurations"})).exists());
  EXPECT_NE(item_at(tree(Screen::Geometries), {"V", "VG", "VC-copy"}), nullptr);
  EXPECT_THAT(info_lines(), ElementsAre("INFO User copied a configuration: VC-copy"));

  log_->clear();
  // Selecting the source itself still leads to its geometry VG, where VC-copy now exists.
  paste(Screen::Geometries, {"V", "VG", "VC"});
  EXPECT_THAT(info_lines(), ElementsAre("INFO Cannot paste configuration : The desirable name is "
                                        "already used by another configuration."));
}

TEST_F(Clipboard, ConfigurationGoesOnlyOntoItsOwnGeometry) {
  copy(Screen::Geometries, {"P", "G", "C"});
  // The project without a geometry, another geometry of the same project, and a geometry of
  // another project. Each has to give the same single line, so the log is cleared in every round.
  for (const QStringList &selection : std::vector<QStringList>{{"P"}, {"P", "G3"}, {"V", "VG"}}) {
    log_->clear();
    paste(Screen::Geometries, selection);
    EXPECT_THAT(info_lines(), ElementsAre("INFO Cannot paste configuration. Destination geometry "
                                          "and project should be the same as the source."));
  }
  EXPECT_EQ(state().configuration_list.size(), 3u);
}

// ---------------------------------------------------------------------------
// Model and objectives definition paste
// ---------------------------------------------------------------------------

TEST_F(Clipboard, ModelGoesIntoAnyProjectWithADeepCopyOfItsParameters) {
  auto source = model("P", "Mix");
  // Locks the source so that the unlocked copy shows the flag being reset, not just carried over.
  source->locked = true;
  copy(Screen::Models, {"P", "Command mixing models", "Mix"});
  // A paste into Q must save only Q's project file; this is compared with P's file after the
  // paste.
  const QByteArray p_before = test_support::read_file(path({"P", "project-data.json"}));
  paste(Screen::Models, {"Q"});

  auto pasted = model("Q", "Mix");
  ASSERT_NE(pasted, nullptr);
  EXPECT_FALSE(pasted->locked);
  EXPECT_EQ(pasted->type, "Command mixing model");
  EXPECT_EQ(pasted->param_dict, source->param_dict);
  // Changes the innermost value of a nested list: the copy goes to -90 and the source must stay at
  // -180.
  pasted->param_dict["command_mixing_values"][0][0] = -90;
  EXPECT_EQ(source->param_dict["command_mixing_values"][0][0], -180);
  EXPECT_EQ(test_support::read_file(path({"P", "project-data.json"})), p_before);
  EXPECT_EQ(serialization::read_project_data_json("Q").models.size(), 1u);
  EXPECT_NE(item_at(tree(Screen::Models), {"Q", "Command mixing models", "Mix"}), nullptr);
  EXPECT_TRUE(log_->contains("INFO User copied a model: Mix"));

  log_->clear();
  paste(Screen::Models, {"Q", "Command mixing models", "Mix"});
  EXPECT_THAT(info_lines(), ElementsAre("INFO Cannot paste model : The desirable name is already "
                                        "used by another model."));
  // In the model's own project the name is taken, so the copy becomes Mix-copy. The selected
  // category differs from that of Mix and plays no part.
  paste(Screen::Models, {"P", "Power models"});
  EXPECT_NE(model("P", "Mix-copy"), nullptr);
  paste(Screen::Models, {});
  // Seven models at the start, plus Mix in Q and Mix-copy in P, make nine; the paste without a
  // selection added nothing.
  EXPECT_EQ(state().model_list.size(), 9u);
}

TEST_F(Clipboard, ObjectiveDefinitionIsCopiedWhateverTheSelection) {
  // Objectives definitions belong to no project, so there is no destination to work out and the
  // copy always takes the suffix.
  copy(Screen::Objectives, {"M1"});
  paste(Screen::Objectives, {"DM"});
  ASSERT_EQ(state().objectives_list.size(), 3u);
  auto pasted = state().objectives_list.back();
  EXPECT_EQ(pasted->name, "M1-copy");
  EXPECT_EQ(pasted->type, "Mission");
  EXPECT_EQ(pasted->comments, "a mission");
  EXPECT_EQ(tree_lines(tree(Screen::Objectives)), (QStringList{"DM", "M1", "M1-copy"}));
  // They are kept in a file of their own, apart from the project files, so that file is read back
  // here.
  EXPECT_EQ(serialization::read_objectives_data_json().size(), 3u);
  EXPECT_THAT(info_lines(), ElementsAre("INFO User copied an objectives definition: M1-copy"));

  log_->clear();
  // The refusal over the name shows that the paste was tried even with nothing selected, whereas a
  // model paste without a selection adds nothing.
  paste(Screen::Objectives, {});
  EXPECT_EQ(state().objectives_list.size(), 3u);
  EXPECT_THAT(info_lines(),
              ElementsAre("INFO Cannot paste objectives definition : The desirable name is "
                          "already used by another objectives definition."));
}

}  // namespace
}  // namespace trees_test
