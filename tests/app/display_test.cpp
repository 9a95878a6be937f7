// The program says why it cannot open its window instead of aborting in Qt.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <QTemporaryDir>

#include "app/startup.h"
#include "core/process.h"

namespace {

// Sets an environment variable, or removes it for a null value, and restores the earlier state
// when it goes out of scope, so one case cannot affect the next. The name is kept as a pointer and
// must outlive the object.
class ScopedVariable {
 public:
  ScopedVariable(const char *name, const char *value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }
  ~ScopedVariable() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char *name_;
  // Needed beside old_, because qgetenv gives an empty array both for an unset variable and for an
  // empty one.
  bool had_;
  QByteArray old_;
};

TEST(Display, AnyOfTheVariablesIsEnough) {
  struct Case {
    const char *platform, *display, *wayland;
    bool missing;
  };
  // The last case shows that empty values count as unset.
  for (const Case &c :
       {Case{nullptr, nullptr, nullptr, true}, Case{"offscreen", nullptr, nullptr, false},
        Case{nullptr, ":1", nullptr, false}, Case{nullptr, nullptr, "wayland-0", false},
        Case{"", "", "", true}}) {
    ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
    ScopedVariable display("DISPLAY", c.display);
    ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
    const QString why = startup::missing_display_reason();
    EXPECT_EQ(why.isEmpty(), !c.missing) << why.toStdString();
    if (c.missing) {
      EXPECT_TRUE(why.contains("xvfb-run"));
    }
  }
}

TEST(Display, TheProgramWithoutOneSaysSoAndEnds) {
  QTemporaryDir dir;
  process::ProcessSpec request;
  request.program = QStringLiteral(NIMBREL_EXECUTABLE);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removed from the child's copy of the environment, so the test process keeps its own display
  // settings.
  for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  env.insert("NIMBREL_DATA_DIR", dir.path());
  request.environment = env;
  request.timeout_ms = 60'000;
  const auto result = process::run_process(request);
  ASSERT_TRUE(result.started) << result.error.toStdString();
  EXPECT_FALSE(result.crashed);
  // A normal exit with code 1 tells a reported failure from an abort.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.std_err.contains("Nimbrel could not start: no display"))
      << result.std_err.toStdString();
}

}  // namespace
