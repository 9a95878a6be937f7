// The four trees built from a prepared data directory: layout, counts, icons,
// the view kept across a rebuild, and the in-place renames.
#include <gtest/gtest.h>

#include "app/trees/navigation_trees.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "objectives/Objecti.h"
#include "runs/Run.h"
#include "trees/trees_test_support.h"

namespace trees_test {
namespace {

using navigation_trees::refresh_geometries_tree;
using navigation_trees::refresh_models_tree;
using navigation_trees::refresh_objectives_tree;
using navigation_trees::refresh_projects_tree;

// Adds no members to TreesFixture. SetUp runs anew for every test, so the four trees are already
// filled when a body starts, and a change to state() shows only after a refresh.
class NavigationTrees : public TreesFixture {};

TEST_F(NavigationTrees, ProjectsTreeShowsProjectsAnalysesAndListedRuns) {
  QTreeWidget *t = tree(Screen::Projects);
  // run_3 is listed by no analysis; run_2 is shared by A and B.
  EXPECT_EQ(tree_lines(t), (QStringList{"D", "  Dr", "P", "  A", "    run_1", "    run_2", "  B",
                                        "    run_2", "Q", "R", "V", "W"}));
  // The refresh returns the number of rows it made, not of distinct objects: run_2 stands under
  // both A and B and counts twice, which brings the total to 12.
  EXPECT_EQ(refresh_projects_tree(t), 12);
}

TEST_F(NavigationTrees, ProjectsTreeIconsFollowTypesAndStatus) {
  QTreeWidget *t = tree(Screen::Projects);
  const std::vector<std::string> folders{"folder", "folderNS3D", "folderNS2D", "folderVLM",
                                         "folderDRAFT"};
  EXPECT_EQ(icon_key(item_at(t, {"D"}), folders), "folderDRAFT");
  EXPECT_EQ(icon_key(item_at(t, {"P"}), folders), "folderNS3D");
  EXPECT_EQ(icon_key(item_at(t, {"Q"}), folders), "folderNS3D");  // "-unsteady" variant
  EXPECT_EQ(icon_key(item_at(t, {"R"}), folders), "folderNS2D");
  EXPECT_EQ(icon_key(item_at(t, {"V"}), folders), "folderVLM");
  const std::vector<std::string> analyses{"draft", "polar", "polars", "custom-list", "matrix"};
  EXPECT_EQ(icon_key(item_at(t, {"P", "A"}), analyses), "polar");
  EXPECT_EQ(icon_key(item_at(t, {"P", "B"}), analyses), "custom-list");
  EXPECT_EQ(icon_key(item_at(t, {"D", "Dr"}), analyses), "draft");
  const std::vector<std::string> runs{"run",        "run-queued",   "run-ok",
                                      "run-failed", "run-starting", "run-processing"};
  EXPECT_EQ(icon_key(item_at(t, {"P", "A", "run_1"}), runs), "run-ok");
  EXPECT_EQ(icon_key(item_at(t, {"P", "A", "run_2"}), runs), "run-queued");

  // run_list[0] is run_1, whose icon was run-ok above. Changing the object does not touch the
  // item, so the tree has to be rebuilt before the new status shows.
  state().run_list[0]->status = "Not-yet-queued";
  refresh_projects_tree(t);
  EXPECT_EQ(icon_key(item_at(t, {"P", "A", "run_1"}), runs), "run");
}

TEST_F(NavigationTrees, GeometriesTreeLeavesOutDraftProjectsAndUnlistedConfigurations) {
  QTreeWidget *t = tree(Screen::Geometries);
  EXPECT_EQ(tree_lines(t), (QStringList{"P", "  G", "    C", "    C2", "  G3", "Q", "R", "  G2",
                                        "V", "  VG", "    VC", "W"}));
  // A configuration its geometry does not list is not shown.
  state().geometry_list[0]->associated_configurations.removeAll("C2");
  // geometry_list[0] is G, and C2 is only struck from its list of names: the configuration object
  // itself stays in the state. The tree had 12 rows, so one less gives 11.
  EXPECT_EQ(refresh_geometries_tree(t), 11);
  EXPECT_EQ(item_at(t, {"P", "G", "C2"}), nullptr);
}

TEST_F(NavigationTrees, GeometriesTreeIconsTellBuiltConfigurations) {
  QTreeWidget *t = tree(Screen::Geometries);
  const std::vector<std::string> keys{
      "geometry2D",      "geometry3D", "geometryVLM", "configuration3D", "configuration3D-built",
      "configurationVLM"};
  EXPECT_EQ(icon_key(item_at(t, {"P", "G"}), keys), "geometry3D");
  EXPECT_EQ(icon_key(item_at(t, {"P", "G", "C"}), keys), "configuration3D-built");
  EXPECT_EQ(icon_key(item_at(t, {"P", "G", "C2"}), keys), "configuration3D");
  EXPECT_EQ(icon_key(item_at(t, {"V", "VG"}), keys), "geometryVLM");
  EXPECT_EQ(icon_key(item_at(t, {"V", "VG", "VC"}), keys), "configurationVLM");
}

TEST_F(NavigationTrees, ModelsTreeGroupsModelsByCategoryInOrderOfFirstModel) {
  // Elec makes the Consumption models row and Fuel joins it instead of making a second one.
  // Categories are made per project, so V has its own Airfoil models for X and Y.
  QTreeWidget *t = tree(Screen::Models);
  // Project P's models in file order (sorted by name): Air, Elec, Fuel, Mix, Prop.
  EXPECT_EQ(
      tree_lines(t),
      (QStringList{"D", "P", "  Airfoil models", "    Air", "  Consumption models", "    Elec",
                   "    Fuel", "  Command mixing models", "    Mix", "  Power models", "    Prop",
                   "Q", "R", "V", "  Airfoil models", "    X", "    Y", "W"}));
  // A model of a type outside the categories is not shown and makes no category.
  state().model_list.push_back(std::make_shared<model::Model>("Odd", "Strange model", "", "W"));
  // The count takes in category rows: 6 projects, 5 categories and 7 models give 18. The added
  // model changes nothing.
  EXPECT_EQ(refresh_models_tree(t), 18);
  EXPECT_EQ(item_at(t, {"W"})->childCount(), 0);
  const std::vector<std::string> keys{"fuel",        "electricity", "engine-fixedpitch",
                                      "command-mix", "polar",       "airfoil"};
  EXPECT_EQ(icon_key(item_at(t, {"P", "Consumption models", "Fuel"}), keys), "fuel");
  EXPECT_EQ(icon_key(item_at(t, {"P", "Consumption models", "Elec"}), keys), "electricity");
  EXPECT_EQ(icon_key(item_at(t, {"P", "Power models", "Prop"}), keys), "engine-fixedpitch");
}

TEST_F(NavigationTrees, ObjectivesTreeIsFlatInListOrder) {
  QTreeWidget *t = tree(Screen::Objectives);
  // The reader gives them sorted by name.
  EXPECT_EQ(tree_lines(t), (QStringList{"DM", "M1"}));
  EXPECT_EQ(icon_key(item_at(t, {"DM"}), {"analysis_results", "matrix"}), "matrix");
  EXPECT_EQ(icon_key(item_at(t, {"M1"}), {"analysis_results", "matrix"}), "analysis_results");
  // AAA would sort first but is appended, so its place at the end shows that the refresh does not
  // sort. Its type Other gets the same icon as Matrix.
  state().objectives_list.push_back(
      std::make_shared<objectives::Objecti>("AAA", "Other", "", Json::object()));
  EXPECT_EQ(refresh_objectives_tree(t), 3);
  EXPECT_EQ(tree_lines(t), (QStringList{"DM", "M1", "AAA"}));
  EXPECT_EQ(icon_key(item_at(t, {"AAA"}), {"analysis_results", "matrix"}), "matrix");
}

TEST_F(NavigationTrees, EmptyListsGiveEmptyTrees) {
  // Only the projects and objectives are cleared. Analyses, runs, geometries and models stay in
  // their lists, so the zero counts show that the first three trees make no row for an object
  // whose project is gone.
  state().project_list.clear();
  state().objectives_list.clear();
  for (Screen s : {Screen::Projects, Screen::Geometries, Screen::Models, Screen::Objectives}) {
    QTreeWidget *t = tree(s);
    const int count = s == Screen::Projects     ? refresh_projects_tree(t)
                      : s == Screen::Geometries ? refresh_geometries_tree(t)
                      : s == Screen::Models     ? refresh_models_tree(t)
                                                : refresh_objectives_tree(t);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(t->topLevelItemCount(), 0);
  }
}

// ---------------------------------------------------------------------------
// The view across a rebuild
// ---------------------------------------------------------------------------

struct ViewCase {
  const char *name;
  Screen screen;
  // Each path opens one item only: {"P", "A"} expands A and leaves P as it is, so P needs a path
  // of its own to be open too.
  std::vector<QStringList> expanded;
  QStringList selected;
};

// GoogleTest finds this overload through the namespace of ViewCase and prints the case by name;
// without it the failure text would show the raw bytes of the struct.
void PrintTo(const ViewCase &c, std::ostream *os) {
  *os << c.name;
}

// WithParamInterface is mixed in by hand because TreesFixture already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class TreeView : public TreesFixture, public ::testing::WithParamInterface<ViewCase> {
 protected:
  // Refreshes the tree that belongs to the screen and passes on the row count. The default branch
  // serves Objectives; Screen::Other has no tree, so it is not a valid argument.
  int rebuild(Screen s) {
    QTreeWidget *t = tree(s);
    switch (s) {
      case Screen::Projects:
        return refresh_projects_tree(t);
      case Screen::Geometries:
        return refresh_geometries_tree(t);
      case Screen::Models:
        return refresh_models_tree(t);
      default:
        return refresh_objectives_tree(t);
    }
  }
};

TEST_P(TreeView, ExpandedBranchesAndSelectionComeBackAfterRebuild) {
  const ViewCase &c = GetParam();
  QTreeWidget *t = tree(c.screen);
  for (const QStringList &p : c.expanded) item_at(t, p)->setExpanded(true);
  select_path(t, c.selected);
  const auto expanded_before = expanded_paths(t);
  const auto selected_before = selected_paths(t);

  // Something changes elsewhere in the lists: a new project comes first.
  state().project_list.insert(
      state().project_list.begin(),
      std::make_shared<project::Project>("A0", "VLM", "", 1.0, 1.0, 1.0, "NA", "NA"));
  // The inserted project A0 moves the others down: in the projects tree P goes from row 1 to row
  // 2, so the view cannot be restored by row number. The objectives tree shows no projects and is
  // rebuilt from an unchanged list.
  rebuild(c.screen);
  EXPECT_EQ(expanded_paths(t), expanded_before);
  EXPECT_EQ(selected_paths(t), selected_before);
  // A second rebuild changes nothing either.
  rebuild(c.screen);
  EXPECT_EQ(expanded_paths(t), expanded_before);
  EXPECT_EQ(selected_paths(t), selected_before);
}

// The case name becomes the last part of the test name, so it must be unique in this list and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Trees, TreeView,
    ::testing::Values(
        ViewCase{"projects_run", Screen::Projects, {{"P"}, {"P", "A"}}, {"P", "A", "run_2"}},
        // A selected run under a collapsed analysis stays selected; an expanded
        // analysis under a collapsed project is expanded again.
        ViewCase{"projects_hidden", Screen::Projects, {{"P", "B"}}, {"P", "A", "run_1"}},
        ViewCase{"geometries_configuration",
                 Screen::Geometries,
                 {{"P"}, {"P", "G"}, {"V"}},
                 {"P", "G", "C2"}},
        ViewCase{"models_model",
                 Screen::Models,
                 {{"P"}, {"P", "Power models"}},
                 {"P", "Consumption models", "Fuel"}},
        ViewCase{"objectives", Screen::Objectives, {}, {"M1"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavigationTrees, RenamedObjectLosesItsViewUnlessItsItemIsRenamedFirst) {
  QTreeWidget *t = tree(Screen::Projects);
  item_at(t, {"P"})->setExpanded(true);
  item_at(t, {"P", "A"})->setExpanded(true);
  select_path(t, {"P", "A"});

  std::shared_ptr<project::Analysis> a;
  for (const auto &candidate : state().analysis_list)
    if (candidate->parent_project_name == "P" && candidate->name == "A") a = candidate;
  ASSERT_NE(a, nullptr);
  // Only the object gets the new name; the item still reads A when the refresh starts. The view is
  // recorded under the path P/A, which matches nothing in the rebuilt tree, while P keeps its path
  // and stays open.
  a->name = "A1";
  refresh_projects_tree(t);
  ASSERT_NE(item_at(t, {"P", "A1"}), nullptr);
  EXPECT_FALSE(item_at(t, {"P", "A1"})->isExpanded());
  EXPECT_TRUE(selected_paths(t).empty());
  EXPECT_TRUE(item_at(t, {"P"})->isExpanded());

  // The item is opened and selected afresh, then renamed before the refresh. The recorded path is
  // then P/A2, which the rebuilt tree contains.
  item_at(t, {"P", "A1"})->setExpanded(true);
  select_path(t, {"P", "A1"});
  a->name = "A2";
  EXPECT_EQ(navigation_trees::rename_item_in_projects_tree(t, "A1", "A2", "P"), "A2");
  refresh_projects_tree(t);
  EXPECT_TRUE(item_at(t, {"P", "A2"})->isExpanded());
  EXPECT_EQ(selected_paths(t), (std::vector<QStringList>{{"P", "A2"}}));
}

TEST_F(NavigationTrees, SameTextSiblingsBothTakeTheRecordedFlags) {
  QTreeWidget *t = tree(Screen::Objectives);
  state().objectives_list.push_back(
      std::make_shared<objectives::Objecti>("M1", "Mission", "", Json::object()));
  refresh_objectives_tree(t);
  // item_at stops at the first match, so only row 1 of DM, M1, M1 is selected here. Both rows
  // share the path M1, and the rebuild gives the recorded flag to each of them.
  select_path(t, {"M1"});
  refresh_objectives_tree(t);
  EXPECT_TRUE(t->topLevelItem(1)->isSelected());
  EXPECT_TRUE(t->topLevelItem(2)->isSelected());
}

// ---------------------------------------------------------------------------
// Renaming
// ---------------------------------------------------------------------------

TEST_F(NavigationTrees, RenameInProjectsTreeByLevel) {
  QTreeWidget *t = tree(Screen::Projects);
  // An analysis named like its project: the parent name decides the level.
  state().analysis_list.push_back(std::make_shared<project::Analysis>(
      "Q", "Draft", "", "Q", "NA", "NA", "NA", 1.0, 1.0, 1.0, 1.0, "NA", "NA", "NA", "NA", "NA",
      "NA", "NA", "NA", "NA", "NA"));
  refresh_projects_tree(t);
  item_at(t, {"Q"})->setSelected(true);
  // No parent name means the top level: the project is renamed and its analysis keeps the text Q.
  EXPECT_EQ(navigation_trees::rename_item_in_projects_tree(t, "Q", "Q1"), "Q1");
  ASSERT_NE(item_at(t, {"Q1", "Q"}), nullptr);
  EXPECT_TRUE(item_at(t, {"Q1"})->isSelected());
  // The parent is looked up by the text it shows now, so it has to be Q1, not the old Q.
  EXPECT_EQ(navigation_trees::rename_item_in_projects_tree(t, "Q", "Q2", "Q1"), "Q2");
  ASSERT_NE(item_at(t, {"Q1", "Q2"}), nullptr);
  EXPECT_FALSE(item_at(t, {"Q1"})->isExpanded());
  // Runs are never renamed; case counts; an unknown name changes nothing.
  EXPECT_EQ(navigation_trees::rename_item_in_projects_tree(t, "run_1", "x", "P"), "Error");
  EXPECT_EQ(navigation_trees::rename_item_in_projects_tree(t, "a", "x", "P"), "Error");
  EXPECT_EQ(navigation_trees::rename_item_in_projects_tree(t, "P", "P"), "P");
  ASSERT_NE(item_at(t, {"P", "A", "run_1"}), nullptr);
}

TEST_F(NavigationTrees, RenameInModelsTreeFindsTheModelUnderAnyCategoryOfItsProject) {
  QTreeWidget *t = tree(Screen::Models);
  // The caller names the project but no category, so the search has to go through the category
  // rows below P.
  EXPECT_EQ(navigation_trees::rename_item_in_models_tree(t, "Fuel", "Fuel2", "P"), "Fuel2");
  ASSERT_NE(item_at(t, {"P", "Consumption models", "Fuel2"}), nullptr);
  // X exists, but in project V. The search does not leave the named project, so the item in V
  // keeps its text.
  EXPECT_EQ(navigation_trees::rename_item_in_models_tree(t, "X", "X2", "P"), "Error");
  ASSERT_NE(item_at(t, {"V", "Airfoil models", "X"}), nullptr);
}

TEST_F(NavigationTrees, RenameInObjectivesTree) {
  QTreeWidget *t = tree(Screen::Objectives);
  EXPECT_EQ(navigation_trees::rename_item_in_objectives_tree(t, "M1", "M9"), "M9");
  EXPECT_EQ(tree_lines(t), (QStringList{"DM", "M9"}));
  EXPECT_EQ(navigation_trees::rename_item_in_objectives_tree(t, "m9", "x"), "Error");
}

}  // namespace
}  // namespace trees_test
