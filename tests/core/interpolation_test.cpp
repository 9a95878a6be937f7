/*
 * Checks the Akima and linear interpolators and linspace against SciPy and NumPy, and against
 * properties that can be worked out by hand. The reference values come from a real Python process:
 * a test writes its points into a short script, the script prints one number per line, and the
 * lines are parsed back into doubles for comparison. A failed Python run is recorded as a test
 * failure and yields an empty vector, so the callers compare sizes before they index the result.
 * The remaining tests need no Python and cover end slopes, kinks, refused input and the allowed
 * range.
 */
#include "core/interpolation.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/process.h"
#include "core/pytext.h"

namespace {

using interpolation::Akima;
using interpolation::Linear;
using interpolation::linspace;

struct Points {
  std::string name;
  std::vector<double> x, y;
};

// GoogleTest finds this overload through the argument's namespace and prints the short name for a
// failing parameter rather than the raw bytes of the struct.
void PrintTo(const Points &p, std::ostream *os) {
  *os << p.name;
}

// The text must read back in Python as the same double. Python computes from this text while the
// C++ side uses the original values, so lost digits would show up as interpolation errors.
QString python_list(const std::vector<double> &values) {
  QStringList items;
  for (double v : values) items << pytext::repr(v);
  return "[" + items.join(", ") + "]";
}

// SciPy is the reference: Debian's own python3 has it (tools/install-deps.sh
// installs python3-scipy and python3-numpy), a python3 earlier on PATH may not.
QString python_with_scipy() {
  // The order matters: the absolute path is tried before whatever PATH offers, and the first
  // interpreter that can import scipy.interpolate wins.
  for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    process::ProcessSpec request;
    request.program = candidate;
    request.arguments = {"-c", "import scipy.interpolate"};
    request.timeout_ms = 30'000;
    if (process::run_process(request).ok()) return candidate;
  }
  // An empty string means that no candidate worked; run_python_values turns it into a test
  // failure.
  return {};
}

// Values of `code` printed one per line as repr(float).
std::vector<double> run_python_values(const QString &code) {
  // The search runs once per test process, because each probe starts an interpreter and imports
  // SciPy. An unsuccessful search is remembered as well.
  static const QString python = python_with_scipy();
  if (python.isEmpty()) {
    ADD_FAILURE() << "no python3 with numpy and scipy: run tools/install-deps.sh";
    return {};
  }
  process::ProcessSpec request;
  request.program = python;
  request.arguments = {"-c", code};
  request.timeout_ms = 60'000;
  const auto result = process::run_process(request);
  if (!result.ok()) {
    // The Python traceback becomes the failure message, which shows an error in the generated
    // script directly.
    ADD_FAILURE() << result.std_err.toStdString();
    return {};
  }
  std::vector<double> values;
  for (const QByteArray &line : result.std_out.split('\n')) {
    // The output ends in a newline, so the split leaves an empty last piece that is not a value.
    if (line.trimmed().isEmpty()) continue;
    double v = 0;
    // ASSERT_TRUE cannot be used in a function that returns a value. After a failed parse the loop
    // goes on and still stores an entry, so the number of values keeps matching the number of
    // lines.
    EXPECT_TRUE(pytext::parse_float(QString::fromUtf8(line), v)) << line.toStdString();
    values.push_back(v);
  }
  return values;
}

std::vector<double> scipy_akima(const Points &p, const std::vector<double> &at) {
  return run_python_values(
      "from scipy.interpolate import Akima1DInterpolator\n"
      "f = Akima1DInterpolator(" +
      python_list(p.x) + ", " + python_list(p.y) +
      ")\n"
      "for v in f(" +
      python_list(at) + "): print(repr(float(v)))\n");
}

// Points in every interval, the given points and the ends.
std::vector<double> sample_points(const std::vector<double> &x) {
  std::vector<double> at;
  // Writing i + 1 < size avoids the unsigned wrap of size - 1 for an empty vector. Each interval
  // gives four values, so n points give 4(n - 1) + 1 samples, for example 9 for three points.
  for (std::size_t i = 0; i + 1 < x.size(); ++i)
    for (double f : {0.0, 0.13, 0.5, 0.77}) at.push_back(x[i] + f * (x[i + 1] - x[i]));
  // The fractions stop at 0.77, so the last point has to be added by itself. This needs a
  // non-empty x.
  at.push_back(x.back());
  return at;
}

