// Project, Analysis and Model: arguments reaching their fields, log lines
// (the constructor defaults are one table in tests/runs/run_record_test.cpp).
#include <gtest/gtest.h>

#include "core/Model.h"
#include "core/Project.h"
#include "objects_support.h"
#include "support/test_support.h"

using objects_test::LogCapture;

namespace {

// Passes exactly 21 arguments, from the name to the last "NA", and leaves the four that follow
// them to the constructor's defaults. Only the name varies, so a test can look for it in the log
// text.
project::Analysis analysis_with_21_arguments(const QString &name = "A1") {
  return project::Analysis(name, "Custom", "", "P", "G", "C", "3Dsym", "NA", "NA", "NA", "NA", "NA",
                           "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA");
}

TEST(ProjectObject, TenArgumentsAreStored) {
  test_support::ScopedAppState state;
  // The numbers differ from one another, and the last two arguments, true and 41, are the lock
  // flag and the last run ID checked below.
  const project::Project p("V", "VLM", "", 1.0, 2.0, 3.0, "NA", "NA", true, 41);
  EXPECT_TRUE(p.locked);
  EXPECT_EQ(p.last_run_ID_used, 41);
  EXPECT_EQ(p.detail_size, Json("NA"));
}

TEST(ProjectObject, DraftProjectLogsItsNameTypeAndTemplate) {
  test_support::ScopedAppState state;
  // The capture must exist before the project does, because the line is logged during
  // construction. It adds its sink to the logger object it is given, so the test relies on the
  // constructor writing to that same "project" logger.
  LogCapture log(journex::Journexiguration::initialize_logger("project"));
  const project::Project p("Glider", "Draft", "", "NA", "NA", "NA", "NA", "NA");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"INFO A project was created :Glider Draft NA"});
  // Going through pointers compares the fields themselves, without copying each Json value into
  // the list.
  for (const Json *v : {&p.reference_surface_area, &p.reference_pitching_length,
                        &p.reference_yawing_length, &p.detail_size})
    EXPECT_EQ(*v, Json("NA"));
}

TEST(AnalysisObject, ArgumentsReachTheFieldsOfTheirNames) {
  test_support::ScopedAppState state;
  // symmetry is the seventh argument and VLM_Cdmin the first VLM one.
  const project::Analysis a("A", "Manual", "c", "P", "G", "C", "sym", 1, 2, 3, 4, "data", 0.02, 0.1,
                            5.0, 6.0, 7.0, 0, 1, -0.5, 1.225,
                            Json::parse("[[0.0, 0.1], [5.0, 0.6]]"), std::vector<int>{3, 4},
                            Json::parse(R"([[1.0, 0.0, "NA"]])"), true);
  // Neighbouring arguments hold different values, so two swapped parameters show up here: the
  // eighth argument, 1, must be the wing area and the eleventh, 4, the Oswald value.
  EXPECT_EQ(a.symmetry, "sym");
  EXPECT_EQ(a.draft_wing_area, Json(1));
  EXPECT_EQ(a.draft_oswald, Json(4));
  EXPECT_EQ(a.draft_airfoil_data, "data");
  EXPECT_EQ(a.VLM_Cdmin, Json(0.02));
  EXPECT_EQ(a.VLM_mach, Json(0.1));
  EXPECT_EQ(a.VLM_Zsym, Json(-0.5));
  EXPECT_EQ(a.VLM_density, Json(1.225));
  // Two [x, y] pairs were passed, so the size counts pairs and not the four numbers in them.
  EXPECT_EQ(a.draft_airfoil_aoa_CL.size(), 2u);
  EXPECT_EQ(a.associated_runIDs, (std::vector<int>{3, 4}));
  EXPECT_EQ(a.CoGs.size(), 1u);
  EXPECT_TRUE(a.locked);
}

TEST(AnalysisObject, AnEmptyCoGsListIsKept) {
  test_support::ScopedAppState state;
  const project::Analysis a("A", "Custom", "", "P", "G", "C", "3D", "NA", "NA", "NA", "NA", "NA",
                            "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", std::nullopt,
                            std::nullopt, Json::array());
  // The type is checked as well as the emptiness, because a null Json also reports empty() as
  // true.
  EXPECT_TRUE(a.CoGs.is_array());
  EXPECT_TRUE(a.CoGs.empty());
}

TEST(AnalysisObject, LogsProjectNameAndType) {
  test_support::ScopedAppState state;
  LogCapture log(journex::Journexiguration::initialize_logger("project"));
  // The returned object is dropped at once; the test needs only the line logged while it is built.
  // "Polar" replaces the default "A1" and must appear after the project name "P" and a slash.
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
  // is_object() is needed beside empty(), since a null value would pass the second check alone.
  EXPECT_TRUE(m.param_dict.is_object() && m.param_dict.empty());
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"INFO A new model was created: P/NACA (Airfoil model)"});
  // The optional fifth argument sets the lock. This second model is built after the log has been
  // compared, as its own creation would otherwise add a line to the expected one.
  EXPECT_TRUE(model::Model("L", "Exchanger model", "", "P", true).locked);
}

}  // namespace
