#pragma once
// The settings screen's rules without a window: the choice lists, how each
// setting is stored from what its selector shows, and the reset.
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Json.h"

struct AppState;

namespace settings_engine {

// One unit selector: its object name, setting key and choice list.
struct UnitSelector {
  const char *object_name;
  const char *key;
  QStringList items;
};
// The twelve unit selectors, in the order of the screen's refresh.
const std::vector<UnitSelector> &unit_selectors();
QStringList delay_items();  // "0.3 s" ... "5.0 s"

// "1.6 s" -> 1.6 (the text before the first blank).  Throws std::invalid_argument.
double delay_from_text(const QString &text);
// The stored delay as the delay selector shows it: 1.0 -> "1.0 s", 1 -> "1 s".
QString delay_text(const Json &stored);
// The interface scale as stored: 2 -> "2.0", 1.25 -> "1.25".
QString ui_scale_text(double value);
// What the scale handler stores: the text of the scale, or the default itself
// when the scale equals it (so that settings at their defaults leave the file empty).
Json ui_scale_setting(double value);
// The stored interface scale as a number (a number, or a text of one).
// Throws std::invalid_argument.
double ui_scale_value(const Json &stored);

// The period in seconds of the status polls, the dispatcher and the screens'
// timers: the user's run_status_refresh_delay when it is a number above 0,
// else the default.
double refresh_delay_from(const Json &settings);

// Stores `value` under `key` in the program's settings and saves the file.
void store_setting(AppState &state, const std::string &key, const Json &value);
// Empties the settings file, logs it, and reads the settings again (the defaults).
void reset_settings(AppState &state);

}  // namespace settings_engine
