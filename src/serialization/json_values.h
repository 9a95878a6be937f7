#pragma once
// Small conversions between the json values of the files and the fields of the
// objects.  The readers throw serialization::Error naming the key when a value
// is missing or of another kind.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Json.h"

namespace serialization::json_values {

inline Json text(const QString &s) { return Json(s.toStdString()); }
Json texts(const QStringList &list);
Json numbers(const std::vector<double> &list);
Json number_rows(const std::vector<std::vector<double>> &rows);
Json text_rows(const std::vector<QStringList> &rows);

// The member `key` of `object`; throws when absent or when `object` is no object.
const Json &member(const Json &object, const char *key);
bool has(const Json &object, const char *key);

QString to_text(const Json &value, const char *key);
double to_double(const Json &value, const char *key);  // integers accepted
int to_int(const Json &value, const char *key);        // integers only
bool to_bool(const Json &value, const char *key);
QStringList to_texts(const Json &value, const char *key);
std::vector<double> to_doubles(const Json &value, const char *key);
std::vector<std::vector<double>> to_double_rows(const Json &value, const char *key);
std::vector<QStringList> to_text_rows(const Json &value, const char *key);

// Stable sort by lower-cased name (full Unicode lower case), code point order.
bool name_less(const QString &a, const QString &b);

}  // namespace serialization::json_values
