/*
 * Checks what the model pages show: worded results, formatted numbers and units, airfoil points
 * read from text, the curves handed to the plots and the answer of the command mixing trial. Each
 * test calls models functions with plain values or with a data set, and compares exact strings,
 * numbers or the series of a figure. The order of the series matters, since the tests pick points
 * and curves by index. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "core/dorlent.h"
#include "models/model_page_texts.h"
#include "models/models_test_support.h"
#include "morvix/Command_mixing.h"
#include "morvix/ConsumptionModelDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelDataSet.h"
#include "platform/widget_builders.h"

namespace {

using namespace models_test;

TEST(ModelPageTexts, PitchTexts) {
  // The pitch is 0.8 × 1.8 × 1.1 = 1.584 m, or 62.36 in at 0.0254 m per inch. The 10% slip thus
  // multiplies by 1.1; dividing by 0.9 would give 62.99.
  EXPECT_EQ(models::fixed_pitch_text(23.456, 0.8, 1.8),
            "prop. blade twist angle at 0.75R = 23.46°, with a theoretical slip of 10%, the "
            "geometric pitch is 62.36in");
  EXPECT_EQ(models::constant_speed_text(18.5, 31.25, 0.6, 1.1, 1.8),
            "prop. blade twist angle at 0.75R varies from 18.50° to 31.25°, with a theoretical "
            "slip of 10%, the geometric pitch varies from 46.77in to 85.75in");
  EXPECT_DOUBLE_EQ(models::geometric_pitch_in(0.8, 1.8), 1.584 / 0.0254);
}

TEST(ModelPageTexts, TwistWarnings) {
  struct Case {
    double twist;
    bool warns;
  };
  // Both limits are tested from each side: 15 is still accepted, while 45 already warns.
  for (const Case c : {Case{14.99, true}, Case{15.0, false}, Case{44.99, false}, Case{45.0, true}})
    EXPECT_EQ(models::fixed_pitch_twist_warning(c.twist), c.warns) << c.twist;
  EXPECT_TRUE(models::constant_speed_twist_warning(14.0, 30.0));
  EXPECT_TRUE(models::constant_speed_twist_warning(20.0, 45.0));
  EXPECT_FALSE(models::constant_speed_twist_warning(20.0, 44.0));
  // The first angle is not held against the upper limit, so 50 with 40 gives no warning.
  EXPECT_FALSE(models::constant_speed_twist_warning(50.0, 40.0));
}

TEST(ModelPageTexts, NumberTexts) {
  // The second argument divides: 0.8 × 0.05 / 0.04. The last digit is rounding error of the
  // doubles, which plain_text shows in full, so even another order of the operations can change
  // this text.
  EXPECT_EQ(models::plain_text(models::table_efficiency(0.8, 0.04, 0.05)), "1.0000000000000002");
  // A zero divisor gives 0.0 instead of infinity.
  EXPECT_EQ(models::plain_text(models::table_efficiency(0.8, 0.0, 0.05)), "0.0");
  EXPECT_EQ(models::plain_text(models::table_efficiency(0.5, -0.02, 0.01)), "-0.25");
  EXPECT_EQ(models::stored_text(Json(2700.0)), "2700.0");
  EXPECT_EQ(models::stored_text(Json(1e-05)), "1e-05");
  EXPECT_EQ(models::coefficient_cell_text(Json(nullptr)), " ");
  EXPECT_EQ(models::coefficient_cell_text(Json(2.0)), "2.0");
  EXPECT_EQ(models::power_table_text(150, "HP"), "150.00");
  // The number passed in is horsepower, so it is converted for kW only. A unit that is not known
  // gives an error text in place of a number.
  EXPECT_EQ(models::power_table_text(150, "kW"), "111.85");
  EXPECT_EQ(models::power_table_text(0, "kW"), "0.00");
  EXPECT_EQ(models::power_table_text(150, ""), "Conversion Error");
}

TEST(ModelPageTexts, ConsumptionUnits) {
  // Each text is 0.25 kg/hr/kW in another unit: × 2.2046 gives 0.5512 for lbs, × 0.7457 gives
  // 0.1864 per HP, and both together give 0.4110, printed without its trailing zero.
  const std::vector<std::pair<QString, QString>> fuel{{"kg/hr/kW", "0.25"},
                                                      {"kg/hr/HP", "0.1864"},
                                                      {"lbs/hr/kW", "0.5512"},
                                                      {"lbs/hr/HP", "0.411"}};
  for (const auto &[unit, text] : fuel)
    EXPECT_EQ(dorlent::float_to_string(0.25 * *models::fuel_flow_factor(unit)), text)
        << unit.toStdString();
  EXPECT_EQ(dorlent::float_to_string(2.0 * *models::elec_consumption_factor("A/HP")), "1.4914");
  EXPECT_FALSE(models::fuel_flow_factor("kg/s").has_value());
  // The factors are the power and mass conversions of the program.
  EXPECT_DOUBLE_EQ(*models::fuel_flow_factor("kg/hr/HP"),
                   *dorlent::power_unit_conversion(1.0, "HP", "kW"));
  using Units = std::array<QString, 2>;
  EXPECT_EQ(models::consumption_units("kW", "lbs"), (Units{"A/kW", "lbs/hr/kW"}));
  EXPECT_EQ(models::consumption_units("HP", "kg"), (Units{"A/HP", "kg/hr/HP"}));
  // Units that are not known fall back to kW and lbs.
  EXPECT_EQ(models::consumption_units("W", "g"), (Units{"A/kW", "lbs/hr/kW"}));
}

TEST(ModelPageTexts, ExchangerEquations) {
  // The coefficients come with the highest power first, but the text is written from the lowest
  // up. The pressure drop has no constant term, so two coefficients are enough.
  EXPECT_EQ(models::pressdrop_equation({0.5, 2}),
            "Press.drop = (2.0000) V + (0.5000) V²   *with V in m/s");
  EXPECT_EQ(models::heatexch_equation({0.001, -0.2, 3}),
            "Heat.exch. = (3.0000) + (-0.2000) V + (0.0010) V²   *with V in m/s");
}

TEST(ModelPageTexts, ThrustLabelsRoundHalvesToEven) {
  EXPECT_EQ(models::thrust_label(2650), "RPM 2650");
  // 1987.5 here and 1762.5 below lie exactly halfway, and ties go to the even neighbour: 1988 and
  // 1762. Rounding halves up would give 1763 for the second.
  EXPECT_EQ(models::thrust_label(2650 * 0.75), "RPM 1988");
  EXPECT_EQ(models::thrust_label(2650 * 0.5), "RPM 1325");
  EXPECT_EQ(models::thrust_label(2350 * 0.75), "RPM 1762");
}

TEST(ModelPageTexts, AirfoilData) {
  // The first line is taken as the name and dropped even when it holds numbers, so "1.0 0.0" is
  // not a point. Blank lines, a third column, tabs and a carriage return are tolerated.
  const auto points = models::parse_airfoil_data("1.0 0.0\n1.0\t 0.001  7\n\n  0.5 0.06\r\n0 0\n");
  EXPECT_EQ(points.x, (std::vector<double>{1.0, 0.5, 0.0}));
  EXPECT_EQ(points.y, (std::vector<double>{0.001, 0.06, 0.0}));
  EXPECT_TRUE(models::parse_airfoil_data("NACA 0012").x.empty());
  EXPECT_EQ(models::airfoil_count_text(0), "0 points define this airfoil.");
  // After the name line, a line with one number, or with a second field that is no number, throws
  // instead of being skipped.
  EXPECT_THROW(models::parse_airfoil_data("name\n1.0\n"), std::invalid_argument);
  EXPECT_THROW(models::parse_airfoil_data("name\n1.0 abc\n"), std::invalid_argument);
}

TEST(ModelPagePlots, ThrustCurvesFollowTheMomentumFormula) {
  morvix::PowerModelCustomCPCTDataSet d(100, 3, 2400, 1.8, {0.2, 0.5, 0.8}, {0.05, 0.045, 0.03},
                                        {0.11, 0.1, 0.05});
  // A single table point makes each curve one value that can be worked out by hand.
  d.ct_table = {{0.5, 0.1}};
  const auto figure = models::propeller_plot(d, "Thrust (kN)");
  ASSERT_TRUE(figure);
  ASSERT_EQ(figure->series.size(), 4u);  // the empty points, then three curves
  EXPECT_TRUE(figure->series[0].points);
  // 2400 RPM is 40 turns per second: the speed is 0.5 × 40 × 1.8 = 36 m/s and the thrust 0.1 ×
  // 1.225 × 40² × 1.8⁴ = 2057.5 N, or 2.0575 kN. The other curves are at 75% and 50% of the RPM,
  // so speed falls in proportion and thrust with the square.
  const std::array<std::array<double, 2>, 3> expected{
      {{36.0, 2.0575296}, {27.0, 1.1573604}, {18.0, 0.5143824}}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(figure->series[k + 1].x.at(0), expected[k][0], 1e-9);
    EXPECT_NEAR(figure->series[k + 1].y.at(0), expected[k][1], 1e-9);
  }
  EXPECT_EQ(figure->series[1].label, "RPM 2400");
  EXPECT_EQ(figure->xlabel, "Velocity TAS (m/s)");
}

TEST(ModelPagePlots, AvailablePowerIsDrawnInHorsepower) {
  const auto d =
      morvix::make_power_model("Power model (fixed pitch propeller)", fixed_pitch_params());
  const auto figure = models::propeller_plot(*d, "Available power (HP)");
  ASSERT_TRUE(figure);
  ASSERT_EQ(figure->series.size(), 4u);
  const auto &sea_level = figure->series[1];
  EXPECT_EQ(sea_level.label, "power avail. at sea lvl");
  // Calling front() on an empty vector is undefined, and the loops below would pass without
  // checking anything.
  ASSERT_FALSE(sea_level.x.empty());
  EXPECT_GE(sea_level.x.front(), 1.0);
  for (std::size_t i = 0; i < sea_level.x.size(); ++i) {
    const double kW = d->compute_power(0, sea_level.x[i], 2700).power_available_kW;
    EXPECT_DOUBLE_EQ(sea_level.y[i], kW * 1.341022);
    EXPECT_GT(sea_level.y[i], 0);
  }
  // A 100 hp engine cannot give more than 100 hp at the propeller.
  for (const double hp : sea_level.y) EXPECT_LE(hp, 100.0);
}

TEST(ModelPagePlots, FullThrottleCurveWithoutATableIsFlat) {
  const auto d =
      morvix::make_power_model("Power model (constant speed propeller)", constant_speed_params());
  const auto figure = models::propeller_plot(*d, "Full throttle power curve (HP)");
  ASSERT_TRUE(figure);
  const auto &curve = figure->series.back();
  EXPECT_EQ(curve.x, (std::vector<double>{10, 2700}));
  EXPECT_EQ(curve.y, (std::vector<double>{180, 180}));
  EXPECT_FALSE(models::propeller_plot(*d, "").has_value());
  EXPECT_FALSE(models::propeller_plot(*d, "Efficiency").has_value());
}

TEST(ModelPagePlots, CustomCoefficientPlotsShowTheUserPoints) {
  const auto d = morvix::make_power_model("Power model (custom coefficients)", custom_params());
  // This pointer only borrows the object that d owns. Passing it to the plot supplies the user's
  // points: the series then alternate points and curve, first for Ct, then for Cp.
  const auto *custom = dynamic_cast<const morvix::PowerModelCustomCPCTDataSet *>(d.get());
  const auto figure = models::propeller_plot(*d, "Thrust and power coefficients", custom);
  ASSERT_TRUE(figure);
  ASSERT_EQ(figure->series.size(), 4u);
  EXPECT_TRUE(figure->series[0].points);
  EXPECT_EQ(figure->series[0].marker, "P");
  EXPECT_EQ(figure->series[0].y, custom->Ct_values);
  EXPECT_EQ(figure->series[1].label, "Thrust coeff. (Ct)");
  EXPECT_EQ(figure->series[2].y, custom->Cp_values);
  EXPECT_EQ(figure->series[3].label, "Power coeff. (Cp)");
}

TEST(ModelPagePlots, ExchangerVelocitiesFollowTheUnit) {
  widget_builders::ExchangerModelDataSet e({10, 20, 30, 40}, {50, 150, 300, 520}, {4, 6, 7, 7.5});
  const auto figure = models::exchanger_pressdrop_plot(e, "kph");
  EXPECT_EQ(figure.xlabel, "Air velocity through the exchanger (kph)");
  // The data set holds its speeds in m/s: 10 × 3.6 = 36 kph.
  EXPECT_DOUBLE_EQ(figure.series[0].x[0], 36.0);
  EXPECT_EQ(figure.series[0].label, "Input");
  EXPECT_EQ(figure.series[1].label, "Modeled");
}

TEST(ModelPagePlots, ConsumptionPlotScalesTheConsumptions) {
  morvix::ConsumptionModelDataSet c({2500, 2000}, {0.9, 1.0});
  const auto figure = models::consumption_plot(&c, true, "lbs/hr/HP", 1.6439871978237497);
  EXPECT_EQ(figure.ylabel, "SFC (lbs/hr/HP)");
  const auto &points = figure.series.back();
  // The points are sorted by x and each keeps its own consumption: 2500 was given first, but 2000
  // leads, with 1.0 times the factor.
  EXPECT_EQ(points.x.front(), 2000);
  EXPECT_EQ(points.y.front(), 1.6439871978237497);
  EXPECT_EQ(models::consumption_plot(nullptr, false, "A/HP", 1).series.size(), 0u);
}

TEST(CommandMixTest, EmptyInputsBecomeZero) {
  morvix::Command_mixing law(command_mixing_params()["command_mixing_values"]);
  const auto outcome = models::test_command_mix({"", "", "", "", ""}, &law);
  EXPECT_EQ(outcome.inputs, (std::array<QString, 5>{"0", "0", "0", "0", "0"}));
  EXPECT_TRUE(outcome.computed);
  EXPECT_EQ(outcome.text, "The resulting angle would be 1.0 ° for these command angles.");
  EXPECT_EQ(outcome.style, models::command_success_style);
}

TEST(CommandMixTest, AWholeSumKeepsOneDecimal) {
  morvix::Command_mixing law(
      std::vector<std::vector<double>>{{-180, 180, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}});
  const auto outcome = models::test_command_mix({"2", "2", "3", "4", "1"}, &law);
  EXPECT_EQ(outcome.text, "The resulting angle would be 12.0 ° for these command angles.");
}

TEST(CommandMixTest, RejectedInputsAreListedInOrder) {
  morvix::Command_mixing law(command_mixing_params()["command_mixing_values"]);
  // One rejected input is enough to stop the calculation, and each rejected one is listed after a
  // line feed. The bounds themselves are accepted: 180 and -180 draw no message, 200 does.
  const auto outcome = models::test_command_mix({"abc", "0", "200", "180", "-180"}, &law);
  EXPECT_FALSE(outcome.computed);
  EXPECT_EQ(
      outcome.text,
      "\nPitch test input Error : input must be decimal number with . as the decimal "
      "separator.\nRoll test input Error : out of bounds value. It should be less than 180.0");
  EXPECT_EQ(outcome.style, models::command_failure_style);
  EXPECT_EQ(models::test_command_mix({"-180.5", "", "", "", ""}, &law).text,
            "\nPitch test input Error : out of bounds value. It should be more than -180.0");
  EXPECT_EQ(models::test_command_mix({"1,5", "", "", "", ""}, &law).text.count("decimal number"),
            1);
}

TEST(CommandMixTest, NoLawOrAnAngleOutsideTheRanges) {
  EXPECT_EQ(models::test_command_mix({"", "", "", "", ""}, nullptr).text,
            "An unknown error occured.");
  morvix::Command_mixing law(
      std::vector<std::vector<double>>{{-10, 10, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}});
  // 20 passes the ±180 check of the inputs but lies outside the law's only row, -10 to 10, so
  // there is no angle to give.
  const auto outcome = models::test_command_mix({"20", "", "", "", ""}, &law);
  EXPECT_EQ(outcome.text, "An unknown error occured.");
  EXPECT_EQ(outcome.style, models::command_failure_style);
}

TEST(CommandMixTest, ThePlotShowsTheLawAndTheCurrentPoint) {
  morvix::Command_mixing law(command_mixing_params()["command_mixing_values"]);
  const auto figure = models::command_mixing_plot(&law, "Flaps command contribution", "10");
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->ylabel, "Flaps contribution\nto ouput angle (°)");
  ASSERT_EQ(figure->series.size(), 2u);
  EXPECT_EQ(figure->series[0].label, "Current flaps contribution");
  // The flaps law has slope 0.2 and offset 1.0, so an angle of 10 contributes 3.0.
  EXPECT_DOUBLE_EQ(figure->series[0].y[0], 10 * 0.2 + 1.0);
  EXPECT_EQ(figure->series[1].x.size(), 81u);
  EXPECT_EQ(figure->series[1].x.front(), -40);
  EXPECT_EQ(figure->series[1].label, "Flaps contribution law");
  EXPECT_FALSE(models::command_mixing_plot(nullptr, "Flaps command contribution", "0"));
  // Unlike test_command_mix, which reads an empty input as 0, the plot needs a number for the
  // current point and throws without one.
  EXPECT_THROW(models::command_mixing_plot(&law, "Pitch command contribution", ""),
               std::invalid_argument);
}

}  // namespace
