// The computer status probe: binding to runs, the six-hour rule, loads.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/AppState.h"
#include "core/process.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/command_exec.h"
#include "runs/computer_probe.h"
#include "runs/run_component.h"
#include "runs_fixtures.h"
#include "support/test_support.h"

namespace {

using test_support::read_file;
using test_support::write_file;

// Records what a logger writes while alive: "WARNING text" lines and the like.
class LogLines {
 public:
  // The ring buffer keeps the latest 200 messages. The sink's own level is trace, so it drops
  // nothing that the logger lets through.
  explicit LogLines(journex::Logger logger)
      : logger_(std::move(logger)),
        sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(200)) {
    sink_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  // The logger outlives this object, so the sink has to be taken out again or it would go on
  // collecting messages from later tests.
  ~LogLines() {
    auto &sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  // Messages come oldest first. Every level other than warn is marked OTHER, so a test can tell a
  // warning from the same text logged at another level. The payload is a view without a guaranteed
  // terminator, hence the explicit size.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto &msg : sink_->last_raw())
      out.push_back((msg.level == spdlog::level::warn ? "WARNING " : "OTHER ") +
                    std::string(msg.payload.data(), msg.payload.size()));
    return out;
  }

 private:
  journex::Logger logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

class ComputerProbe : public ::testing::Test {
 protected:
  // The list and the caller share the same run object, so a test can look at r->status after a
  // binding pass and see what the pass did to it.
  std::shared_ptr<run::Run> add_run(const QString &project, int id, const QString &status) {
    auto r = std::make_shared<run::Run>(id, project, "G", "C", 30.0);
    r->status = status;
    state.state().run_list.push_back(r);
    return r;
  }
  // Gives the run's folder as data folder/project/run_id, the place where the marker files of a
  // run are written for these tests.
  QString folder(const QString &project, int id) const {
    return QDir(state.data_dir()).filePath(project + "/run_" + QString::number(id));
  }
  // Moves the file's modification time the given number of seconds into the past; this stands in
  // for waiting hours. setFileTime needs an open file. A failed ASSERT leaves only this helper,
  // not the calling test.
  void age(const QString &file, qint64 seconds) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                              QFileDevice::FileModificationTime));
  }
  // Runs the binding step alone against the current run list and data folder, so these tests need
  // neither a load reading nor ssh.
  void bind(cluster::Computer &c) {
    cluster::update_run_binding(c, state.state().run_list, state.data_dir());
  }
  test_support::ScopedAppState state;
};

TEST(ProcessingTarget, ReadsProjectAndRun) {
  // The project name itself contains _run_, so the split has to be at the last part: a_run_b/run_3
  // gives project a_run_b and id 3.
  auto t = cluster::processing_target("Processing a_run_b/run_3");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->project, "a_run_b");
  EXPECT_EQ(t->run_id, 3);
  EXPECT_FALSE(cluster::processing_target("Processing"));
  // An id that is not a number gives an empty result, the same as a status with no target at all.
  EXPECT_FALSE(cluster::processing_target("Processing Wing/run_x"));
}

TEST(HangMessage, IsTheSpecifiedText) {
  const QString text = QString::fromLatin1(cluster::kHangMessage);
  // The length and the run of 23 spaces are pinned because the text is written to runFAILED byte
  // for byte.
  EXPECT_EQ(text.size(), 208);
  EXPECT_TRUE(text.endsWith("restarted. "));
  EXPECT_TRUE(text.contains("abruptly." + QString(23, ' ') + "This can happen"));
}

TEST_F(ComputerProbe, AnEndedRunFreesTheComputer) {
  for (const char *status : {"Finished", "Failed"}) {
    // The list is emptied on each pass so that exactly one Wing/run_7, with the status under test,
    // is there to be found.
    state.state().run_list.clear();
    add_run("Wing", 7, status);
    cluster::Computer c("localhost", 4, "Processing Wing/run_7");
    bind(c);
    EXPECT_EQ(c.status, "Idle") << status;
  }
}

TEST_F(ComputerProbe, AVanishedRunFreesTheComputer) {
  // Two near misses: run_70 begins with the wanted run_7, and the other project has the right id.
  // Project and whole id must both match, so neither keeps the computer busy.
  add_run("Wing", 70, "Processing");
  add_run("Other", 7, "Processing");
  cluster::Computer c("localhost", 4, "Processing Wing/run_7");
  bind(c);
  EXPECT_EQ(c.status, "Idle");
}

