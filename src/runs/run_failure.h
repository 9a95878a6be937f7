#pragma once
// Marking a killed run failed together with what rebuilds its configuration
// folder: the part files of its configuration and the 15 configuration
// parameters, found from the run's project, geometry and configuration.
#include <QStringList>
#include <optional>

#include "core/Json.h"

struct AppState;

namespace run {

class Run;

struct CfgResetData {
  QStringList list_of_parts;  // relative to the geometry's folder
  Json cfg_parameters = Json::array();
};

// None when the run's project, geometry or configuration is not in the lists.
// Throws std::invalid_argument for a command value that is not a number.
std::optional<CfgResetData> cfg_reset_data(const Run &run, const AppState &state);

// Marks `run` failed ("Run killed by the user.") with its reset data.  Returns
// false, changing nothing, when a lookup finds nothing.
bool fail_run_with_cfg_reset(Run &run, const AppState &state);

}  // namespace run
