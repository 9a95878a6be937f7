/*
 * Checks the path of the options form: check_results_options turns the typed texts into either an
 * error text or a mass in kilograms, an altitude in metres and a list of models, and
 * store_results_options puts those on the analysis and locks the models used. Storing follows a
 * check that passed. The helpers that list a project's power models and write speeds as text are
 * tested last.
 */
#include <gtest/gtest.h>

#include "analyses/results_options.h"
#include "analyses_support.h"
#include "core/Model.h"

namespace {

using analyses::ResultsOptionsForm;

// Messages add up, each starting on a new line. A mass or speed of 0 is refused, while an altitude
// of exactly -500 passes and -500.5 does not. A "No power" line still has its speed text read: in
// the last case its empty text is reported under engine, the name on the line before.
TEST(ResultsOptions, ChecksEveryInput) {
  struct Case {
    ResultsOptionsForm form;
    const char *error;
  } cases[] = {
      {{"750", "lbs", "1500", "m", {{"engine", "2400"}}}, ""},
      {{"0", "kg", "0", "m", {}},
       "\nmass input Error : out of bounds value. It should be more than 0.0"},
      {{"-0.1", "kg", "0", "m", {}},
       "\nmass input Error : out of bounds value. It should be more than 0.0"},
      {{"500", "kg", "-500", "ft", {}}, ""},
      {{"500", "kg", "-500.5", "m", {}},
       "\naltitude input Error : out of bounds value. It should be more than -500.0"},
      {{"12,5", "kg", "0", "m", {}},
       "\nmass input Error : input must be decimal number with . as the decimal separator."},
      {{"", "kg", "0", "m", {{"No power", "2400"}, {"engine", "-1"}}},
       "\nmass input Error : input must be decimal number with . as the decimal separator."
       "\nengine throttle input Error : out of bounds value. It should be more than 0.0"},
      {{"500", "kg", "0", "m", {{"engine", "0"}, {"No power", ""}}},
       "\nengine throttle input Error : out of bounds value. It should be more than 0.0"
       "\nengine throttle input Error : input must be decimal number with . as the decimal "
       "separator."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.form.mass_text.toStdString() + " " + c.form.altitude_text.toStdString());
    EXPECT_EQ(analyses::check_results_options(c.form).error_text, c.error);
  }
}

TEST(ResultsOptions, StoresKilogramsMetresAndTheChosenModels) {
  // The "No power" line is dropped, while engine stays in twice, once per line.
  const auto options = analyses::check_results_options(
      {"750",
       "lbs",
       "1000",
       "ft",
       {{"engine", "2400"}, {"No power", "2000"}, {"engine", "2437.5"}}});
  ASSERT_TRUE(options.ok());
  EXPECT_NEAR(options.mass_kg, 340.19, 0.005);
  EXPECT_DOUBLE_EQ(options.mass_kg, 750 / 2.204623);
  EXPECT_DOUBLE_EQ(options.altitude_m, 1000 * 0.3048);
  EXPECT_EQ(options.power_models, Json::parse(R"([["engine", 2400.0], ["engine", 2437.5]])"));

  const auto analysis = analyses_test::make_analysis("Aerodynamics");
  // Two models share the name engine, so a lock by name alone would also hit the one in P2.
  std::vector<std::shared_ptr<model::Model>> models{
      std::make_shared<model::Model>("engine", "Power model (fixed pitch propeller)", "", "P1"),
      std::make_shared<model::Model>("engine", "Power model (fixed pitch propeller)", "", "P2"),
      std::make_shared<model::Model>("spare", "Power model (custom coefficients)", "", "P1")};
  analyses::store_results_options(*analysis, options, models);
  EXPECT_DOUBLE_EQ(analysis->mass, options.mass_kg);
  EXPECT_EQ(analysis->power_models, options.power_models);
  EXPECT_TRUE(models[0]->locked);
  EXPECT_FALSE(models[1]->locked);  // another project's model of that name
  EXPECT_FALSE(models[2]->locked);
}

// The names keep the order of the list, b before a, without sorting. A speed of 0 becomes an empty
// text.
TEST(ResultsOptions, PowerModelsOfTheProjectAndSpeedTexts) {
  std::vector<std::shared_ptr<model::Model>> models{
      std::make_shared<model::Model>("b", "Power model (constant speed propeller)", "", "P1"),
      std::make_shared<model::Model>("wing", "Airfoil model", "", "P1"),
      std::make_shared<model::Model>("a", "Power model (custom coefficients)", "", "P1"),
      std::make_shared<model::Model>("c", "Power model (fixed pitch propeller)", "", "P2")};
  EXPECT_EQ(analyses::power_model_names("P1", models), (std::vector<QString>{"b", "a"}));
  EXPECT_EQ(analyses::throttle_text(2400), "2400.0");
  EXPECT_EQ(analyses::throttle_text(2437.5), "2437.5");
  EXPECT_EQ(analyses::throttle_text(0), "");
}

}  // namespace
