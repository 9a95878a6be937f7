// Geometry: constructor defaults and the rotation / translation lines of the
// configuration parameter file.
#include <gtest/gtest.h>

#include <ostream>

#include "core/Geometry.h"
#include "support/test_support.h"

namespace {

// Only the rows under test vary. The unit is "mm" on purpose: the exports must not scale by it, as
// the expected lines show.
geometry::Geometry ns_geometry(const Json &rotations, const Json &translations = Json::array()) {
  return geometry::Geometry("G", "3D", "", "P", Json::array(), Json::array(), rotations,
                            translations, "mm", {0.0, 0.0, 0.0}, {{1.0, 0.0, 0.0}});
}

// 2 rows: below 0 pitch * 1, from 0 pitch * 2 + 5; yaw * 1 everywhere.
morvix::Command_mixing law(double yaw_coef = 1.0) {
  // The pitch command picks the row and the results of the commands are added. Pitch 10 and yaw 3
  // give 2 * 10 + 5 + 3 = 28, pitch -10 and yaw 2 give -10 + 2 = -8.
  return morvix::Command_mixing(std::vector<std::vector<double>>{
      {-180, 0, 1, 0, yaw_coef, 0, 0, 0, 0, 0, 0, 0}, {0, 180, 2, 5, yaw_coef, 0, 0, 0, 0, 0, 0, 0}});
}

// The row holds the part name, the centre, the axis, the command name and the mode. The line
// repeats the name, inserts the computed angle and appends centre and axis; command name and mode
// are not written.
struct RotationCase {
  const char *label;
  const char *row;  // json
  double pitch, yaw, roll, flaps, airbrake;
  const char *line;
};
void PrintTo(const RotationCase &c, std::ostream *os) { *os << c.label; }

class RotationExport : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotationExport, WritesTheLine) {
  const auto &c = GetParam();
  const auto g = ns_geometry(Json::array({Json::parse(c.row)}));
  // Passed in every case, so the "Identical" and "Opposite" rows also show that an available model
  // is not applied unless the row names it.
  const geometry::CommandMixingList mixing{{"mix", law()}};
  EXPECT_EQ(g.export_custom_part_rotations(c.pitch, c.yaw, c.roll, c.flaps, c.airbrake, mixing),
            QStringList{c.line});
}

// Numbers are written as Python prints them: 5e-05, 1e+16, and integers of the row without a
// decimal point. Negating a zero command gives -0.0, and the sign is kept. The "mix" row names
// roll, yet the roll of 100 has no effect because the law here uses pitch and yaw only.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationExport,
    ::testing::Values(
        RotationCase{"identical_pitch",
                     R"(["elevator", 0.5, 0.0, 0.12, 0.0, 1.0, 0.0, "pitch", "Identical"])", 5.0, 0,
                     0, 0, 0, "elevator;5.0;0.5;0.0;0.12;0.0;1.0;0.0"},
        RotationCase{"opposite_pitch",
                     R"(["elevator", 0.5, 0.0, 0.12, 0.0, 1.0, 0.0, "pitch", "Opposite"])", 5.0, 0,
                     0, 0, 0, "elevator;-5.0;0.5;0.0;0.12;0.0;1.0;0.0"},
        RotationCase{"opposite_zero_gives_negative_zero",
                     R"(["aileron", 1.2, 3.0, 0.4, 1.0, 0.0, 0.0, "roll", "Opposite"])", 0, 0, 0.0,
                     0, 0, "aileron;-0.0;1.2;3.0;0.4;1.0;0.0;0.0"},
        RotationCase{"yaw", R"(["rudder", 1, 0, 0, 0, 0, 1, "yaw", "Identical"])", 1, 12.5, 3, 4,
                     5, "rudder;12.5;1;0;0;0;0;1"},
        RotationCase{"flaps", R"(["flap", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "flaps", "Identical"])", 1,
                     2, 3, 90, 5, "flap;90.0;0.0;0.0;0.0;0.0;1.0;0.0"},
        RotationCase{"air_brake_small_angle",
                     R"(["brake", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "air brake", "Identical"])", 1, 2,
                     3, 4, 0.00005, "brake;5e-05;0.0;0.0;0.0;0.0;1.0;0.0"},
        RotationCase{"mixing_model_ignores_the_command",
                     R"(["elevon", 0.5, 0.0, 0.0, 0.0, 1.0, 0.0, "roll", "mix"])", 10, 3, 100, 0,
                     0, "elevon;28.0;0.5;0.0;0.0;0.0;1.0;0.0"},
        RotationCase{"centre_stays_in_metres",
                     R"(["canard", 0.0041, 0.0, 0.0, 0.0, 1.0, 0.0, "pitch", "Identical"])", 1e16,
                     0, 0, 0, 0, "canard;1e+16;0.0041;0.0;0.0;0.0;1.0;0.0"}));

// Rows are not merged by part name: a part that turns about two axes needs both lines, and their
// order is that of the table.
TEST(GeometryExport, TwoRowsOfOnePartGiveTwoLinesInRowOrder) {
  const auto g = ns_geometry(Json::parse(R"([
      ["flap", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "flaps", "Identical"],
      ["flap", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "pitch", "Opposite"]])"));
  EXPECT_EQ(g.export_custom_part_rotations(2.0, 0, 0, 7.0, 0),
            (QStringList{"flap;7.0;0.0;0.0;0.0;0.0;1.0;0.0", "flap;-2.0;0.0;0.0;0.0;0.0;1.0;0.0"}));
}

