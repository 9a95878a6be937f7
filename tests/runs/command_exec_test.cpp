// Command lines: quoting, address checks, the ssh argument vector, and the
// blocking shell and ssh calls.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <ostream>

#include "runs/command_exec.h"
#include "support/test_support.h"

namespace {

// Checks how command lines are built and run, from single words up to whole ssh calls. Two
// parameterized suites feed tables of text to the quoting and address checks, and one test sends a
// quoted word through a real shell to see it come back unchanged. The ssh tests compare the exact
// argument list without connecting, then make one call that must be refused. Environment variables
// are changed through scoped objects, so each override is tied to a block or test.
struct QuoteCase {
  const char *text;
  const char *quoted;
};
void PrintTo(const QuoteCase &c, std::ostream *os) {
  *os << '"' << c.text << '"';
}

class ShellQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ShellQuote, QuotesAsOneWord) {
  // Both sides are compared as UTF-8 bytes, which lets the table hold non-ASCII text as escapes.
  EXPECT_EQ(cluster::shell_quote(QString::fromUtf8(GetParam().text)).toStdString(),
            GetParam().quoted);
}

// Words of harmless characters stay bare, and others go in single quotes. A single quote cannot be
// escaped inside single quotes, so it's becomes 'it', then "'" in double quotes, then 's', which
// the shell joins into one word. Empty text needs '' or the argument would vanish from the command
// line.
INSTANTIATE_TEST_SUITE_P(Cases, ShellQuote,
                         ::testing::Values(QuoteCase{"localhost:6", "localhost:6"},
                                           QuoteCase{"/Nimbrel_datadir/Wing/run_7",
                                                     "/Nimbrel_datadir/Wing/run_7"},
                                           QuoteCase{"", "''"}, QuoteCase{"a b", "'a b'"},
                                           QuoteCase{"it's", "'it'\"'\"'s'"},
                                           QuoteCase{"$(touch x);`y`", "'$(touch x);`y`'"},
                                           QuoteCase{"caf\xc3\xa9", "'caf\xc3\xa9'"}));

TEST(ShellQuote, TheShellReadsBackTheSameWord) {
  const QString nasty = QStringLiteral("a'b\"c $HOME `x` ; rm -rf / \\ é");
  // printf %s adds no newline and leaves backslashes in its argument alone, so the output can be
  // compared with the word directly.
  const QByteArray out = cluster::shell_exec("printf %s " + cluster::shell_quote(nasty));
  EXPECT_EQ(QString::fromUtf8(out), nasty);
}

struct AddressCase {
  const char *address;
  bool valid;
};
void PrintTo(const AddressCase &c, std::ostream *os) {
  *os << '"' << c.address << '"';
}
class Address : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Address, OnlySafeAddressesPass) {
  EXPECT_EQ(cluster::is_valid_address(GetParam().address), GetParam().valid);
}

// A leading hyphen is refused because ssh would read the address as an option. Spaces, shell
// characters and an embedded user name are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Address,
    ::testing::Values(AddressCase{"localhost", true}, AddressCase{"127.0.0.1", true},
                      AddressCase{"192.168.10.254", true}, AddressCase{"node-3.lab", true},
                      AddressCase{"256.1.1.1", true},  // a (numeric) host name, still safe
                      AddressCase{"", false}, AddressCase{"-oProxyCommand=x", false},
                      AddressCase{"a b", false}, AddressCase{"host;rm", false},
                      AddressCase{"user@host", false}, AddressCase{"h$(x)", false}));

TEST(SshArguments, BatchModeTimeoutAndKnownHosts) {
  // With the variable unset, no configuration file option can enter the list compared below.
  const test_support::ScopedEnv no_config("NIMBREL_SSH_CONFIG", std::nullopt);
  const QStringList args = cluster::ssh_arguments("root", "10.0.0.7", "echo hi", {7, 0});
  // BatchMode keeps ssh from waiting at a password prompt, -n keeps it off standard input, and --
  // ends the options so the destination cannot be taken for one. The 7 in the call's last argument
  // becomes ConnectTimeout=7.
  EXPECT_EQ(args,
            (QStringList{"-n", "-o", "BatchMode=yes", "-o", "ConnectTimeout=7", "-o",
                         "StrictHostKeyChecking=accept-new", "--", "root@10.0.0.7", "echo hi"}));
}

TEST(SshArguments, RefusesUnsafeHostsAndUsers) {
  // Both halves of user@host are checked, and the exception comes while the list is being built,
  // before any process could start.
  EXPECT_THROW(cluster::ssh_arguments("root", "-oProxyCommand=touch x", "true"),
               std::invalid_argument);
  EXPECT_THROW(cluster::ssh_arguments("-oProxyCommand=x", "10.0.0.7", "true"),
               std::invalid_argument);
}

TEST(SshUser, FallsBackToTheAccountNameWithoutUSER) {
  {
    // The inner block ends this override before the second one on the same variable begins.
    const test_support::ScopedEnv no_user("USER", std::nullopt);
    const QString user = cluster::ssh_user();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_TRUE(cluster::is_valid_user_name(user));
  }
  const test_support::ScopedEnv user("USER", QByteArray("someone"));
  EXPECT_EQ(cluster::ssh_user(), "someone");
}

TEST(ShellExec, ReturnsStandardOutputAsItCame) {
  EXPECT_EQ(run::shell_exec("echo word"), QByteArray("word\n"));
  EXPECT_EQ(run::shell_exec("true"), QByteArray());
  EXPECT_EQ(run::shell_exec("echo x > /dev/null"), QByteArray());
}

TEST(ShellExec, RunsInTheGivenFolder) {
  QTemporaryDir dir;
  // pwd -P prints the path with symbolic links resolved, so it must be compared with the canonical
  // path; the temporary folder may itself be reached through a link.
  EXPECT_EQ(QString::fromUtf8(run::shell_exec("pwd -P", dir.path())).trimmed(),
            QDir(dir.path()).canonicalPath());
  // Without a folder argument the command runs in the test process's own current folder.
  EXPECT_EQ(QString::fromUtf8(run::shell_exec("pwd -P")).trimmed(),
            QDir::current().canonicalPath());
}

TEST(ShellExec, NonZeroExitIsACommandFailure) {
  try {
    // The output written before the failing exit must survive in the exception, along with the
    // status.
    run::shell_exec("echo partial; exit 1");
    FAIL() << "no failure";
  } catch (const run::CommandFailure &failure) {
    EXPECT_EQ(failure.exit_status, 1);
    EXPECT_EQ(failure.output, QByteArray("partial\n"));
    EXPECT_NE(std::string(failure.what()).find("exit 1"), std::string::npos);
  }
}

TEST(SshExec, RefusedConnectionReturnsItsStatusAndMessage) {
  // Port 1 on the loopback address: nothing listens there.
  QTemporaryDir dir;
  test_support::write_file(dir.filePath("cfg"), "Host 127.0.0.1\n  Port 1\n");
  const test_support::ScopedEnv config("NIMBREL_SSH_CONFIG", dir.filePath("cfg").toUtf8());
  // Unlike run::shell_exec, a failing ssh call does not throw: status, error text and arguments
  // come back in the result, with the program name as the first argument.
  const run::CompletedCommand done = cluster::ssh_exec("true", "127.0.0.1", "root");
  EXPECT_NE(done.exit_status, 0);
  EXPECT_FALSE(done.std_err.isEmpty());
  EXPECT_EQ(done.arguments.first(), "ssh");
  EXPECT_TRUE(done.arguments.contains("root@127.0.0.1"));
}

}  // namespace
