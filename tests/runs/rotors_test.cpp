// Rotors: the thirteen runParameters strings, the axial speed and the tables.
#include <gtest/gtest.h>

#include "core/Model.h"
#include "morvix/PowerModelDataSet.h"
#include "morvix/morvix.h"
#include "runs/Run.h"
#include "runs/rotors.h"

namespace {

// A power model that compute_rotor_params accepts for project P. The type text matters as much as
// the name: a model of the same name but another type is ignored.
model::Model fixed_pitch(const QString &name, const QString &project = "P") {
  model::Model m(name, "Power model (fixed pitch propeller)", QString(), project);
  m.param_dict["engine_power"] = 100;
  m.param_dict["engine_powerloss"] = 3;
  m.param_dict["RPM-max"] = 2700;
  m.param_dict["RPM-ideal"] = 2400;
  m.param_dict["global_eff_coef"] = 0.8;
  m.param_dict["propeller_diameter"] = 1.8;
  m.param_dict["propeller_velocity"] = 50;
  m.param_dict["full_throttle_power_table"] = Json::array();
  return m;
}

// Builds one array per key, where index i across all the arrays describes one rotor. The models
// list must be at least as long as rpm, because rpm sets the number of rotors.
Json rotors(const std::vector<Json> &models, const std::vector<double> &rpm) {
  Json r = Json::object();
  for (const char *key : {"model_name", "rotorRPM", "rotorInletMode", "rotorAxisX", "rotorAxisY",
                          "rotorAxisZ", "rotorCentreX", "rotorCentreY", "rotorCentreZ",
                          "rotorRefDirX", "rotorRefDirY", "rotorRefDirZ"})
    r[key] = Json::array();
  for (std::size_t i = 0; i < rpm.size(); ++i) {
    r["model_name"].push_back(models[i]);
    r["rotorRPM"].push_back(rpm[i]);
    r["rotorInletMode"].push_back("fixed");
    r["rotorAxisX"].push_back(-1.0);
    // A negative zero, which has to come out as plain 0 in the rotorAxisY string.
    r["rotorAxisY"].push_back(-0.0);
    r["rotorAxisZ"].push_back(0.0);
    r["rotorCentreX"].push_back(0.125);
    r["rotorCentreY"].push_back(1.5);
    r["rotorCentreZ"].push_back(0);
    r["rotorRefDirX"].push_back(0);
    r["rotorRefDirY"].push_back(0);
    r["rotorRefDirZ"].push_back(1);
  }
  return r;
}

// The project matches fixed_pitch's default, and the density stays at the record's default, which
// the table test relies on.
run::RunRecord run_at(double velocity) {
  run::RunRecord r;
  r.parent_project_name = "P";
  r.velocity = velocity;
  return r;
}

// Empty strings are what leave the rotor keys bare in the run parameters.
TEST(RotorParams, NoRotorGivesEmptyStringsAndNoTable) {
  const run::RotorParams p =
      run::compute_rotor_params(run_at(30), rotors({}, {}), {fixed_pitch("M")});
  for (const QString &s : p.strings) EXPECT_TRUE(s.isEmpty());
  EXPECT_TRUE(p.tables.empty());
}

// Each item has a leading space, so a string can directly follow its key. The blade count of 1 and
// the minimum angle of -3 are constants, as the rotor description has no field for them. The
// string indexes follow the order of the rotor keys, from rotorNblades at 0 to rotorRefDirZ at 12.
TEST(RotorParams, ItemsOfEveryRotor) {
  const run::RotorParams p = run::compute_rotor_params(
      run_at(30), rotors({"M", "none", "M"}, {-2400, 1200.5, 0}), {fixed_pitch("M")});
  EXPECT_EQ(p.strings[0].toStdString(), " 1 1 1");
  EXPECT_EQ(p.strings[1].toStdString(), " -2400 1200.5 0");
  EXPECT_EQ(p.strings[2].toStdString(), " fixed fixed fixed");
  EXPECT_EQ(p.strings[3].toStdString(), " -3 -3 -3");
  EXPECT_EQ(p.strings[4].toStdString(), " -1 -1 -1");
  EXPECT_EQ(p.strings[5].toStdString(), " 0 0 0");
  EXPECT_EQ(p.strings[7].toStdString(), " 0.125 0.125 0.125");
  EXPECT_EQ(p.strings[12].toStdString(), " 1 1 1");
  // The second has no model of the project, the third does not turn.
  ASSERT_EQ(p.tables.size(), 1u);
  EXPECT_EQ(p.tables[0].first, 1);
}

// A table carries its rotor's position counted from 1, and rotors without a table keep their
// number: the result is 1 and 3, not 1 and 2.
TEST(RotorParams, TablesOfTheFirstAndThirdRotor) {
  const run::RotorParams p = run::compute_rotor_params(
      run_at(30), rotors({"M", "none", "M"}, {2400, 2400, 2400}), {fixed_pitch("M")});
  ASSERT_EQ(p.tables.size(), 2u);
  EXPECT_EQ(p.tables[0].first, 1);
  EXPECT_EQ(p.tables[1].first, 3);
  EXPECT_FALSE(p.tables[0].second.isEmpty());
}

TEST(RotorParams, TheTableIsComputedForTheAbsoluteSpeedAtTheRunsAltitude) {
  const run::RotorParams p =
      run::compute_rotor_params(run_at(30), rotors({"M"}, {-2400}), {fixed_pitch("M")});
  ASSERT_EQ(p.tables.size(), 1u);
  // Must equal the run's default density, as the altitude is looked up from the density.
  const morvix::AltitudeResult alt = morvix::interpolate_altitude(1.225);
  ASSERT_TRUE(alt.ok);
  const auto model = morvix::make_power_model(fixed_pitch("M"));
  // The sign of -2400 is dropped for the table. With the axis at -1 in x and no angle of attack,
  // the axial speed is the full 30.
  EXPECT_EQ(p.tables[0].second, model->get_fvOptions_tables(alt.altitude, 30, 2400));
}

// Each of the two models fails one condition: the first belongs to project Q, the second has the
// wrong type. Sharing the name M is not enough for either.
TEST(RotorParams, ModelsOfOtherProjectsOrTypesAreIgnored) {
  model::Model other_type = fixed_pitch("M");
  other_type.type = "Exchanger model";
  const run::RotorParams p = run::compute_rotor_params(run_at(30), rotors({"M"}, {2400}),
                                                       {fixed_pitch("M", "Q"), other_type});
  EXPECT_TRUE(p.tables.empty());
}

// A density of 5 matches no altitude. That matters just where a table has to be computed, so a
// rotor without a model still passes with the same run.
TEST(RotorParams, DensityOutsideTheAtmosphereFailsARotorWithTable) {
  run::RunRecord r = run_at(30);
  r.density = 5;
  EXPECT_THROW(run::compute_rotor_params(r, rotors({"M"}, {2400}), {fixed_pitch("M")}),
               std::domain_error);
  EXPECT_NO_THROW(run::compute_rotor_params(r, rotors({"none"}, {2400}), {fixed_pitch("M")}));
}

struct AxialCase {
  double velocity, aoa, x, y, z, expected;
};
void PrintTo(const AxialCase &c, std::ostream *os) {
  *os << "V" << c.velocity << "_aoa" << c.aoa << "_axis" << c.x << "," << c.y << "," << c.z;
}
class AxialSpeed : public ::testing::TestWithParam<AxialCase> {};

// The axis is reversed, scaled to length 1 and used to project the speed. An axis of -2 therefore
// gives the same 30 as -1, and an axis of +1 gives 0 instead of -30. The small tolerance absorbs
// rounding in the trigonometry, as at 90 degrees.
TEST_P(AxialSpeed, ProjectedOnTheReversedAxis) {
  const AxialCase &c = GetParam();
  EXPECT_NEAR(run::prop_axial_velocity(c.velocity, c.aoa, 0, c.x, c.y, c.z), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxialSpeed,
                         ::testing::Values(AxialCase{30, 0, -1, 0, 0, 30},
                                           AxialCase{30, 0, -2, 0, 0, 30},
                                           AxialCase{30, 0, 1, 0, 0, 0},
                                           AxialCase{20, 90, 0, 0, 1, 20}));

// A zero axis has no direction and cannot be scaled to length 1, so it must throw instead of
// returning a number.
TEST(AxialSpeed, AnAxisOfLengthZeroFails) {
  EXPECT_THROW(run::prop_axial_velocity(30, 0, 0, 0, 0, 0), std::domain_error);
}

}  // namespace
