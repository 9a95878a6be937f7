// The main window on Qt's offscreen platform: start frame, screen switching,
// shortcuts, the application's look and the warning popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include "app/ui/Look.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WarningPopupCreator.h"
#include "charts/ui/ChartsFrameCreator.h"
#include "core/Project.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "geometry/ui/NewGeometryScrollAreaCreator.h"
#include "help/ui/HelpFrameCreator.h"
#include "models/ui/ModelsFrameCreator.h"
#include "objectives/ui/ObjectivesFrameCreator.h"
#include "pelvora/ui/VisualisationsFrameCreator.h"
#include "platform/configuration.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "runs/ui/QueueFrameCreator.h"
#include "settings/ui/HardwareFrameCreator.h"
#include "settings/ui/SettingsFrameCreator.h"
#include "support/test_support.h"

// Lets failed checks print a colour readably. It stands outside the unnamed namespace because
// QColor is a global type, and GoogleTest finds the operator through the namespace of its
// argument.
std::ostream &operator<<(std::ostream &os, const QColor &c) {
  return os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

namespace {

// Compared as an exact string with the style sheet of the buttons not chosen, so a change of
// spacing in the window's code fails the test too.
const QString plain_style = "font: 11pt \"Ubuntu\";";
const QColor selected_background(65, 67, 63);
const QColor selected_text(238, 238, 236);

// The colour most pixels of the image have.
QColor dominant_color(const QImage &image) {
  // Alpha is forced to opaque before counting, so pixels that differ in transparency alone count
  // as one colour. An image without pixels leaves the map empty and yields an invalid QColor.
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto &a, const auto &b) { return a.second < b.second; });
  return most == counts.end() ? QColor() : QColor(most->first);
}

// True when the two colours lie within `tolerance` of each other in each channel.
bool near(const QColor &a, const QColor &b, int tolerance) {
  // The channels are compared one by one, not as a distance: with a tolerance of 10, (75, 57, 63)
  // is near (65, 67, 63), but (76, 67, 63) is not.
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// True when a pixel lies within `tolerance` of `color` in each channel.
bool has_color_near(const QImage &image, const QColor &color, int tolerance) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (near(QColor(image.pixel(x, y)), color, tolerance)) return true;
  return false;
}

// Gives the tests a freshly built and shown window. scoped_ is declared before window_, so the
// window is destroyed first, while the application state it was built on still exists.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<MainWindow>();
    // Without this the isVisible checks would fail, since a child widget is not visible until its
    // window is shown.
    window_->show();
  }
  test_support::ScopedAppState scoped_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, OpensOnItsStartFrameWithAQuoteAndTheVersion) {
  EXPECT_EQ(window_->windowTitle(), "Nimbrel");
  EXPECT_EQ(window_->current_frame, window_->MainFrame);
  EXPECT_TRUE(window_->MainFrame->isVisible());
  EXPECT_EQ(window_->versionLabel->text(), "version 0.1.0");

  const Json &quotes = configuration::quotes();
  // The quotes are stored under the keys "1" up to last_line_index - 1: an index of 5 means quotes
  // 1 to 4. The label holds the two parts of a quote with a blank line between them, and any of
  // the quotes is accepted.
  const int last = quotes.at("last_line_index").get<int>();
  QStringList allowed;
  for (int i = 1; i < last; ++i) {
    const Json &q = quotes.at(std::to_string(i));
    allowed << QString::fromStdString(q[0].get<std::string>()) + "\n\n" +
                   QString::fromStdString(q[1].get<std::string>());
  }
  EXPECT_TRUE(allowed.contains(window_->QuoteLabel->text()))
      << window_->QuoteLabel->text().toStdString();
}

// Positions are mapped into the window's coordinates, so the comparison holds whatever parent
// widget a button sits in. Equal positions fail as well, as would happen if the buttons had not
// been laid out.
TEST_F(MainWindowTest, MenuButtonsComeInMenuOrderLeftToRight) {
  const auto buttons = window_->menu_buttons();
  ASSERT_EQ(buttons.size(), 10u);
  for (size_t i = 1; i < buttons.size(); ++i)
    EXPECT_LT(buttons[i - 1]->mapTo(window_.get(), QPoint()).x(),
              buttons[i]->mapTo(window_.get(), QPoint()).x());
}

// Each menu button and the screen it must show.
struct MenuCase {
  // The object name the button is found by, which also serves as the name of the test case.
  const char *button;
  // A function instead of a pointer to the frame, because the cases are created before any window
  // exists.
  QWidget *(*frame)(MainWindow &);
};
// GoogleTest calls this to name the parameter in its messages, instead of dumping the bytes of the
// struct.
void PrintTo(const MenuCase &c, std::ostream *os) {
  *os << c.button;
}

