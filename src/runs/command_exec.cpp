/*
 * Runs command lines on this machine through /bin/sh and on other computers through ssh, and
 * provides the quoting and name checks they depend on. Each ssh call gets its arguments from
 * ssh_arguments, which refuses a bad host or user before any process starts. A local command that
 * exits with a non-zero status throws CommandFailure, while a remote one returns its status in a
 * CompletedCommand for the caller to examine. The cluster and run namespaces share the same
 * helpers; the run versions use their own logger and also print remote results.
 */
#include "runs/command_exec.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <cstdio>

#include "core/pytext.h"
#include "runs/run_component.h"

namespace cluster {
namespace {

// The ASCII test comes first because isLetterOrNumber also accepts accented and other Unicode
// letters, which must be quoted.
bool is_safe_word_char(QChar c) {
  if (c.unicode() > 127) return false;
  return c.isLetterOrNumber() || QStringLiteral("@%+=:,./-_").contains(c);
}

bool is_ipv4(const QString &address) {
  const QStringList parts = address.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  for (const QString &part : parts) {
    if (part.isEmpty() || part.size() > 3) return false;
    for (QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    if (part.toInt() > 255) return false;
  }
  return true;
}

QString describe_bytes(const QByteArray &bytes) {
  return QString::fromUtf8(bytes).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QByteArray shell_exec_with(journex::Logger log, const QString &command_line, const QString &cwdpath,
                           int timeout_ms) {
  log->debug("{}", ("starting subprocess : " + command_line).toStdString());
  process::ProcessSpec request;
  request.program = QStringLiteral("/bin/sh");
  request.arguments = {QStringLiteral("-c"), command_line};
  request.working_directory = cwdpath;
  request.timeout_ms = timeout_ms;
  const process::ProcessResult result = process::run_process(request);
  // A crash counts as a launch failure here, whereas ssh_exec_with reports it as exit status -1.
  if (!result.started || result.timed_out || result.crashed)
    throw LaunchFailure(result.error.toStdString());
  if (result.exit_code != 0) {
    // The exception carries standard output only; what the command wrote to standard error is not
    // in it.
    CommandFailure failure(command_line, result.exit_code, result.std_out);
    log->error("{}", std::string("subprocess error : ") + failure.what());
    throw failure;
  }
  return result.std_out;
}

CompletedCommand ssh_exec_with(const QString &command_line, const QString &host,
                               const QString &user, int timeout_ms) {
  const process::ProcessSpec request = ssh_spec(user, host, command_line, SshOptions{}, timeout_ms);
  const process::ProcessResult result = process::run_process(request);
  // A non-zero exit is no exception here. The caller must read exit_status, where 255 is also what
  // ssh returns for its own errors, such as a refused connection.
  if (!result.started || result.timed_out) throw LaunchFailure(result.error.toStdString());
  CompletedCommand done;
  done.arguments = QStringList{request.program} + request.arguments;
  done.exit_status = result.crashed ? -1 : result.exit_code;
  done.std_out = result.std_out;
  done.std_err = result.std_err;
  return done;
}

}  // namespace

QString shell_quote(const QString &text) {
  if (text.isEmpty()) return QStringLiteral("''");
  bool safe = true;
  for (QChar c : text)
    if (!is_safe_word_char(c)) safe = false;
  if (safe) return text;
  QString quoted = text;
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds a
  // double-quoted quote and opens the string again: it's becomes 'it'"'"'s'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\"'\"'"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool is_valid_address(const QString &address) {
  if (address == QLatin1String("localhost") || is_ipv4(address)) return true;
  // Each label has 1 to 63 characters and neither starts nor ends with a hyphen, so an address
  // cannot begin like an ssh option.
  static const QRegularExpression host_name(QStringLiteral(
      R"(^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$)"));
  return address.size() <= 253 && host_name.match(address).hasMatch();
}

bool is_valid_user_name(const QString &user) {
  static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9_][A-Za-z0-9._-]{0,63}$)"));
  return name.match(user).hasMatch();
}

QString ssh_user() {
  const QString from_environment = qEnvironmentVariable("USER");
  if (!from_environment.isEmpty()) {
    // A USER value that is set but malformed is an error; the account lookup below serves only an
    // unset or empty one.
    if (!is_valid_user_name(from_environment))
      throw std::runtime_error("the USER variable does not hold a valid login name");
    return from_environment;
  }
  // Services and containers often start programs without USER.
  if (const passwd *account = getpwuid(geteuid()); account && account->pw_name) {
    const QString name = QString::fromLocal8Bit(account->pw_name);
    if (is_valid_user_name(name)) return name;
  }
  throw std::runtime_error(
      "no login name for ssh: USER is not set and the account has no valid name");
}

QString remote_data_root() {
  const QString configured = qEnvironmentVariable("NIMBREL_REMOTE_ROOT");
  // A relative path is ignored in favour of the default. cleanPath drops a trailing slash and
  // resolves dots, so "/data/x/../runs/" gives "/data/runs".
  if (!configured.isEmpty() && QDir::isAbsolutePath(configured)) return QDir::cleanPath(configured);
  return QStringLiteral("/Nimbrel_datadir");
}

QStringList ssh_arguments(const QString &user, const QString &host, const QString &command_line,
                          const SshOptions &options) {
  if (!is_valid_address(host))
    throw std::invalid_argument(("not a valid computer address: \"" + host + "\"").toStdString());
  if (!is_valid_user_name(user))
    throw std::invalid_argument(("not a valid ssh user name: \"" + user + "\"").toStdString());
  // With no standard input and BatchMode on, ssh fails instead of waiting for a password nobody
  // can type. accept-new records the key of an unknown computer but still refuses one whose key
  // has changed.
  QStringList arguments = {
      QStringLiteral("-n"),
      QStringLiteral("-o"),
      QStringLiteral("BatchMode=yes"),
      QStringLiteral("-o"),
      QStringLiteral("ConnectTimeout=") + pytext::str(options.connect_timeout_s),
      QStringLiteral("-o"),
      QStringLiteral("StrictHostKeyChecking=accept-new")};
  // Zero or less leaves the keep-alive out. With an interval of 15, ssh gives up after about 60
  // seconds without an answer, 4 times 15.
  if (options.server_alive_interval_s > 0)
    arguments << QStringLiteral("-o")
              << QStringLiteral("ServerAliveInterval=") +
                     pytext::str(options.server_alive_interval_s)
              << QStringLiteral("-o") << QStringLiteral("ServerAliveCountMax=4");
  const QString config = qEnvironmentVariable("NIMBREL_SSH_CONFIG");
  if (!config.isEmpty()) arguments << QStringLiteral("-F") << config;
  // The command line travels as one argument and is parsed by the shell on the remote side, so
  // values placed in it need shell_quote first.
  arguments << QStringLiteral("--") << user + QLatin1Char('@') + host << command_line;
  return arguments;
}

process::ProcessSpec ssh_spec(const QString &user, const QString &host, const QString &command_line,
                              const SshOptions &options, int timeout_ms) {
  process::ProcessSpec request;
  request.program = QStringLiteral("ssh");
  request.arguments = ssh_arguments(user, host, command_line, options);
  // This limit covers the whole command, unlike connect_timeout_s, which covers only the
  // connection.
  request.timeout_ms = timeout_ms;
  return request;
}

// Keeps the last three non-blank lines, joined by spaces: lines a, b, c and d give "b c d".
QString ssh_error_text(const QByteArray &std_err) {
  QStringList lines;
  for (const QString &line : QString::fromUtf8(std_err).split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines << trimmed;
  }
  while (lines.size() > 3) lines.removeFirst();
  return lines.join(QStringLiteral(" "));
}

QString CompletedCommand::description() const {
  return QStringLiteral("CompletedProcess(args=[") + arguments.join(QStringLiteral(", ")) +
         QStringLiteral("], returncode=") + pytext::str(exit_status) + QStringLiteral(", stdout=") +
         describe_bytes(std_out) + QStringLiteral(", stderr=") + describe_bytes(std_err) +
         QStringLiteral(")");
}

CommandFailure::CommandFailure(const QString &command_line_, int exit_status_,
                               const QByteArray &output_)
    : std::runtime_error(("Command '" + command_line_ + "' returned non-zero exit status " +
                          pytext::str(exit_status_) + ".")
                             .toStdString()),
      command_line(command_line_),
      exit_status(exit_status_),
      output(output_) {}

QByteArray shell_exec(const QString &command_line, const QString &cwdpath, int timeout_ms) {
  return shell_exec_with(cluster::logger(), command_line, cwdpath, timeout_ms);
}

CompletedCommand ssh_exec(const QString &command_line, const QString &host, const QString &user,
                          int timeout_ms) {
  return ssh_exec_with(command_line, host, user, timeout_ms);
}

}  // namespace cluster

namespace run {

QByteArray shell_exec(const QString &command_line, const QString &cwdpath, int timeout_ms) {
  return cluster::shell_exec_with(run::logger(), command_line, cwdpath, timeout_ms);
}

CompletedCommand ssh_exec(const QString &command_line, const QString &host, const QString &user,
                          int timeout_ms) {
  CompletedCommand done = cluster::ssh_exec_with(command_line, host, user, timeout_ms);
  std::fprintf(stdout, "%s\n", done.description().toLocal8Bit().constData());
  // Flushed at once so that the text appears even when standard output is a buffered pipe or file.
  std::fflush(stdout);
  return done;
}

}  // namespace run
