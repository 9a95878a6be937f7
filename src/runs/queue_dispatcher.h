#pragma once
// The queue dispatcher: turns the run queue into running computations.  One
// tick refreshes every computer whose queue processing is on, starts at most
// one queued run on the first idle one, marks that computer as processing the
// run, saves the runs file of the run's project, gives the queue button's
// state and derives anew which analyses and projects are locked.  The next
// tick is armed when a tick has ended, whatever happened in it.
//
// A tick lives on the GUI thread: the probes and the start run as
// asynchronous processes and workers, and the tick goes on when they report.
#include <QObject>
#include <QString>
#include <functional>

#include "runs/run_component.h"

class QTimer;

namespace queue_dispatcher {

enum class QueueButtonState { inactive, desactivating, active };
// "inactive", "desactivating", "active".
QString state_text(QueueButtonState state);

// Saves the runs file of one project (the persistence module's
// update_runs_json_file, installed at start-up).
using RunsSaver =
    std::function<void(const QString &project_name, const run::RunList &project_runs)>;

class QueueDispatcher : public QObject {
 public:
  explicit QueueDispatcher(QObject *parent = nullptr);
  ~QueueDispatcher() override;

  // The first tick, at once; every tick arms the next one refresh_delay
  // seconds after its end.
  void start();
  // Stops arming ticks (a tick under way still ends).
  void stop();

  // One tick.  With `repeat` the tick arms the next one at its end.  Returns
  // false without doing anything while a tick is under way.
  bool queue_manager_automate(bool repeat = true);

  bool tick_running() const { return tick_running_; }
  QueueButtonState queue_button_state() const { return state_; }

  // Called at the end of every tick with the queue button's state (the main
  // window sets its icon from it), also when it did not change.
  std::function<void(QueueButtonState)> on_queue_button_state;
  // Called at the end of every tick with whether it started a run.
  std::function<void(bool run_was_launched)> on_tick_finished;
  // Saves a project's runs after a start; nothing is saved while unset.
  RunsSaver save_runs;

 private:
  struct Tick;
  void probes_done();
  void launch_next();
  void finish_tick();
  void derive_locks();

  std::unique_ptr<Tick> tick_;
  bool tick_running_ = false;
  bool repeat_ = true;
  bool stopped_ = false;
  QueueButtonState state_ = QueueButtonState::inactive;
  QTimer *timer_ = nullptr;
};

}  // namespace queue_dispatcher
