#pragma once
// One machine of the computing cluster: "localhost" or a Linux computer reached
// with ssh.  The cluster file keeps cores_for_NS, status, queue_processing and
// CPU_speed_Coef, keyed by IP_adress; the loads are measured, never stored.
#include <QString>

namespace cluster {

class Computer {
 public:
  explicit Computer(const QString &IP_adress, int cores_for_NS,
                    const QString &status = "Unreachable", bool queue_processing = false,
                    double CPU_speed_Coef = 1.0);

  QString IP_adress;        // "localhost" or the address ssh connects to
  int cores_for_NS = 0;     // CPU cores given to Navier-Stokes runs
  // "Unreachable", "Idle", or "Processing " + project name + "/run_" + run ID.
  QString status = "Unreachable";
  bool queue_processing = false;  // the queue dispatcher may start runs here
  double CPU_speed_Coef = 1.0;
  double CPU_load = 0.0;    // percent, last probe
  double RAM_load = 0.0;    // percent, last probe
};

}  // namespace cluster
