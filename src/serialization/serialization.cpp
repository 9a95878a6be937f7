/*
 * Gives the module's other files their logger, folder paths, logging helpers and template-name
 * check. The logger and the two tool paths are kept in function-local statics, so each is fetched
 * at its first use and later configuration changes go unseen; the data directory is asked of the
 * application state at every call.
 */
#include "serialization/serialization.h"

#include <QRegularExpression>

#include "core/AppState.h"
#include "platform/configuration.h"

namespace serialization {

journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("serialization");
  return l;
}

QString data_dir() { return app().data_dir; }

QString of_dir() {
  static const QString dir = QString::fromStdString(configuration::get_paths().at("of_path"));
  return dir;
}

QString pb_dir() {
  static const QString dir = QString::fromStdString(configuration::get_paths().at("pb_path"));
  return dir;
}

void initialize() {
  logger();
  of_dir();
  pb_dir();
}

// The text goes in as an argument of "{}", so braces in a path or in json are not read as format
// fields.
void log_debug(const QString &text) { logger()->debug("{}", text.toStdString()); }
void log_info(const QString &text) { logger()->info("{}", text.toStdString()); }
void log_warning(const QString &text) { logger()->warn("{}", text.toStdString()); }
void log_error(const QString &text) { logger()->error("{}", text.toStdString()); }

bool is_template_file_name(const QString &name) {
  static const QRegularExpression pattern(QStringLiteral("^template-v[^/\\\\]*\\.zip$"));
  return pattern.match(name).hasMatch() && !name.contains(QChar(0));
}

}  // namespace serialization
