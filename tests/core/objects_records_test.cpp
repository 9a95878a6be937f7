// Project, Analysis and Model: constructor defaults, fresh lists, log lines.
#include <gtest/gtest.h>

#include "core/Model.h"
#include "core/Project.h"
#include "objects_support.h"
#include "support/test_support.h"

using objects_test::LogCapture;

namespace {

project::Analysis analysis_with_21_arguments(const QString &name = "A1") {
  return project::Analysis(name, "Custom", "", "P", "G", "C", "3Dsym", "NA", "NA", "NA", "NA",
                           "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA");
}

TEST(ProjectObject, EightArgumentsGiveTheFixedInitialValues) {
  test_support::ScopedAppState state;
  const project::Project p("Wing", "NS_3D_SA", "notes", 12.5, 1.2, 10, 20.0, "template-v3.zip");
  EXPECT_EQ(p.name, "Wing");
  EXPECT_EQ(p.type, "NS_3D_SA");
  EXPECT_EQ(p.comments, "notes");
  EXPECT_FALSE(p.locked);
  EXPECT_EQ(p.last_run_ID_used, 0);
  EXPECT_EQ(p.prism_expansion_ratio, 1.25);
  EXPECT_EQ(p.meshminLvl, "coarse");
  EXPECT_EQ(p.template_, "template-v3.zip");
  // Numbers are kept as given, integer and float apart.
  EXPECT_TRUE(p.reference_surface_area.is_number_float());
  EXPECT_TRUE(p.reference_yawing_length.is_number_integer());
  EXPECT_EQ(p.detail_size, Json(20.0));
}

TEST(ProjectObject, TenArgumentsAreStored) {
  test_support::ScopedAppState state;
  const project::Project p("V", "VLM", "", 1.0, 2.0, 3.0, "NA", "NA", true, 41);
  EXPECT_TRUE(p.locked);
  EXPECT_EQ(p.last_run_ID_used, 41);
  EXPECT_EQ(p.detail_size, Json("NA"));
}

TEST(ProjectObject, DraftProjectLogsItsNameTypeAndTemplate) {
  test_support::ScopedAppState state;
  LogCapture log(journex::Journexiguration::initialize_logger("project"));
  const project::Project p("Glider", "Draft", "", "NA", "NA", "NA", "NA", "NA");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"INFO A project was created :Glider Draft NA"});
  for (const Json *v : {&p.reference_surface_area, &p.reference_pitching_length,
                        &p.reference_yawing_length, &p.detail_size})
    EXPECT_EQ(*v, Json("NA"));
}

TEST(AnalysisObject, TwentyOneArgumentsGiveTheInitialValues) {
  test_support::ScopedAppState state;
  const auto a = analysis_with_21_arguments();
  EXPECT_TRUE(a.draft_airfoil_aoa_CL.is_array());
  EXPECT_TRUE(a.draft_airfoil_aoa_CL.empty());
  EXPECT_TRUE(a.associated_runIDs.empty());
  EXPECT_EQ(a.CoGs, Json::parse(R"([["NA","NA","NA"],["NA","NA","NA"],["NA","NA","NA"]])"));
  EXPECT_FALSE(a.locked);
  EXPECT_TRUE(a.param_dict.is_object());
  EXPECT_TRUE(a.param_dict.empty());
  // mass and altitude are real numbers, the results whole-number zeros.
  EXPECT_EQ(a.mass, 0.0);
  EXPECT_EQ(a.altitude, 0.0);
  EXPECT_TRUE(a.power_models.is_array() && a.power_models.empty());
  EXPECT_TRUE(a.power_avail.is_array() && a.power_avail.empty());
  EXPECT_TRUE(a.power_needed.is_array() && a.power_needed.empty());
  for (const Json *v : {&a.max_vel, &a.max_power, &a.Vy, &a.Vzmax, &a.climb_angle, &a.Vmax}) {
    EXPECT_TRUE(v->is_number_integer());
    EXPECT_EQ(*v, Json(0));
  }
}

