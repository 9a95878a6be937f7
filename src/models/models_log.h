#pragma once
// The models screen writes to the program's main logger ("__main__").
#include <QString>

namespace models {

void log_debug(const QString &text);
void log_info(const QString &text);
void log_error(const QString &text);

}  // namespace models
