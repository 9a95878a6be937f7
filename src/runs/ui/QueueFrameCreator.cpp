/*
 * Fills the queue and machine tables from the shared AppState and turns clicks on their buttons
 * into changes of it. force_refresh() draws both tables and starts the timer that drives
 * auto_refresh(); once the frame is hidden the timer stops until the next force_refresh(). Rows
 * are built anew on each refresh, so button handlers capture the run or the machine's address, not
 * a row number. A reordering click edits state.queue_list first and then redraws, which also saves
 * the list. Kill clicks go through cluster::force_stop, whose callback follows a kill_plan and may
 * open a popup offering to mark the run failed.
 */
#include "runs/ui/QueueFrameCreator.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/AppState.h"
#include "core/Journex.h"
#include "core/dorlent.h"
#include "platform/configuration.h"
#include "runs/Computer.h"
#include "runs/Run.h"
#include "runs/Run_status.h"
#include "runs/force_stop.h"
#include "runs/probe_guard.h"
#include "runs/queue_screen_engine.h"
#include "runs/run_failure.h"
#include "runs/ui/popup_placement.h"
#include "serialization/project_files.h"
#include "serialization/userdata_files.h"

namespace queue_screen {

namespace {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("__main__");
}

const char *const kRowButtonStyle =
    "background-color: rgb(114, 159, 207);\ncolor: rgb(0, 0, 0);\nfont: 11pt \"Ubuntu\";";

// A key missing from the configured icons gives a null QIcon, so the button is still made but
// shows no picture.
QIcon icon_of(const char *key) {
  QIcon icon;
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  if (it != icons.end())
    icon.addFile(QString::fromStdString(it->second), QSize(), QIcon::Normal, QIcon::On);
  return icon;
}

// A wheel turn over a filter changes nothing.
class WheelBlocker : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows the event before the combo box sees it; other events pass through.
  // Without this, scrolling over a filter would change its text and so rebuild and save the queue.
  bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Wheel; }
};

// The item has no owner until setItem() hands it to a table, which then deletes it.
QTableWidgetItem *centred(const QString &text) {
  auto *item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

}  // namespace

QueueFrameCreator::QueueFrameCreator(MainWindow *parent_) : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  infoLabel->setText("");
  auto *blocker = new WheelBlocker(this);
  hideFinishedNewercomboBox->installEventFilter(blocker);
  hideFinishedOldercomboBox->installEventFilter(blocker);
  hideFinishedOldercomboBox->addItems(queue_engine::older_filter_items());
  hideFinishedOldercomboBox->setCurrentText(queue_engine::kOlderInitial);
  hideFinishedNewercomboBox->addItems(queue_engine::newer_filter_items());
  hideFinishedNewercomboBox->setCurrentText(queue_engine::kNewerInitial);
  // Connected only after the items and the initial texts are set: filling a combo box changes its
  // current text, which would otherwise run refresh_queue_table() in the middle of construction.
  connect(hideFinishedOldercomboBox, &QComboBox::currentTextChanged, this,
          [this] { refresh_queue_table(); });
  connect(hideFinishedNewercomboBox, &QComboBox::currentTextChanged, this,
          [this] { refresh_queue_table(); });
  machinesTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  machinesTableWidget->setFocusPolicy(Qt::NoFocus);
  machinesTableWidget->setSelectionMode(QAbstractItemView::NoSelection);
  logger()->debug("Queue frame was created");
}

QueueFrameCreator::~QueueFrameCreator() = default;

// The main window hides the frame it leaves and shows the one it puts in place.
bool QueueFrameCreator::shown() const {
  return MainFrame->isVisible();
}

void QueueFrameCreator::force_refresh() {
  // Destroys a failed-to-kill popup that is still open; a notification popup is left alone.
  fail_popup.reset();
  refresh_machines_table();
  refresh_queue_table();
  logger()->debug("Queue Frame : the run table was forcefully refreshed.");
  // One timer for the frame's life: a new click restarts its interval, it is
  // never stacked.
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &QueueFrameCreator::auto_refresh);
  }
  // refresh_delay is in seconds and QTimer wants milliseconds, so 2.5 becomes 2500. The timer
  // repeats until auto_refresh() stops it.
  timer->start(static_cast<int>(std::lround(app().refresh_delay * 1000.0)));
}

