/*
 * Runs real child programs (python3, bash, sleep) and checks what comes back, then tests which
 * names and paths the path helpers accept. The blocking run_process() takes a request and returns
 * a result, while ProcessRunner takes the same request and delivers the result through a signal,
 * so its tests need a running event loop. Children that must be stopped sleep for 30 s, far longer
 * than their limits, so a missed kill cannot look like a normal end. One test reads /proc and
 * therefore needs Linux.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <thread>

#include "core/process.h"
#include "core/safe_path.h"
#include "support/test_support.h"

namespace {

TEST(Process, ArgumentsReachTheChildUnchangedWithNoShell) {
  process::ProcessSpec request;
  request.program = "python3";
  // The last argument is full of shell syntax: a shell would split it at the semicolon and expand
  // $(x), whereas the child must see it as one sys.argv[1].
  request.arguments = {"-c", "import sys; print(sys.argv[1])", "a b; rm -rf / $(x) 'q'"};
  const auto result = process::run_process(request);
  ASSERT_TRUE(result.ok()) << result.error.toStdString();
  // trimmed() removes the newline that print adds.
  EXPECT_EQ(result.std_out.trimmed(), "a b; rm -rf / $(x) 'q'");
}

TEST(Process, FeedsStandardInputAndSendsOutputToAFile) {
  QTemporaryDir dir;
  process::ProcessSpec request;
  request.program = "bash";
  // cat ends only at end of input, so this finishes only if the child's standard input is closed
  // after the text is written. bash then runs echo, which fixes the order of the two lines in the
  // file.
  request.arguments = {"-c", "cat; echo err >&2"};
  request.working_directory = dir.path();
  request.standard_input = "keystrokes\n";
  request.stdout_file = dir.filePath("out.log");
  // Without merging, "err" would not reach the output file, because echo writes it to standard
  // error.
  request.merge_channels = true;
  const auto result = process::run_process(request);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(test_support::read_file(dir.filePath("out.log")), "keystrokes\nerr\n");
}

TEST(Process, KillsAChildThatPassesItsTimeOut) {
  process::ProcessSpec request;
  request.program = "sleep";
  request.arguments = {"30"};
  request.timeout_ms = 300;
  const auto result = process::run_process(request);
  EXPECT_TRUE(result.timed_out);
  EXPECT_FALSE(result.ok());
}

// True while the process exists and is not a zombie.
bool alive(qint64 pid) {
  // An empty text, as for a process that is gone, makes lastIndexOf() return -1, and the function
  // then returns false.
  const QByteArray stat = test_support::read_file(QString("/proc/%1/stat").arg(pid));
  // The state letter comes two characters after the parenthesis that closes the program name. The
  // last one is searched for because the name may itself contain ")". In "1234 (sleep) S 1" it is
  // at index 11 and the state S at 13.
  const int close = stat.lastIndexOf(')');
  return close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z' &&
         stat.at(close + 2) != 'X';
}

// A script stopped at its time-out takes what it started with it.
TEST(Process, TimeOutAlsoKillsWhatTheChildStarted) {
  QTemporaryDir dir;
  process::ProcessSpec request;
  request.program = "bash";
  // $! is the process ID of the background sleep, saved for the check below. wait keeps bash
  // alive, so that the time-out and not a normal exit ends it.
  request.arguments = {"-c", "sleep 30 & echo $! > grandchild; wait"};
  request.working_directory = dir.path();
  request.timeout_ms = 500;
  const auto result = process::run_process(request);
  EXPECT_TRUE(result.timed_out);
  const qint64 grandchild =
      test_support::read_file(dir.filePath("grandchild")).trimmed().toLongLong();
  // A missing or unreadable ID converts to 0, and the test must stop there instead of checking the
  // wrong process.
  ASSERT_GT(grandchild, 1);
  // A killed process can stay visible for a moment, so its state is polled every 20 ms for up to 5
  // s.
  const QDeadlineTimer deadline(5'000);
  while (alive(grandchild) && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_FALSE(alive(grandchild)) << "sleep " << grandchild << " outlived its script";
}

TEST(Process, CancelFlagKillsTheChildFromAnotherThread) {
  process::ProcessSpec request;
  request.program = "sleep";
  request.arguments = {"30"};
  // The flag is shared: the request and the lambda each hold a reference, so it outlives whichever
  // side ends first.
  request.cancel = std::make_shared<std::atomic<bool>>(false);
  // run_process() blocks this thread until the child ends, so the flag has to be set from another
  // one.
  std::thread stopper([flag = request.cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    flag->store(true);
  });
  const auto result = process::run_process(request);
  // A std::thread that is destroyed while still joinable terminates the program, so the join comes
  // before the checks.
  stopper.join();
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.ok());
}

TEST(Process, ReportsAProgramThatCannotStartAndANonZeroExit) {
  process::ProcessSpec missing;
  missing.program = "/nonexistent/program";
  // A program that never starts gives started == false and an error text, whereas one that runs
  // and fails reports its exit code, as below.
  const auto r1 = process::run_process(missing);
  EXPECT_FALSE(r1.started);
  EXPECT_FALSE(r1.error.isEmpty());
  process::ProcessSpec failing;
  failing.program = "bash";
  failing.arguments = {"-c", "exit 3"};
  const auto r2 = process::run_process(failing);
  EXPECT_EQ(r2.exit_code, 3);
  EXPECT_FALSE(r2.ok());
}

TEST(ProcessRunner, DeliversTheResultAsynchronously) {
  process::ProcessRunner runner;
  QByteArray streamed;
  runner.on_stdout = [&](const QByteArray &chunk) { streamed += chunk; };
  // The spy is connected before start(), so that no finished signal is missed.
  QSignalSpy spy(&runner, &process::ProcessRunner::finished);
  process::ProcessSpec request;
  request.program = "bash";
  request.arguments = {"-c", "echo hello"};
  runner.start(request);
  ASSERT_TRUE(spy.wait(10'000));
  const auto result = spy.at(0).at(0).value<process::ProcessResult>();
  EXPECT_TRUE(result.ok());
  // Output may arrive in several chunks, which is why the callback appends to the buffer.
  EXPECT_EQ(streamed, "hello\n");
}

TEST(ProcessRunner, TimeOutKillsTheChild) {
  process::ProcessRunner runner;
  QSignalSpy spy(&runner, &process::ProcessRunner::finished);
  process::ProcessSpec request;
  request.program = "sleep";
  request.arguments = {"30"};
  request.timeout_ms = 200;
  runner.start(request);
  // The 10 s wait is shorter than the child's 30 s sleep, so a runner that ignored its time-out
  // would fail here.
  ASSERT_TRUE(spy.wait(10'000));
  EXPECT_TRUE(spy.at(0).at(0).value<process::ProcessResult>().timed_out);
}

struct NameCase {
  const char *name;
  bool plain;
};
// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const NameCase &c, std::ostream *os) { *os << '"' << c.name << '"'; }
class PlainNameTest : public ::testing::TestWithParam<NameCase> {};
TEST_P(PlainNameTest, OnlySinglePlainComponentsPass) {
  EXPECT_EQ(safe_path::is_plain_name(GetParam().name), GetParam().plain) << GetParam().name;
}
// Spaces, hyphens and accented letters pass. The empty name, the two dot names and anything with a
// slash or a backslash are refused, the backslash on Linux too.
INSTANTIATE_TEST_SUITE_P(Names, PlainNameTest,
                         ::testing::Values(NameCase{"Wing", true}, NameCase{"my wing-2", true},
                                           NameCase{"Élan", true}, NameCase{"", false},
                                           NameCase{".", false}, NameCase{"..", false},
                                           NameCase{"a/b", false}, NameCase{"../x", false},
                                           NameCase{"a\\b", false}, NameCase{"/abs", false}));

TEST(SafePath, JoinRefusesEscapesAndArchiveMembersAreChecked) {
  EXPECT_EQ(safe_path::join("/data", {"P", "run_3"}), "/data/P/run_3");
  EXPECT_THROW(safe_path::join("/data", {"P", ".."}), safe_path::UnsafePathError);
  EXPECT_TRUE(safe_path::is_safe_relative_path("Wing/Geometries/g1/part.stl"));
  // A trailing slash, as archives write for folders, is accepted, but the empty component in
  // "Wing//x" is not.
  EXPECT_TRUE(safe_path::is_safe_relative_path("Wing/"));
  EXPECT_FALSE(safe_path::is_safe_relative_path("../etc/passwd"));
  EXPECT_FALSE(safe_path::is_safe_relative_path("/etc/passwd"));
  EXPECT_FALSE(safe_path::is_safe_relative_path("Wing//x"));
  EXPECT_TRUE(safe_path::is_inside("/data", "/data/P/x"));
  // Comparing prefixes is not enough: this path begins with "/data/" yet leads to /etc, and
  // "/database" begins with "/data" yet is a sibling.
  EXPECT_FALSE(safe_path::is_inside("/data", "/data/../etc"));
  EXPECT_FALSE(safe_path::is_inside("/data", "/database"));
}

TEST(SafePath, DataPathIsUnderTheProgramsDataDirectory) {
  test_support::ScopedAppState state;
  EXPECT_EQ(safe_path::data_path({"Wing", "project-data.json"}),
            state.data_dir() + "/Wing/project-data.json");
  // ".." is refused inside a longer component as well, before it can lead out of the data
  // directory.
  EXPECT_THROW(safe_path::data_path({"../outside"}), safe_path::UnsafePathError);
}

}  // namespace
