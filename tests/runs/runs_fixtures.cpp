/*
 * Builds the surroundings in which queued runs can be tested without a solver or a second machine.
 * A bash script stands in for the solver: it is zipped into a case template with a mode that
 * decides how it ends, and QueueScene registers the project, geometry, configuration and computer
 * that a run refers to by name. Tests then wait on conditions while Qt's event loop goes on, and
 * read the files that the script leaves in the run folder. For remote runs, SshServer starts a
 * private sshd on this machine and points the ssh client at it through environment variables.
 */
#include "runs_fixtures.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include "runs/case_template.h"
#include "runs/command_exec.h"

namespace runs_test {

// In the order CD, CY, CL, Cml, Cmm, Cmn. They are strings because the tests compare the exact
// text that comes back from Results.csv.
const char *const kCoefficients[6] = {"0.0251", "0.0003", "0.4512", "-0.0011", "-0.0345", "0.0007"};
// Paired with the coefficients by index: 224.7 is the total that goes with 0.4512. The tests rely
// on this order.
const char *const kTotals[6] = {"12.5", "0.15", "224.7", "-0.55", "-17.2", "0.35"};

namespace {

// runStatus and Results.csv are written under a temporary name and then renamed, so a reader never
// meets half a file. printf repeats its format while arguments remain, two per row: eight header
// lines are followed by six rows, the first with 0.0251 and 12.5. The PID in host_PID is that of
// the bash running this script, which is the process a forced stop looks for.
const char *const kRunScript = R"RUN(#!/bin/bash
# The case template's run script, as the program sees it: arguments host,
# "null" and the clean mode; markers, progress and results in the run folder.
echo "$@" > run_arguments
printf 'Host=%s\nPID=%s\n' "$1" "$$" > host_PID
touch runSTARTED
rm -f runREADY
status() { printf '%s\n%s\n%s\n' "$1" "$2" "$3" > runStatus.tmp && mv runStatus.tmp runStatus; }
results() {
  {
    for i in 1 2 3 4 5 6 7 8; do printf 'header line %s\n' "$i"; done
    printf 'CD\t%s\tx\ty\t%s\n' @ROWS@
  } > Results.csv.tmp && mv Results.csv.tmp Results.csv
}
status 10 600 "Meshing"
case "$(cat fake_mode)" in
  quick) sleep 0.3; status 95 30 "Solving"; results; sleep 0.3; status 100 0 "Finished"; touch runOK ;;
  slow) sleep 0.5; status 95 30 "Solving"; results; sleep 3; status 100 0 "Finished"; touch runOK ;;
  fail) sleep 0.3; printf 'Error: the solver diverged.' > runFAILED; exit 1 ;;
  hang) status 20 3600 "Solving"; sleep 600 & echo $! > child_PID; wait ;;
esac
)RUN";

// Fills in the result rows as "0.0251 12.5 0.0003 0.15 ...", twelve words for the script's printf.
// The values stand unquoted in the script, so none of them may contain a space or a shell
// character.
QByteArray run_script() {
  QByteArray rows;
  for (int i = 0; i < 6; ++i) rows += QByteArray(kCoefficients[i]) + ' ' + kTotals[i] + ' ';
  QByteArray script(kRunScript);
  script.replace("@ROWS@", rows.trimmed());
  return script;
}

}  // namespace

