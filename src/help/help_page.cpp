/*
 * Looks up a help key, reads the page it names and cuts the chapter out between marker comments.
 * help_page_text drives the steps and turns each failure into a logged error text, so its caller
 * has something to show either way. chapter_text does the cutting through piece, always from the
 * top down.
 */
#include "help/help_page.h"

#include <QFileInfo>
#include <optional>

#include "help/help_text.h"

namespace help {
namespace {

// Piece `index` (0 or 1) of `text` split at `marker`.
std::optional<QString> piece(const QString &text, const QString &marker, int index) {
  // For a text "aMbMc" with marker "M", index 0 gives "a" and index 1 gives "b". Without the
  // marker index 0 gives the whole text and index 1 no value.
  const qsizetype first = text.indexOf(marker);
  if (index == 0) return first < 0 ? text : text.left(first);
  if (first < 0) return std::nullopt;
  const qsizetype from = first + marker.size();
  const qsizetype second = text.indexOf(marker, from);
  return second < 0 ? text.mid(from) : text.mid(from, second - from);
}

}  // namespace

std::optional<QString> chapter_text(const QString &page, const QString &page_folder) {
  // The top panel has to go first: the last cut stops at the first panel-start marker it meets,
  // which would otherwise be the one of the top panel.
  auto after_top = piece(page, QStringLiteral("<!--End of Navigation Panel-->"), 1);
  if (!after_top) return std::nullopt;
  QString text = *after_top;
  // With page folder "/m" a reference to "./img1.png" becomes "/m/img1.png".
  text.replace(QStringLiteral("SRC=\"./"),
               QStringLiteral("SRC=\"") + page_folder + QLatin1Char('/'));
  if (text.contains(QStringLiteral("End of Table of Child-Links"))) {
    const auto after_links = piece(text, QStringLiteral("<!--End of Table of Child-Links-->"), 1);
    if (!after_links) return std::nullopt;
    // Index 0 always has a value, so the dereference holds even when the page has no bottom panel.
    return *piece(*after_links, QStringLiteral("<!--Navigation Panel-->"), 0);
  }
  return *piece(text, QStringLiteral("<!--Navigation Panel-->"), 0);
}

HelpPageText help_page_text(const QString &key, const ManualDict &manual_dict) {
  const auto entry = manual_dict.find(key);
  if (entry == manual_dict.end()) {
    const QString error = QStringLiteral("Error : no help page found for \"") + key + '"';
    logger()->error("{}", error.toStdString());
    return {false, error};
  }
  const QString &path = entry->second;
  logger()->info("{}", (QStringLiteral("user requested help info about :\"") + key +
                        QStringLiteral("\", opening ") + path)
                           .toStdString());
  // Filled by read_help_text when reading fails, or below when the cut fails, so the error text
  // names the step that went wrong.
  QString reason;
  const auto page = read_help_text(path, &reason);
  std::optional<QString> chapter;
  if (page) {
    chapter = chapter_text(*page, QFileInfo(path).path());
    if (!chapter) reason = QStringLiteral("the page lacks its navigation or child-link markers");
  }
  if (!chapter) {
    const QString error = QStringLiteral("Error : cannot read the help page of \"") + key +
                          QStringLiteral("\" : ") + path + QStringLiteral(" : ") + reason;
    logger()->error("{}", error.toStdString());
    return {false, error};
  }
  return {true, *chapter};
}

}  // namespace help