// The names become parts of the test names, so they must be unique and consist of letters, digits
// and underscores.
std::vector<Points> akima_tables() {
  std::vector<Points> tables;
  tables.push_back({"three_uniform", {0, 1, 2}, {0, 1, 4}});
  tables.push_back({"three_uneven", {-1, 0.5, 4}, {2, -1, 3}});
  tables.push_back({"five_uniform", {0, 1, 2, 3, 4}, {0, 1, 4, 6, 2}});
  tables.push_back({"five_uneven", {-4, -1, 0.5, 3, 12}, {0.1, 0.4, 0.55, 0.9, 1.2}});
  // Two straight runs meeting at x = 3: both weights vanish there.
  tables.push_back({"kink", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 2, 1, 0}});
  tables.push_back({"kink_slopes", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 1, 2, 3, 4}});
  Points twenty{"twenty_uneven", {}, {}};
  for (int i = 0; i < 20; ++i) {
    // The sine term makes the spacing uneven but changes a step by less than 0.29, so every step
    // stays above 1.2 and x remains strictly increasing, as Akima requires.
    const double x = -10 + i * 1.5 + 0.3 * std::sin(i);
    twenty.x.push_back(x);
    twenty.y.push_back(0.1 * x + 0.8 * std::sin(x / 4) - 0.02 * x * x);
  }
  tables.push_back(twenty);
  Points polar{"polar_twenty", {}, {}};
  for (int i = 0; i < 20; ++i) {
    const double aoa = -4 + i;
    polar.x.push_back(aoa);
    // Both branches give 1.4 at 12, so the curve is continuous there: a straight rise up to 12,
    // then a parabola that falls to 1.4 - 0.05 * 9 = 0.95 at the last point, 15.
    polar.y.push_back(aoa < 12 ? 0.1 * aoa + 0.2 : 1.4 - 0.05 * (aoa - 12) * (aoa - 12));
  }
  tables.push_back(polar);
  return tables;
}

class AkimaTable : public ::testing::TestWithParam<Points> {};

TEST_P(AkimaTable, PassesThroughEveryPoint) {
  const Points &p = GetParam();
  const Akima curve(p.x, p.y);
  for (std::size_t i = 0; i < p.x.size(); ++i) EXPECT_NEAR(curve(p.x[i]), p.y[i], 1e-12) << i;
}

TEST_P(AkimaTable, MatchesScipy) {
  const Points &p = GetParam();
  const auto at = sample_points(p.x);
  const auto expected = scipy_akima(p, at);
  // Stops here when Python failed, since the loop below would otherwise read past the end of
  // expected.
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(expected.size(), at.size());
  const Akima curve(p.x, p.y);
  // The tolerance is absolute near zero and relative for large values: an expected value of 99
  // allows a difference of 1e-10.
  for (std::size_t i = 0; i < at.size(); ++i)
    EXPECT_NEAR(curve(at[i]), expected[i], 1e-12 * (1 + std::abs(expected[i]))) << "at " << at[i];
}

INSTANTIATE_TEST_SUITE_P(Tables, AkimaTable, ::testing::ValuesIn(akima_tables()),
                         [](const auto &info) { return info.param.name; });

class AkimaLine : public ::testing::TestWithParam<int> {};

TEST_P(AkimaLine, ReproducesAStraightLine) {
  const int n = GetParam();
  std::vector<double> x, y;
  for (int i = 0; i < n; ++i) {
    // The steps repeat as 0.81, 0.81, 0.48, always positive, so x is strictly increasing for each
    // tested count.
    x.push_back(-3 + i * 0.7 + (i % 3) * 0.11);  // uneven spacing
    y.push_back(2.5 * x.back() - 1.25);
  }
  const Akima curve(x, y);
  // All chords of a line have the same slope, so the Akima weights are zero or mere rounding
  // noise. The slope must still come out as 2.5 and not as 0/0.
  for (double s : curve.slopes()) EXPECT_NEAR(s, 2.5, 1e-12);
  for (double at : sample_points(x)) EXPECT_NEAR(curve(at), 2.5 * at - 1.25, 1e-12) << at;
}

