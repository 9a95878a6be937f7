/*
 * Builds runs in memory and reports each creation at debug level. One constructor fills the
 * inherited record field by field from its arguments, the other two hand a whole record to the
 * base class, and all three end in log_creation. None of them touches the disk or starts the
 * status poll, which begins only when update_status is called.
 */
#include "runs/Run.h"

#include <QTimer>

#include "core/Journex.h"
#include "core/pytext.h"

namespace run {
namespace {

journex::Logger &logger() {
  // Looked up once, at the first call, and kept for the life of the process, whereas
  // Run_status.cpp looks its logger up at each use.
  static auto l = journex::Journexiguration::initialize_logger("run");
  return l;
}

void log_creation(const RunRecord &r) {
  // Runs are made by the thousand at start-up: no text for a level written nowhere.
  if (!logger()->should_log(spdlog::level::debug)) return;
  logger()->debug("{}", (QStringLiteral("A run was created (run_") + pytext::str(r.ID) +
                         QStringLiteral(") in : ") + r.parent_project_name)
                            .toStdString());
}

}  // namespace

Run::Run(int ID_, const QString &parent_project_name_, const QString &geometry_,
         const QString &configuration_, double velocity_, double aoa_, double aos_, double aor_,
         const QString &NS_models_, const QString &temporal_mode_, const QString &symmetry_,
         bool ground_effect_mode_, double ground_effect_height_, double viscosity_,
         double density_, const QString &status_, const QString &arrival_time_,
         int completion_percentage_, const QString &progress_, const Json &CD_, const Json &CY_,
         const Json &CL_, const Json &Cml_, const Json &Cmm_, const Json &Cmn_, bool warning_,
         bool clean_after_processing_) {
  // These fields belong to the base RunRecord, so a member initializer list cannot name them and
  // they are assigned here.
  ID = ID_;
  parent_project_name = parent_project_name_;
  geometry = geometry_;
  configuration = configuration_;
  velocity = velocity_;
  aoa = aoa_;
  aos = aos_;
  aor = aor_;
  NS_models = NS_models_;
  temporal_mode = temporal_mode_;
  symmetry = symmetry_;
  ground_effect_mode = ground_effect_mode_;
  ground_effect_height = ground_effect_height_;
  viscosity = viscosity_;
  density = density_;
  status = status_;
  arrival_time = arrival_time_;
  completion_percentage = completion_percentage_;
  progress = progress_;
  CD = CD_;
  CY = CY_;
  CL = CL_;
  Cml = Cml_;
  Cmm = Cmm_;
  Cmn = Cmn_;
  warning = warning_;
  clean_after_processing = clean_after_processing_;

  total_drag = total_sideforce = total_lift = "TBD";
  total_rollmoment = total_pitchmoment = total_yawmoment = "TBD";
  // Only these two modes can come out of this constructor; a rotating-frame mode has to arrive
  // with a record or be set afterwards.
  flight_mode = ground_effect_mode ? QStringLiteral("horizontal-flight-with-ground-effect")
                                   : QStringLiteral("horizontal-flight");
  rotation_rate = 0.0;
  custom_exports.reset();
  solving_duration.reset();
  speedFactor.reset();
  blockmeshYrotate.reset();
  log_creation(*this);
}

Run::Run(const RunRecord &record) : RunRecord(record) { log_creation(*this); }

// The log line reads *this because the argument's strings have already been moved into the new
// run.
Run::Run(RunRecord &&record) : RunRecord(std::move(record)) {
  log_creation(*this);
}

Run::~Run() = default;

}  // namespace run
