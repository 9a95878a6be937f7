// Power models built from a model's type and param_dict.
#include <gtest/gtest.h>

#include <stdexcept>

#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"

namespace {

// The factory maps a type string to a model class and fills the constructor from the JSON entries.
// These cases check the mapping with dynamic_cast on the returned base pointer, then the handling
// of the optional-looking power table and of bad entries. An unknown type yields a null pointer,
// whereas a known type with unusable entries throws, so callers have to handle both outcomes.
TEST(PowerFactory, EachPowerModelTypeBuildsItsClass) {
  const Json fixed = Json::parse(
      R"({"engine_power": 100, "engine_powerloss": 3, "RPM-max": 2700, "RPM-ideal": 2400,
      "global_eff_coef": 0.8, "propeller_diameter": 1.8, "propeller_velocity": 50,
      "full_throttle_power_table": [[1000, 40], [2700, 100]]})");
  const auto fp = morvix::make_power_model("Power model (fixed pitch propeller)", fixed);
  ASSERT_TRUE(dynamic_cast<morvix::PowerModelFixedPitchDataSet *>(fp.get()));
  EXPECT_EQ(fp->full_throttle_power_table, (morvix::Table{{1000, 40}, {2700, 100}}));

  // An empty list is a valid table and must arrive as an empty one, which the models treat as
  // having no table.
  const Json constant = Json::parse(R"({"engine_power": 180, "engine_powerloss": 3, "RPM-max": 2700,
      "RPM-ideal": 2400, "global_eff_coef": 0.85, "propeller_diameter": 1.9, "propeller_v1": 40, "propeller_v2": 70,
      "full_throttle_power_table": []})");
  const auto cs = morvix::make_power_model("Power model (constant speed propeller)", constant);
  ASSERT_TRUE(dynamic_cast<morvix::PowerModelConstantSpeedDataSet *>(cs.get()));
  EXPECT_TRUE(cs->full_throttle_power_table.empty());

  const Json custom = Json::parse(R"({"engine_power": 100, "engine_powerloss": 3, "RPM-max": 2500,
      "propeller_diameter": 1.8, "J_values": [0.1, 0.4, 0.7, 0.9], "Cp_values": [0.05, 0.045, 0.035, 0.02],
      "Ct_values": [0.09, 0.07, 0.04, 0.01], "full_throttle_power_table": []})");
  ASSERT_TRUE(dynamic_cast<morvix::PowerModelCustomCPCTDataSet *>(
      morvix::make_power_model("Power model (custom coefficients)", custom).get()));

  // The parameters are valid for a power model, so the null result depends on the type string
  // alone.
  EXPECT_EQ(morvix::make_power_model("Fuel consumption model", custom), nullptr);

  // The overload taking a record must read both the type and param_dict from it and reach the same
  // class as the call with separate arguments.
  model::Model record("prop", "Power model (custom coefficients)", "", "project");
  record.param_dict = custom;
  EXPECT_TRUE(
      dynamic_cast<morvix::PowerModelCustomCPCTDataSet *>(morvix::make_power_model(record).get()));
}

TEST(PowerFactory, EntriesThatAreNotNumbersAreRefused) {
  // The string "100" is not converted to a number, even though its text would parse as one.
  const Json text = Json::parse(R"({"engine_power": "100", "engine_powerloss": 3, "RPM-max": 2700,
      "RPM-ideal": 2400, "global_eff_coef": 0.8, "propeller_diameter": 1.8, "propeller_velocity": 50})");
  EXPECT_THROW(morvix::make_power_model("Power model (fixed pitch propeller)", text),
               std::invalid_argument);
  // The scalar entries are all valid here; the fault is a table row with one number where a speed
  // and a power are needed.
  const Json bad_table =
      Json::parse(R"({"engine_power": 100, "engine_powerloss": 3, "RPM-max": 2700,
      "RPM-ideal": 2400, "global_eff_coef": 0.8, "propeller_diameter": 1.8, "propeller_velocity": 50,
      "full_throttle_power_table": [[1000]]})");
  EXPECT_THROW(morvix::make_power_model("Power model (fixed pitch propeller)", bad_table),
               std::invalid_argument);
  // Absent entries raise the same exception type as malformed ones, so one handler covers both.
  const Json missing = Json::parse(R"({"engine_power": 100})");
  EXPECT_THROW(morvix::make_power_model("Power model (custom coefficients)", missing),
               std::invalid_argument);
}

}  // namespace
