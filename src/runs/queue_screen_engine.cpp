/*
 * Turns runs, computers and marker files into what the queue screen shows, and changes queue
 * priorities when a run is moved. An ended run is dated by its marker file, and that date decides
 * both whether the filters keep it and where rebuild_queue puts it. The moves only change numbers:
 * the entries take their new places when recompute_positions sorts and renumbers them. Statuses
 * are compared as exact text, so a changed spelling must be changed in each comparison.
 */
#include "runs/queue_screen_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/computer_probe.h"

namespace queue_engine {

namespace {

constexpr qint64 kTwoHours = 7200;
constexpr qint64 kDay = 86400;
constexpr qint64 kWeek = 604800;
constexpr qint64 kMonth = 2629800;  // a twelfth of 365.25 days
constexpr qint64 kYear = 31557600;  // 365.25 days
// Places an ended run without a readable marker before the live runs, whose renumbered priorities
// start at 0, and after ended runs whose marker is more than 6 seconds old.
constexpr int kMissingMarkerPriority = -6;

bool is_ended(const QString &status) {
  return status == "Finished" || status == "Failed";
}

}  // namespace

QStringList older_filter_items() {
  return {"hide those older than 2 hours", "hide those older than 1 day",
          "hide those older than 1 week",  "hide those older than 1 month",
          "hide those older than 1 year",  "do not hide anything with this filter"};
}

QStringList newer_filter_items() {
  return {"hide those newer than 2 hours", "hide those newer than 1 day",
          "hide those newer than 1 week",  "hide those newer than 1 month",
          "hide those newer than 1 year",  "do not hide anything with this filter"};
}

// The texts must match older_filter_items letter for letter. Any other text, the "do not hide"
// item included, gives a thousand years, which in practice hides nothing.
qint64 time_window_older(const QString &text) {
  if (text == "hide those older than 2 hours") return kTwoHours;
  if (text == "hide those older than 1 day") return kDay;
  if (text == "hide those older than 1 week") return kWeek;
  if (text == "hide those older than 1 month") return kMonth;
  if (text == "hide those older than 1 year") return kYear;
  return 31557600000LL;
}

// Any text not listed gives 0, so no run with an age of 0 or more is too new.
qint64 time_window_newer(const QString &text) {
  if (text == "hide those newer than 2 hours") return kTwoHours;
  if (text == "hide those newer than 1 day") return kDay;
  if (text == "hide those newer than 1 week") return kWeek;
  if (text == "hide those newer than 1 month") return kMonth;
  if (text == "hide those newer than 1 year") return kYear;
  return 0;
}

QString status_marker_path(const run::Run &run, const QString &data_dir) {
  const char *marker = run.status == "Failed"     ? "runFAILED"
                       : run.status == "Finished" ? "runOK"
                                                  : nullptr;
  // Only ended runs have a marker; the empty path tells marker_mtime to give up without looking at
  // the disk.
  if (!marker) return {};
  return QDir(run::run_folder_path(data_dir, run.parent_project_name, run.ID))
      .filePath(QLatin1String(marker));
}

std::optional<qint64> marker_mtime(const run::Run &run, const QString &data_dir) {
  const QString path = status_marker_path(run, data_dir);
  if (path.isEmpty()) return std::nullopt;
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  const QDateTime when = info.lastModified();
  if (!when.isValid()) return std::nullopt;
  return when.toSecsSinceEpoch();
}

// Without a readable marker the current time stands in for it, which makes the run look brand new:
// it passes the older filter but is hidden by any newer limit above 0.
qint64 run_age(const run::Run &run, const QString &data_dir, qint64 now_s) {
  return now_s - marker_mtime(run, data_dir).value_or(now_s);
}

// With limits of 604800 and 7200, the ages 7200 and 604800 are kept, while 7199 and 604801 are
// hidden.
bool kept_by_filters(qint64 age, qint64 older, qint64 newer) {
  return !(age > older || age < newer);
}

// Ended runs get negative priorities from their marker, so the longest ended come first. For
// example, a run that ended an hour ago gets -3600, one without a marker -6, a new queued run
// after these two gets 2, and a run that had 3 keeps it; sorting then numbers them 0, 1, 2 and 3.
QueueList rebuild_queue(const QueueList &old_list, const run::RunList &run_list,
                        const QString &data_dir, qint64 older, qint64 newer, qint64 now_s) {
  QueueList queue;
  int count = 0;
  for (const auto &run : run_list) {
    if (!run || run->status == "Not-yet-queued") continue;
    if (is_ended(run->status)) {
      if (!kept_by_filters(run_age(*run, data_dir, now_s), older, newer)) continue;
      const auto mtime = marker_mtime(*run, data_dir);
      const qint64 position = mtime ? *mtime - now_s : kMissingMarkerPriority;
      // Seconds are counted in 64 bits but priorities are int; without the limits a marker dated
      // some 68 years away would overflow.
      queue.emplace_back(run, static_cast<int>(std::clamp<qint64>(position, INT_MIN, INT_MAX)));
      ++count;
      continue;
    }
    bool found = false;
    for (const auto &[old_run, priority] : old_list)
      if (old_run == run) {
        queue.emplace_back(run, priority);
        found = true;
      }
    // A run not seen before takes the number of entries placed so far, which can equal a kept
    // priority; the stable sort then leaves the two in list order.
    if (!found) queue.emplace_back(run, count);
    ++count;
  }
  return recompute_positions(queue);
}

// Closes gaps and resolves ties, so that neighbours again differ by exactly 1, which move_by
// relies on.
QueueList recompute_positions(const QueueList &queue) {
  QueueList sorted = queue;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto &a, const auto &b) { return a.second < b.second; });
  for (std::size_t k = 0; k < sorted.size(); ++k) sorted[k].second = static_cast<int>(k);
  return sorted;
}