// Two points are the smallest table accepted and have a single chord, from which the slopes beyond
// both ends must be made up.
INSTANTIATE_TEST_SUITE_P(Counts, AkimaLine, ::testing::Values(2, 3, 5, 20));

// Akima's end rule: two chords are made up beyond each end so that the chord
// slopes continue linearly, m[-1] = 2 m[0] - m[1], m[-2] = 2 m[-1] - m[0].
TEST(Akima, EndSlopesFollowAkimasExtrapolation) {
  // The chord slopes are 1, 0.25, 2.5 and -0.5. This gives before1 = 1.75 and before2 = 2.5, hence
  // a first slope of 1.375; at the other end after1 = -3.5 and after2 = -6.5 give a last slope of
  // -2.
  const std::vector<double> x{0, 1, 3, 4, 6};
  const std::vector<double> y{1, 2, 2.5, 5, 4};
  const Akima curve(x, y);
  std::vector<double> m;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) m.push_back((y[i + 1] - y[i]) / (x[i + 1] - x[i]));
  const double before1 = 2 * m[0] - m[1];
  const double before2 = 2 * before1 - m[0];
  // Each chord next to the point is weighted by the slope change on the opposite side, so the
  // calmer side counts more. There is no guard for w1 + w2 = 0; the points above are chosen so
  // that it does not occur.
  const auto weighted = [](double m1, double m2, double m3, double m4) {
    const double w1 = std::abs(m4 - m3), w2 = std::abs(m2 - m1);
    return (w1 * m2 + w2 * m3) / (w1 + w2);
  };
  EXPECT_NEAR(curve.slopes()[0], weighted(before2, before1, m[0], m[1]), 1e-14);
  EXPECT_NEAR(curve.slopes()[1], weighted(before1, m[0], m[1], m[2]), 1e-14);
  const std::size_t k = m.size() - 1;
  const double after1 = 2 * m[k] - m[k - 1];
  const double after2 = 2 * after1 - m[k];
  EXPECT_NEAR(curve.slopes().back(), weighted(m[k - 1], m[k], after1, after2), 1e-14);
}

TEST(Akima, KinkTakesTheMeanOfTheTwoChords) {
  // Slopes 1 then -1: at the kink both weights are zero.
  const Akima curve({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 2, 1, 0});
  // With both weights zero the weighted formula would be 0/0, so the plain mean (1 + -1) / 2 = 0
  // is expected.
  EXPECT_DOUBLE_EQ(curve.slopes()[3], 0.0);
  EXPECT_DOUBLE_EQ(curve.slopes()[1], 1.0);
  EXPECT_DOUBLE_EQ(curve.slopes()[5], -1.0);
  // Away from the kink the runs stay straight.
  EXPECT_DOUBLE_EQ(curve(1.5), 1.5);
  // At x = 4 the chords are 1, -1, -1, -1, so only the right-hand chord has weight and the slope
  // is exactly -1. The kink therefore does not bend the interval from 4 to 5.
  EXPECT_DOUBLE_EQ(curve(4.5), 1.5);
}

// In order: a single point, unequal lengths, a repeated x, a descending x and a value that is not
// a number. All are refused on construction, before any evaluation.
TEST(Akima, RefusesBadPoints) {
  EXPECT_THROW(Akima({0}, {1}), std::invalid_argument);
  EXPECT_THROW(Akima({0, 1}, {1}), std::invalid_argument);
  EXPECT_THROW(Akima({0, 1, 1}, {1, 2, 3}), std::invalid_argument);
  EXPECT_THROW(Akima({0, 2, 1}, {1, 2, 3}), std::invalid_argument);
  EXPECT_THROW(Akima({0, 1, 2}, {1, NAN, 3}), std::invalid_argument);
}

