// The values repeated in a list, each once; texts compared exactly, numbers by value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSet>

#include "core/list_duplicates.h"

namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Lists go through list_duplicates as texts, doubles, integers and mixed Json values, and
// duplicates_text turns such a result into one printed line. Results holding more than one value
// are compared without regard to their order. The table below covers the texts, where letter case
// and trailing blanks make two values different.
struct TextCase {
  const char *name;
  QStringList seq;
  QStringList repeated;
};
void PrintTo(const TextCase &c, std::ostream *os) {
  *os << c.name;
}

class TextDuplicates : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextDuplicates, EachRepeatedTextOnce) {
  const QStringList seq = GetParam().seq;
  const QStringList result = dorlent::list_duplicates(seq);
  EXPECT_EQ(QSet<QString>(result.begin(), result.end()),
            QSet<QString>(GetParam().repeated.begin(), GetParam().repeated.end()));
  // The sets above hide a value reported twice, so the sizes are compared too: for x, x, x a
  // result of x, x would fail here.
  EXPECT_EQ(result.size(), GetParam().repeated.size());
  EXPECT_EQ(seq, GetParam().seq);  // the input is not changed
}

INSTANTIATE_TEST_SUITE_P(Lists, TextDuplicates,
                         ::testing::Values(TextCase{"empty", {}, {}}, TextCase{"one", {"x"}, {}},
                                           TextCase{"distinct", {"x", "y", "z"}, {}},
                                           TextCase{"thrice", {"x", "x", "x"}, {"x"}},
                                           TextCase{
                                               "two_pairs", {"x", "y", "x", "y", "z"}, {"x", "y"}},
                                           TextCase{"case_counts", {"X", "x"}, {}},
                                           TextCase{"blank_counts", {"x", "x "}, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The integer 1 becomes 1.0 in the list of doubles, and 0.0 equals -0.0, so each pair counts as a
// repeat.
TEST(NumberDuplicates, EqualNumbersAreOneValue) {
  EXPECT_EQ(dorlent::list_duplicates(std::vector<double>{1.0, 1, 2.0}), std::vector<double>{1.0});
  EXPECT_THAT(dorlent::list_duplicates(std::vector<double>{0.0, -0.0, 3.5}),
              ::testing::ElementsAre(0.0));
  EXPECT_THAT(dorlent::list_duplicates(std::vector<int>{4, 5, 4, 4, 5}),
              UnorderedElementsAre(4, 5));
  // Mixed values: 2 and 2.0 are one value, the text "2" another.
  const auto mixed = dorlent::list_duplicates(std::vector<Json>{2, "2", 2.0, "a", "a", 3});
  // The two values are the number 2 and the text "a"; the text "2" and the number 3 occur once
  // each.
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_THAT(dorlent::list_duplicates(std::vector<Json>{}), IsEmpty());
}

// Texts are put in single quotes and whole doubles keep their ".0", also inside a mixed list; an
// empty list gives just the brackets.
TEST(DuplicatesText, PrintsAsPythonPrintsALists) {
  EXPECT_EQ(dorlent::duplicates_text(QStringList{"x", "y"}), "['x', 'y']");
  EXPECT_EQ(dorlent::duplicates_text(std::vector<double>{2.0, -4.5}), "[2.0, -4.5]");
  EXPECT_EQ(dorlent::duplicates_text(std::vector<Json>{2.0, "a"}), "[2.0, 'a']");
  EXPECT_EQ(dorlent::duplicates_text(QStringList{}), "[]");
}

}  // namespace
