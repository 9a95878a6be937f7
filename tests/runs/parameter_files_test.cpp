// The three parameter files, byte for byte.
#include <gtest/gtest.h>

#include "runs/Run.h"
#include "runs/case_template.h"
#include "runs/parameter_files.h"
#include "runs_fixtures.h"

namespace {

using run::ExchangerStrings;
using Rotor13 = std::array<QString, 13>;

// Velocity, aoa and the three names are set here; the other values in kWorkedRunParameters come
// from the RunRecord defaults.
run::RunRecord worked_run() {
  run::RunRecord r;
  r.parent_project_name = "Wing";
  r.geometry = "G";
  r.configuration = "C";
  r.velocity = 30.0;
  r.aoa = 2.5;
  return r;
}

// The defaults stand for a v53 template with no exchanger and no rotor, so a test passes just what
// it varies.
std::string run_parameters(const run::RunRecord &r,
                           const QString &template_name = "template-v53.zip",
                           const ExchangerStrings &e = {}, const Rotor13 &rotors = {}) {
  return run::run_parameters(r, template_name, e, rotors, 1.0).toStdString();
}

// Keys with an empty string stand alone, without a trailing space. The viscosity is written with
// thirteen decimals and no exponent, and 30.0 loses its decimal point. The blank lines between the
// blocks and at the end are part of the expected bytes.
const char *const kWorkedRunParameters =
    "viscosityCin 0.0000147923265\n"
    "density 1.225\n"
    "FlightMode horizontal-flight\n"
    "GroundEffectMode 0\n"
    "CaseType 2\n"
    "TurbulModel sa\n"
    "mode 3Dsym\n"
    "\n"
    "PorousVolumes_coef_darcy\n"
    "PorousVolumes_coef_forch\n"
    "PorousVolumes_coef_h0\n"
    "PorousVolumes_coef_h1\n"
    "PorousVolumes_coef_h2\n"
    "PorousVolumes_dir1X\n"
    "PorousVolumes_dir1Y\n"
    "PorousVolumes_dir1Z\n"
    "PorousVolumes_dir2X\n"
    "PorousVolumes_dir2Y\n"
    "PorousVolumes_dir2Z\n"
    "rotorNblades\n"
    "rotorRPM\n"
    "rotorInletMode\n"
    "rotorMinAoa\n"
    "rotorAxisX\n"
    "rotorAxisY\n"
    "rotorAxisZ\n"
    "rotorCentreX\n"
    "rotorCentreY\n"
    "rotorCentreZ\n"
    "rotorRefDirX\n"
    "rotorRefDirY\n"
    "rotorRefDirZ\n"
    "\n"
    "Velocity 30\n"
    "angleOfAttack 2.5\n"
    "angleOfYaw 0\n"
    "angleOfRoll 0\n"
    "GroundDistance 0\n"
    "\n"
    "Geometry G\n"
    "Configuration C\n"
    "CPUspeedCoef 1.0\n"
    "\n";

TEST(RunParameters, WorkedCaseByteForByte) {
  EXPECT_EQ(run_parameters(worked_run()), kWorkedRunParameters);
}

// A v52 template gives CaseType 1 with or without ground effect. With v53 the type depends on the
// flag: 2 in the worked run, where it is off, and 1 once it is on. A template name without a
// readable version number throws.
TEST(RunParameters, CaseTypeByTemplateVersion) {
  run::RunRecord r = worked_run();
  // The newlines on both sides make this match a whole line, so "CaseType 10" would not pass.
  EXPECT_NE(run_parameters(r, "template-v52.zip").find("\nCaseType 1\n"), std::string::npos);
  r.ground_effect_mode = true;
  EXPECT_NE(run_parameters(r, "template-v52.zip").find("\nCaseType 1\n"), std::string::npos);
  EXPECT_NE(run_parameters(r, "template-v53.zip").find("\nCaseType 1\n"), std::string::npos);
  EXPECT_THROW(run_parameters(r, "template-vX.zip"), run::CaseTemplateError);
}

// The lines field holds the full text of that stretch, so an unexpected extra line fails a case as
// surely as a missing one.
struct ModeCase {
  const char *flight_mode;
  bool ground;
  const char *lines;  // between the density line and "CaseType"
};
void PrintTo(const ModeCase &c, std::ostream *os) {
  *os << c.flight_mode << (c.ground ? "_ground" : "");
}
class FlightModeLines : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FlightModeLines, AsTheScriptsReadThem) {
  run::RunRecord r = worked_run();
  r.flight_mode = GetParam().flight_mode;
  r.ground_effect_mode = GetParam().ground;
  // Set for all the cases, though just yawing-SRF expects a rotationRate line: the other modes
  // must leave the rate out.
  r.rotation_rate = 0.25;
  const std::string text = run_parameters(r);
  // 14 is the length of "density 1.225\n" with its newline, so the slice starts on the following
  // line.
  const std::size_t from = text.find("density 1.225\n") + 14;
  const std::size_t to = text.find("CaseType");
  EXPECT_EQ(text.substr(from, to - from), GetParam().lines);
}

