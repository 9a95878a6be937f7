#pragma once
// The hardware screen's rules without a window: the address typed in the
// add-computer dialog, adding, removing and editing cluster computers, and the
// load gauges' texts and styles.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

struct AppState;

namespace cluster {
class Computer;
}

namespace cluster_edit {

// The address from the four fields: each must read as a whole number from 0
// to 255; the address is written from the numbers read ("001" -> "1", " 1" ->
// "1"), so it is always a plain dotted IPv4 address and one ssh argument.
struct AddressCheck {
  QString address;  // set when every field passed
  QString error;    // a line break and one line per refused field, else empty
};
AddressCheck parse_address(const QStringList &fields);

// Why an address cannot be added (empty when it can): it is already in the
// cluster, or it names this computer, which the cluster holds as "localhost".
QString add_refusal(const AppState &state, const QString &address);
inline const char *const kDuplicateMessage = "This computer is already in the cluster.";
inline const char *const kThisComputerMessage =
    "This address names this computer, which is already in the cluster as localhost.";

// Appends a computer with the default cores and speed coefficient of the
// settings, "Unreachable" and queue processing off; saves the cluster and logs.
std::shared_ptr<cluster::Computer> add_computer(AppState &state, const QString &address);

// Why a computer cannot be removed (empty when it can).
QString remove_refusal(const cluster::Computer &computer);
inline const char *const kProcessingMessage =
    "This computer is processing a run and cannot be removed from the cluster.";
inline const char *const kActiveMessage =
    "This computer is active (it is processing the queue) and cannot be removed from the "
    "cluster.";
// Removes every computer of that address (a new list), saves and logs.
void remove_computers(AppState &state, const QString &address);

// Sets the first computer of that address; saves and logs.  False when none.
bool change_cores(AppState &state, const QString &address, int cores, double coef);

// "6 CPU cores for run processing".
QString core_count_text(int cores);

// Gauge style sheets.
inline const char *const kNormalStyle = "background-color: rgb(209, 215, 255);";
inline const char *const kWarningStyle =
    "background-color: rgb(209, 215, 255);selection-background-color: rgb(196, 160, 0);";
inline const char *const kAlarmStyle =
    "background-color: rgb(209, 215, 255);selection-background-color: rgb(204, 0, 0);";
inline const char *const kGreyStyle =
    "background-color: rgb(100, 100, 100);selection-background-color: rgb(80, 80, 80);";
QString cpu_style(double load);
QString ram_style(double load);
QString disk_style(std::int64_t used, std::int64_t total);
// "12 Go Free / 30 Go used / 42 Go total".
QString disk_detail_text(std::int64_t free, std::int64_t used, std::int64_t total);
// A percentage gauge's value: the fraction dropped.
int gauge_value(double percent);
// "192.168.1.20  ! Unresponsive !" for an unreachable computer, else the address.
QString address_label(const cluster::Computer &computer);

}  // namespace cluster_edit
