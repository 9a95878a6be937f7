// The help screen and the help popup offscreen, over the real manual and tutorials.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <QComboBox>
#include <set>
#include "app/startup.h"
#include "help/help_text.h"
#include "help/tutorials.h"
#include "help/ui/HelpFrameCreator.h"
#include "help/ui/HelpPopupCreator.h"
#include "help/ui/help_actions.h"
#include "help_test_support.h"
#include "platform/configuration.h"
#include "projects/ui/NewProjectScrollAreaCreator.h"
#include "projects/ui/ProjectsFrameCreator.h"

namespace {

using help_screen::HelpFrameCreator;

// Exercises the help screen and the help popup as a user would, with real clicks where possible,
// against the manual and tutorials in the resources. The first fixture shows a fresh screen for
// each test; a search fills the tree and the list of matches, and clicking a match switches the
// tab and then loads a page or colours a card. The second fixture loads the manual index into the
// application state, from which popups get their chapters. Screens and popups are built after that
// state exists and go away before it.
class HelpScreen : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the screen goes first and the application state
  // outlives it.
  test_support::ScopedAppState scoped;
  std::unique_ptr<HelpFrameCreator> screen;

  void SetUp() override {
    screen = std::make_unique<HelpFrameCreator>(nullptr, help_test::resources_dir());
    screen->resize(1400, 900);
    screen->show();
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests may take a shown
    // screen for granted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
  }

  void search(const QString &text) {
    screen->searchLineEdit->setText(text);
    QTest::mouseClick(screen->searchButton, Qt::LeftButton);
  }
  // The top level holds the group headings; the matches hang below them as children.
  QStringList top_level_texts() const {
    QStringList texts;
    for (int i = 0; i < screen->treeWidget->topLevelItemCount(); ++i)
      texts << screen->treeWidget->topLevelItem(i)->text(0);
    return texts;
  }
  // Selects and clicks `item` as the user does.
  void click(QTreeWidgetItem *item) {
    // Selecting an item does not emit clicked, so the signal is sent by hand. The selection comes
    // first because the screen acts on the tree's current item.
    screen->treeWidget->setCurrentItem(item);
    emit screen->treeWidget->clicked(screen->treeWidget->indexFromItem(item));
  }
  QString tutorials() const { return QDir(help_test::resources_dir()).filePath("tutorials"); }
};

TEST_F(HelpScreen, ShowsTheVersionTheStartPageAndOneCardPerTutorial) {
  EXPECT_EQ(screen->findChild<QLabel *>("titleLabel")->text(),
            "version " + QString::fromStdString(
                             configuration::default_settings().at("version").get<std::string>()));
  EXPECT_TRUE(screen->ManualTextBrowser->source().toString().endsWith("Manuel.html"));
  EXPECT_TRUE(screen->ManualTextBrowser->toPlainText().contains("Nimbrel user manual"));
  // Fatal on purpose: the loop below indexes the cards with n - 1 and would run past the end of a
  // shorter list.
  ASSERT_EQ(screen->tuto_frames.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    QFrame *card = screen->tuto_frames[n - 1];
    // The object name of a card is the path of its tutorial folder, the same text a tutorial match
    // carries as its file; this is how a click finds the card to highlight.
    EXPECT_EQ(card->objectName(), help::tutorial_folder_path(tutorials(), n));
    EXPECT_EQ(card->styleSheet(), "background-color: rgb(65, 67, 63);");
    auto *image = card->findChild<QLabel *>("IMGLabel_tuto" + QString::number(n));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->pixmap().isNull()) << "tutorial " << n << " has no picture";
    EXPECT_FALSE(card->findChild<QLabel *>("title_tuto" + QString::number(n))->text().isEmpty());
    EXPECT_EQ(card->findChild<QPushButton *>("openButton_tuto" + QString::number(n))->text(),
              "Copy tutorial adress to clipboard");
  }
  // isHidden() tells of an explicit hide. isVisible() would prove nothing, since widgets on a tab
  // that is not in front are not visible either.
  EXPECT_TRUE(screen->findChild<QFrame *>("tmptuto0Frame")->isHidden());
  EXPECT_TRUE(screen->search_results.empty());
}

