/*
 * Sets up the named loggers and the sinks that write their lines.
 * Journexiguration::initialize_logger looks a name up in spdlog's registry and, on a miss, reads
 * the logging settings, makes the logs folder and joins the sinks into a new registered logger.
 * The sinks outlive a single call: file_sinks and console_sink hand the same objects to later
 * loggers, and registry_mutex guards both. A record passes the logger's level, then each sink's
 * level, and PyRotatingFileSink decides before writing whether to rotate.
 */
#include "core/Journex.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/configuration.h"

namespace journex {
namespace {

// Python's level names.
class UpperLevelFlag : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg &msg, const std::tm &,
              spdlog::memory_buf_t &dest) override {
    // Indexed by spdlog's level number, which starts at trace = 0, so trace and debug share DEBUG,
    // and err, number 4, gives ERROR. The order must follow that enum.
    static const char *names[] = {"DEBUG", "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL", "OFF"};
    const char *name = names[static_cast<int>(msg.level)];
    dest.append(name, name + std::strlen(name));
  }
  std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<UpperLevelFlag>();
  }
};

std::unique_ptr<spdlog::formatter> make_formatter() {
  auto f = std::make_unique<spdlog::pattern_formatter>();
  // The '*' flag must be added before set_pattern, which compiles the pattern with the flags known
  // at that moment.
  f->add_flag<UpperLevelFlag>('*').set_pattern("%Y-%m-%d %H:%M:%S,%e - %n - %* - %v");
  return f;
}

// Size-rotated file with the names of Python's RotatingFileHandler: before a
// line that would bring the file to its limit, x.log.(n-1) -> x.log.n ...,
// x.log -> x.log.1, and a new x.log takes the line.
class PyRotatingFileSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  PyRotatingFileSink(std::string path, long long max_bytes, int backup_count)
      : path_(std::move(path)), max_bytes_(max_bytes), backup_count_(backup_count) {
    open();
  }
  ~PyRotatingFileSink() override {
    if (file_) std::fclose(file_);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg &msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // file_ is null here only after a failed reopen in rotate(), so each new record tries the file
    // again.
    if (!file_) open_quietly();
    if (!file_) return;  // the line is lost; the caller goes on
    // A limit or backup count of zero or less turns rotation off. With a limit of 1000, size_ 990
    // and a line of 10 bytes, 1000 >= 1000 rotates first.
    if (max_bytes_ > 0 && backup_count_ > 0 &&
        size_ + static_cast<long long>(line.size()) >= max_bytes_)
      rotate();
    if (!file_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size())
      size_ += static_cast<long long>(line.size());
    std::fflush(file_);
  }
  void flush_() override {
    if (file_) std::fflush(file_);
  }

 private:
  void open() {
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) throw std::runtime_error("cannot open log file " + path_);
    size_ = std::filesystem::file_size(path_);
  }
  void open_quietly() {
    try {
      open();
    } catch (...) {
      file_ = nullptr;
    }
  }
  void rotate() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    // Works from the high numbers down so that no backup is overwritten before it has moved: with
    // 3 backups, .2 becomes .3, .1 becomes .2, and x.log then becomes .1. The old .3 is dropped.
    for (int i = backup_count_ - 1; i >= 1; --i) {
      const std::string from = path_ + "." + std::to_string(i);
      const std::string to = path_ + "." + std::to_string(i + 1);
      if (std::filesystem::exists(from, ec)) {
        std::filesystem::remove(to, ec);
        std::filesystem::rename(from, to, ec);
      }
    }
    const std::string first = path_ + ".1";
    std::filesystem::remove(first, ec);
    std::filesystem::rename(path_, first, ec);
    open_quietly();
  }

  std::string path_;
  long long max_bytes_;
  int backup_count_;
  std::FILE *file_ = nullptr;
  long long size_ = 0;
};

// Held from look-up to registration: without it two threads could both miss the same name, and
// spdlog throws when a name is registered twice.
std::mutex registry_mutex;
// One sink per file, shared by every logger that writes to it, so rotation
// sees the whole file.
std::map<std::string, spdlog::sink_ptr> file_sinks;
spdlog::sink_ptr console_sink;

// Needs registry_mutex held by the caller. The limit and the backup count take effect only when
// the path is first seen; later calls get the existing sink.
spdlog::sink_ptr file_sink(const std::string &path, long long max_bytes, int backup_count,
                           spdlog::level::level_enum level) {
  auto it = file_sinks.find(path);
  if (it == file_sinks.end()) {
    auto sink = std::make_shared<PyRotatingFileSink>(path, max_bytes, backup_count);
    sink->set_formatter(make_formatter());
    it = file_sinks.emplace(path, sink).first;
  }
  it->second->set_level(level);
  return it->second;
}

const Json &setting(const Json &logs, const char *key) {
  if (!logs.contains(key)) throw std::runtime_error(std::string("missing logging setting ") + key);
  return logs.at(key);
}

}  // namespace

Logger Journexiguration::initialize_logger(const std::string &name) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  if (auto existing = spdlog::get(name)) return existing;

  const Json logs = configuration::logs();
  // Only a JSON true switches this on; 1 or "true" compares unequal.
  const bool debug_on = setting(logs, "enable_debug_logging") == Json(true);
  const std::string debug_filename = setting(logs, "debug_filename").get<std::string>();
  const std::string release_filename = setting(logs, "release_filename").get<std::string>();
  // The setting is in millions of bytes and may be a fraction: 0.5 gives 500000.
  const long long max_bytes =
      static_cast<long long>(setting(logs, "max_bytes").get<double>() * 1000000.0);
  const int backup_count = setting(logs, "backup_count").get<int>();

  const QString data_path = QString::fromStdString(configuration::get_paths().at("data_path"));
  const QString logs_dir = QDir(data_path).filePath("userdata/logs");
  if (!QDir().mkpath(logs_dir))
    throw std::runtime_error("cannot create logs folder " + logs_dir.toStdString());
  const std::string dir = QFile::encodeName(logs_dir).toStdString();

  std::vector<spdlog::sink_ptr> sinks;
  if (debug_on) {
    if (!console_sink) {
      console_sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
      console_sink->set_formatter(make_formatter());
      console_sink->set_level(spdlog::level::debug);
    }
    sinks.push_back(console_sink);
    sinks.push_back(
        file_sink(dir + "/" + debug_filename, max_bytes, backup_count, spdlog::level::debug));
  }
  sinks.push_back(
      file_sink(dir + "/" + release_filename, max_bytes, backup_count, spdlog::level::err));

  auto logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::info);  // debug records are written nowhere
  logger->flush_on(spdlog::level::trace);
  spdlog::register_logger(logger);
  return logger;
}

// A logger still held elsewhere keeps its old sinks through its shared pointers; new sinks are
// built by the next initialize_logger call.
void reset_loggers_for_tests() {
  std::lock_guard<std::mutex> lock(registry_mutex);
  spdlog::drop_all();
  file_sinks.clear();
  console_sink.reset();
}

}  // namespace journex
