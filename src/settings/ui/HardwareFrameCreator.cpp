/*
 * Shows the load of this computer and of each cluster computer, and opens the popups that add,
 * remove or edit one. force_refresh rebuilds the rows from the shared computer list and starts the
 * timer; each tick then updates the gauges in place. The popups apply the cluster_edit rules,
 * change the list and call force_refresh, so the rows follow the list and are not edited on their
 * own. Rows, buttons and popups identify a computer by its address and look it up again when
 * needed.
 */
#include "settings/ui/HardwareFrameCreator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <cmath>

#include "core/AppState.h"
#include "core/Journex.h"
#include "platform/configuration.h"
#include "runs/Computer.h"
#include "runs/computer_probe.h"
#include "runs/probe_guard.h"
#include "runs/ui/popup_placement.h"
#include "settings/cluster_edit.h"

namespace hardware_screen {

namespace {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("__main__");
}

// An unknown key gives an empty icon rather than an error, so the button still appears with its
// text.
QIcon icon_of(const char *key) {
  QIcon icon;
  const auto &icons = configuration::icons();
  const auto it = icons.find(key);
  if (it != icons.end())
    icon.addFile(QString::fromStdString(it->second), QSize(), QIcon::Normal, QIcon::On);
  return icon;
}

// Returns the first match, or null when the address has left the list. The shared pointer keeps
// the computer alive while the caller uses it.
std::shared_ptr<cluster::Computer> first_of(const QString &address) {
  for (const auto &c : app().computer_list)
    if (c && c->IP_adress == address) return c;
  return nullptr;
}

}  // namespace

// The frame starts without a Qt parent, and `parent` just keeps the window's pointer. No computer
// rows or timer exist yet: both come with the first force_refresh.
HardwareFrameCreator::HardwareFrameCreator(MainWindow *parent_)
    : QWidget(nullptr),
      parent(parent_),
      sizePolicy1(QSizePolicy::Expanding, QSizePolicy::Preferred),
      sizePolicy2(QSizePolicy::Preferred, QSizePolicy::Preferred),
      sizePolicy3(QSizePolicy::Expanding, QSizePolicy::Fixed),
      sizePolicy4(QSizePolicy::Expanding, QSizePolicy::Minimum) {
  // Must come first, since the lines below use the widgets it creates.
  setupUi(this);
  icon_edit = icon_of("edit");
  icon_delete = icon_of("delete2");
  sizePolicy3.setHorizontalStretch(1);
  sizePolicy3.setVerticalStretch(0);
  editCoresButton->setIcon(icon_edit);
  // This button of the form stays hidden; the rows built by make_row carry their own remove
  // buttons.
  removeMachineButton->hide();
  connect(addMachineButton, &QPushButton::clicked, this, [this] { add_computer_button_click(); });
  // This computer has no row of its own, so its edit button passes the fixed address under which
  // the list holds it.
  connect(editCoresButton, &QPushButton::clicked, this, [this] { edit_cores_click("localhost"); });
  logger()->debug("Hardware frame was created");
}

HardwareFrameCreator::~HardwareFrameCreator() = default;

// Builds the widgets of one row without placing it in the screen's layout or connecting its
// buttons; force_refresh does both. The widgets are children of row.frame, so deleting the frame
// deletes them all.
HardwareFrameCreator::ComputerRow HardwareFrameCreator::make_row(const QString &IP_adress) {
  ComputerRow row;
  row.IP_adress = IP_adress;
  row.frame = new QFrame(scrollContents);
  row.frame->setProperty("computerRow", true);
  row.frame->setSizePolicy(sizePolicy3);
  auto *layout = new QHBoxLayout(row.frame);
  row.address_label = new QLabel(row.frame);
  row.address_label->setStyleSheet("font: bold 12pt \"Ubuntu\";");
  row.address_label->setSizePolicy(sizePolicy1);
  row.cpu_bar = new QProgressBar(row.frame);
  row.ram_bar = new QProgressBar(row.frame);
  for (QProgressBar *bar : {row.cpu_bar, row.ram_bar}) {
    // The range matches the whole percentages that gauge_value returns.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFormat("%p %");
    bar->setMinimumWidth(120);
  }
  row.cores_label = new QLabel(row.frame);
  row.cores_label->setMinimumWidth(240);
  row.edit_button = new QPushButton(icon_edit, "Edit cores", row.frame);
  row.remove_button = new QPushButton(icon_delete, "Remove", row.frame);
  layout->addWidget(row.address_label);
  layout->addWidget(new QLabel("CPU", row.frame));
  layout->addWidget(row.cpu_bar);
  layout->addWidget(new QLabel("RAM", row.frame));
  layout->addWidget(row.ram_bar);
  layout->addWidget(row.cores_label);
  layout->addWidget(row.edit_button);
  layout->addWidget(row.remove_button);
  return row;
}

