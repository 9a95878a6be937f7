#pragma once
// Small conversions between the json values of the files and the fields of the
// objects.  The readers throw serialization::Error naming the key when a value
// is missing or of another kind.
#include <QString>
#include <QStringList>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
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

// An object made member by member, in order, for keys known to be distinct: no
// look-up per member and one allocation for the member list.
class ObjectBuilder {
 public:
  explicit ObjectBuilder(std::size_t capacity) : value_(Json::value_t::object) {
    members().reserve(capacity);
  }
  template <typename V>
  void add(const char *key, V &&v) {
    members().emplace_back(key, Json(std::forward<V>(v)));
  }
  void add(std::string key, Json v) { members().emplace_back(std::move(key), std::move(v)); }
  Json take() { return std::move(value_); }

 private:
  Json::object_t &members() { return value_.get_ref<Json::object_t &>(); }
  Json value_;
};

[[noreturn]] void throw_not_an_object();
[[noreturn]] void throw_missing(std::string_view key);

// The members of an entry whose keys are `keys`, found in one pass over the
// entry: a member in the expected place costs one comparison.  Throws like
// member() when the entry is no object.
template <std::size_t N>
class MemberIndex {
 public:
  MemberIndex(const Json &object, const std::array<std::string_view, N> &keys) : keys_(keys) {
    if (!object.is_object()) throw_not_an_object();
    slots_.fill(nullptr);
    std::size_t next = 0;
    for (const auto &[key, value] : object.get_ref<const Json::object_t &>()) {
      if (next < N && key == keys_[next]) {
        slots_[next++] = &value;
        continue;
      }
      for (std::size_t k = 0; k < N; ++k)
        if (key == keys_[k]) {
          slots_[k] = &value;
          next = k + 1;
          break;
        }
    }
  }
  // Null when the entry has no such member.
  const Json *find(std::size_t k) const { return slots_[k]; }
  bool has(std::size_t k) const { return slots_[k] != nullptr; }
  // Throws like member() when absent.
  const Json &at(std::size_t k) const {
    if (!slots_[k]) throw_missing(keys_[k]);
    return *slots_[k];
  }

 private:
  const std::array<std::string_view, N> &keys_;
  std::array<const Json *, N> slots_;
};
// Stable sort by lower-cased name (full Unicode lower case), code point order.
bool name_less(const QString &a, const QString &b);

}  // namespace serialization::json_values
