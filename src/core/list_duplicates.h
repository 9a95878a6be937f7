#pragma once
// The values that occur more than once in a list, for the input checks that
// refuse repeats (parts chosen twice, repeated angles, names, criteria ...).
// Each repeated value comes back once; the order of the result is not defined,
// so a message that prints it may name the values in any order.
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Json.h"

namespace dorlent {

// Texts are the same only when identical, character for character.
QStringList list_duplicates(const QStringList &seq);
// Numbers are the same when equal (2 and 2.0 are one value).
std::vector<double> list_duplicates(const std::vector<double> &seq);
std::vector<int> list_duplicates(const std::vector<int> &seq);
// Mixed values as Python compares them: numbers (and booleans) by value, texts
// exactly, lists and objects element by element; a text never equals a number.
std::vector<Json> list_duplicates(const std::vector<Json> &seq);

// The printed form that messages append: ['x', 'y'] or [2.0, -4.5].
QString duplicates_text(const QStringList &values);
QString duplicates_text(const std::vector<double> &values);
QString duplicates_text(const std::vector<Json> &values);

}  // namespace dorlent