// Both ends belong to the range and nothing is extrapolated. NaN needs its own case because every
// ordered comparison with it is false, so a test for "below or above" would let it through. A
// default-constructed curve has no points and refuses every position.
TEST(Akima, EvaluatesOnlyInsideItsRange) {
  const Akima curve({0, 1, 2}, {0, 1, 4});
  EXPECT_DOUBLE_EQ(curve(0.0), 0.0);
  EXPECT_DOUBLE_EQ(curve(2.0), 4.0);
  EXPECT_THROW(curve(-1e-9), std::out_of_range);
  EXPECT_THROW(curve(2.000001), std::out_of_range);
  EXPECT_THROW(curve(NAN), std::out_of_range);
  EXPECT_THROW(Akima()(0.0), std::out_of_range);
}

// The samples stay within the given points, because numpy.interp holds the end values outside them
// while Linear throws.
TEST(Linear, MatchesNumpyInterp) {
  const Points p{"", {-2, 0, 0.5, 3, 7}, {1, -1, 4, 2, 2.5}};
  const auto at = sample_points(p.x);
  const auto expected =
      run_python_values("import numpy\nfor v in numpy.interp(" + python_list(at) + ", " +
                        python_list(p.x) + ", " + python_list(p.y) + "): print(repr(float(v)))\n");
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(expected.size(), at.size());
  const Linear line(p.x, p.y);
  for (std::size_t i = 0; i < at.size(); ++i) EXPECT_DOUBLE_EQ(line(at[i]), expected[i]) << at[i];
}

TEST(Linear, GivenPointsExactlyAndRangeChecked) {
  const Linear line({0, 0.1, 0.3}, {0.7, 0.2, 0.9});
  // Exact equality is intended: a given point must return its stored value without rounding from
  // the interpolation formula.
  EXPECT_EQ(line(0.1), 0.2);
  EXPECT_EQ(line(0.3), 0.9);
  // Halfway between 0.1 and 0.3, so the result is (0.2 + 0.9) / 2.
  EXPECT_DOUBLE_EQ(line(0.2), 0.55);
  EXPECT_THROW(line(0.31), std::out_of_range);
  EXPECT_THROW(Linear({1, 1}, {0, 1}), std::invalid_argument);
}

struct LinspaceCase {
  double start, stop;
  int count;
};
void PrintTo(const LinspaceCase &c, std::ostream *os) {
  *os << c.start << " to " << c.stop << " in " << c.count;
}

class Linspace : public ::testing::TestWithParam<LinspaceCase> {};

// numpy.linspace is the reference, to the last bit.
TEST_P(Linspace, GivesNumpysValues) {
  // The comparison below is exact, so even reordering the arithmetic inside linspace into an
  // algebraically equal form can break this test.
  const LinspaceCase &c = GetParam();
  const auto expected = run_python_values(
      "import numpy\nfor v in numpy.linspace(" + pytext::repr(c.start) + ", " +
      pytext::repr(c.stop) + ", " + QString::number(c.count) + "): print(repr(float(v)))\n");
  const auto values = linspace(c.start, c.stop, c.count);
  // Also ends the test when Python failed and expected is empty, before the loop indexes it.
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t k = 0; k < values.size(); ++k) EXPECT_EQ(values[k], expected[k]) << k;
}

// The ranges include a descending one (5 to -3 in steps of -1) and the smallest count that holds
// both ends.
INSTANTIATE_TEST_SUITE_P(Ranges, Linspace,
                         ::testing::Values(LinspaceCase{-4.1, 12.3, 200}, LinspaceCase{0.1, 0.7, 7},
                                           LinspaceCase{1e-3, 1e3, 50}, LinspaceCase{5, -3, 9},
                                           LinspaceCase{2, 5, 2}));

// These counts are special because the step divides by count - 1, which is zero for one value.
TEST(LinspaceEnds, OneValueIsTheStartAndNoneIsEmpty) {
  EXPECT_EQ(linspace(2, 5, 1), std::vector<double>{2});
  EXPECT_TRUE(linspace(2, 5, 0).empty());
}

}  // namespace
