// The keyword searches over manual pages and tutorials.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>

#include "help/help_search.h"
#include "help/help_text.h"
#include "help_test_support.h"

namespace {

using help::HelpMatch;
using help_test::page;
using test_support::write_file;

struct KeywordCase {
  const char *text;
  QStringList keywords;
};

TEST(HelpKeywords, AreTheWordsOfTheSearchText) {
  // The underscore belongs to a word, so C_L stays whole, while the slash separates: cd0/CL2 gives
  // two keywords. Case is kept, since the searches themselves ignore it. Separators alone give an
  // empty list, not an empty keyword, which would be found inside any title word.
  const KeywordCase cases[] = {
      {"wing-span, aile", {"wing", "span", "aile"}},
      {"C_L", {"C_L"}},
      {"  hélice  Flügel ", {QString::fromUtf8("hélice"), QString::fromUtf8("Flügel")}},
      {"Wing wing", {"Wing", "wing"}},
      {"", {}},
      {" ,;-() ", {}},
      {"cd0/CL2", {"cd0", "CL2"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(help::search_keywords(QString::fromUtf8(c.text)), c.keywords) << c.text;
}

TEST(HelpKeywords, TutorialCleanUpTurnsEachForcedBreakIntoOneLineFeed) {
  const QString forced =
      QStringLiteral("\\protect \\unhbox \\voidb@x \\protect \\penalty \\@M \\ {}\\\\");
  // Each backslash is doubled in the C++ literal, so the size check proves that the literal really
  // holds the 54 characters of the break before it is used below.
  ASSERT_EQ(forced.size(), 54);
  EXPECT_EQ(help::clean_tuto_text("a" + forced + "b" + forced), QStringLiteral("a\nb\n"));
  // Near misses stay as they are.
  const QString near_miss =
      QStringLiteral("\\protect \\unhbox \\voidb@x \\protect \\penalty \\@M \\ {}\\");
  // The near miss ends in one backslash where the break has two: the sequence is replaced only
  // when complete.
  EXPECT_EQ(help::clean_tuto_text(near_miss), near_miss);
}

TEST(HelpKeywords, PathJoinAddsNoSecondSeparator) {
  EXPECT_EQ(help::join_path("/opt/nimbrel", "tutorials"), QStringLiteral("/opt/nimbrel/tutorials"));
  EXPECT_EQ(help::join_path("/", "tutorials"), QStringLiteral("/tutorials"));
}

// gtest builds a new fixture object for each test, so each one starts with its own empty folder,
// and QTemporaryDir deletes it when the fixture is destroyed.
class ManualSearch : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
  help::HelpMatches search(const QStringList &keywords) {
    return help::search_nodes(dir.path(), keywords);
  }
};

TEST_F(ManualSearch, TitleMatchesPartOfAWordTextMatchesWholeWordsAfterTheNavigationPanel) {
  write_file(path("node2.html"), page("Winglets and tips", "The wing tip vortex."));
  write_file(path("node3.html"), page("Rotors", "Wings and winglets only.", "wing"));
  write_file(path("node4.html"), page("Drag", "<P>Induced drag of a WING.</P>"));
  const auto matches = search({"Wing"});
  ASSERT_EQ(matches.size(), 3u);
  // Counting equal matches keeps the test independent of the order in which pages are read, and ==
  // 1 also catches a match reported twice.
  auto has = [&](int kind, const char *file, const char *title) {
    return std::count(matches.begin(), matches.end(), HelpMatch{kind, file, title, nullptr}) == 1;
  };
  // Title word "winglets" holds "wing"; "and" and "tips" do not, and the text has "wing".
  EXPECT_TRUE(has(1, "node2.html", "Winglets and tips"));
  EXPECT_TRUE(has(2, "node2.html", "Winglets and tips"));
  // Only "wing" in the navigation panel, "Wings"/"winglets" in the text: nothing.
  EXPECT_TRUE(has(2, "node4.html", "Drag"));
}

TEST_F(ManualSearch, OrderOfKindsFollowsTheTitleWords) {
  // A text match and a title whose first word misses the keyword: kind 2 before kind 1.
  write_file(path("node2.html"), page("Position of rotors", "rotor"));
  // The title words are taken in turn: "position" lacks the keyword but the text has it, which
  // adds kind 2; "of" would add the same match again and is dropped; "rotors" holds "rotor" and
  // adds kind 1. The result is not sorted by kind.
  const auto matches = search({"rotor"});
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].kind, 2);
  EXPECT_EQ(matches[1].kind, 1);
}

TEST_F(ManualSearch, PagesWithoutTitleWordsOrMarkerAndOtherNamesGiveNothing) {
  // Matches are made per title word, so a title of dashes gives none even though the text after
  // the marker holds "rotor".
  write_file(path("node2.html"), "<TITLE> -- </TITLE>\n<!--End of Navigation Panel-->\nrotor\n");
  write_file(path("node3.html"), "<TITLE>Engines</TITLE>\nrotor without marker\n");
  // The name test is case-sensitive at both ends: "Node4" and ".HTML" are refused, and
  // "Manuel.html" lacks the prefix.
  write_file(path("Node4.html"), page("Rotor", "rotor"));
  write_file(path("node5.HTML"), page("Rotor", "rotor"));
  write_file(path("Manuel.html"), page("Rotor", "rotor"));
  EXPECT_TRUE(search({"rotor"}).empty());
  EXPECT_TRUE(search({}).empty());
  // Without the marker even its own words are no text.
  EXPECT_TRUE(search({"panel"}).empty());
}

TEST_F(ManualSearch, ALaterTitleLineReplacesTheFirst) {
  write_file(path("node2.html"), "<TITLE>First</TITLE>\n  <TITLE>Second one</TITLE>\n");
  EXPECT_EQ(search({"one"}), (help::HelpMatches{{1, "node2.html", "Second one", nullptr}}));
}

TEST_F(ManualSearch, AnUnreadablePageIsPassedOverAndTheSearchGoesOn) {
  write_file(path("node2.html"), QByteArray("<TITLE>Bad \xff\xfe bytes</TITLE>\n"));
  QDir(dir.path()).mkdir("node3.html");  // a folder named like a page
  write_file(path("node4.html"), page("Rotors", "text"));
  EXPECT_EQ(search({"rotor"}), (help::HelpMatches{{1, "node4.html", "Rotors", nullptr}}));
}

TEST_F(ManualSearch, AMissingFolderGivesNoMatch) {
  EXPECT_TRUE(help::search_nodes(path("nowhere"), {"rotor"}).empty());
}

TEST_F(ManualSearch, CarriageReturnLineEndsAreLines) {
  // Lone \r and \r\n are mixed here. If a lone \r did not end a line, the marker would run into
  // the title line and the stored title would no longer be just "Rotors".
  write_file(path("node2.html"),
             "<TITLE>Rotors</TITLE>\r<!--End of Navigation Panel-->\r\nthe thrust\r");
  EXPECT_EQ(search({"THRUST"}), (help::HelpMatches{{2, "node2.html", "Rotors", nullptr}}));
}

// The same search written independently in Python over the real manual.
TEST(ManualSearchOracle, AgreesWithAPythonReadingOfTheSearchRules) {
  // The script takes the folder and a JSON list of keywords and prints a JSON list of [kind, name,
  // title]. For each keyword and title word it gives kind 1 if the word contains the keyword, else
  // kind 2 if the text was hit. That hit is shared by all keywords: with "wing" and "drag", a page
  // whose text has only "drag" also gives kind 2 on the turn of "wing". The marker flag is set
  // before the line is tested, so the marker line itself counts as text.
  const QString oracle = QStringLiteral(R"PY(
import json, os, re, sys
folder, keywords = sys.argv[1], json.loads(sys.argv[2])
def words(t): return re.sub(r'[^\w]', ' ', t).lower().split()
out = []
for name in os.listdir(folder):
    if not (name.endswith('.html') and name.startswith('node')): continue
    lines = open(os.path.join(folder, name), encoding='utf-8').read().splitlines()
    title, tw, nav, hit = '', [], False, False
    for line in lines:
        s = line.lstrip()
        if s.startswith('<TITLE>'):
            title = s.replace('<TITLE>', '').replace('</TITLE>', '').rstrip(); tw = words(title)
        if '<!--End of Navigation Panel-->' in line: nav = True
        if nav and any(k.lower() in words(line) for k in keywords): hit = True
    for k in keywords:
        for w in tw:
            m = [1, name, title] if k.lower() in w else ([2, name, title] if hit else None)
            if m and m not in out: out.append(m)
print(json.dumps(out))
)PY");
  const QList<QStringList> keyword_lists = {{"rotor"}, {"Wing", "drag"}, {"cluster", "ssh"},
                                            {"panel"}, {"Cd0"},          {"tutorial", "z"}};
  for (const QStringList &keywords : keyword_lists) {
    const QByteArray expected = test_support::run_python(
        oracle, {help_test::manual_dir(),
                 QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keywords)).toJson())});
    // Even a search without matches prints "[]", so empty output means the script failed; parsed,
    // it would pass for an empty list of matches.
    ASSERT_FALSE(expected.isEmpty());
    help::HelpMatches want;
    for (const auto &m : QJsonDocument::fromJson(expected).array()) {
      const QJsonArray a = m.toArray();
      want.push_back({a[0].toInt(), a[1].toString(), a[2].toString(), nullptr});
    }
    const auto got = help::search_nodes(help_test::manual_dir(), keywords);
    EXPECT_EQ(got, want) << keywords.join(' ').toStdString();
    // Two empty lists would agree too, so each keyword list has to find something in the manual.
    EXPECT_FALSE(got.empty()) << keywords.join(' ').toStdString();
  }
}