// GroundEffectMode follows the flag and not the mode's name: hover-with-ground-effect with the
// flag off keeps its name but writes 0. With the flag on, a plain mode gets the longer name. An
// unknown mode writes no FlightMode line, yet GroundEffectMode is still there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightModeLines,
    ::testing::Values(
        ModeCase{"horizontal-flight", true,
                 "FlightMode horizontal-flight-with-ground-effect\nGroundEffectMode 1\n"},
        ModeCase{"hover", true, "FlightMode hover-with-ground-effect\nGroundEffectMode 1\n"},
        ModeCase{"hover-with-ground-effect", false,
                 "FlightMode hover-with-ground-effect\nGroundEffectMode 0\n"},
        ModeCase{"yawing-SRF", false,
                 "FlightMode yawing-SRF\nrotationRate 0.25\nGroundEffectMode 0\n"},
        ModeCase{"something-else", false, "GroundEffectMode 0\n"}));

TEST(RunParameters, NumbersAsTheScriptsReadThem) {
  run::RunRecord r = worked_run();
  // Below half of the thirteenth decimal (5e-14), so it rounds to a plain 0 instead of appearing
  // as 4e-14.
  r.viscosity = 4e-14;
  // A tiny negative number must round to "0" and not to "-0".
  r.ground_effect_height = -1e-14;
  const std::string text = run_parameters(r);
  // Searching backwards from position 0 can match at the very start alone, so this checks that the
  // text begins with the viscosity line.
  EXPECT_EQ(text.rfind("viscosityCin 0\n", 0), 0u);
  EXPECT_NE(text.find("\nGroundDistance 0\n"), std::string::npos);
}

TEST(RunParameters, ExchangerAndRotorStringsFollowTheirKeys) {
  ExchangerStrings e;
  // The string brings its own leading space and is put straight after its key. Index 0 belongs to
  // PorousVolumes_coef_darcy; index 1 stays empty, which leaves the next key bare.
  e[0] = " 6 0";
  Rotor13 rotors;
  // One string per key and one item per rotor, in the order of the rotor keys: index 0 is
  // rotorNblades and index 1 is rotorRPM.
  rotors[0] = " 1 1";
  rotors[1] = " -2400 0";
  const std::string text = run_parameters(worked_run(), "template-v53.zip", e, rotors);
  EXPECT_NE(text.find("\nPorousVolumes_coef_darcy 6 0\nPorousVolumes_coef_forch\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nrotorNblades 1 1\nrotorRPM -2400 0\nrotorInletMode\n"), std::string::npos);
}

std::string meshing(const geometry::Geometry &g, const Json &flows = Json::object()) {
  return run::custom_meshing_parameters(g, flows).toStdString();
}

// With a single closed surface the word aircraft replaces the part's own name, wing. Levels
// without parts still get their line, with empty brackets.
TEST(CustomMeshingParameters, OneClosedSurfaceNamesTheAircraft) {
  auto g = runs_test::make_geometry("P", "G");
  g->refinements[0][1] = Json::array({"wing"});
  EXPECT_EQ(meshing(*g),
            "force-refine-lvl10 (aircraft)\nforce-refine-lvl11 ()\nforce-refine-lvl12 "
            "()\nforce-refine-lvl13 ()\n"
            "force-refine-lvl14 ()\nprism-layers_20 ()\nprism-layers_15 ()\nprism-layers_10 ()\n"
            "prism-layers_2 ()\nprism-layers_0 ()\n\n");
}

TEST(CustomMeshingParameters, TwoClosedSurfacesListTheParts) {
  auto g = runs_test::make_geometry("P", "G");
  // The second airtight part is what switches the lists from the word aircraft to the part names.
  g->ref_parts.push_back(Json::array({"tail.igs", "tail", true, "Airtight surface"}));
  g->refinements[0][1] = Json::array({"wing", "tail"});
  // Entry 5 is prism-steps. It holds a number instead of a list and is written between lvl14 and
  // prism-layers_20.
  g->refinements[5][1] = 3;
  // The flow rates are expected in insertion order, intake before exhaust, which is not
  // alphabetical.
  const std::string text = meshing(*g, Json::object({{"intake", 0.5}, {"exhaust", 2}}));
  EXPECT_EQ(text.substr(0, text.find("force-refine-lvl12")),
            "force-refine-lvl10 (wing tail)\nforce-refine-lvl11 ()\n");
  EXPECT_NE(text.find("force-refine-lvl14 ()\nprism-steps (3)\nprism-layers_20 ()\n"),
            std::string::npos);
  EXPECT_NE(text.find("prism-layers_0 ()\nflowrate (intake;0.5)\nflowrate (exhaust;2)\n\n"),
            std::string::npos);
}