// Runs the window fixture once per menu case and adds the check shared by the tests that switch
// screens.
class MenuButton : public MainWindowTest, public ::testing::WithParamInterface<MenuCase> {
 protected:
  // Null when no button has that name, which is why the first test asserts it before clicking.
  QPushButton *button() const { return window_->findChild<QPushButton *>(GetParam().button); }
  // Checks the whole menu, not just the chosen button: the others must have lost their checkable
  // state, filled background and selected style, so that nothing stays behind from an earlier
  // choice.
  void expect_only_checked(QPushButton *chosen) {
    for (QPushButton *b : window_->menu_buttons()) {
      if (b == chosen) {
        EXPECT_TRUE(b->isCheckable());
        EXPECT_TRUE(b->isChecked());
        EXPECT_TRUE(b->autoFillBackground());
        // The selected look: light text on the dark background.
        // (the style shades the button's face a little).
        const QImage shot = b->grab().toImage();
        EXPECT_TRUE(near(dominant_color(shot), selected_background, 10))
            << b->objectName().toStdString() << ": " << dominant_color(shot);
        // Text smoothing blends the letters with the background, so few pixels have the exact text
        // colour. One pixel within the wider tolerance is enough.
        EXPECT_TRUE(has_color_near(shot, selected_text, 24)) << b->objectName().toStdString();
      } else {
        EXPECT_FALSE(b->isCheckable()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoFillBackground());
        EXPECT_EQ(b->styleSheet(), plain_style);
        // Here a larger tolerance makes the check stricter: the main colour must differ from the
        // selected background by more than 40 in at least one channel.
        EXPECT_FALSE(near(dominant_color(b->grab().toImage()), selected_background, 40))
            << b->objectName().toStdString() << ": " << dominant_color(b->grab().toImage());
      }
    }
  }
};

TEST_P(MenuButton, ShowsItsScreenAndIsTheOnlyCheckedButton) {
  QPushButton *chosen = button();
  ASSERT_TRUE(chosen);
  QWidget *start_frame = window_->MainFrame;
  QTest::mouseClick(chosen, Qt::LeftButton);

  QWidget *frame = GetParam().frame(*window_);
  EXPECT_EQ(window_->current_frame, frame);
  EXPECT_TRUE(frame->isVisible());
  // Shows that the frame sits inside the main window and has not opened as a window of its own.
  EXPECT_EQ(frame->parentWidget()->window(), window_.get());
  EXPECT_FALSE(start_frame->isVisible());
  expect_only_checked(chosen);

  // A second click refreshes the same screen and keeps the button chosen.
  QTest::mouseClick(chosen, Qt::LeftButton);
  EXPECT_EQ(window_->current_frame, frame);
  EXPECT_TRUE(frame->isVisible());
  expect_only_checked(chosen);
}

TEST_P(MenuButton, LeavingAScreenHidesItsFrameAndKeepsItInTheWindow) {
  QTest::mouseClick(button(), Qt::LeftButton);
  QWidget *frame = GetParam().frame(*window_);
  // Help is the other screen, except when Help itself is under test. Then Queue takes its place,
  // so that the second click really leaves the screen.
  QPushButton *other = button() == window_->HelpButton ? window_->QueueButton : window_->HelpButton;
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_FALSE(frame->isVisible());
  // The frame must be hidden without being deleted or detached, since the same pointer is expected
  // to be shown again below.
  EXPECT_EQ(frame->window(), window_.get());
  EXPECT_NE(window_->current_frame, frame);
  QTest::mouseClick(button(), Qt::LeftButton);
  EXPECT_TRUE(frame->isVisible());
  // After coming back, the layout holds this frame alone. A frame left in it by the other screen
  // would raise the count to 2.
  EXPECT_EQ(window_->verticalLayout->indexOf(frame), 0);
  EXPECT_EQ(window_->verticalLayout->count(), 1);
}

