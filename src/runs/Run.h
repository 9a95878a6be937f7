#pragma once
// One Navier-Stokes computation: a flight condition of one analysis, computed by
// the project's case template on one computer of the cluster.
//
// The 39 stored fields live in the copyable record `RunRecord`, in the order in
// which the runs file stores them; workers take a `RunRecord` copy instead of a
// pointer into the lists.  `Run` adds the object identity: it is a QObject so
// that its status poll can own its single-shot QTimer as a child
// (`status_timer = new QTimer(this)`, or `QTimer::singleShot(ms, this, ...)`):
// the timer dies with the run and a pending tick never reaches a deleted run.
// Runs are created, changed and destroyed on the GUI thread only.
#include <QObject>
#include <QString>
#include <optional>

#include "core/Json.h"

class QTimer;

namespace run {

struct RunRecord {
  int ID = 0;                     // unique within the project; folder "run_" + ID
  QString parent_project_name;
  QString geometry;
  QString configuration;
  double velocity = 0.0;          // m/s
  double aoa = 0.0;               // degrees
  double aos = 0.0;               // degrees
  double aor = 0.0;               // degrees
  QString NS_models = "sa";       // "sa", "sa-ddes", "kwsst", "kwsst-iddes"
  QString temporal_mode = "Steady";
  QString symmetry = "3Dsym";     // "2D", "3D", "3Dsym"
  bool ground_effect_mode = false;
  double ground_effect_height = 0.0;       // m
  double viscosity = 1.47923265306122e-05; // m²/s
  double density = 1.225;                  // kg/m³
  QString status = "Not-yet-queued";
  QString arrival_time;           // "", "ETA ...", or the day's date
  int completion_percentage = 0;
  QString progress;
  // Coefficients and totals: "TBD" until the results are read, then the text of
  // the number as found in "Results.csv" (always a json string).
  Json CD = "TBD";
  Json CY = "TBD";
  Json CL = "TBD";
  Json Cml = "TBD";
  Json Cmm = "TBD";
  Json Cmn = "TBD";
  bool warning = false;
  bool clean_after_processing = true;  // "CleanAllAtEnd" when true, else "CleanAtEnd"

  // Set by the constructor, not arguments.
  Json total_drag = "TBD";        // N
  Json total_sideforce = "TBD";   // N
  Json total_lift = "TBD";        // N
  Json total_rollmoment = "TBD";  // N·m
  Json total_pitchmoment = "TBD"; // N·m
  Json total_yawmoment = "TBD";   // N·m
  QString flight_mode = "horizontal-flight";
  double rotation_rate = 0.0;     // rad/s, rotating-frame flight modes only
  // The run's own overrides of its configuration's values; unset means "use the
  // configuration's" (stored as null).
  std::optional<Json> custom_exports;    // same form as Configuration::custom_exports
  std::optional<Json> solving_duration;  // six texts, as Configuration::solving_duration
  std::optional<int> speedFactor;
  std::optional<double> blockmeshYrotate;
};

class Run : public QObject, public RunRecord {
 public:
  // The 27 constructor arguments in stored order.  Sets the totals to "TBD",
  // flight_mode from ground_effect_mode, rotation_rate 0 and no overrides, and
  // logs "A run was created (run_<ID>) in : <project>" at debug level.
  Run(int ID, const QString &parent_project_name, const QString &geometry,
      const QString &configuration, double velocity, double aoa = 0.0, double aos = 0.0,
      double aor = 0.0, const QString &NS_models = "sa", const QString &temporal_mode = "Steady",
      const QString &symmetry = "3Dsym", bool ground_effect_mode = false,
      double ground_effect_height = 0.0, double viscosity = 1.47923265306122e-05,
      double density = 1.225, const QString &status = "Not-yet-queued",
      const QString &arrival_time = QString(), int completion_percentage = 0,
      const QString &progress = QString(), const Json &CD = "TBD", const Json &CY = "TBD",
      const Json &CL = "TBD", const Json &Cml = "TBD", const Json &Cmm = "TBD",
      const Json &Cmn = "TBD", bool warning = false, bool clean_after_processing = true);
  // A run holding exactly `record` (all 39 fields); logs like the constructor above.
  explicit Run(const RunRecord &record);
  explicit Run(RunRecord &&record);
  ~Run() override;

  // A copy of the stored fields, for workers and comparisons.
  RunRecord record() const { return static_cast<const RunRecord &>(*this); }
  // Overwrites the stored fields with `record` (the timer is kept).
  void assign(const RunRecord &record) { static_cast<RunRecord &>(*this) = record; }

  // Reads the run folder's markers, updates status, progress and results, and
  // re-arms itself every refresh_delay seconds until "Finished" or "Failed".
  // Defined in Run_status.cpp.
  void update_status();
  // Marks the run failed in its folder and in memory.  Defined in Run_status.cpp.
  void setToFAILED();

  // The status poll's single-shot timer, a child of this run (made on first use
  // by update_status); null until then.
  QTimer *status_timer = nullptr;
};

}  // namespace run
