#pragma once
// Shared set-up of the engine's tests: a fresh data directory, the AVL
// stand-in as the configured AVL, the real Ghostscript, and the engine's log
// lines captured.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "core/Project.h"
#include "support/test_support.h"
#include "vlm/avl_process.h"

namespace vlm_test {

inline QString fixture(const QString &file) {
  return QString(NIMBREL_FIXTURES_DIR) + "/avl/" + file;
}

inline QString fixture_text(const QString &file) {
  return QString::fromUtf8(test_support::read_file(fixture(file)));
}

// Real AVL 3.40 input and output of an eigenmode session (a small aircraft).
inline QString eigenmode_fixture(const QString &file) {
  return QString(NIMBREL_FIXTURES_DIR) + "/../vlm/fixtures/eigenmode/" + file;
}

inline QString fake_avl() {
  return QString(NIMBREL_FAKES_DIR) + "/avl/avl";
}

// NIMBREL_TEST_AVL=<an avl program> runs the tests against that program (it
// needs an X display: run them under xvfb-run) instead of the stand-in.
inline QString real_avl() {
  return qEnvironmentVariable("NIMBREL_TEST_AVL");
}

inline QString test_avl() {
  return real_avl().isEmpty() ? fake_avl() : real_avl();
}

// For tests that read what only the stand-in records (its keystrokes, its
// process id) or use its failure switches.
#define NIMBREL_NEEDS_STAND_IN()                                                           \
  do {                                                                                     \
    if (!vlm_test::real_avl().isEmpty())                                                   \
      GTEST_SKIP() << "needs the AVL stand-in (recorded keystrokes or failure switches); " \
                      "NIMBREL_TEST_AVL is set";                                           \
  } while (false)

// A script as the program sends it: the fixtures were recorded with the
// absolute path of the old "load" line, the program names the file relative
// to the VLM folder it runs AVL in.
inline QString relative_script(const QString &recorded) {
  QString script = recorded;
  script.replace("load /home/user/Nimbrel-data/fwproj/VLM/", "load ");
  return script;
}

// One section of an AVL surface part: no controls, no design parameters, no
// polar points.
inline Json section(Json le, Json chord, const std::string &incidence,
                    const std::string &airfoil = "af0012") {
  return {{"airfoil", airfoil},
          {"LEloc", std::move(le)},
          {"chord", std::move(chord)},
          {"incidence", incidence},
          {"design_params", {"", "", "", "", ""}},
          {"control_gains", {"", "", "", "", ""}},
          {"control_XhingePos", {"", "", "", "", ""}},
          {"control_hingeXaxis", {"", "", "", "", ""}},
          {"control_hingeYaxis", {"", "", "", "", ""}},
          {"control_hingeZaxis", {"", "", "", "", ""}},
          {"control_nonSymCoef", {"", "", "", "", ""}},
          {"claf", ""},
          {"clcd1", {"", ""}},
          {"clcd2", {"", ""}},
          {"clcd3", {"", ""}}};
}

// Captures the "vlm" logger's lines as "<level>|<message>".
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4000)) {
    sink_->set_pattern("%l|%v");
    auto &logger = vlm::logger();
    level_ = logger->level();
    logger->set_level(spdlog::level::debug);
    logger->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto &sinks = vlm::logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    vlm::logger()->set_level(level_);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> lines = sink_->last_formatted();
    for (auto &l : lines)
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    return lines;
  }
  bool has(const std::string &line) const {
    for (const auto &l : lines())
      if (l == line) return true;
    return false;
  }
  bool has_prefix(const std::string &prefix) const {
    for (const auto &l : lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::string dump() const {
    std::string all;
    for (const auto &l : lines()) all += l + "\n";
    return all;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  spdlog::level::level_enum level_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;
  ScopedEnv(const char *name, const QByteArray &value) : name_(name) {
    had_ = qEnvironmentVariableIsSet(name);
    old_ = qgetenv(name);
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char *name_;
  bool had_ = false;
  QByteArray old_;
};

// A project "fwproj" whose VLM folder holds the fixture's airfoil, and AVL the
// stand-in.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest()
      : avl_("NIMBREL_AVL_PATH", test_avl().toUtf8()),
        mode_("FAKE_AVL_MODE", ""),
        // The stand-in only asks for a display; a real AVL needs the real one.
        display_("DISPLAY", qEnvironmentVariableIsEmpty("DISPLAY") && real_avl().isEmpty()
                                ? QByteArray(":stand-in")
                                : qgetenv("DISPLAY")) {}

  void SetUp() override {
    folder_ = state_.data_dir() + "/fwproj/VLM";
    QDir().mkpath(folder_);
    QFile::copy(fixture("af0012.dat"), folder_ + "/af0012.dat");
  }

  // The fixture geometry file `fixture_avl` as "<name>.avl".
  void put_geometry(const QString &name, const QString &fixture_avl = "fw_aero.avl") {
    test_support::write_file(folder_ + "/" + name + ".avl",
                             test_support::read_file(fixture(fixture_avl)));
  }

  // Failure switches of the stand-in (skips the test with a real AVL).
  void set_modes(const QString &modes) {
    test_support::write_file(folder_ + "/fake_avl.mode", modes.toUtf8());
  }

  // What the stand-in alone records (its keystrokes) is checked only with it.
  static bool stand_in() { return real_avl().isEmpty(); }

  bool exists(const QString &file) const { return QFileInfo::exists(folder_ + "/" + file); }
  QString text(const QString &file) const {
    return QString::fromUtf8(test_support::read_file(folder_ + "/" + file));
  }
  void touch(const QString &file) const { test_support::write_file(folder_ + "/" + file, "x"); }

  // The stand-in of the last run is no longer running.
  bool avl_gone() const {
    bool ok = false;
    const int pid = text("fake_avl.pid").trimmed().toInt(&ok);
    return ok && pid > 0 && !QFileInfo::exists("/proc/" + QString::number(pid) + "/cmdline");
  }

  static project::Analysis analysis(const QString &name, const QString &type,
                                    const Json &param_dict = Json::object()) {
    project::Analysis a(name, type, "", "fwproj", "wing", "cfg", "3D", "NA", "NA", "NA", "NA", "NA",
                        0.01, 0.2, 0.3775, 0.26, 1.5, false, false, 0.0, 1.225);
    a.param_dict = param_dict;
    return a;
  }

  test_support::ScopedAppState state_;
  ScopedEnv avl_;
  ScopedEnv mode_;
  ScopedEnv display_;
  LogCapture log_;
  QString folder_;
};

}  // namespace vlm_test
