// The main window's Ctrl+C and Ctrl+V shortcuts reach the clipboard: a project
// copied and pasted in the projects screen's own tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QShortcut>

#include "app/trees/navigation_trees.h"
#include "app/ui/MainWindow.h"
#include "core/Project.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "trees/trees_test_support.h"

namespace trees_test {
namespace {

class MainWindowShortcuts : public TreesFixture {};

TEST_F(MainWindowShortcuts, CopyAndPasteOfAProjectInTheProjectsTree) {
  MainWindow window;
  QTreeWidget *projects_tree = window.ProjectsFrame->treeWidget;
  navigation_trees::refresh_projects_tree(projects_tree);
  window.current_frame = window.ProjectsFrame->MainFrame;
  select_path(projects_tree, {"W"});

  emit window.shortcut_Ctrl_C->activated();
  EXPECT_EQ(window.selected_tree, projects_tree);
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<project::Project>>(window.selected_object));
  emit window.shortcut_Ctrl_V->activated();

  EXPECT_NE(item_at(projects_tree, {"W-copy"}), nullptr);
  EXPECT_TRUE(QFileInfo(path({"W-copy", "project-data.json"})).isFile());
  EXPECT_TRUE(log_->contains("INFO User copied a project: W-copy"));

  // The same paste on the start frame does nothing.
  window.current_frame = window.MainFrame;
  log_->clear();
  emit window.shortcut_Ctrl_V->activated();
  EXPECT_THAT(log_->lines(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace trees_test