// Writes the members in the order given, so a folder should be listed before what it holds. An
// empty password gives a plain archive.
void write_zip(const QString &path, const std::vector<ZipMember> &members,
               const QByteArray &password) {
  archive *a = archive_write_new();
  archive_write_set_format_zip(a);
  // libarchive takes these settings after the format has been chosen and before the file is
  // opened, so this block cannot move.
  if (!password.isEmpty()) {
    archive_write_set_options(a, "zip:encryption=zipcrypt");
    archive_write_set_passphrase(a, password.constData());
  }
  archive_write_open_filename(a, QFile::encodeName(path).constData());
  for (const ZipMember &m : members) {
    archive_entry *e = archive_entry_new();
    archive_entry_set_pathname(e, m.path.toUtf8().constData());
    archive_entry_set_perm(e, m.permissions);
    if (m.kind == ZipMember::folder) {
      archive_entry_set_filetype(e, AE_IFDIR);
      archive_entry_set_size(e, 0);
      archive_write_header(a, e);
    } else if (m.kind == ZipMember::symlink) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_symlink(e, m.data.constData());
      archive_entry_set_size(e, 0);
      archive_write_header(a, e);
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      // The size goes into the entry's header, which is written before the data, so it must match
      // the bytes that follow.
      archive_entry_set_size(e, m.data.size());
      archive_write_header(a, e);
      archive_write_data(a, m.data.constData(), m.data.size());
    }
    archive_entry_free(e);
  }
  // Closing writes the zip's central directory; without it the file could not be read as an
  // archive.
  archive_write_close(a);
  archive_write_free(a);
}

// The members lie under one top folder named after the version, such as "template-v53/". The logs
// folder has to be there because the start command redirects into logs/run.log, and fake_mode is
// the file in which the script looks up how to behave.
std::vector<ZipMember> template_members(int version, TemplateMode mode) {
  const QString top = QStringLiteral("template-v") + QString::number(version) + QLatin1Char('/');
  // These words must match the cases in the script; with an unknown word it would set its first
  // status and end without a result.
  const char *mode_text = mode == TemplateMode::quick  ? "quick"
                          : mode == TemplateMode::slow ? "slow"
                          : mode == TemplateMode::fail ? "fail"
                                                       : "hang";
  return {
      {top, {}, ZipMember::folder, 0755},
      {top + "logs/", {}, ZipMember::folder, 0755},
      {top + "run", run_script(), ZipMember::file, 0755},
      {top + "cleanChecker", "#!/bin/bash\necho done > cleanChecker.done\n", ZipMember::file, 0755},
      {top + "runREADY", " ", ZipMember::file, 0644},
      {top + "fake_mode", mode_text, ZipMember::file, 0644},
      {top + "cfgParameters", "from the template\n", ZipMember::file, 0644},
  };
}

// Returns only the file name, which is what a Project stores as its template; the folder is known
// from the project.
QString make_case_template(const QString &project_folder, int version, TemplateMode mode) {
  QDir().mkpath(project_folder);
  const QString name =
      QStringLiteral("template-v") + QString::number(version) + QStringLiteral(".zip");
  write_zip(QDir(project_folder).filePath(name), template_members(version, mode),
            run::case_template_password());
  return name;
}

// qWaitFor() processes Qt events between checks, so timers and queued callbacks of the code under
// test go on. A plain sleep would block the very work being waited for. The condition runs many
// times and must bear that.
bool wait_until(const std::function<bool()> &condition, int timeout_ms) {
  return QTest::qWaitFor(condition, timeout_ms);
}

// Reads the state letter from /proc. Zombies (Z) and dead processes (X) count as gone, since a
// killed process keeps its entry until its parent reaps it.
bool process_alive(long long pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  // The process name stands in brackets and may itself contain spaces or brackets, so the last one
  // is searched. In "412 (sleep) Z 1" it is at index 10 and the state at 12, so the answer is
  // false.
  const int close = text.lastIndexOf(')');
  return close > 0 && close + 2 < text.size() && text.at(close + 2) != 'Z' &&
         text.at(close + 2) != 'X';
}

std::shared_ptr<project::Project> make_project(const QString &name, const QString &template_name) {
  return std::make_shared<project::Project>(name, QStringLiteral("NS_3D_SA"), QString(), Json(1.5),
                                            Json(0.3), Json(2.0), Json(5), template_name);
}

