/*
 * Checks how moment coefficients are carried over to another centre of gravity, and how the points
 * along X are found where the pitching moment, or its change with lift, vanishes. The transfer
 * functions work through parallel lists with one entry per angle in degrees. compute_Xcm0 is a
 * direct formula and leaves its point alone, whereas compute_Xdcm0 searches step by step and
 * writes the result into the list it is given.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "morvix/morvix.h"
#include "morvix_support.h"

namespace {

using morvix::compute_Xcm0;
using morvix::compute_Xdcm0;
using morvix::pitching_at_custom_CoG;
using morvix::rolling_at_custom_CoG;
using morvix::yawing_at_custom_CoG;

// Pitching at 0 degrees: -0.1 + 0.8 * 0.1 / 0.5 - 0.05 * 0.05 / 0.5 = 0.055, lift acting on the X
// shift and drag on the Z shift. Yawing: 0.02 + 0.1 * 0.2 / 4 = 0.025. Rolling: 0.01 - 0.1 * 0.2 /
// 4 = 0.005. At other angles the forces are first turned into body axes. The second list of the
// rolling function has no effect, whether empty or filled.
TEST(CustomCoG, WorkedValues) {
  // density, velocity and area cancel out.
  for (double density : {1.225, 0.5}) {
    EXPECT_NEAR(pitching_at_custom_CoG({0}, {0.05}, {0.8}, {-0.1}, density, 30, 12, 0.5, {1, 0, 0}, {1.1, 0, 0.05})[0],
                0.055, 1e-12);
    EXPECT_NEAR(pitching_at_custom_CoG({10}, {0.05}, {0.8}, {-0.1}, density, 30, 12, 0.5, {1, 0, 0}, {1.1, 0, 0.05})[0],
                0.068274, 5e-7);
    EXPECT_NEAR(yawing_at_custom_CoG({0}, {0.05}, {0.1}, {0.02}, density, 20, 3, 4.0, {1, 0, 0}, {1.2, 0, 0})[0],
                0.025, 1e-12);
    EXPECT_NEAR(yawing_at_custom_CoG({5}, {0.05}, {0.1}, {0.02}, density, 20, 3, 4.0, {1, 0, 0}, {1.2, 0, 0})[0],
                0.024763, 5e-7);
    EXPECT_NEAR(rolling_at_custom_CoG({0}, {}, {0.1}, {0.6}, {0.01}, density, 20, 3, 4.0, {1, 0, 0}, {1, 0, 0.2})[0],
                0.005, 1e-12);
    EXPECT_NEAR(rolling_at_custom_CoG({5}, {9, 9}, {0.1}, {0.6}, {0.01}, density, 20, 3, 4.0, {1, 0, 0}, {1, 0, 0.2})[0],
                0.002404, 5e-7);
  }
}

// The angle list decides how many entries are computed. A different length elsewhere is logged but
// does not stop the work: surplus values are ignored, while a missing one throws when it is
// reached. The three logged lines come from the three calls with unequal lists.
TEST(CustomCoG, ListLengths) {
  morvix_test::LogCapture log;
  const std::string line = "ERROR|Error : incorrect quantity of values given during custom CoG calculation.";
  // Empty angle list: nothing read, nothing divided.
  EXPECT_TRUE(pitching_at_custom_CoG({}, {}, {}, {}, 0, 0, 0, 0, {}, {}).empty());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(pitching_at_custom_CoG({}, {0.1}, {}, {}, 1, 1, 1, 1, {}, {}).empty());
  EXPECT_EQ(log.lines().size(), 1u);
  const auto three = pitching_at_custom_CoG({0, 1, 2}, {0, 0, 0}, {1, 1, 1}, {0.1, 0.2, 0.3, 0.4}, 1, 1, 1, 1,
                                            {1, 0, 0}, {1, 0, 0});
  EXPECT_EQ(three, (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_THROW(pitching_at_custom_CoG({0, 1, 2}, {0, 0, 0}, {1, 1, 1}, {0.1, 0.2}, 1, 1, 1, 1, {1, 0, 0}, {1, 0, 0}),
               std::out_of_range);
  EXPECT_TRUE(log.contains(line));
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST(CustomCoG, PointsAndZeroFactors) {
  // A two-coordinate point serves the yawing moment only.
  EXPECT_NO_THROW(yawing_at_custom_CoG({0}, {0.05}, {0.1}, {0.02}, 1, 1, 1, 1, {1, 0}, {1.2, 0}));
  EXPECT_THROW(pitching_at_custom_CoG({0}, {0.05}, {0.1}, {0.02}, 1, 1, 1, 1, {1, 0}, {1.2, 0}), std::out_of_range);
  // A zero length fails even though the point does not move, because the moment is still divided
  // by it.
  EXPECT_THROW(pitching_at_custom_CoG({0}, {0.05}, {0.1}, {0.02}, 1, 1, 1, 0, {1, 0, 0}, {1, 0, 0}), std::domain_error);
  EXPECT_THROW(rolling_at_custom_CoG({0}, {}, {0.05}, {0.1}, {0.02}, 0, 1, 1, 1, {1, 0, 0}, {1, 0, 0}),
               std::domain_error);
  // A move along X leaves the rolling moment, along Y the pitching moment unchanged.
  EXPECT_DOUBLE_EQ(rolling_at_custom_CoG({3}, {}, {0.1}, {0.6}, {0.01}, 1, 1, 1, 2, {1, 0, 0}, {4, 0, 0})[0], 0.01);
  EXPECT_DOUBLE_EQ(pitching_at_custom_CoG({3}, {0.1}, {0.6}, {0.01}, 1, 1, 1, 2, {1, 0, 0}, {1, 4, 0})[0], 0.01);
}

TEST(NeutralPoint, Xcm0) {
  const std::vector<double> cog{2.0, 0.0, 0.0};
  // 2.0 + 0.05 * 1.0 / 0.5 = 2.1: a nose-down moment at positive lift puts the point behind the
  // CoG.
  EXPECT_NEAR(compute_Xcm0(0, 0.05, 0.5, -0.05, 1.225, 20, 10, 1.0, cog), 2.1, 1e-12);
  // At 10 degrees the divisor is 1.2 * cos + 0.05 * sin = 1.1905, so the shift is 0.05 * 1.5 /
  // 1.1905 = 0.063. The height 0.3 has no influence.
  EXPECT_NEAR(compute_Xcm0(10, 0.05, 1.2, -0.05, 0.9, 35, 4, 1.5, {2.0, 0.0, 0.3}), 2.063001, 5e-7);
  EXPECT_NEAR(compute_Xcm0(10, 0.05, 1.2, 0.0, 0.9, 35, 4, 1.5, cog), 2.0, 1e-12);
  EXPECT_EQ(cog, (std::vector<double>{2.0, 0.0, 0.0}));
  // No lift at zero angle leaves no force to balance the moment, so the division is refused.
  EXPECT_THROW(compute_Xcm0(0, 0.0, 0.0, -0.05, 1, 1, 1, 1, cog), std::domain_error);
  EXPECT_THROW(compute_Xcm0(0, 0.05, 0.5, -0.05, 1, 1, 1, 1, {2.0, 0.0}), std::out_of_range);
}

// Pitching moments at -1 and +1 degree, the reference length, and what the search must return,
// including the number of passes it took.
struct SearchCase {
  double Cm_m1, Cm_p1, ref_length, expected;
  int passes;
};
void PrintTo(const SearchCase &c, std::ostream *os) { *os << c.Cm_m1 << "/" << c.Cm_p1 << " L " << c.ref_length; }

class AerodynamicCentre : public ::testing::TestWithParam<SearchCase> {};

TEST_P(AerodynamicCentre, PatternSearch) {
  const auto &c = GetParam();
  std::vector<double> cog{2.0, 0.0, 0.0};
  int passes = 0;
  // The first three values are drag, lift and moment at -1 degree, the next three those at +1
  // degree.
  const double x = compute_Xdcm0(0.040, 0.40, c.Cm_m1, 0.042, 0.50, c.Cm_p1, 1.225, 20, 10, c.ref_length, cog, &passes);
  EXPECT_NEAR(x, c.expected, 1e-9);
  EXPECT_EQ(cog[0], x);  // the list passed in holds the result
  EXPECT_EQ(cog[1], 0.0);
  EXPECT_EQ(passes, c.passes);
}

INSTANTIATE_TEST_SUITE_P(Cases, AerodynamicCentre,
                         ::testing::Values(SearchCase{0.010, -0.010, 1.0, 2.197265625, 17},
                                           SearchCase{-0.010, 0.010, 1.0, 1.802734375, 17},
                                           SearchCase{0.02, 0.02, 1.0, 2.0, 12},
                                           SearchCase{30.0, -30.0, 1.0, 502.0, 500},
                                           SearchCase{0.010, -0.010, -1.0, 2.0, 1}));

}  // namespace
