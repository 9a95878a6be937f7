#pragma once
// Text rules shared by the help searches: reading a help file, its word lists,
// the tutorial description clean-up and the path join of the help folders.
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Journex.h"

namespace help {

// The "help" logger (manual and tutorial files that cannot be read, the popup).
journex::Logger logger();

// The whole file as UTF-8 text with every line end (CR LF, CR, LF) read as one
// line feed.  No value, and `error` set, when the file cannot be opened or is
// not valid UTF-8.
std::optional<QString> read_help_text(const QString &path, QString *error = nullptr);

// The lines of a text, each keeping its line feed (the last may have none).
QStringList text_lines(const QString &text);

// Every character that is not a word character (a Unicode letter, digit or the
// underscore) becomes one space.
QString blank_non_word_characters(const QString &text);
// Cut at runs of white space; no empty word.
QStringList split_words(const QString &text);
// The word list of a text, lower-cased (the manual and tutorial page words).
QStringList lower_word_list(const QString &text);
// The keywords of the search box: word characters only, case kept, repeats kept.
QStringList search_keywords(const QString &search_text);

// The clean-up of a tutorial description: LaTeX's forced line break as
// latex2html leaves it becomes one line feed.
QString clean_tuto_text(QString text);

// `folder` and `name` joined by one separator (none added after a folder that
// already ends in one).
QString join_path(const QString &folder, const QString &name);

// Text without trailing white space.
QString right_trimmed(const QString &text);

}  // namespace help
