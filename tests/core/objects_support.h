#pragma once
// Helpers of the data-object tests: a log capture and an event-loop wait.
#include <spdlog/sinks/ringbuffer_sink.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/Journex.h"

namespace objects_test {

// Records what a logger writes while the capture lives, whatever the log settings.
class LogCapture {
 public:
  explicit LogCapture(journex::Logger logger)
      : logger_(std::move(logger)),
        sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000)) {
    sink_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto &sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  // "INFO text", "WARNING text", "ERROR text", in order.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const auto &msg : sink_->last_raw()) {
      const char *level = msg.level == spdlog::level::info   ? "INFO"
                          : msg.level == spdlog::level::warn ? "WARNING"
                          : msg.level == spdlog::level::err  ? "ERROR"
                                                             : "OTHER";
      out.push_back(std::string(level) + " " + std::string(msg.payload.data(), msg.payload.size()));
    }
    return out;
  }

 private:
  journex::Logger logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Runs the event loop until `done()` holds or `ms` pass; returns `done()`.
template <class Pred>
bool wait_until(Pred done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return done();
}

// Runs the event loop for `ms`.
inline void spin(int ms) {
  wait_until([] { return false; }, ms);
}

}  // namespace objects_test
