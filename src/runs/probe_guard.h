#pragma once
// One status probe at a time per computer: the screens start a probe on each
// refresh, and a slow or unreachable computer must not pile them up.
#include <memory>

#include "runs/run_component.h"

class QObject;

namespace cluster {

class Computer;

// Starts the computer's update_status unless a probe started here for the same
// computer is still running; returns whether one was started.
bool probe_unless_running(const std::shared_ptr<Computer> &computer, const run::RunList &run_list,
                          QObject *context);
// Whether a probe started here for this computer is still running.
bool probe_running(const Computer *computer);

}  // namespace cluster
