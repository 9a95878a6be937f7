/*
 * Binds the two components to their named loggers and builds run folder paths through
 * safe_path::join, so a run of ID 7 ends in run_7.
 */
#include "runs/run_component.h"

#include "core/pytext.h"
#include "core/safe_path.h"

namespace run {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("run");
}

QString run_folder_path(const QString &data_dir, const QString &project, int ID) {
  return safe_path::join(data_dir, {project, QStringLiteral("run_") + pytext::str(ID)});
}

}  // namespace run

namespace cluster {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("cluster");
}

}  // namespace cluster
