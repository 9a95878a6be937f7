// Heat exchangers: the least-squares laws and the porous-zone texts of a run.
#include <gtest/gtest.h>

#include "core/Model.h"
#include "platform/widget_builders.h"
#include "runs/Run.h"
#include "runs/exchangers.h"

namespace {

// Points of ΔP = 2 V² + 3 V and Q = 0.02 V² + 0.5 V + 1.5.
const std::vector<double> kVelocities = {1, 2, 3, 4};
// At V = 2 the law gives 2 * 4 + 3 * 2 = 14, the second entry.
const std::vector<double> kPressDrops = {5, 14, 27, 44};
// At V = 2 the law gives 0.08 + 1 + 1.5 = 2.58. The points lie exactly on the curves, so a fit
// must return the coefficients themselves.
const std::vector<double> kHeat = {2.02, 2.58, 3.18, 3.82};

Json list(const std::vector<double> &values) {
  return Json(values);
}

// The default project is the one run_of() gives its run and the default type is the one that
// counts, so a test changes just the argument whose effect it wants to see.
model::Model exchanger_model(const QString &name, const QString &project = "P",
                             const QString &type = "Exchanger model") {
  model::Model m(name, type, QString(), project);
  m.param_dict["velocity_values"] = list(kVelocities);
  m.param_dict["press_drop_values"] = list(kPressDrops);
  m.param_dict["heat_exch_values"] = list(kHeat);
  return m;
}

// The lists are parallel: index i in each describes the same exchanger. Every exchanger gets
// direction 1 along X and direction 2 along Y, with as many direction entries as there are
// thicknesses.
Json exchangers(std::vector<Json> names, std::vector<double> thickness) {
  Json e = Json::object();
  e["model_name"] = Json::array();
  for (auto &n : names) e["model_name"].push_back(n);
  e["thickness"] = Json(thickness);
  for (const char *key : {"PorousVolumes_dir1X", "PorousVolumes_dir1Y", "PorousVolumes_dir1Z",
                          "PorousVolumes_dir2X", "PorousVolumes_dir2Y", "PorousVolumes_dir2Z"})
    e[key] = Json::array();
  for (std::size_t i = 0; i < thickness.size(); ++i) {
    e["PorousVolumes_dir1X"].push_back(1.0);
    e["PorousVolumes_dir1Y"].push_back(0.0);
    // Negative zero is deliberate: the worked case expects it to be written as 0, without a minus
    // sign.
    e["PorousVolumes_dir1Z"].push_back(-0.0);
    e["PorousVolumes_dir2X"].push_back(0.0);
    e["PorousVolumes_dir2Y"].push_back(1.0);
    e["PorousVolumes_dir2Z"].push_back(0.0);
  }
  return e;
}

run::RunRecord run_of(double density, double viscosity) {
  run::RunRecord r;
  r.parent_project_name = "P";
  r.density = density;
  r.viscosity = viscosity;
  return r;
}

TEST(ExchangerModelDataSet, FitsTheTwoLaws) {
  const widget_builders::ExchangerModelDataSet set(kVelocities, kPressDrops, kHeat);
  // The pressure law has no constant term, so it has two coefficients and passes through zero; the
  // heat law has three. Both are stored with the highest power first.
  ASSERT_EQ(set.coefs_pressdrop.size(), 2u);
  ASSERT_EQ(set.coefs_heatexch.size(), 3u);
  EXPECT_NEAR(set.coefs_pressdrop[0], 2, 1e-12);
  EXPECT_NEAR(set.coefs_pressdrop[1], 3, 1e-12);
  EXPECT_NEAR(set.coefs_heatexch[0], 0.02, 1e-12);
  EXPECT_NEAR(set.coefs_heatexch[1], 0.5, 1e-12);
  EXPECT_NEAR(set.coefs_heatexch[2], 1.5, 1e-12);
  // Index 2 is the velocity 3: 2 * 9 + 3 * 3 = 27.
  EXPECT_NEAR(set.calculated_pressdrops[2], 27, 1e-9);
  // The curve starts at zero, not at the lowest measured velocity of 1, and ends at the highest,
  // 4.
  EXPECT_EQ(set.interpolated_velocities.front(), 0);
  EXPECT_EQ(set.interpolated_velocities.back(), 4);
}

TEST(ExchangerModelDataSet, LeastSquaresOfNoisyPoints) {
  // Normal equations of the pressure law, solved by hand for these points.
  const std::vector<double> v = {1, 2, 3}, p = {6, 13, 28}, q = {1, 2, 3.5};
  const widget_builders::ExchangerModelDataSet set(v, p, q);
  // The sums of the fourth, third and second powers are 98, 36 and 14. With b1 = 310 and b2 = 116
  // the determinant is 98 * 14 - 36 * 36 = 76, so the coefficients are 164 / 76, about 2.158, and
  // 208 / 76, about 2.737.
  const double s4 = 1 + 16 + 81, s3 = 1 + 8 + 27, s2 = 1 + 4 + 9;
  const double b1 = 6 + 4 * 13 + 9 * 28, b2 = 6 + 2 * 13 + 3 * 28;
  const double det = s4 * s2 - s3 * s3;
  EXPECT_NEAR(set.coefs_pressdrop[0], (b1 * s2 - s3 * b2) / det, 1e-12);
  EXPECT_NEAR(set.coefs_pressdrop[1], (s4 * b2 - s3 * b1) / det, 1e-12);
}

TEST(ExchangerModelDataSet, RefusesPointsThatGiveNoLaw) {
  // Two points cannot settle the three coefficients of the heat law.
  EXPECT_THROW(widget_builders::ExchangerModelDataSet({1, 2}, {1, 2}, {1, 2}),
               std::invalid_argument);
  // Three equal velocities amount to a single point on the velocity axis, which leaves the
  // equations without a unique solution.
  EXPECT_THROW(widget_builders::ExchangerModelDataSet({2, 2, 2}, {1, 2, 3}, {1, 2, 3}),
               std::invalid_argument);
  // Each velocity needs its own pressure drop, so lists of unequal length are refused.
  EXPECT_THROW(widget_builders::ExchangerModelDataSet({1, 2, 3}, {1, 2}, {1, 2, 3}),
               std::invalid_argument);
}

TEST(ExchangersParams, WorkedCase) {
  // The first two texts agree with 3 / (2 * 0.5 * 0.5) = 6 for the linear term and 2 * 2 / (2 *
  // 0.5) = 4 for the square term, from density 2, viscosity 0.5 and thickness 0.5.
  const auto s = run::compute_exchangers_params(run_of(2, 0.5), exchangers({"X"}, {0.5}),
                                                {exchanger_model("X")});
  // After the two pressure values come the heat coefficients with the constant first, the reverse
  // of coefs_heatexch, and then the two directions as X, Y, Z. Each value brings its own leading
  // space, so the values of several exchangers can follow one another in one text.
  const char *expected[] = {" 6", " 4", " 1.5", " 0.5", " 0.02", " 1",
                            " 0", " 0", " 0",   " 1",   " 0"};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(s[k].toStdString(), expected[k]) << k;
}

TEST(ExchangersParams, NoExchangerOrNoThicknessGivesEmptyTexts) {
  // A thickness of zero or below drops the exchanger from all the texts, so the second input ends
  // up like the one with no exchangers.
  for (const Json &e : {exchangers({}, {}), exchangers({"X", "X"}, {0, -1})}) {
    const auto s = run::compute_exchangers_params(run_of(2, 0.5), e, {exchanger_model("X")});
    for (const QString &text : s) EXPECT_TRUE(text.isEmpty());
  }
}

TEST(ExchangersParams, SkippedAndModelessExchangers) {
  // Three exchangers give two entries. The one with thickness 0 is skipped everywhere, while the
  // one without a model keeps its place with 0 for the coefficients and still writes its
  // direction, so the texts stay aligned with each other.
  const auto s = run::compute_exchangers_params(
      run_of(2, 0.5), exchangers({"X", "X", "Nope"}, {0.5, 0, 1}), {exchanger_model("X")});
  EXPECT_EQ(s[0].toStdString(), " 6 0");
  EXPECT_EQ(s[4].toStdString(), " 0.02 0");
  EXPECT_EQ(s[5].toStdString(), " 1 1");
}

TEST(ExchangersParams, OnlyTheProjectsExchangerModelsCount) {
  // Both models have the right name, but one belongs to another project and the other is of
  // another type. The exchanger is then treated as having no model and gets zeros.
  const std::vector<model::Model> models = {exchanger_model("X", "Other"),
                                            exchanger_model("X", "P", "Airfoil model")};
  const auto s = run::compute_exchangers_params(run_of(2, 0.5), exchangers({"X"}, {0.5}), models);
  EXPECT_EQ(s[0].toStdString(), " 0");
  EXPECT_EQ(s[1].toStdString(), " 0");
}

TEST(ExchangersParams, TheFirstModelOfTheNameIsUsed) {
  model::Model second = exchanger_model("X");
  // These pressure drops are twice the usual ones, so using this model would change the first text
  // from 6 to 12.
  second.param_dict["press_drop_values"] =
      Json(std::vector<double>{10, 28, 54, 88});  // A = 4, B = 6
  const auto s = run::compute_exchangers_params(run_of(2, 0.5), exchangers({"X"}, {0.5}),
                                                {exchanger_model("X"), second});
  EXPECT_EQ(s[0].toStdString(), " 6");
}

TEST(ExchangersParams, DirectionsAsWritten) {
  Json e = exchangers({"X"}, {0.5});
  // The three entries test number writing: a third is cut to 12 decimals, 4e-13 rounds to a plain
  // 0 at that precision, and a number stored as text is accepted.
  e["PorousVolumes_dir1X"][0] = 1.0 / 3;
  e["PorousVolumes_dir1Y"][0] = 4e-13;
  e["PorousVolumes_dir1Z"][0] = "0.7";
  // The model list is empty because directions are written whether or not a model is found.
  const auto s = run::compute_exchangers_params(run_of(2, 0.5), e, {});
  EXPECT_EQ(s[5].toStdString(), " 0.333333333333");
  EXPECT_EQ(s[6].toStdString(), " 0");
  EXPECT_EQ(s[7].toStdString(), " 0.7");
}

TEST(ExchangersParams, ErrorsReachTheCaller) {
  Json no_thickness = exchangers({"X"}, {0.5});
  no_thickness.erase("thickness");
  EXPECT_ANY_THROW(run::compute_exchangers_params(run_of(2, 0.5), no_thickness, {}));
  // Zero density must raise an error here, so no infinite coefficient gets into the texts.
  EXPECT_ANY_THROW(run::compute_exchangers_params(run_of(0, 0.5), exchangers({"X"}, {0.5}),
                                                  {exchanger_model("X")}));
  Json short_list = exchangers({"X"}, {0.5});
  // One direction list is now shorter than the thickness list. That has to throw, not be filled up
  // with a default, even when no model is found.
  short_list["PorousVolumes_dir2Z"] = Json::array();
  EXPECT_ANY_THROW(run::compute_exchangers_params(run_of(2, 0.5), short_list, {}));
}

}  // namespace
