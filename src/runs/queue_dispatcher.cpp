/*
 * Works in ticks that pass from step to step through callbacks, with `tick_` holding the state
 * they share. queue_manager_automate collects the computers and sends out the probes; the last
 * probe to report enters launch_next through probes_done, and the report of a run start leads to
 * finish_tick. Errors caught on the way are logged and also end in finish_tick, because only there
 * is `tick_running_` cleared and the timer armed again. A path that left it out would block later
 * ticks.
 */
#include "runs/queue_dispatcher.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/computer_probe.h"
#include "runs/run_execution.h"

namespace queue_dispatcher {
namespace {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("__main__");
}

// Skips null entries and returns the first match in list order, or null when nothing matches.
template <class T>
std::shared_ptr<T> first_match(const std::vector<std::shared_ptr<T>> &list, auto &&matches) {
  for (const auto &item : list)
    if (item && matches(*item)) return item;
  return nullptr;
}

void log_error(const char *where, const std::exception &e) {
  logger()->error("{}", std::string("queue_manager_automate : ") + where + " : " + e.what());
}

}  // namespace

// What the steps of one tick share. It stays in `tick_` after the tick has ended, until the next
// tick replaces it, so `finished` is what tells an ended tick from a live one.
struct QueueDispatcher::Tick {
  bool run_was_launched = false;
  bool finished = false;
  int pending_probes = 0;
  std::vector<std::shared_ptr<cluster::Computer>> computers;  // queue processing on, in list order
};

QString state_text(QueueButtonState state) {
  switch (state) {
    case QueueButtonState::active:
      return QStringLiteral("active");
    case QueueButtonState::desactivating:
      return QStringLiteral("desactivating");
    case QueueButtonState::inactive:
      break;
  }
  return QStringLiteral("inactive");
}

QueueDispatcher::QueueDispatcher(QObject *parent) : QObject(parent) {
  timer_ = new QTimer(this);
  // Single shot, so the delay counts from the end of a tick and not from its beginning.
  timer_->setSingleShot(true);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { queue_manager_automate(true); });
}

QueueDispatcher::~QueueDispatcher() = default;

// Also undoes an earlier stop(). If a tick is still under way, no second one starts, but that tick
// sees `stopped_` cleared at its end and arms the timer if it was a repeating one.
void QueueDispatcher::start() {
  stopped_ = false;
  queue_manager_automate(true);
}

void QueueDispatcher::stop() {
  stopped_ = true;
  timer_->stop();
}

// True means that a tick was begun, not that it succeeded: exceptions are logged here and not
// passed on. `repeat` is kept in a member because finish_tick reads it later, possibly after this
// call has returned.
bool QueueDispatcher::queue_manager_automate(bool repeat) {
  if (tick_running_) return false;
  tick_running_ = true;
  repeat_ = repeat;
  tick_ = std::make_unique<Tick>();
  try {
    QueueButtonState state = QueueButtonState::inactive;
    for (const auto &computer : app().computer_list) {
      if (!computer) continue;
      // Any computer with queue processing on makes the state active, wherever it stands in the
      // list. One that is off but still processing gives desactivating only while nothing stronger
      // was found: off and processing, then on, ends as active, and so does the reverse order.
      if (!computer->queue_processing) {
        // Read without a refresh: such a computer is not probed.
        if (computer->status.startsWith(QLatin1String("Processing")) &&
            state == QueueButtonState::inactive)
          state = QueueButtonState::desactivating;
        continue;
      }
      state = QueueButtonState::active;
      tick_->computers.push_back(computer);
    }
    state_ = state;
    // The full count is set before the first probe starts, so an early report cannot bring it to 0
    // while other probes are still to be started.
    tick_->pending_probes = static_cast<int>(tick_->computers.size());
    // With no computer to probe no callback would come, so the tick is carried on by hand; it
    // starts no run but still reports the state and arms the timer.
    if (tick_->pending_probes == 0) {
      probes_done();
      return true;
    }
    const run::RunList run_list = app().run_list;
    // All probes at once: a slow remote computer does not delay the others.
    for (const auto &computer : std::vector(tick_->computers)) {
      try {
        cluster::update_status(computer, run_list, this, [this] {
          if (tick_ && --tick_->pending_probes == 0) probes_done();
        });
      } catch (const std::exception &e) {
        log_error("computer probe", e);
        // A probe that could not start counts as reported; otherwise the tick would wait for it
        // forever.
        if (--tick_->pending_probes == 0) probes_done();
      }
    }
  } catch (const std::exception &e) {
    log_error("tick", e);
    finish_tick();
  }
  return true;
}

void QueueDispatcher::probes_done() {
  try {
    launch_next();
  } catch (const std::exception &e) {
    log_error("run start", e);
    finish_tick();
  }
}

