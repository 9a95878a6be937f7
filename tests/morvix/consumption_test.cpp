// Specific consumption against propeller speed: sorted points, a 200-point
// curve, and consumption = power x specific consumption at the speed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "morvix/ConsumptionModelDataSet.h"

namespace {

using morvix::ConsumptionModelDataSet;

// Sorting moves speed and consumption as a pair, so 0.33 stays with 2500. The two input lists keep
// the caller's order.
TEST(Consumption, PointsAreSortedBySpeedAndTheInputsKept) {
  const ConsumptionModelDataSet m({2500, 1800, 2200}, {0.33, 0.30, 0.31});
  EXPECT_EQ(m.RPM_values, (std::vector<double>{2500, 1800, 2200}));
  EXPECT_EQ(m.conso_values, (std::vector<double>{0.33, 0.30, 0.31}));
  EXPECT_EQ(m.sorted_data, (morvix::Table{{1800, 0.30}, {2200, 0.31}, {2500, 0.33}}));
}

TEST(Consumption, TwoPointsGiveAStraightLine) {
  const ConsumptionModelDataSet m({2000, 3000}, {0.30, 0.40});
  ASSERT_EQ(m.interpolated_data.size(), 200u);
  for (const auto &row : m.interpolated_data)
    EXPECT_NEAR(row[1], 0.30 + (row[0] - 2000) / 1000 * 0.10, 1e-12);
  // Halfway between the points the specific consumption is 0.35, and 50 * 0.35 = 17.5.
  EXPECT_NEAR(m.compute_conso_from_power_and_RPM(50, 2500), 17.5, 1e-9);
}

TEST(Consumption, AkimaCurveThroughEveryPoint) {
  const ConsumptionModelDataSet m({1500, 2000, 2500, 2800, 3200}, {0.35, 0.30, 0.29, 0.31, 0.36});
  ASSERT_EQ(m.interpolated_data.size(), 200u);
  // The end speeds are compared exactly: the last sample has to be the last point itself, not a
  // sum of 199 rounded steps.
  EXPECT_EQ(m.interpolated_data.front()[0], 1500.0);
  EXPECT_EQ(m.interpolated_data.back()[0], 3200.0);
  EXPECT_NEAR(m.interpolated_data.front()[1], 0.35, 1e-12);
  EXPECT_NEAR(m.interpolated_data.back()[1], 0.36, 1e-12);
  // The sample step is 1/199 of the range.
  EXPECT_NEAR(m.interpolated_data[1][0] - m.interpolated_data[0][0], 1700.0 / 199, 1e-9);
}

// Nothing is extrapolated: 1000 takes the first value, 10 * 0.30 = 3.0, and 4000 the last, 10 *
// 0.40 = 4.0. Power is only a factor, so zero gives zero and a negative power gives a negative
// consumption without an error.
TEST(Consumption, SpeedsBeyondTheCurveTakeItsEnds) {
  const ConsumptionModelDataSet m({2000, 2500, 3000}, {0.30, 0.32, 0.40});
  EXPECT_NEAR(m.compute_conso_from_power_and_RPM(10, 1000), 3.0, 1e-12);
  EXPECT_NEAR(m.compute_conso_from_power_and_RPM(10, 4000), 4.0, 1e-12);
  EXPECT_EQ(m.compute_conso_from_power_and_RPM(0, 2500), 0.0);
  EXPECT_LT(m.compute_conso_from_power_and_RPM(-10, 2500), 0.0);
}

// A curve needs two points, but too few do not stop construction; the failure comes with the first
// query, on the empty curve. With no speeds at all, the single consumption is surplus and is
// ignored.
TEST(Consumption, FewerThanTwoPointsBuildButCannotAnswer) {
  for (const auto &speeds : {std::vector<double>{}, std::vector<double>{2000}}) {
    const ConsumptionModelDataSet m(speeds, {0.3});
    EXPECT_TRUE(m.interpolated_data.empty());
    EXPECT_THROW(m.compute_conso_from_power_and_RPM(10, 2000), std::out_of_range);
  }
}

// The speeds decide how many pairs are read. A speed without a consumption at the same index
// throws, here for the third one.
TEST(Consumption, MissingConsumptionsFail) {
  EXPECT_THROW(ConsumptionModelDataSet({2000, 2500, 3000}, {0.3, 0.32}), std::out_of_range);
  // Extra consumptions are ignored.
  EXPECT_EQ(ConsumptionModelDataSet({2000, 3000}, {0.3, 0.4, 9.9}).sorted_data.size(), 2u);
}

TEST(Consumption, FromParamDict) {
  const Json p = Json::parse(R"({"RPM_values": [2000, 3000], "conso_values": [0.3, 0.4]})");
  EXPECT_NEAR(
      ConsumptionModelDataSet::from_param_dict(p).compute_conso_from_power_and_RPM(50, 2500), 17.5,
      1e-9);
  // A text among the numbers and an absent list are reported with the same exception type.
  EXPECT_THROW(ConsumptionModelDataSet::from_param_dict(Json::parse(R"({"RPM_values": [2000, "x"],
                                                                        "conso_values": [0.3, 0.4]})")),
               std::invalid_argument);
  EXPECT_THROW(ConsumptionModelDataSet::from_param_dict(Json::parse(R"({"RPM_values": [2000]})")),
               std::invalid_argument);
}

}  // namespace
