#pragma once
// Logger set-up: every component gets its named logger here, once.
// Lines: "2024-05-01 12:34:56,789 - serialization - ERROR - message".
// A release log (errors only) always; the console and a debug log (info and
// above) when debug logging is on.  Files rotate by size with Python's names
// (x.log, x.log.1, x.log.2 ...).
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

namespace journex {

using Logger = std::shared_ptr<spdlog::logger>;

class Journexiguration {
 public:
  // The logger registered under `name`, set up on the first request from the
  // `configuration` module's logging settings.  Throws std::runtime_error when
  // the logs folder cannot be made, a file cannot be opened or a setting is missing.
  static Logger initialize_logger(const std::string &name);
};

// Forgets every logger and shared file sink (tests switch data directories).
void reset_loggers_for_tests();

}  // namespace journex
