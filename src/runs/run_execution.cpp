/*
 * Starts a run in stages: run_execution copies what it needs into a StartInputs, a pool thread
 * runs prepare_run_folder on those copies, and the watcher's handler then launches the start
 * command. The worker never touches the Run; it reports back with a text, where empty means
 * success. After the launch a ProcessRunner follows the command and fails the run if it ends badly
 * before any marker file exists. Both handlers hold the run weakly, so a run deleted meanwhile is
 * left alone.
 */
#include "runs/run_execution.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/dorlent.h"
#include "core/process.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "morvix/Command_mixing.h"
#include "runs/Run_status.h"
#include "runs/case_template.h"
#include "runs/command_exec.h"
#include "runs/exchangers.h"
#include "runs/parameter_files.h"
#include "runs/rotors.h"

namespace run {
namespace {

// The start command's own output (ssh's messages, cleanChecker's output),
// inside the run folder's "logs".
const char *const kLaunchLog = "launch.log";

// Holds an empty function until set_cfg_parameters_writer is called. Each start takes its own
// copy, so replacing the writer does not affect a start already under way.
CfgParametersWriter &cfg_writer() {
  static CfgParametersWriter writer;
  return writer;
}

// Completes a `bash run <host>` command. The `;` lets cleanChecker run whatever the exit status of
// run, so the status of the whole command is cleanChecker's. All names are relative: the shell
// must already be in the run folder.
QString clean_mode_ending(bool clean_after_processing) {
  return clean_after_processing
             ? QStringLiteral(" null CleanAllAtEnd >logs/run.log 2>&1;bash cleanChecker")
             : QStringLiteral(" null CleanAtEnd >logs/run.log 2>&1;bash cleanChecker");
}

// Null, false, 0 and empty lists or objects count as not set, so a stored [] as solving duration
// does not by itself give the run a cfgParameters of its own.
bool truthy(const Json &value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string() || value.is_array() || value.is_object()) return !value.empty();
  return true;
}

// Accepts JSON numbers only: a text is refused even when it reads as a number. The exception ends
// the preparation and its message becomes the run's failure reason.
double command_angle(const Json &angle, const char *name) {
  if (!angle.is_number())
    throw std::invalid_argument(std::string("the configuration's ") + name +
                                " angle is not a number");
  return angle.get<double>();
}

// A symbolic link is removed as a link; removeRecursively on it would empty the folder it points
// to. The path must be free afterwards, because the unpacked template is renamed to it.
void remove_existing(const QString &path) {
  const QFileInfo info(path);
  const bool removed =
      info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
  if (!removed || QFileInfo::exists(path))
    throw std::runtime_error(("cannot remove the old run folder " + path).toStdString());
}

// Only the existence of the files counts, not their content. One of them is enough to show that
// the scripts took over the reporting of the run's state.
bool any_marker(const QString &folder) {
  const QDir dir(folder);
  for (const char *marker : {"runSTARTED", "runOK", "runFAILED"})
    if (QFileInfo::exists(dir.filePath(QLatin1String(marker)))) return true;
  return false;
}

// Reads at most the last 4096 bytes, so a log of 10000 bytes is read from offset 5904. A log that
// cannot be opened gives an empty text, and the caller then falls back on the process error.
QString launch_log_tail(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const qint64 size = file.size();
  if (size > 4096) file.seek(size - 4096);
  return cluster::ssh_error_text(file.readAll());
}

// The followers of the start commands, children of the application object:
// they end with it.  Each follows `setsid --fork --wait <command>`, whose
// forked child, in a session of its own, is the computation: ending a follower
// ends only its setsid, the computation goes on and the status probes find it
// again through its "host_PID" file.
QObject *start_command_owner() {
  // The QPointer turns null once the application object has deleted its child, so a later call
  // cannot return a dangling pointer. Without an application object the result is null, which
  // callers have to test. The first call must come from the application object's thread, since a
  // QObject lives in the thread of its parent.
  static QPointer<QObject> owner;
  if (!owner && QCoreApplication::instance()) {
    owner = new QObject(QCoreApplication::instance());
    owner->setObjectName(QStringLiteral("run start commands"));
  }
  return owner.data();
}

// The process that runs `program arguments` outside the follower's own life.
void detach_from_follower(process::ProcessSpec &request, const QString &program,
                          const QStringList &arguments) {
  // Without setsid on the search path the command still runs, but directly and without a session
  // of its own.
  const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
  if (setsid.isEmpty()) {
    request.program = program;
    request.arguments = arguments;
    return;
  }
  // --fork puts the command in a child process, and --wait keeps setsid until that child ends and
  // passes on its exit status, which the follower needs to tell success from failure.
  request.program = setsid;
  request.arguments =
      QStringList{QStringLiteral("--fork"), QStringLiteral("--wait"), program} + arguments;
}

// Follows the start command of one run until it ends, or until the program
// ends (see start_command_owner).
void watch_start_command(const std::shared_ptr<Run> &run, const process::ProcessSpec &request,
                         const QString &runpath, bool remote, const QString &address) {
  // The runner is also the context object of the connection, so the handler goes when the runner
  // does. The weak pointer keeps a follower that can last as long as the computation from holding
  // a deleted run in memory.
  auto *runner = new process::ProcessRunner(start_command_owner());
  const std::weak_ptr<Run> weak = run;
  const QString log_path = request.stdout_file;
  QObject::connect(
      runner, &process::ProcessRunner::finished, runner,
      [runner, weak, runpath, remote, address, log_path](const process::ProcessResult &result) {
        // Deletion is deferred because the runner is still emitting the signal that called this
        // handler.
        runner->deleteLater();
        const std::shared_ptr<Run> r = weak.lock();
        if (!r) return;
        if (result.ok()) return;
        const QString tail = launch_log_tail(log_path);
        // A local command's bad end is logged even when the markers below already settle the run's
        // state and no failure is recorded here.
        if (!remote && result.started)
          logger()->error(
              "{}", ("subprocess error : run_" + pytext::str(r->ID) + " start command ended with " +
                     (result.error.isEmpty() ? QStringLiteral("an error") : result.error))
                        .toStdString());
        // After the scripts have begun, the markers tell the story.
        if (any_marker(runpath) || r->status == QLatin1String("Finished") ||
            r->status == QLatin1String("Failed"))
          return;
        // ssh ends with 255 for its own failures; any other status is the remote command's.
        QString reason;
        // For example, a remote shell ending with 127 gives "could not be started on", while 255
        // gives "ssh to ... failed". A process that crashed or never started has no exit status of
        // the remote command to go by, so it counts as an ssh failure too.
        if (!remote)
          reason = QStringLiteral("the run could not be started : ");
        else if (result.started && !result.crashed && result.exit_code != 255)
          reason =
              QStringLiteral("the run could not be started on ") + address + QStringLiteral(" : ");
        else
          reason = QStringLiteral("ssh to ") + address + QStringLiteral(" failed : ");
        reason += !tail.isEmpty() ? tail : result.error;
        fail_run(*r, reason);
      });
  // Started only after the connection is made, so that even an immediate end reaches the handler.
  runner->start(request);
}

// Throws for what goes wrong before the command is handed over, and run_execution turns that into
// a failed run. Errors of the command itself arrive later, through watch_start_command.
void launch(const std::shared_ptr<Run> &run, const QString &host, const QString &runpath) {
  // The scripts run in the run folder or not at all: a folder gone since its
  // preparation is not made again here.
  if (!QFileInfo(runpath).isDir())
    throw std::runtime_error(("the run folder " + runpath + " is missing").toStdString());
  // Made when the template brought none: launch.log and, for a local run, the shell's redirection
  // to logs/run.log both need the folder.
  const QString logs = QDir(runpath).filePath(QStringLiteral("logs"));
  if (!QFileInfo(logs).isDir() && !QDir().mkpath(logs))
    throw std::runtime_error(("cannot create the folder " + logs).toStdString());
  process::ProcessSpec request;
  request.stdout_file = QDir(logs).filePath(QLatin1String(kLaunchLog));
  // ssh and the shell report their errors on standard error, and launch_log_tail looks for them in
  // this one file.
  request.merge_channels = true;
  request.timeout_ms =
      0;  // the command lasts the whole computation; hangs are caught by the six-hour rule
  const bool remote = !is_local_host(host);
  if (!remote) {
    const QString command = local_start_command(host, run->clean_after_processing);
    logger()->debug("{}", ("starting subprocess : " + command).toStdString());
    // A session of its own: a Ctrl-C or hang-up of the program's terminal
    // does not reach the computation.
    detach_from_follower(request, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // The relative names in the local command (run, cleanChecker, logs/run.log) are resolved from
    // here.
    request.working_directory = runpath;
  } else {
    // The change of folder is part of the command text, since a working directory set here would
    // mean nothing on the other computer.
    const QString command = remote_start_command(remote_run_dir(run->parent_project_name, run->ID),
                                                 host, run->clean_after_processing);
    const process::ProcessSpec ssh =
        cluster::ssh_spec(cluster::ssh_user(), host_address(host), command,
                          cluster::SshOptions{kStartConnectTimeoutS, kStartServerAliveS}, 0);
    // Only the program and arguments of the ssh request are taken over; the output file, merged
    // channels and missing time limit set above stay in force.
    detach_from_follower(request, ssh.program, ssh.arguments);
  }
  watch_start_command(run, request, runpath, remote, host_address(host));
}

}  // namespace

void set_cfg_parameters_writer(CfgParametersWriter writer) {
  cfg_writer() = std::move(writer);
}

// Copies by value, so the worker does not read the configuration while the GUI thread may be
// changing it.
ConfigurationInputs ConfigurationInputs::of(const geometry::Configuration &cfg) {
  ConfigurationInputs in;
  in.pitch = cfg.pitch;
  in.yaw = cfg.yaw;
  in.roll = cfg.roll;
  in.flaps = cfg.flaps;
  in.airbrake = cfg.airbrake;
  in.massflowrates = cfg.massflowrates;
  in.exchangers = cfg.exchangers;
  in.rotors = cfg.rotors;
  in.custom_exports = cfg.custom_exports;
  in.solving_duration = cfg.solving_duration;
  in.speedFactor = cfg.speedFactor;
  in.blockmeshYrotate = cfg.blockmeshYrotate;
  return in;
}

// One value is enough. Zero counts as not set: with speedFactor 0, blockmeshYrotate 0 and no
// solving duration the result is false, and prepare_run_folder writes no cfgParameters.
bool has_own_solving_parameters(const RunRecord &run) {
  return (run.solving_duration && truthy(*run.solving_duration)) ||
         (run.speedFactor && *run.speedFactor != 0) ||
         (run.blockmeshYrotate && *run.blockmeshYrotate != 0);
}

// The result is positional. The run can override index 9 (solving duration), 13 (speedFactor) and
// 14 (blockmeshYrotate); the rest comes from the project, geometry and configuration.
// cfg_reset_data builds a list in the same order, so a change of order or length concerns both.
Json run_cfg_parameters(const StartInputs &in) {
  const project::Project &proj = *in.project;
  const geometry::Geometry &geo = *in.geometry;
  geometry::CommandMixingList command_mixing_list;
  for (const model::Model &m : in.models)
    if (m.parent_project_name == in.run.parent_project_name &&
        m.type == QLatin1String("Command mixing model")) {
      // A mixing model without its values stops the start; leaving it out would export rotations
      // that ignore it without a word.
      if (!m.param_dict.is_object() || !m.param_dict.contains("command_mixing_values"))
        throw std::invalid_argument(
            ("the command mixing model " + m.name + " holds no mixing values").toStdString());
      command_mixing_list.emplace_back(
          m.name, morvix::Command_mixing(m.param_dict.at("command_mixing_values")));
    }
  // Converting 1 unit yields the scale factor to metres, 0.001 for millimetres. The result is
  // empty for an unknown unit, so it is tested before it is dereferenced further down.
  const dorlent::ConversionResult metres =
      dorlent::length_unit_conversion(1, geo.igs_units, QStringLiteral("m"));
  if (!metres)
    throw std::invalid_argument(
        ("the geometry's length unit \"" + geo.igs_units + "\" is not known").toStdString());

  const ConfigurationInputs &cfg = in.configuration;
  const QStringList rotations = geo.export_custom_part_rotations(
      command_angle(cfg.pitch, "pitch"), command_angle(cfg.yaw, "yaw"),
      command_angle(cfg.roll, "roll"), command_angle(cfg.flaps, "flaps"),
      command_angle(cfg.airbrake, "airbrake"), command_mixing_list);
  const QStringList translations = geo.export_custom_part_translations();
  Json rotation_lines = Json::array(), translation_lines = Json::array();
  for (const QString &line : rotations) rotation_lines.push_back(line.toStdString());
  for (const QString &line : translations) translation_lines.push_back(line.toStdString());
  Json cog = Json::array(), holes = Json::array();
  for (double v : geo.center_of_gravity) cog.push_back(v);
  for (const auto &point : geo.hole_detection_points) {
    Json p = Json::array();
    for (double v : point) p.push_back(v);
    holes.push_back(p);
  }
  Json parameters = Json::array();
  parameters.push_back(proj.reference_surface_area);
  parameters.push_back(proj.reference_pitching_length);
  parameters.push_back(proj.reference_yawing_length);
  parameters.push_back(*metres);
  parameters.push_back(proj.detail_size);
  parameters.push_back(geo.type.toStdString());
  parameters.push_back(cog);
  parameters.push_back(holes);
  parameters.push_back(rotation_lines);
  Json solving_duration = Json::array();
  for (const QString &item : cfg.solving_duration) solving_duration.push_back(item.toStdString());
  // The dialog sets the three together; one left unset must not reach the
  // file as a null, so the configuration's value stands in.
  parameters.push_back(in.run.solving_duration && !in.run.solving_duration->is_null()
                           ? *in.run.solving_duration
                           : solving_duration);
  parameters.push_back(proj.meshminLvl.toStdString());
  parameters.push_back(proj.prism_expansion_ratio);
  parameters.push_back(translation_lines);
  parameters.push_back(in.run.speedFactor ? *in.run.speedFactor : cfg.speedFactor);
  parameters.push_back(in.run.blockmeshYrotate ? *in.run.blockmeshYrotate : cfg.blockmeshYrotate);
  return parameters;
}

// The names are checked first, so a bad one throws while an old run folder is still intact. From
// the removal on there is no way back: a failed extraction leaves the run without its former
// folder. The parameter files come last, written over the unpacked template.
void prepare_run_folder(const StartInputs &in) {
  const QString project_folder = safe_path::join(in.data_dir, {in.run.parent_project_name});
  const QString runpath = run_folder_path(in.data_dir, in.run.parent_project_name, in.run.ID);
  if (!is_template_name(in.template_name))
    throw CaseTemplateError(
        ("not a case template name : \"" + in.template_name + "\"").toStdString());

  // exists() follows links and is false for a dangling one, which would still occupy the name, so
  // the link itself is tested as well.
  if (QFileInfo::exists(runpath) || QFileInfo(runpath).isSymLink()) {
    logger()->warn("run path already exist. Directory will be overwritten !");
    remove_existing(runpath);
  }

  // Unpacked into a scratch folder of its own, so that no member can land
  // on the project's files, then moved into place.
  const QString scratch =
      QDir(project_folder).filePath(QStringLiteral(".unpack-run_") + pytext::str(in.run.ID));
  // Leftovers of an interrupted start must not mix with the newly unpacked files.
  if (QFileInfo::exists(scratch)) QDir(scratch).removeRecursively();
  // Cuts the last four characters, so "wing.zip" would give "wing", the name of the top folder to
  // take from the archive.
  const QString top_folder = in.template_name.left(in.template_name.size() - 4);
  const QString unpacked = extract_case_template(QDir(project_folder).filePath(in.template_name),
                                                 scratch, in.template_password, top_folder);
  // Scratch and run folder share the project folder, so this is a rename within one directory
  // tree. The result is kept until the scratch folder is gone, so that the cleanup also happens
  // when the move failed.
  const bool moved = QDir().rename(unpacked, runpath);
  QDir(scratch).removeRecursively();
  if (!moved)
    throw std::runtime_error(
        ("cannot move the unpacked case template to " + runpath).toStdString());

  const QDir run_dir(runpath);
  if (has_own_solving_parameters(in.run)) {
    // Calling an empty std::function would throw std::bad_function_call, whose text would tell the
    // user nothing as a failure reason.
    if (!in.cfg_parameters_writer) throw std::runtime_error("no cfgParameters writer is installed");
    in.cfg_parameters_writer(run_cfg_parameters(in),
                             run_dir.filePath(QStringLiteral("cfgParameters")));
  }

  const ExchangerStrings exchanger_strings =
      compute_exchangers_params(in.run, in.configuration.exchangers, in.models);
  const RotorParams rotors = compute_rotor_params(in.run, in.configuration.rotors, in.models);
  // Positions count all rotors, so the numbers can have gaps: tables for rotors 1 and 3 give
  // rotorCoeffs1 and rotorCoeffs3, with no rotorCoeffs2.
  for (const auto &[position, table] : rotors.tables)
    write_run_file(run_dir.filePath(QStringLiteral("rotorCoeffs") + pytext::str(position)),
                   table.toLocal8Bit());

  write_run_file(run_dir.filePath(QStringLiteral("customMeshingParameters")),
                 custom_meshing_parameters(*in.geometry, in.configuration.massflowrates));
  write_run_file(
      run_dir.filePath(QStringLiteral("customExportsParameters")),
      custom_exports_parameters(run_custom_exports(in.run, in.configuration.custom_exports),
                                wallcount(*in.geometry)));
  write_run_file(
      run_dir.filePath(QStringLiteral("runParameters")),
      run_parameters(in.run, in.template_name, exchanger_strings, rotors.strings, in.CPUspeedCoef));
}

// The text is split at its first colon: "localhost:6" and "localhost" pass, while "localhost:",
// "localhost:0" and "localhost:1:2" do not. Six digits at most keep the count at 999999 or less,
// well within an int. Comparing with '0' and '9' admits ASCII digits only, which QChar::isDigit
// would not ensure.
bool is_valid_host(const QString &host) {
  const int colon = host.indexOf(QLatin1Char(':'));
  if (colon < 0) return cluster::is_valid_address(host);
  const QString cores = host.mid(colon + 1);
  if (cores.isEmpty() || cores.size() > 6) return false;
  for (QChar c : cores)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return cores.toInt() > 0 && cluster::is_valid_address(host.left(colon));
}

// "node1:32" gives "node1"; a text without a colon comes back whole.
QString host_address(const QString &host) {
  return host.section(QLatin1Char(':'), 0, 0);
}

// A plain, case-sensitive text comparison: the computer's own host name or its numeric loopback
// address counts as remote and goes through ssh.
bool is_local_host(const QString &host) {
  return host_address(host) == QLatin1String("localhost");
}

// The script gets the host text whole, core count included, as its first argument.
QString local_start_command(const QString &host, bool clean_after_processing) {
  return QStringLiteral("bash run ") + cluster::shell_quote(host) +
         clean_mode_ending(clean_after_processing);
}

// Joined with '/' whatever the local separator, as the path is read by the remote shell. The
// project name is not checked here; run_execution has already passed it through run_folder_path.
QString remote_run_dir(const QString &project_name, int run_id) {
  return cluster::remote_data_root() + QLatin1Char('/') + project_name + QStringLiteral("/run_") +
         pytext::str(run_id);
}

// The braces put both scripts under the `&&`; without them the `;` would end that list and
// cleanChecker would run even after a failed cd. The shell needs the blank after `{` and the `;`
// before `}`. nohup lets run ignore the hang-up signal when the connection drops.
QString remote_start_command(const QString &run_dir, const QString &host,
                             bool clean_after_processing) {
  // Nothing runs unless the folder is entered: "run" and "cleanChecker" in the
  // login folder would work on whatever lies there.
  return QStringLiteral("cd ") + cluster::shell_quote(run_dir) +
         QStringLiteral(" && { nohup bash run ") + cluster::shell_quote(host) +
         clean_mode_ending(clean_after_processing) + QStringLiteral("; }");
}

// Each follower is a direct child of the owner. One that has ended can linger until its deferred
// deletion, so running() is asked instead of counting the children.
int running_start_commands() {
  QObject *owner = start_command_owner();
  if (!owner) return 0;
  int count = 0;
  for (const auto *runner :
       owner->findChildren<process::ProcessRunner *>(Qt::FindDirectChildrenOnly))
    if (runner->running()) ++count;
  return count;
}

// findChildren returns a list of its own, so the runners can detach from their owner while they
// are being deleted.
void end_start_command_followers() {
  if (QObject *owner = start_command_owner())
    qDeleteAll(owner->findChildren<process::ProcessRunner *>(Qt::FindDirectChildrenOnly));
}

void fail_run(Run &run, const QString &reason) {
  logger()->error(
      "{}", ("run_" + pytext::str(run.ID) + " could not be started : " + reason).toStdString());
  try {
    setToFAILED(run, reason);
  } catch (const std::exception &e) {
    logger()->error(
        "{}",
        ("run_" + pytext::str(run.ID) + " : failure marking failed : ").toStdString() + e.what());
    // Marking on disk failed, so the state is set in memory at least; otherwise the run would stay
    // "Starting" or "Processing".
    run.status = QStringLiteral("Failed");
    run.arrival_time = today_text();
  }
}

// Each path calls finish once: at once for a null run or refused input, otherwise later from the
// watcher's handler. `done` can therefore be called before this function returns. The calling
// thread needs an event loop, through which the watcher's signal arrives.
void run_execution(const std::shared_ptr<Run> &run, const QString &template_name,
                   const QString &host, const project::Project &proj, const geometry::Geometry &geo,
                   const geometry::Configuration &cfg, const ModelList &mdl_list,
                   double CPUspeedCoef, QObject *context,
                   std::function<void(const StartOutcome &)> done) {
  // Becomes null when the context is destroyed, which silences `done`. Passing a null context has
  // the same effect from the start.
  QPointer<QObject> guard(context);
  auto finish = [guard, done](const StartOutcome &outcome) {
    if (guard && done) done(outcome);
  };
  if (!run) {
    finish({false, QStringLiteral("no run")});
    return;
  }
  run->status = QStringLiteral("Starting");
  logger()->info("{}", ("Start processing run : " + pytext::str(run->ID)).toStdString());

  StartInputs in;
  try {
    if (!is_valid_host(host))
      throw std::invalid_argument(
          ("not a valid computer and core count : \"" + host + "\"").toStdString());
    in.data_dir = app().data_dir;
    in.run = run->record();
    in.template_name = template_name;
    in.host = host;
    // The worker shares these copies as const, so later edits of the caller's objects do not reach
    // it.
    in.project = std::make_shared<const project::Project>(proj);
    in.geometry = std::make_shared<const geometry::Geometry>(geo);
    in.configuration = ConfigurationInputs::of(cfg);
    for (const auto &m : mdl_list)
      if (m && m->parent_project_name == run->parent_project_name) in.models.push_back(*m);
    in.CPUspeedCoef = CPUspeedCoef;
    in.template_password = case_template_password();
    in.cfg_parameters_writer = cfg_writer();
    // Fails early, before anything is unpacked, when the run folder's name is unsafe.
    (void)run_folder_path(in.data_dir, run->parent_project_name, run->ID);
  } catch (const std::exception &e) {
    const QString reason = QString::fromUtf8(e.what());
    fail_run(*run, reason);
    finish({false, reason});
    return;
  }

  // Computed before `in` is moved into the worker, since the handler needs the path too.
  const QString runpath = run_folder_path(in.data_dir, run->parent_project_name, run->ID);
  auto *watcher = new QFutureWatcher<QString>();
  const std::weak_ptr<Run> weak = run;
  // Connected before setFuture, so that a worker that ends quickly is not missed.
  QObject::connect(
      watcher, &QFutureWatcherBase::finished, watcher, [watcher, weak, host, runpath, finish] {
        watcher->deleteLater();
        const QString error = watcher->result();
        const std::shared_ptr<Run> r = weak.lock();
        if (!r) {
          finish({false, QStringLiteral("the run was deleted while it was being prepared")});
          return;
        }
        if (!error.isEmpty()) {
          fail_run(*r, error);
          finish({false, error});
          return;
        }
        try {
          // If launch throws, fail_run below replaces this status with the failed one.
          r->status = QStringLiteral("Processing");
          launch(r, host, runpath);
          r->update_status();
        } catch (const std::exception &e) {
          const QString reason = QString::fromUtf8(e.what());
          fail_run(*r, reason);
          finish({false, reason});
          return;
        }
        finish({true, {}});
      });
  // `in` is moved from here and must not be read afterwards.
  watcher->setFuture(QtConcurrent::run([in = std::move(in)]() -> QString {
    try {
      prepare_run_folder(in);
      return {};
    } catch (const std::exception &e) {
      const QString reason = QString::fromUtf8(e.what());
      // An exception with an empty message must not pass for success, which is what an empty text
      // means to the handler.
      return reason.isEmpty() ? QStringLiteral("the run folder could not be prepared") : reason;
    }
  }));
}

}  // namespace run
