// The projects screen frame: tree clicks, displays, the blank frame, the
// orphaned-run repair on refresh.
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "app/trees/clipboard.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"

#include "analyses/ui/AnalysisInfoScrollAreaCreator.h"
#include "projects/ui/NewProjectScrollAreaCreator.h"
#include "projects_ui_test_support.h"
#include "runs/ui/RunInfoScrollAreaCreator.h"

using namespace projects_test;

namespace {

// Both projects have an analysis called "Polar" and a run 7, so a lookup by name or number alone
// could land in the wrong project. Run 8 exists in P only.
class ProjectsFrame : public projects_ui_test::ProjectsScreen {
 protected:
  void SetUp() override {
    ProjectsScreen::SetUp();
    add_project(state, "P");
    add_project(state, "Q");
    add_analysis(state, "Q", "Polar", {7});
    add_analysis(state, "P", "Polar", {7, 8});
    add_run(state, "Q", 7);
    add_run(state, "P", 7);
    add_run(state, "P", 8);
    // The first call to screen() builds the frame, so the state is filled before it; the refresh
    // then puts both projects in the tree.
    screen().force_refresh();
  }
};

TEST_F(ProjectsFrame, StartsBlankWithItsButtons) {
  EXPECT_EQ(screen().current_scroll_area, screen().infoFrame);
  for (const char *name :
       {"NewProjectButton", "exportProjectButton", "importProjectButton", "helpUIButton"})
    EXPECT_NE(find<QPushButton>(name), nullptr) << name;
  EXPECT_EQ(tree()->topLevelItemCount(), 2);
}

TEST_F(ProjectsFrame, ClickingAProjectShowsItsPanel) {
  click_item({"Q"});
  EXPECT_EQ(screen().current_scroll_area, panel().infoFrame);
  EXPECT_FALSE(panel().infoFrame->isHidden());
  // The page that was swapped out must be hidden itself, so both sides of the swap are checked.
  EXPECT_TRUE(screen().infoFrame->isHidden());
  ASSERT_TRUE(panel().project);
  EXPECT_EQ(panel().project->name, "Q");
  EXPECT_EQ(find<QLabel>("adressLabel")->text(), "Q");
}

TEST_F(ProjectsFrame, ClickingAnAnalysisShowsTheAnalysisOfThatProject) {
  // Q has a "Polar" too, so the parent project's name shows which of the two was taken.
  click_item({"P", "Polar"});
  auto &page = *screen().AnalysisInfoScrollArea;
  EXPECT_EQ(screen().current_scroll_area, page.infoFrame);
  ASSERT_TRUE(page.analysis);
  EXPECT_EQ(page.analysis->parent_project_name, "P");
  EXPECT_EQ(page.analysis->name, "Polar");
}

TEST_F(ProjectsFrame, ClickingARunShowsTheRunOfTheGrandparentProject) {
  // Run 7 exists under both projects; the right one follows from the item two levels above the
  // clicked one.
  click_item({"P", "Polar", "run_7"});
  auto &page = *screen().RunInfoScrollArea;
  EXPECT_EQ(screen().current_scroll_area, page.infoFrame);
  ASSERT_TRUE(page.run);
  EXPECT_EQ(page.run->parent_project_name, "P");
  EXPECT_EQ(page.run->ID, 7);
}

TEST_F(ProjectsFrame, RunItemWithoutRunLeavesThePanelAndRebuildsTheTree) {
  click_item({"Q"});
  QWidget *before = screen().current_scroll_area;
  // The analysis of Q lists run 8, which Q does not have: put a stray item in.
  auto *polar = item({"Q", "Polar"});
  ASSERT_NE(polar, nullptr);
  // Giving the parent to the constructor makes the tree own the item. The rebuild may delete it,
  // so the last check searches by text and does not touch this pointer.
  auto *stray = new QTreeWidgetItem(polar, QStringList{"run_8"});
  tree()->clearSelection();
  stray->setSelected(true);
  // The handler is called directly on a selection made in code, so no mouse event takes part.
  screen().tree_view_click();
  EXPECT_EQ(screen().current_scroll_area, before);
  EXPECT_EQ(item({"Q", "Polar", "run_8"}), nullptr);  // the tree was rebuilt
}

TEST_F(ProjectsFrame, ClickingTheShownItemAgainKeepsItShown) {
  click_item({"P"});
  // Here the old and the new page are the same widget: a swap that showed the new page and then
  // hid the old one would leave nothing visible.
  click_item({"P"});
  EXPECT_EQ(screen().current_scroll_area, panel().infoFrame);
  EXPECT_FALSE(panel().infoFrame->isHidden());
}

TEST_F(ProjectsFrame, SelectionAndExpansionSurviveTheRebuildAfterAClick) {
  click_item({"P", "Polar"});
  // Items are looked up afresh after the click, since pointers taken before the rebuild may no
  // longer be valid.
  ASSERT_NE(item({"P", "Polar"}), nullptr);
  EXPECT_TRUE(item({"P", "Polar"})->isSelected());
  EXPECT_TRUE(item({"P"})->isExpanded());
}

TEST_F(ProjectsFrame, DisplaysMatchingNothingChangeNothing) {
  screen().display_project("Nope");
  screen().display_analysis("Q", "Nope");
  screen().display_analysis("Nope", "Polar");
  // Run 8 does exist, but in P, so a match on the number alone would wrongly open a page here.
  screen().display_run("Q", 8);
  EXPECT_EQ(screen().current_scroll_area, screen().infoFrame);
  EXPECT_FALSE(panel().project);
}

TEST_F(ProjectsFrame, NewProjectButtonClearsTheSelectionAndShowsTheForm) {
  click_item({"P"});
  QTest::mouseClick(find<QPushButton>("NewProjectButton"), Qt::LeftButton);
  EXPECT_TRUE(tree()->selectedItems().isEmpty());
  EXPECT_EQ(screen().current_scroll_area, screen().NewProjectScrollArea->infoFrame);
}

TEST_F(ProjectsFrame, BlankFrameComesBackAndStaysShown) {
  click_item({"P"});
  screen().set_blank_frame();
  EXPECT_EQ(screen().current_scroll_area, screen().infoFrame);
  EXPECT_FALSE(screen().infoFrame->isHidden());
  EXPECT_TRUE(panel().infoFrame->isHidden());
  // The second call finds the blank frame already current and must not hide it.
  screen().set_blank_frame();
  EXPECT_FALSE(screen().infoFrame->isHidden());
  // The panel keeps its subject after being swapped out.
  ASSERT_TRUE(panel().project);
  EXPECT_EQ(panel().project->name, "P");
}

TEST_F(ProjectsFrame, RefreshGathersOrphanedRunsIntoTheTree) {
  // No analysis of P lists run 9, which makes it an orphan; the tree stays as it was until the
  // refresh.
  add_run(state, "P", 9);
  EXPECT_EQ(item({"P", "Orphaned runs"}), nullptr);
  screen().force_refresh();
  ASSERT_NE(item({"P", "Orphaned runs"}), nullptr);
  EXPECT_NE(item({"P", "Orphaned runs", "run_9"}), nullptr);
  // The repair also appends a real analysis to the state, so the gathered runs are more than a
  // tree item.
  EXPECT_EQ(state.analysis_list.back()->name, "Orphaned runs");
  EXPECT_EQ(state.analysis_list.back()->type, "Custom");
}

TEST_F(ProjectsFrame, ArrowKeysShowTheItemTheyMoveTo) {
  click_item({"P"});
  tree()->setFocus();
  // Each row: the key, the page then shown and its subject.
  QTest::keyClick(tree(), Qt::Key_Down);  // P / Polar
  // The wait runs the event loop, so work queued by the key press is done before the page is
  // checked.
  QTest::qWait(20);
  ASSERT_EQ(screen().current_scroll_area, screen().AnalysisInfoScrollArea->infoFrame);
  EXPECT_EQ(screen().AnalysisInfoScrollArea->analysis->parent_project_name, "P");
  // Down reaches run_7 only while Polar is expanded; with P's Polar collapsed the next row would
  // be Q.
  tree()->expandAll();
  QTest::keyClick(tree(), Qt::Key_Down);  // P / Polar / run_7
  QTest::qWait(20);
  ASSERT_EQ(screen().current_scroll_area, screen().RunInfoScrollArea->infoFrame);
  EXPECT_EQ(screen().RunInfoScrollArea->run->ID, 7);
  QTest::keyClick(tree(), Qt::Key_Up);
  QTest::keyClick(tree(), Qt::Key_Up);  // back to P
  QTest::qWait(20);
  EXPECT_EQ(screen().current_scroll_area, panel().infoFrame);
  EXPECT_EQ(panel().project->name, "P");
  // A key that does not move the current item changes nothing.
  QTest::keyClick(tree(), Qt::Key_Up);
  // P is the top row, so Up has nowhere to go and the page must stay.
  QTest::qWait(20);
  EXPECT_EQ(screen().current_scroll_area, panel().infoFrame);
}

TEST_F(ProjectsFrame, ArrowKeysGoOnFromTheClickedItemAfterTheRebuild) {
  click_item({"Q"});
  // Arrow keys start from the current item, not from the selection, so the rebuild has to bring
  // back both.
  ASSERT_NE(tree()->currentItem(), nullptr);
  EXPECT_EQ(tree()->currentItem()->text(0), "Q");
  // With P expanded, Up from Q would land on the last visible row below P; collapsed, it lands on
  // P itself.
  tree()->collapseAll();
  QTest::keyClick(tree(), Qt::Key_Up);
  QTest::qWait(20);
  EXPECT_EQ(panel().project->name, "P");
}

// Connects the clipboard functions to the screen by hand: they get its frame and tree through
// screens, and after_paste makes the screen refresh itself.
class ProjectsFramePaste : public projects_ui_test::ProjectsScreen {
 protected:
  void SetUp() override {
    ProjectsScreen::SetUp();
    for (const char *name : {"Wing", "Zeta"}) {
      add_project(state, name);
      QDir(scoped.data_dir()).mkpath(name);
    }
    add_analysis(state, "Wing", "Polar");
    screen().force_refresh();
    screens.current_frame = screen().MainFrame;
    // Both pointers name the same frame, so the projects screen counts as the one in front.
    screens.projects_frame = screen().MainFrame;
    screens.projects_tree = tree();
    screens.after_paste = [this] { screen().refresh_after_paste(); };
  }
  // Clears the selection before each step so that exactly one item is selected for the copy and
  // one for the paste. Both paths must exist, because the result of item() is used unchecked.
  void copy_and_paste(const QStringList &copied, const QStringList &destination) {
    tree()->expandAll();
    tree()->clearSelection();
    item(copied)->setSelected(true);
    clipboard::keyboard_Ctrl_C(screens, selected, selected_tree);
    tree()->expandAll();
    tree()->clearSelection();
    item(destination)->setSelected(true);
    clipboard::keyboard_Ctrl_V(screens, selected, selected_tree);
  }
  clipboard::TreeScreens screens;
  clipboard::SelectedObject selected;
  // A QPointer turns null by itself when the tree it points to is deleted.
  QPointer<QTreeWidget> selected_tree;
};

TEST_F(ProjectsFramePaste, PastedAnalysisShowsOnTheProjectPageAtOnce) {
  screen().display_project("Wing");
  ASSERT_EQ(panel().widget_analysis_list.size(), 1u);
  // The page is already open and is not clicked again, so the second row can only come from the
  // refresh after the paste.
  copy_and_paste({"Wing", "Polar"}, {"Wing"});
  ASSERT_NE(item({"Wing", "Polar-copy"}), nullptr);
  ASSERT_EQ(panel().widget_analysis_list.size(), 2u);
  EXPECT_EQ(panel().widget_analysis_list[1].name_label->text(), "Polar-copy");
}

TEST_F(ProjectsFramePaste, PastedProjectTakesItsPlaceInTheTree) {
  copy_and_paste({"Wing"}, {"Wing"});
  ASSERT_EQ(tree()->topLevelItemCount(), 3);
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), "Wing");
  // The copy stands between "Wing" and "Zeta"; a plain append would put it at index 2. The state's
  // list must have the same order.
  EXPECT_EQ(tree()->topLevelItem(1)->text(0), "Wing-copy");
  EXPECT_EQ(tree()->topLevelItem(2)->text(0), "Zeta");
  EXPECT_EQ(state.project_list[1]->name, "Wing-copy");
}

}  // namespace