// The refinements come in a fixed order: five levels, the prism steps, then five layer counts,
// with empty lists where no part is assigned. The unit "mm" is what a run's cfgParameters show as
// 0.001.
std::shared_ptr<geometry::Geometry> make_geometry(const QString &project, const QString &name) {
  Json refinements = Json::array();
  for (const char *level : {"force-refine-lvl10", "force-refine-lvl11", "force-refine-lvl12",
                            "force-refine-lvl13", "force-refine-lvl14"})
    refinements.push_back(Json::array({level, Json::array()}));
  refinements.push_back(Json::array({"prism-steps", 1}));
  for (const char *layers : {"prism-layers_20", "prism-layers_15", "prism-layers_10",
                             "prism-layers_2", "prism-layers_0"})
    refinements.push_back(Json::array({layers, Json::array()}));
  const Json parts = Json::array({Json::array({"wing.igs", "wing", true, "Airtight surface"})});
  return std::make_shared<geometry::Geometry>(
      name, QStringLiteral("3D"), QString(), project, parts, Json::array(), Json::array(),
      Json::array(), QStringLiteral("mm"), std::vector<double>{0.1, 0, 0},
      std::vector<std::vector<double>>{{0, 0, 0}}, refinements);
}

// Project and geometry are given by name, so the caller must use the names under which those
// objects are registered.
std::shared_ptr<geometry::Configuration> make_configuration(const QString &project,
                                                            const QString &geometry,
                                                            const QString &name) {
  auto cfg =
      std::make_shared<geometry::Configuration>(name, QStringLiteral("3D"), project, geometry);
  cfg->pitch = cfg->yaw = cfg->roll = cfg->flaps = cfg->airbrake = 0.0;
  return cfg;
}

// The process ID keeps test programs that run side by side apart, and the random part tells names
// within one process apart, as in "Wing_4120_583".
QString unique_project_name(const QString &stem) {
  return stem + QLatin1Char('_') + QString::number(QCoreApplication::applicationPid()) +
         QLatin1Char('_') + QString::number(QRandomGenerator::global()->bounded(100000));
}

namespace {

// True when this process may give a child a private mount namespace.
bool can_unshare_mounts() {
  // Tries the real operation on a harmless command, because being root is not enough: a container
  // or chroot can still refuse it.
  process::ProcessSpec probe;
  probe.program = QStringLiteral("unshare");
  probe.arguments = {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                     QStringLiteral("private"), QStringLiteral("true")};
  probe.timeout_ms = 10'000;
  return process::run_process(probe).ok();
}

}  // namespace

