// The project information panel: unit conversions, rows of analyses, the
// widgets each project type shows, availability of a new analysis.
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QWheelEvent>

#include "analyses/ui/AnalysisInfoScrollAreaCreator.h"
#include "platform/configuration.h"
#include "projects/ui/EditProjectPopupCreator.h"
#include "projects/ui/PendingFormScrollArea.h"
#include "projects_ui_test_support.h"

using namespace projects_test;

namespace {

// Looks up the panel's widgets by object name, so these tests depend on the names and not on the
// layout around them, except where the cells of the analyses grid are checked.
class ProjectInfoPanel : public projects_ui_test::ProjectsScreen {
 protected:
  std::shared_ptr<project::Project> show(const QString &name, const QString &type) {
    auto p = add_project(state, name, type);
    screen().display_project(name);
    return p;
  }
  QString text(const char *name) { return find<QLabel>(name)->text(); }
  // Reads the widget's own hidden flag. isVisible() would also depend on the parents being shown,
  // which most of these tests do not arrange.
  bool hidden(const char *name) { return find<QWidget>(name)->isHidden(); }
  QComboBox *combo(const char *name) { return find<QComboBox>(name); }
  QGridLayout *grid() {
    return find<QWidget>("projectContentFrame")->findChild<QGridLayout *>("gridLayout_2");
  }
  // Row, column, row span, column span of a widget in the analyses grid.
  std::array<int, 4> cell(QWidget *w) {
    // A widget that is not in the grid gives -1 for all four values, which cannot match a real
    // cell. indexOf() reports such a widget with a negative index.
    std::array<int, 4> c{-1, -1, -1, -1};
    const int index = grid()->indexOf(w);
    if (index >= 0) grid()->getItemPosition(index, &c[0], &c[1], &c[2], &c[3]);
    return c;
  }
};

TEST_F(ProjectInfoPanel, NewPanelShowsTheFormAndTheUnitItems) {
  EXPECT_EQ(text("adressLabel"), "Project");
  QStringList items;
  for (int i = 0; i < combo("surfaceComboBox")->count(); ++i)
    items << combo("surfaceComboBox")->itemText(i);
  EXPECT_EQ(items, (QStringList{"mm²", "m²", "in²", "ft²"}));
  EXPECT_EQ(combo("surfaceComboBox")->currentText(), "m²");
  EXPECT_EQ(combo("detailComboBox")->currentText(), "mm");
}

TEST_F(ProjectInfoPanel, UnknownDefaultUnitLeavesTheFirstItem) {
  // "furlong" matches none of the items, so the length boxes stay on index 0, which is "mm". An
  // unknown setting neither adds an item nor leaves the box empty.
  state.settings_dictionary["default_unit_length"] = "furlong";
  EXPECT_EQ(combo("chordComboBox")->currentText(), "mm");
  EXPECT_EQ(combo("spanComboBox")->currentText(), "mm");
}

// One row of the table: the object name of the unit box, the unit to choose in it, the object name
// of the value's label, and the text that label must then show.
struct UnitCase {
  const char *combo;
  const char *unit;
  const char *label;
  const char *expected;
};
// GoogleTest finds this function through the argument's type and uses it to name the case in its
// messages. Without it, the struct would be printed as raw bytes.
void PrintTo(const UnitCase &c, std::ostream *os) {
  *os << c.combo << " in " << c.unit;
}

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in that base class a second time.
class UnitConversion : public ProjectInfoPanel, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitConversion, ShowsTheValueInTheChosenUnit) {
  // Reference area 2 m², chord 1.5 m, span 3 m, detail size 10 mm.
  show("P", "NS_3D_SA");
  // Values are kept in metres and converted for display: 3 m / 0.0254 gives 118.1102 in, and 2 m²
  // / 0.3048² gives 21.5278 ft². Four decimals are shown here, and trailing zeros are dropped, so
  // 1.5 m in mm reads "1500".
  combo(GetParam().combo)->setCurrentText(GetParam().unit);
  EXPECT_EQ(text(GetParam().label), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnitConversion,
    ::testing::Values(UnitCase{"chordComboBox", "mm", "chordLabelParam", "1500"},
                      UnitCase{"surfaceComboBox", "ft²", "surfaceLabelParam", "21.5278"},
                      UnitCase{"surfaceComboBox", "mm²", "surfaceLabelParam", "2000000"},
                      UnitCase{"spanComboBox", "in", "spanLabelParam", "118.1102"},
                      UnitCase{"detailComboBox", "m", "detailLabelParam", "0.01"},
                      UnitCase{"chordComboBox", "m", "chordLabelParam", "1.5"}));

TEST_F(ProjectInfoPanel, ChosenUnitsStayForTheNextProject) {
  show("A", "VLM");
  combo("spanComboBox")->setCurrentText("in");
  auto b = add_project(state, "B", "VLM");
  // 0.0254 m is exactly one inch, so the label reads "1" only if the inch chosen while "A" was
  // shown is still in force. The chord, whose unit was not touched, is still shown in metres.
  b->reference_yawing_length = 0.0254;
  screen().display_project("B");
  EXPECT_EQ(text("spanLabelParam"), "1");
  EXPECT_EQ(text("chordLabelParam"), "1.5");
}

TEST_F(ProjectInfoPanel, WheelOverAUnitChangesNothing) {
  show("P", "VLM");
  QComboBox *box = combo("surfaceComboBox");
  const int before = box->currentIndex();
  // One notch downwards, sent straight to the box. A plain combo box with a following item would
  // move to it and so change the displayed area.
  QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &wheel);
  EXPECT_EQ(box->currentIndex(), before);
  EXPECT_EQ(text("surfaceLabelParam"), "2");
}

