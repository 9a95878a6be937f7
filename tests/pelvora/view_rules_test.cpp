// The text rules of the 3-D views: part names, point labels, size words and
// the command keys of shifted parts.
#include <gtest/gtest.h>

#include "pelvora/view_rules.h"
#include "support/test_support.h"

namespace {

using pelvora::ViewDataError;

// Runs the text functions of pelvora/view_rules.h over tables of inputs and expected results, with
// no scene or widget involved. The loops stream the input into the failure message, so a failing
// row can be told from the others. Broken point labels, size words and command keys must end in a
// ViewDataError instead of a default value, while an unknown refinement stem gets a fallback
// label.
TEST(FileStem, CutsTheDirectoryAndOnlyTheLastExtension) {
  const std::vector<std::pair<QString, QString>> table = {
      {"/data/wing.left.stl", "wing.left"},
      {"wing.stl", "wing"},
      {"/a/b/zep-refinementVolume16.stl", "zep-refinementVolume16"},
      {"/a/.hidden", ".hidden"},
      {"..stl", "..stl"},
      {"noext", "noext"},
      {"/dir.with.dots/part", "part"},
      {"X1.25_Y0.0_Z-0.3", "X1.25_Y0.0_Z-0"},
  };
  for (const auto &[path, stem] : table)
    EXPECT_EQ(pelvora::file_stem(path), stem) << path.toStdString();
  EXPECT_EQ(pelvora::file_name_of("/data/wing.left.stl"), "wing.left.stl");
}

TEST(PointLabel, ReadsTheThreeCoordinates) {
  const struct {
    QString label;
    std::array<double, 3> point;
  } table[] = {
      {"X1.5_Y-2_Z0.25", {1.5, -2, 0.25}},
      {"/some/dir/X1.5_Y-2_Z0.25", {1.5, -2, 0.25}},
      {"cogX1.5_Y-2_Z0.25", {1.5, -2, 0.25}},
      {"X1e-05_Y0.0_Z-0.0", {1e-05, 0, 0}},
      {"Vmax_X1.5\n_Y-2\n_Z0.25\n", {1.5, -2, 0.25}},  // lines of "maxU" with their ends
  };
  // Both sides are compared as exact doubles, so "1e-05" has to parse to the same value as the
  // literal. "-0.0" passes because it equals 0.
  for (const auto &row : table)
    EXPECT_EQ(pelvora::parse_point_label(row.label), row.point) << row.label.toStdString();
}

// The extension must be gone before parsing, since ".stl" after the number is refused. Calling
// file_stem on a bare label is no substitute: it would turn "Z0.25" into "Z0". "inf" is refused as
// well, although Qt's own number conversion accepts it.
TEST(PointLabel, RefusesWhatIsNoNumberInFull) {
  for (const QString label : {"X1.5_Y-2_Z0.25mm", "X1.5_Y-2_Z0.25.stl", "X1.5_Y_Z0", "1.5_Y2",
                              "X1.5_Z2", "Xa_Yb_Zc", "Xinf_Y0_Z0", ""})
    EXPECT_THROW(pelvora::parse_point_label(label), ViewDataError) << label.toStdString();
}

TEST(SizeWord, ReadsTheNumberAfterTheFirstBlank) {
  EXPECT_EQ(pelvora::parse_size_word("size 12"), 12.0);
  EXPECT_EQ(pelvora::parse_size_word("size 6"), 6.0);
  EXPECT_EQ(pelvora::parse_size_word("size 6 px"), 6.0);
  // Two blanks in a row put an empty piece between them, and that piece is what gets read, so the
  // 12 behind it is not found.
  EXPECT_THROW(pelvora::parse_size_word("size  12"), ViewDataError);  // an empty piece
  EXPECT_THROW(pelvora::parse_size_word("size"), ViewDataError);
  EXPECT_THROW(pelvora::parse_size_word("faces"), ViewDataError);
}

TEST(CommandKey, TokensAreComparedAsNumbersAndNAMatchesAnything) {
  const std::array<double, 5> zero = {0, 0, 0, 0, 0};
  const std::array<double, 5> pitch10 = {10, 0, 0, 0, 0};
  const struct {
    QString key;
    std::array<double, 5> commands;
    bool matches;
  } table[] = {
      {"p0_y0.0_r-0.0_f0_a0.0", zero, true},
      {"p0.0_y0.0_r0.0_f0.0_a0.0", pitch10, false},
      {"p10.0_y0.0_r0.0_f0.0_a0.0", pitch10, true},
      {"p10_y0_r0_f0_a0", pitch10, true},
      {"pNA_y0.0_r0.0_f0.0_a0.0", pitch10, true},
      {"pNA_y0.0_r0.0_f0.0_a0.0", zero, true},
      {"pNA_yNA_rNA_fNA_aNA", {1, 2, 3, 4, 5}, true},
      {"pNA_y0.0_r0.0_f-5.0_aNA", {3, 0, 0, -5, 7}, true},
      {"pNA_y0.0_r0.0_f-5.0_aNA", {3, 0, 0, 5, 7}, false},
      {"shifted_p10.0_y0.0_r0.0_f0.0_a0.0", pitch10, true},  // text before "p" is ignored
  };
  // The five commands stand in the order of the letters p, y, r, f, a. In the first row "-0.0"
  // matches 0 because the tokens are compared as numbers, not as text.
  for (const auto &row : table)
    EXPECT_EQ(pelvora::command_key_matches(row.key, row.commands), row.matches)
        << row.key.toStdString();
}

TEST(CommandKey, DamagedKeysAreErrors) {
  // In turn: the "a" token is missing, the "p" token is missing, a token is no number, the
  // wildcard is in lower case, and a token is empty.
  for (const QString key : {"p0.0_y0.0_r0.0_f0.0", "y0_r0_f0_a0", "p0.0_yabc_r0_f0_a0",
                            "pna_y0_r0_f0_a0", "p_y0_r0_f0_a0"})
    EXPECT_THROW(pelvora::parse_command_key(key), ViewDataError) << key.toStdString();
}

TEST(RefinementVolumeLabel, OnlyTheFourExactNamesGetAFraction) {
  const std::vector<std::pair<QString, QString>> table = {
      {"zep-refinementVolume16", "Ref.vol ds/16"},
      {"zep-refinementVolume8", "Ref.vol ds/8"},
      {"zep-refinementVolume4", "Ref.vol ds/4"},
      {"zep-refinementVolume2", "Ref.vol ds/2"},
      {"zep-refinementVolume32", "Ref.vol ds"},
      {"zep-RefinementVolume16", "Ref.vol ds"},
      {"other", "Ref.vol ds"},
  };
  // The match is case-sensitive and on the whole number, so 32 and a capital R both fall back to
  // the plain label.
  for (const auto &[stem, label] : table)
    EXPECT_EQ(pelvora::refinement_volume_label(stem), label) << stem.toStdString();
}

}  // namespace
