#pragma once
// The four files of the data directory's "userdata" folder:
//   objectives.json  {"last_line_index": N + 1, "1": {name, type, comments, parameters}, ...}
//   settings.json    the settings that differ from the defaults
//   queue.json       {"<position>": [project name, run ID], ...}
//   cluster.json     {"<address>": [cores_for_NS, status, queue_processing, CPU_speed_Coef], ...}
// Each is replaced atomically.  A file that cannot be read or parsed is logged,
// left on disk as it is, and read as empty (settings: as the defaults).
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "core/Json.h"

namespace run {
class Run;
}
namespace cluster {
class Computer;
}
namespace objectives {
class Objecti;
}

namespace serialization {

using ObjectivesList = std::vector<std::shared_ptr<objectives::Objecti>>;
using QueueList = std::vector<std::pair<std::shared_ptr<run::Run>, int>>;
using ComputerList = std::vector<std::shared_ptr<cluster::Computer>>;

// Objectives: written in list order, read back sorted by lower-cased name.
void write_objectives_data_json(const ObjectivesList &objectives_list);
ObjectivesList read_objectives_data_json();

// Settings: writes the keys of `settings_dictionary` that the defaults hold with
// another value (2 equals 2.0), in its order.  Returns "done".
QString update_settings_json(const Json &settings_dictionary);
// The defaults with the file laid over them.
Json read_settings_json();

// Queue: position text -> [parent_project_name, ID]; a later entry with the same
// position replaces an earlier one in its place.  Returns "done"; throws
// serialization::Error for an entry without a run.
QString save_queue_list(const QueueList &queue_list);
// The saved queue as parsed; members that are not [text, integer] are dropped.
Json read_queue_list();

// Cluster: address -> [cores_for_NS, status, queue_processing, CPU_speed_Coef].
// Returns "done"; throws serialization::Error for a missing computer.
QString save_cluster_data(const ComputerList &computer_list);
// The saved cluster as parsed; members that are not four values of those kinds
// are dropped.
Json read_cluster_data();

}  // namespace serialization