TEST_F(HelpScreen, ASearchListsTheManualBeforeTheTutorialsGreenBeforeGrey) {
  search("wing-span, aile");
  EXPECT_EQ(top_level_texts(),
            QStringList({"matches in the manual :", "matches in the tutorials :"}));
  ASSERT_FALSE(screen->search_results.empty());
  // Kinds may repeat but must not fall, so 1, 2, 2, 3 passes and 3, 2 fails. Kinds up to 2 belong
  // under the manual heading, the higher ones under the tutorials.
  int last_kind = 0;
  for (const auto &match : screen->search_results) {
    EXPECT_GE(match.kind, last_kind);
    last_kind = match.kind;
    ASSERT_TRUE(match.item);
    EXPECT_EQ(match.item->text(0), match.title);
    EXPECT_EQ(match.item->parent()->text(0),
              match.kind <= 2 ? "matches in the manual :" : "matches in the tutorials :");
  }
  for (int i = 0; i < screen->treeWidget->topLevelItemCount(); ++i)
    EXPECT_TRUE(screen->treeWidget->topLevelItem(i)->isExpanded());

  // Made of separators alone, the text holds no word to look for. Results and headings of the
  // search before must be cleared too, not left standing.
  search(" ;-, ");
  EXPECT_TRUE(screen->search_results.empty());
  EXPECT_EQ(screen->treeWidget->topLevelItemCount(), 0);
}

TEST_F(HelpScreen, AClickOnAMatchOpensItsPageOrHighlightsItsCard) {
  search("polar");
  // These point into the screen's own list of matches, so no new search may run while they are in
  // use.
  const help::HelpMatch *manual = nullptr;
  const help::HelpMatch *tutorial = nullptr;
  for (const auto &m : screen->search_results) {
    if (m.kind <= 2 && !manual) manual = &m;
    if (m.kind >= 3 && !tutorial) tutorial = &m;
  }
  ASSERT_TRUE(manual && tutorial);

  // The tutorial goes first, so that the manual click afterwards has both a tab to switch back and
  // a highlight to remove.
  click(tutorial->item);
  EXPECT_EQ(screen->HelpTabWidget->currentIndex(), 1);
  for (QFrame *card : screen->tuto_frames)
    EXPECT_EQ(card->styleSheet(), card->objectName() == tutorial->file
                                      ? "background-color: rgb(65, 67, 120);"
                                      : "background-color: rgb(65, 67, 63);");

  click(manual->item);
  EXPECT_EQ(screen->HelpTabWidget->currentIndex(), 0);
  EXPECT_TRUE(screen->ManualTextBrowser->source().toString().endsWith(manual->file));
  EXPECT_FALSE(screen->ManualTextBrowser->toPlainText().isEmpty());
  for (QFrame *card : screen->tuto_frames)
    EXPECT_EQ(card->styleSheet(), "background-color: rgb(65, 67, 63);");

  // A group entry matches no record: cards plain, page unchanged.
  click(tutorial->item);
  click(screen->treeWidget->topLevelItem(0));
  EXPECT_EQ(screen->HelpTabWidget->currentIndex(), 1);
  for (QFrame *card : screen->tuto_frames)
    EXPECT_EQ(card->styleSheet(), "background-color: rgb(65, 67, 63);");
}

TEST_F(HelpScreen, ACardButtonCopiesTheAddressOfItsFirstPage) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(clipboard);
  for (int n = 1; n <= 3; ++n) {
    QTest::mouseClick(screen->findChild<QPushButton *>("openButton_tuto" + QString::number(n)),
                      Qt::LeftButton);
    // Read inside the loop because each click replaces what the previous card copied.
    const QString address = clipboard->text();
    EXPECT_EQ(address, help::tutorial_address({help_test::resources_dir(), help::system_name(),
                                               help::system_version(), "0.1.0"},
                                              n));
    // Nothing installs the documentation folder here: the address is the tutorial read.
    if (!QFileInfo::exists("/usr/share/doc/nimbrel")) {
      // Checked just when no installed documentation is found, as the address may otherwise lead
      // into that folder. The existence check below holds in both cases.
      EXPECT_EQ(address, help::join_path(help::tutorial_folder_path(tutorials(), n), "tuto.html"));
    }
    EXPECT_TRUE(QFileInfo::exists(address)) << address.toStdString();
  }
}

class HelpPopup : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  void SetUp() override {
    // help::show_help_popup takes an owner and a key but no index, so the index must be in the
    // application state before a popup is opened.
    scoped.state().manual_dict = startup::read_manual_index(help_test::manual_dir());
  }
};

TEST_F(HelpPopup, ShowsTheChapterOfItsKey) {
  help::HelpPopupCreator popup("Rotors", scoped.state().manual_dict);
  EXPECT_EQ(popup.windowTitle(), "Help");
  // The popup is never shown in this test, so isVisible() would be false for every widget in it;
  // isHidden() singles out the line that was hidden explicitly.
  EXPECT_TRUE(popup.lineEdit->isHidden());
  const QString text = popup.textBrowser->toPlainText();
  EXPECT_TRUE(text.contains("Rotors"));
  EXPECT_TRUE(text.contains("rotor disk"));
  EXPECT_FALSE(text.contains("Next:"));  // the navigation panels are cut off
}

