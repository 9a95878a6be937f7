/*
 * Checks the texts that the result labels show for masses, altitudes, speeds, climb angles and
 * sink rates. Inputs are in SI units or degrees and the unit names the one to display. Two
 * outcomes must be kept apart: "NA" is a text to show, while a result without a value means that
 * the label keeps what it has. The later tests fill a GlidingPoints or an analysis by hand and
 * read single fields of the returned label sets.
 */
#include <gtest/gtest.h>

#include "analyses/performance_results.h"
#include "analyses_support.h"

namespace {

using analyses::GlidingPoints;

// The value goes in unconverted; the unit is the one wanted for the text.
struct Case {
  double value;
  const char *unit;
  const char *text;
};

TEST(MassLabel, ConvertsFromKilograms) {
  const Case cases[] = {
      {1000, "kg", "1000"},          {1000, "lbs", "2204.623"}, {75.5, "kg", "75.5"},
      {12.3456789, "kg", "12.3457"}, {0, "kg", "NA"},           {0, "lbs", "NA"},
      {10, "t", "Conversion Error"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(analyses::mass_label(c.value, c.unit), QString(c.text));
  }
  // An unknown unit gives an error text, but an empty one gives no value at all.
  EXPECT_FALSE(analyses::mass_label(1000, "").has_value());
}

TEST(AltitudeLabel, ConvertsFromMetresUnlessTheMassIsMissing) {
  // Unlike a mass, an altitude of 0 is a real result and shows as "0". 1500 / 0.3048 gives
  // 4921.26.
  const Case cases[] = {{1500, "m", "1500"},
                        {1500, "ft", "4921.26"},
                        {0, "m", "0"},
                        {-100, "ft", "-328.08"},
                        {12.3456789, "m", "12.35"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(analyses::altitude_label(c.value, c.unit, "1000"), QString(c.text));
  }
  EXPECT_FALSE(analyses::altitude_label(1500, "m", "NA").has_value());
  EXPECT_FALSE(analyses::altitude_label(1500, "", "1000").has_value());
}

TEST(SpeedResultLabel, ConvertsFromMetresPerSecond) {
  // 2.5 m/s is 492.13 ft/min and 25 m/s is 90 km/h. Here an empty unit gives "NA", not a missing
  // value.
  const Case cases[] = {
      {2.5, "m/s", "2.5"},   {2.5, "ft/min", "492.13"}, {25, "kph", "90"},    {50, "kn", "97.19"},
      {50, "mph", "111.85"}, {20, "kph", "72"},         {20, "mph", "44.74"}, {20, "kn", "38.88"},
      {0, "m/s", "NA"},      {0, "ft/min", "NA"},       {20, "", "NA"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + c.text);
    EXPECT_EQ(analyses::speed_result_label(Json(c.value), c.unit), QString(c.text));
  }
  EXPECT_EQ(analyses::speed_result_label(Json(0), "kn"), "NA");  // an integer zero as well
  EXPECT_EQ(analyses::speed_result_label(Json("NA"), "kn"), "NA");
}

TEST(ClimbAngleLabel, DegreesAndGradient) {
  // The gradient is 100 times the tangent of the angle, so 5 degrees give 8.75 and 45 degrees give
  // 100.
  const Case cases[] = {{5, "°", "5"},  {5, "%", "8.75"}, {45, "%", "100"}, {0, "%", "NA"},
                        {0, "°", "NA"}, {5, "", "NA"},    {5, "deg", "NA"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(analyses::climb_angle_label(Json(c.value), QString::fromUtf8(c.unit)),
              QString(c.text));
  }
  EXPECT_EQ(analyses::climb_angle_label(Json("NA"), "%"), "NA");
  EXPECT_EQ(analyses::climb_angle_label(Json("NA"), QString::fromUtf8("°")), "NA");
}

TEST(SpeedLabels, StallSpeedInEveryUnit) {
  GlidingPoints points;
  // The pair holds the speed and then the sink rate, both in m/s; points left unset must show
  // "NA".
  points.vstall = {Json(20.0), Json(1.25)};
  const auto analysis = analyses_test::make_analysis("Aerodynamics");
  // The value column is unused here, as the speed comes from the points.
  const Case speeds[] = {
      {0, "m/s", "20"}, {0, "kph", "72"}, {0, "mph", "44.74"}, {0, "kn", "38.88"}};
  for (const auto &c : speeds) {
    const auto labels = analyses::speed_labels(points, *analysis, c.unit);
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->stall, c.text);
    EXPECT_EQ(labels->max_eff, "NA");
    EXPECT_EQ(labels->min_power, "NA");
    EXPECT_EQ(labels->min_power_aoa, "NA");
  }
  const auto rates = analyses::sink_rate_labels(points, *analysis, nullptr, {}, "ft/min");
  ASSERT_TRUE(rates);
  EXPECT_EQ(rates->stall, "246.06");
  EXPECT_EQ(rates->min_power, "NA");
  EXPECT_EQ(analyses::sink_rate_labels(points, *analysis, nullptr, {}, "m/s")->stall, "1.25");
  EXPECT_FALSE(analyses::speed_labels(points, *analysis, ""));
  EXPECT_FALSE(analyses::sink_rate_labels(points, *analysis, nullptr, {}, ""));
}

TEST(SpeedLabels, SmallValuesLoseTheirSign) {
  GlidingPoints points;
  // Both round to zero at two decimals, and -0.001 must then not show as "-0". In ft/min it is
  // about -0.197, so the sign stays: the conversion comes before the rounding.
  points.vstall = {Json(0.004), Json(-0.001)};
  const auto analysis = analyses_test::make_analysis("Aerodynamics");
  EXPECT_EQ(analyses::speed_labels(points, *analysis, "m/s")->stall, "0");
  EXPECT_EQ(analyses::sink_rate_labels(points, *analysis, nullptr, {}, "m/s")->stall, "0");
  EXPECT_EQ(analyses::sink_rate_labels(points, *analysis, nullptr, {}, "ft/min")->stall, "-0.2");
}

TEST(SpeedLabels, DraftHasNoPreliminaryStall) {
  GlidingPoints points;
  // The point is set for both analyses, so only the type "Draft" can account for the "NA".
  points.vps = {Json(30.0), Json(2.0)};
  const auto draft = analyses_test::make_analysis("Draft");
  EXPECT_EQ(analyses::speed_labels(points, *draft, "m/s")->preliminary_stall, "NA");
  EXPECT_EQ(analyses::sink_rate_labels(points, *draft, nullptr, {}, "m/s")->preliminary_stall,
            "NA");
  const auto other = analyses_test::make_analysis("Aerodynamics");
  EXPECT_EQ(analyses::speed_labels(points, *other, "m/s")->preliminary_stall, "30");
}

TEST(SpeedLabels, MinimumPowerPointIsTheEarliestLeastPower) {
  const auto analysis = analyses_test::make_analysis("Aerodynamics");
  // Each row holds angle, speed and power. The rows at 6 and 8 degrees tie at 2.9, and the first
  // one wins, which gives 6 degrees and 22 m/s.
  analysis->power_needed = Json::parse("[[4.0, 25.5, 3.2], [6.0, 22.0, 2.9], [8.0, 20.5, 2.9]]");
  analysis->mass = 500;
  const GlidingPoints points;
  for (const char *unit : {"m/s", "kn"}) {
    const auto labels = analyses::speed_labels(points, *analysis, unit);
    EXPECT_EQ(labels->min_power_aoa, "6");
  }
  EXPECT_EQ(analyses::speed_labels(points, *analysis, "m/s")->min_power, "22");
  // No dataset: the speed shows, the rate does not.
  EXPECT_EQ(analyses::sink_rate_labels(points, *analysis, nullptr, {}, "m/s")->min_power, "NA");
  // With a polar: V = sqrt(2 m g / (rho S CL)) at the first row at or above 6 deg, Vz = CD V / |C|.
  analyses_test::FakePolar polar;
  // The name must match the analysis's project, whose area of 10 enters the speed below.
  const std::vector projects{analyses_test::make_project("P1", 10.0)};
  // The row at 6 degrees has CD 0.040 and CL 0.8: sqrt(2 * 500 * 9.81 / (1.225 * 10 * 0.8)) is
  // 31.6389, and 0.040 * 31.6389 / 0.801 is 1.58. The stored speed of 22 plays no part in the
  // rate.
  const auto rates = analyses::sink_rate_labels(points, *analysis, &polar, projects, "m/s");
  EXPECT_EQ(rates->min_power, "1.58");  // 31.6389 m/s at 1.225 kg/m³
  // No such project: the label keeps its text.
  EXPECT_FALSE(
      analyses::sink_rate_labels(points, *analysis, &polar, {}, "m/s")->min_power.has_value());
}

}  // namespace
