/*
 * Gives the geometry tests their inputs and their view of the results. Tests build facets, turn
 * them into the bytes of a binary STL and write them to disk for the code under test to read. A
 * log capture hooks into the logger that code uses, so it must exist before the call whose lines
 * are wanted. The file helpers report failure differently: writing records a test failure, reading
 * just returns nothing.
 */
#pragma once
// Shared pieces of the geometry tests: a capture of log lines, binary STL
// writing, fixture paths and an event-loop wait.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Journex.h"
#include "geometry/STL_reader.h"

namespace geometry_test {

inline QString stl_fixture(const QString &name) {
  return QString(NIMBREL_FIXTURES_DIR) + "/stl/" + name;
}

inline QString scripts_dir() {
  return QString(NIMBREL_RESOURCES_DIR) + "/scripts";
}

// Records every line of a logger, debug included, while alive.
class LogCapture {
 public:
  // The old level is saved before it is lowered, so the destructor can put it back. The ring holds
  // 2000 messages; beyond that the oldest are lost.
  explicit LogCapture(journex::Logger logger)
      : logger_(std::move(logger)),
        sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(2000)),
        level_(logger_->level()) {
    sink_->set_level(spdlog::level::trace);
    logger_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  // The logger outlives the capture, so the sink must come off again or each later test would add
  // another one. The sink list has no lock, so no other thread may log while a capture starts or
  // ends.
  ~LogCapture() {
    auto &sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    logger_->set_level(level_);
  }
  // "DEBUG text", "INFO text", "WARNING text", "ERROR text", in order.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto &msg : sink_->last_raw()) {
      const char *level = msg.level == spdlog::level::debug  ? "DEBUG"
                          : msg.level == spdlog::level::info ? "INFO"
                          : msg.level == spdlog::level::warn ? "WARNING"
                          : msg.level == spdlog::level::err  ? "ERROR"
                                                             : "OTHER";
      // The raw payload carries no time stamp or pattern, which lets tests compare whole lines
      // exactly.
      out.push_back(std::string(level) + " " + std::string(msg.payload.data(), msg.payload.size()));
    }
    return out;
  }
  bool has(const std::string &line) const {
    const auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  bool has_prefix(const std::string &prefix) const {
    // rfind with position 0 can match only at the start of the line.
    for (const auto &l : lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  bool mentions(const std::string &text) const {
    for (const auto &l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::string dump() const {
    std::string all;
    for (const auto &l : lines()) all += l + "\n";
    return all;
  }

 private:
  journex::Logger logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  spdlog::level::level_enum level_;
};

struct Facet {
  geometry::Vec3f normal;
  geometry::Triangle vertices;
};

// A binary STL; `declared` < 0 writes the true count.
inline QByteArray binary_stl(const std::vector<Facet> &facets, std::int64_t declared = -1,
                             const QByteArray &header = "test part") {
  // Pads a short header with zero bytes and cuts a long one, so the count always starts at byte
  // 80.
  QByteArray out = header.leftJustified(80, '\0', true);
  // Lowest byte first, whatever the byte order of the machine: 258 becomes 02 01 00 00.
  const auto put32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
  };
  const auto put_float = [&](float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    put32(bits);
  };
  // A declared count that differs from the facets given makes a damaged file on purpose, such as 2
  // declared with one record present.
  put32(static_cast<std::uint32_t>(declared < 0 ? std::int64_t(facets.size()) : declared));
  for (const Facet &f : facets) {
    for (float c : f.normal) put_float(c);
    for (const auto &v : f.vertices)
      for (float c : v) put_float(c);
    // Twelve floats and these two bytes make a record of 50 bytes, so n facets give 84 + 50n
    // bytes.
    out.append(2, '\0');
  }
  return out;
}

inline void write(const QString &path, const QByteArray &content) {
  // Parent folders are made first, so tests can write straight into nested paths. A failed ASSERT
  // below leaves only this function; the calling test goes on.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(content), content.size());
}

inline QByteArray read(const QString &path) {
  QFile file(path);
  // A missing file and an empty one both read as empty, so tests that must tell them apart ask
  // QFileInfo::exists.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

// Runs the event loop until `done()` holds or `ms` pass; returns `done()`.
template <class Pred>
bool wait_until(Pred done, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is pending; the short sleep keeps the loop from
    // using a whole core.
    QThread::msleep(5);
  }
  // Asks once more, so a condition met just as time ran out still counts. The predicate is
  // therefore called repeatedly and must bear that.
  return done();
}

}  // namespace geometry_test
