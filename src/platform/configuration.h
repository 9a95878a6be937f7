#pragma once
// The installation's paths and built-in defaults.  Every value is read, never
// written; each call builds its value afresh, so tests can switch the data
// directory through the environment.
#include <map>
#include <string>

#include "core/Json.h"

namespace configuration {

// "data_path", "avl_path", "gs_path", "of_path", "pb_path", "FreeCAD_library_directory".
// data_path is $NIMBREL_DATA_DIR, else $XDG_DATA_HOME/Nimbrel, else
// ~/.local/share/Nimbrel (the account's home folder when HOME is not set).  The outside
// programs default to what is on PATH, then to where Debian installs them; each
// can be overridden by $NIMBREL_AVL_PATH, $NIMBREL_GS_PATH, $NIMBREL_OF_PATH,
// $NIMBREL_PB_PATH, $NIMBREL_FREECAD_LIB.
std::map<std::string, std::string> get_paths();

// The built-in default settings, keyed by setting name, in a fixed order.
const Json &default_settings();

// Icon keys to resource files (relative to the program folder).
const std::map<std::string, std::string> &icons();

// {"last_line_index": N, "1": [line1, line2], ..., "N-1": [...]}.
const Json &quotes();

// Polar of a typical light aircraft: lists "aoa" (degrees), "CD", "CL", "Cm".
const Json &typical_coefs();

// Logging settings: enable_debug_logging, debug_filename, release_filename,
// max_bytes (megabytes of 1000000 bytes), backup_count.
// $NIMBREL_DEBUG_LOGGING=1 switches debug logging on; $NIMBREL_LOG_MAX_BYTES and
// $NIMBREL_LOG_BACKUP_COUNT override the rotation.
Json logs();

}  // namespace configuration
