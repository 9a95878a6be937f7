/*
 * Reads help files into text with uniform line ends and breaks that text into lines and words for
 * the searches. Page words and search box keywords pass through the same blanking and splitting,
 * which is what lets them be compared for equality. Only lower_word_list also lowers the case;
 * keywords keep theirs until a search lowers them.
 */
#include "help/help_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace help {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("help");
}

std::optional<QString> read_help_text(const QString &path, QString *error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got before a failure, so only the error state tells a partial read
  // from a whole one.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return std::nullopt;
  }
  file.close();
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoding happens in this conversion to QString, so hasError is meaningful only after it.
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) {
    if (error) *error = QStringLiteral("not UTF-8 text");
    return std::nullopt;
  }
  // Pairs go first; replacing single carriage returns before them would turn each CR LF into two
  // line feeds.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QStringList text_lines(const QString &text) {
  QStringList lines;
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
    // The end lies just past the line feed: "a\nb" gives "a\n" and "b", while "a\n" gives one line
    // and an empty text none.
    const qsizetype end = nl < 0 ? text.size() : nl + 1;
    lines.append(text.mid(pos, end - pos));
    pos = end;
  }
  return lines;
}

QString blank_non_word_characters(const QString &text) {
  // The Unicode option makes accented letters count as word characters; without it "é" would be
  // blanked and split a word.
  static const QRegularExpression non_word(QStringLiteral("[^\\w]"),
                                           QRegularExpression::UseUnicodePropertiesOption);
  QString out = text;
  out.replace(non_word, QStringLiteral(" "));
  return out;
}

QStringList split_words(const QString &text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
  return text.split(blanks, Qt::SkipEmptyParts);
}

QStringList lower_word_list(const QString &text) {
  // "Wing-Tip, x_1" becomes "wing", "tip" and "x_1".
  return split_words(blank_non_word_characters(text).toLower());
}

QStringList search_keywords(const QString &search_text) {
  return split_words(blank_non_word_characters(search_text));
}

QString clean_tuto_text(QString text) {
  // 54 characters, matched as they stand (no wildcard).
  static const QString forced_break =
      QStringLiteral("\\protect \\unhbox \\voidb@x \\protect \\penalty \\@M \\ {}\\\\");
  text.replace(forced_break, QStringLiteral("\n"));
  return text;
}

QString join_path(const QString &folder, const QString &name) {
  const QChar sep = QDir::separator();
  // The slash is tested apart from the separator because Qt paths use it even where the native
  // separator is a backslash.
  if (folder.endsWith(sep) || folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + sep + name;
}

QString right_trimmed(const QString &text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

}  // namespace help
