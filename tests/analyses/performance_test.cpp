/*
 * Checks how speeds, climb figures and summary texts follow from a polar, a mass and the chosen
 * power models. Two lists on the analysis carry the data: power_needed rows have speed at index 1
 * and power at index 2, power_avail holds pairs of speed and power. The MaxLevelSpeed and
 * BestClimb tests fill both by hand and call one calculation, while the AdditionalResults tests
 * let additional_results_update fill them from a FakePolar and the environment of Lists. Results
 * land on the analysis, in the GlidingPoints argument and in the returned object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analyses/performance_results.h"
#include "analyses_support.h"
#include "core/Model.h"
#include "morvix/PowerModelDataSet.h"

namespace {

using analyses_test::make_analysis;
using analyses_test::make_project;

const char *fixed_pitch_params = R"({"engine_power": 100, "engine_powerloss": 3, "RPM-max": 2700,
    "RPM-ideal": 2400, "global_eff_coef": 0.8, "propeller_diameter": 1.8, "propeller_velocity": 50,
    "full_throttle_power_table": []})";

// The parent project P1 matches the project in Lists. The text is only parsed as JSON here, so a
// value of the wrong type gets through and fails later, in the update.
std::shared_ptr<model::Model> power_model(const QString &name,
                                          const char *params = fixed_pitch_params) {
  auto m = std::make_shared<model::Model>(name, "Power model (fixed pitch propeller)", "", "P1");
  m->param_dict = Json::parse(params);
  return m;
}

TEST(PowerModelSummary, ByNumberOfModels) {
  struct Case {
    const char *models;
    std::array<QString, 6> labels;
  } cases[] = {
      {"[]", {"NA", " ", " ", " ", " ", " "}},
      {R"([["engine", 2400.0]])", {"engine", "2400", "RPM", " ", " ", " "}},
      {R"([["left", 2400.456], ["right", 2500]])",
       {"left", "2400.46", "RPM", "right", "2500", "RPM"}},
      {R"([["a", 1], ["b", 2], ["c", 3]])", {"3 models applied", " ", " ", " ", " ", " "}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.models);
    EXPECT_EQ(analyses::power_model_summary(Json::parse(c.models)), c.labels);
  }
}

// Units outside the offered ones fall back to kW and m/s, as W and mph do in the last row.
TEST(PowerPlotChoice, FromTheSettings) {
  struct Case {
    const char *power, *velocity, *choice;
  } cases[] = {{"HP", "kn", "Power (HP) / Velocity TAS (kn)"},
               {"HP", "m/s", "Power (HP) / Velocity TAS (m/s)"},
               {"kW", "kn", "Power (kW) / Velocity TAS (kn)"},
               {"W", "mph", "Power (kW) / Velocity TAS (m/s)"}};
  for (const auto &c : cases) {
    const Json settings{{"default_unit_power", c.power}, {"default_unit_velocity", c.velocity}};
    EXPECT_EQ(analyses::default_power_plot_choice(settings), c.choice);
  }
  EXPECT_EQ(analyses::power_plot_choices().size(), 4);
}

// Required power Pr(v) in kW on a speed grid, constant available power.
Json required(double (*pr)(double), double from, double to) {
  Json list = Json::array();
  for (double v = from; v <= to; v += 1.0) list.push_back({5.0, v, pr(v)});
  return list;
}
Json available(double pa, int from = 1, int to = 199) {
  Json list = Json::array();
  for (int v = from; v <= to; ++v) list.push_back({v, pa});
  return list;
}

// The crossing is interpolated between grid points, not solved on the curve. For 0.01 * v * v the
// required power is 49 at 70 m/s and 50.41 at 71, so 50 is met at 70 + 1 / 1.41 = 70.7092, while
// the curve itself crosses at 70.7107. The tolerance of 1e-9 tells the two apart.
TEST(MaxLevelSpeed, StraightLineCrossing) {
  struct Case {
    double (*pr)(double);
    double vmax;  // crossing of the straight lines between the two bracketing speeds
  } cases[] = {{[](double v) { return v; }, 50.0},
               {[](double v) { return 0.01 * v * v; }, 70.0 + (50.0 - 49.0) / (50.41 - 49.0)}};
  for (const auto &c : cases) {
    const auto analysis = make_analysis("Aerodynamics");
    analysis->power_needed = required(c.pr, 10, 100);
    analysis->power_avail = available(50.0);
    analyses::max_level_speed(*analysis);
    EXPECT_NEAR(analysis->Vmax.get<double>(), c.vmax, 1e-9);
  }
}

TEST(MaxLevelSpeed, NoCrossing) {
  const auto analysis = make_analysis("Aerodynamics");
  // A recognisable value, so that a result left alone can be told from one written as 0.
  analysis->Vmax = 33.0;
  analysis->power_needed = required([](double v) { return v; }, 10, 100);
  analysis->power_avail = available(5.0);  // never above the required power: kept
  analyses::max_level_speed(*analysis);
  EXPECT_EQ(analysis->Vmax, Json(33.0));
  analysis->power_avail = available(500.0, 1, 150);  // above at the last speed: 0
  analyses::max_level_speed(*analysis);
  EXPECT_EQ(analysis->Vmax, Json(0));
}

// The required power is lowest at 40 m/s, where it is 10 kW, and the available power is flat, so
// the excess peaks there at 50 - 10 = 40 kW. The climb angle comes to about 5.85 degrees.
TEST(BestClimb, PeakOfTheExcessPower) {
  const auto analysis = make_analysis("Aerodynamics");
  analysis->mass = 1000;
  analysis->power_needed =
      required([](double v) { return 0.01 * (v - 40) * (v - 40) + 10; }, 10, 120);
  analysis->power_avail = available(50.0, 1, 120);
  analyses::best_climb(*analysis);
  // Excess 40 kW at 40 m/s: Vz = 40000 / 1000 / 9.81, angle asin(Vz / V).
  EXPECT_NEAR(analysis->Vy.get<double>(), 40.0, 0.06);
  // The climb rate can be held tighter than the speed above because the excess is flat around its
  // peak: 0.06 m/s off costs 0.01 * 0.06 * 0.06 = 0.000036 kW.
  EXPECT_NEAR(analysis->Vzmax.get<double>(), 40000.0 / 1000 / 9.81, 1e-3);
  EXPECT_NEAR(analysis->climb_angle.get<double>(), std::asin(4.0775 / 40.0) * 180 / M_PI, 0.01);
}

TEST(BestClimb, NoExcessGivesZeros) {
  const auto analysis = make_analysis("Aerodynamics");
  analysis->mass = 1000;
  // This old value must not survive: with 1 kW available against at least 10 required, best_climb
  // writes zeros, where max_level_speed keeps what was there.
  analysis->Vy = 12.0;
  analysis->power_needed = required([](double v) { return v; }, 10, 100);
  analysis->power_avail = available(1.0);
  analyses::best_climb(*analysis);
  EXPECT_EQ(analysis->Vy, Json(0));
  EXPECT_EQ(analysis->Vzmax, Json(0));
  EXPECT_EQ(analysis->climb_angle, Json(0));
}

// Owns what an Environment points to, so it must outlive the call that gets env(). Models have to
// be put in this object, not in a copy of it.
struct Lists {
  std::vector<std::shared_ptr<project::Project>> projects{make_project("P1", 10.0)};
  std::vector<std::shared_ptr<model::Model>> models;
  Json settings{{"default_unit_power", "HP"}, {"default_unit_velocity", "kn"}};
  analyses::Environment env() const { return {&projects, &models, &settings}; }
};

TEST(AdditionalResults, ZeroMassChangesNothing) {
  const auto analysis = make_analysis("Aerodynamics");
  analyses_test::FakePolar polar;
  analyses::GlidingPoints points;
  const Lists lists;
  const auto out = analyses::additional_results_update(*analysis, &polar, points, lists.env());
  EXPECT_FALSE(out.fe_frame || out.power_plot_frame || out.pe_frame || out.rpm_warning);
  EXPECT_EQ(out.group_box_max_height, 116);
  EXPECT_EQ(out.tab_max_height, 1956);
  EXPECT_TRUE(analysis->power_needed.empty());
  EXPECT_TRUE(morvix::is_NA(points.vstall.first));
}

TEST(AdditionalResults, MassWithoutPowerModels) {
  const auto analysis = make_analysis("Aerodynamics");
  analysis->mass = 500;
  analyses_test::FakePolar polar;
  analyses::GlidingPoints points;
  const Lists lists;
  const auto out = analyses::additional_results_update(*analysis, &polar, points, lists.env());
  EXPECT_TRUE(out.fe_frame);
  EXPECT_FALSE(out.power_plot_frame || out.power_results);
  // Both limits are 208 above the values without a mass: 116 + 208 = 324 and 1956 + 208 = 2164.
  EXPECT_EQ(out.group_box_max_height, 324);
  EXPECT_EQ(out.tab_max_height, 2164);
  EXPECT_EQ(out.power_summary[0], "NA");
  EXPECT_TRUE(out.gliding_labels);
  EXPECT_FALSE(analysis->power_needed.empty());
  EXPECT_TRUE(points.vstall.first.is_number());
  EXPECT_TRUE(points.vps.first.is_number());
  EXPECT_TRUE(out.errors.isEmpty());
}

TEST(AdditionalResults, DraftKeepsPreliminaryStall) {
  const auto analysis = make_analysis("Draft", "2D");
  analysis->mass = 500;
  analyses_test::FakePolar polar;
  analyses::GlidingPoints points;
  // Recognisable values set in advance: a Draft analysis must leave vps as it was given, yet still
  // fill vstall.
  points.vps = {Json(1.0), Json(2.0)};
  const Lists lists;
  const auto out = analyses::additional_results_update(*analysis, &polar, points, lists.env());
  EXPECT_EQ(points.vps.first, Json(1.0));
  EXPECT_TRUE(points.vstall.first.is_number());
  EXPECT_FALSE(out.gliding_labels);
}

TEST(AdditionalResults, PowerModelsSumTheirPower) {
  const auto analysis = make_analysis("Aerodynamics");
  analysis->mass = 700;
  analysis->altitude = 1000;
  // The same model is listed twice at different speeds, and each entry has to add its own power;
  // counting a name once would lose one share.
  analysis->power_models = Json::parse(R"([["engine", 2700], ["engine", 2500]])");
  analyses_test::FakePolar polar;
  analyses::GlidingPoints points;
  Lists lists;
  lists.models = {power_model("engine"), power_model("other")};
  lists.models[1]->parent_project_name = "P2";
  const auto out = analyses::additional_results_update(*analysis, &polar, points, lists.env());
  EXPECT_TRUE(out.errors.isEmpty()) << out.errors.join("\n").toStdString();
  EXPECT_TRUE(out.power_results && out.power_plot_frame && out.pe_frame);
  EXPECT_EQ(out.power_plot_choice, "Power (HP) / Velocity TAS (kn)");
  // An empty full-throttle table and a speed other than RPM-max warns.
  EXPECT_TRUE(out.rpm_warning);
  EXPECT_EQ(out.group_box_max_height, 1150);
  EXPECT_EQ(out.tab_max_height, 2160);

  const auto model = morvix::make_power_model(*lists.models[0]);
  double max_power = 0;
  int max_vel = 0;
  std::size_t kept = 0;
  for (int v = 0; v < 200; ++v) {
    const double p = model->compute_power(1000, v, 2700).power_available_kW +
                     model->compute_power(1000, v, 2500).power_available_kW;
    max_power = std::max(max_power, p);
    // Speeds without positive power leave no row, so kept falls behind v once one is skipped. The
    // size is checked before the rows are read because a short list would otherwise be read past
    // its end.
    if (p > 0) {
      ASSERT_LT(kept, analysis->power_avail.size());
      EXPECT_EQ(analysis->power_avail[kept][0], Json(v));
      EXPECT_NEAR(analysis->power_avail[kept][1].get<double>(), p, 1e-9);
      ++kept;
      max_vel = v;
    }
  }
  EXPECT_EQ(kept, analysis->power_avail.size());
  EXPECT_EQ(analysis->max_vel, Json(max_vel));
  EXPECT_NEAR(analysis->max_power.get<double>(), max_power, 1e-9);
  EXPECT_GT(analysis->Vy.get<double>(), 0);
  EXPECT_GT(analysis->Vzmax.get<double>(), 0);
}

// The warning needs two conditions at once: an empty table and a speed other than RPM-max. The
// first call avoids it by running at 2700, the second by a filled table at 2400.
TEST(AdditionalResults, NoWarningAtMaximumSpeedOrWithATable) {
  for (const char *params : {fixed_pitch_params}) {
    const auto analysis = make_analysis("Aerodynamics");
    analysis->mass = 700;
    analysis->power_models = Json::parse(R"([["engine", 2700]])");
    analyses_test::FakePolar polar;
    analyses::GlidingPoints points;
    Lists lists;
    lists.models = {power_model("engine", params)};
    EXPECT_FALSE(
        analyses::additional_results_update(*analysis, &polar, points, lists.env()).rpm_warning);
    Json with_table = Json::parse(params);
    with_table["full_throttle_power_table"] = Json::parse("[[1000, 40], [2700, 100]]");
    // The model object stays the same, so the second update must read its parameters afresh; with
    // the old empty table, 2400 would warn.
    lists.models[0]->param_dict = with_table;
    analysis->power_models = Json::parse(R"([["engine", 2400]])");
    EXPECT_FALSE(
        analyses::additional_results_update(*analysis, &polar, points, lists.env()).rpm_warning);
  }
}

TEST(AdditionalResults, FailuresAreReportedNotThrown) {
  // Shared by the blocks below, so their order matters: the altitude block expects vstall to be
  // NA, which holds only if the blocks before it filled nothing.
  analyses::GlidingPoints points;
  Lists lists;
  {  // no polar
    const auto analysis = make_analysis("Aerodynamics");
    analysis->mass = 500;
    const auto out = analyses::additional_results_update(*analysis, nullptr, points, lists.env());
    EXPECT_EQ(out.errors.size(), 1);
    EXPECT_TRUE(analysis->power_needed.empty());
  }
  {  // no project of that name
    const auto analysis = make_analysis("Aerodynamics", "3D", "nowhere");
    analysis->mass = 500;
    analyses_test::FakePolar polar;
    EXPECT_EQ(
        analyses::additional_results_update(*analysis, &polar, points, lists.env()).errors.size(),
        1);
  }
  {  // altitude outside the standard atmosphere
    const auto analysis = make_analysis("Aerodynamics");
    analysis->mass = 500;
    analysis->altitude = 30000;
    analysis->power_models = Json::parse(R"([["engine", 2700]])");
    lists.models = {power_model("engine")};
    analyses_test::FakePolar polar;
    const auto out = analyses::additional_results_update(*analysis, &polar, points, lists.env());
    EXPECT_FALSE(out.errors.isEmpty());
    EXPECT_TRUE(morvix::is_NA(points.vstall.first));
  }
  {  // an unreadable model parameter
    const auto analysis = make_analysis("Aerodynamics");
    analysis->mass = 500;
    analysis->power_models = Json::parse(R"([["engine", 2700]])");
    // Valid JSON with a text where a number belongs, so parsing passes and the error comes up in
    // the update. The available power then stays empty rather than half filled.
    lists.models = {power_model("engine", R"({"engine_power": "lots"})")};
    analyses_test::FakePolar polar;
    const auto out = analyses::additional_results_update(*analysis, &polar, points, lists.env());
    EXPECT_FALSE(out.errors.isEmpty());
    EXPECT_TRUE(analysis->power_avail.empty());
  }
}

}  // namespace