TEST(AnalysisObject, ArgumentsReachTheFieldsOfTheirNames) {
  test_support::ScopedAppState state;
  // symmetry is the seventh argument and VLM_Cdmin the first VLM one.
  const project::Analysis a("A", "Manual", "c", "P", "G", "C", "sym", 1, 2, 3, 4, "data", 0.02,
                            0.1, 5.0, 6.0, 7.0, 0, 1, -0.5, 1.225,
                            Json::parse("[[0.0, 0.1], [5.0, 0.6]]"), std::vector<int>{3, 4},
                            Json::parse(R"([[1.0, 0.0, "NA"]])"), true);
  EXPECT_EQ(a.symmetry, "sym");
  EXPECT_EQ(a.draft_wing_area, Json(1));
  EXPECT_EQ(a.draft_oswald, Json(4));
  EXPECT_EQ(a.draft_airfoil_data, "data");
  EXPECT_EQ(a.VLM_Cdmin, Json(0.02));
  EXPECT_EQ(a.VLM_mach, Json(0.1));
  EXPECT_EQ(a.VLM_Zsym, Json(-0.5));
  EXPECT_EQ(a.VLM_density, Json(1.225));
  EXPECT_EQ(a.draft_airfoil_aoa_CL.size(), 2u);
  EXPECT_EQ(a.associated_runIDs, (std::vector<int>{3, 4}));
  EXPECT_EQ(a.CoGs.size(), 1u);
  EXPECT_TRUE(a.locked);
}

TEST(AnalysisObject, TwoAnalysesNeverShareTheirLists) {
  test_support::ScopedAppState state;
  auto a = analysis_with_21_arguments("A");
  const auto b = analysis_with_21_arguments("B");
  a.associated_runIDs.push_back(7);
  a.draft_airfoil_aoa_CL.push_back(Json::array({1.0, 0.2}));
  a.CoGs[0][0] = 1.5;
  a.param_dict["velocity"] = 30.0;
  a.power_models.push_back(Json::array({"engine", 1.0}));
  EXPECT_TRUE(b.associated_runIDs.empty());
  EXPECT_TRUE(b.draft_airfoil_aoa_CL.empty());
  EXPECT_EQ(b.CoGs[0][0], Json("NA"));
  EXPECT_TRUE(b.param_dict.empty());
  EXPECT_TRUE(b.power_models.empty());
}

TEST(AnalysisObject, AnEmptyCoGsListIsKept) {
  test_support::ScopedAppState state;
  const project::Analysis a("A", "Custom", "", "P", "G", "C", "3D", "NA", "NA", "NA", "NA", "NA",
                            "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", std::nullopt,
                            std::nullopt, Json::array());
  EXPECT_TRUE(a.CoGs.is_array());
  EXPECT_TRUE(a.CoGs.empty());
}

TEST(AnalysisObject, LogsProjectNameAndType) {
  test_support::ScopedAppState state;
  LogCapture log(journex::Journexiguration::initialize_logger("project"));
  analysis_with_21_arguments("Polar");
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"INFO A new analysis was created: P/Polar (Custom)"});
}

TEST(ModelObject, FourArgumentsGiveAnUnlockedModelWithAnEmptyMap) {
  test_support::ScopedAppState state;
  LogCapture log(journex::Journexiguration::initialize_logger("model"));
  model::Model m("NACA", "Airfoil model", "thin", "P");
  EXPECT_EQ(m.name, "NACA");
  EXPECT_EQ(m.comments, "thin");
  EXPECT_EQ(m.parent_project_name, "P");
  EXPECT_FALSE(m.locked);
  EXPECT_TRUE(m.param_dict.is_object() && m.param_dict.empty());
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"INFO A new model was created: P/NACA (Airfoil model)"});
  EXPECT_TRUE(model::Model("L", "Exchanger model", "", "P", true).locked);
}

TEST(ModelObject, TwoModelsNeverShareTheirMap) {
  test_support::ScopedAppState state;
  model::Model a("A", "Command mixing model", "", "P");
  const model::Model b("B", "Command mixing model", "", "P");
  a.param_dict["command_mixing_values"] = Json::array();
  EXPECT_TRUE(b.param_dict.empty());
}

}  // namespace