TEST_F(ProjectInfoPanel, HeaderShowsNameTypeLockAndComments) {
  auto p = show("P", "NS_3D_SA");
  EXPECT_EQ(text("adressLabel"), "P");
  EXPECT_EQ(text("typeLabelParam"), "NS_3D_SA");
  EXPECT_EQ(text("statusLabelParam"), "Unlocked");
  EXPECT_TRUE(find<QPushButton>("editButton")->isEnabled());
  EXPECT_EQ(find<QTextBrowser>("commentsTextBrowser")->toPlainText(), "comments");
  EXPECT_EQ(text("templateLabelParam"), "template-v1.zip");
  EXPECT_EQ(text("meshparam1Labelparam"), "coarse");
  EXPECT_EQ(text("meshparam2Labelparam"), "1.25");

  EXPECT_EQ(find<QPushButton>("editButton")->toolTip(), "");

  // The project is changed directly, which the panel does not notice by itself, so each change is
  // followed by a refresh before the labels are read.
  p->locked = true;
  p->prism_expansion_ratio = 2;
  panel().force_refresh();
  EXPECT_EQ(text("statusLabelParam"), "Locked");
  EXPECT_FALSE(find<QPushButton>("editButton")->isEnabled());
  EXPECT_EQ(find<QPushButton>("editButton")->toolTip(),
            "project is locked: runs are queued or under way");
  // A whole number is shown with one decimal, so 2 becomes "2.0", while 1.25 above appears as it
  // is.
  EXPECT_EQ(text("meshparam2Labelparam"), "2.0");
  p->locked = false;
  panel().force_refresh();
  EXPECT_EQ(text("statusLabelParam"), "Unlocked");
  EXPECT_TRUE(find<QPushButton>("editButton")->isEnabled());
  EXPECT_EQ(find<QPushButton>("editButton")->toolTip(), "");
}

