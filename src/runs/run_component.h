#pragma once
// Shared pieces of the run and cluster components: their loggers and the
// list types their functions take.
#include <QString>
#include <memory>
#include <vector>

#include "core/Journex.h"

namespace model {
class Model;
}

namespace run {
class Run;

using RunList = std::vector<std::shared_ptr<Run>>;
using ModelList = std::vector<std::shared_ptr<model::Model>>;

// The run component's logger ("run").  Looked up at each call: tests switch
// data directories, and with them the log files.
journex::Logger logger();

// The run folder <data_dir>/<project>/run_<ID>.  Throws
// safe_path::UnsafePathError for a project name that is not a plain name.
QString run_folder_path(const QString &data_dir, const QString &project, int ID);

}  // namespace run

namespace cluster {

// The cluster component's logger ("cluster").
journex::Logger logger();

}  // namespace cluster
