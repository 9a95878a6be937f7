/*
 * Supplies ready-made records to the tests. The add functions append shared objects directly to
 * the lists of an AppState and write nothing to disk themselves, while the params functions return
 * the Json that a caller hands to add_model as the model's parameters. LogCapture is independent
 * of these: it hooks a sink onto the main logger when built and unhooks it when destroyed, so it
 * must be created before the code whose messages are wanted.
 */
#pragma once
// Real models of each kind, their users and a log capture for the models tests.
#include <spdlog/sinks/ringbuffer_sink.h>

#include <QString>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Journex.h"
#include "core/Model.h"
#include "core/Project.h"

namespace models_test {

// Appends without looking for an existing project of that name, so calling it twice gives two
// entries. The caller and the list share the returned object.
inline std::shared_ptr<project::Project> add_project(AppState &state, const QString &name,
                                                     const QString &type = "NS_3D_SA") {
  auto p = std::make_shared<project::Project>(name, type, "A wing and its propeller", 0.25, 0.3,
                                              3.0, 0.05, "template-v1.zip");
  state.project_list.push_back(p);
  return p;
}

// Nothing checks that param_dict suits the type, so a test that only needs the name can pass an
// empty object.
inline std::shared_ptr<model::Model> add_model(AppState &state, const QString &project,
                                               const QString &name, const QString &type,
                                               const Json &param_dict) {
  auto m = std::make_shared<model::Model>(name, type, "comments of " + name, project);
  m->param_dict = param_dict;
  state.model_list.push_back(m);
  return m;
}

// Rows are speed then power, in rising speed. The last row, 2700 and 100, agrees with RPM-max and
// engine_power in fixed_pitch_params, so change them together.
inline Json power_table() {
  return Json::array({Json::array({1500.0, 60.0}), Json::array({2000.0, 80.0}),
                      Json::array({2400.0, 95.0}), Json::array({2700.0, 100.0})});
}

// Has the same eight keys, in the same order, as the fixed pitch record that the new model tests
// expect from build_record.
inline Json fixed_pitch_params() {
  return {{"engine_power", 100.0},      {"engine_powerloss", 3.0},
          {"RPM-max", 2700.0},          {"RPM-ideal", 2400.0},
          {"global_eff_coef", 0.8},     {"propeller_diameter", 1.8},
          {"propeller_velocity", 50.0}, {"full_throttle_power_table", power_table()}};
}

// Two velocities replace the single one of the fixed pitch model. The empty power table is a valid
// case: build_record also gives an empty array when no table was typed.
inline Json constant_speed_params() {
  return {{"engine_power", 180.0},
          {"engine_powerloss", 5.0},
          {"RPM-max", 2700.0},
          {"RPM-ideal", 2400.0},
          {"global_eff_coef", 0.82},
          {"propeller_diameter", 1.9},
          {"propeller_v1", 30.0},
          {"propeller_v2", 70.0},
          {"full_throttle_power_table", Json::array()}};
}

// The J, Cp and Ct arrays run in parallel, with item i of each forming one line of the table, so
// they must keep equal lengths and the rising J order.
inline Json custom_params() {
  return {{"engine_power", 150.0},
          {"engine_powerloss", 4.0},
          {"RPM-max", 2650.0},
          {"propeller_diameter", 1.8},
          {"J_values", Json::array({0.2, 0.4, 0.6, 0.8, 1.0})},
          {"Cp_values", Json::array({0.05, 0.048, 0.045, 0.04, 0.03})},
          {"Ct_values", Json::array({0.09, 0.08, 0.07, 0.05, 0.03})},
          {"full_throttle_power_table",
           Json::array({Json::array({1500.0, 90.0}), Json::array({2000.0, 120.0}),
                        Json::array({2300.0, 135.0}), Json::array({2500.0, 145.0}),
                        Json::array({2650.0, 150.0})})}};
}

// Three parallel arrays: the values at one index belong to the same velocity.
inline Json exchanger_params() {
  return {{"velocity_values", Json::array({5.0, 10.0, 15.0, 20.0, 25.0})},
          {"press_drop_values", Json::array({20.0, 70.0, 150.0, 260.0, 400.0})},
          {"heat_exch_values", Json::array({3.0, 5.0, 6.5, 7.6, 8.4})}};
}

inline Json fuel_params() {
  return {{"RPM_values", Json::array({1500.0, 2000.0, 2500.0, 2700.0})},
          {"conso_values", Json::array({0.3, 0.28, 0.25, 0.29})}};
}

inline Json elec_params() {
  return {{"RPM_values", Json::array({1000.0, 2000.0, 3000.0, 4000.0, 5000.0, 6000.0})},
          {"conso_values", Json::array({2.4, 2.1, 2.0, 1.9, 1.95, 2.05})}};
}

// A NACA 0012 outline, Selig order, with its name line first.
inline Json airfoil_params() {
  std::string text = "NACA 0012\n";
  // 41 points on the upper side and 40 on the lower give 81 in all.
  const int n = 40;
  // Half thickness at chord position x; 0.6 is 5 times the 12 % thickness. It peaks near 0.06 at x
  // = 0.3 and is still about 0.00126 at x = 1, so the trailing edge stays slightly open.
  auto thickness = [](double x) {
    return 0.6 * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                  0.1015 * x * x * x * x);
  };
  for (int i = n; i >= 0; --i) {
    // Cosine spacing crowds the points at both ends, where the outline needs them. With n = 40, i
    // = 40 gives x = 1, i = 20 gives 0.5 and i = 0 gives 0.
    const double x = 0.5 * (1 - std::cos(M_PI * i / n));
    text += std::to_string(x) + "  " + std::to_string(thickness(x)) + "\n";
  }
  // Starts at 1 because the leading edge point was already written by the loop above.
  for (int i = 1; i <= n; ++i) {
    const double x = 0.5 * (1 - std::cos(M_PI * i / n));
    text += std::to_string(x) + "  " + std::to_string(-thickness(x)) + "\n";
  }
  return {{"airfoil_data", text}};
}

