#pragma once
// The keyword searches of the help screen: over the user manual's pages
// (search_nodes) and over the tutorials (search_tutos).  They only read files;
// a file that cannot be read is logged and passed over, and the search goes on.
#include <QString>
#include <QStringList>
#include <vector>

class QTreeWidgetItem;

namespace help {

// One match of a keyword search.
struct HelpMatch {
  enum Kind { manual_title = 1, manual_text = 2, tutorial_title = 3, tutorial_page = 4 };
  int kind = 0;
  // Manual: the page's file name, no folder.  Tutorial: the tutorial folder's path.
  QString file;
  QString title;
  // The result-tree entry that the help screen makes for the match; empty from
  // the searches.  Compared by identity.
  QTreeWidgetItem *item = nullptr;

  bool operator==(const HelpMatch &other) const = default;
};
using HelpMatches = std::vector<HelpMatch>;

// The manual pages ("node*.html") of `folder_path`, in listing order: a kind-1
// match when a keyword lies inside a title word, a kind-2 match when a keyword
// equals a word of the text after the top navigation panel.  A folder that
// cannot be listed gives no match (logged).
HelpMatches search_nodes(const QString &folder_path, const QStringList &keywords);

// The tutorials tuto1, tuto2, ... of `folder_path` (up to the first missing
// number): one kind-3 match when a keyword lies inside a word of the title or
// of the description, one kind-4 match per page title under which a keyword
// equals a word of a "node*.html" page's body.
HelpMatches search_tutos(const QString &folder_path, const QStringList &keywords);

// The matches stably sorted by kind.
void sort_by_kind(HelpMatches &matches);

}  // namespace help
