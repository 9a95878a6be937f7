/*
 * Runs the logger set-up against a temporary data folder and reads the resulting log files back.
 * The fixture points the data-folder environment variable at that folder and resets the cached
 * loggers around each test. A test therefore sets its variables first, then asks for a logger,
 * writes records and inspects the files. Together the tests fix the line format, the split between
 * release and debug file, appending, rotation and the creation of the folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/Journex.h"
#include "support/test_support.h"

using journex::Journexiguration;
using test_support::read_file;

namespace {

// Each test logs into its own data directory with its own settings.
class JournexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = qgetenv("NIMBREL_DATA_DIR");
    qputenv("NIMBREL_DATA_DIR", dir_.path().toUtf8());
    // Loggers live beyond a single test, so those of an earlier test are dropped; otherwise a name
    // used again could still write into the earlier folder.
    journex::reset_loggers_for_tests();
  }
  void TearDown() override {
    // The loggers go first, while the folder still exists: dir_ deletes it only when the fixture
    // is destroyed, after TearDown.
    journex::reset_loggers_for_tests();
    qputenv("NIMBREL_DATA_DIR", old_dir_);
    qunsetenv("NIMBREL_DEBUG_LOGGING");
    qunsetenv("NIMBREL_LOG_MAX_BYTES");
    qunsetenv("NIMBREL_LOG_BACKUP_COUNT");
  }
  QString log(const char *name) const { return dir_.path() + "/userdata/logs/" + name; }
  QTemporaryDir dir_;
  QByteArray old_dir_;
};

TEST_F(JournexTest, DebugOffWritesOnlyErrorsToTheReleaseFile) {
  auto logger = Journexiguration::initialize_logger("serialization");
  logger->debug("a debug line");
  logger->info("an info line");
  logger->warn("a warning line");
  logger->error("an error line");
  const QString release = read_file(log("nimbrel-release.log"));
  // The pattern is anchored at both ends, so it also proves that no debug, info or warning line
  // stands before or after the error. The milliseconds follow a comma, as in Python's logging.
  static const QRegularExpression line(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - serialization - ERROR - an error line\n$)");
  EXPECT_TRUE(line.match(release).hasMatch()) << release.toStdString();
  EXPECT_FALSE(QFile::exists(log("nimbrel-debug.log")));
}

TEST_F(JournexTest, DebugOnWritesInfoAndAboveToTheDebugFile) {
  // The variable must be set before the logger is made. Debug records are dropped even with the
  // switch on.
  qputenv("NIMBREL_DEBUG_LOGGING", "1");
  auto logger = Journexiguration::initialize_logger("vlm");
  logger->debug("never");
  logger->info("info text");
  logger->warn("warn text");
  logger->error("error text");
  const QString debug = read_file(log("nimbrel-debug.log"));
  EXPECT_TRUE(debug.contains(" - vlm - INFO - info text\n"));
  EXPECT_TRUE(debug.contains(" - vlm - WARNING - warn text\n"));
  EXPECT_TRUE(debug.contains(" - vlm - ERROR - error text\n"));
  EXPECT_FALSE(debug.contains("never"));
  const QString release = read_file(log("nimbrel-release.log"));
  EXPECT_FALSE(release.contains("info text"));
  EXPECT_TRUE(release.contains("error text"));
}

TEST_F(JournexTest, SameNameSameLoggerAndAppendsAcrossRestarts) {
  auto a = Journexiguration::initialize_logger("run");
  EXPECT_EQ(a, Journexiguration::initialize_logger("run"));
  a->error("first");
  // Without this reset the next call would return the cached logger, and the test would not show
  // that an existing file is appended to rather than truncated.
  journex::reset_loggers_for_tests();  // as a restart of the program
  Journexiguration::initialize_logger("run")->error("second");
  const QString release = read_file(log("nimbrel-release.log"));
  EXPECT_TRUE(release.contains("first"));
  EXPECT_TRUE(release.contains("second"));
}

TEST_F(JournexTest, RotatesWithPythonNamesKeepingBackupCountCopies) {
  // The setting counts in millions of bytes and accepts fractions.
  qputenv("NIMBREL_LOG_MAX_BYTES", "0.0002");  // 200 bytes
  qputenv("NIMBREL_LOG_BACKUP_COUNT", "3");
  auto logger = Journexiguration::initialize_logger("cluster");
  // Each line is about 120 bytes: one line per file, so every record rotates.
  for (int i = 0; i < 6; ++i) logger->error("record {} {}", i, std::string(60, 'x'));
  // Two records exceed 200 bytes, so each new one pushes the others along. After records 0 to 5
  // the current file holds 5, the copies .1 to .3 hold 4, 3 and 2, and records 0 and 1 are gone.
  EXPECT_TRUE(QFile::exists(log("nimbrel-release.log.1")));
  EXPECT_TRUE(QFile::exists(log("nimbrel-release.log.3")));
  EXPECT_FALSE(QFile::exists(log("nimbrel-release.log.4")));
  EXPECT_TRUE(QString(read_file(log("nimbrel-release.log"))).contains("record 5"));
  EXPECT_TRUE(QString(read_file(log("nimbrel-release.log.1"))).contains("record 4"));
  EXPECT_TRUE(QString(read_file(log("nimbrel-release.log.3"))).contains("record 2"));
}

TEST_F(JournexTest, CreatesMissingUserdataAndLogsFolders) {
  ASSERT_FALSE(QDir(dir_.path() + "/userdata").exists());
  // The folders appear when the logger is set up, before anything is logged.
  Journexiguration::initialize_logger("geometry");
  EXPECT_TRUE(QDir(dir_.path() + "/userdata/logs").exists());
}

TEST_F(JournexTest, UncreatableLogsFolderFailsTheSetUp) {
  // A plain file under the folder's name makes creation fail whatever rights the user running the
  // test has, which removing write permission would not ensure.
  test_support::write_file(dir_.path() + "/userdata", "a file where the folder should be");
  EXPECT_THROW(Journexiguration::initialize_logger("model"), std::runtime_error);
}

}  // namespace
