/*
 * Checks the derivatives worked out from lists of simulation runs. The static ones compare runs at
 * an angle, or with a rotation, against one reference run in horizontal flight at zero angles, and
 * fill 27 entries. The control ones find a neutral run and the runs of the commands by the IDs in
 * a parameter object, and fill five rows with one column per command. An entry that cannot be
 * computed holds NA, but data that is needed and unreadable throws. The tests address entries by
 * position, so a change in their order breaks them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "morvix/morvix.h"
#include "morvix_support.h"

namespace {

using morvix::compute_control_derivatives;
using morvix::compute_static_derivatives;
using morvix::is_NA;

// The default lift and pitching moment are not zero, so a plain reference run already yields a
// neutral point. Designated initialisers have to follow the order of these fields.
struct Coefs {
  double CL = 0.5, CY = 0.0, Cml = 0.0, Cmm = -0.05, Cmn = 0.0;
};

// Builds a run as the calculations read it. The velocity is fixed at 20, which is the 20 in the
// expected rate derivatives below.
std::shared_ptr<run::RunRecord> stability_run(int ID, double aoa, double aos, Coefs c,
                                              const char *mode = "horizontal-flight",
                                              double rotation_rate = 0.0, const char *status = "Finished") {
  auto run = std::make_shared<run::RunRecord>();
  run->ID = ID;
  run->aoa = aoa;
  run->aos = aos;
  run->status = status;
  run->flight_mode = mode;
  run->rotation_rate = rotation_rate;
  run->velocity = 20.0;
  // Some coefficients are stored as text and others as numbers on purpose, so both forms pass
  // through the reading code.
  run->CL = pytext::repr(c.CL).toStdString();
  run->CY = c.CY;  // numbers and texts are read alike
  run->Cml = pytext::repr(c.Cml).toStdString();
  run->Cmm = pytext::repr(c.Cmm).toStdString();
  run->Cmn = c.Cmn;
  return run;
}

int count_NA(const std::vector<Json> &entries) {
  int n = 0;
  for (const auto &e : entries) n += is_NA(e);
  return n;
}

constexpr double pi = std::numbers::pi;

// CLa is (0.8 - 0.5) * 180 / pi / 4 = 4.297, a slope per radian from a step of 4 degrees. CLq is
// (0.55 - 0.5) * 2 * 20 / (0.5 * 1.2) = 3.333, with the rotation rate 0.5 and the length 1.2 as
// divisors.
TEST(StaticDerivatives, WorkedExample) {
  const auto runs = morvix_test::list_of(
      {stability_run(1, 0, 0, {}), stability_run(2, 4, 0, {.CL = 0.8}),
       stability_run(3, 0, 0, {.CL = 0.55}, "pitching-SRF", 0.5)});
  const auto d = compute_static_derivatives(runs, 2.0, 1.2, 3.0);
  ASSERT_EQ(d.size(), 27u);
  EXPECT_NEAR(d[0].get<double>(), 4.29718, 1e-5);       // CLa
  EXPECT_NEAR(d[11].get<double>(), 3.33333, 1e-5);      // CLq
  // Xnp = CoGX - Cm0 * Lref / CL0, the same reference length as compute_Xcm0.
  EXPECT_DOUBLE_EQ(d[25].get<double>(), 2.0 + 0.05 * 1.2 / 0.5);
  // At zero angle the drag has no part in compute_Xcm0, so both routes have to give 2.12.
  EXPECT_NEAR(d[25].get<double>(),
              morvix::compute_Xcm0(0, 0.0, 0.5, -0.05, 1.225, 20, 10, 1.2, {2.0, 0.0, 0.0}), 1e-12);
  EXPECT_TRUE(is_NA(d[1]));   // no sideslip run
  EXPECT_TRUE(is_NA(d[26]));  // spir needs the yawing and sideslip runs
}

// None of these runs can be the reference: two are at 4 degrees, one rotates and one is in another
// flight mode, although the last two have zero angles.
TEST(StaticDerivatives, WithoutReferenceEverythingIsNA) {
  EXPECT_EQ(count_NA(compute_static_derivatives(morvix::RunList{}, 2.0, 1.0, 1.0)), 27);
  const auto runs = morvix_test::list_of(
      {stability_run(2, 4, 0, {}), stability_run(3, 0, 4, {}), stability_run(4, 0, 0, {}, "yawing-SRF", 1),
       // ground effect is no reference run
       stability_run(5, 0, 0, {}, "horizontal-flight-with-ground-effect")});
  EXPECT_EQ(count_NA(compute_static_derivatives(runs, 2.0, 1.0, 1.0)), 27);
}

// With a pitching moment of 0 the offset vanishes and Xnp is the CoG position itself. The 26 other
// entries need a second run.
TEST(StaticDerivatives, ReferenceAloneGivesOnlyXnp) {
  const auto d = compute_static_derivatives(morvix_test::list_of({stability_run(1, 0, 0, {.Cmm = 0})}), 2.5, 1, 1);
  EXPECT_EQ(count_NA(d), 26);
  EXPECT_EQ(d[25].get<double>(), 2.5);  // Cmm exactly 0
}

// The divisor is the angle step in degrees: a lift rise of 0.4 over 4 degrees and one of 0.1 over
// 1 degree both come to about 5.73 per radian. Run 5 is also at 4 degrees, but its status is
// Failed, so the 0.9 of run 3 is used.
TEST(StaticDerivatives, FourDegreeRunsWinAndAreDividedByFour) {
  const auto runs = morvix_test::list_of({stability_run(1, 0, 0, {}), stability_run(2, 1, 0, {.CL = 0.6}),
                                          stability_run(3, 4, 0, {.CL = 0.9}), stability_run(4, 0, 1, {.CY = 0.1}),
                                          stability_run(5, 4, 0, {.CL = 0.7}, "horizontal-flight", 0, "Failed")});
  const auto d = compute_static_derivatives(runs, 2, 1, 1);
  EXPECT_DOUBLE_EQ(d[0].get<double>(), ((0.9 - 0.5) * 180) / pi / 4);
  EXPECT_DOUBLE_EQ(d[3].get<double>(), ((0.1 - 0.0) * 180) / pi);  // CYb from the 1 deg run, no /4
  const auto only_one = compute_static_derivatives(
      morvix_test::list_of({stability_run(1, 0, 0, {}), stability_run(2, 1, 0, {.CL = 0.6})}), 2, 1, 1);
  EXPECT_DOUBLE_EQ(only_one[0].get<double>(), ((0.6 - 0.5) * 180) / pi);
}

// Yawing and rolling rates are scaled with the last argument, 6.0, not with 1.5: Clr is 0.01 * 40
// / (0.4 * 6) = 0.1667 and Clp is -0.03 * 40 / (0.8 * 6) = -0.25. In the spiral ratio the angle
// and rate factors cancel, which leaves (-0.02 * -0.04) / (0.01 * 0.03) = 2.667.
TEST(StaticDerivatives, SpiralRatioAndRateLengths) {
  const auto runs = morvix_test::list_of(
      {stability_run(1, 0, 0, {}), stability_run(2, 0, 4, {.Cml = -0.02, .Cmn = 0.03}),
       stability_run(3, 0, 0, {.Cml = 0.01, .Cmn = -0.04}, "yawing-SRF", 0.4),
       stability_run(4, 0, 0, {.Cml = -0.03}, "rolling-MRF", 0.8)});
  const auto d = compute_static_derivatives(runs, 2, 1.5, 6.0);
  const double Clb = ((-0.02) * 180) / pi / 4, Cnb = (0.03 * 180) / pi / 4;
  const double Clr = (0.01 * 2 * 20) / (0.4 * 6.0), Cnr = (-0.04 * 2 * 20) / (0.4 * 6.0);
  EXPECT_DOUBLE_EQ(d[18].get<double>(), Clr);
  EXPECT_DOUBLE_EQ(d[16].get<double>(), (-0.03 * 2 * 20) / (0.8 * 6.0));  // Clp uses the yawing length
  EXPECT_DOUBLE_EQ(d[26].get<double>(), ((Clb * Cnr) / Clr) / Cnb);
}

// Zero divisors make only their own entries "NA".
TEST(StaticDerivatives, ZeroDivisorsGiveNA) {
  const auto runs = morvix_test::list_of(
      {stability_run(1, 0, 0, {.CL = 0.0, .Cmm = -0.05}), stability_run(2, 0, 4, {.Cml = -0.02, .Cmn = 0.0}),
       stability_run(3, 0, 0, {.CL = 0.1, .Cml = 0.01, .Cmn = -0.04}, "yawing-SRF", 0.4),
       stability_run(4, 0, 0, {.CL = 0.2}, "pitching-SRF", 0.0)});
  const auto d = compute_static_derivatives(runs, 2, 1.5, 6.0);
  EXPECT_TRUE(is_NA(d[25]));  // CL0 = 0
  EXPECT_TRUE(is_NA(d[11]));  // rotation rate 0
  EXPECT_TRUE(is_NA(d[20]));
  EXPECT_FALSE(is_NA(d[12]));  // the yawing run still counts
  EXPECT_TRUE(is_NA(d[26]));   // Cnb = 0
}

// The rolling run is still processing, yet it is read and not skipped: its text TBD is no number,
// and the whole calculation throws instead of marking the entries NA.
TEST(StaticDerivatives, UnfinishedRotatingRunFails) {
  auto rolling = stability_run(2, 0, 0, {}, "rolling-MRF", 1.0, "Processing");
  rolling->CL = "TBD";
  EXPECT_THROW(compute_static_derivatives(morvix_test::list_of({stability_run(1, 0, 0, {}), rolling}), 2, 1, 1),
               std::invalid_argument);
}

// Null marks a command that was not computed. The flaps share ID 1 with the neutral run, and the
// airbrake has a run but an angle of 0; both are edge cases the tests rely on.
Json control_params() {
  return Json{{"neutral-command-runID", 1},   {"pitch-command-runID", 2},  {"yaw-command-runID", nullptr},
              {"roll-command-runID", nullptr}, {"flaps-command-runID", 1},  {"airbrake-command-runID", 3},
              {"pitch-command-angle", 2.0},    {"yaw-command-angle", nullptr}, {"roll-command-angle", nullptr},
              {"flaps-command-angle", 5.0},    {"airbrake-command-angle", 0.0}};
}

// The pitch column is the difference from the neutral run per radian of command: (0.52 - 0.50) *
// 180 / pi / 2 = 0.573 for lift and (-0.061 + 0.050) * 180 / pi / 2 = -0.315 for the pitching
// moment. The angle keeps its sign, so -2 degrees turns the result round.
TEST(ControlDerivatives, WorkedExample) {
  const auto runs = morvix_test::list_of({stability_run(1, 0, 0, {.CL = 0.50, .Cmm = -0.050}),
                                          stability_run(2, 0, 0, {.CL = 0.52, .Cmm = -0.061}),
                                          stability_run(3, 0, 0, {.CL = 0.3})});
  const auto d = compute_control_derivatives(runs, control_params());
  ASSERT_EQ(d.size(), 5u);
  EXPECT_NEAR(d[1][0].get<double>(), 0.572958, 1e-6);
  EXPECT_NEAR(d[3][0].get<double>(), -0.315127, 1e-6);
  for (int row = 0; row < 5; ++row) {
    EXPECT_TRUE(is_NA(d[row][1]));  // yaw not computed
    EXPECT_TRUE(is_NA(d[row][3]));  // the neutral run's ID fills only the neutral slot
    EXPECT_TRUE(is_NA(d[row][4]));  // airbrake angle 0: no derivative, no failure
  }
  auto params = control_params();
  params["pitch-command-angle"] = -2.0;
  EXPECT_NEAR(compute_control_derivatives(runs, params)[1][0].get<double>(), -0.572958, 1e-6);
}

TEST(ControlDerivatives, EmptyAndFailures) {
  // Without runs no parameter is looked up, so even an object without keys is accepted.
  const auto empty = compute_control_derivatives(morvix::RunList{}, Json::object());
  for (const auto &row : empty)
    for (const auto &e : row) EXPECT_TRUE(is_NA(e));
  const auto runs = morvix_test::list_of({stability_run(1, 0, 0, {}), stability_run(2, 0, 0, {.CL = 0.6})});
  auto missing = control_params();
  missing.erase("flaps-command-runID");
  // Keys are read only as far as a run needs them.
  EXPECT_NO_THROW(compute_control_derivatives(runs, missing));
  // Runs 1 and 2 match the neutral and pitch IDs before the flaps key is reached. Run 9 matches
  // neither, so the search goes on to the erased key and fails.
  EXPECT_ANY_THROW(compute_control_derivatives(
      morvix_test::list_of({stability_run(1, 0, 0, {}), stability_run(9, 0, 0, {})}), missing));
  auto bad_angle = control_params();
  bad_angle["pitch-command-angle"] = nullptr;
  // A null angle throws once its run is present, whereas an angle of 0 only gives NA.
  EXPECT_ANY_THROW(compute_control_derivatives(runs, bad_angle));
}

}  // namespace
