/*
 * Checks unit conversions, the short text form of numbers and the checks on typed input, mostly as
 * tables of cases run by a few parameterized tests. A case holds its input, or a closure that
 * makes the call, together with the exact text or result expected. Conversions are compared by
 * their number text, which pins the double to its last digit. Failed conversions are also followed
 * into the release log, for which each test gets a data directory of its own. One test runs Python
 * and compares its formatting with the result here.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>

#include "core/Journex.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "support/test_support.h"

using dorlent::CheckResult;
using dorlent::ConversionResult;

namespace {

// NaN is unequal to itself, so the cases that use it compare texts, where "nan" matches "nan".
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// Readable ctest names from a case's own text.
std::string test_name(const std::string &text) {
  // The unsigned char matters: std::isalnum must not be given a negative value, which a byte of
  // "°" could be as a plain char. Each byte outside letters and digits becomes one underscore, so
  // "0.125, 2" turns into "0_125__2". Different texts can end up the same, so the callers put the
  // case's index in front.
  std::string out;
  for (unsigned char c : text) out += std::isalnum(c) ? static_cast<char>(c) : '_';
  return out;
}

using Conversion = ConversionResult (*)(double, const QString &, const QString &);

// Turns the name in a case into the function to call, which works because all nine conversions
// have one signature. A misspelt name makes at() throw std::out_of_range, so the case fails
// instead of testing nothing.
Conversion conversion(const std::string &quantity) {
  static const std::map<std::string, Conversion> functions{
      {"length", dorlent::length_unit_conversion},
      {"area", dorlent::area_unit_conversion},
      {"velocity", dorlent::velocity_unit_conversion},
      {"mass", dorlent::mass_unit_conversion},
      {"mass_flow_rate", dorlent::mass_flow_rate_unit_conversion},
      {"power", dorlent::power_unit_conversion},
      {"density", dorlent::density_unit_conversion},
      {"viscokin", dorlent::viscokin_unit_conversion},
      {"angle", dorlent::angle_unit_conversion},
  };
  return functions.at(quantity);
}

// ---------------------------------------------------------------------------
// Unit conversions
// ---------------------------------------------------------------------------

struct ConversionCase {
  // A key of the table in conversion(); it is also used as part of the test's name.
  const char *quantity;
  double value;
  // The units are UTF-8 bytes and are converted with fromUtf8 at the call, which keeps signs such
  // as ² and ° intact.
  const char *from;
  const char *to;
  const char *expected;  // the exact double, as Python's repr writes it
};

// Shows a failing case as, for example, "length 1 ft -> in" instead of the bytes of the struct.
void PrintTo(const ConversionCase &c, std::ostream *os) {
  *os << c.quantity << " " << c.value << " " << c.from << " -> " << c.to;
}

class UnitConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// The text is the shortest one that reads back as the same double, so equal texts mean equal
// doubles, and NaN can be compared too. A formula that multiplies in another order can change the
// last digit and fail here.
TEST_P(UnitConversionTest, GivesTheExactDoubleOfThePairsFormula) {
  const ConversionCase &c = GetParam();
  const ConversionResult result =
      conversion(c.quantity)(c.value, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
  // Stops here on a failed conversion, whose text would be the error text and not a number.
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.text().toStdString(), c.expected);
}

// The index keeps names unique, since a quantity occurs in many rows. The quantities consist of
// letters and underscores, so they need no cleaning by test_name().
std::string conversion_case_name(const ::testing::TestParamInfo<ConversionCase> &info) {
  return std::to_string(info.index) + "_" + info.param.quantity;
}

// Every pair of every table, for a value whose digits show the order of the operations.
const ConversionCase every_pair[] = {
    {"length", 67.558, "in", "in", "67.558"},
    {"length", 67.558, "in", "mm", "1715.9732000000001"},
    {"length", 67.558, "in", "m", "1.7159732"},
    {"length", 67.558, "in", "ft", "5.629833333333334"},
    {"length", 67.558, "in", "km", "0.0017159732000000003"},
    {"length", 67.558, "in", "naut. miles", "0.0009265579700000001"},
    {"length", 67.558, "mm", "in", "2.6597637795275593"},
    {"length", 67.558, "mm", "mm", "67.558"},
    {"length", 67.558, "mm", "m", "0.067558"},
    {"length", 67.558, "mm", "ft", "0.2216469816272966"},
    {"length", 67.558, "mm", "km", "6.7558e-05"},
    {"length", 67.558, "mm", "naut. miles", "3.648132e-05"},
    {"length", 67.558, "m", "in", "2659.7637795275596"},
    {"length", 67.558, "m", "mm", "67558.0"},
    {"length", 67.558, "m", "m", "67.558"},
    {"length", 67.558, "m", "ft", "221.6469816272966"},
    {"length", 67.558, "m", "km", "0.067558"},
    {"length", 67.558, "m", "naut. miles", "0.036481320000000005"},
    {"length", 67.558, "ft", "in", "810.6960000000001"},
    {"length", 67.558, "ft", "mm", "20591.678400000004"},
    {"length", 67.558, "ft", "m", "20.591678400000003"},
    {"length", 67.558, "ft", "ft", "67.558"},
    {"length", 67.558, "ft", "km", "0.0205916784"},
    {"length", 67.558, "ft", "naut. miles", "0.0111186145704"},
    {"length", 67.558, "km", "in", "2659763.7795275594"},
    {"length", 67.558, "km", "mm", "67558000.0"},
    {"length", 67.558, "km", "m", "67558.0"},
    {"length", 67.558, "km", "ft", "221646.9816272966"},
    {"length", 67.558, "km", "km", "67.558"},
    {"length", 67.558, "km", "naut. miles", "36.481320000000004"},
    {"length", 67.558, "naut. miles", "in", "4925884.828360001"},
    {"length", 67.558, "naut. miles", "mm", "125117416.0"},
    {"length", 67.558, "naut. miles", "m", "125117.41600000001"},
    {"length", 67.558, "naut. miles", "ft", "410490.3798440001"},
    {"length", 67.558, "naut. miles", "km", "125.11741600000002"},
    {"length", 67.558, "naut. miles", "naut. miles", "67.558"},
    {"area", 67.558, "in²", "in²", "67.558"},
    {"area", 67.558, "in²", "mm²", "43585.719280000005"},
    {"area", 67.558, "in²", "m²", "0.04358571928"},
    {"area", 67.558, "in²", "ft²", "0.4691527777777778"},
    {"area", 67.558, "mm²", "in²", "0.10471510943021888"},
    {"area", 67.558, "mm²", "mm²", "67.558"},
    {"area", 67.558, "mm²", "m²", "6.7558e-05"},
    {"area", 67.558, "mm²", "ft²", "0.0007271882599320756"},
    {"area", 67.558, "m²", "in²", "104715.10943021889"},
    {"area", 67.558, "m²", "mm²", "67558000.0"},
    {"area", 67.558, "m²", "m²", "67.558"},
    {"area", 67.558, "m²", "ft²", "727.1882599320754"},
    {"area", 67.558, "ft²", "in²", "9728.352"},
    {"area", 67.558, "ft²", "mm²", "6276343.57632"},
    {"area", 67.558, "ft²", "m²", "6.276343576320001"},
    {"area", 67.558, "ft²", "ft²", "67.558"},
    {"velocity", 67.558, "m/s", "m/s", "67.558"},
    {"velocity", 67.558, "m/s", "kph", "243.20880000000002"},
    {"velocity", 67.558, "m/s", "mph", "151.122922288"},
    {"velocity", 67.558, "m/s", "kn", "131.322212952"},
    {"velocity", 67.558, "m/s", "ft/min", "13298.818897638648"},
    {"velocity", 67.558, "kph", "m/s", "18.766111111111112"},
    {"velocity", 67.558, "kph", "kph", "67.558"},
    {"velocity", 67.558, "kph", "mph", "41.97859552960001"},
    {"velocity", 67.558, "kph", "kn", "36.478381227"},
    {"velocity", 67.558, "kph", "ft/min", "3694.1163604559306"},
    {"velocity", 67.558, "mph", "m/s", "30.201128320000002"},
    {"velocity", 67.558, "mph", "kph", "108.72406195200001"},
    {"velocity", 67.558, "mph", "mph", "67.558"},
    {"velocity", 67.558, "mph", "kn", "58.706267096400005"},
    {"velocity", 67.558, "mph", "ft/min", "5945.104000000001"},
    {"velocity", 67.558, "kn", "m/s", "34.75484658233892"},
    {"velocity", 67.558, "kn", "kph", "125.11748631602734"},
    {"velocity", 67.558, "kn", "mph", "77.74439748494723"},
    {"velocity", 67.558, "kn", "kn", "67.558"},
    {"velocity", 67.558, "kn", "ft/min", "6841.503499564465"},
    {"velocity", 67.558, "ft/min", "m/s", "0.34319463999997807"},
    {"velocity", 67.558, "ft/min", "kph", "1.23550070399967"},
    {"velocity", 67.558, "ft/min", "mph", "0.7677045454545456"},
    {"velocity", 67.558, "ft/min", "kn", "0.6671170107989499"},
    {"velocity", 67.558, "ft/min", "ft/min", "67.558"},
    {"mass", 67.558, "kg", "kg", "67.558"},
    {"mass", 67.558, "kg", "lbs", "148.93992063400003"},
    {"mass", 67.558, "lbs", "kg", "30.64378807623798"},
    {"mass", 67.558, "lbs", "lbs", "67.558"},
    {"mass_flow_rate", 67.558, "kg/s", "kg/s", "67.558"},
    {"mass_flow_rate", 67.558, "kg/s", "lbs/s", "148.93992063400003"},
    {"mass_flow_rate", 67.558, "kg/s", "kg/min", "4053.4800000000005"},
    {"mass_flow_rate", 67.558, "kg/s", "lbs/min", "8936.39523804"},
    {"mass_flow_rate", 67.558, "lbs/s", "kg/s", "30.64378807623798"},
    {"mass_flow_rate", 67.558, "lbs/s", "lbs/s", "67.558"},
    {"mass_flow_rate", 67.558, "lbs/s", "kg/min", "1838.6272845868561"},
    {"mass_flow_rate", 67.558, "lbs/s", "lbs/min", "4053.4800000000005"},
    {"mass_flow_rate", 67.558, "kg/min", "kg/s", "1.1259666666666668"},
    {"mass_flow_rate", 67.558, "kg/min", "lbs/s", "2.4823320330860006"},
    {"mass_flow_rate", 67.558, "kg/min", "kg/min", "67.558"},
    {"mass_flow_rate", 67.558, "kg/min", "lbs/min", "148.93992063400003"},
    {"mass_flow_rate", 67.558, "lbs/min", "kg/s", "0.510729801270633"},
    {"mass_flow_rate", 67.558, "lbs/min", "lbs/s", "1.1259666666666668"},
    {"mass_flow_rate", 67.558, "lbs/min", "kg/min", "30.64378807623798"},
    {"mass_flow_rate", 67.558, "lbs/min", "lbs/min", "67.558"},
    {"power", 67.558, "W", "W", "67.558"},
    {"power", 67.558, "W", "kW", "0.067558"},
    {"power", 67.558, "W", "HP", "0.090596764276"},
    {"power", 67.558, "kW", "W", "67558.0"},
    {"power", 67.558, "kW", "kW", "67.558"},
    {"power", 67.558, "kW", "HP", "90.596764276"},
    {"power", 67.558, "HP", "W", "50377.9952901593"},
    {"power", 67.558, "HP", "kW", "50.377995290159305"},
    {"power", 67.558, "HP", "HP", "67.558"},
    {"density", 67.558, "kg/m³", "kg/m³", "67.558"},
    {"density", 67.558, "kg/m³", "lb/ft³", "4.217508189238"},
    {"density", 67.558, "lb/ft³", "kg/m³", "1082.1753412705568"},
    {"density", 67.558, "lb/ft³", "lb/ft³", "67.558"},
    {"viscokin", 67.558, "m²/s", "m²/s", "67.558"},
    {"viscokin", 67.558, "m²/s", "cSt", "67558000.0"},
    {"viscokin", 67.558, "m²/s", "ft²/s", "727.1882599516861"},
    {"viscokin", 67.558, "cSt", "m²/s", "6.7558e-05"},
    {"viscokin", 67.558, "cSt", "cSt", "67.558"},
    {"viscokin", 67.558, "cSt", "ft²/s", "0.0007271943120000001"},
    {"viscokin", 67.558, "ft²/s", "m²/s", "6.276343576150742"},
    {"viscokin", 67.558, "ft²/s", "cSt", "6276291.341508733"},
    {"viscokin", 67.558, "ft²/s", "ft²/s", "67.558"},
    {"angle", 67.558, "°", "%", "242.11428542348145"},
    {"angle", 67.558, "%", "°", "34.042173598185194"},
    {"angle", 67.558, "°", "°", "67.558"},
    {"angle", 67.558, "%", "%", "67.558"},
};

// Each quantity has a row for every ordered pair of its units, so the six lengths give 36. The two
// directions of a pair need not be inverses: metres to nautical miles multiplies by 0.00054, so
// 67.558 m gives about 0.03648, while the way back uses 1852. A factor made more exact would
// therefore fail here. A unit converted to itself must give the value back unchanged.
INSTANTIATE_TEST_SUITE_P(EveryPair, UnitConversionTest, ::testing::ValuesIn(every_pair),
                         conversion_case_name);

// Values that stored data and the screens rely on, approximations included.
INSTANTIATE_TEST_SUITE_P(
    KnownValues, UnitConversionTest,
    ::testing::Values(ConversionCase{"length", 3, "m", "m", "3.0"},
                      ConversionCase{"length", 1, "ft", "in", "12.0"},
                      ConversionCase{"length", 12, "in", "ft", "1.0"},
                      ConversionCase{"velocity", 1, "mph", "ft/min", "88.0"},
                      ConversionCase{"length", 1, "km", "in", "39370.07874015748"},
                      ConversionCase{"length", 1, "naut. miles", "in", "72913.42"},
                      ConversionCase{"length", 1852, "m", "naut. miles", "1.00008"},
                      ConversionCase{"length", 1, "m", "in", "39.37007874015748"},
                      ConversionCase{"length", 0.25, "m", "mm", "250.0"},
                      ConversionCase{"length", 1.5, "m", "ft", "4.921259842519685"},
                      ConversionCase{"area", 1, "m²", "in²", "1550.0031000062002"},
                      ConversionCase{"area", 1, "in²", "m²", "0.00064516"},
                      ConversionCase{"power", 1000, "W", "HP", "1.341022"},
                      ConversionCase{"angle", 45, "°", "%", "99.99999999999999"},
                      ConversionCase{"angle", 90, "°", "%", "1.633123935319537e+18"},
                      ConversionCase{"angle", 100, "%", "°", "45.0"},
                      ConversionCase{"length", -5, "m", "ft", "-16.404199475065617"},
                      ConversionCase{"length", 0, "m", "ft", "0.0"},
                      ConversionCase{"length", nan_value, "m", "ft", "nan"},
                      ConversionCase{"length", -inf_value, "km", "m", "-inf"}),
    conversion_case_name);

// Each test logs into a data directory of its own, as a fresh program would.
class ConversionErrorTest : public ::testing::Test {
 protected:
  // The variable is set before the loggers are reset, so that the next line logged goes to this
  // test's directory. Without that, lines from an earlier test could be counted in
  // release_lines().
  void SetUp() override {
    old_dir_ = qgetenv("NIMBREL_DATA_DIR");
    qputenv("NIMBREL_DATA_DIR", dir_.path().toUtf8());
    journex::reset_loggers_for_tests();
  }
  // The loggers are reset while the temporary directory still exists; it is removed later, when
  // the fixture object is destroyed.
  void TearDown() override {
    journex::reset_loggers_for_tests();
    qputenv("NIMBREL_DATA_DIR", old_dir_);
  }
  QStringList release_lines() const {
    // The text is decoded as UTF-8 because the logged units contain signs such as ² and °.
    const QString text = QString::fromUtf8(
        test_support::read_file(dir_.path() + "/userdata/logs/nimbrel-release.log"));
    // Each line ends in a line feed, which would leave an empty last part; skipping empty parts
    // makes the count equal the number of lines logged.
    return text.split('\n', Qt::SkipEmptyParts);
  }
  // Being a member, it gives a new and empty directory to each test, so a line count starts from
  // zero.
  QTemporaryDir dir_;
  QByteArray old_dir_;
};

struct ErrorCase {
  const char *quantity;
  // The message shows it as a Python float, so the 12 of a case is logged as 12.0.
  double value;
  const char *from;
  const char *to;
  const char *message;  // the logged message, after the line's prefix
};

// The units are put in quotes so that an empty one, or one with a blank at its end such as 'm ',
// can be seen.
void PrintTo(const ErrorCase &c, std::ostream *os) {
  *os << c.quantity << " '" << c.from << "' -> '" << c.to << "'";
}

// The log directory comes from the plain fixture and the parameter from WithParamInterface. In
// this way the TEST_F below and these cases share one set-up.
class ConversionErrorCaseTest : public ConversionErrorTest,
                                public ::testing::WithParamInterface<ErrorCase> {};

// A failed conversion has two effects to keep together: the caller gets a result without a number,
// and one line is logged. If two lines were logged, or none, the count below would fail.
TEST_P(ConversionErrorCaseTest, LogsOneErrorLineAndGivesConversionError) {
  const ErrorCase &c = GetParam();
  const ConversionResult result =
      conversion(c.quantity)(c.value, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.text().toStdString(), "Conversion Error");
  // The formatting step must pass the error text through unchanged, so a screen that formats a
  // result shows the error and not a number.
  EXPECT_EQ(dorlent::float_to_string(result).toStdString(), "Conversion Error");
  const QStringList lines = release_lines();
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  // Just the end of the line is compared, from the logger's name on; what stands before it is left
  // open.
  EXPECT_TRUE(lines[0].endsWith(" - dorlent - ERROR - " + QString::fromUtf8(c.message)))
      << lines[0].toStdString();
}

// Units are matched exactly: "KM", "w", "m " with a blank and "m2" without the raised sign are all
// unknown. One unknown unit is enough, on either side. In the first row both units exist, but kg
// is not a length. The blanks around an empty or padded unit stay in the message, which explains
// the double blanks in some rows.
INSTANTIATE_TEST_SUITE_P(
    UnknownUnits, ConversionErrorCaseTest,
    ::testing::Values(
        ErrorCase{"length", 12, "m", "kg", "Conversion error : could not convert : 12.0 m to kg"},
        ErrorCase{"length", 12, "KM", "m", "Conversion error : could not convert : 12.0 KM to m"},
        ErrorCase{"length", 12, "m ", "ft", "Conversion error : could not convert : 12.0 m  to ft"},
        ErrorCase{"length", 1e-05, "", "m", "Conversion error : could not convert : 1e-05  to m"},
        ErrorCase{"length", nan_value, "m", "mi",
                  "Conversion error : could not convert : nan m to mi"},
        ErrorCase{"area", 2.5, "m", "m²", "Conversion error : could not convert : 2.5 m to m²"},
        ErrorCase{"area", 2.5, "m2", "m²", "Conversion error : could not convert : 2.5 m2 to m²"},
        ErrorCase{"velocity", 3, "km/h", "m/s",
                  "Conversion error : could not convert : 3.0 km/h to m/s"},
        ErrorCase{"mass", 3, "kg", "lb", "Conversion error : could not convert : 3.0 kg to lb"},
        ErrorCase{"mass_flow_rate", 3, "kg/h", "kg/s",
                  "Conversion error : could not convert : 3.0 kg/h to kg/s"},
        ErrorCase{"power", -1, "w", "kW", "Conversion error : could not convert : -1.0 w to kW"},
        ErrorCase{"density", 1.225, "kg/m3", "lb/ft³",
                  "Conversion error : could not convert : 1.225 kg/m3 to lb/ft³"},
        ErrorCase{"viscokin", 1.47923265306122e-05, "m²/s", "St",
                  "Conversion error : could not convert : 1.47923265306122e-05 m²/s to St"},
        ErrorCase{"angle", 10, "deg", "%", "Conversion error : could not convert : 10.0 deg to %"},
        ErrorCase{"angle", 10, "°", "rad", "Conversion error : could not convert : 10.0 ° to rad"}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) {
      return std::to_string(info.index) + "_" + info.param.quantity;
    });

// Covers a real conversion and one from a unit to itself, as neither may leave a line in the log.
TEST_F(ConversionErrorTest, SuccessfulConversionsLogNothing) {
  EXPECT_TRUE(dorlent::length_unit_conversion(1, "m", "ft").ok());
  EXPECT_TRUE(dorlent::angle_unit_conversion(1, "%", "%").ok());
  EXPECT_TRUE(release_lines().isEmpty());
}

// A result built without a value is the failed one. It gives the error text as text and as JSON,
// and value_or() returns the number handed in, here -1.0.
TEST(ConversionResultText, IsThePythonNumberTextOrTheErrorText) {
  EXPECT_EQ(ConversionResult{12.0}.text().toStdString(), "12.0");
  EXPECT_EQ(ConversionResult{1e-05}.text().toStdString(), "1e-05");
  EXPECT_EQ(ConversionResult{}.text().toStdString(), "Conversion Error");
  EXPECT_EQ(ConversionResult{2.5}.to_json(), Json(2.5));
  EXPECT_EQ(ConversionResult{}.to_json(), Json("Conversion Error"));
  EXPECT_EQ(ConversionResult{}.value_or(-1.0), -1.0);
  // The product is formatted with the default of four decimals, so a rounding error far behind the
  // point does not show.
  EXPECT_EQ(dorlent::float_to_string(ConversionResult{0.0041 * 1000}).toStdString(), "4.1");
}

// ---------------------------------------------------------------------------
// float_to_string
// ---------------------------------------------------------------------------

struct FloatTextCase {
  // The source text of the arguments, filled in by the FTS macro; test_name() makes it fit for a
  // test name.
  const char *name;
  // A closure and not a value, because the cases call float_to_string with different argument
  // types: floating-point numbers, integers, text, JSON and conversion results.
  std::function<QString()> call;
  const char *expected;
};

void PrintTo(const FloatTextCase &c, std::ostream *os) {
  *os << c.name;
}

class FloatToStringTest : public ::testing::TestWithParam<FloatTextCase> {};

// The call is made here, inside the test, so an exception from it fails this one case and not the
// set-up of the table.
TEST_P(FloatToStringTest, WritesTheShortText) {
  EXPECT_EQ(GetParam().call().toStdString(), GetParam().expected);
}

// Builds a case from the expected text and the arguments of the call. The arguments are used
// twice, as text for the name and as code in the closure, so the two cannot drift apart. Being
// variadic, it lets the optional number of decimals through.
#define FTS(expected, ...)                                                       \
  FloatTextCase {                                                                \
#__VA_ARGS__, [] { return dorlent::float_to_string(__VA_ARGS__); }, expected \
  }

// Digits are rounded from the exact binary value, and ties go to the even digit: 0.125 gives 0.12,
// 0.375 gives 0.38, and 2.675, stored slightly lower, gives 2.67. Zeros are stripped behind the
// point and not from whole numbers, so 20.0 with no decimals stays 20. A value that rounds to -0
// is written as 0. The 17-digit integer ends in 8 instead of 7 because it passes through a double,
// which cannot hold it exactly.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToStringTest,
    ::testing::Values(FTS("1.6667", 1.6666666666666667), FTS("-0.0014", -0.0014158),
                      FTS("0", -0.000014158), FTS("100", 100.0), FTS("0", 0.0), FTS("0", -0.0),
                      FTS("12", 12), FTS("100", 100), FTS("0.0001", 0.00005),
                      FTS("10000000000000000", 1e16), FTS("2.5", 2.5), FTS("0", -0.00001),
                      FTS("1250", 1250.0), FTS("4.101", 4.10104986), FTS("nan", nan_value),
                      FTS("inf", inf_value), FTS("-inf", -inf_value), FTS("0.12", 0.125, 2),
                      FTS("0.38", 0.375, 2), FTS("2.67", 2.675, 2), FTS("123456.79", 123456.789, 2),
                      FTS("0", -0.0014158, 2), FTS("4.1", 0.0041 * 1000),
                      FTS("12345678901234568", std::int64_t{12345678901234567}), FTS("-7", -7L, 2),
                      FTS("20", 20.0, 0), FTS("2", 2.5, 0), FTS("0", -0.4, 0), FTS("TBD", "TBD"),
                      FTS("NA", QString("NA")), FTS("", ""),
                      FTS("Conversion Error", ConversionResult{}),
                      FTS("0.3048", ConversionResult{0.3048}), FTS("2.5", Json(2.5)),
                      FTS("100", Json(100)), FTS("TBD", Json("TBD")), FTS("1", Json(true))),
    [](const ::testing::TestParamInfo<FloatTextCase> &info) {
      // Two argument texts can become the same name, as "0.0" and "-0.0" nearly do, so the index
      // goes first.
      return std::to_string(info.index) + "_" + test_name(info.param.name);
    });

#undef FTS

// Numbers, text and even true are accepted as JSON in the table above; null and arrays have no
// short text and must throw instead of giving an empty or made-up one.
TEST(FloatToString, RefusesJsonThatIsNeitherNumberNorText) {
  EXPECT_THROW(dorlent::float_to_string(Json(nullptr)), std::invalid_argument);
  EXPECT_THROW(dorlent::float_to_string(Json::array({1, 2})), std::invalid_argument);
}

// Python's own formatting serves as the reference here, so the expected texts are not typed by
// hand. The test needs a Python that run_python can start.
TEST(FloatToString, AgreesWithPythonsFixedFormatThenStrip) {
  // The values sit at awkward places: 99.999951 becomes 100 with four decimals, -1e-10 would come
  // out as -0, 0.00015 and 0.00025 lie near a tie, and 1.5e300 has hundreds of digits before the
  // point.
  const double values[] = {0.1,        1.0 / 3,   2.0 / 3,  -2.5e-5, 0.00015, 0.00025,
                           1234.56785, 1e-10,     -1e-10,   5e15,    1.5e300, 0.30000000000000004,
                           -123.45,    99.999951, 0.999995, 7.0};
  QStringList lines;
  // The repr text reads back as the same double, so Python works on exactly the value that is
  // formatted here.
  for (double v : values) lines << pytext::repr(v);
  const QByteArray python = test_support::run_python(
      "import sys\n"
      "for d in (4, 2, 6):\n"
      "  for t in sys.argv[1:]:\n"
      "    s = ('%.' + str(d) + 'f') % float(t)\n"
      "    s = s.rstrip('0').rstrip('.')\n"
      "    print('0' if s == '-0' else s)\n",
      lines);
  // No output would mean that the script did not run, and the comparison below would have nothing
  // to compare with.
  ASSERT_FALSE(python.isEmpty());
  // The final line feed is trimmed away first, since it would add an empty entry and upset the
  // count.
  const QList<QByteArray> expected = python.trimmed().split('\n');
  // Three numbers of decimals times 16 values make 48 lines. Checking this first keeps
  // expected[i++] within the list.
  ASSERT_EQ(expected.size(), static_cast<qsizetype>(3 * std::size(values)));
  int i = 0;
  // The loops must run as in the script, decimals outside and values inside, with the same 4, 2,
  // 6. Zero decimals cannot be added to both lists as they stand: the script would strip the zero
  // of "20" and give "2", while the table above expects "20".
  for (int d : {4, 2, 6})
    for (double v : values)
      EXPECT_EQ(dorlent::float_to_string(v, d).toStdString(), expected[i++].toStdString())
          << pytext::repr(v).toStdString() << " with " << d << " decimals";
}

// ---------------------------------------------------------------------------
// Input checks
// ---------------------------------------------------------------------------

const char *const empty_text = "Error : input is empty";
// Two checks share this text but not the limit: check_name refuses 30 characters, whereas
// check_title accepts 30 and refuses 31.
const char *const length30_text = "Error : input should be less than 30 characters";
// Contains ° and ², so it has to go through u8() to compare equal; refused() does that.
const char *const name_chars_text =
    "Error : only letters, numbers and ° % = + - _ @ ² are accepted. (no spaces, and no accents)";
const char *const name_dash_text = "Error : a name cannot start with -";
const char *const pid_chars_text =
    "Error : only letters, numbers and - are accepted. (no spaces, and no accents)";
const char *const pid_start_text = "Error : a part name must always start with a letter.";
const char *const length1000_text = "Error : input should be less than 1000 characters";
// Titles have their own text for empty input, different from the one that names and part names
// use.
const char *const title_empty_text = "Error : input cannot be empty.";
const char *const new_lines_text = "Error : input should not contain any new lines";
const char *const decimal_text =
    "Error : input must be decimal number with . as the decimal separator.";
const char *const positive_text = "Error : input must be strictly superior to 0.";
// Ends in a blank because the bound follows it, written as a Python float: a bound of 0 reads
// "0.0". A value equal to the bound is accepted all the same.
const char *const more_than = "Error : out of bounds value. It should be more than ";
const char *const less_than = "Error : out of bounds value. It should be less than ";
const char *const integer_text = "Error : input cannot be interpreted as an integer number.";
// The integer check words its bounds differently from the two float checks, though both kinds
// accept a value on the bound.
const char *const superior_to = "Error : out of bounds value. It should be equal or superior to ";
const char *const inferior_to = "Error : out of bounds value. It should be equal or inferior to ";

// Handed to each check in the tables and expected back unchanged in the result, its last blank
// included.
const QString label = "input label ";

QString u8(const char *text) {
  return QString::fromUtf8(text);
}
// Counts in characters and not bytes: 29 times "°" is 29 characters but 58 bytes in UTF-8. The
// length cases rely on this difference.
QString repeat(const char *text, int n) {
  return u8(text).repeated(n);
}

// The type of the payload is part of the comparison. An integer 12 and a double 12.0 are different
// alternatives of the variant, so the cases write std::int64_t{12} or 1000.0 on purpose.
CheckResult accepted(CheckResult::Payload payload) {
  return {true, label, std::move(payload)};
}
// A refused result carries the message in the payload, in the place where an accepted one has its
// value.
CheckResult refused(const QString &text) {
  return {false, label, text};
}
// For messages that end in a bound: refused(more_than, "0.0") gives "... It should be more than
// 0.0". The bound is typed by hand, so the tables also fix how the checks write numbers.
CheckResult refused(const char *text, const char *bound = "") {
  return refused(u8(text) + bound);
}

struct CheckCase {
  std::string name;
  // Holds the check together with its arguments, so checks with different parameters fit into one
  // table type and one test.
  std::function<CheckResult()> call;
  CheckResult expected;
};

// Prints just the name; the results themselves are shown by the PrintTo for CheckResult below.
void PrintTo(const CheckCase &c, std::ostream *os) {
  *os << c.name;
}

}  // namespace

namespace dorlent {
// GoogleTest looks for PrintTo in the namespace of the printed type, so this one has to stand in
// dorlent. That is why the unnamed namespace is closed before it and opened again after it.
void PrintTo(const CheckResult &r, std::ostream *os) {
  *os << "{" << (r.accepted ? "true" : "false") << ", '" << r.label.toStdString() << "', ";
  // The kind of payload is named in the output. Otherwise a failure between an integer 12 and a
  // text '12' would print two values that look alike.
  if (std::holds_alternative<QString>(r.payload))
    *os << "text '" << std::get<QString>(r.payload).toStdString() << "'";
  else if (std::holds_alternative<double>(r.payload))
    *os << "double " << pytext::repr(std::get<double>(r.payload)).toStdString();
  else
    *os << "integer " << std::get<std::int64_t>(r.payload);
  *os << "}";
}
}  // namespace dorlent

namespace {

// One suite serves all the input checks; each INSTANTIATE_TEST_SUITE_P below adds a table to it
// under a prefix of its own.
class CheckTest : public ::testing::TestWithParam<CheckCase> {};

// The whole result is compared at once, so a right decision with a wrong message still fails.
TEST_P(CheckTest, AcceptsOrRefusesWithTheExactText) {
  EXPECT_EQ(GetParam().call(), GetParam().expected);
}

std::string check_case_name(const ::testing::TestParamInfo<CheckCase> &info) {
  return std::to_string(info.index) + "_" + test_name(info.param.name);
}

// Fits a check that takes just a label and a text. The function and the input are copied into the
// closure because it runs later, when the arguments of this call are gone.
template <typename F>
CheckCase text_case(const std::string &name, F check, QString input, CheckResult expected) {
  return {name, [check, input] { return check(label, input); }, std::move(expected)};
}

CheckCase name_case(const std::string &name, QString input, CheckResult expected) {
  return text_case(name, dorlent::check_name, std::move(input), std::move(expected));
}

// The order of the rules shows in the messages. Blank input counts as empty before its length is
// looked at, so 30 blanks give the empty text. The length is counted in characters: 15 emoji take
// 30 UTF-16 units, yet they are refused for their kind and not for their length. A hyphen is
// refused at the start alone, with a message of its own.
INSTANTIATE_TEST_SUITE_P(
    CheckName, CheckTest,
    ::testing::Values(name_case("plain", "Wing1", accepted(QString("Wing1"))),
                      name_case("empty", "", refused(empty_text)),
                      name_case("two blanks", "  ", refused(empty_text)),
                      name_case("thirty blanks", repeat(" ", 30), refused(empty_text)),
                      name_case("29 letters", repeat("a", 29), accepted(repeat("a", 29))),
                      name_case("30 letters", repeat("a", 30), refused(length30_text)),
                      name_case("29 degree signs", repeat("°", 29), accepted(repeat("°", 29))),
                      name_case("30 superscript twos", repeat("²", 30), refused(length30_text)),
                      name_case("degree and square", u8("AoA°m²"), accepted(u8("AoA°m²"))),
                      name_case("signs", "%=+-_@", accepted(QString("%=+-_@"))),
                      name_case("leading hyphen", "-oX", refused(name_dash_text)),
                      name_case("inner hyphen", "o-X-", accepted(QString("o-X-"))),
                      name_case("point", "a.b", refused(name_chars_text)),
                      name_case("slash", "a/b", refused(name_chars_text)),
                      name_case("angle brackets", "<a>", refused(name_chars_text)),
                      name_case("space", "a b", refused(name_chars_text)),
                      name_case("leading blank", " ab", refused(name_chars_text)),
                      name_case("accent", u8("ailé"), refused(name_chars_text)),
                      name_case("line feed", "ab\n", refused(name_chars_text)),
                      name_case("15 emoji are 15 characters", repeat("😀", 15),
                                refused(name_chars_text))),
    check_case_name);

CheckCase pid_case(const std::string &name, QString input, CheckResult expected) {
  return text_case(name, dorlent::check_of_pid_name, std::move(input), std::move(expected));
}

// The length is checked before the first character: 30 digits are refused as too long, not for
// lacking a letter at the start. Unlike check_name, this check refuses the underscore and the
// degree sign. A hyphen may stand inside but not first.
INSTANTIATE_TEST_SUITE_P(
    CheckOfPidName, CheckTest,
    ::testing::Values(pid_case("hyphens", "wing-left-2", accepted(QString("wing-left-2"))),
                      pid_case("empty", "", refused(empty_text)),
                      pid_case("blanks", " \t ", refused(empty_text)),
                      pid_case("29 letters", repeat("b", 29), accepted(repeat("b", 29))),
                      pid_case("30 letters", repeat("b", 30), refused(length30_text)),
                      pid_case("30 digits", repeat("1", 30), refused(length30_text)),
                      pid_case("starts with a digit", "2wing", refused(pid_start_text)),
                      pid_case("starts with a hyphen", "-wing", refused(pid_start_text)),
                      pid_case("underscore", "wing_left", refused(pid_chars_text)),
                      pid_case("space", "wing left", refused(pid_chars_text)),
                      pid_case("degree sign", u8("wing°"), refused(pid_chars_text)),
                      pid_case("accent", u8("ailé"), refused(pid_chars_text))),
    check_case_name);

CheckCase text_check_case(const std::string &name, QString input, CheckResult expected) {
  return text_case(name, dorlent::check_text, std::move(input), std::move(expected));
}

// Free text may be empty and may hold line feeds, and it comes back as typed. The limit lies
// between 999 and 1000 characters, and the degree signs show again that bytes are not what is
// counted.
INSTANTIATE_TEST_SUITE_P(
    CheckText, CheckTest,
    ::testing::Values(
        text_check_case("empty", "", accepted(QString())),
        text_check_case("lines", "first line\nsecond", accepted(QString("first line\nsecond"))),
        text_check_case("999 characters", repeat("x", 999), accepted(repeat("x", 999))),
        text_check_case("999 degree signs", repeat("°", 999), accepted(repeat("°", 999))),
        text_check_case("1000 characters", repeat("x", 1000), refused(length1000_text))),
    check_case_name);

// check_title takes a third argument that says whether an empty title is allowed, so its closure
// is built here and not by text_case().
CheckCase title_case(const std::string &name, QString input, bool empty_accepted,
                     CheckResult expected) {
  return {name,
          [input, empty_accepted] { return dorlent::check_title(label, input, empty_accepted); },
          std::move(expected)};
}

// The same "\n" gives two different messages. It counts as blank, so it is refused as empty when
// empty titles are not allowed; when they are, the rule against new lines catches it. An accepted
// blank title is returned untrimmed.
INSTANTIATE_TEST_SUITE_P(
    CheckTitle, CheckTest,
    ::testing::Values(
        title_case("plain", "Lift polar", true, accepted(QString("Lift polar"))),
        title_case("empty refused", "", false, refused(title_empty_text)),
        title_case("blank refused", "   ", false, refused(title_empty_text)),
        title_case("empty accepted", "", true, accepted(QString())),
        title_case("blank accepted untrimmed", "  ", true, accepted(QString("  "))),
        title_case("30 characters", repeat("t", 30), false, accepted(repeat("t", 30))),
        title_case("31 characters", repeat("t", 31), true, refused(length30_text)),
        title_case("carriage return", "a\rb", true, refused(new_lines_text)),
        title_case("line feed only", "\n", true, refused(new_lines_text)),
        title_case("line feed only, empty refused", "\n", false, refused(title_empty_text))),
    check_case_name);

using BoundedCheck = CheckResult (*)(const QString &, const QString &, std::optional<double>,
                                     std::optional<double>);

// A bound of std::nullopt means no limit on that side. The closure copies the function pointer,
// the input and both bounds.
CheckCase bounded_case(const std::string &name, BoundedCheck check, QString input,
                       std::optional<double> min, std::optional<double> max, CheckResult expected) {
  return {name, [=] { return check(label, input, min, max); }, std::move(expected)};
}

// The bounds stand after the expected result so that cases without limits can leave them out. Keep
// this in mind when adding a row: the numbers at its end are first min, then max.
CheckCase float_case(const std::string &name, QString input, CheckResult expected,
                     std::optional<double> min = {}, std::optional<double> max = {}) {
  return bounded_case(name, dorlent::check_float, std::move(input), min, max, std::move(expected));
}

// Blanks around the number are ignored, and a point may come first or last. Values that are not
// finite are refused as if they were no numbers, including 1e999, which overflows. Both bounds are
// inclusive: 180 passes with a maximum of 180. Messages give the bound with Python's digits, so
// 0.00048 * 1000 appears as 0.48000000000000004 and 1e16 as 1e+16.
INSTANTIATE_TEST_SUITE_P(
    CheckFloat, CheckTest,
    ::testing::Values(
        float_case("blanks around", "  2.5  ", accepted(2.5)),
        float_case("exponent", "1e3", accepted(1000.0)),
        float_case("capital exponent", "-1.5E-7", accepted(-1.5e-07)),
        float_case("point first", ".5", accepted(0.5)),
        float_case("point last", "5.", accepted(5.0)), float_case("signed", "+3", accepted(3.0)),
        float_case("comma", "1,5", refused(decimal_text)),
        float_case("empty", "", refused(decimal_text)),
        float_case("blank", "   ", refused(decimal_text)),
        float_case("two points", "1..2", refused(decimal_text)),
        float_case("hexadecimal", "0x1A", refused(decimal_text)),
        float_case("exponent without digits", "1e", refused(decimal_text)),
        float_case("letters", "abc", refused(decimal_text)),
        float_case("nan", "nan", refused(decimal_text)),
        float_case("signed NaN", "-NaN", refused(decimal_text)),
        float_case("inf", "inf", refused(decimal_text)),
        float_case("Infinity", "-Infinity", refused(decimal_text)),
        float_case("overflow", "1e999", refused(decimal_text)),
        float_case("min equal", "0", accepted(0.0), 0.0),
        float_case("below min", "-0.5", refused(more_than, "0.0"), 0.0),
        float_case("max equal", "180", accepted(180.0), -180.0, 180.0),
        float_case("above max", "180.5", refused(less_than, "180.0"), -180.0, 180.0),
        float_case("below min of two", "-181", refused(more_than, "-180.0"), -180.0, 180.0),
        float_case("small bound", "0", refused(more_than, "1e-05"), 1e-05),
        float_case("tiny bound", "1", refused(less_than, "1.5e-07"), std::nullopt, 1.5e-07),
        float_case("large bound", "2e16", refused(less_than, "1e+16"), std::nullopt, 1e16),
        float_case("decimal bound", "0", refused(more_than, "123456789.123"), 123456789.123),
        float_case("product bound", "0.1", refused(more_than, "0.48000000000000004"),
                   0.00048 * 1000)),
    check_case_name);

CheckCase positive_case(const std::string &name, QString input, CheckResult expected,
                        std::optional<double> min = {}, std::optional<double> max = {}) {
  return bounded_case(name, dorlent::check_positive_non_zero_float, std::move(input), min, max,
                      std::move(expected));
}

// Three rules apply in order: the input must be a number, then above zero, then within the bounds.
// So "abc" gets the decimal text, and 0 with bounds 1 and 2 gets the text about zero and not the
// one about the minimum. Negative zero counts as zero. Bounds are inclusive, so 0.048 passes when
// it is both minimum and maximum.
INSTANTIATE_TEST_SUITE_P(
    CheckPositiveNonZeroFloat, CheckTest,
    ::testing::Values(positive_case("small", "0.001", accepted(0.001)),
                      positive_case("zero", "0", refused(positive_text)),
                      positive_case("negative zero", "-0.0", refused(positive_text)),
                      positive_case("negative", "-3", refused(positive_text)),
                      positive_case("letters", "abc", refused(decimal_text)),
                      positive_case("inf", "inf", refused(decimal_text)),
                      positive_case("nan", "nan", refused(decimal_text)),
                      positive_case("zero before bounds", "0", refused(positive_text), 1.0, 2.0),
                      positive_case("below min", "0.5", refused(more_than, "1.0"), 1.0),
                      positive_case("above max", "3", refused(less_than, "2.0"), std::nullopt, 2.0),
                      positive_case("on both bounds", "0.048", accepted(0.048), 0.048, 0.048)),
    check_case_name);

// The bounds are doubles here as well, which is why the messages below show 257.0 for an integer
// limit and why a limit such as 0.5 is possible.
CheckCase integer_case(const std::string &name, QString input, CheckResult expected,
                       std::optional<double> min = {}, std::optional<double> max = {}) {
  return bounded_case(name, dorlent::check_integer, std::move(input), min, max,
                      std::move(expected));
}

// Just digits with an optional sign are integers: "2.0" and "1e3" are refused although their
// values are whole. Leading zeros do not mean octal, so "-0012" is -12. Twenty nines do not fit
// into 64 bits and are refused as no integer. In the last row the bound, written as a double, is
// rounded up to 2^63, so the largest 64-bit integer lies below it and is accepted.
INSTANTIATE_TEST_SUITE_P(
    CheckInteger, CheckTest,
    ::testing::Values(
        integer_case("blanks around", "  12  ", accepted(std::int64_t{12})),
        integer_case("sign", "+7", accepted(std::int64_t{7})),
        integer_case("leading zeros", "-0012", accepted(std::int64_t{-12})),
        integer_case("point", "2.0", refused(integer_text)),
        integer_case("exponent", "1e3", refused(integer_text)),
        integer_case("empty", "", refused(integer_text)),
        integer_case("letters", "twelve", refused(integer_text)),
        integer_case("too wide", "99999999999999999999", refused(integer_text)),
        integer_case("min equal", "-1", accepted(std::int64_t{-1}), -1.0, 257.0),
        integer_case("max equal", "257", accepted(std::int64_t{257}), -1.0, 257.0),
        integer_case("above max", "258", refused(inferior_to, "257.0"), -1.0, 257.0),
        integer_case("below min", "-2", refused(superior_to, "-1.0"), -1.0, 257.0),
        integer_case("bound of one", "0", refused(superior_to, "1.0"), 1.0),
        integer_case("fractional min", "1", accepted(std::int64_t{1}), 0.5),
        integer_case("below fractional min", "0", refused(superior_to, "0.5"), 0.5),
        integer_case("above fractional max", "3", refused(inferior_to, "2.5"), std::nullopt, 2.5),
        // 2^53 + 1 is no double: compared by value it is above a bound of 2^53.
        integer_case("beyond double precision", "9007199254740993",
                     refused(inferior_to, "9007199254740992.0"), std::nullopt, 9007199254740992.0),
        integer_case("largest integer", "9223372036854775807",
                     accepted(std::int64_t{9223372036854775807}), std::nullopt,
                     9223372036854775807.0)),
    check_case_name);

// text() reads each kind of payload, and number() also takes an integer. The other way round is
// refused: integer() on a double and number() on a message throw std::bad_variant_access, so a
// caller has to look at accepted before it asks for a number.
TEST(CheckResultPayload, ReadsAsTextNumberOrInteger) {
  const CheckResult number = dorlent::check_float("x ", "2.5");
  EXPECT_EQ(number.text().toStdString(), "2.5");
  EXPECT_EQ(number.number(), 2.5);
  EXPECT_THROW(number.integer(), std::bad_variant_access);
  const CheckResult integer = dorlent::check_integer("n ", "12");
  EXPECT_EQ(integer.text().toStdString(), "12");
  EXPECT_EQ(integer.number(), 12.0);
  EXPECT_EQ(integer.integer(), 12);
  const CheckResult text = dorlent::check_name("name ", "a b");
  EXPECT_EQ(text.label.toStdString(), "name ");
  EXPECT_THROW(text.number(), std::bad_variant_access);
  // Forms add fixed results of their own.
  const CheckResult fixed{false, "Error: ", QString("Two probes or more have the same name.")};
  EXPECT_EQ(fixed.text().toStdString(), "Two probes or more have the same name.");
}

// These functions read a text without a label or a message and return std::nullopt where the
// matching check refuses. The inputs repeat cases from above: blanks around a number are fine,
// while "inf" is no number and "3.0" is no integer.
TEST(TextToNumber, ReadsWhatTheChecksAccept) {
  EXPECT_EQ(dorlent::text_to_double(" 0.025 "), 0.025);
  EXPECT_EQ(dorlent::text_to_double("inf"), std::nullopt);
  EXPECT_EQ(dorlent::text_to_integer("-3"), -3);
  EXPECT_EQ(dorlent::text_to_integer("3.0"), std::nullopt);
}

}  // namespace
