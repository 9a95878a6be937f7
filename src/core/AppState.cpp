/*
 * Holds the program's single state behind app(), which builds it on first use and returns a
 * reference to it; set_app() swaps in another.
 */
#include "core/AppState.h"

#include "platform/configuration.h"

namespace {
std::unique_ptr<AppState> &current() {
  static std::unique_ptr<AppState> state;
  return state;
}
}  // namespace

std::unique_ptr<AppState> AppState::create(const QString &data_dir) {
  auto state = std::make_unique<AppState>();
  state->data_dir = data_dir;
  const Json &defaults = configuration::default_settings();
  state->settings_dictionary = defaults;
  state->refresh_delay = defaults.at("run_status_refresh_delay").get<double>();
  return state;
}

AppState &app() {
  auto &state = current();
  if (!state)
    state = AppState::create(QString::fromStdString(configuration::get_paths().at("data_path")));
  return *state;
}

std::unique_ptr<AppState> set_app(std::unique_ptr<AppState> state) {
  // References obtained from app() earlier point into the returned old state and stay valid only
  // while the caller keeps it.
  auto old = std::move(current());
  current() = std::move(state);
  return old;
}
