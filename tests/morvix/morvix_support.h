/*
 * Builds run records in memory and catches log output so that tests can compare it as text.
 * make_run and make_run_3D fill finished records, and list_of turns them into the list type the
 * datasets take. A LogCapture adds a sink to the shared morvix logger for as long as it lives, so
 * it must exist before the call whose messages a test wants to read.
 */
#pragma once
// Runs and log capture for the morvix tests.
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/pytext.h"
#include "morvix/morvix.h"
#include "runs/Run.h"

namespace morvix_test {

// A finished run record with the given angle and coefficients (numbers or texts).
inline std::shared_ptr<run::RunRecord> make_run(int ID, double aoa, Json CD, Json CL, Json Cmm,
                                                double velocity = 20.0) {
  auto run = std::make_shared<run::RunRecord>();
  run->ID = ID;
  run->status = "Finished";
  run->aoa = aoa;
  run->velocity = velocity;
  run->CD = std::move(CD);
  run->CL = std::move(CL);
  run->Cmm = std::move(Cmm);
  run->CY = "0.0";
  run->Cml = "0.0";
  run->Cmn = "0.0";
  return run;
}

// A run with all six coefficients.
inline std::shared_ptr<run::RunRecord> make_run_3D(int ID, double angle, bool sideslip,
                                                   std::vector<double> six, double velocity = 20.0) {
  auto run = std::make_shared<run::RunRecord>();
  run->ID = ID;
  run->status = "Finished";
  (sideslip ? run->aos : run->aoa) = angle;
  run->velocity = velocity;
  // Fixes the order of six: CD, CY, CL, Cml, Cmm, Cmn. The loop indexes unchecked, so callers pass
  // six values.
  Json *fields[] = {&run->CD, &run->CY, &run->CL, &run->Cml, &run->Cmm, &run->Cmn};
  for (std::size_t i = 0; i < 6; ++i) *fields[i] = Json(pytext::repr(six[i]).toStdString());
  return run;
}

inline morvix::RunList list_of(const std::vector<std::shared_ptr<run::RunRecord>> &runs) {
  return morvix::RunList(runs.begin(), runs.end());
}

// Lines written through the morvix logger while it lives: "LEVEL|message".
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<Sink>()) { morvix::logger()->sinks().push_back(sink_); }
  ~LogCapture() {
    auto &sinks = morvix::logger()->sinks();
    // Removes this sink by pointer, so captures that overlap leave each other attached.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(sink_->m);
    return sink_->lines;
  }
  bool contains(const std::string &line) const {
    const auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }

 private:
  struct Sink : spdlog::sinks::base_sink<std::mutex> {
    // Separate from the mutex of base_sink, because lines() reads from outside a logging call.
    std::mutex m;
    std::vector<std::string> lines;
    void sink_it_(const spdlog::details::log_msg &msg) override {
      std::lock_guard<std::mutex> lock(m);
      const char *level = msg.level == spdlog::level::info       ? "INFO"
                          : msg.level == spdlog::level::warn     ? "WARNING"
                          : msg.level == spdlog::level::err      ? "ERROR"
                                                                 : "OTHER";
      // The payload is a view without a terminating zero, hence the explicit size.
      lines.push_back(std::string(level) + "|" + std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
};

}  // namespace morvix_test