// The priority -1 lies before the range 0 to n-1, so the run comes first once recompute_positions
// has sorted the list. A run without an entry changes nothing.
void put_run_first(QueueList &queue, const run::Run *run) {
  for (auto &entry : queue)
    if (entry.first.get() == run) entry.second = -1;
}

void put_run_last(QueueList &queue, const run::Run *run) {
  // One past the highest priority: with four entries numbered 0 to 3 the run gets 4.
  const int n = static_cast<int>(queue.size());
  for (auto &entry : queue)
    if (entry.first.get() == run) entry.second = n;
}

namespace {

// Swaps priorities with the neighbour in the direction of `step`. Moving C up in A 0, B 1, C 2
// gives C 1 and B 2. At the top the run goes to -1 and no entry has that number, so after
// renumbering it is back at 0. The priorities must be distinct when this is called.
bool move_by(QueueList &queue, const run::Run *run, int step) {
  bool found = false;
  int position_to_swap = 0;
  for (auto &entry : queue)
    if (entry.first.get() == run) {
      position_to_swap = entry.second + step;
      entry.second += step;
      found = true;
    }
  if (!found) return false;
  // The moved run now has this priority too, so it is left out; otherwise its own move would be
  // undone.
  for (auto &entry : queue)
    if (entry.second == position_to_swap && entry.first.get() != run) entry.second -= step;
  return true;
}

}  // namespace

bool put_run_up(QueueList &queue, const run::Run *run) {
  return move_by(queue, run, -1);
}
bool put_run_down(QueueList &queue, const run::Run *run) {
  return move_by(queue, run, +1);
}

// The pointers do not own the runs; they are valid only as long as something else keeps the runs
// alive.
std::vector<const run::Run *> order_of(const QueueList &queue) {
  std::vector<const run::Run *> order;
  for (const auto &entry : queue) order.push_back(entry.first.get());
  return order;
}

QString run_designation(const run::Run &run) {
  return run.parent_project_name + " > run_" + pytext::str(run.ID);
}

bool is_waiting(const QString &status) {
  return status == "Queued";
}

StatusCell status_cell(const run::Run &run) {
  if (run.status == "Finished") return {run.status, "chartreuse", "black"};
  if (run.status == "Failed") return {run.status, "tomato", "black"};
  if (run.status == "Processing")
    return {run.status + " (" + pytext::str(run.completion_percentage) + "%)", {}, "cyan"};
  return {run.status, {}, {}};
}

QString finish_time_text(const QDateTime &when) {
  return when.toLocalTime().toString(QStringLiteral(" yyyy-MM-dd   HH:mm "));
}

QString end_time_text(const run::Run &run, const QString &data_dir) {
  if (run.status == "Finished") {
    const QFileInfo info(status_marker_path(run, data_dir));
    if (!info.exists()) return {};
    // The age filters use the modification time instead, so the two can differ. Modification time
    // is used here only when the file system gives no change time.
    QDateTime when = info.metadataChangeTime();
    if (!when.isValid()) when = info.lastModified();
    return when.isValid() ? finish_time_text(when) : QString();
  }
  if (run.status == "Processing") return run.arrival_time;
  return {};
}

