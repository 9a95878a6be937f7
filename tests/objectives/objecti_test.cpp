// The objective record keeps its four values as given.
#include <gtest/gtest.h>

#include "objectives/Objecti.h"

namespace {

TEST(Objecti, StoresItsFourValuesUnchanged) {
  Json parameters = Json::object();
  parameters["crit_list"] = Json::array({Json::array({"CLmax", "", 3, 1.0, 1.6})});
  const objectives::Objecti o("Pugh", "Matrix", "c", parameters);
  EXPECT_EQ(o.name, "Pugh");
  EXPECT_EQ(o.type, "Matrix");
  EXPECT_EQ(o.comments, "c");
  EXPECT_EQ(o.parameters, parameters);
  EXPECT_EQ(o.parameters.begin().key(), "crit_list");
}

}  // namespace