// The darkest pixel of a button's caption: the text colour as drawn.
int darkest_text_pixel(QPushButton *button) {
  // Only the middle half of the image is scanned in each direction, to leave out the button's
  // frame. An image of 160 by 32 pixels is read from column 40 to 119 and from row 8 to 23. The
  // result is a grey value from 0 (black) to 255 (white).
  const QImage image = button->grab().toImage();
  int darkest = 255;
  for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
    for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

TEST_F(ProjectInfoPanel, LockedProjectsEditButtonIsDrawnGreyed) {
  // The program's palette gives disabled buttons the black text of enabled ones.
  const QPalette before = QApplication::palette();
  QPalette black = before;
  black.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::black);
  QApplication::setPalette(black);
  // The palette belongs to the whole application and would carry over into later tests. A
  // destructor puts it back even when the test ends early.
  struct Restore {
    QPalette palette;
    ~Restore() { QApplication::setPalette(palette); }
  } restore{before};

  auto p = show("P", "VLM");
  auto *edit = find<QPushButton>("editButton");
  screen().show();
  // A fixed size gives the caption the same place in both measurements, so the two grey values can
  // be compared.
  edit->resize(160, 32);
  const int enabled = darkest_text_pixel(edit);
  p->locked = true;
  panel().force_refresh();
  const int locked = darkest_text_pixel(edit);
  // Black caption when enabled; a clearly lighter grey when disabled.
  EXPECT_LT(enabled, 60);
  // The limit is relative to the enabled caption: if that measures 10, the locked one must be
  // above 70. With the black disabled text set above, the button can only pass if it is drawn grey
  // by other means than the palette.
  EXPECT_GT(locked, enabled + 60);
}

// One project type with the object names of the widgets it must show and of those it must hide. A
// name left out of both lists is not checked, so the cases below split all_rows between the two.
struct TypeCase {
  const char *type;
  std::vector<const char *> shown;
  std::vector<const char *> hidden;
};
void PrintTo(const TypeCase &c, std::ostream *os) {
  *os << c.type;
}

class TypeRows : public ProjectInfoPanel, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeRows, ShowTheQuantitiesOfTheType) {
  show("P", GetParam().type);
  for (const char *name : GetParam().shown) EXPECT_FALSE(hidden(name)) << name;
  for (const char *name : GetParam().hidden) EXPECT_TRUE(hidden(name)) << name;
}

// The 18 widgets whose visibility depends on the project type. A new row of this kind has to be
// added here, and to the lists below for the types that hide it.
const std::vector<const char *> all_rows = {
    "surfaceComboBox", "spanComboBox",         "chordComboBox",   "detailComboBox",
    "templateLabel",   "templateLabelParam",   "detailLabel",     "detailLabelParam",
    "meshparam1Label", "meshparam1Labelparam", "meshparam2Label", "meshparam2Labelparam",
    "surfaceLabel",    "surfaceLabelParam",    "chordLabel",      "chordLabelParam",
    "spanLabel",       "spanLabelParam"};
const std::vector<const char *> two_d_hidden = {"surfaceComboBox", "spanComboBox",
                                                "surfaceLabel",    "surfaceLabelParam",
                                                "spanLabel",       "spanLabelParam"};
const std::vector<const char *> vlm_hidden = {
    "detailComboBox",       "templateLabel",    "templateLabelParam",
    "detailLabel",          "detailLabelParam", "meshparam1Label",
    "meshparam1Labelparam", "meshparam2Label",  "meshparam2Labelparam"};

// Returns the names of `all` that are not in `out`, in their original order. The comparison goes
// through QString because comparing two const char pointers would compare addresses, not text. For
// a 2D type, 18 names minus 6 leaves 12 to be shown.
std::vector<const char *> minus(const std::vector<const char *> &all,
                                const std::vector<const char *> &out) {
  std::vector<const char *> kept;
  for (const char *n : all)
    if (std::find_if(out.begin(), out.end(), [&](const char *o) { return QString(o) == n; }) ==
        out.end())
      kept.push_back(n);
  return kept;
}

// The two ends are "Draft", which hides everything, and the unsteady 3D type, which shows
// everything. The 2D type lacks span and surface, and "VLM" lacks the template, detail size and
// mesh rows, so 9 of 18 remain.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeRows,
    ::testing::Values(TypeCase{"Draft", {}, all_rows}, TypeCase{"NS_3D_KW-unsteady", all_rows, {}},
                      TypeCase{"NS_2D_SA-unsteady", minus(all_rows, two_d_hidden), two_d_hidden},
                      TypeCase{"VLM", minus(all_rows, vlm_hidden), vlm_hidden}));

