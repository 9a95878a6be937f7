#pragma once
// Test fixtures of the run component: a case-template archive whose scripts
// behave as the real ones do towards the program, a throw-away sshd on the
// loopback address, and small data objects.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Json.h"
#include "core/Project.h"
#include "core/process.h"
#include "support/test_support.h"

namespace runs_test {

struct ZipMember {
  enum Kind { file, folder, symlink };
  QString path;
  QByteArray data;  // content, or the link target
  Kind kind = file;
  int permissions = 0644;
};

// Writes a zip archive of `members`, encrypted with `password` when it is not empty.
void write_zip(const QString &path, const std::vector<ZipMember> &members,
               const QByteArray &password);

// How the fake "run" script behaves.
enum class TemplateMode {
  quick,  // runSTARTED, progress, Results.csv, runOK within a second
  slow,   // as quick, but stays about 3 s at 95 % ("Processing") first
  fail,   // runSTARTED, then runFAILED
  hang,   // runSTARTED, progress, then a child process that sleeps until killed
};

// The members of "template-v<version>.zip": folder template-v<version> with
// "run", "cleanChecker", "runREADY", "logs/" and "fake_mode".  "run" writes
// host_PID ("Host=" its first argument, "PID=" its process), its arguments to
// "run_arguments", runSTARTED (then removes runREADY), "runStatus", and by
// mode "Results.csv" and "runOK" or "runFAILED"; in hang mode its child's
// process number goes to "child_PID".  "cleanChecker" writes "cleanChecker.done".
std::vector<ZipMember> template_members(int version, TemplateMode mode);
// Writes that archive into `project_folder` with the program's template
// password; returns its file name.
QString make_case_template(const QString &project_folder, int version, TemplateMode mode);

// The coefficients and totals the fake "Results.csv" holds (lines 9 to 14).
extern const char *const kCoefficients[6];
extern const char *const kTotals[6];

// Waits, processing events, until `condition` holds or `timeout_ms` passed.
bool wait_until(const std::function<bool()> &condition, int timeout_ms = 15'000);

// True while the process exists and is not a zombie.
bool process_alive(long long pid);

// A Navier-Stokes project, a 3-D geometry with one airtight surface and
// eleven refinements, and a configuration of it, as the forms make them.
std::shared_ptr<project::Project> make_project(const QString &name, const QString &template_name);
std::shared_ptr<geometry::Geometry> make_geometry(const QString &project, const QString &name);
std::shared_ptr<geometry::Configuration> make_configuration(const QString &project,
                                                            const QString &geometry,
                                                            const QString &name);

// A throw-away OpenSSH server on 127.0.0.1 and a free high port, accepting
// the fixture's user key for the current account.  While the object lives, the
// client configuration is installed through NIMBREL_SSH_CONFIG and the
// cluster's shared storage is a folder of its own (NIMBREL_REMOTE_ROOT); all of
// it lies in one temporary folder.  sshd runs in a private mount namespace
// whose /run holds its privilege-separation folder, so nothing is left in /run.
class SshServer {
 public:
  SshServer();
  ~SshServer();
  // Empty when the server runs; otherwise why the tests must skip.
  QString skip_reason() const { return skip_reason_; }
  int port() const { return port_; }
  QString folder() const { return folder_; }
  // Makes the client offer a key that the server refuses (true) or the accepted one.
  void use_refused_key(bool refused);
  // Makes <remote root>/<project> lead to `project_folder` (a link).
  bool link_project(const QString &project_name, const QString &project_folder);

 private:
  void write_client_config(bool refused);
  QString skip_reason_;
  QTemporaryDir temporary_;
  QString folder_;
  int port_ = 0;
  test_support::ScopedEnv config_{"NIMBREL_SSH_CONFIG", std::nullopt};
  std::optional<test_support::ScopedEnv> remote_root_;
  std::unique_ptr<process::ProcessRunner> server_;
};

// A project name that no parallel test uses (the remote root is shared).
QString unique_project_name(const QString &stem);

}  // namespace runs_test

namespace run {
class Run;
}
namespace cluster {
class Computer;
}

namespace runs_test {

// A project "name" with a case template, a geometry "G", a configuration "C",
// queued runs and one computer, all in app()'s lists.
struct QueueScene {
  QueueScene(AppState &state, const QString &project_name, TemplateMode mode,
             const QString &address = "localhost", int cores = 4, bool with_template = true);
  std::shared_ptr<run::Run> queue_run(int id);
  QString run_folder(int id) const;
  AppState &state;
  QString project_name;
  QString project_folder;
  std::shared_ptr<project::Project> project;
  std::shared_ptr<geometry::Geometry> geometry;
  std::shared_ptr<geometry::Configuration> configuration;
  std::shared_ptr<cluster::Computer> computer;
};

// The process number a run's "host_PID" names (0 when there is none yet).
long long host_pid_of(const QString &run_folder);

}  // namespace runs_test
