/*
 * Finds the values that occur more than once in a list and prints such lists for messages. Each
 * list_duplicates overload turns its elements into hashable keys and hands them to
 * repeated_values, which compares the keys but returns the elements themselves. The json overload
 * builds its keys as text with canonical_key.
 */
#include "core/list_duplicates.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

#include "core/pytext.h"

namespace dorlent {

namespace {

// One pass with the values seen and the values repeated; the result keeps the
// order in which values were first found repeated.
template <typename T, typename Key, typename KeyOf>
std::vector<T> repeated_values(const std::vector<T> &seq, KeyOf key_of) {
  std::unordered_set<Key> seen, repeated;
  std::vector<T> result;
  for (const T &value : seq) {
    const Key key = key_of(value);
    // The first insert fails from the second occurrence on, and the second insert succeeds once
    // per key: 3, 5, 5, 3, 5 gives 5, 3.
    if (!seen.insert(key).second && repeated.insert(key).second) result.push_back(value);
  }
  return result;
}

// A text that is equal for exactly the values Python holds equal.
std::string canonical_key(const Json &value) {
  // 1, 1.0 and true share one key, while the leading "n" or "s" keeps the number 1 apart from the
  // text "1".
  if (value.is_boolean() || value.is_number()) {
    double number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
    if (number == 0.0) number = 0.0;  // -0.0 == 0.0
    return "n" + pytext::repr_std(number);
  }
  if (value.is_string()) return "s" + value.dump();
  if (value.is_array()) {
    std::string key = "[";
    for (const Json &item : value) key += canonical_key(item) + ",";
    return key + "]";
  }
  if (value.is_object()) {
    // The map sorts the members by name, so two objects that differ only in member order get the
    // same key.
    std::map<std::string, std::string> members;
    for (auto it = value.begin(); it != value.end(); ++it) members[it.key()] = canonical_key(*it);
    std::string key = "{";
    for (const auto &[k, v] : members) key += Json(k).dump() + ":" + v + ",";
    return key + "}";
  }
  return "null";
}

}  // namespace

QStringList list_duplicates(const QStringList &seq) {
  const std::vector<QString> values(seq.begin(), seq.end());
  const auto result = repeated_values<QString, std::u16string>(
      values, [](const QString &s) { return s.toStdU16String(); });
  return QStringList(result.begin(), result.end());
}

std::vector<double> list_duplicates(const std::vector<double> &seq) {
  // Only the key loses the sign of zero: 0.0, -0.0 gives back -0.0, the element found at the
  // second occurrence.
  return repeated_values<double, double>(seq, [](double d) { return d == 0.0 ? 0.0 : d; });
}

std::vector<int> list_duplicates(const std::vector<int> &seq) {
  return repeated_values<int, int>(seq, [](int i) { return i; });
}

std::vector<Json> list_duplicates(const std::vector<Json> &seq) {
  return repeated_values<Json, std::string>(seq, canonical_key);
}

QString duplicates_text(const QStringList &values) {
  QStringList items;
  for (const QString &v : values) items << pytext::repr_string(v);
  return "[" + items.join(", ") + "]";
}

QString duplicates_text(const std::vector<double> &values) {
  QStringList items;
  for (double v : values) items << pytext::repr(v);
  return "[" + items.join(", ") + "]";
}

QString duplicates_text(const std::vector<Json> &values) {
  return pytext::repr(Json(values));
}

}  // namespace dorlent