TEST_F(ComputerProbe, ARunningRunKeepsTheComputer) {
  add_run("a_run_b", 3, "Processing");
  // The file has just been written, so its age is far below the six-hour limit.
  write_file(folder("a_run_b", 3) + "/runStatus", "50\n600\nSolving\n");
  cluster::Computer c("localhost", 4, "Processing a_run_b/run_3");
  bind(c);
  EXPECT_EQ(c.status, "Processing a_run_b/run_3");
}

TEST_F(ComputerProbe, SixHourRuleFailsAHungRun) {
  auto r = add_run("Wing", 7, "Processing");
  write_file(folder("Wing", 7) + "/runStatus", "50\n600\nSolving\n");
  write_file(folder("Wing", 7) + "/runSTARTED", " ");
  // 6 * 3600 + 60 is 21660 seconds, one minute past the limit of 21600.
  age(folder("Wing", 7) + "/runStatus", 6 * 3600 + 60);
  cluster::Computer c("localhost", 4, "Processing Wing/run_7");
  bind(c);
  // Three things happen in one pass: the computer becomes free, runFAILED gets the message and the
  // runSTARTED marker goes.
  EXPECT_EQ(c.status, "Idle");
  EXPECT_EQ(read_file(folder("Wing", 7) + "/runFAILED"), QByteArray(cluster::kHangMessage));
  EXPECT_FALSE(QFileInfo::exists(folder("Wing", 7) + "/runSTARTED"));
  EXPECT_EQ(r->status, "Processing");  // its own poll fails it
}

TEST_F(ComputerProbe, SixHourRuleLeavesRecentOrEndedRuns) {
  add_run("Wing", 7, "Processing");
  write_file(folder("Wing", 7) + "/runStatus", "50\n600\nSolving\n");
  // 21540 seconds, one minute short of the limit, so the run still counts as alive.
  age(folder("Wing", 7) + "/runStatus", 6 * 3600 - 60);
  cluster::Computer c("localhost", 4, "Processing Wing/run_7");
  bind(c);
  EXPECT_EQ(c.status, "Processing Wing/run_7");
  // Now the age is past the limit, but the runOK file written next marks the run as ended and
  // keeps the rule from failing it. The computer stays bound because the run's status in the list
  // is still Processing.
  age(folder("Wing", 7) + "/runStatus", 7 * 3600);
  write_file(folder("Wing", 7) + "/runOK", " ");
  bind(c);
  EXPECT_EQ(c.status, "Processing Wing/run_7");
  EXPECT_FALSE(QFileInfo::exists(folder("Wing", 7) + "/runFAILED"));
}

TEST_F(ComputerProbe, HostPIDBindsAnIdleComputer) {
  add_run("Wing", 1, "Finished");
  add_run("Wing", 2, "Starting");
  // This run names the right host but is Finished, so it must not win over run 2.
  write_file(folder("Wing", 1) + "/host_PID", "Host=10.0.0.7:4\nPID=10\n");
  // The match is in the second Host line, after one for another machine. Only the address is
  // compared: the 8 after the colon differs from the computer's 4 and the run is bound all the
  // same.
  write_file(folder("Wing", 2) + "/host_PID", "Host=10.0.0.9:4\nPID=11\nHost=10.0.0.7:8\n");
  cluster::Computer c("10.0.0.7", 4, "Idle");
  bind(c);
  EXPECT_EQ(c.status, "Processing Wing/run_2");
}

TEST_F(ComputerProbe, TheLocalHostNameMeansLocalhost) {
  add_run("Wing", 2, "Processing");
  // A run may record the machine's real name while the computer is listed as localhost; the two
  // have to be treated as one. The starting status also shows that an Unreachable computer can be
  // bound, not just an Idle one.
  write_file(folder("Wing", 2) + "/host_PID",
             ("Host=" + cluster::local_host_name() + ":6\nPID=11\n").toUtf8());
  cluster::Computer c("localhost", 4, "Unreachable");
  bind(c);
  EXPECT_EQ(c.status, "Processing Wing/run_2");
}

TEST_F(ComputerProbe, HostPIDWithoutHostBindsNothing) {
  add_run("Wing", 2, "Processing");
  write_file(folder("Wing", 2) + "/host_PID", "PID=11\n");
  cluster::Computer c("localhost", 4, "Idle");
  bind(c);
  EXPECT_EQ(c.status, "Idle");
}

