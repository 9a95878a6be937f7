#pragma once
// Outside commands of the run and cluster components: command lines for the
// local POSIX shell, and for the login shell of a cluster computer through the
// system's OpenSSH client.
//
// Every value that goes into a command line (addresses, paths, process
// numbers, user names) is checked or quoted here first: a command line is
// built by this program from quoted words only, never from raw outside text.
// ssh runs with BatchMode (it never prompts), a connect time-out, new host keys
// accepted and changed ones refused, and standard input from /dev/null.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "core/process.h"

namespace cluster {

// The text as one word for a POSIX shell (Python's shlex.quote): left as it is
// when it holds only letters, digits and @%+=:,./-_, otherwise in single
// quotes with each ' written '"'"'.  The empty text gives ''.
QString shell_quote(const QString &text);

// "localhost", a dotted IPv4 address, or a host name of letters, digits,
// hyphens and dots (no leading hyphen).  Nothing else reaches ssh.
bool is_valid_address(const QString &address);
// A login name: letters, digits, '.', '_' and '-', not beginning with '-'.
bool is_valid_user_name(const QString &user);

// The ssh user: $USER, or the current account's name when USER is not set.
// Throws std::runtime_error when neither gives a valid login name.
QString ssh_user();

// The folder that holds the projects on every cluster computer (the run
// folders are <root>/<project>/run_<ID>): "/Nimbrel_datadir", or the absolute
// path in $NIMBREL_REMOTE_ROOT (a site whose shared storage lies elsewhere).
QString remote_data_root();

struct SshOptions {
  int connect_timeout_s = 5;
  // Seconds between keep-alive probes of a long connection (0: none); four
  // unanswered probes end the client.
  int server_alive_interval_s = 0;
};

// The ssh client's arguments for `command_line` on `host` as `user`.  An
// ssh client configuration file named by $NIMBREL_SSH_CONFIG is used
// (ports, keys, known-hosts file).  Throws std::invalid_argument for an
// address or user name that is not valid.
QStringList ssh_arguments(const QString &user, const QString &host, const QString &command_line,
                          const SshOptions &options = {});
// The process to start for that ssh call (program "ssh", no standard input).
process::ProcessSpec ssh_spec(const QString &user, const QString &host, const QString &command_line,
                              const SshOptions &options, int timeout_ms);

// The last non-empty lines of an ssh client's error output, as one line: the
// reason a login or a remote command failed.
QString ssh_error_text(const QByteArray &std_err);

// What ssh_exec gives back.
struct CompletedCommand {
  QStringList arguments;  // "ssh" and its arguments
  int exit_status = -1;
  QByteArray std_out;
  QByteArray std_err;
  QString description() const;
};

// A shell command line that ended with a non-zero exit status.
class CommandFailure : public std::runtime_error {
 public:
  CommandFailure(const QString &command_line, int exit_status, const QByteArray &output);
  QString command_line;
  int exit_status = 0;
  QByteArray output;
};

// A child process that could not start, or that passed its time-out and was killed.
class LaunchFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Blocking (for workers).  shell_exec runs `command_line` through /bin/sh in
// `cwdpath` (the current directory when empty) and returns its standard
// output; a non-zero exit is logged ("subprocess error : ...") and thrown as a
// CommandFailure.  ssh_exec returns whatever the client ended with; only a
// launch failure or the time-out throws.
QByteArray shell_exec(const QString &command_line, const QString &cwdpath = {},
                      int timeout_ms = 60'000);
CompletedCommand ssh_exec(const QString &command_line, const QString &host, const QString &user,
                          int timeout_ms = 10'000);

}  // namespace cluster

namespace run {

using cluster::CommandFailure;
using cluster::CompletedCommand;
using cluster::LaunchFailure;

// As cluster::shell_exec, logging to the run component's logger; the
// default time-out suits batch exports.
QByteArray shell_exec(const QString &command_line, const QString &cwdpath = {},
                      int timeout_ms = 30 * 60'000);
// As cluster::ssh_exec; also writes the call's one-line description to the
// program's standard output.
CompletedCommand ssh_exec(const QString &command_line, const QString &host, const QString &user,
                          int timeout_ms = 30 * 60'000);

}  // namespace run