inline Json coefficients_params() {
  Json rows = Json::array();
  // Seven rows, from -4 to 8 in steps of 2. For aoa = 2 the computed items are 0.024, 0.4 and
  // -0.07.
  for (int aoa = -4; aoa <= 8; aoa += 2)
    rows.push_back(Json::array({double(aoa), nullptr, 0.02 + 0.001 * aoa * aoa, 0.0,
                                0.1 * aoa + 0.2, 0.0, -0.05 - 0.01 * aoa, 0.0}));
  return {{"data", rows}};
}

inline Json command_mixing_params() {
  // A row is the start and end angle of a range followed by five coefficient and offset pairs,
  // twelve numbers in all. The two ranges meet at 0 and together cover -180 to 180.
  return {
      {"command_mixing_values",
       Json::array({Json::array({-180.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.5, 0.0, 0.2, 0.0, 0.0, 0.0}),
                    Json::array({0.0, 180.0, 0.8, 0.0, 0.0, 0.0, 0.5, 0.0, 0.2, 1.0, 0.0, 0.0})})}};
}

// Every line the main logger writes while it lives, debug lines included.
class LogCapture {
 public:
  // The level is saved in the initialiser list, before the body changes it. The ring buffer holds
  // 1000 messages and then drops the oldest, so a longer run would lose its first lines.
  LogCapture()
      : logger_(journex::Journexiguration::initialize_logger("__main__")),
        sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000)),
        level_(logger_->level()) {
    // Both the sink and the logger filter by level, so both have to be opened up for debug lines
    // to arrive.
    sink_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
    logger_->set_level(spdlog::level::trace);
  }
  // Removes just this sink, found by pointer, and restores the saved level; otherwise later tests
  // would keep logging at trace level. spdlog does not lock the sinks list, so no other thread may
  // be logging at this moment.
  ~LogCapture() {
    auto &sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(level_);
  }
  // "DEBUG text", "INFO text", ... in order.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    // last_raw copies the messages and leaves them in the buffer, so lines can be called
    // repeatedly.
    for (const auto &msg : sink_->last_raw()) {
      const auto level = spdlog::level::to_string_view(msg.level);
      // spdlog string views carry a length and need not end in a null character, hence the
      // explicit sizes. The level comes out as spdlog spells it, for example info.
      out.push_back(std::string(level.data(), level.size()) + " " +
                    std::string(msg.payload.data(), msg.payload.size()));
    }
    return out;
  }

 private:
  // Keep this order: level_ is initialised by reading logger_, so logger_ must come first.
  journex::Logger logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  spdlog::level::level_enum level_;
};

}  // namespace models_test
