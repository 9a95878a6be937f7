#pragma once
// The projects screen writes to the program's main logger ("__main__").
#include <QString>

#include "core/Journex.h"

namespace projects {

journex::Logger &logger();

void log_debug(const QString &text);
void log_info(const QString &text);
void log_error(const QString &text);

}  // namespace projects
