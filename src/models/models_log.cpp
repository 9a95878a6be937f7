/*
 * Sends the screen's messages to one logger, created on first use; each text is an argument of
 * "{}", so braces inside it stay plain text.
 */
#include "models/models_log.h"

#include "core/Journex.h"

namespace models {

namespace {
journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}
}  // namespace

void log_debug(const QString &text) {
  logger()->debug("{}", text.toStdString());
}
void log_info(const QString &text) {
  logger()->info("{}", text.toStdString());
}
void log_error(const QString &text) {
  logger()->error("{}", text.toStdString());
}

}  // namespace models
