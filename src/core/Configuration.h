#pragma once
// A configuration: the settings applied to one geometry (command angles, flow
// rates, exchangers, rotors, masses, measurements, solving parameters), and the
// polling of its build through the marker files that the case template's build
// script writes in the configuration folder
//   data_dir/<project>/Geometries/<geometry>/Configurations/<name>.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/Json.h"

class QTimer;

namespace geometry {

// The pending status poll of one configuration: one single-shot QTimer living
// on the application's (GUI) thread, owned by the configuration, so a poll
// never outlives it.  A copy starts with nothing pending.
class StatusPollTimer {
 public:
  StatusPollTimer();
  StatusPollTimer(const StatusPollTimer &);
  StatusPollTimer &operator=(const StatusPollTimer &);
  ~StatusPollTimer();

  // Calls `poll` once after `msec`, on the timer's thread, unless a poll is
  // already pending (then nothing changes: one pending poll is enough, every
  // poll reads the same markers).  Safe from any thread.
  void arm(int msec, std::function<void()> poll);
  // True while a poll is armed and has not fired yet.
  bool pending() const;
  // Drops the pending poll, if any.
  void cancel();

 private:
  std::unique_ptr<QTimer> timer_;
  // The armed poll, shared with the timer's callbacks so that a call queued
  // from another thread never reaches a destroyed StatusPollTimer.
  std::shared_ptr<std::function<void()>> poll_;
};

class Configuration {
 public:
  // The new-configuration form passes the first four arguments (a VLM one also
  // status "Built"); the project-file reader all but locked.
  Configuration(const QString &name, const QString &type, const QString &parent_project_name,
                const QString &parent_geometry_name, const QString &progress = QString(),
                int completion_percentage = 0, const QString &status = "Unbuilt",
                bool first_timer = true, bool locked = false);

  // Re-reads the build markers and updates status, completion_percentage and
  // progress; no other field.  The last marker found wins: "cfgSTARTED" gives
  // "Building...", else "cfgFAILED" "Failed", else "cfgOK" "Built"; none keeps
  // the status.  While "cfgSTARTED" exists it polls again after refresh_delay
  // seconds (never more than one pending poll).  A "VLM" configuration is
  // always "Built".  Throws std::runtime_error when "cfgStatus" cannot be read
  // or, next to "cfgOK", holds no completion and progress lines; a poll that
  // fires on its timer logs such an error and stops the chain.
  void update_status();

  // True while a status poll is armed.
  bool status_poll_pending() const { return poll_timer_.pending(); }

  // The configuration folder; throws safe_path::UnsafePathError when a name is
  // not a plain path component.
  QString configuration_folder() const;

  QString name;  // also the configuration's folder name
  QString type;  // type of the parent geometry: "VLM", "2D" or "3D"
  QString parent_project_name;
  QString parent_geometry_name;
  // Command angles: degrees from -180 to 180 (Navier-Stokes), or "OK" (VLM, a
  // control gain exists for the command); "NA" when the command is unused.
  Json pitch = "NA";
  Json yaw = "NA";
  Json roll = "NA";
  Json flaps = "NA";
  Json airbrake = "NA";
  Json massflowrates = Json::object();  // intake/exhaust part name -> kg/s
  // Parallel lists, element i of every list describes exchanger i: model_name,
  // thickness (m), PorousVolumes_dir1X/Y/Z, PorousVolumes_dir2X/Y/Z.
  Json exchangers;
  // Parallel lists, element i describes rotor i: model_name (or "No model
  // (deactivated)."), rotorRPM, rotorInletMode ("fixed"/"local"),
  // rotorAxisX/Y/Z, rotorCentreX/Y/Z (m), rotorRefDirX/Y/Z.
  Json rotors;
  // Point masses, ten texts each: mass, X, Y, Z, Ixx, Iyy, Izz, Ixy, Ixz, Iyz.
  std::vector<QStringList> VLM_masses;
  QString mass_units = "kg";
  // Torsor groups, force slicers, moment readers, probes, skin-friction reports.
  Json custom_exports = Json::array();
  // Three angle-of-attack switch points (texts, may be empty), then the mesh,
  // aircraft-solution and slices-solution image switches ("1" or "0").
  QStringList solving_duration = {"", "", "", "1", "1", "1"};
  int speedFactor = 8;             // "maxSpeedFactor" of the case parameters
  double blockmeshYrotate = 0.0;   // degrees about Y of the background mesh block
  bool clean_after_processing = true;
  int completion_percentage = 0;   // build progress, percent
  QString progress;                // build step under way
  QString status = "Unbuilt";      // "Unbuilt", "Starting", "Building...", "Built", "Failed"
  bool first_timer = true;         // first-result notification still pending
  bool locked = false;

 private:
  StatusPollTimer poll_timer_;
};

}  // namespace geometry