// Works through the requirements in turn and returns at the first one that fails, leaving the
// reason in skip_reason_. The reason is empty only after a real login has worked, so tests can use
// it to decide whether to skip.
SshServer::SshServer() {
  const QString sshd = QStringLiteral("/usr/sbin/sshd");
  if (geteuid() != 0) {
    skip_reason_ = QStringLiteral("the sshd fixture needs root");
    return;
  }
  if (!QFileInfo(sshd).isExecutable() ||
      QStandardPaths::findExecutable(QStringLiteral("ssh")).isEmpty()) {
    skip_reason_ = QStringLiteral("sshd or ssh is not installed");
    return;
  }
  if (!temporary_.isValid()) {
    skip_reason_ = QStringLiteral("no temporary folder for sshd");
    return;
  }
  folder_ = temporary_.filePath(QStringLiteral("sshd"));
  const QString remote_root = temporary_.filePath(QStringLiteral("remote-root"));
  QDir().mkpath(remote_root);
  remote_root_.emplace("NIMBREL_REMOTE_ROOT", remote_root.toUtf8());
  // sshd wants its privilege-separation folder /run/sshd: when the machine
  // has none, it gets one on a /run of its own instead of the machine's.
  bool own_run = !QFileInfo(QStringLiteral("/run/sshd")).isDir();
  // Preferred is a private /run that vanishes with the process. Only where that is refused is the
  // folder made on the machine itself.
  if (own_run && !can_unshare_mounts()) {
    // A chroot cannot make / private: sshd then gets the folder its own
    // package would make, left in place as the system's sshd leaves it.
    if (!QDir().mkpath(QStringLiteral("/run/sshd"))) {
      skip_reason_ = QStringLiteral(
          "sshd needs /run/sshd, which cannot be made, nor a private mount namespace");
      return;
    }
    // mkpath() is subject to the umask, so the mode 0755 is set explicitly.
    QFile::setPermissions(QStringLiteral("/run/sshd"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The folder exists now, so sshd can be started directly, without unshare.
    own_run = false;
  }
  const QString user = cluster::ssh_user();
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Gives a port from 20000 to 59999. It is not tested for being free: if it is taken, sshd
    // exits and the next attempt draws another.
    port_ = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(40000));
    process::ProcessSpec prepare;
    prepare.program = QStringLiteral("bash");
    prepare.arguments = {QStringLiteral(NIMBREL_FAKES_DIR "/sshd/make_sshd_config.sh"), folder_,
                         QString::number(port_)};
    const process::ProcessResult prepared = process::run_process(prepare);
    // Ends the whole setup instead of trying again, and passes on the script's own error text.
    if (!prepared.ok()) {
      skip_reason_ = QStringLiteral("cannot prepare sshd: ") + QString::fromUtf8(prepared.std_err);
      return;
    }
    // The port changes with each attempt, so the client's configuration has to be rewritten before
    // the login is tried.
    write_client_config(false);
    server_ = std::make_unique<process::ProcessRunner>();
    process::ProcessSpec serve;
    // -D keeps sshd in the foreground, so that the runner holds the real process and can end it;
    // -e sends its log to stderr.
    const QStringList sshd_arguments = {QStringLiteral("-D"), QStringLiteral("-e"),
                                        QStringLiteral("-f"),
                                        QDir(folder_).filePath(QStringLiteral("sshd_config"))};
    if (own_run) {
      // unshare and sh exec in turn: the process stays sshd itself.
      serve.program = QStringLiteral("unshare");
      // The tmpfs covers /run inside the new mount namespace only. With sh -c the first word after
      // the script becomes $0, here the path of sshd, and the rest become "$@", so the final exec
      // starts sshd with its usual arguments.
      serve.arguments =
          QStringList{QStringLiteral("--mount"),
                      QStringLiteral("--propagation"),
                      QStringLiteral("private"),
                      QStringLiteral("--"),
                      QStringLiteral("sh"),
                      QStringLiteral("-c"),
                      QStringLiteral("mount -n -t tmpfs -o mode=0755 nimbrel-run /run && "
                                     "mkdir -m 0755 /run/sshd && exec \"$0\" \"$@\""),
                      sshd} +
          sshd_arguments;
    } else {
      serve.program = sshd;
      serve.arguments = sshd_arguments;
    }
    // Half an hour: the limit covers the server's whole life, not just its start, so it must
    // outlast the tests that use it.
    serve.timeout_ms = 1'800'000;
    server_->start(serve);
    const QDeadlineTimer deadline(10'000);
    // Also ends when sshd has exited, as it does on a port in use, instead of sitting out the 10
    // seconds.
    while (!deadline.hasExpired() && server_->running()) {
      process::ProcessSpec probe =
          cluster::ssh_spec(user, QStringLiteral("127.0.0.1"), QStringLiteral("true"),
                            cluster::SshOptions{2, 0}, 5'000);
      // A full login that runs a command, so keys, configuration and port are all proven, not just
      // an open socket.
      if (process::run_process(probe).ok()) {
        // An earlier attempt may have left its reason here.
        skip_reason_.clear();
        return;
      }
      QTest::qWait(100);
    }
    // Stands only if this was the last attempt; a later success clears it. The server is ended
    // before the next one takes its place.
    skip_reason_ = QStringLiteral("sshd did not answer on 127.0.0.1");
    server_.reset();
  }
}

// Ends sshd before any member is destroyed, so its folder is still there while it shuts down.
SshServer::~SshServer() {
  server_.reset();
}

// Chooses between the key that the server accepts and a stranger's. IdentitiesOnly keeps keys from
// an ssh agent out; otherwise one of them could be offered in place of the chosen key. The
// separate known_hosts file leaves the user's own untouched.
void SshServer::write_client_config(bool refused) {
  const QString key =
      QDir(folder_).filePath(refused ? QStringLiteral("id_stranger") : QStringLiteral("id_user"));
  const QString config = QDir(folder_).filePath(QStringLiteral("client_config"));
  QFile file(config);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    // The two paths go into one arg() call, so a "%3" inside the first path would not be taken for
    // a placeholder.
    file.write(QStringLiteral("Host 127.0.0.1\n  Port %1\n  IdentityFile %2\n  IdentitiesOnly yes\n"
                              "  UserKnownHostsFile %3\n  LogLevel ERROR\n")
                   .arg(port_)
                   .arg(key, QDir(folder_).filePath(QStringLiteral("known_hosts")))
                   .toUtf8());
  }
  qputenv("NIMBREL_SSH_CONFIG", config.toUtf8());
}

// ssh reads its configuration at each start, so the change holds from the next connection on and
// sshd need not be restarted.
void SshServer::use_refused_key(bool refused) {
  write_client_config(refused);
}

// Makes the project's remote folder and its local one the same directory, so what a remote run
// writes is at once visible locally. Returns false if the root or the link cannot be made.
bool SshServer::link_project(const QString &project_name, const QString &project_folder) {
  const QString root = cluster::remote_data_root();
  if (!QFileInfo(root).isDir() && !QDir().mkpath(root)) return false;
  const QString link = QDir(root).filePath(project_name);
  // Removes a link left from before, not the folder it points to; QFile::link() would fail on an
  // existing name.
  QFile::remove(link);
  return QFile::link(project_folder, link);
}

}  // namespace runs_test

