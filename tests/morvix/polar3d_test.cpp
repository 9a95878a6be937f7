/*
 * Checks the datasets with all six coefficients, for angle of attack and for sideslip. Rows hold
 * the angle followed by CD, CY, CL, Cml, Cmm and Cmn, so lift sits in column 3 and not in column 2
 * as in the 2D rows. Much of the test data keeps CY and CL far apart, so that a query on the wrong
 * column gives a visibly wrong answer. The Reynolds part pairs two such polars by angle and
 * reduces them to a corrected polar.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/interpolation.h"
#include "morvix/AeroDataSet3D.h"
#include "morvix/AeroDataSetSideslip.h"
#include "morvix/AeroReynoldsDataSet3D.h"
#include "morvix_support.h"

namespace {

using morvix::AeroDataSet3D;
using morvix::AeroDataSetSideslip;
using morvix::AeroReynoldsDataSet3D;
using morvix::is_NA;
using morvix_test::list_of;
using morvix_test::LogCapture;
using morvix_test::make_run_3D;

using RunPtrs = std::vector<std::shared_ptr<run::RunRecord>>;

// Runs with six smooth coefficients against the angle; CY larger than CL.
RunPtrs sweep(const std::vector<double> &angles, bool sideslip, double velocity = 20.0, int first_ID = 1) {
  RunPtrs runs;
  int ID = first_ID;
  // CL peaks at 10 degrees with 0.3 + 0.8 - 0.4 = 0.7, while CY stays near 2 over the angles used
  // here.
  for (double a : angles)
    runs.push_back(make_run_3D(ID++, a, sideslip,
                               {0.02 + 0.0005 * a * a, 2.0 + 0.01 * a, 0.3 + 0.08 * a - 0.004 * a * a,
                                0.001 * a, -0.02 - 0.003 * a, 0.002 * a},
                               velocity));
  return runs;
}

TEST(AeroDataSetSideslip, EmptyAndUnfinished) {
  LogCapture log;
  const AeroDataSetSideslip empty(morvix::RunList{});
  EXPECT_TRUE(empty.data.empty() && empty.sorted_data.empty() && empty.interpolated_data.empty());
  auto runs = sweep({-5, 0, 5, 10}, true);
  // Leaves the run at 0 degrees as the one usable row. Both captures are attached from here on, so
  // log also receives the message about 4 runs.
  for (int i : {0, 2, 3}) runs[i]->CD = "TBD";
  LogCapture four;
  const AeroDataSetSideslip one(list_of(runs));
  EXPECT_EQ(one.sorted_data.size(), 1u);
  EXPECT_TRUE(one.interpolated_data.empty());
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSetSideslip was created from 0 runs. Interpolation was skipped."));
  EXPECT_TRUE(four.contains("WARNING|Warning : a AeroDataSetSideslip was created from 4 runs. Interpolation was skipped."));
  EXPECT_EQ(one.aoy_list().size(), 1u);
  EXPECT_TRUE(one.interpolated_aoy_list().empty());
  // Takes the result from the last usable run, so a list that is not empty still gives a dataset
  // without rows.
  runs[1]->CL = "TBD";
  const AeroDataSetSideslip none(list_of(runs));
  EXPECT_TRUE(none.data.empty());
}

TEST(AeroDataSetSideslip, TwoRunsLinear) {
  LogCapture log;
  const auto runs = sweep({10, -5}, true);
  const AeroDataSetSideslip dataset(list_of(runs));
  EXPECT_EQ(dataset.data[0][0], 10);
  EXPECT_EQ(dataset.sorted_data[0][0], -5);
  ASSERT_EQ(dataset.interpolated_data.size(), 200u);
  // Written as index * step + start, in the order of the grid computation, because the comparison
  // is exact and another grouping could round differently.
  EXPECT_EQ(dataset.interpolated_data[1][0], 1 * (15.0 / 199) + -5);
  EXPECT_EQ(dataset.interpolated_data.back()[0], 10);
  const double CY_low = dataset.sorted_data[0][2], CY_high = dataset.sorted_data[1][2];
  for (const auto &row : dataset.interpolated_data)
    EXPECT_NEAR(row[2], CY_low + (row[0] + 5) / 15 * (CY_high - CY_low), 1e-12);
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSetSideslip was created from 2 runs. Only a linear "
                           "interpolation was possible."));
}

TEST(AeroDataSetSideslip, ColumnLists) {
  LogCapture log;
  // Given as 10, -5, 0 degrees; the lists below come out in the order -5, 0, 10. CL repeats 0.5,
  // but the other columns differ by run, so a mixed-up column or order is noticed.
  RunPtrs runs{make_run_3D(1, 10, true, {0.03, 0.1, 0.5, 0.01, 0.02, 0.03}),
               make_run_3D(2, -5, true, {0.02, 0.3, 0.5, 0.04, 0.05, 0.06}),
               make_run_3D(3, 0, true, {0.0, 0.2, 0.4, 0.07, 0.08, 0.09})};
  const AeroDataSetSideslip dataset(list_of(runs));
  EXPECT_EQ(dataset.aoy_list(), (std::vector<double>{-5, 0, 10}));
  EXPECT_EQ(dataset.CY_list(), (std::vector<double>{0.3, 0.2, 0.1}));
  const auto ratios = dataset.LDratio_list();
  // With CL the ratio is 0.5 / 0.02 = 25; with CY it would be 0.3 / 0.02 = 15.
  EXPECT_EQ(ratios[0], 25);  // CL over CD, not CY over CD
  // The run at 0 degrees has zero drag, so the division gives infinity.
  EXPECT_TRUE(std::isinf(ratios[1]));
  EXPECT_EQ(dataset.Cmn_list(), (std::vector<double>{0.06, 0.09, 0.03}));
  EXPECT_EQ(dataset.Cml_list(), (std::vector<double>{0.04, 0.07, 0.01}));
  EXPECT_EQ(dataset.Cmm_list(), (std::vector<double>{0.05, 0.08, 0.02}));
  EXPECT_EQ(dataset.interpolated_Cmn_list().size(), 200u);
  EXPECT_TRUE(log.contains("INFO|Info : a AeroDataSetSideslip was created from 3 runs. The data was interpolated "
                           "to obtain a continuous curve."));
}

TEST(AeroDataSet3D, AkimaPolarAndQueriesOnLift) {
  LogCapture log;
  const auto runs = sweep({12, 8, 4, 0, -4, 16, 20}, false);
  const AeroDataSet3D dataset(list_of(runs));
  EXPECT_EQ(dataset.data.front()[0], 12);
  EXPECT_EQ(dataset.aoa_list(), (std::vector<double>{-4, 0, 4, 8, 12, 16, 20}));
  ASSERT_EQ(dataset.interpolated_data.size(), 200u);
  for (std::size_t c = 1; c < 7; ++c) {
    // An Akima curve passes through its data points, so both ends must reproduce the first and
    // last sorted rows in all six columns.
    EXPECT_NEAR(dataset.interpolated_data.front()[c], dataset.sorted_data.front()[c], 1e-12);
    EXPECT_NEAR(dataset.interpolated_data.back()[c], dataset.sorted_data.back()[c], 1e-12);
  }
  const interpolation::Akima CY(dataset.aoa_list(), dataset.CY_list());
  // Point 77 lies at about 5.29 degrees, between two runs, so it tests the curve itself. The same
  // class on the same input must give the same double.
  EXPECT_EQ(dataset.interpolated_data[77][2], CY(dataset.interpolated_data[77][0]));
  // CY is larger than CL everywhere: stall follows CL.
  const auto stall = dataset.stall();
  EXPECT_EQ(stall, morvix::polar::stall(dataset.interpolated_data, 3));
  // The CL peak is about 0.7, whereas the CY column would give about 2, so 1.5 separates the two.
  EXPECT_LT(stall.first.get<double>(), 1.5);
  EXPECT_FALSE(is_NA(stall.second));
  EXPECT_EQ(dataset.flight_CL_column(), 3);
  EXPECT_TRUE(log.contains("INFO|Info : a AeroDataSet3D was created from 7 runs. The data was interpolated to "
                           "obtain a continuous curve."));
  // The curve comes down after its peak, so a stall angle exists and find_velocity can pick a row.
  const auto glide = morvix::find_velocity(dataset, 10, 0, 500, "stall");
  EXPECT_FALSE(is_NA(glide.first));
}

TEST(AeroDataSet3D, FewRuns) {
  LogCapture log;
  auto runs = sweep({0, 2, 4, 6, 8}, false);
  // Cmn alone is enough to drop a run, even though the queries here work on lift and drag.
  for (int i : {1, 2, 3, 4}) runs[i]->Cmn = "TBD";
  const AeroDataSet3D dataset(list_of(runs));
  EXPECT_EQ(dataset.sorted_data.size(), 1u);
  EXPECT_TRUE(dataset.interpolated_data.empty());
  EXPECT_EQ(dataset.stall(), (morvix::PointResult{0, "NA"}));
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSet3D was created from 5 runs. Interpolation was skipped."));
  const AeroDataSet3D two(list_of(sweep({10, 0}, false)));
  EXPECT_EQ(two.interpolated_aoa_list().size(), 200u);
  EXPECT_EQ(two.CD_list().size(), 2u);
}

TEST(AeroDataSet3D, RunsAtTheSameAngleKeepTheFirst) {
  LogCapture log;
  auto runs = sweep({0, 4, 8}, false);
  // The repeat sits at the last angle, so the end of the curve tells which run was kept: 0.02 +
  // 0.0005 * 64 = 0.052 for run_3 against 1 for run_12.
  runs.push_back(make_run_3D(12, 8, false, {1, 1, 1, 1, 1, 1}));
  const AeroDataSet3D dataset(list_of(runs));
  EXPECT_EQ(dataset.sorted_data.size(), 4u);
  EXPECT_EQ(dataset.interpolated_data.size(), 200u);
  EXPECT_NEAR(dataset.interpolated_data.back()[1], 0.02 + 0.0005 * 64,
              1e-12);
  EXPECT_TRUE(log.contains("WARNING|Warning : a AeroDataSet3D was given several runs at the angle of attack 8.0 : "
                           "run_3 is kept, run_12 is left out of the interpolation."));
}

TEST(AeroReynoldsDataSet3D, VelocitiesAndPairing) {
  LogCapture log;
  const AeroReynoldsDataSet3D single(list_of(sweep({0, 4}, false, 30.0)));
  EXPECT_TRUE(log.contains("WARNING|Warning : we must have exactly 2 velocity values in the runs given to build the "
                           "dataset, but here is the velocities that were given : [30.0]"));
  // With one velocity there is no pair to return, so the optional is empty.
  EXPECT_FALSE(single.velocity_values());
  EXPECT_TRUE(single.sorted_data_v0.empty());

  // Velocities arrive as 60, 20, 40 and are sorted before the first two are taken.
  auto three = sweep({0, 4}, false, 60.0);
  for (auto &r : sweep({0, 4}, false, 20.0, 10)) three.push_back(r);
  for (auto &r : sweep({0, 4}, false, 40.0, 20)) three.push_back(r);
  const AeroReynoldsDataSet3D many(list_of(three));
  EXPECT_EQ(*many.velocity_values(), std::make_pair(20.0, 40.0));  // the first two, whatever the count
  EXPECT_TRUE(many.reynolds_data.empty());
  EXPECT_TRUE(log.contains("INFO|Info : a AeroReynoldsDataSet3D was created from 6 runs. 0 interpolated aoa values."));

  auto runs = sweep({-4, 0, 4, 8, 12}, false, 40.0);
  // Two runs at 20 give a straight line, five at 40 an Akima curve. Both span -4 to 12 degrees, so
  // the grids coincide and all 200 points pair.
  runs.push_back(make_run_3D(50, -4, false, {0.03, 0.1, 0.1, 0.0, -0.01, 0.0}, 20.0));
  runs.push_back(make_run_3D(51, 12, false, {0.05, 0.2, 1.1, 0.0, -0.05, 0.0}, 20.0));
  LogCapture paired_log;
  const AeroReynoldsDataSet3D dataset(list_of(runs));
  ASSERT_EQ(dataset.reynolds_data.size(), 200u);
  for (std::size_t k = 0; k < 200; k += 37) {
    // Thirteen columns: the angle, six coefficients at 20, then six at 40. CL is therefore at 3
    // and at 6 + 3 = 9.
    ASSERT_EQ(dataset.reynolds_data[k].size(), 13u);
    EXPECT_EQ(dataset.reynolds_data[k][3], dataset.interpolated_data_v0[k][3]);
    EXPECT_EQ(dataset.reynolds_data[k][9], dataset.interpolated_data_v1[k][3]);
    // The slower CL rises from 0.1 at -4 degrees to 1.1 at 12, that is by 1.0 over 16 degrees.
    EXPECT_NEAR(dataset.reynolds_data[k][3], 0.1 + (dataset.reynolds_data[k][0] + 4) / 16 * 1.0, 1e-12);
  }
  EXPECT_TRUE(paired_log.contains("INFO|Info : a AeroReynoldsDataSet3D was created from 7 runs. 200 interpolated "
                                  "aoa values."));
  const auto corrected = dataset.reynolds_corrected_polar(2, 0, 20);
  ASSERT_EQ(corrected.size(), 200u);
  // The corrected polar has four columns, not the thirteen of the paired rows, so column numbers
  // of the paired rows do not carry over.
  EXPECT_EQ(corrected[0].size(), 4u);
  // As in the 2D dataset, stall comes from the slower polar and minimum drag from the faster, here
  // with lift in column 3.
  EXPECT_EQ(dataset.stall(), morvix::polar::stall(dataset.interpolated_data_v0, 3));
  EXPECT_EQ(dataset.cdmin(), morvix::polar::cdmin(dataset.interpolated_data_v1, 1));
}

TEST(AeroReynoldsDataSet3D, IndexedLists) {
  LogCapture log;
  auto runs = sweep({4, 0, 2}, false, 20.0);
  // A single run at 40 fills the sorted lists, with ratio 0.5 / 0.02 = 25, but cannot give a
  // curve. Without the second curve nothing can be paired, so reynolds_data stays empty.
  runs.push_back(make_run_3D(40, 0, false, {0.02, 0.3, 0.5, 0, 0, 0}, 40.0));
  const AeroReynoldsDataSet3D dataset(list_of(runs));
  EXPECT_EQ(dataset.aoa_list(0), (std::vector<double>{0, 2, 4}));
  EXPECT_EQ(dataset.LDratio_list(1), std::vector<double>{25});
  EXPECT_EQ(dataset.CY_list(1), std::vector<double>{0.3});
  EXPECT_EQ(dataset.CD_list(1).size(), 1u);
  EXPECT_TRUE(dataset.interpolated_CD_list(1).empty());
  EXPECT_TRUE(dataset.reynolds_data.empty());
  // A bad index returns an empty list, and the message names the method that was called.
  EXPECT_TRUE(dataset.aoa_list(2).empty());
  EXPECT_TRUE(dataset.Cmn_list(5).empty());
  EXPECT_TRUE(log.contains("ERROR|Error : index value for AeroReynoldsDataSet3D.aoa_list must be 0 or 1."));
  EXPECT_TRUE(log.contains("ERROR|Error : index value for AeroReynoldsDataSet3D.Cmn_list must be 0 or 1."));
}

}  // namespace
