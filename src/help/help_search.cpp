/*
 * Searches help pages line by line for keywords and collects the hits as HelpMatch values without
 * repeats. Both searches lower-case the keywords, list a folder, read each page as text and look
 * at body words only from the end of the top navigation panel on. Title words match when they
 * contain a keyword, body words only when they equal one. The matches come out in the order they
 * are found; sort_by_kind groups them afterwards.
 */
#include "help/help_search.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "help/help_text.h"
#include "help/tutorials.h"

namespace help {
namespace {

const QString end_of_navigation = QStringLiteral("<!--End of Navigation Panel-->");
const QString title_open = QStringLiteral("<TITLE>");
const QString title_close = QStringLiteral("</TITLE>");

bool is_page_name(const QString &name) {
  return name.endsWith(QStringLiteral(".html")) && name.startsWith(QStringLiteral("node"));
}

// Entries of a folder (files and folders alike), as the file system lists them.
std::optional<QStringList> folder_entries(const QString &folder_path) {
  const QFileInfo info(folder_path);
  // Checked up front because entryList gives an empty list for a folder it cannot read, which
  // would look like an empty folder.
  if (!info.isDir() || !info.isReadable()) return std::nullopt;
  return QDir(folder_path)
      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                 QDir::Unsorted);
}

// The title of a title line, or no value when the line is none.
std::optional<QString> title_of_line(const QString &line) {
  // Leading white space is skipped, but the title tag must come next, in upper case; a tag further
  // along the line does not count.
  qsizetype lead = 0;
  while (lead < line.size() && line.at(lead).isSpace()) ++lead;
  const QString trimmed = line.mid(lead);
  if (!trimmed.startsWith(title_open)) return std::nullopt;
  QString title = trimmed;
  title.remove(title_open);
  title.remove(title_close);
  // Lines from text_lines keep their line feed, which would otherwise end up in the title.
  return right_trimmed(title);
}

// Equality covers kind, file, title and item, so one page can still appear once as a title match
// and once as a text match.
void append_unique(HelpMatches &matches, HelpMatch match) {
  if (std::find(matches.begin(), matches.end(), match) == matches.end())
    matches.push_back(std::move(match));
}

QStringList lowered(const QStringList &keywords) {
  QStringList out;
  for (const QString &k : keywords) out.append(k.toLower());
  return out;
}

}  // namespace

HelpMatches search_nodes(const QString &folder_path, const QStringList &keywords) {
  HelpMatches matches;
  const auto entries = folder_entries(folder_path);
  if (!entries) {
    logger()->error("Cannot list the user manual folder : {}", folder_path.toStdString());
    return matches;
  }
  const QStringList lower_keywords = lowered(keywords);
  for (const QString &name : *entries) {
    if (!is_page_name(name)) continue;
    const QString path = join_path(folder_path, name);
    QString error;
    // A folder may carry a page name too; it is not opened, error stays empty and the log then
    // says "not a file".
    const auto text = QFileInfo(path).isFile() ? read_help_text(path, &error) : std::nullopt;
    if (!text) {
      if (error.isEmpty()) error = QStringLiteral("not a file");
      logger()->error("Cannot read user manual page : {} : {}", path.toStdString(),
                      error.toStdString());
      continue;
    }
    bool content_match = false;
    bool navigation_flag = false;
    QString title;
    QStringList title_words;
    for (const QString &line : text_lines(*text)) {
      if (const auto t = title_of_line(line)) {
        title = *t;  // a later title line replaces an earlier one
        title_words = lower_word_list(title);
      }
      // Set before the test below, so the marker's own line is already searched.
      if (line.contains(end_of_navigation)) navigation_flag = true;
      if (navigation_flag && !content_match) {
        const QStringList words = lower_word_list(line);
        // Whole words only: "wing" does not match a line that has just "wings". One hit by any
        // keyword is enough for the page.
        for (const QString &k : lower_keywords)
          if (words.contains(k)) content_match = true;
      }
    }
    // With keywords "wing" and "mesh", the title "Wing design" and "mesh" in the body, the word
    // "wing" gives a title match and "design" a text match; the repeats that "mesh" brings are
    // dropped by append_unique.
    for (const QString &k : lower_keywords)
      for (const QString &word : title_words) {
        if (word.contains(k))
          append_unique(matches, {HelpMatch::manual_title, name, title, nullptr});
        else if (content_match)
          append_unique(matches, {HelpMatch::manual_text, name, title, nullptr});
      }
  }
  return matches;
}

