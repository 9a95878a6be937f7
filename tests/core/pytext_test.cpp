/*
 * Checks that numbers and JSON values are turned into text, and text into numbers, as Python does
 * it. The expected results are mostly fixed tables fed to parameterized tests, and one test asks
 * python3 itself. Writing covers repr, str and fixed decimals; reading covers the rules of float()
 * and int(), including what they refuse. The parsers return whether the text was accepted and put
 * the number in an output argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/pytext.h"
#include "support/test_support.h"

namespace {

struct ReprCase {
  double value;
  const char *text;
};

// Shows the expected text in test listings instead of the bytes of the struct.
void PrintTo(const ReprCase &c, std::ostream *os) { *os << c.text; }

class PyReprTest : public ::testing::TestWithParam<ReprCase> {};

TEST_P(PyReprTest, WritesWhatPythonWrites) {
  EXPECT_EQ(pytext::repr(GetParam().value).toStdString(), GetParam().text);
}

// The table sits on the limits where repr changes notation: 0.0001 stays decimal but 1e-05 does
// not, and 9999999999999998.0 stays decimal but 1e16 becomes "1e+16". Exponents have at least two
// digits, whole floats keep ".0", and the digits are the fewest that read back as the same double,
// hence 0.30000000000000004.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PyReprTest,
    ::testing::Values(ReprCase{250.0, "250.0"}, ReprCase{1e-05, "1e-05"},
                      ReprCase{0.1 + 0.2, "0.30000000000000004"}, ReprCase{-0.0, "-0.0"},
                      ReprCase{0.0, "0.0"}, ReprCase{5.0, "5.0"}, ReprCase{0.0001, "0.0001"},
                      ReprCase{2.5e16, "2.5e+16"}, ReprCase{1e16, "1e+16"},
                      ReprCase{9999999999999998.0, "9999999999999998.0"},
                      ReprCase{0.0041 * 1000, "4.1000000000000005"},
                      ReprCase{1.633123935319537e+18, "1.633123935319537e+18"},
                      ReprCase{-16.404199475065617, "-16.404199475065617"},
                      ReprCase{1.47923265306122e-05, "1.47923265306122e-05"},
                      ReprCase{123456789.125, "123456789.125"}, ReprCase{1e22, "1e+22"},
                      ReprCase{5e-324, "5e-324"},
                      ReprCase{std::numeric_limits<double>::quiet_NaN(), "nan"},
                      ReprCase{std::numeric_limits<double>::infinity(), "inf"},
                      ReprCase{-std::numeric_limits<double>::infinity(), "-inf"}));

TEST(PyRepr, AgreesWithPythonOnAwkwardValues) {
  const QByteArray python = test_support::run_python(
      "import struct,sys\n"
      "vals=[0.1,1/3,2/3,1e-4,9.999e-5,123e15,1.5e-7,-2.0**60,3.14159e300,7e-310,"
      "100.0,1234567.0,0.007]\n"
      "print('\\n'.join(repr(v) for v in vals))\n");
  ASSERT_FALSE(python.isEmpty());
  // Must list the same 13 values in the same order as the script, since they are matched by
  // position. The long integer is -2 to the power 60, written out because C++ has no power
  // operator.
  const double values[] = {0.1, 1.0 / 3, 2.0 / 3, 1e-4, 9.999e-5, 123e15, 1.5e-7,
                           -1152921504606846976.0, 3.14159e300, 7e-310, 100.0, 1234567.0, 0.007};
  const QList<QByteArray> lines = python.trimmed().split('\n');
  // Stops before the loop, which would otherwise index past the end of a shorter list.
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(values)));
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(pytext::repr(values[i]).toStdString(), lines[i].toStdString());
}

TEST(PyStr, JsonValuesAsPythonPrintsThem) {
  // Strings inside a container are quoted as repr does it: single quotes normally, double quotes
  // when the text holds a single quote, as in "x'y". A string on its own is printed bare by str
  // and quoted by repr.
  const Json value = Json::parse(R"({"a": [1, 2.5, "x'y", null, true], "b": "it's"})");
  EXPECT_EQ(pytext::str(value).toStdString(),
            R"({'a': [1, 2.5, "x'y", None, True], 'b': "it's"})");
  EXPECT_EQ(pytext::str(Json("plain")).toStdString(), "plain");
  EXPECT_EQ(pytext::repr(Json("plain")).toStdString(), "'plain'");
}

TEST(PyFixed, RoundsTheBinaryValueLikePython) {
  EXPECT_EQ(pytext::format_fixed(2.675, 2).toStdString(), "2.67");  // 2.67499999...
  // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the even last digit wins.
  // -1.5 is a tie too and goes to -2.
  EXPECT_EQ(pytext::format_fixed(0.125, 2).toStdString(), "0.12");
  EXPECT_EQ(pytext::format_fixed(-1.5, 0).toStdString(), "-2");
  EXPECT_DOUBLE_EQ(pytext::round_half_even(2.5, 0), 2.0);
  EXPECT_DOUBLE_EQ(pytext::round_half_even(1.23456, 3), 1.235);
}

struct ParseCase {
  const char *text;
  bool ok;
  // Not looked at when ok is false, so the refused cases just hold 0.
  double value;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class PyFloatParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PyFloatParseTest, AcceptsWhatPythonFloatAccepts) {
  double out = 0;
  const auto &c = GetParam();
  // Stops on a wrong verdict, since the output is meaningful only after a success.
  ASSERT_EQ(pytext::parse_float(c.text, out), c.ok) << c.text;
  if (!c.ok) return;
  // NaN is unequal to everything, itself included, so it needs its own check.
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(out));
  } else {
    EXPECT_DOUBLE_EQ(out, c.value);
  }
}

// Surrounding blanks, a missing digit on one side of the point and single underscores between
// digits are accepted; a doubled underscore, hex and a decimal comma are not. A number too large
// for a double, such as 1e999, is accepted as infinity and not refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, PyFloatParseTest,
    ::testing::Values(ParseCase{"1.5", true, 1.5}, ParseCase{" 2 ", true, 2.0},
                      ParseCase{"-.5", true, -0.5}, ParseCase{"5.", true, 5.0},
                      ParseCase{"1e3", true, 1000.0}, ParseCase{"+1E-2", true, 0.01},
                      ParseCase{"1_000", true, 1000.0}, ParseCase{"1e999", true, INFINITY},
                      ParseCase{"NaN", true, NAN}, ParseCase{"-Infinity", true, -INFINITY},
                      ParseCase{"", false, 0}, ParseCase{"1,5", false, 0},
                      ParseCase{"abc", false, 0}, ParseCase{"1__0", false, 0},
                      ParseCase{"0x10", false, 0}, ParseCase{".", false, 0},
                      ParseCase{"1e", false, 0}));

TEST(PyIntParse, AcceptsWhatPythonIntAccepts) {
  std::int64_t out = 0;
  EXPECT_TRUE(pytext::parse_int(" -42 ", out));
  EXPECT_EQ(out, -42);
  EXPECT_TRUE(pytext::parse_int("+7", out));
  EXPECT_EQ(out, 7);
  // A whole value is not enough: "4.0" and "1e3" are refused because of their form, although the
  // float parser above takes "1e3" as 1000.
  EXPECT_FALSE(pytext::parse_int("4.0", out));
  EXPECT_FALSE(pytext::parse_int("", out));
  EXPECT_FALSE(pytext::parse_int("1e3", out));
}

}  // namespace
