#pragma once
// What the queue screen decides without a window: the rebuild and ordering of
// the run queue, the age filters, the texts and colours of the queue and
// machines tables, and what a kill leads to.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runs/force_stop.h"
#include "runs/run_component.h"

struct AppState;
namespace geometry {
class Configuration;
}
namespace project {
class Project;
}
namespace cluster {
class Computer;
}

namespace queue_engine {

using QueueList = std::vector<std::pair<std::shared_ptr<run::Run>, int>>;
using ComputerList = std::vector<std::shared_ptr<cluster::Computer>>;
using ConfigurationList = std::vector<std::shared_ptr<geometry::Configuration>>;

// The items of the two age filters, in their order, and their first choices.
QStringList older_filter_items();
QStringList newer_filter_items();
inline const char *const kOlderInitial = "hide those older than 1 week";
inline const char *const kNewerInitial = "do not hide anything with this filter";

// The age limits in seconds that a filter text stands for.
qint64 time_window_older(const QString &text);
qint64 time_window_newer(const QString &text);

// The status marker of a finished ("runOK") or failed ("runFAILED") run; empty
// for any other status.
QString status_marker_path(const run::Run &run, const QString &data_dir);
// The marker's modification time in whole seconds since the epoch, if it can be read.
std::optional<qint64> marker_mtime(const run::Run &run, const QString &data_dir);
// Age in seconds of a finished or failed run (0 when its marker cannot be read).
qint64 run_age(const run::Run &run, const QString &data_dir, qint64 now_s);
// Whether the filters keep a run of that age (a limit itself is kept).
bool kept_by_filters(qint64 age, qint64 older, qint64 newer);

// The queue rebuilt from the runs: finished and failed runs placed by the age
// of their marker, waiting, starting and processing ones keeping the priority
// they had in `old_list` (new ones placed by count), then put in order with the
// priorities 0 to n-1.  A new list: the caller swaps it in at once, so nothing
// else ever sees a half-built queue.
QueueList rebuild_queue(const QueueList &old_list, const run::RunList &run_list,
                        const QString &data_dir, qint64 older, qint64 newer, qint64 now_s);
// The same entries sorted by priority (stable), renumbered 0 to n-1.
QueueList recompute_positions(const QueueList &queue);

// The four moves; they change priorities in place.  put_run_up and
// put_run_down return false (and change nothing) for a run without an entry:
// the screen then neither refreshes nor logs.
void put_run_first(QueueList &queue, const run::Run *run);
void put_run_last(QueueList &queue, const run::Run *run);
bool put_run_up(QueueList &queue, const run::Run *run);
bool put_run_down(QueueList &queue, const run::Run *run);
// The order of the runs, for tests and logs.
std::vector<const run::Run *> order_of(const QueueList &queue);

// "Wing > run_12".
QString run_designation(const run::Run &run);
bool is_waiting(const QString &status);  // "Queued": the rows with move buttons

struct StatusCell {
  QString text;
  QString background;  // Qt colour name, empty for the default
  QString foreground;
};
StatusCell status_cell(const run::Run &run);

// " %Y-%m-%d   %H:%M " of a local time.
QString finish_time_text(const QDateTime &when);
// The end-time cell: the change time of "runOK" for a finished run (empty when
// the file is missing), the arrival_time of a processing run, else empty.
QString end_time_text(const run::Run &run, const QString &data_dir);

struct Notification {
  QString notif = "none";  // "none", "yellow", "orange", "yellow and orange"
  QString param;           // what the notification popup is given
  bool orange_icon = false;
};
Notification notification(const run::Run &run, const ConfigurationList &configuration_list);

// Clears what a notification kind names: the first-use flag of the run's
// configuration and/or the run's warning.  Returns the run's project (to be
// saved), if there is one.
std::shared_ptr<project::Project> clear_notification(AppState &state, run::Run &run,
                                                     const QString &param);

// Machines table.
QString machine_cell_text(const cluster::Computer &computer);
QString machine_status_text(const cluster::Computer &computer);
QString activity_text(const cluster::Computer &computer);
struct MachineButtons {
  bool start = false, stop = false, kill = false;
};
MachineButtons machine_buttons(const cluster::Computer &computer);
std::shared_ptr<cluster::Computer> find_computer(const ComputerList &list, const QString &address);
bool all_idle(const ComputerList &list);

// What a kill leads to.  A kill that stopped nothing neither fails the run nor
// frees the machine: only a confirmed kill (or nothing to kill at all) lets
// the machine be set "Idle" and the run marked failed.
struct KillPlan {
  bool mark_failed = false;  // fail the returned run with its configuration reset data
  bool set_idle = false;     // the machine is free
  bool hide_popup = false;   // hide the kill popup left from before
  bool show_popup = false;   // the failed-to-kill popup, with `reason`
  QString reason;
};
KillPlan kill_plan(const cluster::ForceStopResult &result);

// The machine that runs a run, from its "host_PID" file: none when the file is
// missing, "NA" without a "Host=" line, "localhost" for this computer.
std::optional<QString> host_of_run(const run::Run &run, const QString &data_dir);

}  // namespace queue_engine