TEST_F(ComputerProbe, TheLocalComputerIsMeasuredAndNeverUnreachable) {
  auto c = std::make_shared<cluster::Computer>("localhost", 4);
  QObject context;
  bool done = false;
  // The outcome is announced through the callback, so the computer may be read only after done is
  // set.
  cluster::update_status(c, {}, &context, [&] { done = true; });
  ASSERT_TRUE(runs_test::wait_until([&] { return done; }));
  EXPECT_EQ(c->status, "Idle");
  // A running machine always uses some memory, so a value above zero shows that a reading was
  // really taken. The processor load can honestly be zero and is not checked here.
  EXPECT_GT(c->RAM_load, 0.0);
  EXPECT_LE(c->RAM_load, 100.0);
}

TEST_F(ComputerProbe, AnUnanswerableRemoteComputerIsUnreachable) {
  // A refused connection on the loopback address (nothing on port 1).
  write_file(state.data_dir() + "/ssh_config", "Host 127.0.0.1\n  Port 1\n");
  const test_support::ScopedEnv config("NIMBREL_SSH_CONFIG",
                                       (state.data_dir() + "/ssh_config").toUtf8());
  // The numeric loopback address is probed through ssh, unlike the name localhost, which is why a
  // refused connection can make it Unreachable.
  auto c = std::make_shared<cluster::Computer>("127.0.0.1", 4, "Idle");
  // Starting from 50 makes the zeros below meaningful: they show that a failed probe clears old
  // loads.
  c->CPU_load = c->RAM_load = 50;
  QObject context;
  bool done = false;
  cluster::update_status(c, {}, &context, [&] { done = true; });
  ASSERT_TRUE(runs_test::wait_until([&] { return done; }));
  EXPECT_EQ(c->status, "Unreachable");
  EXPECT_EQ(c->CPU_load, 0.0);
  EXPECT_EQ(c->RAM_load, 0.0);
}

TEST_F(ComputerProbe, AnInvalidAddressNeverReachesSsh) {
  const QString witness = state.data_dir() + "/pwned";
  // If this text got to ssh as an argument, it would be read as an option and run touch.
  // Unreachable alone could also come from a failed connection, so the absent witness file is the
  // real proof.
  auto c = std::make_shared<cluster::Computer>("-oProxyCommand=touch " + witness, 4, "Idle");
  QObject context;
  bool done = false;
  cluster::update_status(c, {}, &context, [&] { done = true; });
  ASSERT_TRUE(runs_test::wait_until([&] { return done; }));
  EXPECT_EQ(c->status, "Unreachable");
  EXPECT_FALSE(QFileInfo::exists(witness));
}

TEST(LoadOutput, TwoNumbersOrNothing) {
  // The order matters: the first line is the memory load and the second the processor load.
  auto reading = cluster::parse_load_output("37.5\n12.25\n");
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->RAM_load, 37.5);
  EXPECT_EQ(reading->CPU_load, 12.25);
  // One number alone is refused, so a reading is either complete or missing.
  EXPECT_FALSE(cluster::parse_load_output("37.5"));
  EXPECT_FALSE(cluster::parse_load_output("37.5\nabc\n"));
  EXPECT_FALSE(cluster::parse_load_output("\xff\xfe\n1\n"));
}

// The probe's command, run by the shell as ssh would run it: it reads the
// memory use /proc/meminfo gives (Python's reading is the reference), a CPU
// load, and it runs in the program folder, whatever that folder's name.
TEST(LoadCommand, RunsTheScriptInTheProgramFolder) {
  QTemporaryDir dir;
  // The space and the apostrophe in the name would break the command if the folder were not
  // quoted.
  const QString program_dir = dir.filePath("my app's folder");
  ASSERT_TRUE(QDir().mkpath(program_dir));
  const QString command = cluster::load_command(program_dir);
  // The command text can be continued, so pwd -P is added to print the working folder as a third
  // line after the two loads.
  const QByteArray out = cluster::shell_exec(command + " pwd -P");
  const QList<QByteArray> lines = out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  EXPECT_EQ(QString::fromUtf8(lines[2]), QDir(program_dir).canonicalPath());
  // Only the first two lines go to the parser; the third is the folder.
  const auto reading = cluster::parse_load_output(lines[0] + '\n' + lines[1] + '\n');
  ASSERT_TRUE(reading) << out.toStdString();
  // The reference is the share of memory not available: with MemTotal 16000 and MemAvailable 4000
  // it gives 100 - 25 = 75.
  const QByteArray expected = test_support::run_python(
      "import re\n"
      "m = dict(re.findall(r'^(\\w+):\\s+(\\d+)', open('/proc/meminfo').read(), re.M))\n"
      "print(100 - 100 * int(m['MemAvailable']) / int(m['MemTotal']))\n");
  ASSERT_FALSE(expected.isEmpty());
  // Memory use moves a little between the two readings.
  EXPECT_NEAR(reading->RAM_load, expected.trimmed().toDouble(), 3.0);
  EXPECT_GE(reading->CPU_load, 0.0);
  EXPECT_LE(reading->CPU_load, 100.0);
}