void QueueFrameCreator::auto_refresh() {
  if (shown()) {
    refresh_machines_table();
    refresh_queue_table();
  } else if (timer) {
    // Nothing here restarts the timer: when the screen is shown again, force_refresh() has to be
    // called to resume the updates.
    timer->stop();
  }
}

// `owner` may be null, because setCellWidget() gives the button to the table in either case. The
// table then deletes it when the cell is cleared, so a pointer to it must not be kept across a
// refresh.
QPushButton *QueueFrameCreator::row_button(const QString &name, const QIcon &icon, QWidget *owner) {
  auto *button = new QPushButton(owner);
  button->setObjectName(name);
  button->setStyleSheet(kRowButtonStyle);
  button->setIcon(icon);
  button->setIconSize(QSize(22, 22));
  return button;
}

// Rebuilds state.queue_list from the runs and the two filters, draws one row for each run that is
// kept, then saves the list. It runs on each timer tick as well as after user actions, so anything
// added here is repeated at that pace.
void QueueFrameCreator::refresh_queue_table() {
  ++queue_refresh_count;
  AppState &state = app();
  QTableWidget *table = queueTableWidget;
  table->clear();
  table->setColumnCount(15);
  // clear() has removed the header labels together with the cells, so they are set again on each
  // refresh.
  table->setHorizontalHeaderLabels({"#", "", "", "", "", "", "Run designation", "Status",
                                    "End time", "", "Notification", "Geometry/Configuration",
                                    "Velocity(m/s)", "aoa(°)", "aos(°)"});
  iconinspect = icon_of("inspect");
  iconkill = icon_of("button-kill");
  iconup = icon_of("arrow-up");
  iconup2 = icon_of("arrow-up2");
  icondown = icon_of("arrow-down");
  icondown2 = icon_of("arrow-down2");
  icon_notif_yellow = icon_of("notification-yellow");
  icon_notif_orange = icon_of("notification-orange");

  const qint64 older = queue_engine::time_window_older(hideFinishedOldercomboBox->currentText());
  const qint64 newer = queue_engine::time_window_newer(hideFinishedNewercomboBox->currentText());
  // Read once, so that the rebuild and the filter check in the loop judge a run's age against the
  // same moment.
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // Built aside and swapped in whole: the dispatcher never sees a partial queue.
  state.queue_list = queue_engine::rebuild_queue(state.queue_list, state.run_list, state.data_dir,
                                                 older, newer, now);
  const int total_count = static_cast<int>(state.queue_list.size());
  table->setRowCount(total_count);

  // `count` is the table row being filled, while `priority` numbers the waiting runs only. Take a
  // queue of one Processing run followed by waiting runs A and B: the first fills row 0 without a
  // number, A gets row 1 and priority 1, and B gets row 2 and priority 2.
  int count = 0;
  int priority = 0;
  // The loop walks a copy, so it does not depend on state.queue_list staying unchanged while the
  // rows are built.
  const auto queue = state.queue_list;
  for (const auto &[run_ptr, entry_priority] : queue) {
    // A plain variable, since C++17 lambdas cannot capture a structured binding. The handlers
    // below copy this shared pointer, which keeps the run alive for as long as its buttons exist.
    std::shared_ptr<run::Run> run = run_ptr;
    if (run->status == "Not-yet-queued") continue;
    if (queue_engine::is_waiting(run->status)) {
      ++priority;
      table->setItem(count, 0, centred(QString::number(priority)));
      // The first waiting run has no waiting run above it to pass, so it gets no up buttons, even
      // when a Processing run sits in the row above.
      if (priority > 1) {
        auto *up2 = row_button("up2", iconup2, nullptr);
        connect(up2, &QPushButton::clicked, this, [this, run] { put_run_first(run); });
        table->setCellWidget(count, 1, up2);
        auto *up = row_button("up", iconup, nullptr);
        connect(up, &QPushButton::clicked, this, [this, run] { put_run_up(run); });
        table->setCellWidget(count, 2, up);
      }
      // The last row of the list gets no down buttons. With three entries, row 1 passes the test
      // (1 < 2) and row 2 does not.
      if (count < total_count - 1) {
        auto *down = row_button("down", icondown, nullptr);
        connect(down, &QPushButton::clicked, this, [this, run] { put_run_down(run); });
        table->setCellWidget(count, 3, down);
        auto *down2 = row_button("down2", icondown2, nullptr);
        connect(down2, &QPushButton::clicked, this, [this, run] { put_run_last(run); });
        table->setCellWidget(count, 4, down2);
      }
    } else if (run->status == "Processing" || run->status == "Starting") {
      // Column 5 holds a kill button only for a run that is Processing or Starting; for other
      // states the cell stays empty.
      auto *kill = row_button("killrun", iconkill, table);
      connect(kill, &QPushButton::clicked, this, [this, run] { kill_run(run); });
      table->setCellWidget(count, 5, kill);
    } else if (run->status == "Finished" || run->status == "Failed") {
      // Leaving here happens before anything is put in the row and before ++count, so the next run
      // takes the same row and no gap appears.
      if (!queue_engine::kept_by_filters(queue_engine::run_age(*run, state.data_dir, now), older,
                                         newer))
        continue;
    }
    table->setItem(count, 6, centred(queue_engine::run_designation(*run)));
    const auto cell = queue_engine::status_cell(*run);
    auto *status = centred(cell.text);
    // An empty colour name means the status cell keeps the table's own colours.
    if (!cell.background.isEmpty()) status->setBackground(QColor(cell.background));
    if (!cell.foreground.isEmpty()) status->setForeground(QColor(cell.foreground));
    table->setItem(count, 7, status);
    table->setItem(count, 8, centred(queue_engine::end_time_text(*run, state.data_dir)));
    auto *inspect = row_button("inspect", iconinspect, table);
    connect(inspect, &QPushButton::clicked, this, [this, run] { show_run(run); });
    table->setCellWidget(count, 9, inspect);
    const auto notif = queue_engine::notification(*run, state.configuration_list);
    if (notif.notif != "none") {
      auto *button = row_button("notification-button",
                                notif.orange_icon ? icon_notif_orange : icon_notif_yellow, nullptr);
      // Copied out because `notif` ends with this turn of the loop, while the handler runs later,
      // at the click.
      const QString param = notif.param;
      connect(button, &QPushButton::clicked, this,
              [this, run, param] { show_notification(run, param); });
      table->setCellWidget(count, 10, button);
    }
    table->setItem(count, 11, centred(run->geometry + "/" + run->configuration));
    table->setItem(count, 12, centred(dorlent::float_to_string(run->velocity)));
    table->setItem(count, 13, centred(dorlent::float_to_string(run->aoa)));
    table->setItem(count, 14, centred(dorlent::float_to_string(run->aos)));
    ++count;
  }
  table->verticalHeader()->hide();
  // Columns 0 to 13 shrink to their contents; the last one, 14, keeps the resize mode it already
  // has.
  for (int c = 0; c < 14; ++c)
    table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  // This is where a new order made by the put_run_... methods reaches the disk, since they do not
  // save by themselves.
  serialization::save_queue_list(state.queue_list);
}