class TutorialSearch : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString folder(int n) const { return QDir(dir.path()).filePath("tuto" + QString::number(n)); }
  help::HelpMatches search(const QStringList &keywords) {
    return help::search_tutos(dir.path(), keywords);
  }
};

TEST_F(TutorialSearch, OnlyTheFoldersBeforeTheFirstGapAreSearched) {
  help_test::write_tutorial(dir.path(), 1, "Wing polar\n", "A wing.");
  help_test::write_tutorial(dir.path(), 2, "Wings again", "More.");
  help_test::write_tutorial(dir.path(), 4, "Wing four", "Never read.");
  // There is no tuto3, so the walk ends before tuto4. The first tutorial has the word in title and
  // description but gives one match, without the title's trailing line feed. "Wings" in the second
  // shows that title words match in part.
  EXPECT_EQ(search({"WING"}), (help::HelpMatches{{3, folder(1), "Wing polar", nullptr},
                                                 {3, folder(2), "Wings again", nullptr}}));
}

TEST_F(TutorialSearch, APlainFileInPlaceOfTheFirstFolderGivesNothing) {
  write_file(folder(1), "not a folder");
  help_test::write_tutorial(dir.path(), 2, "Wing", "Wing");
  EXPECT_TRUE(search({"wing"}).empty());
  EXPECT_TRUE(help::search_tutos(QDir(dir.path()).filePath("none"), {"wing"}).empty());
}

