// The geometry tree window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <memory>
#include <optional>

#include "core/Geometry.h"
#include "geometry/ui/GeomTreePopupCreator.h"

using geometry::Geometry;
using geometry::GeomTreePopupCreator;

namespace {

// Builds short lists of geometries linked by a main parent and by other parents, opens the popup
// on one of them, and checks where each lands in the tree and which icon it carries. The main
// parent alone decides the place in the tree, while both kinds of link decide the marks, which are
// relative to the selected item. The helpers find items by name among those the popup has placed,
// so names within a displayed project have to be distinct.
std::shared_ptr<Geometry> geom(const QString &name, const QString &project,
                               std::optional<QString> main_parent = std::nullopt,
                               std::optional<QStringList> other_parents = std::nullopt) {
  return std::make_shared<Geometry>(
      name, "3D", "", project, Json::array(), Json::array(), Json::array(), Json::array(), "mm",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{}, std::nullopt, std::nullopt,
      main_parent, other_parents);
}

// Just the geometries of the project on display are placed, so null means that the geometry is not
// in the tree at all.
QTreeWidgetItem *item(GeomTreePopupCreator &popup, const QString &name) {
  for (const auto &[g, it] : popup.placed_geoms)
    if (it->text(0) == name) return it;
  return nullptr;
}

// A geometry that was not placed also gives "<top>", so tests that rely on this text need a
// separate check that the item exists, such as the count of placed items.
QString parent_text(GeomTreePopupCreator &popup, const QString &name) {
  QTreeWidgetItem *it = item(popup, name);
  return it && it->parent() ? it->parent()->text(0) : QString("<top>");
}

enum class Mark { none, parent, child };

// Copies of a QIcon share one cacheKey, so equal keys mean the same icon was assigned. Null icons
// are ruled out first, because they would match one another. The name must belong to a placed
// geometry.
Mark mark(GeomTreePopupCreator &popup, const QString &name) {
  EXPECT_FALSE(popup.icon_parent.isNull());
  const qint64 key = item(popup, name)->icon(0).cacheKey();
  if (!item(popup, name)->icon(0).isNull() && key == popup.icon_parent.cacheKey())
    return Mark::parent;
  if (!item(popup, name)->icon(0).isNull() && key == popup.icon_child.cacheKey())
    return Mark::child;
  return Mark::none;
}

// The mark icons are found in the program folder, as the program runs.
class GeomTreePopup : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = QDir::currentPath();
    // The old folder is stored first and restored in TearDown, so the change does not reach tests
    // that run later.
    ASSERT_TRUE(QDir::setCurrent(NIMBREL_RESOURCES_DIR));
  }
  void TearDown() override { QDir::setCurrent(cwd_); }
  QString cwd_;
};

}  // namespace

TEST_F(GeomTreePopup, OpensOnTheGeometryWithItsParentsAndChildrenMarked) {
  // Children are listed ahead of their parents on purpose, so a single pass over the list cannot
  // place them. D names B as another parent only, and E has no link to B in either direction.
  const std::vector<std::shared_ptr<Geometry>> list = {
      geom("C", "P1", "B"), geom("B", "P1", "A"),
      geom("A", "P1"),      geom("D", "P1", std::nullopt, QStringList{"B"}),
      geom("X", "Other"),   geom("E", "P1", "A", QStringList{"D"})};
  // Opens on B, the middle of the chain, which has both a parent and children to mark.
  GeomTreePopupCreator popup(list[1], list);
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  // Each project name appears once and in sorted order, although "P1" comes first in the list.
  EXPECT_EQ(popup.proj_list, (QStringList{"Other", "P1"}));
  EXPECT_EQ(popup.mParentComboBox->currentText(), "P1");
  // Chain listed C, B, A: A at top, B under A, C under B in the first later pass.
  EXPECT_EQ(parent_text(popup, "A"), "<top>");
  EXPECT_EQ(parent_text(popup, "B"), "A");
  EXPECT_EQ(parent_text(popup, "C"), "B");
  EXPECT_EQ(parent_text(popup, "D"), "<top>");  // other parents alone do not attach
  EXPECT_EQ(item(popup, "X"), nullptr);
  ASSERT_EQ(popup.treeWidget->selectedItems().size(), 1);
  EXPECT_EQ(popup.treeWidget->selectedItems().first()->text(0), "B");
  EXPECT_EQ(mark(popup, "B"), Mark::none);
  EXPECT_EQ(mark(popup, "A"), Mark::parent);
  EXPECT_EQ(mark(popup, "C"), Mark::child);
  EXPECT_EQ(mark(popup, "D"), Mark::child);  // names B among its other parents
  // E shares the parent A with B and names D, but neither makes it a parent or a child of B
  // itself.
  EXPECT_EQ(mark(popup, "E"), Mark::none);
  EXPECT_TRUE(item(popup, "A")->isExpanded());
  EXPECT_TRUE(item(popup, "B")->isExpanded());
}

