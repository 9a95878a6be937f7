#pragma once
// Readable Qt values in GoogleTest failure messages: a QString prints as its
// text, not as rows of two-byte objects.  Every test program includes this
// header first (see tests/CMakeLists.txt).
#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) {
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os) {
  *os << '"' << bytes.toStdString() << '"';
}
