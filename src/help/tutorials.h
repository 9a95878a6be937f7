#pragma once
// The tutorials that lie next to the program: their folders, the texts of
// their cards and the address of their first page.
#include <QString>
#include <vector>

namespace help {

// folder/"tuto"+n.
QString tutorial_folder_path(const QString &tutorials_folder, int n);

struct TutorialCard {
  int number = 0;
  QString folder;       // the tutorial folder's path, the card's object name
  QString title;        // "title.txt" as read
  QString description;  // "description.txt" after the clean-up
  QString image;        // path of "titleimage.png"
};

// The cards of tuto1, tuto2, ... up to the first missing number.  A tutorial
// with an empty title or description gets no card; one whose texts cannot be
// read is logged and gets none either.  Texts are UTF-8.
std::vector<TutorialCard> read_tutorial_cards(const QString &tutorials_folder);

// Where the first page of tutorial n lies, for the clipboard.
struct TutorialAddressInputs {
  QString program_folder;
  QString system_name;     // "Linux", "Windows", ...
  QString system_version;  // uname's version field
  QString version;         // the program's version text
  // Installed documentation; the address points there only when that copy of
  // the tutorials exists.
  QString documentation_folder = QStringLiteral("/usr/share/doc/nimbrel");
};
QString tutorial_address(const TutorialAddressInputs &in, int n);

// Whether the system's version text names the release whose tutorials lie in
// the program's folder (the piece after the first "~" begins with "20.04").
bool release_test(const QString &system_version);

// This computer's system name and uname version field.
QString system_name();
QString system_version();

}  // namespace help
