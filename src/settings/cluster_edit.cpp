/*
 * Holds the rules for changing the cluster's computer list, and the texts and colours the hardware
 * screen shows for it. The functions that change the list work on the shared AppState, then save
 * the cluster file and log the change. They do not consult the refusal functions themselves, so a
 * caller asks for the refusal first and goes on when the text is empty. A typed address passes
 * through parse_address before that, because addresses are compared as plain text.
 */
#include "settings/cluster_edit.h"

#include <cmath>

#include "core/AppState.h"
#include "core/Journex.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "runs/Computer.h"
#include "runs/computer_probe.h"
#include "serialization/userdata_files.h"

namespace cluster_edit {

namespace {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("__main__");
}

}  // namespace

AddressCheck parse_address(const QStringList &fields) {
  AddressCheck check;
  QStringList numbers;
  // All four fields are checked even after a refusal, so one attempt reports each bad field. A
  // missing field is checked as an empty text.
  for (int i = 0; i < 4; ++i) {
    const QString label = QStringLiteral("IP-adress-entry%1-").arg(i + 1);
    const auto result =
        dorlent::check_integer(label, i < fields.size() ? fields[i] : QString(), 0.0, 255.0);
    if (!result.accepted)
      check.error += '\n' + result.label + result.text();
    else
      numbers << pytext::str(result.integer());
  }
  // With a refused field fewer than four numbers were collected, so the address stays empty rather
  // than short.
  if (check.error.isEmpty()) check.address = numbers.join('.');
  return check;
}

QString add_refusal(const AppState &state, const QString &address) {
  for (const auto &c : state.computer_list)
    if (c && c->IP_adress == address) return kDuplicateMessage;
  // The whole 127.x.x.x block is loopback, hence the prefix test instead of a comparison with
  // 127.0.0.1.
  if (address.startsWith("127.") || address == "0.0.0.0" || address == cluster::local_host_name() ||
      address == "localhost")
    return kThisComputerMessage;
  return {};
}

std::shared_ptr<cluster::Computer> add_computer(AppState &state, const QString &address) {
  const Json &s = state.settings_dictionary;
  const int cores = s.contains("default_CPU_cores") ? s.at("default_CPU_cores").get<int>() : 4;
  const double coef = s.contains("default_NS_coef") ? s.at("default_NS_coef").get<double>() : 1.0;
  auto computer = std::make_shared<cluster::Computer>(address, cores, "Unreachable", false, coef);
  state.computer_list.push_back(computer);
  serialization::save_cluster_data(state.computer_list);
  logger()->debug("{}",
                  ("user registered a new computer to the cluster : " + address).toStdString());
  return computer;
}

QString remove_refusal(const cluster::Computer &computer) {
  // A prefix test, so a status with more text after that word is refused too.
  if (computer.status.startsWith("Processing")) return kProcessingMessage;
  if (computer.queue_processing) return kActiveMessage;
  return {};
}

// Null entries are dropped along with the matching computers. A removed computer lives on while
// another shared pointer holds it.
void remove_computers(AppState &state, const QString &address) {
  std::vector<std::shared_ptr<cluster::Computer>> kept;
  for (const auto &c : state.computer_list)
    if (c && c->IP_adress != address) kept.push_back(c);
  state.computer_list = std::move(kept);
  serialization::save_cluster_data(state.computer_list);
  logger()->debug("{}", ("user removed a computer from the cluster : " + address).toStdString());
}

bool change_cores(AppState &state, const QString &address, int cores, double coef) {
  for (const auto &c : state.computer_list)
    if (c && c->IP_adress == address) {
      c->cores_for_NS = cores;
      c->CPU_speed_Coef = coef;
      serialization::save_cluster_data(state.computer_list);
      logger()->debug("{}", ("User changed CPU characteristics : " + address + " : " +
                             pytext::str(cores) + " cores, coef=" + pytext::repr(coef))
                                .toStdString());
      return true;
    }
  return false;
}

QString core_count_text(int cores) {
  return pytext::str(cores) + " CPU cores for run processing";
}

// The limits are exclusive: 85 is still normal, 86 and 99 give the warning, 99.5 the alarm.
QString cpu_style(double load) {
  if (load > 99) return kAlarmStyle;
  if (load > 85) return kWarningStyle;
  return kNormalStyle;
}

QString ram_style(double load) {
  if (load > 90) return kAlarmStyle;
  if (load > 70) return kWarningStyle;
  return kNormalStyle;
}

// With a total of 100, 80 used is normal, 81 a warning and 96 an alarm.
QString disk_style(std::int64_t used, std::int64_t total) {
  if (used > 0.95 * static_cast<double>(total)) return kAlarmStyle;
  if (used > 0.8 * static_cast<double>(total)) return kWarningStyle;
  return kNormalStyle;
}

// Each figure is rounded down on its own, so they may not add up: 1.5 free and 1.5 used of 3 read
// as 1, 1 and 3.
QString disk_detail_text(std::int64_t free, std::int64_t used, std::int64_t total) {
  constexpr std::int64_t kGo = 1073741824;
  return pytext::str(free / kGo) + " Go Free / " + pytext::str(used / kGo) + " Go used / " +
         pytext::str(total / kGo) + " Go total";
}

int gauge_value(double percent) {
  return static_cast<int>(std::trunc(percent));
}

QString address_label(const cluster::Computer &computer) {
  if (computer.status == "Unreachable") return computer.IP_adress + "  ! Unresponsive !";
  return computer.IP_adress;
}

}  // namespace cluster_edit