// The shells' own wordings, from the shells themselves where they are installed.
TEST(MissingCommands, ReadsEveryShellsWording) {
  // /bin/sh may be a different shell from bash, with its own wording for the same error.
  for (const char *shell : {"/bin/bash", "/bin/sh"}) {
    process::ProcessSpec request;
    request.program = shell;
    // The first name is used twice but expected once, and the names come back in the order they
    // first failed.
    request.arguments = {"-c", "nimbrel_no_such_a; echo x; nimbrel_no_such_b; nimbrel_no_such_a"};
    const process::ProcessResult result = process::run_process(request);
    ASSERT_TRUE(result.started) << shell;
    EXPECT_EQ(cluster::missing_commands(result.std_err),
              QStringList({"nimbrel_no_such_a", "nimbrel_no_such_b"}))
        << shell << ": " << result.std_err.toStdString();
  }
  // zsh puts the name after the words command not found, while the other shells put it before
  // them, so both positions must be understood.
  EXPECT_EQ(cluster::missing_commands("zsh:1: command not found: bc\n"), QStringList{"bc"});
  EXPECT_EQ(cluster::missing_commands("sh: bc: not found\n"), QStringList{"bc"});
  // These errors have the same colon-separated look but name no missing command, so they must give
  // an empty list.
  EXPECT_TRUE(
      cluster::missing_commands("bash: line 1: cd: /opt/x: No such file or directory\n"
                                "ssh: connect to host 127.0.0.1 port 1: Connection refused\n")
          .isEmpty());
}

// A stand-in ssh runs the load script here, with a PATH that lacks bc.
TEST_F(ComputerProbe, AMissingCommandIsLoggedByName) {
  // One folder holds the replacement ssh; the other holds links to the tools the load script may
  // find, with bc left out on purpose.
  QTemporaryDir bin;
  QTemporaryDir tools;
  for (const char *tool : {"free", "grep", "sed", "cut", "top", "tr", "tail"}) {
    const QString found = QStandardPaths::findExecutable(tool);
    // Looked up while PATH is still the real one, so the links point to the installed tools.
    ASSERT_FALSE(found.isEmpty()) << tool;
    ASSERT_TRUE(QFile::link(found, tools.filePath(tool)));
  }
  // "${@: -1}" is the last argument, where the ssh argument list carries the remote command. PATH
  // is replaced just for the shell that runs it, so the missing bc does not disturb the test
  // process.
  write_file(
      bin.filePath("ssh"),
      ("#!/bin/bash\nPATH='" + tools.path() + "' exec /bin/bash -c \"${@: -1}\"\n").toUtf8());
  QFile(bin.filePath("ssh")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QByteArray old_path = qgetenv("PATH");
  // The new folder goes in front, so a search for ssh meets the replacement first while other
  // programs are still found.
  qputenv("PATH", bin.path().toUtf8() + ":" + old_path);

  auto c = std::make_shared<cluster::Computer>("127.0.0.2", 4, "Idle");
  LogLines log(cluster::logger());
  QObject context;
  bool done = false;
  cluster::update_status(c, {}, &context, [&] { done = true; });
  // The result is kept and PATH restored before it is asserted, because ASSERT_TRUE leaves the
  // test at once and would otherwise pass the changed PATH on to later tests.
  const bool finished = runs_test::wait_until([&] { return done; });
  qputenv("PATH", old_path);
  ASSERT_TRUE(finished);
  EXPECT_EQ(c->status, "Unreachable");
  const std::vector<std::string> lines = log.lines();
  // The whole line is compared, level prefix included, so the text must name both the computer and
  // the command. On a mismatch the last logged line is printed.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "WARNING status probe of 127.0.0.2: the computer lacks the command bc that "
                      "the load probe needs (Debian packages bash, bc, procps)"),
            lines.end())
      << (lines.empty() ? std::string("no log line") : lines.back());
}

}  // namespace
