/*
 * Sends messages to one logger, fetched on first use. Text is passed as an argument, so braces in
 * it stay literal.
 */
#include "projects/projects_log.h"

namespace projects {

journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

void log_debug(const QString &text) {
  logger()->debug("{}", text.toStdString());
}
void log_info(const QString &text) {
  logger()->info("{}", text.toStdString());
}
void log_error(const QString &text) {
  logger()->error("{}", text.toStdString());
}

}  // namespace projects
