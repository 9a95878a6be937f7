#pragma once
// The forced stop of the run that a cluster computer processes: the run's
// process (named by the "host_PID" file its scripts write) and every process
// below it are stopped and then killed with signal 9, on the local computer
// or through ssh.  The kill is refused when the process named is not the
// run's (its working directory lies outside the run folder), so a stale
// "host_PID" never kills an unrelated process.
#include <QString>
#include <functional>
#include <memory>

#include "runs/run_component.h"

class QObject;

namespace cluster {

class Computer;

enum class ForceStopStatus {
  nothing_to_stop,  // the computer processes no run of the list
  killed,           // the run's processes were killed
  not_stopped,      // nothing was killed: no "host_PID" yet, another host, no valid PID, no such
                    // process
  failed,           // the kill could not be carried out (ssh failure, time-out, kill error)
};

struct ForceStopResult {
  ForceStopStatus status = ForceStopStatus::nothing_to_stop;
  std::shared_ptr<run::Run> run;  // the run found, for the caller to mark failed
  QString message;                // why nothing was killed or the kill failed
  // The caller may mark the run failed: its processes are gone, or there was none.
  bool success() const {
    return status == ForceStopStatus::killed || status == ForceStopStatus::nothing_to_stop;
  }
};

// The bash script that kills a run's process tree; arguments: the PID and
// the run folder.  Exit 0 and "killed N" when it killed N processes; 2 for a
// PID that is not a number above 1; 3 when no such process exists; 4 when the
// process is not the run's.
extern const char *const kKillScript;

// Decides what to stop, then runs the kill asynchronously; `done` is called on
// the GUI thread with the outcome unless `context` was destroyed first.
// Logs "Killed following processus at user request : PID user@host" or
// "Failed to kill a processus at user request : PID user@host".
void force_stop(const std::shared_ptr<Computer> &computer, const run::RunList &run_list,
                QObject *context, std::function<void(const ForceStopResult &)> done);

inline constexpr int kKillConnectTimeoutS = 5;
inline constexpr int kKillTimeoutMs = 20'000;

}  // namespace cluster
