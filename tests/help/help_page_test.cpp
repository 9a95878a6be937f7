// The chapter text of the help popup, the tutorial cards and the tutorial address.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "help/help_page.h"
#include "help/tutorials.h"
#include "help_test_support.h"

namespace {

using test_support::write_file;

// Checks the text side of the help: cutting a chapter out of a manual page, looking a key up in
// the index, reading the tutorial folders into cards and building a tutorial's address. Failures
// come back as values, either an empty result or found set to false with an error text to display.
// The pages and tutorials are written to temporary folders or given as literals, so the real
// manual plays no part.
TEST(ChapterText, IsCutBetweenTheNavigationPanels) {
  // The newline after the closing marker belongs to the chapter, which is why most expected texts
  // start with one.
  const QString top =
      "<TITLE>T</TITLE>\n<!--Navigation Panel-->\nnav\n<!--End of Navigation Panel-->\n";
  const struct {
    QString page;
    QString chapter;
  } cases[] = {
      // No bottom panel: everything after the top one.
      {top + "<P>text</P>\n", "\n<P>text</P>\n"},
      {top + "A<!--Navigation Panel-->bottom<!--End of Navigation Panel-->", "\nA"},
      // A table of child links: only what follows it.
      {top + "H<!--Table of Child-Links-->links<!--End of Table of Child-Links-->B"
             "<!--Navigation Panel-->x<!--End of Navigation Panel-->",
       "B"},
      // Every ./ picture reference goes into the page's folder; others stay.
      {top + "<IMG SRC=\"./a.png\"><IMG SRC=\"./b.png\"><IMG SRC=\"c.png\"><img src=\"./d.png\">",
       "\n<IMG SRC=\"/m/a.png\"><IMG SRC=\"/m/b.png\"><IMG SRC=\"c.png\"><img src=\"./d.png\">"},
  };
  // With "/m" as the folder, "./a.png" becomes "/m/a.png". The lower-case img tag keeps its "./",
  // so the replacement depends on case.
  for (const auto &c : cases)
    EXPECT_EQ(help::chapter_text(c.page, "/m"), c.chapter) << c.page.toStdString();
  EXPECT_FALSE(help::chapter_text("<TITLE>no marker</TITLE>", "/m"));
  // The words of the child-links marker do not count as a marker unless they stand in the full
  // comment form, so no chapter is found here.
  EXPECT_FALSE(help::chapter_text(top + "End of Table of Child-Links without the comment", "/m"));
}

TEST(HelpPageText, AKeyWithoutPageGivesTheErrorText) {
  const help::ManualDict dict{{"Navigation bar", "/nowhere/node20.html"}};
  // The first key differs from the index entry by its capital alone, which shows that the lookup
  // is case-sensitive.
  for (const QString key : {"navigation bar", "Rotors"}) {
    const auto text = help::help_page_text(key, dict);
    EXPECT_FALSE(text.found);
    EXPECT_EQ(text.text, "Error : no help page found for \"" + key + "\"");
  }
  EXPECT_EQ(help::help_page_text("Rotors", {}).text, "Error : no help page found for \"Rotors\"");
}

TEST(HelpPageText, APageThatCannotBeReadGivesAnErrorNamingIt) {
  QTemporaryDir dir;
  const QString broken = QDir(dir.path()).filePath("node3.html");
  write_file(broken, "<TITLE>no marker</TITLE>");
  const QString missing = QDir(dir.path()).filePath("node4.html");
  // One page exists but lacks the navigation marker, the other was never written; both must give
  // the same opening words followed by the path.
  for (const QString &path : {broken, missing}) {
    const auto text = help::help_page_text("Key", {{"Key", path}});
    EXPECT_FALSE(text.found);
    EXPECT_TRUE(text.text.startsWith("Error : cannot read the help page of \"Key\" : " + path))
        << text.text.toStdString();
  }
}

TEST(TutorialCards, AreReadUpToTheFirstMissingNumber) {
  QTemporaryDir dir;
  help_test::write_tutorial(dir.path(), 1, "One\n", "First\r\nline\rend");
  help_test::write_tutorial(dir.path(), 2, "Two", "");  // empty description: no card
  // The leftover TeX commands up to the empty braces vanish and the double backslash turns into a
  // line break, giving "Three", a newline and "x".
  help_test::write_tutorial(
      dir.path(), 3, "\n", "Three\\protect \\unhbox \\voidb@x \\protect \\penalty \\@M \\ {}\\\\x");
  QDir().mkpath(QDir(dir.path()).filePath("tuto4"));  // no texts: no card, logged
  help_test::write_tutorial(dir.path(), 5, "Five", "5");
  // Folder 6 does not exist, so reading stops there and 7 is not reached. Folder 4 exists without
  // texts, so it is passed over and 5 is still read.
  help_test::write_tutorial(dir.path(), 7, "Seven", "hidden by the gap");
  const auto cards = help::read_tutorial_cards(dir.path());
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].number, 1);
  EXPECT_EQ(cards[0].title, "One\n");
  EXPECT_EQ(cards[0].description, "First\nline\nend");
  EXPECT_EQ(cards[0].folder, QDir(dir.path()).filePath("tuto1"));
  // A card keeps the number of its folder, so position and number drift apart: the second card is
  // number 3.
  EXPECT_EQ(cards[1].number, 3);
  EXPECT_EQ(cards[1].title, "\n");
  EXPECT_EQ(cards[1].description, "Three\nx");
  EXPECT_EQ(cards[2].number, 5);
  EXPECT_EQ(cards[2].image, QDir(dir.path()).filePath("tuto5/titleimage.png"));
}