// Starts at most one run, on the first idle computer in list order. The tick ends here when there
// is nothing to start; after a start it ends in the callback.
void QueueDispatcher::launch_next() {
  AppState &state = app();
  std::shared_ptr<cluster::Computer> computer;
  for (const auto &c : tick_->computers)
    if (c->status == QLatin1String("Idle")) {
      computer = c;
      break;
    }
  if (!computer) {
    finish_tick();
    return;
  }
  // Goes through a copy in list order and ignores the position number, so the list must already be
  // sorted. Runs that cannot start are marked failed and passed over, and the first one that can
  // start ends the loop.
  for (const auto &[queued, position] : std::vector(state.queue_list)) {
    (void)position;
    if (!queued || queued->status != QLatin1String("Queued")) continue;
    const std::shared_ptr<run::Run> run = queued;
    const auto proj = first_match(state.project_list, [&](const project::Project &p) {
      return p.name == run->parent_project_name;
    });
    // A geometry name is matched together with its project, and a configuration name with both its
    // parents, so equal names elsewhere are not mixed up.
    const auto geo = first_match(state.geometry_list, [&](const geometry::Geometry &g) {
      return g.parent_project_name == run->parent_project_name && g.name == run->geometry;
    });
    const auto cfg = first_match(state.configuration_list, [&](const geometry::Configuration &c) {
      return c.parent_project_name == run->parent_project_name &&
             c.parent_geometry_name == run->geometry && c.name == run->configuration;
    });
    if (!proj || !geo || !cfg) {
      // Nothing could ever start it; it must not hold up the queue.
      const QString reason = QStringLiteral("its ") +
                             (!proj  ? QStringLiteral("project")
                              : !geo ? QStringLiteral("geometry")
                                     : QStringLiteral("configuration")) +
                             QStringLiteral(" no longer exists");
      logger()->error("{}", ("queue_manager_automate : run " + run->parent_project_name + " / " +
                             pytext::str(run->ID) + " cannot start : " + reason)
                                .toStdString());
      run->status = QStringLiteral("Failed");
      run->arrival_time = run::today_text();
      continue;
    }

    // Address and core count joined by a colon, for example "localhost:4".
    const QString host =
        computer->IP_adress + QLatin1Char(':') + pytext::str(computer->cores_for_NS);
    const QString project_name = proj->name;
    // The callback holds its own shared pointers to the computer and the run, so both outlive this
    // function and a change of the lists before the report comes.
    run::run_execution(
        run, proj->template_, host, *proj, *geo, *cfg, state.model_list, computer->CPU_speed_Coef,
        this, [this, computer, run, host, project_name](const run::StartOutcome &outcome) {
          try {
            if (outcome.started) {
              // No longer "Idle", so launch_next passes this computer over as long as the text
              // stands. The beginning "Processing" is also what the desactivating test looks for.
              computer->status = QStringLiteral("Processing ") + run->parent_project_name +
                                 QStringLiteral("/run_") + pytext::str(run->ID);
              logger()->info("{}", ("queue_manager_automate launches a run (on " + host +
                                    "): " + run->parent_project_name + " / " + pytext::str(run->ID))
                                       .toStdString());
              if (tick_) tick_->run_was_launched = true;
            }
            // Saved after a failed start too: the run is "Failed" now.
            if (save_runs) {
              run::RunList project_runs;
              for (const auto &r : app().run_list)
                if (r && r->parent_project_name == project_name) project_runs.push_back(r);
              save_runs(project_name, project_runs);
            }
          } catch (const std::exception &e) {
            log_error("after a run start", e);
          }
          // Outside the try block, so a failed save does not keep the tick from ending.
          finish_tick();
        });
    return;
  }
  finish_tick();
}

// Sets and clears the locks from scratch. Analyses come first because the project locks are read
// from them. A finished or failed run still locks its analysis; only "Not-yet-queued" does not.
void QueueDispatcher::derive_locks() {
  AppState &state = app();
  for (const auto &analysis : state.analysis_list) {
    if (!analysis) continue;
    analysis->locked =
        std::any_of(state.run_list.begin(), state.run_list.end(), [&](const auto &r) {
          return r && r->status != QLatin1String("Not-yet-queued") &&
                 r->parent_project_name == analysis->parent_project_name &&
                 std::find(analysis->associated_runIDs.begin(), analysis->associated_runIDs.end(),
                           r->ID) != analysis->associated_runIDs.end();
        });
  }
  for (const auto &project : state.project_list) {
    if (!project) continue;
    project->locked = std::any_of(
        state.analysis_list.begin(), state.analysis_list.end(),
        [&](const auto &a) { return a && a->parent_project_name == project->name && a->locked; });
  }
}

void QueueDispatcher::finish_tick() {
  // Makes a second call for the same tick harmless, for example when an error is caught after the
  // tick has already ended.
  if (!tick_ || tick_->finished) return;
  tick_->finished = true;
  // Read now, since a handler called below may start a new tick and so replace `tick_`.
  const bool launched = tick_->run_was_launched;
  try {
    if (on_queue_button_state) on_queue_button_state(state_);
  } catch (const std::exception &e) {
    log_error("queue button", e);
  }
  try {
    derive_locks();
  } catch (const std::exception &e) {
    log_error("locks", e);
  }
  // Cleared before on_tick_finished, so that its handler can start a tick itself.
  tick_running_ = false;
  // Always armed, whatever failed above.
  if (repeat_ && !stopped_) {
    // Seconds limited to one day and turned into milliseconds: 2.5 gives 2500, and the largest
    // value, 86400000, still fits an int.
    const double delay = app().refresh_delay;
    timer_->start(static_cast<int>(std::lround(std::clamp(delay, 0.0, 86400.0) * 1000.0)));
  }
  try {
    if (on_tick_finished) on_tick_finished(launched);
  } catch (const std::exception &e) {
    log_error("tick end", e);
  }
}

}  // namespace queue_dispatcher