HelpMatches search_tutos(const QString &folder_path, const QStringList &keywords) {
  HelpMatches matches;
  const QStringList lower_keywords = lowered(keywords);
  for (int n = 1;; ++n) {
    const QString folder = tutorial_folder_path(folder_path, n);
    // The only way out of the loop; a tutorial that exists but cannot be read is skipped and the
    // count goes on.
    if (!QFileInfo(folder).isDir()) break;

    QString error;
    const auto title_text = read_help_text(join_path(folder, QStringLiteral("title.txt")), &error);
    // Read only after the title succeeded, so error keeps the reason of the first failure.
    const auto description_text =
        title_text ? read_help_text(join_path(folder, QStringLiteral("description.txt")), &error)
                   : std::nullopt;
    if (!title_text || !description_text) {
      logger()->error("Cannot read the title or description of the tutorial : {} : {}",
                      folder.toStdString(), error.toStdString());
      continue;
    }
    const QString title = *title_text;
    QString description = *description_text;
    if (!title.isEmpty() && !description.isEmpty()) description = clean_tuto_text(description);

    // Punctuation is not blanked here, so "wing-body" stays one word; the keyword "body" still
    // finds it because the test is for containment.
    const QStringList title_words = split_words(title.toLower());
    const QStringList description_words = split_words(description.toLower());
    // Built once and used for title and description hits alike, so a tutorial gets at most one
    // match of this kind.
    const HelpMatch title_match{HelpMatch::tutorial_title, folder, right_trimmed(title), nullptr};
    for (const QString &k : lower_keywords) {
      for (const QString &word : title_words)
        if (word.contains(k)) append_unique(matches, title_match);
      for (const QString &word : description_words)
        if (word.contains(k)) append_unique(matches, title_match);
    }

    const auto entries = folder_entries(folder);
    if (!entries) {
      logger()->error("Cannot list the tutorial folder : {}", folder.toStdString());
      // Title and description matches found above are kept; only the pages of this tutorial are
      // passed over.
      continue;
    }
    for (const QString &name : *entries) {
      if (!is_page_name(name)) continue;
      const QString path = join_path(folder, name);
      QString page_error;
      const auto text = QFileInfo(path).isFile() ? read_help_text(path, &page_error) : std::nullopt;
      if (!text) {
        if (page_error.isEmpty()) page_error = QStringLiteral("not a file");
        logger()->error("Cannot read tutorial page : {} : {}", path.toStdString(),
                        page_error.toStdString());
        continue;
      }
      bool navigation_flag = false;
      QString page_title;
      for (const QString &line : text_lines(*text)) {
        // The first non-empty title stays, unlike in search_nodes. A hit takes the page title
        // known at that line, so the title has to come before the body.
        if (page_title.isEmpty())
          if (const auto t = title_of_line(line)) page_title = *t;
        if (line.contains(end_of_navigation)) navigation_flag = true;
        if (!navigation_flag) continue;
        const QStringList words = lower_word_list(line);
        for (const QString &k : lower_keywords)
          if (words.contains(k))
            append_unique(matches, {HelpMatch::tutorial_page, folder, title + page_title, nullptr});
      }
    }
  }
  return matches;
}

void sort_by_kind(HelpMatches &matches) {
  // Stability keeps matches of one kind in the order the searches found them.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const HelpMatch &a, const HelpMatch &b) { return a.kind < b.kind; });
}

}  // namespace help
