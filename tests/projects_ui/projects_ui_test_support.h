#pragma once
// A projects screen over a fresh program state, and ways to reach its widgets
// by object name and to click tree items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "projects/projects_test_support.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "support/test_support.h"

namespace projects_ui_test {

class ProjectsScreen : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  std::unique_ptr<projects_screen::ProjectsFrameCreator> frame;

  void SetUp() override {
    state.settings_dictionary["default_unit_area"] = "m²";
    state.settings_dictionary["default_unit_length"] = "m";
    state.settings_dictionary["default_unit_detail_length"] = "mm";
  }
  void TearDown() override { frame.reset(); }

  projects_screen::ProjectsFrameCreator &screen() {
    if (!frame) {
      frame = std::make_unique<projects_screen::ProjectsFrameCreator>(nullptr);
      frame->resize(1200, 800);
    }
    return *frame;
  }
  projects_screen::ProjectInfoScrollAreaCreator &panel() { return *screen().ProjectInfoScrollArea; }

  // A widget of the screen or of one of its panels (a panel's widgets live
  // under the panel until its frame is first swapped in).
  template <typename T>
  T *find(const QString &name) {
    if (auto *w = screen().findChild<T *>(name)) return w;
    if (auto *w = panel().findChild<T *>(name)) return w;
    return nullptr;
  }

  QTreeWidget *tree() { return screen().treeWidget; }

  // The item of that text under the given ancestors' texts (top level first).
  QTreeWidgetItem *item(const QStringList &path) {
    QTreeWidgetItem *found = nullptr;
    for (int i = 0; i < tree()->topLevelItemCount() && !found; ++i)
      if (tree()->topLevelItem(i)->text(0) == path.front()) found = tree()->topLevelItem(i);
    for (qsizetype level = 1; found && level < path.size(); ++level) {
      QTreeWidgetItem *child = nullptr;
      for (int i = 0; i < found->childCount() && !child; ++i)
        if (found->child(i)->text(0) == path[level]) child = found->child(i);
      found = child;
    }
    return found;
  }

  // Shows the screen and clicks the item at `path` with the mouse.
  void click_item(const QStringList &path) {
    if (!screen().isVisible()) {
      screen().show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen()));
    }
    tree()->expandAll();
    QTreeWidgetItem *it = item(path);
    ASSERT_NE(it, nullptr) << path.join("/").toStdString();
    tree()->scrollToItem(it);
    const QRect rect = tree()->visualItemRect(it);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
  }
};

}  // namespace projects_ui_test