TEST_F(ProjectInfoPanel, DraftAfterVlmHidesEveryValueAndBack) {
  show("V", "VLM");
  show("D", "Draft");
  // The same panel goes from one type to the other, so rows shown for "V" must be hidden actively
  // for "D", and must come back with their values when "V" is displayed again.
  for (const char *name : all_rows) EXPECT_TRUE(hidden(name)) << name;
  screen().display_project("V");
  EXPECT_FALSE(hidden("surfaceLabelParam"));
  EXPECT_EQ(text("surfaceLabelParam"), "2");
}

TEST_F(ProjectInfoPanel, NewAnalysisNeedsAConfigurationExceptForDraft) {
  show("D", "Draft");
  EXPECT_TRUE(find<QPushButton>("addAnalysisButton")->isEnabled());
  EXPECT_TRUE(hidden("noGeomLabel"));

  add_configuration(state, "Other", "G", "C");  // another project's does not count
  show("V", "VLM");
  EXPECT_FALSE(find<QPushButton>("addAnalysisButton")->isEnabled());
  EXPECT_FALSE(hidden("noGeomLabel"));

  add_configuration(state, "V", "G", "C");  // unbuilt, which is enough
  panel().force_refresh();
  EXPECT_TRUE(find<QPushButton>("addAnalysisButton")->isEnabled());
  EXPECT_TRUE(hidden("noGeomLabel"));
}

TEST_F(ProjectInfoPanel, AnalysisRowsInListOrderRebuiltOnEveryRefresh) {
  add_analysis(state, "P", "Second");
  // "PB" begins with "P", so this analysis would slip in if projects were matched by the start of
  // their name.
  add_analysis(state, "PB", "Not mine");
  add_analysis(state, "P", "First", {}, "Aerodynamics");
  add_analysis(state, "P", "Third", {}, "Draft");
  show("P", "VLM");
  panel().force_refresh();  // twice: still one row per analysis

  ASSERT_EQ(panel().widget_analysis_list.size(), 3u);
  EXPECT_EQ(panel().widgetID_analysis_list, 3);
  EXPECT_TRUE(hidden("noAnalysisYetLabel"));
  const QStringList names = {"Second", "First", "Third"};
  // Object names and grid rows count from 1, while the list counts from 0. The first analysis is
  // thus "anaOpenButton1" in grid row 1 and widget_analysis_list[0]. The order is that of the list
  // in state, not alphabetical.
  for (int n = 1; n <= 3; ++n) {
    const QString id = QString::number(n);
    const auto &row = panel().widget_analysis_list[n - 1];
    QWidget *open = row.open_button;
    QLabel *icon = row.icon_label;
    QLabel *name = row.name_label;
    EXPECT_EQ(open->objectName(), "anaOpenButton" + id);
    EXPECT_EQ(icon->objectName(), "anaiconLabel" + id);
    EXPECT_EQ(name->objectName(), "ananameLabel" + id);
    EXPECT_EQ(name->text(), names[n - 1]);
    EXPECT_EQ(cell(open), (std::array<int, 4>{n, 0, 1, 1}));
    EXPECT_EQ(cell(icon), (std::array<int, 4>{n, 1, 1, 1}));
    EXPECT_EQ(cell(name), (std::array<int, 4>{n, 2, 1, 1}));
    EXPECT_EQ(open->minimumSize(), QSize(40, 30));
    // 16777215 is Qt's largest widget size, meaning that the height has no limit; only the width
    // is capped, at 900.
    EXPECT_EQ(name->maximumSize(), QSize(900, 16777215));
  }
  // The button follows the last analysis row and the blank frame follows the button, each spanning
  // all three columns. With three analyses these are rows 4 and 5, and both must move when the
  // number of analyses changes.
  EXPECT_EQ(cell(find<QPushButton>("addAnalysisButton")), (std::array<int, 4>{4, 0, 1, 3}));
  EXPECT_EQ(cell(find<QWidget>("blankframe")), (std::array<int, 4>{5, 0, 1, 3}));
  // The rows of the first refresh left the grid.
  int open_buttons = 0;
  // The layout was filled twice, by show() and by the refresh, so six buttons would be counted if
  // the old rows had stayed. Layout items without a widget return null and are skipped.
  for (int i = 0; i < grid()->count(); ++i)
    if (auto *w = grid()->itemAt(i)->widget(); w && w->objectName().startsWith("anaOpenButton"))
      ++open_buttons;
  EXPECT_EQ(open_buttons, 3);
}

