/*
 * Checks the 2D polar datasets from run records to flight performance. A dataset parses the runs
 * into rows of angle, CD, CL and Cmm, sorts them by angle and samples a curve of 200 points, on
 * which the point queries work. The Reynolds dataset does this for two velocities, pairs the two
 * curves by angle and blends them for a given wing, altitude and mass. Log messages are compared
 * word for word, so a change of wording in the datasets shows up here.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <utility>

#include "core/pytext.h"
#include "morvix/AeroDataSet2D.h"
#include "morvix/AeroReynoldsDataSet2D.h"
#include "morvix_support.h"
#include "support/test_support.h"

namespace {

using morvix::AeroDataSet2D;
using morvix::AeroReynoldsDataSet2D;
using morvix::is_NA;
using morvix::Table;
using morvix_test::list_of;
using morvix_test::LogCapture;
using morvix_test::make_run;

// SciPy's Akima curve through (x, y), sampled on numpy.linspace(x[0], x[-1],
// count): rows of (angle, value), the reference of the dataset's curves.
std::vector<std::pair<double, double>> scipy_akima_curve(const std::vector<double> &x,
                                                         const std::vector<double> &y, int count) {
  auto list = [](const std::vector<double> &values) {
    QStringList items;
    // repr writes enough digits for Python to read back the same double, so both sides start from
    // identical input.
    for (double v : values) items << pytext::repr(v);
    return "[" + items.join(", ") + "]";
  };
  // Each arg() call fills the lowest marker still open, so the order below must stay x, count, y.
  const QString code = QStringLiteral(
                           "import numpy\n"
                           "from scipy.interpolate import Akima1DInterpolator\n"
                           "x = %1\n"
                           "grid = numpy.linspace(x[0], x[-1], %2)\n"
                           "for g, v in zip(grid, Akima1DInterpolator(x, %3)(grid)):\n"
                           "    print(repr(float(g)), repr(float(v)))\n")
                           .arg(list(x))
                           .arg(count)
                           .arg(list(y));
  const QByteArray out = test_support::run_python(code);
  std::vector<std::pair<double, double>> rows;
  for (const QByteArray &line : out.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    // Lines without exactly two fields are skipped, such as the empty piece after the last newline
    // or an error text.
    if (fields.size() == 2) rows.emplace_back(fields[0].toDouble(), fields[1].toDouble());
  }
  // A failed Python run is reported here but does not stop the caller, so callers compare sizes
  // before they index the result.
  EXPECT_EQ(rows.size(), std::size_t(count))
      << "no python3 with numpy and scipy: " << out.toStdString();
  return rows;
}

// A smooth polar at the given angles.
std::vector<std::shared_ptr<run::RunRecord>> polar_runs(const std::vector<double> &angles, double velocity = 20.0,
                                                         int first_ID = 1, double lift_gain = 1.0) {
  std::vector<std::shared_ptr<run::RunRecord>> runs;
  int ID = first_ID;
  for (double a : angles) {
    // Lift peaks near 16.7 degrees. At 4 degrees and a gain of 1 the row is CD 0.0164, CL 0.552,
    // Cmm -0.058.
    const double CL = lift_gain * (0.1 * a + 0.2 - 0.003 * a * a);
    runs.push_back(make_run(ID++, a, 0.01 + 0.0004 * a * a, CL, -0.05 - 0.002 * a, velocity));
  }
  return runs;
}

TEST(AeroDataSet2D, EmptyRunList) {
  LogCapture log;
  const AeroDataSet2D dataset(morvix::RunList{});
  EXPECT_TRUE(dataset.data.empty() && dataset.sorted_data.empty() && dataset.interpolated_data.empty());
  EXPECT_EQ(log.lines(), std::vector<std::string>{"WARNING|Warning : a AeroDataSet2D was created from 0 runs. "
                                                  "Interpolation was skipped."});
  // With no rows the queries hand back their starting values, 0 for a maximum and 99999999 for a
  // minimum, with "NA" for the angle.
  EXPECT_EQ(dataset.stall(), (morvix::PointResult{0, "NA"}));
  EXPECT_TRUE(is_NA(dataset.preliminary_stall()));
  EXPECT_EQ(dataset.cdmin(), (morvix::PointResult{99999999, "NA"}));
  EXPECT_EQ(dataset.ld_ratio_max(), (morvix::PointResult{0, "NA"}));
  EXPECT_EQ(dataset.cd_0lift(), (morvix::PointResult{"NA", "NA"}));
  EXPECT_TRUE(dataset.aoa_list().empty() && dataset.interpolated_LDratio_list().empty());
  // The printed form tells the integer 0 from a 0.0, which a comparison of numbers may not do.
  EXPECT_EQ(pytext::str(dataset.stall().first), "0");
}

TEST(AeroDataSet2D, RunsWithoutResultsAreLeftOut) {
  LogCapture log;
  auto runs = polar_runs({0, 4, 8, 12, 16});
  // One coefficient without a number is enough to drop the whole run, so three of the five runs
  // remain. The message below still counts the runs given, not the rows kept.
  runs[1]->CL = "TBD";
  runs[3]->Cmm = "TBD";
  const AeroDataSet2D dataset(list_of(runs));
  EXPECT_EQ(dataset.data.size(), 3u);
  EXPECT_EQ(dataset.interpolated_data.size(), 200u);
  EXPECT_TRUE(log.contains("INFO|Info : a AeroDataSet2D was created from 5 runs. The data was interpolated to "
                           "obtain a continuous curve."));
}

TEST(AeroDataSet2D, AkimaCurveThroughTheSortedRows) {
  auto runs = polar_runs({12, -4, 0, 4, 8, 16});
  // Replaces the 0.0676 that polar_runs computes for 12 degrees, so the reference curve also
  // covers parsed text.
  runs[0]->CD = " 3.0e-2 ";  // text with blanks and an exponent
  const AeroDataSet2D dataset(list_of(runs));
  EXPECT_EQ(dataset.data.front()[0], 12);  // run order
  EXPECT_EQ(dataset.aoa_list(), (std::vector<double>{-4, 0, 4, 8, 12, 16}));
  const auto &first = dataset.interpolated_data.front();
  const auto &last = dataset.interpolated_data.back();
  // The ends of the grid are compared exactly: a last angle that is off by rounding would break
  // the pairing of two polars, which relies on equal angles.
  EXPECT_EQ(first[0], -4);
  EXPECT_EQ(last[0], 16);
  for (std::size_t c = 1; c < 4; ++c) {
    EXPECT_NEAR(first[c], dataset.sorted_data.front()[c], 1e-12);
    EXPECT_NEAR(last[c], dataset.sorted_data.back()[c], 1e-12);
  }
  // The reference is fed with the dataset's own sorted columns, so the comparison covers the grid
  // and the interpolation, not the parsing.
  const auto CL = scipy_akima_curve(dataset.aoa_list(), dataset.CL_list(), 200);
  ASSERT_EQ(dataset.interpolated_data.size(), CL.size());
  for (std::size_t k = 0; k < CL.size(); ++k) {
    // Angles must equal those of numpy.linspace bit for bit, while the curve values may differ by
    // rounding.
    EXPECT_EQ(dataset.interpolated_data[k][0], CL[k].first) << k;
    EXPECT_NEAR(dataset.interpolated_data[k][2], CL[k].second, 1e-12) << k;
  }
  EXPECT_EQ(dataset.interpolated_CL_list().size(), 200u);
}

TEST(AeroDataSet2D, TwoRunsAreJoinedByAStraightLine) {
  LogCapture log;
  const AeroDataSet2D dataset(list_of({make_run(1, 10, 0.05, 1.0, -0.1), make_run(2, 0, 0.01, 0.2, 0.0)}));
  ASSERT_EQ(dataset.interpolated_data.size(), 200u);
  // The line runs from 0.2 at 0 degrees to 1.0 at 10 degrees, a slope of 0.08, although the runs
  // were given in falling order.
  for (const auto &row : dataset.interpolated_data) EXPECT_NEAR(row[2], 0.2 + 0.08 * row[0], 1e-12);
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSet2D was created from 2 runs. Only a linear interpolation "
                           "was possible."));
  LogCapture one;
  // The run with "TBD" drops out, so one row is left, and no line can be drawn through it.
  const AeroDataSet2D single(list_of({make_run(1, 10, 0.05, 1.0, -0.1), make_run(2, 0, "TBD", 0.2, 0.0)}));
  EXPECT_EQ(single.sorted_data.size(), 1u);
  EXPECT_TRUE(single.interpolated_data.empty());
  EXPECT_TRUE(one.contains("WARNING|Warning : a AeroDataSet2D was created from 2 runs. Interpolation was skipped."));
}

// Two runs at one angle: the first is kept for the curves, the other named.
TEST(AeroDataSet2D, RunsAtTheSameAngleKeepTheFirst) {
  LogCapture log;
  auto runs = polar_runs({0, 4, 8});
  // The repeated runs have coefficients far from the smooth polar, so a curve that used one of
  // them would miss the reference clearly.
  runs.push_back(make_run(7, 4, 0.9, 0.9, 0.9));
  runs.push_back(make_run(9, 4, 0.8, 0.8, 0.8));
  const AeroDataSet2D dataset(list_of(runs));
  // Repeats are removed for the curves alone; the sorted rows are 0, 4, 4, 4 and 8 degrees, which
  // needs a stable sort to keep run order.
  EXPECT_EQ(dataset.sorted_data.size(), 5u);
  EXPECT_EQ(dataset.sorted_data[1][1], runs[1]->CD.get<double>());  // run order among equal angles
  EXPECT_EQ(dataset.sorted_data[2][1], 0.9);
  ASSERT_EQ(dataset.interpolated_data.size(), 200u);
  const auto CD = scipy_akima_curve(
      {0, 4, 8}, {runs[0]->CD.get<double>(), runs[1]->CD.get<double>(), runs[2]->CD.get<double>()},
      200);
  ASSERT_EQ(CD.size(), 200u);
  // Point 100 lies at 100 * 8 / 199 = 4.02 degrees, right beside the repeated angle, where a wrong
  // choice of run would show most.
  EXPECT_EQ(dataset.interpolated_data[100][0], CD[100].first);
  EXPECT_NEAR(dataset.interpolated_data[100][1], CD[100].second, 1e-15);
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSet2D was given several runs at the angle of attack 4.0 : "
                           "run_2 is kept, run_7, run_9 are left out of the interpolation."));
  LogCapture two;
  // Two runs at one angle leave a single distinct angle, so interpolation is skipped rather than
  // dividing by a zero angle step.
  const AeroDataSet2D pair(list_of({make_run(1, 4, 0.01, 0.5, 0.0), make_run(2, 4, 0.02, 0.6, 0.0)}));
  EXPECT_TRUE(pair.interpolated_data.empty());
  EXPECT_TRUE(two.contains("WARNING|Warning : a AeroDataSet2D was created from 2 runs. Interpolation was skipped."));
}

// A diverged computation reports "nan" (or "inf") coefficients: its row stays
// in the raw lists but not in the curves, which the other runs still give.
TEST(AeroDataSet2D, RunsWithNonFiniteResultsStayOutOfTheCurves) {
  LogCapture log;
  auto runs = polar_runs({0, 4, 8, 12});
  // The texts "nan" and "inf" parse as numbers, unlike "TBD", so these rows enter the raw and
  // sorted data.
  runs[2]->CD = "nan";
  runs[3]->CL = "inf";
  const AeroDataSet2D dataset(list_of(runs));
  EXPECT_EQ(dataset.sorted_data.size(), 4u);
  EXPECT_TRUE(std::isnan(dataset.sorted_data[2][1]));
  ASSERT_EQ(dataset.interpolated_data.size(), 200u);
  // The finite rows at 0 and 4 degrees remain, so the curve ends at 4 and is a straight line.
  EXPECT_EQ(dataset.interpolated_data.back()[0], 4.0);
  for (const auto &row : dataset.interpolated_data)
    for (double v : row) EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSet2D was given runs whose results are not "
                           "finite numbers : run_3, run_4 are left out of the interpolation."));
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSet2D was created from 4 runs. Only a linear "
                           "interpolation was possible."));
}

// Angles that are not numbers cannot be ordered: those rows go last.
TEST(AeroDataSet2D, RunsAtAnAngleThatIsNotANumberGoLast) {
  LogCapture log;
  auto runs = polar_runs({8, 0, 4, 12});
  // Leaves run_2 at 0 degrees and run_4 at 12. Comparing with NaN is false in both directions, so
  // a plain less-than would not give the consistent order that sorting requires.
  for (auto *i : {&runs[0], &runs[2]}) (*i)->aoa = std::nan("");
  const AeroDataSet2D dataset(list_of(runs));
  ASSERT_EQ(dataset.sorted_data.size(), 4u);
  EXPECT_EQ(dataset.sorted_data[0][0], 0.0);
  EXPECT_EQ(dataset.sorted_data[1][0], 12.0);
  EXPECT_TRUE(std::isnan(dataset.sorted_data[2][0]) && std::isnan(dataset.sorted_data[3][0]));
  EXPECT_EQ(dataset.sorted_data[2][1], runs[0]->CD.get<double>());  // run order kept among them
  // The two rows with real angles still give a full curve.
  EXPECT_EQ(dataset.interpolated_data.size(), 200u);
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSet2D was given runs whose results are not "
                           "finite numbers : run_1, run_3 are left out of the interpolation."));
}

TEST(AeroDataSet2D, ListsAndZeroDrag) {
  const AeroDataSet2D dataset(list_of({make_run(1, 0, 0.0, 0.4, 0.0), make_run(2, 2, 0.02, 0.5, -0.01),
                                       make_run(3, 4, 0.0, 0.0, 0.0)}));
  const auto ratios = dataset.LDratio_list();
  // Zero drag is not special-cased; floating-point division decides: 0.4 / 0 is infinite, 0.5 /
  // 0.02 is 25 and 0 / 0 is NaN.
  EXPECT_TRUE(std::isinf(ratios[0]));
  EXPECT_EQ(ratios[1], 25);
  EXPECT_TRUE(std::isnan(ratios[2]));
  EXPECT_EQ(dataset.Cmm_list(), (std::vector<double>{0.0, -0.01, 0.0}));
}

// The point queries on the rows of a polar.
TEST(PolarQueries, OnGivenRows) {
  const Table rows{{0, 0.010, 0.20}, {2, 0.011, 0.40}, {4, 0.013, 0.60},
                   {6, 0.016, 0.75}, {8, 0.021, 0.80}, {10, 0.030, 0.78}};
  // The stall angle is confirmed by a later row with less lift: 0.80 at 8 degrees is followed by
  // 0.78.
  EXPECT_EQ(morvix::polar::stall(rows, 2), (morvix::PointResult{0.80, 8.0}));
  // The expected angles fit the lift increment over the drag increment between neighbouring rows
  // above 5 degrees. From 6 to 8 it is 0.05 / 0.005 = 10, from 8 to 10 it is negative, so the
  // lower row of that pair, 8, is the answer.
  EXPECT_EQ(morvix::polar::preliminary_stall(rows, 1, 2), Json(8.0));
  // The minimum lies in the first row, with no falling drag before it, so the value is given
  // without an angle.
  EXPECT_EQ(morvix::polar::cdmin(rows, 1), (morvix::PointResult{0.010, "NA"}));
  const auto ld = morvix::polar::ld_ratio_max(rows, 1, 2);
  // The best ratio is 0.75 / 0.016 at 6 degrees; its neighbours give about 46.15 and 38.10.
  EXPECT_DOUBLE_EQ(ld.first.get<double>(), 46.875);
  EXPECT_EQ(ld.second, Json(6.0));
  EXPECT_EQ(morvix::polar::cd_0lift(rows, 1, 2), (morvix::PointResult{"NA", "NA"}));

  // On a plateau the first row wins, 2 degrees rather than 4.
  EXPECT_EQ(morvix::polar::stall({{0, 0, 0.5}, {2, 0, 0.8}, {4, 0, 0.8}, {6, 0, 0.6}}, 2),
            (morvix::PointResult{0.8, 2.0}));
  // Lift still rises at the last row, so the maximum is known but the stall angle is not.
  EXPECT_EQ(morvix::polar::stall({{0, 0, 0.5}, {2, 0, 0.8}}, 2), (morvix::PointResult{0.8, "NA"}));
  // Unlike cdmin, stall accepts the first row as the peak and gives its angle.
  EXPECT_EQ(morvix::polar::stall({{0, 0, 0.9}, {2, 0, 0.8}}, 2), (morvix::PointResult{0.9, 0.0}));
  // Negative lift never beats the starting value 0.
  EXPECT_EQ(morvix::polar::stall({{0, 0, -0.9}}, 2), (morvix::PointResult{0, "NA"}));
  EXPECT_EQ(morvix::polar::cdmin({{0, 0.3, 0}, {1, 0.1, 0}, {2, 0.1, 0}, {3, 0.2, 0}}, 1),
            (morvix::PointResult{0.1, 1.0}));
  // Drag still falls at the last row, so again no angle is given.
  EXPECT_EQ(morvix::polar::cdmin({{0, 0.3, 0}, {1, 0.1, 0}}, 1), (morvix::PointResult{0.1, "NA"}));
  EXPECT_EQ(morvix::polar::ld_ratio_max({{0, 0.1, -0.1}}, 1, 2), (morvix::PointResult{0, "NA"}));
  // Rows at exactly 5 degrees are not considered; zero drag increments.
  EXPECT_EQ(morvix::polar::preliminary_stall({{5, 0.01, 0.5}, {5.5, 0.02, 0.5}, {6, 0.03, 0.5}}, 1, 2), Json(5.5));
  // With no change in drag the quotient is -0.1 / 0, minus infinity, which counts as a fall. In
  // the next case 0 / 0 is NaN, which does not, and the answer is NA.
  EXPECT_EQ(morvix::polar::preliminary_stall({{6, 0.01, 0.5}, {7, 0.01, 0.4}}, 1, 2), Json(6.0));
  EXPECT_TRUE(is_NA(morvix::polar::preliminary_stall({{6, 0.01, 0.5}, {7, 0.01, 0.6}, {8, 0.01, 0.6}}, 1, 2)));
  // The answer is the first row at or above zero lift after a negative one, without interpolation:
  // 0 degrees with CL 0.15, although -0.05 at -2 degrees is closer to zero.
  EXPECT_EQ(morvix::polar::cd_0lift({{-4, 0.1, -0.25}, {-2, 0.2, -0.05}, {0, 0.3, 0.15}, {2, 0.4, 0.35}}, 1, 2),
            (morvix::PointResult{0.3, 0.0}));
  // The fall through zero between 0 and 1 degrees does not count; the rise up to 2 degrees does.
  EXPECT_EQ(morvix::polar::cd_0lift({{0, 0.1, 0.10}, {1, 0.2, -0.10}, {2, 0.3, 0.20}}, 1, 2),
            (morvix::PointResult{0.3, 2.0}));
  // A CL of exactly zero completes the crossing.
  EXPECT_EQ(morvix::polar::cd_0lift({{0, 0.1, -0.10}, {1, 0.2, 0.0}}, 1, 2), (morvix::PointResult{0.2, 1.0}));
}

TEST(AeroReynoldsDataSet2D, EmptyAndWrongVelocityCounts) {
  LogCapture log;
  const AeroReynoldsDataSet2D empty(morvix::RunList{});
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "WARNING|Warning : we must have exactly 2 velocity values in the runs given to build "
                             "the dataset, but here is the velocities that were given : []",
                             "INFO|Info : a AeroReynoldsDataSet was created from 0 runs. 0 interpolated aoa values."}));
  EXPECT_FALSE(empty.velocity_values());
  auto runs = polar_runs({0, 4, 8}, 40.0);
  auto slow = polar_runs({0, 4, 8}, 20.0, 10);
  runs.insert(runs.end(), slow.begin(), slow.end());
  // This run has no usable results, yet its velocity still counts, which makes three velocities
  // and leaves the dataset empty.
  runs.push_back(make_run(30, 2, "TBD", "TBD", "TBD", 30.0));
  LogCapture three;
  const AeroReynoldsDataSet2D dataset(list_of(runs));
  EXPECT_TRUE(three.contains("WARNING|Warning : we must have exactly 2 velocity values in the runs given to build "
                             "the dataset, but here is the velocities that were given : [20.0, 30.0, 40.0]"));
  EXPECT_TRUE(dataset.data_v0.empty() && dataset.reynolds_data.empty() && dataset.sorted_data_v1.empty());
  EXPECT_TRUE(dataset.CD_list(0).empty());
}

TEST(AeroReynoldsDataSet2D, TwoPolarsPairedByAngle) {
  LogCapture log;
  auto runs = polar_runs({-4, 0, 3, 12}, 40.0, 1, 1.1);
  auto slow = polar_runs({-4, 2, 5, 8, 12}, 20.0, 10);
  runs.insert(runs.end(), slow.begin(), slow.end());
  const AeroReynoldsDataSet2D dataset(list_of(runs));
  // Velocities are sorted, so index 0 is the slower polar even though the faster runs come first
  // in the list.
  EXPECT_EQ(dataset.velocities, (std::vector<double>{20.0, 40.0}));
  EXPECT_EQ(*dataset.velocity_values(), std::make_pair(20.0, 40.0));
  EXPECT_EQ(dataset.aoa_list(0), (std::vector<double>{-4, 2, 5, 8, 12}));
  EXPECT_EQ(dataset.aoa_list(1), (std::vector<double>{-4, 0, 3, 12}));
  // Both polars span -4 to 12 degrees, so their 200-point grids are identical and each point finds
  // its partner, whatever the angles in between.
  ASSERT_EQ(dataset.reynolds_data.size(), 200u);
  for (std::size_t k = 0; k < 200; ++k) {
    // A paired row is the angle, then CD, CL and Cmm of the slower polar, then the same three of
    // the faster one. Index 5 is therefore the faster CL.
    ASSERT_EQ(dataset.reynolds_data[k].size(), 7u);
    EXPECT_EQ(dataset.reynolds_data[k][0], dataset.interpolated_data_v0[k][0]);
    EXPECT_EQ(dataset.reynolds_data[k][5], dataset.interpolated_data_v1[k][2]);
  }
  EXPECT_TRUE(log.contains("INFO|Info : a AeroReynoldsDataSet was created from 9 runs. 200 interpolated aoa values."));
  // Stall from the low-velocity polar, drag from the high one.
  EXPECT_EQ(dataset.stall(), morvix::polar::stall(dataset.interpolated_data_v0, 2));
  EXPECT_EQ(dataset.cdmin(), morvix::polar::cdmin(dataset.interpolated_data_v1, 1));
  // The lift gain of 1.1 at 40 makes the two polars differ, so this shows that the ratio is not
  // taken from the slower one.
  EXPECT_NE(dataset.ld_ratio_max(), morvix::polar::ld_ratio_max(dataset.interpolated_data_v0, 1, 2));

  auto shorter = polar_runs({-4, 0, 3, 10.7}, 40.0);
  shorter.insert(shorter.end(), slow.begin(), slow.end());
  const AeroReynoldsDataSet2D one_match(list_of(shorter));
  // Only grid angles that happen to coincide pair: the shared first one, as a rule.
  ASSERT_FALSE(one_match.reynolds_data.empty());
  // The grids step by 14.7 / 199 and 16 / 199. Beyond the first angle they meet once more on
  // paper, at steps 160 and 147 (both products are 2352), and rounding decides whether the doubles
  // are equal, hence a bound instead of a count.
  EXPECT_LT(one_match.reynolds_data.size(), 10u);
  EXPECT_EQ(one_match.reynolds_data[0][0], -4);
}

TEST(AeroReynoldsDataSet2D, IndexedLists) {
  LogCapture log;
  auto runs = polar_runs({0, 2, 4}, 40.0);
  runs.push_back(make_run(8, 4, 0.02, 0.5, -0.1, 20.0));
  runs.push_back(make_run(9, 0, 0.02, 0.3, -0.1, 20.0));
  const AeroReynoldsDataSet2D dataset(list_of(runs));
  // The runs at 20 were given as 4 then 0 degrees; the lists follow the sorted rows, so the ratios
  // are 0.3 / 0.02 = 15 and 0.5 / 0.02 = 25.
  EXPECT_EQ(dataset.CL_list(0), (std::vector<double>{0.3, 0.5}));
  EXPECT_EQ(dataset.LDratio_list(0), (std::vector<double>{15, 25}));
  EXPECT_EQ(dataset.interpolated_CD_list(1).size(), 200u);
  EXPECT_TRUE(dataset.aoa_list(2).empty());
  EXPECT_TRUE(dataset.aoa_list(-1).empty());
  EXPECT_TRUE(dataset.Cmm_list(5).empty());
  const auto lines = log.lines();
  // Counts one message for each of the two bad aoa_list calls; they return an empty list instead
  // of throwing.
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "ERROR|Error : index value for AeroReynoldsDataSet2D.aoa_list must be 0 or 1."),
            2);
  EXPECT_TRUE(log.contains("ERROR|Error : index value for AeroReynoldsDataSet2D.Cmm_list must be 0 or 1."));
}

// A dataset whose polars hold the same coefficients at every angle.
AeroReynoldsDataSet2D constant_polars(double CD0, double CL0, double Cmm0, double CD1, double CL1, double Cmm1) {
  std::vector<std::shared_ptr<run::RunRecord>> runs;
  // Equal coefficients at all angles make the curves flat, so expected values do not depend on the
  // interpolation. Equal end angles make all 200 points pair.
  for (double a : {0.0, 2.0, 4.0}) {
    runs.push_back(make_run(static_cast<int>(a), a, CD0, CL0, Cmm0, 20.0));
    runs.push_back(make_run(10 + static_cast<int>(a), a, CD1, CL1, Cmm1, 40.0));
  }
  return AeroReynoldsDataSet2D(list_of(runs));
}

TEST(ReynoldsCorrectedPolar, MassBetweenTheTwoPolars) {
  const auto dataset = constant_polars(0.020, 0.5, -0.10, 0.016, 0.6, -0.08);
  // The mass each polar carries in level flight at its own velocity, rho * S * V * V * CL / (2 *
  // g), about 124.87 and 599.39 here.
  const double m0 = 1.225 * 10 * 20 * 20 * 0.5 / 19.62, m1 = 1.225 * 10 * 40 * 40 * 0.6 / 19.62;
  EXPECT_NEAR(m0, 124.87, 0.01);
  EXPECT_NEAR(m1, 599.39, 0.01);
  // Midway in mass gives midway coefficients: CD (0.020 + 0.016) / 2 = 0.018, CL 0.55 and Cmm
  // -0.09.
  const auto halfway = dataset.reynolds_corrected_polar(10, 0, (m0 + m1) / 2);
  ASSERT_EQ(halfway.size(), 200u);
  EXPECT_NEAR(halfway[0][1], 0.018, 1e-9);
  EXPECT_NEAR(halfway[0][2], 0.55, 1e-9);
  EXPECT_NEAR(halfway[0][3], -0.09, 1e-9);
  EXPECT_EQ(halfway[0][0], 0.0);
  // Below the lower mass the slower polar is used unchanged, and at 1000, above the upper one, the
  // faster polar: there is no extrapolation.
  const auto low = dataset.reynolds_corrected_polar(10, 0, 100)[5];
  EXPECT_EQ(low, (morvix::Row{low[0], 0.020, 0.5, -0.10}));
  const auto high = dataset.reynolds_corrected_polar(10, 0, 1000)[5];
  EXPECT_EQ(high, (morvix::Row{high[0], 0.016, 0.6, -0.08}));
  const auto heavy = dataset.reynolds_corrected_polar(10, 0, 50000)[5];
  EXPECT_EQ(heavy, (morvix::Row{heavy[0], 0.020, 0.5, -0.10}));
}

TEST(ReynoldsCorrectedPolar, ReversedPairsAndNonPositiveLift) {
  const auto reversed = constant_polars(0.016, 0.6, -0.08, 0.020, 0.5, -0.10);
  // The formula of the previous test gives 149.85 and 499.49 for this pair, so the masses lie
  // below, between and above them. All three return the faster polar, with no blending.
  for (double mass : {100.0, 350.0, 1000.0}) {
    const auto row = reversed.reynolds_corrected_polar(10, 0, mass)[0];
    EXPECT_EQ(row[1], 0.020);
    EXPECT_EQ(row[2], 0.5);
    EXPECT_EQ(row[3], -0.10);
  }
  // Zero lift at the slower velocity, or negative lift at the faster one below, also selects the
  // faster polar unchanged.
  const auto zero_lift = constant_polars(0.02, 0.0, -0.1, 0.016, 0.3, -0.08);
  EXPECT_EQ(zero_lift.reynolds_corrected_polar(10, 0, 300)[0], (morvix::Row{0.0, 0.016, 0.3, -0.08}));
  const auto negative = constant_polars(0.02, 0.1, -0.1, 0.016, -0.05, -0.08);
  EXPECT_EQ(negative.reynolds_corrected_polar(10, 0, 300)[0], (morvix::Row{0.0, 0.016, -0.05, -0.08}));
}

TEST(ReynoldsCorrectedPolar, AltitudeOutsideTheAtmosphere) {
  const auto dataset = constant_polars(0.020, 0.5, -0.10, 0.016, 0.6, -0.08);
  LogCapture log;
  EXPECT_TRUE(dataset.reynolds_corrected_polar(10, 25000, 300).empty());
  EXPECT_TRUE(log.contains("WARNING|Warning : AeroReynoldsDataSet2D.reynolds_corrected_polar : the altitude "
                           "25000.0 m is outside the standard atmosphere, no polar was computed."));
  // The flight functions then see an empty polar.
  const auto glide = morvix::find_velocity(dataset, 10, 25000, 300, "aoa", 1.0);
  EXPECT_TRUE(is_NA(glide.first));
  // At this altitude rows would make the function throw; the empty polar returns first.
  EXPECT_TRUE(morvix::compute_power_required(dataset, 10, 25000, 300).empty());
}

TEST(ReynoldsCorrectedPolar, FlightFunctionsFlyTheCorrectedPolar) {
  const auto dataset = constant_polars(0.020, 0.5, -0.10, 0.016, 0.6, -0.08);
  // Close to the midpoint of the two masses, so the polar flown is a real blend and not one of the
  // two originals.
  const double mass = 362.13;
  const auto corrected = dataset.reynolds_corrected_polar(10, 0, mass);
  const auto glide = morvix::find_velocity(dataset, 10, 0, mass, "aoa", 2.0);
  const morvix::Row *row = nullptr;
  for (const auto &r : corrected)
    if (r[0] >= 2.0) {
      row = &r;
      break;
    }
  ASSERT_NE(row, nullptr);
  EXPECT_DOUBLE_EQ(glide.first.get<double>(), std::sqrt((mass + mass) * 9.81 / ((1.225 * 10) * (*row)[2])));
}

}  // namespace
