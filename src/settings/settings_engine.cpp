/*
 * Converts between what the settings selectors show and what the settings file stores, and writes
 * or resets that file. The interface scale may be stored as a number or as a text, so its reader
 * takes both forms. The refresh delay used for timing must be a number and otherwise falls back to
 * the default. Storing and resetting keep the dictionary in AppState and the file in step.
 */
#include "settings/settings_engine.h"

#include <stdexcept>

#include "core/AppState.h"
#include "core/Journex.h"
#include "core/pytext.h"
#include "platform/configuration.h"
#include "serialization/userdata_files.h"

namespace settings_engine {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<UnitSelector> &unit_selectors() {
  static const std::vector<UnitSelector> selectors = {
      {"CADComboBox", "default_unit_CAD", {"mm", "m", "in", "ft"}},
      {"VComboBox", "default_unit_velocity", {"m/s", "kph", "mph", "kn", "ft/min"}},
      {"VzComboBox", "default_unit_altitude_rate", {"m/s", "kph", "mph", "kn", "ft/min"}},
      {"altiComboBox", "default_unit_altitude", {"m", "ft"}},
      {"lengthComboBox", "default_unit_length", {"mm", "m", "in", "ft"}},
      {"detailComboBox", "default_unit_detail_length", {"mm", "m", "in", "ft"}},
      {"surfaceComboBox", "default_unit_area", {"mm²", "m²", "in²", "ft²"}},
      {"massComboBox", "default_unit_mass", {"kg", "lbs"}},
      {"massFlowRateComboBox",
       "default_unit_mass_flow_rate",
       {"kg/s", "kg/min", "lbs/s", "lbs/min"}},
      {"powerComboBox", "default_unit_power", {"HP", "kW"}},
      {"densityComboBox", "default_unit_density", {"kg/m³", "lb/ft³"}},
      {"viscoKinComboBox", "default_unit_kinematic_viscosity", {"m²/s", "cSt", "ft²/s"}},
  };
  return selectors;
}

QStringList delay_items() {
  return {"0.3 s", "0.6 s", "1.0 s", "1.6 s", "3.0 s", "5.0 s"};
}

double delay_from_text(const QString &text) {
  // Splitting yields at least one piece even for an empty text, so front() is valid here.
  const QString first = text.split(' ').front();
  double value = 0.0;
  if (!pytext::parse_float(first, value))
    throw std::invalid_argument("not a delay: " + text.toStdString());
  return value;
}

QString delay_text(const Json &stored) {
  if (stored.is_string()) return QString::fromStdString(stored.get<std::string>()) + " s";
  return pytext::str(stored) + " s";
}

QString ui_scale_text(double value) {
  return pytext::repr(value);
}

Json ui_scale_setting(double value) {
  // The comparison is exact and needs a numeric default. With a default of 1.0, a scale of 1.0
  // returns that number, while 1.25 returns the text "1.25".
  const Json &def = configuration::default_settings().at("UI_scale_coef");
  if (def.is_number() && def.get<double>() == value) return def;
  return ui_scale_text(value).toStdString();
}

double ui_scale_value(const Json &stored) {
  if (stored.is_number()) return stored.get<double>();
  double value = 0.0;
  if (stored.is_string() &&
      pytext::parse_float(QString::fromStdString(stored.get<std::string>()), value))
    return value;
  throw std::invalid_argument("UI_scale_coef is not a number");
}

double refresh_delay_from(const Json &settings) {
  const Json &defaults = configuration::default_settings();
  if (settings.is_object() && settings.contains("run_status_refresh_delay")) {
    const Json &value = settings.at("run_status_refresh_delay");
    // A text, zero or a negative number falls through to the default. A Qt timer with a period of
    // 0 would fire continually.
    if (value.is_number() && value.get<double>() > 0) return value.get<double>();
  }
  return defaults.at("run_status_refresh_delay").get<double>();
}

void store_setting(AppState &state, const std::string &key, const Json &value) {
  // The dictionary is changed first because the whole of it is handed to the save, not just this
  // key.
  state.settings_dictionary[key] = value;
  serialization::update_settings_json(state.settings_dictionary);
}

void reset_settings(AppState &state) {
  // The file is emptied before it is read again; in the other order the old values would come
  // straight back.
  serialization::update_settings_json(Json::object());
  journex::Journexiguration::initialize_logger("__main__")
      ->info("The user set all settings to default values.");
  state.settings_dictionary = serialization::read_settings_json();
}

}  // namespace settings_engine