TEST_F(ProjectInfoPanel, ProjectWithoutAnalysisShowsTheNotice) {
  show("P", "VLM");
  EXPECT_FALSE(hidden("noAnalysisYetLabel"));
  EXPECT_TRUE(panel().widget_analysis_list.empty());
}

TEST_F(ProjectInfoPanel, OpenButtonShowsThatAnalysis) {
  // Both projects have an analysis called "Polar", and the one of "Q" comes first in the list. A
  // search by name alone would open the wrong one, which the check of the parent project reveals.
  add_analysis(state, "Q", "Polar");
  add_analysis(state, "P", "Polar");
  show("P", "VLM");
  QTest::mouseClick(find<QPushButton>("anaOpenButton1"), Qt::LeftButton);
  auto &page = *screen().AnalysisInfoScrollArea;
  EXPECT_EQ(screen().current_scroll_area, page.infoFrame);
  ASSERT_TRUE(page.analysis);
  EXPECT_EQ(page.analysis->parent_project_name, "P");
}

TEST_F(ProjectInfoPanel, RowIconsFollowTheAnalysisType) {
  // The icons are found from the program folder.
  const QString previous = QDir::currentPath();
  QDir::setCurrent(NIMBREL_RESOURCES_DIR);
  // Scales the icon file exactly as expected of the panel, to fit 22 by 22 with smooth filtering,
  // so that the two images can be compared pixel by pixel.
  auto expected = [](const char *key) {
    return QPixmap(QString::fromStdString(configuration::icons().at(key)))
        .scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .toImage();
  };
  add_analysis(state, "P", "a", {}, "Aerodynamics-with-Reynolds-correction");
  add_analysis(state, "P", "b", {}, "Custom");
  add_analysis(state, "P", "c", {}, "aerodynamics");
  add_analysis(state, "P", "d", {}, "Stability derivatives");
  show("P", "VLM");
  // The type is matched with regard to case: "aerodynamics" is not recognised and gets the same
  // "custom-list" icon as "Custom", while the longer "Aerodynamics-with-Reynolds-correction" gets
  // "polars".
  const std::vector<const char *> keys = {"polars", "custom-list", "custom-list", "matrix"};
  for (int n = 1; n <= 4; ++n) {
    const QPixmap shown = find<QLabel>("anaiconLabel" + QString::number(n))->pixmap();
    // Needed beside the comparison below: if the icon files were not found, both images would be
    // null and would compare equal.
    EXPECT_FALSE(shown.isNull()) << n;
    EXPECT_EQ(shown.toImage(), expected(keys[n - 1])) << n;
  }
  QDir::setCurrent(previous);
}

TEST_F(ProjectInfoPanel, AddAnalysisShowsTheFormForThisProject) {
  // A "VLM" project without a configuration has this button disabled, and the click would then do
  // nothing.
  add_configuration(state, "P", "G", "C");
  auto p = show("P", "VLM");
  QTest::mouseClick(find<QPushButton>("addAnalysisButton"), Qt::LeftButton);
  EXPECT_EQ(screen().current_scroll_area, screen().NewAnalysisScrollArea->infoFrame);
  EXPECT_EQ(screen().NewAnalysisScrollArea->project, p);
}

TEST_F(ProjectInfoPanel, EditButtonOpensANewDialogEachTime) {
  show("P", "VLM");
  QTest::mouseClick(find<QPushButton>("editButton"), Qt::LeftButton);
  ASSERT_TRUE(panel().edit_popup);
  // A plain pointer to a dialog that edit_popup owns. It is not used after the second click, since
  // that may replace the dialog it points to.
  auto *first = panel().edit_popup.get();
  EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->project, panel().project);
  first->close();
  QTest::mouseClick(find<QPushButton>("editButton"), Qt::LeftButton);
  ASSERT_TRUE(panel().edit_popup);
  EXPECT_TRUE(panel().edit_popup->isVisible());
  panel().edit_popup->close();
}

}  // namespace
