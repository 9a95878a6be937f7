#pragma once
// The text that the help popup shows for a help key: the chapter of the
// manual page that the help-key table names, cut out of the page.
#include <QString>
#include <map>
#include <optional>

namespace help {

using ManualDict = std::map<QString, QString>;

struct HelpPageText {
  bool found = false;  // the key is in the table and its page could be read
  QString text;        // the chapter's HTML, or the error text
};

// The chapter of a manual page's text: after the top navigation panel (and
// after the table of child links, when the page has one), up to the bottom
// navigation panel; "SRC=\"./" references made absolute with `page_folder`.
// No value when a marker the cut needs is missing.
std::optional<QString> chapter_text(const QString &page, const QString &page_folder);

// The popup's text for `key`: logs the request (info) or the error (error).
// A key that the table lacks gives "Error : no help page found for "KEY"";
// a page that cannot be read or cut gives an error text naming the page.
HelpPageText help_page_text(const QString &key, const ManualDict &manual_dict);

}  // namespace help
