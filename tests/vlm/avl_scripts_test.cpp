/*
 * Checks the texts sent to AVL and the reading of the texts it works with, without starting AVL or
 * Ghostscript. Expected scripts come from fixtures or are written out in full, because AVL takes
 * each line as the answer to its current prompt, and one blank line too many or too few puts the
 * rest out of step. The control scan yields the D1, D2 names that the forward and custom scripts
 * use for deflections. The remaining tests cover listing names, the Ghostscript command, the
 * version banner and output lines that mean failure.
 */
#include <gtest/gtest.h>

#include "vlm/avl_process.h"
#include "vlm/avl_scripts.h"
#include "vlm_test_support.h"

namespace {

using vlm_test::fixture_text;
using vlm_test::relative_script;

Json custom_params() {
  return {{"aoa_angles", {4.0, 8.0, 0.5}},     {"aoy_angles", {0.0, 2.0, 0.00001}},
          {"pitch_angles", {-2.0, 3.0, 0.0}},  {"yaw_angles", {0.0, 0.0, 0.0}},
          {"roll_angles", {0.0, 5.0, -2.0}},   {"flaps_angles", {0.0, 0.0, 0.0}},
          {"airbrake_angles", {0.0, 0.0, 0.0}}};
}

// Indexes follow vlm::control_order: 0 pitch, 1 yaw, 2 roll, 3 flaps, 4 airbrake. So {0, "D1"},
// {2, "D2"} describes a geometry with pitch and roll only; slots left out keep their default and
// get no line in a script.
vlm::ControlNames controls(std::initializer_list<std::pair<int, const char *>> set) {
  vlm::ControlNames c;
  for (const auto &[i, v] : set) c.variable[i] = v;
  return c;
}

// The scripts of the four analysis types are those real AVL 3.40 ran for the
// fixtures, with the geometry file named relative to the VLM folder.
TEST(AvlScripts, AerodynamicsScriptIsTheFixtureScript) {
  EXPECT_EQ(vlm::aerodynamics_script("fw_aero"), relative_script(fixture_text("fw_aero.keys")));
}

TEST(AvlScripts, StabilityScriptIsTheFixtureScript) {
  EXPECT_EQ(vlm::stability_script("fw_stab"), relative_script(fixture_text("fw_stab.keys")));
}

TEST(AvlScripts, ForwardScriptIsTheFixtureScript) {
  const Json angles = {-3.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(vlm::forward_script("fw_fwd", angles, controls({{0, "D1"}, {2, "D2"}})),
            relative_script(fixture_text("fw_fwd.keys")));
}

TEST(AvlScripts, CustomScriptIsTheFixtureScript) {
  EXPECT_EQ(vlm::custom_script("fw_custom", custom_params(), controls({{0, "D1"}, {2, "D2"}})),
            relative_script(fixture_text("fw_custom.keys")));
}

TEST(AvlScripts, TheSeventeenSideslipListings) {
  const QStringList listings = vlm::aerodynamics_listings("w");
  ASSERT_EQ(listings.size(), 17);
  EXPECT_EQ(listings.first(), "w.aoa-12aos0");
  EXPECT_EQ(listings[4], "w.aoa0aos-6");
  EXPECT_EQ(listings.last(), "w.aoa6aos0");
  // The 6-degree case closes the list and must not also appear earlier, since AVL would then be
  // asked to write the same file twice.
  EXPECT_EQ(listings.filter("aoa6aos0").size(), 1);
  // Each case varies one angle at a time: either the angle of attack is 0 or the sideslip is 0.
  for (const QString &l : listings)
    EXPECT_TRUE(l.contains("aoa0aos") || l.endsWith("aos0")) << l.toStdString();
}

struct ForwardCase {
  const char *label;
  Json angles;
  vlm::ControlNames names;
  // The expected script from the "+" that opens the 0-degree case down to the name of its listing;
  // the test adds the lines before and after it.
  const char *first_case;
};
void PrintTo(const ForwardCase &c, std::ostream *os) {
  *os << c.label;
}

class ForwardFirstCase : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardFirstCase, DeflectsOnlyTheCaseAtZero) {
  const QString script = vlm::forward_script("f", GetParam().angles, GetParam().names);
  // The text after first_case belongs to the 3-degree case. There "X" follows "A A 3" directly, so
  // a deflection line repeated in the second case would fail the comparison.
  EXPECT_TRUE(script.startsWith(QString("load f.avl\nOPER\n") + GetParam().first_case +
                                "+\nA A 3\nX\nFN\nf.aoa3\n"))
      << script.toStdString();
}

// -0.0 equals zero and so gives no line, which a comparison of texts would miss. With pitch as D2
// and flaps as D1, the D2 line still comes first: the order is that of the control list, not of
// the D numbers. In the last row pitch has an angle but no control in the geometry, and it is
// dropped without an error.
INSTANTIATE_TEST_SUITE_P(Angles, ForwardFirstCase,
                         ::testing::Values(ForwardCase{"none",
                                                       {0.0, 0.0, 0.0, -0.0, 0.0},
                                                       controls({{0, "D1"}, {3, "D2"}}),
                                                       "+\nA A 0\nX\nFN\nf.aoa0\n"},
                                           ForwardCase{"flaps_only",
                                                       {0.0, 0.0, 0.0, 5.0, 0.0},
                                                       controls({{0, "D2"}, {3, "D1"}}),
                                                       "+\nA A 0\nD1 D1 5.0\nX\nFN\nf.aoa0\n"},
                                           ForwardCase{
                                               "pitch_before_flaps",
                                               {-2.5, 0.0, 0.0, 5.0, 0.0},
                                               controls({{0, "D2"}, {3, "D1"}}),
                                               "+\nA A 0\nD2 D2 -2.5\nD1 D1 5.0\nX\nFN\nf.aoa0\n"},
                                           ForwardCase{"missing_control_left_out",
                                                       {-2.5, 0.0, 0.0, 0.0, 0.0},
                                                       controls({{3, "D1"}}),
                                                       "+\nA A 0\nX\nFN\nf.aoa0\n"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(AvlScripts, ForwardListingsEndWithTheSixDegreeCase) {
  EXPECT_EQ(vlm::forward_listings("f"),
            QStringList({"f.aoa0", "f.aoa3", "f.aoa9", "f.aoa12", "f.aoa15", "f.aoa18", "f.aoa21",
                         "f.aoa24", "f.aoa6"}));
  // Five angles are required, one for each control; a shorter list is an error and is not filled
  // up with zeros.
  EXPECT_THROW(vlm::forward_script("f", Json::array({0.0, 0.0, 0.0}), {}), std::invalid_argument);
}

TEST(AvlScripts, CustomRuns) {
  Json one = custom_params();
  for (auto &[key, list] : one.items()) list = Json::array({list[0]});
  // No control names are passed, so the pitch angle of -2.0 leaves no line, while both flow angles
  // are written even when zero.
  EXPECT_EQ(vlm::custom_script("c", one, {}),
            "load c.avl\nOPER\nA A 4.0\nB B 0.0\nX\nFN\nc.run_1\nG\nH\nV\n0 -90\nH\n\n\nQUIT\n");
  Json none = custom_params();
  for (auto &[key, list] : none.items()) list = Json::array();
  // Without runs the script still goes on to the plot and leaves AVL in order.
  EXPECT_EQ(vlm::custom_script("c", none, {}), "load c.avl\nOPER\nG\nH\nV\n0 -90\nH\n\n\nQUIT\n");
  Json shorter = custom_params();
  // One sideslip angle against three values in the other lists: the runs cannot be paired up, and
  // the call must throw rather than read past the end.
  shorter["aoy_angles"] = {0.0};
  EXPECT_THROW(vlm::custom_script("c", shorter, {}), std::invalid_argument);
  EXPECT_EQ(vlm::custom_listings("c", 3), QStringList({"c.run_1", "c.run_2", "c.run_3"}));
}

TEST(AvlScripts, CustomDeflectionsFollowTheFixedControlOrder) {
  const QString script = vlm::custom_script("c", custom_params(), controls({{0, "D2"}, {3, "D1"}}));
  // The flaps line is written although its angle is 0.0; the forward script would leave it out.
  // Pitch comes before flaps whatever their D numbers are.
  EXPECT_TRUE(script.contains("B B 0.0\nD2 D2 -2.0\nD1 D1 0.0\nX\n")) << script.toStdString();
}

// ---------------------------------------------------------------------------
// Control scan

struct ScanCase {
  const char *label;
  QString avl;
  // One entry for each control in the order pitch, yaw, roll, flaps, airbrake; "NA" means the
  // geometry does not have it.
  std::array<const char *, 5> expected;
};
void PrintTo(const ScanCase &c, std::ostream *os) {
  *os << c.label;
}

class ControlScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ControlScan, NumbersControlsAsAvlDoes) {
  const vlm::ControlNames names = vlm::scan_controls(GetParam().avl);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(names.variable[i], GetParam().expected[i]) << vlm::control_order[i].toStdString();
}

// The header lines that come before the first keyword. They have to be passed over by position,
// because the title may contain any word, even a control's name.
const QString head = "t\n0.0 | Mach\n0 0 0\n1 1 1\n0 0 0\n0.0\n";

// Numbers go by first appearance in the file: flaps is met first and becomes D1, pitch becomes D2,
// and the second flaps entry uses D1 again. A control outside the five still takes a number, so
// after elevator roll is D2. Only the name line after a CONTROL keyword counts: titles, surface
// names, airfoil files and text behind "!" do not. A surface may itself be called CONTROL, and the
// line after SURFACE must then be read as a name.
INSTANTIATE_TEST_SUITE_P(
    Files, ControlScan,
    ::testing::Values(
        ScanCase{"fixture", vlm_test::fixture_text("fw_aero.avl"), {"D1", "NA", "D2", "NA", "NA"}},
        ScanCase{"flaps_then_pitch",
                 head + "SURFACE\nW\n1 1 1 1\nSECTION\n0 0 0 1 0\nCONTROL\nflaps 1 0 0 0 0 1\n"
                        "CONTROL\npitch 1 0 0 0 0 1\nCONTROL\nflaps 1 0 0 0 0 1\n",
                 {"D2", "NA", "NA", "D1", "NA"}},
        ScanCase{"words_elsewhere_do_not_count",
                 "pitch roll title\n0.0 | Mach\n0 0 0\n1 1 1\n0 0 0\n0.0\n"
                 "SURFACE\npitch\n1 1 1 1\nSECTION\n0 0 0 1 0\nAFILE\nroll.dat\n"
                 "CONTROL\nyaw 1 0 0 0 0 1\n",
                 {"NA", "D1", "NA", "NA", "NA"}},
        ScanCase{"a_surface_named_control",
                 head + "SURFACE\nCONTROL\n10 1.0 20 1.0\nSECTION\n0 0 0 1 0\n"
                        "CONTROL\nairbrake 1 0 0 0 0 1\n",
                 {"NA", "NA", "NA", "NA", "D1"}},
        ScanCase{"other_controls_keep_their_number",
                 head + "SURFACE\nW\n1 1 1 1\nCONTROL\nelevator 1 0 0 0 0 1\n"
                        "CONTROL\nroll 1 0 0 0 0 1 ! aileron\n",
                 {"NA", "NA", "D2", "NA", "NA"}},
        ScanCase{"no_controls", head + "SURFACE\nW\n1 1 1 1\n", {"NA", "NA", "NA", "NA", "NA"}}),
    [](const auto &info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Other scripts and names

TEST(AvlScripts, PreviewScripts) {
  EXPECT_EQ(vlm::image_script("temporary_file.avl"),
            "load temporary_file.avl\nOPER\nG\nH\nV\n-90 0\nH\nV\n0 90\nH\nV\n0 0\nH\n\n\nQUIT\n");
  // This script ends at the plot, without QUIT, so it does not close AVL itself; image_script
  // leaves the menus with blank lines and quits.
  EXPECT_EQ(vlm::visu_script("temporary_file.avl"), "load temporary_file.avl\nOPER\nG\nK\n");
}

TEST(AvlScripts, EigenmodeDialogueLines) {
  const QStringList lines = vlm::dynamic_stability_lines("d.avl", "d.mass", " 0.5 ", 30.0, 0.2);
  // The text " 0.5 " is passed on with its own blanks, hence the two spaces after C. The lines
  // holding a single blank answer prompts too and may not be dropped.
  EXPECT_EQ(lines, QStringList({"LOAD d.avl", "MASS d.mass", "mset 0", "OPER", "A", "C  0.5 ", " ",
                                " ", "MODE", "M", "V 30.0", "MN 0.2", " ", "N", "H", "X"}));
  // Element 10 is the V line; a whole number still gets its decimal point.
  EXPECT_EQ(vlm::dynamic_stability_lines("d.avl", "d.mass", "1", 25, 0.2)[10], "V 25.0");
}

TEST(AvlScripts, ScriptSafeTexts) {
  EXPECT_TRUE(vlm::is_script_safe(" 0.5 "));
  EXPECT_TRUE(vlm::is_script_safe("wing 50%"));
  // A line feed or carriage return would end the typed line, and "QUIT" would reach AVL as a
  // command of its own. Blanks and percent signs are harmless here.
  EXPECT_FALSE(vlm::is_script_safe("0.5\nQUIT"));
  EXPECT_FALSE(vlm::is_script_safe("0.5\r"));
}

TEST(AvlProcess, GhostscriptCommandLine) {
  // Fixes the program's path, so the first element of the command below is known on any machine.
  vlm_test::ScopedEnv gs("NIMBREL_GS_PATH", "/usr/bin/gs");
  EXPECT_EQ(vlm::gs_output_pattern("wing"), "./wing_%01d.png");
  EXPECT_EQ(vlm::gs_output_pattern("50%flaps"), "./50%%flaps_%01d.png");
  // Never a pipe, an output device or an option.
  EXPECT_EQ(vlm::gs_output_pattern("|touch X"), "./|touch X_%01d.png");
  // Each percent sign of the name is doubled, so the only format left is the page number at the
  // end; the leading "./" makes the rest a plain path.
  EXPECT_EQ(vlm::gs_output_pattern("%pipe%touch X"), "./%%pipe%%touch X_%01d.png");
  EXPECT_EQ(vlm::gs_output_pattern("-oX"), "./-oX_%01d.png");
  EXPECT_EQ(vlm::gs_command_line(vlm::gs_output_pattern("wing")),
            QStringList({"/usr/bin/gs", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-dSAFER",
                         "-sOutputFile=./wing_%01d.png", "-f", "plot.ps"}));
}

TEST(AvlOutput, VersionBanner) {
  const QString banner = "  Athena Vortex Lattice  Program      Version  %1\n";
  EXPECT_EQ(vlm::avl_version(banner.arg("3.40")), "3.40");
  EXPECT_EQ(vlm::avl_version_warning(banner.arg("3.40")), "");
  EXPECT_EQ(vlm::avl_version_warning(banner.arg("3.36")), "");
  // The major number decides first: 4.01 is newer than 3.36 although 01 is less than 36. 3.36
  // itself passes, and 3.35 is the first version to be warned about.
  EXPECT_EQ(vlm::avl_version_warning(banner.arg("4.01")), "");
  EXPECT_TRUE(vlm::avl_version_warning(banner.arg("3.32")).contains("older than 3.36"));
  EXPECT_TRUE(vlm::avl_version_warning(banner.arg("3.35")).contains("AVL 3.35"));
  // An unknown version leads to a warning of its own, not to silence.
  EXPECT_TRUE(vlm::avl_version_warning("no banner").contains("no version banner"));
  // AVL 3.40's own banner.
  const QString real = QString::fromUtf8(
      test_support::read_file(vlm_test::eigenmode_fixture("avl-output-mode-then-quit.txt")));
  EXPECT_EQ(vlm::avl_version(real), "3.40");
}

TEST(AvlOutput, LinesThatFailARunAlthoughAvlGoesOn) {
  // An ordinary line that names an airfoil file must not count as a failure; only the "not found"
  // message does, and its text carries the file name on to the reason.
  EXPECT_EQ(vlm::avl_output_failure(" Reading airfoil from file: af2412.dat\n"), "");
  const QString airfoil =
      vlm::avl_output_failure("     **   Airfoil file not found  : af2412.dat\n more\n");
  EXPECT_TRUE(airfoil.contains("af2412.dat")) << airfoil.toStdString();
  EXPECT_TRUE(airfoil.contains("Airfoil file not found"));
  EXPECT_TRUE(vlm::avl_output_failure("\n Cannot open display...aborting\n")
                  .contains("Cannot open display"));
}

}  // namespace
