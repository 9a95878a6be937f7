// The part and parent-geometry selection windows, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "geometry/ui/SelectParentGeomsPopup.h"
#include "geometry/ui/SelectPartsPopup.h"

using geometry::SelectParentGeomsPopup;
using geometry::SelectPartsPopup;

namespace {

// Drives both checkbox windows with mouse clicks and direct accept or reject calls, then reads the
// outcome from the QLabel each window was given. The names go in as a list, the ticked ones come
// back as one text joined with " + ", and reject leaves that text alone. The parameterised suite
// pins down list_split by itself; the window tests then expect the same 3, 3, 2 shape in the grid
// columns. The helpers build numbered names and find a box by its object name.
QStringList names(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QString("part%1").arg(i);
  return out;
}

// Gives null when no box carries that name. tick() checks for this, but the tests that call
// isChecked() or setChecked() on the result directly rely on the name being present.
QCheckBox *box(QWidget &popup, const QString &name) {
  return popup.findChild<QCheckBox *>("checkBox_" + name);
}

// Clicks the box's indicator, where a person would.
void tick(QCheckBox *checkbox) {
  // A failed ASSERT leaves this helper and not the calling test, which goes on and then fails on
  // the label text.
  ASSERT_NE(checkbox, nullptr);
  // Six pixels from the left edge at half height lands on the indicator. The middle of a checkbox
  // that the layout has stretched may lie beyond its text, where a click does not toggle it.
  QTest::mouseClick(checkbox, Qt::LeftButton, Qt::NoModifier, QPoint(6, checkbox->height() / 2));
}

struct SplitCase {
  int items;
  int parts;
  // The remainder goes one each to the leading lists: 8 items in 3 parts is 2 each with 2 left
  // over, so 3, 3, 2. With fewer items than parts the trailing lists are empty but still present,
  // as 2 in 3 gives 1, 1, 0.
  std::vector<int> sizes;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SplitCase &c, std::ostream *os) {
  *os << c.items << "_in_" << c.parts;
}
class ListSplit : public ::testing::TestWithParam<SplitCase> {};

}  // namespace

TEST_P(ListSplit, FirstPartsHoldOneMore) {
  const auto parts = geometry::list_split(names(GetParam().items), GetParam().parts);
  std::vector<int> sizes;
  QStringList joined;
  for (const auto &p : parts) {
    sizes.push_back(int(p.size()));
    joined += p;
  }
  EXPECT_EQ(sizes, GetParam().sizes);
  // Sizes alone would miss a lost, doubled or reordered name, so the lists laid end to end must
  // give back the input.
  EXPECT_EQ(joined, names(GetParam().items));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ListSplit,
                         ::testing::Values(SplitCase{8, 3, {3, 3, 2}}, SplitCase{7, 3, {3, 2, 2}},
                                           SplitCase{5, 3, {2, 2, 1}}, SplitCase{4, 3, {2, 1, 1}},
                                           SplitCase{2, 3, {1, 1, 0}}, SplitCase{1, 3, {1, 0, 0}},
                                           SplitCase{0, 3, {0, 0, 0}}, SplitCase{5, 2, {3, 2}}),
                         [](const auto &info) {
                           // Test names must be unique within the suite and made of letters,
                           // digits and underscores, so two cases may not share the same items and
                           // parts.
                           return std::to_string(info.param.items) + "_in_" +
                                  std::to_string(info.param.parts);
                         });

