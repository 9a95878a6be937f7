#pragma once
// The start of one queued Navier-Stokes run on one computer of the cluster.
//
// run_execution marks the run "Starting", then, on a worker over copies of
// what it needs, gives the run a fresh folder unpacked from the project's
// case-template archive and writes the run's case parameters, rotor tables and
// the three parameter files.  Back on the GUI thread it marks the run
// "Processing", starts the template's "run" script (locally, or through ssh in
// the run folder under cluster::remote_data_root()) and the run's status poll.
//
// Every failure is caught, logged and recorded on the run (failure marking
// with the reason); the caller learns the outcome through its callback.  A
// start command that ends with an error before the scripts wrote any marker
// (a refused ssh login, a missing shell) fails the run with the command's own
// error text.  The command itself is not tied to this program's life: its
// follower belongs to the application object and ends with it, while the
// computation, in a session of its own, goes on; the status probes find it
// again through its "host_PID" file.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "core/Json.h"
#include "core/Model.h"
#include "core/Project.h"
#include "runs/Run.h"
#include "runs/run_component.h"

class QObject;

namespace geometry {
class Configuration;
}

namespace run {

// Writes a "cfgParameters" file at `filepath` from the 15 configuration
// parameters (the geometry module's writer, installed at start-up: this
// component sits below it).
using CfgParametersWriter =
    std::function<void(const Json &cfg_parameters, const QString &filepath)>;
void set_cfg_parameters_writer(CfgParametersWriter writer);

// The fields of a configuration that a run start reads.
struct ConfigurationInputs {
  Json pitch, yaw, roll, flaps, airbrake;
  Json massflowrates = Json::object();
  Json exchangers;
  Json rotors;
  Json custom_exports = Json::array();
  // The solving parameters that a run's own ones override.
  QStringList solving_duration;
  int speedFactor = 8;
  double blockmeshYrotate = 0.0;
  static ConfigurationInputs of(const geometry::Configuration &cfg);
};

// Everything the worker part of a start needs, copied on the GUI thread.
struct StartInputs {
  QString data_dir;
  RunRecord run;
  QString template_name;
  QString host;
  std::shared_ptr<const project::Project> project;     // a copy
  std::shared_ptr<const geometry::Geometry> geometry;  // a copy
  ConfigurationInputs configuration;
  std::vector<model::Model> models;  // the run's project's models, in list order
  double CPUspeedCoef = 1.0;
  QByteArray template_password;
  CfgParametersWriter cfg_parameters_writer;
};

// The worker part: removes an old run folder, unpacks the template into a
// scratch folder of the project and moves its top folder to the run folder,
// writes the run's own "cfgParameters" when it carries its own solving
// parameters, the rotor tables and the three parameter files.  Touches only
// the project folder; throws on the first failure (the scratch folder is
// removed again).
void prepare_run_folder(const StartInputs &inputs);

// The 15 configuration parameters of the run's own "cfgParameters"; a
// solving parameter the run leaves unset is the configuration's.
Json run_cfg_parameters(const StartInputs &inputs);
// Whether the run carries its own solving parameters.
bool has_own_solving_parameters(const RunRecord &run);

// "address:cores" or "address", the address an IPv4 address, a host name or
// "localhost", the core count a whole number above 0.
bool is_valid_host(const QString &host);
// The address part of a host text (before its first ':').
QString host_address(const QString &host);
// Whether the host text names the computer that runs the program.
bool is_local_host(const QString &host);

// The command lines of a start.
QString local_start_command(const QString &host, bool clean_after_processing);
QString remote_run_dir(const QString &project_name, int run_id);
QString remote_start_command(const QString &run_dir, const QString &host,
                             bool clean_after_processing);

// The start commands still followed, and the end of their followers (what the
// end of the program does; the computations go on).
int running_start_commands();
void end_start_command_followers();

struct StartOutcome {
  bool started = false;  // the run's command and status poll were started
  QString error;         // why the start failed (the run is then "Failed")
};

// Starts `run` on `host` ("localhost:6", "10.0.0.7:32").  Returns at once
// after marking the run "Starting"; `done` is called on the GUI thread when
// the run was handed to its computer or failed, unless `context` was
// destroyed first.  The objects are read now; only copies reach the worker.
void run_execution(const std::shared_ptr<Run> &run, const QString &template_name,
                   const QString &host, const project::Project &proj, const geometry::Geometry &geo,
                   const geometry::Configuration &cfg, const ModelList &mdl_list,
                   double CPUspeedCoef, QObject *context,
                   std::function<void(const StartOutcome &)> done);

// Marks `run` failed with `reason` (failure marking, and in memory even when
// its folder cannot be written) and logs the reason.
void fail_run(Run &run, const QString &reason);

// Connect and keep-alive times of the start's ssh connection.
inline constexpr int kStartConnectTimeoutS = 10;
inline constexpr int kStartServerAliveS = 30;

}  // namespace run