// deleteLater waits for the event loop, so the frame is hidden and taken out of the layout at
// once; otherwise the old row could show beside its replacement.
void HardwareFrameCreator::take_row_out(const ComputerRow &row) {
  row.frame->hide();
  verticalLayout->removeWidget(row.frame);
  row.frame->deleteLater();
}

// Rebuilds the rows from the computer list. Call it after each change of the list or of a core
// count, because the timer's updates do not touch the rows' number or their core texts.
void HardwareFrameCreator::force_refresh() {
  // addWidget appends at the end, so the add button and the pusher frame are taken out here and
  // put back after the new rows to stay below them.
  verticalLayout->removeWidget(pusherframe);
  verticalLayout->removeWidget(addMachineButton);
  for (const auto &row : additional_machines_frame) take_row_out(row);
  additional_machines_frame.clear();
  for (const auto &computer : app().computer_list) {
    // This computer is shown by the form's own widgets, so it gets a core text and no row.
    if (computer->IP_adress == "localhost") {
      Coreslabel->setText(cluster_edit::core_count_text(computer->cores_for_NS));
      continue;
    }
    ComputerRow row = make_row(computer->IP_adress);
    row.address_label->setText(computer->IP_adress);
    // The handlers capture a copy of the address, not the row or the computer, so a click stays
    // valid after the list has changed.
    const QString address = computer->IP_adress;
    connect(row.remove_button, &QPushButton::clicked, this,
            [this, address] { remove_computer_button_click(address); });
    row.cores_label->setText(cluster_edit::core_count_text(computer->cores_for_NS));
    connect(row.edit_button, &QPushButton::clicked, this,
            [this, address] { edit_cores_click(address); });
    additional_machines_frame.push_back(row);
    verticalLayout->addWidget(row.frame);
  }
  verticalLayout->addWidget(addMachineButton);
  verticalLayout->addWidget(pusherframe);
  // Fills the gauges now instead of leaving them at 0 until the first tick.
  update_HW_usage();
  // The timer is created once. Starting it again restarts the count with the current delay, and
  // also revives it after auto_refresh has stopped it.
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &HardwareFrameCreator::auto_refresh);
  }
  // The delay is in seconds and the timer takes milliseconds: 1.6 becomes 1600.
  timer->start(static_cast<int>(std::lround(app().refresh_delay * 1000.0)));
}

// The main window hides the frame it leaves and shows the one it puts in place.
void HardwareFrameCreator::auto_refresh() {
  // Once the frame is hidden the next tick stops the timer, which ends the polling; showing the
  // frame again needs a force_refresh to resume it.
  if (MainFrame->isVisible())
    update_HW_usage();
  else if (timer)
    timer->stop();
}

void HardwareFrameCreator::update_HW_usage() {
  using namespace cluster_edit;
  AppState &state = app();
  const cluster::LoadReading local = cluster::local_load();
  const QStorageInfo disk(state.data_dir);
  const qint64 total = disk.bytesTotal(), free = disk.bytesAvailable();
  // Used space is counted from all free blocks, while `free` holds what this user may take. With
  // 100 in total, 10 free and 5 available, the screen shows 90 used and 5 free.
  const qint64 used = total - disk.bytesFree();
  CPUprogressBar->setValue(gauge_value(local.CPU_load));
  CPUprogressBar->setStyleSheet(cpu_style(local.CPU_load));
  RAMprogressBar->setValue(gauge_value(local.RAM_load));
  RAMprogressBar->setStyleSheet(ram_style(local.RAM_load));
  // Guards the division below. When the size of the disk cannot be read, the disk gauge keeps its
  // former state.
  if (total > 0) {
    DISKprogressBar->setValue(gauge_value(100.0 * static_cast<double>(used) / total));
    diskDetailLabel->setText(disk_detail_text(free, used, total));
    DISKprogressBar->setStyleSheet(disk_style(used, total));
  }
  for (const auto &row : additional_machines_frame) {
    auto computer = first_of(row.IP_adress);
    // A row can outlast its computer until the next force_refresh; it is skipped meanwhile.
    if (!computer) continue;
    // One probe at a time per computer: a slow one never piles up.
    if (computer->status == "Unreachable" || computer->status == "Idle")
      cluster::probe_unless_running(computer, state.run_list, this);
    row.address_label->setText(address_label(*computer));
    // The bars turn grey and keep their last values, as there is no current reading to show.
    if (computer->status == "Unreachable") {
      row.cpu_bar->setStyleSheet(kGreyStyle);
      row.ram_bar->setStyleSheet(kGreyStyle);
      continue;
    }
    row.cpu_bar->setValue(gauge_value(computer->CPU_load));
    row.cpu_bar->setStyleSheet(cpu_style(computer->CPU_load));
    row.ram_bar->setValue(gauge_value(computer->RAM_load));
    row.ram_bar->setStyleSheet(ram_style(computer->RAM_load));
  }
}