// Covers all ten menu buttons, so a new button needs a case here too. The last function names the
// cases after their buttons, and GoogleTest requires such names to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuButton,
    ::testing::Values(
        MenuCase{"ProjectsButton",
                 [](MainWindow &w) -> QWidget * { return w.ProjectsFrame->MainFrame; }},
        MenuCase{"GeometriesButton",
                 [](MainWindow &w) -> QWidget * { return w.GeometriesFrame->MainFrame; }},
        MenuCase{"ModelsButton",
                 [](MainWindow &w) -> QWidget * { return w.ModelsFrame->MainFrame; }},
        MenuCase{"VisualisationsButton",
                 [](MainWindow &w) -> QWidget * { return w.VisualisationsFrame->MainFrame; }},
        MenuCase{"ChartsButton",
                 [](MainWindow &w) -> QWidget * { return w.ChartsFrame->MainFrame; }},
        MenuCase{"ObjectivesButton",
                 [](MainWindow &w) -> QWidget * { return w.ObjectivesFrame->MainFrame; }},
        MenuCase{"QueueButton", [](MainWindow &w) -> QWidget * { return w.QueueFrame->MainFrame; }},
        MenuCase{"HardwareButton",
                 [](MainWindow &w) -> QWidget * { return w.HardwareFrame->MainFrame; }},
        MenuCase{"SettingsButton",
                 [](MainWindow &w) -> QWidget * { return w.SettingsFrame->MainFrame; }},
        MenuCase{"HelpButton", [](MainWindow &w) -> QWidget * { return w.HelpFrame->MainFrame; }}),
    [](const auto &info) { return std::string(info.param.button); });

// The button belongs to no menu, so the click handler throws. The refusal must come before any
// change: the start frame stays current and no menu button gets checked.
TEST_F(MainWindowTest, ForeignButtonIsRefusedAndNothingChanges) {
  QPushButton stranger;
  EXPECT_THROW(window_->menu_button_click(&stranger), std::invalid_argument);
  EXPECT_EQ(window_->current_frame, window_->MainFrame);
  for (QPushButton *b : window_->menu_buttons()) EXPECT_FALSE(b->isChecked());
}

// Qt reports a key held by two active shortcuts as ambiguous and does not emit the normal
// activated signal. Return must therefore belong to shortcut_enter2 alone, and the keypad's Enter
// to shortcut_enter.
TEST_F(MainWindowTest, EnterAndReturnEachBelongToOneShortcut) {
  const QKeySequence return_key("Return");
  EXPECT_EQ(window_->shortcut_enter2->key(), return_key);
  EXPECT_FALSE(window_->shortcut_enter->keys().contains(return_key));
  EXPECT_TRUE(window_->shortcut_enter->keys().contains(QKeySequence(Qt::Key_Enter)));
  EXPECT_EQ(window_->shortcut_Ctrl_C->key(), QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(window_->shortcut_Ctrl_V->key(), QKeySequence(QKeySequence::Paste));
}

TEST_F(MainWindowTest, CopyBeforeAnySelectionLeavesNothingSelected) {
  window_->keyboard_Ctrl_C();
  // monostate is the empty alternative of the variant, so copying with nothing selected must not
  // put an object there.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(window_->selected_object));
}

TEST(ApplicationLook, FusionStyleAndTheFixedLightColoursInEveryGroup) {
  // Changes the one application object of the test program, so the look remains in force for tests
  // that run later.
  main_window::set_application_look(*qApp);
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
  const QPalette palette = QApplication::palette();
  // The same colours are expected in all three groups, so a disabled or inactive widget is not
  // drawn in paler ones.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    EXPECT_EQ(palette.color(group, QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(palette.color(group, QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(palette.color(group, QPalette::Window), QColor(239, 239, 239));
    EXPECT_EQ(palette.color(group, QPalette::ToolTipBase), QColor(255, 255, 220));
    EXPECT_EQ(palette.color(group, QPalette::Highlight), QColor(48, 140, 198));
    EXPECT_EQ(palette.color(group, QPalette::HighlightedText), QColor(255, 255, 255));
    EXPECT_EQ(palette.color(group, QPalette::Link), QColor(0, 0, 255));
  }
}

TEST(QueueIcons, BuiltFromTheProgramFolderWithOffAndOnPictures) {
  const QString old = QDir::currentPath();
  // The icon files are found relative to the current folder, so it is switched for the build
  // alone. It is put back before the checks, where a failed ASSERT would leave the test early.
  QDir::setCurrent(NIMBREL_RESOURCES_DIR);
  main_window::build_queue_icons();
  QDir::setCurrent(old);
  const auto &icons = main_window::queue_icons();
  for (const QIcon *icon :
       {&icons.icon_queue_inactive, &icons.icon_queue_active, &icons.icon_queue_desactivating}) {
    ASSERT_FALSE(icon->isNull());
    const QImage off = icon->pixmap(32, QIcon::Normal, QIcon::Off).toImage();
    const QImage on = icon->pixmap(32, QIcon::Normal, QIcon::On).toImage();
    EXPECT_FALSE(off.isNull());
    // Equal pictures would mean that the icon looks the same whether it is switched on or off.
    EXPECT_NE(off, on);
  }
}