TEST(GeometryExport, TheFirstMixingModelOfTheNameAnswers) {
  const auto g = ns_geometry(
      Json::parse(R"([["elevon", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "pitch", "mix"]])"));
  // The three laws would give different angles for pitch -10 and yaw 2: 190 for "other", -8 for
  // the first "mix" and 10 for the second. The expected -8.0 thus proves both the match by name
  // and the choice of the first match.
  const geometry::CommandMixingList mixing{{"other", law(100)}, {"mix", law(1)}, {"mix", law(10)}};
  EXPECT_EQ(g.export_custom_part_rotations(-10, 2, 0, 0, 0, mixing),
            QStringList{"elevon;-8.0;0.0;0.0;0.0;0.0;1.0;0.0"});
}

// A mode other than "Identical" or "Opposite" is looked up as a model name. Without a match there
// is no fallback angle, whether the list lacks the name or is left out altogether.
TEST(GeometryExport, AModelMissingFromTheListRefusesTheExport) {
  const auto g = ns_geometry(
      Json::parse(R"([["elevon", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "pitch", "renamed"]])"));
  EXPECT_THROW(g.export_custom_part_rotations(1, 0, 0, 0, 0, {{"mix", law()}}),
               std::invalid_argument);
  EXPECT_THROW(g.export_custom_part_rotations(1, 0, 0, 0, 0), std::invalid_argument);
}

// The mode is valid here, so it is the command name alone that causes the refusal.
TEST(GeometryExport, AnUnknownCommandRefusesTheExport) {
  const auto g = ns_geometry(
      Json::parse(R"([["x", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "throttle", "Identical"]])"));
  EXPECT_THROW(g.export_custom_part_rotations(1, 0, 0, 0, 0), std::invalid_argument);
}

TEST(GeometryExport, AFailingLawEndsTheExport) {
  const auto g =
      ns_geometry(Json::parse(R"([["x", 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "pitch", "mix"]])"));
  // The rows of the law end at 180, so no row covers 180.5. The law's own exception type reaches
  // the caller and stays distinct from the invalid_argument of a bad table.
  EXPECT_THROW(g.export_custom_part_rotations(180.5, 0, 0, 0, 0, {{"mix", law()}}),
               morvix::CommandMixingError);
}

// A row holds the part name and three distances in metres; the line holds the same distances in
// millimetres.
struct TranslationCase {
  const char *label;
  const char *row;
  const char *line;
};
void PrintTo(const TranslationCase &c, std::ostream *os) { *os << c.label; }

class TranslationExport : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslationExport, WritesMillimetres) {
  const auto &c = GetParam();
  const auto g = ns_geometry(Json::array(), Json::array({Json::parse(c.row)}));
  EXPECT_EQ(g.export_custom_part_translations(), QStringList{c.line});
}

// Each distance is multiplied by 1000 and written without rounding, so 0.0041 becomes
// 4.1000000000000005. Integers stay integers (1 becomes 1000, not 1000.0), and a negative zero
// keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslationExport,
    ::testing::Values(TranslationCase{"metres", R"(["canopy", 0.25, 0.0, -0.1])",
                                      "canopy;250.0;0.0;-100.0"},
                      TranslationCase{"all_the_digits", R"(["canopy", 0.0041, 0.0, 0.0])",
                                      "canopy;4.1000000000000005;0.0;0.0"},
                      TranslationCase{"half_metre", R"(["door", 0.5, -0.0, 1e14])",
                                      "door;500.0;-0.0;1e+17"},
                      TranslationCase{"integers_stay_integers", R"(["door", 1, 0, -2])",
                                      "door;1000;0;-2000"}));

TEST(GeometryExport, NoRowsGiveNoLines) {
  const auto g = ns_geometry(Json::array());
  EXPECT_TRUE(g.export_custom_part_rotations(1, 2, 3, 4, 5).isEmpty());
  EXPECT_TRUE(g.export_custom_part_translations().isEmpty());
  // A vortex-lattice geometry with a surface but no movement rows gives no lines either: the
  // surfaces alone add nothing to the export.
  const geometry::Geometry vlm("V", "VLM", "", "P",
                               Json::parse(R"([{"name": "wing", "type": "Surface"}])"),
                               Json::array(), Json::array(), Json::array(), "m", {0.1, 0.0, 0.0},
                               {});
  EXPECT_TRUE(vlm.export_custom_part_rotations(1, 2, 3, 4, 5).isEmpty());
  EXPECT_TRUE(vlm.export_custom_part_translations().isEmpty());
}

TEST(GeometryObject, ElevenArgumentsGiveEmptyListsAndNoParents) {
  const auto g = ns_geometry(Json::array());
  EXPECT_TRUE(g.refinements.is_array() && g.refinements.empty());
  EXPECT_TRUE(g.associated_configurations.isEmpty());
  // The parents are optional values, so "no parent" is distinct from an empty name or an empty
  // list.
  EXPECT_FALSE(g.main_parent.has_value());
  EXPECT_FALSE(g.other_parents.has_value());
  EXPECT_FALSE(g.locked);
  EXPECT_EQ(g.igs_units, "mm");
  EXPECT_EQ(g.center_of_gravity, (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(g.hole_detection_points.size(), 1u);
}

TEST(GeometryObject, AllArgumentsAreStored) {
  const geometry::Geometry g("G2", "2D", "c", "P", Json::array(), Json::array(), Json::array(),
                             Json::array(), "in", {1.0, 0.0, 2.0}, {},
                             Json::parse(R"([["force-refine-lvl10", ["wing"]]])"),
                             QStringList{"cfg"}, QString("G1"), QStringList{"G0"}, true);
  EXPECT_EQ(g.refinements.size(), 1u);
  EXPECT_EQ(g.associated_configurations, QStringList{"cfg"});
  EXPECT_EQ(g.main_parent, QString("G1"));
  EXPECT_EQ(g.other_parents, QStringList{"G0"});
  EXPECT_TRUE(g.locked);
}

}  // namespace
