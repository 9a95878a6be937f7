#pragma once
// The status probe of a cluster computer: it keeps the computer's status in
// step with the run it processes (an ended, vanished or hung run frees it; a
// running run whose "host_PID" names it binds it) and measures its CPU and
// memory load, locally from /proc or remotely through ssh.
//
// Everything here runs on the GUI thread; the only slow part, the remote
// load script, is an asynchronous ssh process with a time-out.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "runs/run_component.h"

class QObject;

namespace cluster {

class Computer;

// The text "runFAILED" receives when the run has shown no progress for six
// hours (208 characters, no line end).
extern const char *const kHangMessage;

// The project and run that a "Processing <project>/run_<ID>" status names, or
// none when the status names no run.
struct ProcessingTarget {
  QString project;
  int run_id = 0;
};
std::optional<ProcessingTarget> processing_target(const QString &status);

// The machine named by the last "Host=" line of a "host_PID" text (the part
// before its first ':', blanks and line end removed), "localhost" when that is
// this computer's host name, "NA" without such a line.
QString host_from_host_PID(const QString &text);
// This computer's network node name.
QString local_host_name();

// The hang rule on one run folder: when "runStatus" exists, neither "runOK"
// nor "runFAILED" does, and "runStatus" was last changed more than six hours
// before `now`, writes kHangMessage to "runFAILED", removes "runSTARTED" and
// returns true.  Throws std::runtime_error when "runFAILED" cannot be written.
bool apply_hang_rule(const QString &run_folder, const QDateTime &now);

// Steps 1 and 2 of the probe: a "Processing ..." computer becomes "Idle" when
// its run is "Finished" or "Failed", is not in `run_list`, or hangs; an
// "Idle" or "Unreachable" one becomes "Processing ..." for the first
// "Starting" or "Processing" run whose "host_PID" names its address.
void update_run_binding(Computer &computer, const run::RunList &run_list, const QString &data_dir,
                        const QDateTime &now = QDateTime::currentDateTime());

struct LoadReading {
  double RAM_load = 0.0;  // percent
  double CPU_load = 0.0;  // percent
};
// The two lines of the remote load script (memory, then CPU); none unless both
// are numbers.
std::optional<LoadReading> parse_load_output(const QByteArray &std_out);
// The local computer: CPU use since the previous local reading (0 at the
// first), and the share of memory in use.  Does not wait.
LoadReading local_load();
// The remote command: change into `app_dir`, then the load script.
QString load_command(const QString &app_dir);
// The commands a shell reported as missing in `std_err` (bash, dash, zsh and
// busybox wordings), each once, in order.
QStringList missing_commands(const QByteArray &std_err);

// The whole probe of `computer` (its update_status): steps 1 and 2 now, then
// the load measurement; `done` is called on the GUI thread once the results
// are in the record, unless `context` was destroyed first.  A remote computer
// that does not answer within the time-out, or answers anything but two
// numbers, ends "Unreachable" with both loads 0; when its shell reported
// missing commands (the load script needs bash, bc, free and top), their
// names are logged, once until the answer changes.
void update_status(const std::shared_ptr<Computer> &computer, const run::RunList &run_list,
                   QObject *context, std::function<void()> done = {});

// Time-outs of the remote load probe.
inline constexpr int kProbeConnectTimeoutS = 5;
inline constexpr int kProbeTimeoutMs = 15'000;

}  // namespace cluster
