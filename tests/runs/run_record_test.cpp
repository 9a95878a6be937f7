// The Run and Computer records as constructed.
#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>

#include <mutex>

#include "core/Journex.h"
#include "runs/Computer.h"
#include "runs/Run.h"

namespace {

TEST(RunRecord, FiveRequiredValuesGiveTheDefaults) {
  const run::Run r(1, "Wing", "geo", "cfg", 30);
  EXPECT_EQ(r.velocity, 30.0);
  EXPECT_EQ(r.aoa, 0.0);
  EXPECT_EQ(r.aos, 0.0);
  EXPECT_EQ(r.aor, 0.0);
  EXPECT_EQ(r.NS_models, "sa");
  EXPECT_EQ(r.temporal_mode, "Steady");
  EXPECT_EQ(r.symmetry, "3Dsym");
  EXPECT_FALSE(r.ground_effect_mode);
  EXPECT_EQ(r.ground_effect_height, 0.0);
  EXPECT_EQ(r.viscosity, 1.47923265306122e-05);
  EXPECT_EQ(r.density, 1.225);
  EXPECT_EQ(r.status, "Not-yet-queued");
  EXPECT_TRUE(r.arrival_time.isEmpty());
  EXPECT_TRUE(r.progress.isEmpty());
  EXPECT_EQ(r.completion_percentage, 0);
  for (const Json *v :
       {&r.CD, &r.CY, &r.CL, &r.Cml, &r.Cmm, &r.Cmn, &r.total_drag, &r.total_sideforce,
        &r.total_lift, &r.total_rollmoment, &r.total_pitchmoment, &r.total_yawmoment})
    EXPECT_EQ(*v, Json("TBD"));
  EXPECT_FALSE(r.warning);
  EXPECT_TRUE(r.clean_after_processing);
  EXPECT_EQ(r.flight_mode, "horizontal-flight");
  EXPECT_EQ(r.rotation_rate, 0.0);
  EXPECT_FALSE(r.custom_exports || r.solving_duration || r.speedFactor || r.blockmeshYrotate);
  EXPECT_EQ(r.status_timer, nullptr);
}

TEST(RunRecord, FlightModeFollowsTheGroundEffectOnly) {
  const run::Run with(1, "P", "g", "c", 10, 0, 0, 0, "sa", "Steady", "3Dsym", true, 0.0);
  EXPECT_EQ(with.flight_mode, "horizontal-flight-with-ground-effect");
  const run::Run without(2, "P", "g", "c", 10, 0, 0, 0, "sa", "Steady", "3Dsym", false, 5.0);
  EXPECT_EQ(without.flight_mode, "horizontal-flight");
}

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

class Lines : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> lines;

 protected:
  void sink_it_(const spdlog::details::log_msg &msg) override {
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

TEST(RunRecord, CreationLogsOneDebugLine) {
  auto logger = journex::Journexiguration::initialize_logger("run");
  auto sink = std::make_shared<Lines>();
  const auto level = logger->level();
  logger->set_level(spdlog::level::debug);
  logger->sinks().push_back(sink);
  { const run::Run r(12, "Wing", "g", "c", 10); }
  logger->sinks().pop_back();
  logger->set_level(level);
  EXPECT_EQ(sink->lines, std::vector<std::string>{"A run was created (run_12) in : Wing"});
}

TEST(ComputerRecord, ANewComputerIsUnreachableAndIdleOfQueue) {
  const cluster::Computer c("10.0.0.1", 8);
  EXPECT_EQ(c.IP_adress, "10.0.0.1");
  EXPECT_EQ(c.cores_for_NS, 8);
  EXPECT_EQ(c.status, "Unreachable");
  EXPECT_FALSE(c.queue_processing);
  EXPECT_EQ(c.CPU_speed_Coef, 1.0);
  EXPECT_EQ(c.CPU_load, 0.0);
  EXPECT_EQ(c.RAM_load, 0.0);
}

}  // namespace