// Entries 0 to 4 are the refinement levels and the prism entries follow them. Exactly five entries
// are accepted and simply give no prism lines, but a sixth on its own is refused with
// invalid_argument.
TEST(CustomMeshingParameters, FiveRefinementsWriteNoPrismLines) {
  auto g = runs_test::make_geometry("P", "G");
  while (g->refinements.size() > 5) g->refinements.erase(g->refinements.size() - 1);
  EXPECT_EQ(meshing(*g),
            "force-refine-lvl10 ()\nforce-refine-lvl11 ()\nforce-refine-lvl12 ()\n"
            "force-refine-lvl13 ()\nforce-refine-lvl14 ()\n\n");
  g->refinements.push_back(Json::array({"prism-steps", 1}));
  EXPECT_THROW(meshing(*g), std::invalid_argument);
}

// The position in the outer array decides the kind: force groups, slicers, moment readers,
// probers, skin friction reports. Fields inside an item are positional too. 0.0 and 0 are both
// used on purpose of the output, which keeps them apart: (0.0 1.0 0.0) for the slicer but (0 1 0)
// for the hinge.
const Json kExports = Json::array({
    Json::array({Json::array({"lift", Json::array({"wing", "tail"})})}),
    Json::array({Json::array({"slices", Json::array({1, 2, 3}), Json::array({0.0, 1.0, 0.0}), 10,
                              Json::array({"wing"})})}),
    Json::array({Json::array(
        {"hinge", Json::array({0.5, 0, 0}), Json::array({0, 1, 0}), Json::array({"flap"})})}),
    Json::array({Json::array({"p1", Json::array({1.5, 0, -2})})}),
    Json::array({Json::array({"skin", Json::array({"wing"})})}),
});

TEST(CustomExportsParameters, NoneGivesOneEmptyLine) {
  EXPECT_EQ(run::custom_exports_parameters(Json::array(), 1).toStdString(), "\n");
}

// With 1 as the second argument each part list becomes (aircraft), even the one that names the
// flap. The slicer line swaps two fields: the item holds the positions before the direction, the
// text has the direction first.
TEST(CustomExportsParameters, SingleSurfaceForm) {
  EXPECT_EQ(run::custom_exports_parameters(kExports, 1).toStdString(),
            "forceGroup;lift;(aircraft)\n"
            "forceSlicer;slices;(0.0 1.0 0.0);(1 2 3);10;(aircraft)\n"
            "momentReader;hinge;(0.5 0 0);(0 1 0);(aircraft)\n"
            "prober;p1;(1.5 0 -2)\n"
            "skinFrictionReport;skin;(aircraft)\n"
            "\n");
}

TEST(CustomExportsParameters, PartListFormWithoutSkinFriction) {
  Json four = kExports;
  // Drops the fifth kind entirely. A four-entry list is valid and just has no skinFrictionReport
  // line.
  four.erase(4);
  EXPECT_EQ(run::custom_exports_parameters(four, 2).toStdString(),
            "forceGroup;lift;(wing tail)\n"
            "forceSlicer;slices;(0.0 1.0 0.0);(1 2 3);10;(wing)\n"
            "momentReader;hinge;(0.5 0 0);(0 1 0);(flap)\n"
            "prober;p1;(1.5 0 -2)\n"
            "\n");
}

// An unset or empty list falls back to the configuration's exports. Four empty lists are not an
// empty array, so they do replace them, which lets a run switch all exports off.
TEST(CustomExportsParameters, TheRunsOwnExportsReplaceTheConfigurations) {
  run::RunRecord r;
  EXPECT_EQ(run::run_custom_exports(r, kExports), kExports);
  r.custom_exports = Json::array();
  EXPECT_EQ(run::run_custom_exports(r, kExports), kExports);
  Json own = Json::array({Json::array(), Json::array(), Json::array(), Json::array()});
  r.custom_exports = own;
  EXPECT_EQ(run::run_custom_exports(r, kExports), own);
}

TEST(CustomExportsParameters, ShortItemsFail) {
  Json broken = kExports;
  // Removes the 10 from the slicer, so the part list moves into its place. This must throw instead
  // of writing a shifted line.
  broken[1][0].erase(3);
  EXPECT_ANY_THROW(run::custom_exports_parameters(broken, 1));
}

}  // namespace