#include "core/AppState.h"
#include "runs/Computer.h"
#include "runs/Run.h"

namespace runs_test {

// Creates the project folder on disk and puts one project, geometry, configuration and computer
// into the state. The names "G" and "C" are the ones queue_run() uses, so they must be changed
// together.
QueueScene::QueueScene(AppState &state_, const QString &name, TemplateMode mode,
                       const QString &address, int cores, bool with_template)
    : state(state_), project_name(name) {
  project_folder = QDir(state.data_dir).filePath(name);
  QDir().mkpath(project_folder);
  // Without a template the project still names template-v53.zip, but no such file exists, which is
  // how tests provoke a failed start.
  const QString template_name = with_template ? make_case_template(project_folder, 53, mode)
                                              : QStringLiteral("template-v53.zip");
  project = make_project(name, template_name);
  geometry = make_geometry(name, "G");
  configuration = make_configuration(name, "G", "C");
  computer = std::make_shared<cluster::Computer>(address, cores, "Idle", true);
  state.project_list.push_back(project);
  state.geometry_list.push_back(geometry);
  state.configuration_list.push_back(configuration);
  state.computer_list.push_back(computer);
}

// Enters the run both in the run list and in the queue, since the dispatcher works from the state
// and not from the scene. The scene's project, "G" and "C" are passed as names.
std::shared_ptr<run::Run> QueueScene::queue_run(int id) {
  auto r = std::make_shared<run::Run>(id, project_name, "G", "C", 30.0, 2.5);
  r->status = QStringLiteral("Queued");
  state.run_list.push_back(r);
  // Positions count from 1: with two runs already queued, the new one gets 3.
  state.queue_list.emplace_back(r, static_cast<int>(state.queue_list.size()) + 1);
  return r;
}

QString QueueScene::run_folder(int id) const {
  return QDir(project_folder).filePath(QStringLiteral("run_") + QString::number(id));
}

// Gives 0 when the file or the line is missing, and also when the number cannot be read, as with
// "PID=12a". Callers must therefore check the value before they signal it.
long long host_pid_of(const QString &run_folder) {
  QFile file(QDir(run_folder).filePath(QStringLiteral("host_PID")));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : file.readAll().split('\n'))
    if (line.startsWith("PID=")) return line.mid(4).trimmed().toLongLong();
  // Reached when the script has not written its PID line yet, so a 0 can turn into a real PID on a
  // later call.
  return 0;
}

}  // namespace runs_test