// A first-use flag counts only for a finished run, a warning for any status. With both, "yellow"
// is set first and the warning turns it into "yellow and orange".
Notification notification(const run::Run &run, const ConfigurationList &configuration_list) {
  Notification n;
  if (run.status == "Finished") {
    for (const auto &cfg : configuration_list)
      if (cfg && cfg->parent_project_name == run.parent_project_name &&
          cfg->parent_geometry_name == run.geometry && cfg->name == run.configuration) {
        if (cfg->first_timer) n.notif = "yellow";
        break;
      }
  }
  if (run.warning) n.notif = n.notif == "none" ? "orange" : "yellow and orange";
  if (n.notif == "yellow") n.param = "notif : first_timer";
  if (n.notif == "orange") n.param = "notif : warning";
  if (n.notif == "yellow and orange") n.param = "notif : first_timer_and_warning";
  n.orange_icon = n.notif != "yellow";
  return n;
}

// The combined kind clears both marks. An unknown `param` clears nothing, yet the project is still
// returned; null means that no project has the run's parent name.
std::shared_ptr<project::Project> clear_notification(AppState &state, run::Run &run,
                                                     const QString &param) {
  if (param == "notif : first_timer" || param == "notif : first_timer_and_warning") {
    for (const auto &cfg : state.configuration_list)
      if (cfg && cfg->parent_project_name == run.parent_project_name &&
          cfg->name == run.configuration && cfg->parent_geometry_name == run.geometry) {
        cfg->first_timer = false;
        break;
      }
  }
  if (param == "notif : warning" || param == "notif : first_timer_and_warning") run.warning = false;
  for (const auto &p : state.project_list)
    if (p && p->name == run.parent_project_name) return p;
  return nullptr;
}

QString machine_cell_text(const cluster::Computer &computer) {
  const QString name = computer.IP_adress == "localhost"
                           ? QStringLiteral("Localhost (This computer)")
                           : computer.IP_adress;
  return '\t' + name + '\t';
}

QString machine_status_text(const cluster::Computer &computer) {
  return '\t' + computer.status + '\t';
}

QString activity_text(const cluster::Computer &computer) {
  return computer.queue_processing ? QStringLiteral("\tActive\t") : QStringLiteral("\tInactive.\t");
}

MachineButtons machine_buttons(const cluster::Computer &computer) {
  // Tested first, so an unreachable machine offers no button even when its queue processing is on.
  if (computer.status == "Unreachable") return {false, false, false};
  if (computer.queue_processing) return {false, true, true};
  return {true, false, false};
}

std::shared_ptr<cluster::Computer> find_computer(const ComputerList &list, const QString &address) {
  for (const auto &c : list)
    if (c && c->IP_adress == address) return c;
  return nullptr;
}

// True for an empty list; a null entry makes it false.
bool all_idle(const ComputerList &list) {
  return std::all_of(list.begin(), list.end(),
                     [](const auto &c) { return c && c->status == "Idle"; });
}

KillPlan kill_plan(const cluster::ForceStopResult &result) {
  KillPlan plan;
  switch (result.status) {
    case cluster::ForceStopStatus::killed:
      // A kill can succeed without naming a run; there is then nothing to mark as failed, but the
      // machine is free all the same.
      plan.mark_failed = result.run != nullptr;
      plan.set_idle = true;
      plan.hide_popup = true;
      break;
    case cluster::ForceStopStatus::nothing_to_stop:
      plan.set_idle = true;
      plan.hide_popup = true;
      break;
    // Both leave `mark_failed` and `set_idle` false, since the run may still be going on.
    case cluster::ForceStopStatus::not_stopped:
    case cluster::ForceStopStatus::failed:
      plan.show_popup = true;
      plan.reason =
          result.message.isEmpty() ? QStringLiteral("Nothing was stopped.") : result.message;
      break;
  }
  return plan;
}

std::optional<QString> host_of_run(const run::Run &run, const QString &data_dir) {
  QFile file(QDir(run::run_folder_path(data_dir, run.parent_project_name, run.ID))
                 .filePath(QStringLiteral("host_PID")));
  if (!file.exists()) return std::nullopt;
  // A file that exists but cannot be opened gives "NA", so the caller can tell it from a missing
  // one.
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("NA");
  return cluster::host_from_host_PID(QString::fromUtf8(file.readAll()));
}

}  // namespace queue_engine
