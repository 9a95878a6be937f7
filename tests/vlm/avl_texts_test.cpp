/*
 * Checks, mostly character by character, the text written for AVL's geometry and mass files. The
 * helpers build complete JSON parts or mass rows, and a test then changes a field or two before
 * calling the writer. Geometry is covered both as a whole file, where the head lines come before
 * the part blocks and the airfoil names are returned beside the text, and as single blocks from
 * part_stringmaker. Spacing labels and mass rows run as parameter tables. Bad input to the writers
 * is expected to throw vlm::AvlTextError, except an unknown part type, which yields an error text.
 */
#include <gtest/gtest.h>

#include "vlm/avl_texts.h"
#include "vlm_test_support.h"

namespace {

using vlm::AvlHead;
using vlm::make_avl_file_content;
using vlm::make_mass_file_content;
using vlm::part_stringmaker;

using vlm_test::section;

// The six lists are parallel: slot i in each describes the same control, so all six are filled
// together. A list too short for a slot in use makes the writer throw, as
// MissingKeysAndShortListsFail shows.
void set_control(Json &s, int i, const std::string &sign) {
  s["control_gains"][i] = "1.0";
  s["control_XhingePos"][i] = "0.75";
  s["control_hingeXaxis"][i] = "0.0";
  s["control_hingeYaxis"][i] = "0.0";
  s["control_hingeZaxis"][i] = "0.0";
  s["control_nonSymCoef"][i] = sign;
}

// Node counts and index are JSON numbers while spacings and coordinates are strings, as the writer
// expects; an index given as a string is refused. The default index 0 writes no INDEX block.
Json surface(const std::string &name, Json sections, bool sym = true, bool wake = true,
             int index = 0) {
  return {{"name", name},
          {"type", "Surface"},
          {"scaling", {"1.0", "1.0", "1.0"}},
          {"translating", {"0.0", "0.0", "0.0"}},
          {"params",
           {{"cnodes", 10},
            {"cnodes_spacing", "1.0"},
            {"snodes", 20},
            {"snodes_spacing", "1.0"},
            {"index", index},
            {"incidence", "0.0"},
            {"sym", sym},
            {"wake", wake},
            {"sections", sections}}}};
}

Json body(bool sym) {
  return {{"name", "Fuselage"},
          {"type", "Body"},
          {"scaling", {"1.0", "0.5", "0.5"}},
          {"translating", {"-0.1", "0.0", "0.0"}},
          {"params", {{"airfoil", "fus"}, {"nodes", 12}, {"nodes_spacing", "-2.0"}, {"sym", sym}}}};
}

// The flying wing of the AVL fixtures, as the part editor stores it.
Json flying_wing() {
  Json s1 = section({"0.0", "0.0", "0.0"}, "0.35", "1.0");
  Json s2 = section({"0.12", "0.35", "0.01"}, "0.26", "0.0");
  // Slots 0 and 2 are set and slot 1 is left as section() made it, so the writer has to handle a
  // gap between controls.
  set_control(s2, 0, "1.0");
  set_control(s2, 2, "-1.0");
  Json s3 = section({"0.30", "0.75", "0.04"}, "0.15", "-3.0");
  set_control(s3, 0, "1.0");
  set_control(s3, 2, "-1.0");
  s3["claf"] = "0.95";
  return Json::array({surface("FlyingWing", Json::array({s1, s2, s3}))});
}

TEST(AvlGeometryFile, EmptyPartsGiveTheSixHeadLinesWithDefaults) {
  const auto [text, airfoils] = make_avl_file_content(Json::array());
  EXPECT_EQ(text,
            "temporary-data-case\n0.2   | Mach\n0 0 0    | iYsym  iZsym  Zsym\n"
            "1 1 1    | Sref   Cref   Bref\n0 0 0    | Xref   Yref   Zref\n0.0    | CDo\n\n\n");
  EXPECT_TRUE(airfoils.isEmpty());
}

TEST(AvlGeometryFile, RebuildsTheFixtureGeometryFileExactly) {
  AvlHead head;
  head.case_title = "fw_aero";
  head.mach = 0.0;
  head.ref_area = 0.3775;
  head.ref_chord = 0.26;
  head.ref_span = 1.5;
  head.cogX = 0.16;
  head.CDp = 0.01;
  const auto [text, airfoils] = make_avl_file_content(flying_wing(), head);
  EXPECT_EQ(text, vlm_test::fixture_text("fw_aero.avl"));
  // The positional overload must give the same text as AvlHead. After the title, Mach and the two
  // symmetry flags come Zsym, area, chord, span, the three centre coordinates and CDp, so swapping
  // two doubles would compile and only show up here.
  EXPECT_EQ(make_avl_file_content(flying_wing(), "fw_aero", 0.0, false, false, 0.0, 0.3775, 0.26,
                                  1.5, 0.16, 0.0, 0.0, 0.01)
                .first,
            text);
  // One name per section, repeats included: three sections sharing an airfoil give three entries.
  EXPECT_EQ(airfoils, QStringList({"af0012", "af0012", "af0012"}));
}

TEST(AvlGeometryFile, HeadNumberForms) {
  AvlHead head;
  head.mach = 0.5;
  head.iYsym = true;
  head.Zsym = -0.05;
  head.ref_area = 0.1;
  head.ref_span = 12.5;
  head.cogZ = -1e-25;
  head.CDp = 0.00001;
  const QStringList lines = make_avl_file_content(Json::array(), head).first.split('\n');
  EXPECT_EQ(lines[1], "0.5   | Mach");
  // These numbers are written with up to 22 decimals and trailing zeros dropped, so -0.05 shows
  // its binary rounding error while 12.5 and 1 stay short.
  EXPECT_EQ(lines[2], "1 0 -0.0500000000000000027756    | iYsym  iZsym  Zsym");
  EXPECT_EQ(lines[3], "0.1000000000000000055511 1 12.5    | Sref   Cref   Bref");
  // The cogZ of -1e-25 rounds to zero at 22 decimals and must lose its minus sign too.
  EXPECT_EQ(lines[4], "0 0 0    | Xref   Yref   Zref");
  // Mach and CDo use a different, shorter form: 0.00001 becomes 1e-05, and a zero keeps its
  // decimal as 0.0.
  EXPECT_EQ(lines[5], "1e-05    | CDo");
  EXPECT_EQ(make_avl_file_content(Json::array(), "Hotkeys: [L]eft x").first.split('\n')[0],
            "Hotkeys: [L]eft x");
}

TEST(AvlGeometryFile, AirfoilNamesInPartOrderWithRepeats) {
  Json parts = Json::array({body(false), flying_wing()[0]});
  EXPECT_EQ(make_avl_file_content(parts).second,
            QStringList({"fus", "af0012", "af0012", "af0012"}));
}

TEST(AvlGeometryFile, AFailingPartGivesNoText) {
  Json parts = flying_wing();
  parts[0]["params"].erase("sections");
  EXPECT_THROW(make_avl_file_content(parts), vlm::AvlTextError);
}

TEST(AvlPartBlock, BodyWithAndWithoutSymmetry) {
  EXPECT_EQ(part_stringmaker(body(false)).first,
            "#=================================\nBODY\nFuselage\n12 -2.0\n\nSCALE\n1.0 0.5 0.5\n\n"
            "TRANSLATE\n-0.1 0.0 0.0\n\nBFILE\nfus.dat\n\n#=================================\n");
  // Symmetry adds a YDUPLICATE block between the node line and SCALE. The returned airfoil name
  // stays bare, although BFILE in the text adds .dat to it.
  EXPECT_TRUE(part_stringmaker(body(true)).first.contains("12 -2.0\n\nYDUPLICATE\n0.0\n\nSCALE\n"));
  EXPECT_EQ(part_stringmaker(body(true)).second, QStringList({"fus"}));
}

TEST(AvlPartBlock, SurfaceHeaderOptions) {
  const QString plain = part_stringmaker(surface("W", Json::array(), false, true, 0)).first;
  EXPECT_EQ(
      plain,
      "#=================================\nSURFACE\nW\n10 1.0 20 1.0\n\nANGLE\n0.0\n\n"
      "SCALE\n1.0 1.0 1.0\n\nTRANSLATE\n0.0 0.0 0.0\n\n\n\n#=================================\n");
  // With every option on, the order is INDEX, ANGLE, YDUPLICATE, NOWAKE, then SCALE. NOWAKE
  // appears when wake is false.
  const QString indexed = part_stringmaker(surface("W", Json::array(), true, false, 2)).first;
  EXPECT_TRUE(
      indexed.contains("10 1.0 20 1.0\n\nINDEX\n2\n\nANGLE\n0.0\n\nYDUPLICATE\n0.0\n\n"
                       "NOWAKE\n\nSCALE\n"));
  EXPECT_FALSE(
      part_stringmaker(surface("W", Json::array(), false, true, -1)).first.contains("INDEX"));
}

TEST(AvlPartBlock, SectionOptionsComeInTheirFixedOrder) {
  // JSON numbers and strings mix here on purpose. Numbers go through the long decimal form, so 0.1
  // gains its rounding digits and -0.0 becomes 0, while the string "0.0" is copied as it stands.
  Json s = section({0.1, 0.5, -0.0}, 2, "0.0");
  // Slots count from zero but the written name counts from one, so slot 2 becomes Dparam3.
  s["design_params"][2] = "d3";
  // Only slot 3 is set, and the block holds a single CONTROL entry, flaps: unset slots write
  // nothing.
  set_control(s, 3, "1.0");
  s["claf"] = "1.1";
  // The empty second value leaves blanks on the CDCL line instead of failing.
  s["clcd1"] = {"0.1", ""};
  const QString block = part_stringmaker(surface("W", Json::array({s}))).first;
  EXPECT_TRUE(
      block.contains("SECTION\n0.1000000000000000055511 0.5 0  2 0.0   1 0\n\nAFILE\naf0012.dat\n\n"
                     "DESIGN\nDparam3 d3\nCONTROL\nflaps 1.0 0.75 0.0 0.0 0.0 1.0\n"
                     "CLAF\n1.1\nCDCL\n0.1       \n\n\n#="))
      << block.toStdString();
}

TEST(AvlPartBlock, ConsecutivePlainSectionsAreSeparatedByOneEmptyLine) {
  const Json sections =
      Json::array({section({"0", "0", "0"}, "1", "0"), section({"1", "1", "0"}, "1", "0")});
  const QString block = part_stringmaker(surface("W", sections)).first;
  EXPECT_TRUE(block.contains("af0012.dat\n\n#====\nSECTION\n1 1 0"));
  EXPECT_TRUE(block.endsWith("af0012.dat\n\n\n\n#=================================\n"));
}

TEST(AvlPartBlock, UnknownTypesGiveTheErrorText) {
  Json part = body(false);
  part["type"] = "surface";
  // An unknown type is not an exception: the error text takes the place of the block, with no
  // airfoils. The comparison is case-sensitive, so "surface" is not "Surface".
  EXPECT_EQ(part_stringmaker(part), vlm::PartText("# Error, part type unknonwn :surface", {}));
  part["type"] = "";
  EXPECT_EQ(part_stringmaker(part).first, "# Error, part type unknonwn :");
}

TEST(AvlPartBlock, MissingKeysAndShortListsFail) {
  Json part = flying_wing()[0];
  // This section uses control slot 2, but the list now ends at slot 1, so reading the hinge
  // position must fail.
  part["params"]["sections"][1]["control_XhingePos"] = {"", ""};
  EXPECT_THROW(part_stringmaker(part), vlm::AvlTextError);
  Json no_scale = body(false);
  no_scale["scaling"] = {"1", "2"};
  EXPECT_THROW(part_stringmaker(no_scale), vlm::AvlTextError);
  Json bad_index = surface("W", Json::array());
  bad_index["params"]["index"] = "1";
  EXPECT_THROW(part_stringmaker(bad_index), vlm::AvlTextError);
}

struct SpacingCase {
  const char *text;
  const char *value;  // nullptr: nothing
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const SpacingCase &c, std::ostream *os) {
  *os << '"' << c.text << '"';
}

class SpacingConversion : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(SpacingConversion, GivesTheSpacingValue) {
  // The whole label has to match: "equal" alone, or the full label with one extra trailing space,
  // gives no value.
  const auto result = vlm::convert_spacing_string(GetParam().text);
  if (GetParam().value) {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, GetParam().value);
  } else {
    EXPECT_FALSE(result.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpacingConversion,
    ::testing::Values(SpacingCase{"equal  |   |   |   |   |   |   |   |   |", "0.0"},
                      SpacingCase{"cosine ||  |    |      |      |    |  ||", "1.0"},
                      SpacingCase{"sine   || |  |   |    |    |     |     |", "2.0"},
                      SpacingCase{"-sine  |     |     |    |    |   |  | ||", "-2.0"},
                      SpacingCase{"equal", nullptr},
                      SpacingCase{"equal  |   |   |   |   |   |   |   |   | ", nullptr},
                      SpacingCase{"", nullptr}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// Mass file

const char *mass_head =
    "#\n#analysis:a 1 geometry:g configuration:c\n#\n"
    "#  Mass & Inertia breakdown\n#\n#  xyz is location of item's own CG\n"
    "#  Ixx.. are item's inertiasabout item's own CG\n#\n#   x back\n#   y right\n#   z up\n#\n"
    "#  x,y,z system here must have origin\n#  at same location as AVL input file\n#\n\n"
    "Lunit = 1.0 m\nMunit = 1.0 kg\nTunit = 1.0 s\n\ng = 9.81\nrho = 1.2250000000000000888178\n\n"
    "#======\n#  mass   x     y     z       Ixx     Iyy    Izz   [ Ixy  Ixz  Iyz ]\n";

// Fixes all arguments except rows, mass unit and length unit, so that the expected text can always
// start from mass_head.
QString mass(const std::vector<QStringList> &rows, const QString &units = "kg",
             const QString &cad = "m") {
  return make_mass_file_content(rows, "a 1", "g", "c", units, cad, "s", 9.81, 1.225);
}

TEST(AvlMassFile, FixedLinesAndEmptyTable) {
  EXPECT_EQ(mass({}), QString(mass_head) + "#======\n\n");
}

TEST(AvlMassFile, DensityInPounds) {
  EXPECT_TRUE(mass({}, "lbs").contains("\nMunit = 1.0 lbs\n"));
  // The density is converted with the mass unit: 1.225 * 2.204623 = 2.700663175, and the later
  // digits are double rounding.
  EXPECT_TRUE(mass({}, "lbs").contains("\nrho = 2.7006631750000003044931\n\n"));
}

struct MassRowCase {
  const char *label;
  QStringList row;
  const char *cad;
  const char *line;
};
void PrintTo(const MassRowCase &c, std::ostream *os) {
  *os << c.label;
}

class MassRows : public ::testing::TestWithParam<MassRowCase> {};

TEST_P(MassRows, WritesTheRow) {
  // The expected text keeps Lunit at 1.0 m even for millimetre rows, because coordinates are
  // converted before writing: 100 becomes 0.1 and 250 becomes 0.25.
  const QString text = mass({GetParam().row}, "kg", GetParam().cad);
  EXPECT_EQ(text, QString(mass_head) + GetParam().line + "#======\n\n");
}

// The last three columns, Ixy, Ixz and Iyz, may be absent or empty and then leave blanks, which
// keeps a following value in its column. Values are trimmed, so " 4 " is written as 4, and -1e-30
// becomes a plain 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, MassRows,
    ::testing::Values(
        MassRowCase{"seven_values",
                    {"2", "1", "0", "-1e-30", "1", "2", "3"},
                    "m",
                    " 2   1   0   0      1   2   3            \n"},
        MassRowCase{"ten_with_empty_last_three",
                    {"2", "1", "0", "0", "1", "2", "3", "", "", ""},
                    "m",
                    " 2   1   0   0      1   2   3            \n"},
        MassRowCase{"ixy_and_iyz_given",
                    {"2", "1", "0", "0", "1", "2", "3", "0.5", "", " 4 "},
                    "m",
                    " 2   1   0   0      1   2   3   0.5       4\n"},
        MassRowCase{
            "millimetres",
            {"1.5", "100", "250", "0", "2.5", "0", "0"},
            "mm",
            " 1.5   0.1000000000000000055511   0.25   0      2500000   0   0            \n"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(AvlMassFile, UnknownMassUnitIsRefused) {
  EXPECT_THROW(mass({}, "stone"), vlm::AvlTextError);
}

TEST(AvlMassFile, UnknownLengthUnitFailsOnceARowNeedsIt) {
  // The length unit is looked up only while converting a row, so an empty table accepts "yard".
  // The mass unit fails even without rows.
  EXPECT_NO_THROW(mass({}, "kg", "yard"));
  EXPECT_THROW(mass({{"1", "1", "1", "1", "1", "1", "1"}}, "kg", "yard"), vlm::AvlTextError);
}

TEST(AvlMassFile, ShortOrUnreadableRowsFail) {
  // Seven values are the minimum, and each of them must be a number; being empty is allowed only
  // from the eighth on.
  EXPECT_THROW(mass({{"1", "1", "1", "1", "1", "1"}}), vlm::AvlTextError);
  EXPECT_THROW(mass({{"1", "x", "1", "1", "1", "1", "1"}}), vlm::AvlTextError);
  EXPECT_THROW(mass({{"1", "1", "1", "1", "1", "1", ""}}), vlm::AvlTextError);
}

}  // namespace
