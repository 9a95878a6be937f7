// Shared main of every test program: a Qt application for the tests' timers,
// processes and widgets, and a throw-away data directory so that nothing a test
// does reaches the user's data.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#ifdef NIMBREL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Made only when needed: a child test program killed by its parent leaves
  // what it made.
  std::optional<QTemporaryDir> data_dir;
  if (qEnvironmentVariableIsEmpty("NIMBREL_DATA_DIR"))
    qputenv("NIMBREL_DATA_DIR", data_dir.emplace().path().toUtf8());
  // Without XDG_RUNTIME_DIR Qt would make /tmp/runtime-<user> and leave it.
  std::optional<QTemporaryDir> runtime_dir;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", runtime_dir.emplace().path().toUtf8());
#ifdef NIMBREL_TEST_GUI
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  TestApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
