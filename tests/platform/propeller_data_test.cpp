// The propeller reference tables keep the shapes and orders the power models
// read them by, and the generated file matches its derivation script.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>
#include <numbers>

#include "core/process.h"
#include "platform/propeller_data.h"

namespace {

// Checks the rules that let the propeller tables be read together by index. Entry t of J_table,
// twist_table and eff_table belongs to one setting, which is also column t + 1 of Cp_table and
// column t + 2 of blade_shape. R() is a short way to the shared table object. Size checks that
// guard later indexing use ASSERT and stop the test, while value checks use EXPECT so that one run
// can report several bad entries. The last test runs the derivation script as a separate process.
const propeller_data::NASAReport640Data &R() {
  return propeller_data::NASA_report_640_data();
}

TEST(PropellerData, SettingsAreOrderedByDecreasingPeakAdvanceRatio) {
  const auto M = R().J_table.size();
  ASSERT_GE(M, 2u);
  ASSERT_EQ(R().twist_table.size(), M);
  ASSERT_EQ(R().eff_table.size(), M);
  // Starts at 1 because each setting is compared with the one before it. The comparison is strict,
  // so two equal neighbours fail too.
  for (std::size_t t = 1; t < M; ++t) {
    EXPECT_LT(R().J_table[t], R().J_table[t - 1]) << "setting " << t;
    EXPECT_LT(R().twist_table[t], R().twist_table[t - 1]) << "setting " << t;
  }
}

TEST(PropellerData, EfficiencyCurvesPairPointByPointAndPeakAtTheirAdvanceRatio) {
  for (std::size_t t = 0; t < R().eff_table.size(); ++t) {
    const auto &curve = R().eff_table[t];
    // A later setting may have as many points as the one before it, but not more. The last curve
    // has no successor to compare with.
    if (t + 1 < R().eff_table.size()) {
      EXPECT_GE(curve.size(), R().eff_table[t + 1].size());
    }
    // Two zero ends and at least one point between them, without which there would be no peak to
    // find.
    ASSERT_GE(curve.size(), 3u);
    std::size_t best = 0;
    for (std::size_t k = 0; k < curve.size(); ++k) {
      ASSERT_EQ(curve[k].size(), 2u);
      if (k > 0) {
        EXPECT_GT(curve[k][0], curve[k - 1][0]) << "setting " << t << " point " << k;
      }
      EXPECT_GE(curve[k][1], 0.0);
      EXPECT_LT(curve[k][1], 1.0);
      // The strict comparison keeps the first of several equal maxima.
      if (curve[k][1] > curve[best][1]) best = k;
    }
    // Curves start at J = 0 and end at zero thrust.
    EXPECT_EQ(curve.front()[1], 0.0);
    EXPECT_EQ(curve.back()[1], 0.0);
    // The best sampled point need only lie within 0.05 of the listed peak, so a peak that falls
    // between two samples still passes.
    EXPECT_NEAR(curve[best][0], R().J_table[t], 0.05) << "setting " << t;
  }
}

TEST(PropellerData, PowerCoefficientRowsHoldEverySettingOnOneGrid) {
  const auto M = R().J_table.size();
  ASSERT_FALSE(R().Cp_table.empty());
  for (std::size_t i = 0; i < R().Cp_table.size(); ++i) {
    // Column 0 is the advance ratio of the row, followed by one column for each of the M settings.
    ASSERT_EQ(R().Cp_table[i].size(), M + 1);
    if (i > 0) {
      EXPECT_GT(R().Cp_table[i][0], R().Cp_table[i - 1][0]);
    }
  }
  // Every setting absorbs power up to beyond its peak: the design point of a
  // fixed-pitch model always finds positive reference points.
  for (std::size_t t = 0; t < M; ++t) {
    bool positive_at_peak = false;
    // Column t + 1 skips the advance ratio. One row at or beyond the peak with a positive
    // coefficient is enough.
    for (const auto &row : R().Cp_table)
      if (row[0] > 0 && row[0] >= R().J_table[t] && row[t + 1] > 0) positive_at_peak = true;
    EXPECT_TRUE(positive_at_peak) << "setting " << t;
  }
}

TEST(PropellerData, BladeShapeGivesTheSettingAngleAtThreeQuarterRadius) {
  const auto M = R().J_table.size();
  bool found = false;
  for (std::size_t k = 0; k < R().blade_shape.size(); ++k) {
    const auto &row = R().blade_shape[k];
    // Two leading columns come before the M settings, hence the offset t + 2 below.
    ASSERT_EQ(row.size(), M + 2);
    EXPECT_GT(row[0], 0.0);
    EXPECT_GT(row[1], 0.0);
    if (k > 0) {
      EXPECT_GT(row[0], R().blade_shape[k - 1][0]);
    }
    // The tolerance lets a computed station count that differs from 0.75 in its last bits.
    if (std::abs(row[0] - 0.75) < 1e-12) {
      found = true;
      for (std::size_t t = 0; t < M; ++t) {
        // The column acts as pitch over diameter, and dividing it by pi times the radius fraction
        // gives the tangent of the blade angle. A value of 2.356, about pi * 0.75, would give
        // atan(1), which is 45 degrees.
        const double angle =
            std::atan(row[t + 2] / (std::numbers::pi * 0.75)) * 180.0 / std::numbers::pi;
        EXPECT_NEAR(angle, R().twist_table[t], 0.01) << "setting " << t;
      }
    }
  }
  EXPECT_TRUE(found) << "no station at 0.75 R";
}

TEST(PropellerData, EnvelopeRunsByDecreasingAdvanceRatioThroughEachPeak) {
  const auto &env = R().max_eff_table;
  ASSERT_GE(env.size(), R().J_table.size());
  for (std::size_t i = 0; i < env.size(); ++i) {
    ASSERT_EQ(env[i].size(), 4u);
    if (i > 0) {
      EXPECT_LT(env[i][2], env[i - 1][2]);
    }
    EXPECT_GT(env[i][1], 0.5);
    EXPECT_GT(env[i][3], 0.0);
  }
  for (double J : R().J_table) {
    bool hit = false;
    // Compared exactly, so the envelope has to carry the very values of J_table and not rounded
    // ones.
    for (const auto &row : env) hit = hit || row[2] == J;
    EXPECT_TRUE(hit) << "no envelope row at J " << J;
  }
}

TEST(PropellerData, ForceRepartitionListsTheBladeStationsAndEachColumnSumsToOne) {
  const auto &rows = propeller_data::blade_force_repartitions();
  ASSERT_EQ(rows.size(), R().blade_shape.size());
  // Indexed like the table columns. Column 0 holds the station and is not summed, so sums[0] stays
  // zero.
  double sums[5] = {0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    ASSERT_EQ(rows[k].size(), 5u);
    // Exact equality lets row k of both tables stand for the same blade station.
    EXPECT_EQ(rows[k][0], R().blade_shape[k][0]) << "station " << k;
    for (int c = 1; c < 5; ++c) {
      EXPECT_GE(rows[k][c], 0.0);
      sums[c] += rows[k][c];
    }
  }
  for (int c = 1; c < 5; ++c) EXPECT_NEAR(sums[c], 1.0, 1e-9) << "column " << c;
  // No load at the tip.
  for (int c = 1; c < 5; ++c) EXPECT_EQ(rows.back()[c], 0.0);
}

TEST(PropellerData, ClarkYPolarByIncreasingAngle) {
  const auto &polar = R().clarkY_airfoil_data;
  ASSERT_GE(polar.size(), 2u);
  for (std::size_t i = 0; i < polar.size(); ++i) {
    ASSERT_EQ(polar[i].size(), 3u);
    EXPECT_GT(polar[i][1], 0.0);
    if (i > 0) {
      EXPECT_GT(polar[i][0], polar[i - 1][0]);
    }
  }
  EXPECT_EQ(R().density, 1.225);
}

// The script that derives the tables from tools/naca640 still writes exactly
// the committed file (Debian's python3 with numpy and scipy).
TEST(PropellerData, GeneratedTablesMatchTheirDerivation) {
  const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  // Importing the packages first makes a missing installation show up as such and not as tables
  // that differ from their derivation.
  process::ProcessSpec probe;
  probe.program = python;
  probe.arguments = {"-c", "import numpy, scipy"};
  ASSERT_TRUE(process::run_process(probe).ok())
      << "no python3 with numpy and scipy: run tools/install-deps.sh";
  process::ProcessSpec request;
  request.program = python;
  request.arguments = {QString(NIMBREL_SOURCE_DIR) + "/tools/derive_propeller_tables.py",
                       "--check"};
  request.timeout_ms = 240'000;
  const auto result = process::run_process(request);
  // Prints what the script wrote to its error stream as well as the error of the process run
  // itself.
  EXPECT_TRUE(result.ok()) << result.std_err.toStdString() << result.error.toStdString();
}

}  // namespace
