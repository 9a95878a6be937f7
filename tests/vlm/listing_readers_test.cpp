/*
 * Checks the readers that turn AVL's text listings into values, mostly against recorded fixture
 * listings. Three groups follow the three kinds of result: static derivatives as a fixed-length
 * list of strings, surface forces as optional numbers per surface, and custom results that sum
 * those forces for each run. Damaged input is made by editing fixture text or by writing short
 * listings in place, so that each test pins what becomes "NA", what becomes an empty result and
 * what throws ListingError. The tests that go through an analysis place files under a scoped data
 * directory, in the project's VLM folder, before they call the reader.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <cmath>

#include "vlm/listing_readers.h"
#include "vlm_test_support.h"

namespace {

using vlm::read_static_derivatives_text;
using vlm_test::fixture_text;

// Entries 0 to 26 are the stability derivatives, 27 to 51 the control derivatives. The untrimmed
// comparisons matter: a value is the raw text up to the next label or through the line end, so
// blanks and line breaks belong to the result.
TEST(StaticDerivatives, ReadsTheAvl340Listing) {
  const QStringList v = read_static_derivatives_text(fixture_text("fw_stab.STaoa0aos0"));
  ASSERT_EQ(v.size(), 52);
  EXPECT_EQ(v[0], "   4.241158    ");       // CLa keeps its blanks
  EXPECT_EQ(v[1], "   0.000000\n");         // CLb runs to the line end
  EXPECT_EQ(v[3].trimmed(), "-0.018095");   // CYb
  EXPECT_EQ(v[5].trimmed(), "-0.039106");   // Clb
  EXPECT_EQ(v[6].trimmed(), "-0.404599");   // Cma
  EXPECT_EQ(v[9].trimmed(), "0.000493");    // Cnb
  EXPECT_EQ(v[11].trimmed(), "5.185448");   // CLq
  EXPECT_EQ(v[16].trimmed(), "-0.406469");  // Clp
  EXPECT_EQ(v[20].trimmed(), "-1.510573");  // Cmq
  EXPECT_EQ(v[24], "  -0.000085\n");        // Cnr
  EXPECT_EQ(v[25], "   0.184804\n");        // Xnp
  EXPECT_EQ(v[26], "NA");                   // no spiral line: |Clr Cnb| < 0.0001
  // pitch is d01, roll d02; the other three controls are absent.
  const QStringList controls = v.mid(27);
  // A control entry sits at 27 + 5 * coefficient + control, with pitch, yaw and roll as controls
  // 0, 1 and 2. The roll entry of CY is therefore 27 + 5 * 1 + 2 = 34, which holds "-0.000961".
  EXPECT_EQ(controls, QStringList({"0.017337",  "NA", "0.000000",  "NA", "NA",     // CL
                                   "-0.000000", "NA", "-0.000961", "NA", "NA",     // CY
                                   "-0.000000", "NA", "-0.004917", "NA", "NA",     // Cl
                                   "-0.008444", "NA", "-0.000000", "NA", "NA",     // Cm
                                   "-0.000000", "NA", "0.000017",  "NA", "NA"}));  // Cn
}

// Text without any known line still gives the full length, so fixed indexes stay valid. A listing
// file that does not exist gives an empty list instead, as ByAnalysisTypeAndFile shows.
TEST(StaticDerivatives, EmptyListingGivesFiftyTwoNA) {
  EXPECT_EQ(read_static_derivatives_text(""), QStringList(52, "NA"));
}

// The fixture without any line that mentions "d0": both the header that names the controls and the
// derivative lines such as CLd01 go.
QString without_controls() {
  QString text;
  for (const QString &line : fixture_text("fw_stab.STaoa0aos0").split('\n'))
    if (!line.contains("d0")) text += line + "\n";
  return text;
}

TEST(StaticDerivatives, WithoutControlBlockTheControlsAreNA) {
  const QStringList v = read_static_derivatives_text(without_controls());
  EXPECT_EQ(v.mid(27), QStringList(25, "NA"));
  // Losing the controls must not disturb the derivatives read before them.
  EXPECT_EQ(v[0], "   4.241158    ");
}

TEST(StaticDerivatives, ControlLinesWithoutHeaderGiveNA) {
  QString text = fixture_text("fw_stab.STaoa0aos0");
  // The blanks around d01 make the pattern hit only the header that names the controls; in "CLd01"
  // no blank precedes it, so the derivative lines stay. The match takes the line breaks on both
  // sides, and one is put back to keep the neighbours apart.
  text.replace(QRegularExpression("\n[^\n]* d01 [^\n]*\n"), "\n");
  EXPECT_EQ(read_static_derivatives_text(text).mid(27), QStringList(25, "NA"));
}

TEST(StaticDerivatives, HeaderOrderMapsTheEntries) {
  QString text = fixture_text("fw_stab.STaoa0aos0");
  // The numbers d01 and d02 keep their values and only the names change. The value of d01,
  // 0.017337, must move from the pitch slot 27 to the yaw slot 28, while d02 fills slot 27. Roll
  // loses its slots, from CL at 29 to Cn at 27 + 5 * 4 + 2 = 49.
  text.replace("pitch        d01     roll         d02", "yaw          d01     pitch        d02");
  const QStringList v = read_static_derivatives_text(text);
  EXPECT_EQ(v[28], "0.017337");  // CL yaw: first entry
  EXPECT_EQ(v[27], "0.000000");  // CL pitch: second entry
  EXPECT_EQ(v[29], "NA");        // roll no longer named
  EXPECT_EQ(v[49], "NA");
}

TEST(StaticDerivatives, LaterLinesReplaceEarlierOnes) {
  // The appended lines repeat CLa and add the spiral line that the fixture lacks, so entry 0 is
  // overwritten and entry 26 changes from "NA" to a value.
  const QString text = fixture_text("fw_stab.STaoa0aos0") +
                       " z' force CL |    CLa =   9.000000    CLb =   1.000000\n"
                       " Clb Cnr / Clr Cnb  =   1.234567    (  > 1 if spirally stable )\n";
  const QStringList v = read_static_derivatives_text(text);
  EXPECT_EQ(v[0], "   9.000000    ");
  EXPECT_EQ(v[26], "   1.234567    ");
}

TEST(StaticDerivatives, BrokenLinesFail) {
  // CLa is cut at the label after it, and here no CLb follows.
  EXPECT_THROW(read_static_derivatives_text(" z' force CL |    CLa =   4.2\n"), vlm::ListingError);
  EXPECT_THROW(read_static_derivatives_text(" y  mom.  Cm |    Cmp =  1  Cmq =  2\n"),
               vlm::ListingError);
  QString no_side_force = fixture_text("fw_stab.STaoa0aos0");
  no_side_force.remove(QRegularExpression(" y  force CY \\|   CYd01[^\n]*\n"));
  EXPECT_THROW(read_static_derivatives_text(no_side_force), vlm::ListingError);
  // A missing CL control line is no error, unlike the missing CY line above: CL pitch becomes
  // "NA". Entry 34, the roll entry of CY, then keeps the end of its label and the line break.
  QString no_lift = fixture_text("fw_stab.STaoa0aos0");
  no_lift.remove(QRegularExpression(" z' force CL \\|   CLd01[^\n]*\n"));
  const QStringList v = read_static_derivatives_text(no_lift);
  EXPECT_EQ(v[27], "NA");
  EXPECT_EQ(v[34], "2 =  -0.000961\n");  // as cut: nothing to trim it by
}

// The listing is looked up as "<analysis name>.STaoa0aos0" in the VLM folder of the analysis's
// project. An analysis of another type or an absent file gives an empty list; a file that is there
// but unreadable throws.
TEST(StaticDerivatives, ByAnalysisTypeAndFile) {
  test_support::ScopedAppState state;
  const QString folder = state.data_dir() + "/p/VLM";
  QDir().mkpath(folder);
  QFile::copy(vlm_test::fixture("fw_stab.STaoa0aos0"), folder + "/s.STaoa0aos0");
  // The fourth argument, "p", is the project and must match the folder made above.
  auto make = [](const QString &name, const QString &type) {
    return project::Analysis(name, type, "", "p", "g", "c", "3D", "NA", "NA", "NA", "NA", "NA", 0.0,
                             0.2, 1.0, 1.0, 1.0, false, false, 0.0, 1.225);
  };
  EXPECT_EQ(
      vlm::read_static_derivatives(make("s", "Stability and control derivatives (VLM)")).size(),
      52);
  EXPECT_EQ(vlm::read_static_derivatives(make("s", "Stability derivatives (static, VLM)")).size(),
            52);
  // The listing "s" exists, so the empty result comes from the type alone.
  EXPECT_TRUE(vlm::read_static_derivatives(make("s", "Aerodynamics-and-sideslip")).isEmpty());
  EXPECT_TRUE(
      vlm::read_static_derivatives(make("t", "Stability and control derivatives (VLM)")).isEmpty());
  // A directory under the listing's name exists but cannot be read as a file, which must not pass
  // for an absent listing.
  QDir().mkpath(folder + "/d.STaoa0aos0");
  EXPECT_THROW(vlm::read_static_derivatives(make("d", "Stability and control derivatives (VLM)")),
               vlm::ListingError);
  // The bytes ff and fe never occur in UTF-8. The blank after them also ends the hex escape, which
  // would otherwise swallow the letters of "bad".
  test_support::write_file(folder + "/u.STaoa0aos0", "\xff\xfe bad");
  EXPECT_THROW(vlm::read_static_derivatives(make("u", "Stability and control derivatives (VLM)")),
               vlm::ListingError);
}

// An analysis name from a project file is not trusted to stay in the VLM
// folder: one that climbs out of it is refused before anything is read.
TEST(StaticDerivatives, AnalysisNamesThatLeaveTheFolderAreRefused) {
  test_support::ScopedAppState state;
  const QString folder = state.data_dir() + "/p/VLM";
  QDir().mkpath(folder);
  // The listing lies one level above the VLM folder, exactly where "../s" leads. A reader that
  // followed the name would find it and return values instead of throwing.
  QFile::copy(vlm_test::fixture("fw_stab.STaoa0aos0"), state.data_dir() + "/p/s.STaoa0aos0");
  const project::Analysis climbing("../s", "Stability and control derivatives (VLM)", "", "p", "g",
                                   "c", "3D", "NA", "NA", "NA", "NA", "NA", 0.0, 0.2, 1.0, 1.0, 1.0,
                                   false, false, 0.0, 1.225);
  EXPECT_THROW(vlm::read_static_derivatives(climbing), vlm::ListingError);
  // One angle in each list asks for one run, so there is a listing to look for.
  const Json p = {{"aoa_angles", {0.0}},     {"aoy_angles", {0.0}},  {"pitch_angles", {0.0}},
                  {"yaw_angles", {0.0}},     {"roll_angles", {0.0}}, {"flaps_angles", {0.0}},
                  {"airbrake_angles", {0.0}}};
  EXPECT_THROW(vlm::read_custom_results(folder, "../s", p, 0.01), vlm::ListingError);
}

// ---------------------------------------------------------------------------
// Surface forces

// Every force listing of the fixtures: the columns read give AVL's printed
// numbers (in these listings no two numbers touch, so the blank-separated
// words are the reference).
class FixtureForceListings : public ::testing::TestWithParam<QString> {};

// Builds its reference without the reader's column logic: it collects the lines between the table
// header and the next blank line, then splits them at blanks.
TEST_P(FixtureForceListings, ReadsEverySurfaceLine) {
  const QString text = fixture_text(GetParam());
  const auto surfaces = vlm::read_surface_forces(text);
  QStringList expected;
  bool table = false;
  for (const QString &line : text.split('\n')) {
    if (line.startsWith(" n      Area")) {
      table = true;
      continue;
    }
    // Blank lines before the header do not count; only one inside the table ends it.
    if (table && line.trimmed().isEmpty()) break;
    if (table) expected << line;
  }
  ASSERT_EQ(static_cast<qsizetype>(surfaces.size()), expected.size());
  ASSERT_EQ(surfaces.size(), 2u);
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    // Word 0 is the surface number, word 1 the area, words 2 to 9 the eight coefficients. The rest
    // is the name, which may contain blanks itself, as in "FlyingWing (YDUP)".
    const QStringList words = expected[i].split(' ', Qt::SkipEmptyParts);
    EXPECT_DOUBLE_EQ(*surfaces[i].area, words[1].toDouble());
    for (int k = 0; k < 8; ++k) {
      ASSERT_TRUE(surfaces[i].coefficients[k].has_value());
      EXPECT_DOUBLE_EQ(*surfaces[i].coefficients[k], words[2 + k].toDouble());
    }
    EXPECT_EQ(surfaces[i].surface, words.mid(10).join(' '));
  }
  EXPECT_EQ(surfaces[1].surface, "FlyingWing (YDUP)");
}

// Returns bare file names, since fixture_text adds the same directory again.
QStringList force_fixtures() {
  return QDir(QString(NIMBREL_FIXTURES_DIR) + "/avl")
      .entryList({"fw_aero.aoa*", "fw_fwd.aoa*", "fw_custom.run_*"}, QDir::Files, QDir::Name);
}

INSTANTIATE_TEST_SUITE_P(Listings, FixtureForceListings, ::testing::ValuesIn(force_fixtures()),
                         [](const auto &info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "fw_custom.run_1" becomes "fw_custom_run_1". Names must
                           // also stay unique after the replacement.
                           QString n = info.param;
                           return n.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
                         });

// The suite above takes whatever files it finds, so a lost fixture would only drop a case
// silently. This count of 29 makes it fail.
TEST(SurfaceForces, AllThirtyListingsArePresent) {
  EXPECT_EQ(force_fixtures().size(), 17 + 9 + 3);
}

// Shows the fixed layout: 2 characters for the number, 10 for the area, then 8 for each
// coefficient. CL thus occupies characters 12 to 19, counted from 0.
const QString header =
    " n      Area      CL      CD      Cm      CY      Cn      Cl     CDi     CDv\n";

// The values stand in header order, CL to CDv; nullopt marks a column that holds no readable
// number.
struct ForceLineCase {
  const char *label;
  QString line;
  std::array<std::optional<double>, 8> values;
};
// GoogleTest finds this overload by argument type and prints the label in failure messages.
void PrintTo(const ForceLineCase &c, std::ostream *os) {
  *os << c.label;
}

class ForceLines : public ::testing::TestWithParam<ForceLineCase> {};

TEST_P(ForceLines, ReadsTheColumns) {
  const auto surfaces = vlm::read_surface_forces(header + GetParam().line + "\n\n");
  ASSERT_EQ(surfaces.size(), 1u);
  for (int k = 0; k < 8; ++k) {
    // Stops at a mismatch, so that both optionals are known to be filled before they are
    // dereferenced below.
    ASSERT_EQ(surfaces[0].coefficients[k].has_value(), GetParam().values[k].has_value()) << k;
    if (GetParam().values[k]) {
      EXPECT_DOUBLE_EQ(*surfaces[0].coefficients[k], *GetParam().values[k]);
    }
  }
}

// Splitting at blanks would fail here: "0.189-28.0609" is one word, but cutting after character 12
// gives 0.189 and -28.0609. Eight asterisks cost only their own column. The short line ends after
// 12 + 5 * 8 = 52 characters, so the last three coefficients are absent.
INSTANTIATE_TEST_SUITE_P(
    Lines, ForceLines,
    ::testing::Values(
        // A CL of -10 or less fills its field and touches the area.
        ForceLineCase{
            "touching_minus_sign",
            " 1     0.189-28.0609  0.0154 -0.0590-13.0138 -0.0082 -0.0824  0.0154  0.0000   W",
            {-28.0609, 0.0154, -0.059, -13.0138, -0.0082, -0.0824, 0.0154, 0.0}},
        ForceLineCase{
            "overflowing_field",
            " 1     0.189  0.3580******** -0.0590 -0.0138 -0.0082 -0.0824  0.0154  0.0000   W",
            {0.358, std::nullopt, -0.059, -0.0138, -0.0082, -0.0824, 0.0154, 0.0}},
        ForceLineCase{
            "touching_positive_values",
            " 1  1234.189123.4567 12.3456123.4567 -0.0138 -0.0082 -0.0824  0.0154  0.0000   W",
            {123.4567, 12.3456, 123.4567, -0.0138, -0.0082, -0.0824, 0.0154, 0.0}},
        ForceLineCase{
            "short_line",
            " 1     0.189  0.3580  0.0154 -0.0590 -0.0138 -0.0082",
            {0.358, 0.0154, -0.059, -0.0138, -0.0082, std::nullopt, std::nullopt, std::nullopt}}),
    [](const auto &info) { return std::string(info.param.label); });

// Surface B stands in a second table after the blank line, so CL stays 0.1 and does not become
// 9.1.
TEST(SurfaceForces, TableEndsAtTheFirstEmptyLine) {
  const QString text =
      "intro\n" + header +
      " 1     0.189  0.1000  0.0100  0.0000  0.0000  0.0000  0.0000  0.0100  0.0000   A\n"
      "\n" +
      header + " 1     0.189  9.0000  9.0000  0.0000  0.0000  0.0000  0.0000  0.0100  0.0000   B\n";
  const vlm::ForceTotals t = vlm::sum_surface_forces(text);
  EXPECT_DOUBLE_EQ(t.CL, 0.1);
  EXPECT_DOUBLE_EQ(t.CD, 0.01);
  // The header counts only at the start of a line: one extra blank before it and no table is
  // found. Below, a blank line directly after the header gives an empty table.
  EXPECT_TRUE(vlm::read_surface_forces(" " + header + " 1     0.189  9.0000\n").empty());
  EXPECT_TRUE(vlm::read_surface_forces(header + "\n 1     0.189  9.0000\n").empty());
}

// ---------------------------------------------------------------------------
// Custom results

class CustomResults : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = state_.data_dir() + "/fwproj/VLM";
    QDir().mkpath(folder_);
    for (int k = 1; k <= 3; ++k)
      QFile::copy(vlm_test::fixture("fw_custom.run_" + QString::number(k)),
                  folder_ + "/fw_custom.run_" + QString::number(k));
  }
  // Entry k - 1 of every list belongs to run k. The tiny sideslip step must survive unrounded, and
  // the integer 0 among the airbrake angles must read like a decimal number.
  static Json params() {
    return {{"aoa_angles", {4.0, 8.0, 0.5}},    {"aoy_angles", {0.0, 2.0, 0.00001}},
            {"pitch_angles", {-2.0, 3.0, 0.0}}, {"yaw_angles", {0.0, 0.0, 0.0}},
            {"roll_angles", {0.0, 5.0, -2.0}},  {"flaps_angles", {0.0, 0.0, 0.0}},
            {"airbrake_angles", {0.0, 0, 0.0}}};
  }
  test_support::ScopedAppState state_;
  QString folder_;
};

// Each coefficient is the sum over both surfaces, and the minimum drag 0.01 is added once per run,
// not per surface: CD of run 2 is 0.01 + 0.0154 + 0.0090 = 0.0344.
TEST_F(CustomResults, SumsTheSurfacesOfEveryRun) {
  project::Analysis a("fw_custom", "Custom (VLM)", "", "fwproj", "g", "c", "3D", "NA", "NA", "NA",
                      "NA", "NA", 0.01, 0.0, 0.3775, 0.26, 1.5, false, false, 0.0, 1.225);
  a.param_dict = params();
  const auto rows = vlm::read_custom_results(a);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].run, 2);
  EXPECT_EQ(rows[1].angles[0], 8.0);
  EXPECT_EQ(rows[1].angles[4], 5.0);
  EXPECT_NEAR(rows[1].CL, 0.3580 + 0.2776, 1e-12);
  EXPECT_NEAR(rows[1].CD, 0.01 + 0.0154 + 0.0090, 1e-12);
  EXPECT_NEAR(rows[1].Cm, -0.0590 - 0.0144, 1e-12);
  EXPECT_NEAR(rows[1].CY, -0.0138 + 0.0091, 1e-12);
  EXPECT_NEAR(rows[1].Cn, -0.0082 + 0.0070, 1e-12);
  EXPECT_NEAR(rows[1].Cl, -0.0824 + 0.0533, 1e-12);
  // Run 1 has neither sideslip nor roll, so both halves of the wing carry the same lift.
  EXPECT_NEAR(rows[0].CL, 2 * 0.1283, 1e-12);
  EXPECT_NEAR(rows[2].CL, 0.0014 + 0.0310, 1e-12);
  const Json values = rows[2].values();
  // The run number, seven angles and six coefficients make 14 values; index 2 is the sideslip
  // angle and index 7 the airbrake angle.
  ASSERT_EQ(values.size(), 14u);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(values[2], 0.00001);
  EXPECT_EQ(rows[2].values()[7], 0.0);
}

TEST_F(CustomResults, EmptyRunsOpenNothingAndMissingListingsFail) {
  Json p = params();
  // Without angles there are no runs, so the absent "nothing" listings are never asked for.
  for (auto &[k, v] : p.items()) v = Json::array();
  EXPECT_TRUE(vlm::read_custom_results(folder_, "nothing", p, 0.01).empty());
  Json four = params();
  // A fourth angle in every list asks for run 4, while SetUp copied listings for runs 1 to 3 only.
  for (auto &[k, v] : four.items()) v.push_back(1.0);
  EXPECT_THROW(vlm::read_custom_results(folder_, "fw_custom", four, 0.01), vlm::ListingError);
}

TEST_F(CustomResults, AListingWithoutTableGivesTheMinimumDrag) {
  test_support::write_file(folder_ + "/e.run_1", "no table here\n");
  Json p = params();
  // Keeps the first angle of each list, so that only e.run_1 is needed.
  for (auto &[k, v] : p.items()) v = Json::array({v[0]});
  const auto rows = vlm::read_custom_results(folder_, "e", p, 0.02);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].CD, 0.02);
  EXPECT_DOUBLE_EQ(rows[0].CL, 0.0);
}

}  // namespace
