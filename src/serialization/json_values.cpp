/*
 * Builds json values from texts, numbers and lists, reads them back, and compares names for
 * sorting. The readers test the kind before they take a value, so a wrong one ends in an Error
 * that names the key. The list readers pass their own key down to the readers of the items, so a
 * bad item in a nested list is reported under the key of the whole list.
 */
#include "serialization/json_values.h"

#include <algorithm>
#include <limits>

#include "serialization/serialization.h"

namespace serialization::json_values {
namespace {
[[noreturn]] void wrong_kind(const char *key, const char *expected) {
  // Both texts go in with one arg() call, so a "%2" inside the key is not taken for a place to
  // fill.
  throw Error(QStringLiteral("the value of \"%1\" is not %2").arg(QString::fromUtf8(key), QString::fromUtf8(expected)));
}
}  // namespace

Json texts(const QStringList &list) {
  Json a = Json::array();
  // The room is reserved on the array inside the value, which saves regrowing it while the items
  // are added.
  a.get_ref<Json::array_t &>().reserve(static_cast<std::size_t>(list.size()));
  for (const QString &s : list) a.push_back(text(s));
  return a;
}

Json numbers(const std::vector<double> &list) {
  Json a = Json::array();
  a.get_ref<Json::array_t &>().reserve(list.size());
  for (double d : list) a.push_back(d);
  return a;
}

Json number_rows(const std::vector<std::vector<double>> &rows) {
  Json a = Json::array();
  for (const auto &row : rows) a.push_back(numbers(row));
  return a;
}

Json text_rows(const std::vector<QStringList> &rows) {
  Json a = Json::array();
  for (const auto &row : rows) a.push_back(texts(row));
  return a;
}

// Answers false for a value that is no object, where member() throws.
bool has(const Json &object, const char *key) { return object.is_object() && object.contains(key); }

void throw_not_an_object() {
  throw Error(QStringLiteral("an entry is not a json object"));
}

void throw_missing(std::string_view key) {
  // A string_view need not end in a null character, so its length is passed along.
  throw Error(QStringLiteral("the key \"%1\" is missing")
                  .arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))));
}

// The reference points into `object` and is valid as long as that member stays in place.
const Json &member(const Json &object, const char *key) {
  if (!object.is_object()) throw_not_an_object();
  auto it = object.find(key);
  if (it == object.end()) throw_missing(key);
  return *it;
}

QString to_text(const Json &value, const char *key) {
  if (!value.is_string()) wrong_kind(key, "a text");
  // Taken by reference to spare a copy; the explicit size keeps a null character inside the text.
  const std::string &s = value.get_ref<const std::string &>();
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

double to_double(const Json &value, const char *key) {
  if (!value.is_number()) wrong_kind(key, "a number");
  return value.get<double>();
}

int to_int(const Json &value, const char *key) {
  // 3.0 is refused here although to_double() accepts 3: the test looks at how the number is
  // stored, not at its value.
  if (!value.is_number_integer()) wrong_kind(key, "an integer");
  // Compared in 64 bits before narrowing: 3000000000 is above 2147483647 and is refused instead of
  // wrapping to a negative int.
  const auto v = value.get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    wrong_kind(key, "an integer in range");
  return static_cast<int>(v);
}

bool to_bool(const Json &value, const char *key) {
  if (!value.is_boolean()) wrong_kind(key, "true or false");
  return value.get<bool>();
}

QStringList to_texts(const Json &value, const char *key) {
  if (!value.is_array()) wrong_kind(key, "a list");
  QStringList out;
  for (const Json &v : value) out << to_text(v, key);
  return out;
}

std::vector<double> to_doubles(const Json &value, const char *key) {
  if (!value.is_array()) wrong_kind(key, "a list");
  std::vector<double> out;
  for (const Json &v : value) out.push_back(to_double(v, key));
  return out;
}

std::vector<std::vector<double>> to_double_rows(const Json &value, const char *key) {
  if (!value.is_array()) wrong_kind(key, "a list");
  std::vector<std::vector<double>> out;
  for (const Json &v : value) out.push_back(to_doubles(v, key));
  return out;
}

std::vector<QStringList> to_text_rows(const Json &value, const char *key) {
  if (!value.is_array()) wrong_kind(key, "a list");
  std::vector<QStringList> out;
  for (const Json &v : value) out.push_back(to_texts(v, key));
  return out;
}

// Compares code points because UTF-16 units order differently: U+1F600 starts with the unit D83D
// and would come before U+FF41, though its code point is larger. Names that differ just in case
// are equivalent, so a stable sort is needed to keep their order.
bool name_less(const QString &a, const QString &b) {
  const QList<uint> la = a.toLower().toUcs4();
  const QList<uint> lb = b.toLower().toUcs4();
  return std::lexicographical_compare(la.begin(), la.end(), lb.begin(), lb.end());
}

}  // namespace serialization::json_values