// show() returns at once, so the popup must be owned by a member that outlives this call. The
// popup has no Qt parent, hence the application-wide modality and the explicit placing.
void HardwareFrameCreator::open_popup(QWidget *popup) {
  popup->setWindowModality(Qt::ApplicationModal);
  popup_placement::place(popup, MainFrame);
  popup->show();
}

void HardwareFrameCreator::add_computer_button_click() {
  // Replacing the pointer destroys the popup opened before. The same member also holds the CPU
  // cores popup.
  add_popup = std::make_unique<AddComputerPopupCreator>(this);
  open_popup(add_popup.get());
}

void HardwareFrameCreator::remove_computer_button_click(const QString &IP_adress) {
  remove_popup = std::make_unique<RemoveComputerPopupCreator>(this, IP_adress);
  open_popup(remove_popup.get());
}

void HardwareFrameCreator::edit_cores_click(const QString &IP_adress) {
  // The values are read at the click, so the popup opens with the computer's current ones.
  auto computer = first_of(IP_adress);
  if (!computer) return;
  add_popup = std::make_unique<ChangeCPUCoresPopupCreator>(this, IP_adress, computer->cores_for_NS,
                                                           computer->CPU_speed_Coef);
  open_popup(add_popup.get());
}

// ---- add a computer ----

HardwareFrameCreator::AddComputerPopupCreator::AddComputerPopupCreator(
    HardwareFrameCreator *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  errorLabel->setText("");
  connect(confirmButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

// The fields are checked first, then the resulting address against the cluster. Either refusal
// leaves the popup open for correction and changes nothing.
void HardwareFrameCreator::AddComputerPopupCreator::accept() {
  const auto check = cluster_edit::parse_address(
      {IP1LineEdit->text(), IP2LineEdit->text(), IP3LineEdit->text(), IP4LineEdit->text()});
  if (!check.error.isEmpty()) {
    errorLabel->setText(check.error);
    // The error can take one line per refused field, so the popup is resized to fit.
    adjustSize();
    return;
  }
  const QString refusal = cluster_edit::add_refusal(app(), check.address);
  if (!refusal.isEmpty()) {
    errorLabel->setText(refusal);
    adjustSize();
    return;
  }
  cluster_edit::add_computer(app(), check.address);
  // Comes after the computer is added, because the rows are rebuilt from the list.
  parent->force_refresh();
  close();
}

void HardwareFrameCreator::AddComputerPopupCreator::reject() {
  close();
}

// ---- remove a computer ----

HardwareFrameCreator::RemoveComputerPopupCreator::RemoveComputerPopupCreator(
    HardwareFrameCreator *parent_, const QString &IP_adress_)
    : QWidget(nullptr), parent(parent_), IP_adress(IP_adress_) {
  setupUi(this);
  nameLabel_3->setText(IP_adress);
  errorLabel->setText("");
  connect(confirmButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void HardwareFrameCreator::RemoveComputerPopupCreator::accept() {
  auto computer = first_of(IP_adress);
  if (!computer) return;
  // Checked at confirmation, not when the popup opens, because the computer may have started a run
  // in between.
  const QString refusal = cluster_edit::remove_refusal(*computer);
  if (!refusal.isEmpty()) {
    errorLabel->setText(refusal);
    adjustSize();
    return;
  }
  std::vector<ComputerRow> kept;
  for (const auto &row : parent->additional_machines_frame) {
    if (row.IP_adress == IP_adress)
      parent->take_row_out(row);
    else
      kept.push_back(row);
  }
  // The removed row must leave this list before force_refresh, which would otherwise take the same
  // frame out a second time.
  parent->additional_machines_frame = std::move(kept);
  cluster_edit::remove_computers(app(), IP_adress);
  parent->force_refresh();
  close();
}

void HardwareFrameCreator::RemoveComputerPopupCreator::reject() {
  close();
}

// ---- CPU cores ----

HardwareFrameCreator::ChangeCPUCoresPopupCreator::ChangeCPUCoresPopupCreator(
    HardwareFrameCreator *parent_, const QString &IP_adress_, int cores, double coeff)
    : QWidget(nullptr), parent(parent_), IP_adress(IP_adress_) {
  setupUi(this);
  machineNameLabel->setText(IP_adress);
  // A spin box clamps to its range, so a stored value outside it appears as the nearest limit, and
  // confirming stores that limit.
  spinBox->setValue(cores);
  doubleSpinBox->setValue(coeff);
  connect(confirmButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void HardwareFrameCreator::ChangeCPUCoresPopupCreator::accept() {
  // False means the address has left the list: nothing was saved, and the popup stays open.
  if (!cluster_edit::change_cores(app(), IP_adress, spinBox->value(), doubleSpinBox->value()))
    return;
  parent->force_refresh();
  // Closing does not destroy the popup, which the frame still owns, so it is safe to call from the
  // popup's own handler.
  close();
}

void HardwareFrameCreator::ChangeCPUCoresPopupCreator::reject() {
  close();
}

}  // namespace hardware_screen
