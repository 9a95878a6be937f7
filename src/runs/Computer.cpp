/*
 * Stores the constructor's arguments in their fields as given; nothing is checked or converted
 * here.
 */
#include "runs/Computer.h"

namespace cluster {

Computer::Computer(const QString &IP_adress_, int cores_for_NS_, const QString &status_,
                   bool queue_processing_, double CPU_speed_Coef_)
    : IP_adress(IP_adress_),
      cores_for_NS(cores_for_NS_),
      status(status_),
      queue_processing(queue_processing_),
      CPU_speed_Coef(CPU_speed_Coef_) {}

}  // namespace cluster
