// The records as constructed: the defaults of Project, Analysis, Run and
// Computer in one table, and the Run's derived values.
#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>

#include <mutex>

#include "core/Journex.h"
#include "core/Project.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "support/test_support.h"

namespace {

// One default value: where it is read, what it holds, what it must hold.
struct Default {
  // Printed beside a failed comparison, so it has to name the value well enough to find it.
  const char *field;
  // Both sides are Json, so that flags, numbers, strings and arrays fit in one table and share one
  // comparison.
  Json actual;
  Json expected;
};

// Goes through a UTF-8 std::string, so that QString members can stand in the table as Json
// strings.
Json text(const QString &value) {
  return Json(value.toStdString());
}

TEST(ConstructorDefaults, EveryRecordStartsFromTheDocumentedValues) {
  test_support::ScopedAppState state;
  // The float 12.5 and the integer 10 feed the two number-type checks in the table; writing 10.0
  // here would make the integer check fail.
  const project::Project p("Wing", "NS_3D_SA", "notes", 12.5, 1.2, 10, 20.0, "template-v3.zip");
  const project::Analysis a("A1", "Custom", "", "P", "G", "C", "3Dsym", "NA", "NA", "NA", "NA",
                            "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA");
  const run::Run r(1, "Wing", "geo", "cfg", 30);
  const cluster::Computer c("10.0.0.1", 8);
  // Three of these rows make up the 3 by 3 block expected in CoGs.
  const Json NA_row = Json::array({"NA", "NA", "NA"});
  std::vector<Default> table = {
      {"Project.locked", p.locked, false},
      {"Project.last_run_ID_used", p.last_run_ID_used, 0},
      {"Project.prism_expansion_ratio", p.prism_expansion_ratio, 1.25},
      {"Project.meshminLvl", text(p.meshminLvl), "coarse"},
      {"Project.template", text(p.template_), "template-v3.zip"},
      // Numbers are kept as given, integer and float apart.
      {"Project.reference_surface_area is float", p.reference_surface_area.is_number_float(), true},
      {"Project.reference_yawing_length is integer", p.reference_yawing_length.is_number_integer(),
       true},
      {"Project.detail_size", p.detail_size, 20.0},
      {"Analysis.draft_airfoil_aoa_CL", a.draft_airfoil_aoa_CL, Json::array()},
      {"Analysis.associated_runIDs", Json(a.associated_runIDs), Json::array()},
      {"Analysis.CoGs", a.CoGs, Json::array({NA_row, NA_row, NA_row})},
      {"Analysis.locked", a.locked, false},
      {"Analysis.param_dict", a.param_dict, Json::object()},
      // mass and altitude are real numbers, the results whole-number zeros.
      {"Analysis.mass", a.mass, 0.0},
      {"Analysis.altitude", a.altitude, 0.0},
      {"Analysis.power_models", a.power_models, Json::array()},
      {"Analysis.power_avail", a.power_avail, Json::array()},
      {"Analysis.power_needed", a.power_needed, Json::array()},
      {"Run.velocity", r.velocity, 30.0},
      {"Run.angles", Json::array({r.aoa, r.aos, r.aor}), Json::array({0.0, 0.0, 0.0})},
      {"Run.NS_models", text(r.NS_models), "sa"},
      {"Run.temporal_mode", text(r.temporal_mode), "Steady"},
      {"Run.symmetry", text(r.symmetry), "3Dsym"},
      {"Run.ground_effect_mode", r.ground_effect_mode, false},
      {"Run.ground_effect_height", r.ground_effect_height, 0.0},
      {"Run.viscosity", r.viscosity, 1.47923265306122e-05},
      {"Run.density", r.density, 1.225},
      {"Run.status", text(r.status), "Not-yet-queued"},
      {"Run.arrival_time", text(r.arrival_time), ""},
      {"Run.progress", text(r.progress), ""},
      {"Run.completion_percentage", r.completion_percentage, 0},
      {"Run.warning", r.warning, false},
      {"Run.clean_after_processing", r.clean_after_processing, true},
      {"Run.flight_mode", text(r.flight_mode), "horizontal-flight"},
      {"Run.rotation_rate", r.rotation_rate, 0.0},
      {"Run.optional settings unset",
       Json::array({bool(r.custom_exports), bool(r.solving_duration), bool(r.speedFactor),
                    bool(r.blockmeshYrotate)}),
       Json::array({false, false, false, false})},
      {"Run.status_timer unset", r.status_timer == nullptr, true},
      {"Computer.IP_adress", text(c.IP_adress), "10.0.0.1"},
      {"Computer.cores_for_NS", c.cores_for_NS, 8},
      {"Computer.status", text(c.status), "Unreachable"},
      {"Computer.queue_processing", c.queue_processing, false},
      {"Computer.CPU_speed_Coef", c.CPU_speed_Coef, 1.0},
      {"Computer.loads", Json::array({c.CPU_load, c.RAM_load}), Json::array({0.0, 0.0})},
  };
  // Json compares numbers by value across types, so 0 == 0.0 holds. Pairing the value with
  // is_number_integer() makes a result that became 0.0 fail, as [0.0, false] against [0, true].
  for (const Json *v : {&a.max_vel, &a.max_power, &a.Vy, &a.Vzmax, &a.climb_angle, &a.Vmax})
    table.push_back({"Analysis result (whole-number zero)",
                     Json::array({*v, v->is_number_integer()}), Json::array({0, true})});
  // Until there are results these twelve fields hold the string "TBD", so code that reads them
  // must expect text as well as numbers.
  for (const Json *v :
       {&r.CD, &r.CY, &r.CL, &r.Cml, &r.Cmm, &r.Cmn, &r.total_drag, &r.total_sideforce,
        &r.total_lift, &r.total_rollmoment, &r.total_pitchmoment, &r.total_yawmoment})
    table.push_back({"Run coefficient or total", *v, "TBD"});
  // EXPECT rather than ASSERT keeps the loop going, so one run of the test reports all the wrong
  // defaults.
  for (const Default &d : table) EXPECT_EQ(d.actual, d.expected) << d.field;
}

// The two cases cross the flag with the height: flag on with height 0.0, then flag off with height
// 5.0. A flight mode derived from the height would fail both.
TEST(RunRecord, FlightModeFollowsTheGroundEffectOnly) {
  const run::Run with(1, "P", "g", "c", 10, 0, 0, 0, "sa", "Steady", "3Dsym", true, 0.0);
  EXPECT_EQ(with.flight_mode, "horizontal-flight-with-ground-effect");
  const run::Run without(2, "P", "g", "c", 10, 0, 0, 0, "sa", "Steady", "3Dsym", false, 5.0);
  EXPECT_EQ(without.flight_mode, "horizontal-flight");
}

// The fields travel from a Run to a plain RunRecord and into a second Run. The sample covers an
// optional that is normally unset, a result that normally reads "TBD", and the ID.
TEST(RunRecord, ARecordCopyCarriesEveryFieldButNotTheObject) {
  run::Run r(4, "P", "g", "c", 10);
  r.speedFactor = 3;
  r.total_lift = "12.5";
  const run::RunRecord copy = r.record();
  const run::Run again(copy);
  EXPECT_EQ(again.speedFactor, 3);
  EXPECT_EQ(again.total_lift, Json("12.5"));
  EXPECT_EQ(again.ID, 4);
}

// A sink that keeps messages in memory. base_sink holds its mutex while it calls sink_it_, so
// adding to the list needs no lock here.
class Lines : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> lines;

 protected:
  // The payload is a view that is only valid during the call, hence the copy. It is the bare
  // message without the logger's pattern, so the expected text has no time or level in it.
  void sink_it_(const spdlog::details::log_msg &msg) override {
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

TEST(RunRecord, CreationLogsOneDebugLine) {
  auto logger = journex::Journexiguration::initialize_logger("run");
  auto sink = std::make_shared<Lines>();
  const auto level = logger->level();
  // At a higher level the debug line would be dropped before it reached any sink. The old level is
  // put back below for the tests that follow.
  logger->set_level(spdlog::level::debug);
  logger->sinks().push_back(sink);
  { const run::Run r(12, "Wing", "g", "c", 10); }
  // Removes the sink pushed last, so nothing may add another in between. The run is already
  // destroyed here, which means that a line logged by its destructor would be caught too.
  logger->sinks().pop_back();
  logger->set_level(level);
  // Comparing the whole list checks the text and also that there was exactly one line.
  EXPECT_EQ(sink->lines, std::vector<std::string>{"A run was created (run_12) in : Wing"});
}

}  // namespace