// The move has to come before the refresh, because the refresh takes the current queue_list as the
// input of its rebuild and then saves the result.
void QueueFrameCreator::put_run_first(const std::shared_ptr<run::Run> &run) {
  queue_engine::put_run_first(app().queue_list, run.get());
  refresh_queue_table();
  logger()->debug("User changed run queue ordering.");
}

void QueueFrameCreator::put_run_last(const std::shared_ptr<run::Run> &run) {
  queue_engine::put_run_last(app().queue_list, run.get());
  refresh_queue_table();
  logger()->debug("User changed run queue ordering.");
}

void QueueFrameCreator::put_run_up(const std::shared_ptr<run::Run> &run) {
  // A false result ends the click here: no redraw, no save and no log entry.
  if (!queue_engine::put_run_up(app().queue_list, run.get())) return;
  refresh_queue_table();
  logger()->debug("User changed run queue ordering.");
}

void QueueFrameCreator::put_run_down(const std::shared_ptr<run::Run> &run) {
  if (!queue_engine::put_run_down(app().queue_list, run.get())) return;
  refresh_queue_table();
  logger()->debug("User changed run queue ordering.");
}

void QueueFrameCreator::refresh_machines_table() {
  AppState &state = app();
  // These rows hold plain pointers to buttons that table->clear() is about to delete, so they are
  // dropped first and filled again in the loop below.
  machines_widgets.clear();
  QTableWidget *table = machinesTableWidget;
  table->clear();
  table->setColumnCount(6);
  table->setColumnWidth(0, 400);
  table->setHorizontalHeaderLabels({"Machine", "Status", "Activity", "", "", ""});
  iconstart = icon_of("button-play");
  iconstop = icon_of("button-stop");
  iconkill = icon_of("button-kill");
  const auto computers = state.computer_list;
  table->setRowCount(static_cast<int>(computers.size()));
  int r = 0;
  for (const auto &computer : computers) {
    // No new probe while the previous one of this computer still runs.
    cluster::probe_unless_running(computer, state.run_list, this);
    for (auto [column, text] : {std::pair{0, queue_engine::machine_cell_text(*computer)},
                                std::pair{1, queue_engine::machine_status_text(*computer)},
                                std::pair{2, queue_engine::activity_text(*computer)}}) {
      auto *item = new QTableWidgetItem(text);
      item->setTextAlignment(Qt::AlignCenter);
      table->setItem(r, column, item);
    }
    auto *start = row_button("start", iconstart, table);
    auto *stop = row_button("stop", iconstop, table);
    auto *kill = row_button("kill", iconkill, table);
    table->setCellWidget(r, 3, start);
    table->setCellWidget(r, 4, stop);
    table->setCellWidget(r, 5, kill);
    // Whether a button can be clicked is worked out from the computer's state on each refresh; the
    // click handlers set the same buttons directly so that the user need not wait for the next
    // one.
    const auto enabled = queue_engine::machine_buttons(*computer);
    start->setEnabled(enabled.start);
    stop->setEnabled(enabled.stop);
    kill->setEnabled(enabled.kill);
    // The handlers keep the address, not the computer, and look the machine up again in
    // computer_list when clicked.
    const QString address = computer->IP_adress;
    machines_widgets.push_back({address, start, stop, kill});
    connect(stop, &QPushButton::clicked, this, [this, address] { stop_button_click(address); });
    connect(start, &QPushButton::clicked, this, [this, address] { run_button_click(address); });
    connect(kill, &QPushButton::clicked, this, [this, address] { kill_button_click(address); });
    ++r;
  }
  table->verticalHeader()->hide();
  table->horizontalHeader()->hide();
  for (int c = 0; c < 5; ++c)
    table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void QueueFrameCreator::save_cluster() {
  serialization::save_cluster_data(app().computer_list);
}

// Lets the machine take runs from the queue by setting queue_processing, then switches the row's
// buttons to match. If the address is no longer in computer_list, the flag step is skipped, but
// the buttons are still switched and the list is still saved.
void QueueFrameCreator::run_button_click(const QString &IP_adress) {
  logger()->debug("{}", ("User clicks to run the queue for machine: " + IP_adress).toStdString());
  if (auto c = queue_engine::find_computer(app().computer_list, IP_adress))
    c->queue_processing = true;
  for (auto &row : machines_widgets)
    if (row.IP_adress == IP_adress) {
      row.start->setEnabled(false);
      row.stop->setEnabled(true);
      row.kill->setEnabled(true);
      break;
    }
  save_cluster();
}

// Only clears queue_processing; unlike kill_button_click() it does not call force_stop, so no run
// is stopped from here.
void QueueFrameCreator::stop_button_click(const QString &IP_adress) {
  logger()->debug("{}", ("User clicks to stop the queue for machine: " + IP_adress).toStdString());
  if (auto c = queue_engine::find_computer(app().computer_list, IP_adress))
    c->queue_processing = false;
  for (auto &row : machines_widgets)
    if (row.IP_adress == IP_adress) {
      row.start->setEnabled(true);
      row.stop->setEnabled(false);
      row.kill->setEnabled(false);
      break;
    }
  save_cluster();
}

// Both kill paths and the failed-to-kill popup come through here. The result is false only when an
// exception was thrown, for instance for a command value that is not a number. A failed lookup
// still marks the run failed and gives true, with a note in infoLabel that the configuration was
// not reset.
bool QueueFrameCreator::fail_run_with_cfg_reset(run::Run &run) {
  try {
    // The run:: prefix selects the free function; without it the call would look for this method's
    // own name.
    if (run::fail_run_with_cfg_reset(run, app())) return true;
    // Its processes are gone: the run is failed even when its configuration
    // can no longer be found to be reset.
    run::setToFAILED(run);
    infoLabel->setText("The run " + queue_engine::run_designation(run) +
                       " was marked failed; its configuration was not found and was not reset.");
  } catch (const std::exception &e) {
    infoLabel->setText("The run " + queue_engine::run_designation(run) +
                       " could not be marked failed: " + QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

// Takes ownership and keeps one popup at a time: the previous one is closed, then deleted by the
// assignment. Modality and position are set before show(), because Qt does not apply a new
// modality to a window that is already visible.
void QueueFrameCreator::put_popup(std::unique_ptr<QWidget> popup) {
  if (fail_popup) fail_popup->close();
  fail_popup = std::move(popup);
  fail_popup->setWindowModality(Qt::ApplicationModal);
  popup_placement::place(fail_popup.get(), MainFrame);
  fail_popup->show();
}

void QueueFrameCreator::show_failed_to_kill(const std::shared_ptr<run::Run> &run,
                                            const QString &reason) {
  put_popup(std::make_unique<FailedToKillPopupCreator>(this, run, reason));
}

void QueueFrameCreator::kill_button_click(const QString &IP_adress) {
  logger()->debug(
      "{}",
      ("User clicks to kill the queue (immediate stop) for machine: " + IP_adress).toStdString());
  auto computer = queue_engine::find_computer(app().computer_list, IP_adress);
  // Finds the row when it runs instead of holding on to button pointers: a refresh between the
  // click and the callback replaces machines_widgets and deletes the old buttons.
  auto finish = [this, IP_adress] {
    for (auto &row : machines_widgets)
      if (row.IP_adress == IP_adress) {
        row.start->setEnabled(true);
        row.stop->setEnabled(false);
        row.kill->setEnabled(false);
        break;
      }
    save_cluster();
  };
  if (!computer) {
    finish();
    return;
  }
  // Cleared before the stop is requested, so the machine's queue is already off while force_stop
  // does its work.
  computer->queue_processing = false;
  cluster::force_stop(computer, app().run_list, this,
                      [this, computer, finish](const cluster::ForceStopResult &result) {
                        // The plan is followed in a fixed order: the run is marked first, then an
                        // old popup is hidden, and only then may a new one be shown. The other
                        // order would hide the new popup at once. result.run can be null, in which
                        // case there is no run to offer for marking and the reason goes to
                        // infoLabel.
                        const auto plan = queue_engine::kill_plan(result);
                        if (plan.mark_failed && result.run && !fail_run_with_cfg_reset(*result.run))
                          return;
                        if (plan.hide_popup && fail_popup) fail_popup->hide();
                        // Only a confirmed kill frees the machine.
                        if (plan.set_idle) computer->status = "Idle";
                        if (plan.show_popup) {
                          if (result.run)
                            show_failed_to_kill(result.run, plan.reason);
                          else
                            infoLabel->setText("Nothing was stopped on " + computer->IP_adress +
                                               ": " + plan.reason);
                        }
                        finish();
                      });
}

// Stops one run, starting from the run instead of the machine: its host is looked up first, then
// the computer with that host. queue_processing is not touched here, in contrast to
// kill_button_click().
void QueueFrameCreator::kill_run(const std::shared_ptr<run::Run> &run) {
  AppState &state = app();
  auto idle_check = [this, run] {
    if (queue_engine::all_idle(app().computer_list))
      show_failed_to_kill(run, "No machine of the cluster is processing a run.");
  };
  const auto host = queue_engine::host_of_run(*run, state.data_dir);
  if (!host) {
    show_failed_to_kill(run, "The run has no process file (host_PID) yet.");
    // If all machines are idle, this replaces the popup just shown, since put_popup() keeps only
    // one.
    idle_check();
    return;
  }
  auto computer = queue_engine::find_computer(state.computer_list, *host);
  if (!computer) {
    show_failed_to_kill(run, "No machine of the cluster is named " + *host + ".");
    idle_check();
    return;
  }
  cluster::force_stop(computer, state.run_list, this,
                      [this, run, idle_check](const cluster::ForceStopResult &result) {
                        const auto plan = queue_engine::kill_plan(result);
                        if (plan.mark_failed && result.run && !fail_run_with_cfg_reset(*result.run))
                          return;
                        if (plan.hide_popup && fail_popup) fail_popup->hide();
                        // When the result names no run, the popup is about the run that was
                        // clicked.
                        if (plan.show_popup)
                          show_failed_to_kill(result.run ? result.run : run, plan.reason);
                        idle_check();
                      });
}

void QueueFrameCreator::show_run(const std::shared_ptr<run::Run> &run) {
  logger()->debug("{}",
                  ("Queue frame : show run " + queue_engine::run_designation(*run)).toStdString());
  // With status "Processing" and progress "40%" the text ends in "Processing (40%)"; an empty
  // progress leaves the brackets out.
  infoLabel->setText("Run " + queue_engine::run_designation(*run) + " : " + run->status +
                     (run->progress.isEmpty() ? QString() : " (" + run->progress + ")"));
}

void QueueFrameCreator::show_notification(const std::shared_ptr<run::Run> &run,
                                          const QString &param) {
  // The popup has no parent widget, so notif_popup owns it; assigning a new one deletes the one
  // before.
  notif_popup = std::make_unique<RunNotificationPopupCreator>(this, run, param);
  notif_popup->setWindowModality(Qt::ApplicationModal);
  popup_placement::place(notif_popup.get(), MainFrame);
  notif_popup->show();
}

// ---- failed-to-kill popup ----

QueueFrameCreator::FailedToKillPopupCreator::FailedToKillPopupCreator(
    QueueFrameCreator *parent_, std::shared_ptr<run::Run> run_, const QString &reason)
    : QWidget(nullptr), parent(parent_), run(std::move(run_)) {
  setupUi(this);
  runLabel->setText(run->parent_project_name + " > run_" + QString::number(run->ID));
  reasonLabel->setText(reason);
  // An empty reason hides the label, which is why accept() has to call show() when it writes a
  // message there.
  reasonLabel->setVisible(!reason.isEmpty());
  setWindowTitle("Cannot find process to terminate");
  connect(confirmButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void QueueFrameCreator::FailedToKillPopupCreator::accept() {
  const auto &runs = app().run_list;
  // Compares pointers, not run numbers. The popup's shared pointer keeps the run object alive even
  // after it has left run_list, so being able to use it does not prove that it still exists for
  // the program.
  if (std::find(runs.begin(), runs.end(), run) == runs.end()) {
    reasonLabel->setText("This run no longer exists: nothing was marked.");
    reasonLabel->show();
    return;
  }
  if (!parent->fail_run_with_cfg_reset(*run)) {
    // The failed call has just put its reason in the parent's infoLabel; it is repeated here and
    // the popup stays open.
    reasonLabel->setText(parent->infoLabel->text());
    reasonLabel->show();
    return;
  }
  close();
}

void QueueFrameCreator::FailedToKillPopupCreator::reject() {
  close();
}

// ---- run notification popup ----

QueueFrameCreator::RunNotificationPopupCreator::RunNotificationPopupCreator(
    QueueFrameCreator *parent_, std::shared_ptr<run::Run> run_, const QString &param_)
    : QWidget(nullptr), parent(parent_), run(std::move(run_)), param(param_) {
  setupUi(this);
  runLabel->setText(queue_engine::run_designation(*run));
  // "notif : warning" shows only the warning label and "notif : first_timer" only the
  // first-results label; any other value shows both.
  firstTimerlabel->setVisible(param != "notif : warning");
  warningLabel->setVisible(param != "notif : first_timer");
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { delete_notif(); });
  connect(showAndDeleteButton, &QPushButton::clicked, this,
          [this] { delete_notif_and_show_run(); });
  connect(showButton, &QPushButton::clicked, this, [this] { show_run(); });
}

void QueueFrameCreator::RunNotificationPopupCreator::delete_notif() {
  AppState &state = app();
  // Clears the flags in memory before anything is written. The result may be empty; then the
  // project file is skipped and only the runs file is written.
  const auto project = queue_engine::clear_notification(state, *run, param);
  try {
    if (project)
      serialization::write_project_data_json(*project, state.analysis_list, state.geometry_list,
                                             state.configuration_list, state.model_list);
    serialization::write_runs_data_json(run->parent_project_name, state.run_list);
  } catch (const std::exception &e) {
    // The flags stay cleared in memory; say why the files were not written.
    warningLabel->setText("The project could not be saved: " + QString::fromUtf8(e.what()));
    // The label may be hidden, as it is for "notif : first_timer", so it is shown explicitly. The
    // popup stays open to let the user read it.
    warningLabel->show();
    return;
  }
  close();
}

void QueueFrameCreator::RunNotificationPopupCreator::delete_notif_and_show_run() {
  delete_notif();
  show_run();
}

void QueueFrameCreator::RunNotificationPopupCreator::show_run() {
  // The parent only writes the run's summary to infoLabel; the queue screen stays in place.
  parent->show_run(run);
  close();
}

void QueueFrameCreator::RunNotificationPopupCreator::reject() {
  close();
}

}  // namespace queue_screen