TEST_F(TutorialSearch, PagesMatchWholeWordsAfterTheMarkerUnderTheirTitle) {
  // Only node2 and node3 can match: node4 has "wing" just in its navigation panel, and tuto.html
  // and NODE5.html fail the name test. The match joins tutorial title and page title with a line
  // feed.
  help_test::write_tutorial(dir.path(), 1, "Polar\n", "About AVL.",
                            {{"node2.html", page("Step one", "Type the wing, span and chord.")},
                             {"node3.html", page("Step one", "wing again")},
                             {"node4.html", page("Step two", "Wings only", "wing")},
                             {"tuto.html", page("Start", "wing")},
                             {"NODE5.html", page("Other", "wing")}});
  const auto matches = search({"wing", "Chord"});
  // Two pages share the title "Step one": one match between them.
  EXPECT_EQ(matches, (help::HelpMatches{{4, folder(1), "Polar\nStep one", nullptr}}));
  // The marker's words hit every page that has the marker, once per page title.
  EXPECT_EQ(search({"panel"}).size(), 2u);
}

TEST_F(TutorialSearch, AForcedBreakOfTheDescriptionCannotBeHit) {
  help_test::write_tutorial(
      dir.path(), 1, "Title",
      "Line\\protect \\unhbox \\voidb@x \\protect \\penalty \\@M \\ {}\\\\next");
  // The @ separates words, so without the clean-up "voidb" would be a word of the description. The
  // line feed that replaces the break keeps "Line" and "next" apart.
  EXPECT_TRUE(search({"voidb"}).empty());
  EXPECT_EQ(search({"next"}).size(), 1u);
}

TEST_F(TutorialSearch, ATutorialWithoutItsTextsIsPassedOverAndTheSearchGoesOn) {
  help_test::write_tutorial(dir.path(), 1, "Wing one", "ok");
  // The folder exists, so the numbering has no gap here and the walk goes on to the third.
  QDir().mkpath(folder(2));  // no title.txt, no description.txt
  help_test::write_tutorial(dir.path(), 3, QByteArray("Wing \xff three"), "ok");  // not UTF-8
  help_test::write_tutorial(dir.path(), 4, "Wing four", "ok",
                            {{"node2.html", QByteArray("<TITLE>x</TITLE>\xff")}});
  help_test::write_tutorial(dir.path(), 5, "Wing five", "ok");
  EXPECT_EQ(search({"wing"}), (help::HelpMatches{{3, folder(1), "Wing one", nullptr},
                                                 {3, folder(4), "Wing four", nullptr},
                                                 {3, folder(5), "Wing five", nullptr}}));
}

TEST_F(TutorialSearch, TitlesAreUtf8WhateverTheLocale) {
  help_test::write_tutorial(dir.path(), 1, QString::fromUtf8("Hélice à pas fixe").toUtf8(), "x");
  // Ignoring case has to cover É and é as well, not just the ASCII letters.
  EXPECT_EQ(search({QString::fromUtf8("HÉLICE")}),
            (help::HelpMatches{{3, folder(1), QString::fromUtf8("Hélice à pas fixe"), nullptr}}));
}

TEST(HelpMatchSort, IsStableByKind) {
  help::HelpMatches m{{4, "a", "", nullptr},
                      {1, "b", "", nullptr},
                      {2, "c", "", nullptr},
                      {1, "d", "", nullptr},
                      {3, "e", "", nullptr}};
  // b and d share kind 1 and must keep their order of insertion; an unstable sort could swap them.
  help::sort_by_kind(m);
  QStringList files;
  for (const auto &x : m) files << x.file;
  EXPECT_EQ(files, QStringList({"b", "d", "c", "e", "a"}));
}

}  // namespace