TEST_F(HelpPopup, AKeyWithoutPageShowsTheErrorText) {
  // The index has this entry with a capital N. Keys are matched exactly, so the small letter leads
  // to the error text.
  help::HelpPopupCreator popup("navigation bar", scoped.state().manual_dict);
  EXPECT_EQ(popup.windowTitle(), "Help");
  EXPECT_TRUE(popup.lineEdit->isHidden());
  EXPECT_EQ(popup.textBrowser->toPlainText(), "Error : no help page found for \"navigation bar\"");
}

TEST_F(HelpPopup, TheEntryPointOpensANonModalWindowOfItsOwnerThatFitsTheScreen) {
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  // The window frees itself on closing, so it is neither held in a smart pointer nor deleted here.
  // The owner is declared earlier and outlives it.
  auto *popup = help::show_help_popup(&owner, "Navigation bar");
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(popup->isWindow());
  // It has a parent and is still a window of its own, so it would also be destroyed together with
  // its owner.
  EXPECT_EQ(popup->parentWidget(), &owner);
  EXPECT_EQ(popup->windowModality(), Qt::NonModal);
  EXPECT_TRUE(popup->textBrowser->toPlainText().contains("navigation tree"));
  const QSize available = popup->screen()->availableGeometry().size();
  EXPECT_LE(popup->width(), available.width());
  EXPECT_LE(popup->height(), available.height());
  // A QPointer turns null when its object is destroyed, which lets the test see the deletion
  // without touching freed memory.
  QPointer<QWidget> guard(popup);
  popup->close();  // frees itself
  // Deletion is only posted on close, and no event loop runs here to carry it out. Sending the
  // deferred deletes explicitly makes it happen before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

// The help buttons of the projects screen and of the new-project form open
// popups over pages that exist.
TEST_F(HelpPopup, EveryHelpButtonOfTheProjectsScreenOpensAChapter) {
  // The units have to be in the settings before the form that reads them is built.
  scoped.state().settings_dictionary["default_unit_area"] = "m²";
  scoped.state().settings_dictionary["default_unit_length"] = "m";
  scoped.state().settings_dictionary["default_unit_detail_length"] = "mm";
  projects_screen::ProjectsFrameCreator frame(nullptr);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  frame.new_project_button_click();
  // The form's widgets live in the screen's layout once it is shown.
  auto *form = frame.NewProjectScrollArea.get();
  // The first argument is a null pointer that merely carries the widget type to the template and
  // is never dereferenced. The frame is searched before the form, since the widgets may live in
  // either.
  auto find = [&](auto *kind, const QString &name) {
    using T = std::remove_pointer_t<decltype(kind)>;
    T *w = frame.findChild<T *>(name);
    return w ? w : form->findChild<T *>(name);
  };
  // The type is chosen before the buttons are looked up, because a button left disabled by another
  // type would ignore click() and open nothing.
  find(static_cast<QComboBox *>(nullptr), "typeComboBox")->setCurrentText("NS_3D_SA");
  const QString buttons[] = {"helpUIButton",         "helpTypeButton",     "meshparamHelpButton",
                             "meshparamHelpButton2", "helpTemplateButton", "helpDetailButton"};
  // Collects the popups that are open now, identified by address. None is closed during the loop,
  // so an address cannot be reused by a later popup and mistaken for an old one.
  auto popups = [] {
    std::set<help::HelpPopupCreator *> all;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *p = qobject_cast<help::HelpPopupCreator *>(w)) all.insert(p);
    return all;
  };
  for (const QString &name : buttons) {
    auto *button = find(static_cast<QPushButton *>(nullptr), name);
    ASSERT_TRUE(button) << name.toStdString();
    // Popups from earlier buttons stay open, so the new one is found by comparing the sets before
    // and after the click: with two open before the third button, the set grows to three and one
    // is new.
    const auto before = popups();
    button->click();
    std::vector<help::HelpPopupCreator *> opened;
    for (auto *p : popups())
      if (!before.count(p)) opened.push_back(p);
    // Exactly one, so a button connected twice fails as surely as one connected to nothing. It
    // also guards the use of opened[0] below.
    ASSERT_EQ(opened.size(), 1u) << name.toStdString();
    const QString text = opened[0]->textBrowser->toPlainText();
    // A key missing from the index still opens a window, so the text must be checked as well;
    // error texts begin with this word.
    EXPECT_FALSE(text.startsWith("Error")) << name.toStdString() << ": " << text.toStdString();
    EXPECT_TRUE(opened[0]->isVisible());
    EXPECT_TRUE(opened[0]->parentWidget());  // belongs to its form or screen
  }
}

}  // namespace
