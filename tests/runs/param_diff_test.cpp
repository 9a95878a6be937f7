// Run sharing: which parameters make a run differ from a wanted one.
#include <gtest/gtest.h>

#include <ostream>

#include "runs/Run.h"
#include "runs/param_diff.h"

namespace {

// Left at its defaults, this gives no difference against base_run, so a case sets just the fields
// it is about.
struct Wanted {
  QString geometry = "G", configuration = "C";
  double velocity = 30, aoa = 0, aos = 0, aor = 0;
  QString NS_models = "sa", temporal_mode = "Steady", symmetry = "3Dsym";
  bool ground_effect_mode = false;
  double ground_effect_height = 0, viscosity = 1.47923265306122e-05, density = 1.225;
  QString flight_mode = "horizontal-flight";
  double rotation_rate = 0;
};

// The arguments are positional and neighbours often share a type, so a swapped pair (aoa and aos,
// say) would still compile. Keep the order in step with param_diff.
std::optional<QString> diff(const run::RunRecord &r, const Wanted &w) {
  return run::param_diff(r, w.geometry, w.configuration, w.velocity, w.aoa, w.aos, w.aor,
                         w.NS_models, w.temporal_mode, w.symmetry, w.ground_effect_mode,
                         w.ground_effect_height, w.viscosity, w.density, w.flight_mode,
                         w.rotation_rate);
}

// Sets three fields and leaves the rest to the RunRecord defaults. The same_values case fails if
// those defaults and the ones in Wanted drift apart.
run::RunRecord base_run() {
  run::RunRecord r;
  r.geometry = "G";
  r.configuration = "C";
  r.velocity = 30;
  return r;
}

// The change callback gets both sides, so a case can alter the run, the wanted values or both. In
// the expected text each name is followed by a comma, the last one too.
struct Case {
  const char *name;
  std::function<void(run::RunRecord &, Wanted &)> change;
  const char *expected;  // "" for no difference
};

// GoogleTest finds this through the namespace of Case, so it has to stay beside the type.
void PrintTo(const Case &c, std::ostream *os) {
  *os << c.name;
}

class ParamDiff : public ::testing::TestWithParam<Case> {};

TEST_P(ParamDiff, ListsTheParametersThatDiffer) {
  run::RunRecord r = base_run();
  Wanted w;
  GetParam().change(r, w);
  const std::optional<QString> result = diff(r, w);
  // Equal parameters must give no value at all; an optional holding an empty string would fail
  // here.
  if (QString(GetParam().expected).isEmpty()) {
    EXPECT_FALSE(result.has_value()) << result->toStdString();
  } else {
    // ASSERT ends the test before the next line can read an empty optional.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toStdString(), GetParam().expected);
  }
}

// The tolerance behaves as a share of the value: 30 against 30.00001 (about 3.3e-7) is equal,
// 30.0001 (about 3.3e-6) is not, and 0 against 1e-9 differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamDiff,
    ::testing::Values(
        Case{"same_values", [](auto &, auto &) {}, ""},
        Case{"velocity_within_tolerance", [](auto &, Wanted &w) { w.velocity = 30.00001; }, ""},
        Case{"velocity_outside_tolerance", [](auto &, Wanted &w) { w.velocity = 30.0001; },
             "velocity,"},
        Case{"zero_matches_only_zero", [](auto &, Wanted &w) { w.aoa = 1e-9; }, "aoa,"},
        Case{"horizontal_family",
             [](run::RunRecord &r, auto &) {
               r.flight_mode = "horizontal-flight-with-ground-effect";
             },
             ""},
        Case{"ground_effect_counts_itself",
             [](run::RunRecord &r, auto &) {
               r.flight_mode = "horizontal-flight-with-ground-effect";
               // The flight modes still match as one family, so the flag is the one name reported.
               r.ground_effect_mode = true;
             },
             "ground_effect_mode,"},
        Case{"hover_family",
             [](run::RunRecord &r, Wanted &w) {
               r.flight_mode = "hover";
               w.flight_mode = "hover-with-ground-effect";
             },
             ""},
        Case{"hover_against_horizontal", [](run::RunRecord &r, auto &) { r.flight_mode = "hover"; },
             "flight_mode,"},
        Case{"rotating_frames_exact",
             [](run::RunRecord &r, Wanted &w) {
               // The SRF modes have no family: two different names are a difference.
               r.flight_mode = "pitching-SRF";
               w.flight_mode = "yawing-SRF";
             },
             "flight_mode,"},
        Case{"close_rotation_rates",
             [](run::RunRecord &r, Wanted &w) {
               r.flight_mode = w.flight_mode = "pitching-SRF";
               r.rotation_rate = 0.5;
               w.rotation_rate = 0.5000001;
             },
             ""},
        Case{"zero_and_nonzero_rate", [](auto &, Wanted &w) { w.rotation_rate = 0.1; },
             "rotation_rate,"},
        Case{"model_case_counts", [](auto &, Wanted &w) { w.NS_models = "SA"; }, "NS_models,"},
        Case{"velocity_and_density",
             [](auto &, Wanted &w) {
               w.velocity = 31;
               w.density = 1.2;
             },
             "velocity,density,"},
        Case{"order_of_names",
             [](auto &, Wanted &w) {
               // The names come out in the order of param_diff's arguments, whatever the order of
               // the changes.
               w.configuration = "D";
               w.symmetry = "3D";
               w.rotation_rate = 1;
             },
             "configuration,symmetry,rotation_rate,"}));

TEST(ParamDiff, TheProjectIsNotCompared) {
  run::RunRecord r = base_run();
  r.parent_project_name = "Other";
  EXPECT_FALSE(diff(r, Wanted{}).has_value());
}

}  // namespace