TEST(TutorialAddress, PointsIntoTheTutorialsThatAreRead) {
  QTemporaryDir dir;
  const QString doc = QDir(dir.path()).filePath("doc");
  struct Case {
    QString name, version, folder;
    bool installed_doc;
    QString address;
  };
  // The documentation folder wins in just one case here: Linux, 22.04 after the tilde, and the
  // folder present. Each other row breaks one of these conditions or more and falls back to the
  // program folder; the last one also checks that a folder of "/" does not double the slash.
  const Case cases[] = {
      {"Linux", "#1 SMP Debian 6.1.0", "/opt/nimbrel", false,
       "/opt/nimbrel/tutorials/tuto3/tuto.html"},
      {"Linux", "#37~20.04.1-Ubuntu", "/opt/nimbrel", true,
       "/opt/nimbrel/tutorials/tuto3/tuto.html"},
      {"Linux", "#37~22.04.1-Ubuntu SMP", "/opt/nimbrel", true,
       doc + "/nimbrel-v2.1/tutorials/tuto3/tuto.html"},
      {"Linux", "#37~22.04~20.04", "/opt/nimbrel", false, "/opt/nimbrel/tutorials/tuto3/tuto.html"},
      {"Darwin", "x~22.04", "/", true, "/tutorials/tuto3/tuto.html"},
  };
  for (const auto &c : cases) {
    // Removed on each pass, otherwise the folder made for one case would still count as installed
    // in the next.
    QDir(doc).removeRecursively();
    if (c.installed_doc) QDir().mkpath(doc + "/nimbrel-v2.1/tutorials");
    help::TutorialAddressInputs in{c.folder, c.name, c.version, "2.1", doc};
    EXPECT_EQ(help::tutorial_address(in, 3), c.address) << c.version.toStdString();
  }
  EXPECT_TRUE(help::release_test("#5~20.04.7-Ubuntu"));
  // What follows the first tilde decides, so a later ~20.04 does not count.
  EXPECT_FALSE(help::release_test("#5~22.04~20.04"));
  EXPECT_FALSE(help::release_test("no tilde"));
}

}  // namespace
