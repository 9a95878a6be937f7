// Every help key that a screen asks for has a page in the user manual, and the
// manual's pages hold together.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <set>

#include "app/startup.h"
#include "help/help_page.h"
#include "help/help_text.h"
#include "help_test_support.h"

namespace {

// The help keys written in the sources: literal keys handed to the help
// popup, and the (help button, key) tables of the forms.
std::set<QString> help_keys_in_sources() {
  const QRegularExpression calls(QStringLiteral(
      R"re((?:show_help_popup|help_button_click|show_project_form_help)\(\s*[^,()]+,\s*(?:QStringLiteral\()?"([^"]+)")re"));
  const QRegularExpression pairs(QStringLiteral(
      R"re(\{\s*\w*(?:[Hh]elp\w*|DButton)\s*,\s*(?:QStringLiteral\()?"([^"]+)"\s*\)?\s*\})re"));
  std::set<QString> keys;
  QDirIterator it(QStringLiteral(NIMBREL_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString text = QString::fromUtf8(test_support::read_file(path));
    for (const QRegularExpression *re : {&calls, &pairs}) {
      auto m = re->globalMatch(text);
      while (m.hasNext()) keys.insert(m.next().captured(1));
    }
  }
  return keys;
}

// The keys of every screen, form, page and dialog of the program, built or not yet.
const char *const screen_keys[] = {
    "Navigation bar",
    "Project types",
    "Low curvature surfaces refinement",
    "Prism expansion ratio",
    "Template NS",
    "Detail size",
    "Parental bonds for geometries",
    "Parts NS2D / NS3D",
    "Parts VLM",
    "Parts movements and command angles",
    "Position of the center of gravity (X Y Z)",
    "Hole detection points",
    "Custom refinements",
    "Heat exchangers",
    "Rotors",
    "Mass and inertia",
    "Custom measurements",
    "Solving parameters",
    "Analysis types",
    "Custom analysis modelisation",
    "Wing surface area",
    "Mean aero chord length",
    "Cdmin / Cd0",
    "Oswald efficiency factor",
    "Airfoil lift coeff",
    "Flying altitude",
    "Rolling / Pitching / Yawing moment with modified Center of Gravity positions",
    "VLM coefficients exception in sideslip",
    "Models",
    "Velocity for fixed pitch propeller",
    "Velocity for constant speed propeller",
    "Engine power loss relative to altitude",
    "Engine-propeller unit efficiency",
    "Importing a file into an Aerodynamic Coefficient model",
    "Importing a file into a Power model (Custom coefficients)",
    "Defining a command model",
    "Mission step types",
    "User data folder",
    "Third parties",
    "Queue",
    "Hardware",
    "Settings",
    "Cluster computers"};

class ManualKeys : public ::testing::Test {
 protected:
  help::ManualDict dict = startup::read_manual_index(help_test::manual_dir());
};

TEST_F(ManualKeys, EveryKeyOfTheSourcesOpensAChapter) {
  const auto keys = help_keys_in_sources();
  // The projects screen and its forms alone ask for six keys.
  ASSERT_GE(keys.size(), 6u);
  for (const QString &key : keys) {
    EXPECT_TRUE(dict.count(key)) << "no manual page for the help key \"" << key.toStdString()
                                 << "\"";
    const auto text = help::help_page_text(key, dict);
    EXPECT_TRUE(text.found) << key.toStdString() << ": " << text.text.toStdString();
    EXPECT_GT(text.text.size(), 200) << key.toStdString();
  }
}

TEST_F(ManualKeys, EveryKeyOfTheScreensOpensAChapter) {
  for (const char *key : screen_keys) {
    const auto text = help::help_page_text(QString::fromUtf8(key), dict);
    EXPECT_TRUE(text.found) << key << ": " << text.text.toStdString();
  }
}

TEST_F(ManualKeys, EveryLinkAndPictureOfTheManualLeadsToAFile) {
  const QRegularExpression target(QStringLiteral(R"re((?:HREF|SRC)="([^"#:]+)")re"));
  int pages = 0;
  for (const QString &name : QDir(help_test::manual_dir()).entryList({"*.html"}, QDir::Files)) {
    ++pages;
    const QString path = QDir(help_test::manual_dir()).filePath(name);
    const auto text = help::read_help_text(path);
    ASSERT_TRUE(text) << name.toStdString();
    auto m = target.globalMatch(*text);
    while (m.hasNext()) {
      const QString file = m.next().captured(1);
      EXPECT_TRUE(QFileInfo::exists(QDir(help_test::manual_dir()).filePath(file)))
          << name.toStdString() << " -> " << file.toStdString();
    }
  }
  // Every page but the start page and the table of contents is a chapter of the index.
  EXPECT_EQ(static_cast<int>(dict.size()), pages - 2);
}

}  // namespace