// The icons are shared by the whole program, so this build replaces whatever an earlier test made
// and leaves empty ones behind. A test that needs the pictures has to build them itself.
TEST(QueueIcons, MissingFilesGiveEmptyPicturesWithoutFailing) {
  QTemporaryDir elsewhere;
  const QString old = QDir::currentPath();
  QDir::setCurrent(elsewhere.path());
  ASSERT_NO_THROW(main_window::build_queue_icons());
  // Leaves the temporary folder before it is deleted at the end of the test.
  QDir::setCurrent(old);
  EXPECT_TRUE(main_window::queue_icons().icon_queue_active.pixmap(32).isNull());
}

// ------------------------------------------------------------ warning popup
class WarningPopupTest : public ::testing::Test {
 protected:
  // Builds three project rows with one geometry row below each. The items belong to the tree
  // through their parent and are not deleted here.
  void SetUp() override {
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
      auto *row = new QTreeWidgetItem(screen_.treeWidget, QStringList{name});
      new QTreeWidgetItem(row, QStringList{QString(name) + "-geometry"});
    }
    // Lets the tests select several rows at once, which single selection would undo.
    screen_.treeWidget->setSelectionMode(QAbstractItemView::MultiSelection);
  }
  QTreeWidgetItem *row(int i) { return screen_.treeWidget->topLevelItem(i); }
  // Stands for an open geometry form. The project's name is what cancelling looks for among the
  // top rows.
  void open_form_for(const QString &project_name) {
    screen_.NewGeometryScrollArea->project = std::make_shared<project::Project>(
        project_name, "NS_3D_SA", "", "NA", "NA", "NA", "NA", "NA");
  }

  test_support::ScopedAppState scoped_;
  geometries_screen::GeometriesFrameCreator screen_{nullptr};
};

TEST_F(WarningPopupTest, ShowsItsTextUnderTheWarningTitle) {
  main_window::WarningPopupCreator popup(&screen_, "You are about to discard some unsaved data.");
  EXPECT_EQ(popup.windowTitle(), "Warning");
  EXPECT_EQ(popup.warningLabel->text(), "You are about to discard some unsaved data.");
  EXPECT_FALSE(popup.isVisible());
}

// Before the click, Alpha and the geometry under Beta are selected. Cancelling clears the top rows
// and selects Gamma, the form's project, while the selection on the lower level stays.
TEST_F(WarningPopupTest, CancelSelectsTheFormsProjectAndLeavesLowerRowsAlone) {
  open_form_for("Gamma");
  row(0)->setSelected(true);
  row(1)->child(0)->setSelected(true);
  main_window::WarningPopupCreator popup(&screen_, "text");
  popup.show();
  QTest::mouseClick(popup.cancelButton, Qt::LeftButton);
  EXPECT_FALSE(row(0)->isSelected());
  EXPECT_FALSE(row(1)->isSelected());
  EXPECT_TRUE(row(2)->isSelected());
  EXPECT_TRUE(row(1)->child(0)->isSelected());
  EXPECT_FALSE(popup.isVisible());
}

// The name differs from the row in its first letter's case, so nothing matches. The old selection
// of Gamma is still cleared, and no row replaces it.
TEST_F(WarningPopupTest, CancelWithoutAMatchingRowSelectsNoProject) {
  open_form_for("gamma");  // case counts
  row(2)->setSelected(true);
  main_window::WarningPopupCreator popup(&screen_, "text");
  // Called directly, without showing the popup, and treats the rows as the Cancel click does.
  popup.reject();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(row(i)->isSelected());
}

// No project has been given to the form here, so there is no name to look for. The top rows are
// cleared all the same.
TEST_F(WarningPopupTest, CancelWithAFormOpenForNoProjectDoesNotFail) {
  row(0)->setSelected(true);
  main_window::WarningPopupCreator popup(&screen_, "text");
  ASSERT_NO_THROW(popup.reject());
  EXPECT_FALSE(row(0)->isSelected());
}

TEST_F(WarningPopupTest, ConfirmCarriesTheClickOutAndCloses) {
  main_window::WarningPopupCreator popup(&screen_, "text");
  // Has to be set before show, since Qt does not apply a new modality to a window that is already
  // visible.
  popup.setWindowModality(Qt::ApplicationModal);
  popup.show();
  QTest::mouseClick(popup.okButton, Qt::LeftButton);
  EXPECT_FALSE(popup.isVisible());
}

}  // namespace