TEST(SelectPartsPopup, TickingBThenAWritesTheSortedNames) {
  QLabel label("");
  // Splitting an empty text yields a list holding one empty string, not an empty list, so the
  // window has to cope with a preselected name that matches no box.
  SelectPartsPopup popup({"b", "A"}, label.text().split(" + "), &label);
  popup.setWindowModality(Qt::ApplicationModal);
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  tick(box(popup, "b"));
  tick(box(popup, "A"));
  QTest::mouseClick(popup.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(label.text(), "A + b");
  EXPECT_FALSE(popup.isVisible());
}

TEST(SelectPartsPopup, EightPartsInColumnsOfThreeThreeAndTwo) {
  QLabel label;
  SelectPartsPopup popup(names(8), {}, &label);
  ASSERT_EQ(popup.checkboxes.size(), 8u);
  std::vector<int> per_column(3, 0);
  for (const auto &entry : popup.checkboxes) {
    ++per_column[entry.column];
    int row = -1, column = -1, rs = 0, cs = 0;
    // The recorded row and column are compared with the real place in the grid. A checkbox missing
    // from the layout leaves both values at -1, which fails the comparison.
    auto *grid = popup.findChild<QGridLayout *>("gridLayout");
    grid->getItemPosition(grid->indexOf(entry.checkbox), &row, &column, &rs, &cs);
    EXPECT_EQ(row, entry.row);
    EXPECT_EQ(column, entry.column);
  }
  EXPECT_EQ(per_column, (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(popup.checkboxes[3].name, "part3");
  // The first column takes part0 to part2, so index 3 opens the second column at its top row.
  EXPECT_EQ(popup.checkboxes[3].column, 1);
  EXPECT_EQ(popup.checkboxes[3].row, 0);
  EXPECT_EQ(box(popup, "part0")->styleSheet(),
            "color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";");
}

TEST(SelectPartsPopup, PreselectionMatchesWholeNamesOnly) {
  QLabel label("wing + gone");
  SelectPartsPopup popup({"wing2", "wing"}, label.text().split(" + "), &label);
  EXPECT_TRUE(box(popup, "wing")->isChecked());
  EXPECT_FALSE(box(popup, "wing2")->isChecked());
  popup.accept();
  EXPECT_EQ(label.text(), "wing");  // a name no longer among the parts disappears
}

TEST(SelectPartsPopup, SelectAllAndUnselectAll) {
  QLabel label("x");
  SelectPartsPopup popup({"c", "a", "B"}, {}, &label);
  QTest::mouseClick(popup.selectAllButton, Qt::LeftButton);
  popup.accept();
  // Capitals sort before small letters: c, a, B comes out as B, a, c, where a case-blind sort
  // would put a first.
  EXPECT_EQ(label.text(), "B + a + c");
  QTest::mouseClick(popup.unselectAllButton, Qt::LeftButton);
  popup.accept();
  EXPECT_EQ(label.text(), "");
}

TEST(SelectPartsPopup, RejectKeepsTheLabel) {
  QLabel label("a");
  SelectPartsPopup popup({"a", "b"}, {"a"}, &label);
  popup.show();
  // Were the label written on each toggle it would now read "a + b"; Cancel has to leave it at
  // "a".
  box(popup, "b")->setChecked(true);
  QTest::mouseClick(popup.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_EQ(label.text(), "a");
  EXPECT_FALSE(popup.isVisible());
}

TEST(SelectPartsPopup, NoPartsWritesAnEmptyText) {
  // Held by pointer so that the label can be destroyed while the window still exists, which a
  // plain local declared before the window could not show.
  auto label = std::make_unique<QLabel>("old");
  SelectPartsPopup popup({}, {""}, label.get());
  EXPECT_TRUE(popup.checkboxes.empty());
  popup.accept();
  EXPECT_EQ(label->text(), "");
  label.reset();
  popup.accept();  // the label is gone: nothing to write, no crash
}

TEST(SelectParentGeomsPopup, TickingBThenAWritesTheSortedNames) {
  QLabel label("");
  SelectParentGeomsPopup popup({"b", "A", "Wing", "Wing2"}, label.text().split(" + "), &label);
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  EXPECT_EQ(popup.findChild<QPushButton *>("selectAllButton"), nullptr);
  tick(box(popup, "b"));
  tick(box(popup, "A"));
  QTest::mouseClick(popup.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  EXPECT_EQ(label.text(), "A + b");
}

TEST(SelectParentGeomsPopup, EightGeometriesAndWholeNameMatching) {
  QLabel label("Wing");
  QStringList geometries = names(6);
  geometries << "Wing"
             << "Wing2";
  SelectParentGeomsPopup popup(geometries, label.text().split(" + "), &label);
  std::vector<int> per_column(3, 0);
  for (const auto &entry : popup.checkboxes) ++per_column[entry.column];
  // Six numbered names and the two wings make 8, hence the same 3, 3, 2 columns as in the parts
  // window.
  EXPECT_EQ(per_column, (std::vector<int>{3, 3, 2}));
  EXPECT_TRUE(box(popup, "Wing")->isChecked());
  EXPECT_FALSE(box(popup, "Wing2")->isChecked());
  popup.reject();
  EXPECT_EQ(label.text(), "Wing");
}