TEST_F(GeomTreePopup, SelectionChangeRemarksAndEmptySelectionClears) {
  // D hangs under B in the tree and also names A, so it is linked to A without being its direct
  // child item.
  const std::vector<std::shared_ptr<Geometry>> list = {geom("A", "P"), geom("B", "P", "A"),
                                                       geom("D", "P", "B", QStringList{"A"})};
  GeomTreePopupCreator popup(list[0], list);
  EXPECT_EQ(mark(popup, "B"), Mark::child);
  EXPECT_EQ(mark(popup, "D"), Mark::child);
  popup.treeWidget->clearSelection();
  item(popup, "D")->setSelected(true);
  // With D selected, its other parent A and its main parent B get the same mark; the kind of link
  // makes no difference.
  EXPECT_EQ(mark(popup, "A"), Mark::parent);
  EXPECT_EQ(mark(popup, "B"), Mark::parent);
  popup.treeWidget->clearSelection();
  for (const char *name : {"A", "B", "D"}) EXPECT_EQ(mark(popup, name), Mark::none) << name;
}

// Loops and missing parents end the passes; those geometries show at top level.
TEST_F(GeomTreePopup, UnplaceableGeometriesEndAtTopLevel) {
  // The cases are a loop of two, a geometry that is its own parent, a parent that does not exist,
  // and a parent that belongs to another project. K has a valid parent.
  const std::vector<std::shared_ptr<Geometry>> list = {geom("R", "P"),
                                                       geom("L1", "P", "L2"),
                                                       geom("L2", "P", "L1"),
                                                       geom("Self", "P", "Self"),
                                                       geom("Orphan", "P", "Gone"),
                                                       geom("Elsewhere", "P", "X"),
                                                       geom("X", "Q"),
                                                       geom("K", "P", "R")};
  GeomTreePopupCreator popup(list[0], list);
  // Seven of the eight are placed, since X belongs to Q. The count also shows that the loops
  // neither drop an item nor add it twice.
  EXPECT_EQ(popup.placed_geoms.size(), 7u);
  for (const char *name : {"R", "L1", "L2", "Self", "Orphan", "Elsewhere"})
    EXPECT_EQ(parent_text(popup, name), "<top>") << name;
  // The geometries that cannot be attached must not keep a valid one from reaching its parent.
  EXPECT_EQ(parent_text(popup, "K"), "R");
}

TEST_F(GeomTreePopup, AnotherProjectShowsItsGeometriesUnmarked) {
  const std::vector<std::shared_ptr<Geometry>> list = {geom("A", "P"), geom("B", "P", "A"),
                                                       geom("Z", "Q"), geom("Y", "Q", "Z")};
  GeomTreePopupCreator popup(list[0], list);
  popup.mParentComboBox->setCurrentText("Q");
  EXPECT_EQ(popup.placed_geoms.size(), 2u);
  // A, on which the popup was opened, is not part of Q, so there is nothing to select and hence
  // nothing to mark; the tree of Q is still built by parent.
  EXPECT_TRUE(popup.treeWidget->selectedItems().isEmpty());
  EXPECT_EQ(mark(popup, "Y"), Mark::none);
  EXPECT_EQ(parent_text(popup, "Y"), "Z");
}

TEST_F(GeomTreePopup, WheelOverTheProjectChoiceChangesNothing) {
  // Two projects are needed: with one there would be no next entry, and the test would pass
  // whatever the wheel did.
  const std::vector<std::shared_ptr<Geometry>> list = {geom("A", "P"), geom("Z", "Q")};
  GeomTreePopupCreator popup(list[0], list);
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  const QPointF at(5, 5);
  // An angle of -120 is one notch downwards, which on an ordinary combo box can move the choice to
  // the next entry, here from P to Q.
  QWheelEvent wheel(at, popup.mParentComboBox->mapToGlobal(at), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(popup.mParentComboBox, &wheel);
  EXPECT_EQ(popup.mParentComboBox->currentText(), "P");
}

TEST_F(GeomTreePopup, CloseHidesTheWindow) {
  const std::vector<std::shared_ptr<Geometry>> list = {geom("A", "P")};
  GeomTreePopupCreator popup(list[0], list);
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  // The popup lives on the stack, so closing it may hide the window but must not delete the
  // object, which is still read on the next line.
  QTest::mouseClick(popup.CloseButton, Qt::LeftButton);
  EXPECT_FALSE(popup.isVisible());
}
