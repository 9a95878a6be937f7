// Configuration: constructor defaults and the build-status poll over the
// marker files of a temporary configuration folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <ostream>
#include <thread>

#include "core/Configuration.h"
#include "core/Geometry.h"
#include "objects_support.h"
#include "support/test_support.h"

using objects_test::LogCapture;
using objects_test::spin;
using objects_test::wait_until;

namespace {

// Gives each test its own data folder, a short poll delay and a capture of the geometry log. Tests
// lay out marker files with put and drop, call update_status once to start, and then let
// wait_until or spin run the event loop in which the later polls fire.
class ConfigurationPoll : public ::testing::Test {
 protected:
  // The fixed spin times in the tests below must stay well above this delay, otherwise "no further
  // poll" would pass merely because none was due yet.
  void SetUp() override { state_.state().refresh_delay = 0.05; }
  QString folder() const {
    // P, G and C must match the names given in old_values, or the polls would look into another
    // folder.
    return state_.data_dir() + "/P/Geometries/G/Configurations/C";
  }
  // Not part of SetUp, because some tests need the folder to be missing.
  void make_folder() const { QDir().mkpath(folder()); }
  // The content is empty by default, since for the cfgOK, cfgFAILED and cfgSTARTED markers only
  // their presence counts.
  void put(const char *marker, const QByteArray &content = {}) const {
    test_support::write_file(folder() + "/" + marker, content);
  }
  void drop(const char *marker) const { QFile::remove(folder() + "/" + marker); }
  // Progress "old" and completion 3 differ from the constructor defaults "" and 0, so a test can
  // tell a value left alone from one that was reset.
  static geometry::Configuration old_values(const QString &type = "3D",
                                            const QString &status = "Unbuilt") {
    return geometry::Configuration("C", type, "P", "G", "old", 3, status);
  }

  // Declared before log_, so it is set up first and destroyed last, and the capture lives entirely
  // within the scoped state.
  test_support::ScopedAppState state_;
  LogCapture log_{geometry::logger()};
};

TEST(ConfigurationObject, FourArgumentsGiveTheInitialValues) {
  test_support::ScopedAppState state;
  const geometry::Configuration c("C", "3D", "P", "G");
  EXPECT_EQ(c.progress, "");
  EXPECT_EQ(c.completion_percentage, 0);
  EXPECT_EQ(c.status, "Unbuilt");
  EXPECT_TRUE(c.first_timer);
  EXPECT_FALSE(c.locked);
  // The commands start as the text "NA" and not as 0, which would be a valid command.
  for (const Json *command : {&c.pitch, &c.yaw, &c.roll, &c.flaps, &c.airbrake})
    EXPECT_EQ(*command, Json("NA"));
  EXPECT_TRUE(c.massflowrates.is_object() && c.massflowrates.empty());
  // Key order is the order of the project file.
  const auto keys = [](const Json &map) {
    std::vector<std::string> out;
    for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it.key());
    return out;
  };
  EXPECT_EQ(keys(c.exchangers),
            (std::vector<std::string>{"model_name", "thickness", "PorousVolumes_dir1X",
                                      "PorousVolumes_dir1Y", "PorousVolumes_dir1Z",
                                      "PorousVolumes_dir2X", "PorousVolumes_dir2Y",
                                      "PorousVolumes_dir2Z"}));
  EXPECT_EQ(keys(c.rotors),
            (std::vector<std::string>{"model_name", "rotorRPM", "rotorInletMode", "rotorAxisX",
                                      "rotorAxisY", "rotorAxisZ", "rotorCentreX", "rotorCentreY",
                                      "rotorCentreZ", "rotorRefDirX", "rotorRefDirY",
                                      "rotorRefDirZ"}));
  // Iterating over a Json object visits its values, so this checks that each key listed above
  // starts with an empty list.
  for (const auto &list : c.exchangers) EXPECT_TRUE(list.is_array() && list.empty());
  for (const auto &list : c.rotors) EXPECT_TRUE(list.is_array() && list.empty());
  EXPECT_TRUE(c.VLM_masses.empty());
  EXPECT_EQ(c.mass_units, "kg");
  EXPECT_TRUE(c.custom_exports.is_array() && c.custom_exports.empty());
  EXPECT_EQ(c.solving_duration, (QStringList{"", "", "", "1", "1", "1"}));
  EXPECT_EQ(c.speedFactor, 8);
  EXPECT_EQ(c.blockmeshYrotate, 0.0);
  EXPECT_TRUE(c.clean_after_processing);
  // Constructing a configuration must not start polling by itself; only update_status does.
  EXPECT_FALSE(c.status_poll_pending());
}

// One folder layout and the complete state expected after a single update_status call that starts
// from progress "old" and completion 3.
struct MarkerCase {
  const char *label;
  std::vector<const char *> markers;  // "cfgOK", "cfgFAILED", "cfgSTARTED"
  // An empty string is not the same as nullptr: it creates an empty file, which makes a cfgOK
  // build throw, whereas a missing file is accepted.
  const char *cfg_status;             // content of "cfgStatus", or nullptr for none
  const char *initial_status;
  const char *status;
  int completion;
  const char *progress;
  // True where cfgSTARTED is present and the call does not throw: only a running build is polled
  // again.
  bool poll_armed;
  bool throws;
  // The captured lines in order; both their number and their sequence are compared.
  std::vector<std::string> log;
};
void PrintTo(const MarkerCase &c, std::ostream *os) { *os << c.label; }

const std::string kInfo = "INFO P/G/C building has finished normally.";
const std::string kWarning = "WARNING P/G/C building FAILED.";

// ConfigurationPoll already derives from ::testing::Test, so only the parameter interface is
// added. TestWithParam would bring in a second Test base.
class MarkerPrecedence : public ConfigurationPoll,
                         public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerPrecedence, SetsStatusCompletionAndProgress) {
  const MarkerCase &c = GetParam();
  make_folder();
  for (const char *marker : c.markers) put(marker);
  if (c.cfg_status) put("cfgStatus", c.cfg_status);
  auto config = old_values("3D", c.initial_status);
  // The checks below run after a throw too, because fields set before the error keep their new
  // values: a cfgOK build with a bad cfgStatus is already "Built" when the exception leaves, but
  // has not logged anything.
  if (c.throws)
    EXPECT_THROW(config.update_status(), std::runtime_error);
  else
    EXPECT_NO_THROW(config.update_status());
  EXPECT_EQ(config.status, c.status);
  EXPECT_EQ(config.completion_percentage, c.completion);
  EXPECT_EQ(config.progress, c.progress);
  EXPECT_EQ(config.status_poll_pending(), c.poll_armed);
  EXPECT_EQ(log_.lines(), c.log);
}

// The markers are evaluated in the order cfgOK, cfgFAILED, cfgSTARTED, and a later one overrides
// the status of an earlier one while the earlier log lines remain. With all three the status ends
// as "Building..." after one info and one warning line. In cfgStatus the first line is the
// percentage and the third the progress text; "57\nx\n" therefore sets 57 and keeps "old". A
// running build tolerates an incomplete or non-integer file, a finished one throws, and text that
// is not UTF-8 throws even while running.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkerPrecedence,
    ::testing::Values(
        MarkerCase{"no_marker_keeps_status", {}, nullptr, "Unbuilt", "Unbuilt", 3, "old", false,
                   false, {}},
        MarkerCase{"no_marker_keeps_building", {}, "57\nx\nMeshing\n", "Building...", "Building...",
                   3, "old", false, false, {}},
        MarkerCase{"ok_only", {"cfgOK"}, nullptr, "Unbuilt", "Built", 3, "old", false, false,
                   {kInfo}},
        MarkerCase{"ok_with_status", {"cfgOK"}, "100\nx\nDone\n", "Building...", "Built", 100,
                   "Done", false, false, {kInfo}},
        MarkerCase{"ok_with_crlf_and_blanks", {"cfgOK"}, " 100 \r\nx\r\nDone\r\n", "Unbuilt",
                   "Built", 100, "Done", false, false, {kInfo}},
        MarkerCase{"failed_only", {"cfgFAILED"}, nullptr, "Building...", "Failed", 3, "old", false,
                   false, {kWarning}},
        MarkerCase{"ok_and_failed", {"cfgOK", "cfgFAILED"}, nullptr, "Unbuilt", "Failed", 3, "old",
                   false, false, {kInfo, kWarning}},
        MarkerCase{"ok_and_started", {"cfgOK", "cfgSTARTED"}, nullptr, "Unbuilt", "Building...", 3,
                   "old", true, false, {kInfo}},
        MarkerCase{"all_three", {"cfgOK", "cfgFAILED", "cfgSTARTED"}, nullptr, "Unbuilt",
                   "Building...", 3, "old", true, false, {kInfo, kWarning}},
        MarkerCase{"started_with_status", {"cfgSTARTED"}, "57\nany text\nMeshing\n", "Unbuilt",
                   "Building...", 57, "Meshing", true, false, {}},
        MarkerCase{"started_trailing_blanks", {"cfgSTARTED"}, "57  \nx\nMeshing  \t\n", "Unbuilt",
                   "Building...", 57, "Meshing", true, false, {}},
        MarkerCase{"started_two_lines", {"cfgSTARTED"}, "57\nx\n", "Unbuilt", "Building...", 57,
                   "old", true, false, {}},
        MarkerCase{"started_not_an_integer", {"cfgSTARTED"}, "57.5\nx\nMeshing\n", "Unbuilt",
                   "Building...", 3, "old", true, false, {}},
        MarkerCase{"started_empty_status", {"cfgSTARTED"}, "", "Unbuilt", "Building...", 3, "old",
                   true, false, {}},
        MarkerCase{"ok_status_not_an_integer", {"cfgOK"}, "abc\nx\nDone\n", "Unbuilt", "Built", 3,
                   "old", false, true, {}},
        MarkerCase{"ok_status_two_lines", {"cfgOK"}, "100\nx\n", "Unbuilt", "Built", 100, "old",
                   false, true, {}},
        // The failed and running markers are not looked at after the error.
        MarkerCase{"ok_bad_status_hides_the_rest", {"cfgOK", "cfgFAILED", "cfgSTARTED"}, "",
                   "Unbuilt", "Built", 3, "old", false, true, {}},
        MarkerCase{"started_status_not_utf8", {"cfgSTARTED"}, "57\n\xff\xfe\nMeshing\n", "Unbuilt",
                   "Building...", 3, "old", false, true, {}}));

TEST_F(ConfigurationPoll, AVortexLatticeConfigurationIsAlwaysBuilt) {
  auto config = old_values("VLM", "Unbuilt");
  config.update_status();  // no folder at all
  EXPECT_EQ(config.status, "Built");
  make_folder();
  put("cfgSTARTED");
  // A status set by hand is overwritten as well, and the cfgSTARTED marker neither changes the
  // result nor arms a poll.
  config.status = "Failed";
  config.update_status();
  EXPECT_EQ(config.status, "Built");
  EXPECT_FALSE(config.status_poll_pending());
  EXPECT_TRUE(log_.lines().empty());
}

// A missing folder is no error and does not send a building configuration back to "Unbuilt", but
// nothing is polled further either.
TEST_F(ConfigurationPoll, NoFolderChangesNothing) {
  auto config = old_values("3D", "Building...");
  config.update_status();
  EXPECT_EQ(config.status, "Building...");
  EXPECT_EQ(config.completion_percentage, 3);
  EXPECT_EQ(config.progress, "old");
  EXPECT_FALSE(config.status_poll_pending());
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ConfigurationPoll, APollOfTheBuildFollowsTheMarkersUntilTheBuildEnds) {
  make_folder();
  put("cfgSTARTED");
  put("cfgStatus", "10\nx\nMeshing\n");
  auto config = old_values();
  // The only explicit call in this test; every later change has to arrive through the timer that
  // it arms.
  config.update_status();
  EXPECT_EQ(config.completion_percentage, 10);
  put("cfgStatus", "80\nx\nSnapping\n");
  ASSERT_TRUE(wait_until([&] { return config.completion_percentage == 80; }));
  EXPECT_EQ(config.progress, "Snapping");
  EXPECT_TRUE(config.status_poll_pending());

  // The event loop does not run between these three changes, so the next poll sees them together.
  // A poll that found cfgOK still beside cfgSTARTED would log the info line once more and break
  // the count at the end.
  put("cfgOK");
  put("cfgStatus", "100\nx\nDone\n");
  drop("cfgSTARTED");
  ASSERT_TRUE(wait_until([&] { return config.status == "Built"; }));
  EXPECT_EQ(config.completion_percentage, 100);
  EXPECT_EQ(config.progress, "Done");
  EXPECT_FALSE(config.status_poll_pending());
  // Long enough for several more polls, had the chain gone on.
  spin(200);
  EXPECT_EQ(log_.lines(), std::vector<std::string>{kInfo});  // the chain has stopped
}

TEST_F(ConfigurationPoll, RepeatedCallsKeepOnePendingPoll) {
  make_folder();
  // cfgOK next to cfgSTARTED makes every poll log exactly one line and arm the next one, so the
  // number of log lines counts the polls.
  put("cfgOK");
  put("cfgSTARTED");
  auto config = old_values();
  for (int i = 0; i < 3; ++i) config.update_status();
  EXPECT_TRUE(config.status_poll_pending());
  EXPECT_EQ(log_.lines().size(), 3u);
  // Without cfgSTARTED the one pending poll logs the fourth line and arms no successor.
  drop("cfgSTARTED");
  ASSERT_TRUE(wait_until([&] { return log_.lines().size() >= 4; }));
  spin(300);
  EXPECT_EQ(log_.lines().size(), 4u);  // three pending timers would have logged six
  EXPECT_EQ(config.status, "Built");
  EXPECT_FALSE(config.status_poll_pending());
}

TEST_F(ConfigurationPoll, ADestroyedConfigurationIsNeverPolled) {
  make_folder();
  put("cfgOK");
  put("cfgSTARTED");
  auto config = std::make_unique<geometry::Configuration>(old_values());
  config->update_status();
  ASSERT_TRUE(config->status_poll_pending());
  // Destroyed while a poll is pending. The timer must not call into the dead object, so the log
  // keeps the single line of the direct call.
  config.reset();
  spin(300);
  EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(ConfigurationPoll, ACopyHasNoPendingPollAndPollsOnItsOwn) {
  make_folder();
  put("cfgSTARTED");
  put("cfgStatus", "20\nx\nMeshing\n");
  auto original = old_values();
  original.update_status();
  // The copy takes over the values but not the timer, which belongs to the original alone.
  geometry::Configuration copy = original;
  EXPECT_FALSE(copy.status_poll_pending());
  EXPECT_EQ(copy.completion_percentage, 20);
  EXPECT_EQ(copy.rotors, original.rotors);
  copy.update_status();
  EXPECT_TRUE(copy.status_poll_pending());
  put("cfgStatus", "30\nx\nMeshing\n");
  // Both must reach 30: the copy through the poll it armed itself, the original through its own
  // chain, which the copying must not have interrupted.
  ASSERT_TRUE(wait_until(
      [&] { return copy.completion_percentage == 30 && original.completion_percentage == 30; }));
}

TEST_F(ConfigurationPoll, APollFromAWorkerThreadArmsItsTimerOnTheGuiThread) {
  make_folder();
  put("cfgSTARTED");
  put("cfgStatus", "5\nx\nMeshing\n");
  auto config = old_values();
  std::thread worker([&] { config.update_status(); });
  // Joining first makes it legal to read config here without a lock.
  worker.join();
  EXPECT_EQ(config.completion_percentage, 5);
  // The worker sets the values itself, but it has no event loop in which a timer could fire.
  // Arming is handed to the GUI thread and becomes visible only after that thread has processed
  // events, hence the wait rather than a direct check.
  ASSERT_TRUE(wait_until([&] { return config.status_poll_pending(); }));
  put("cfgStatus", "6\nx\nMeshing\n");
  ASSERT_TRUE(wait_until([&] { return config.completion_percentage == 6; }));
}

TEST_F(ConfigurationPoll, AnErrorOnTheTimerIsLoggedAndEndsTheChain) {
  make_folder();
  put("cfgSTARTED");
  put("cfgStatus", "5\nx\nMeshing\n");
  auto config = old_values();
  config.update_status();
  // These bytes are not valid UTF-8, so the next poll throws. No caller is there to catch an
  // exception on the timer, which is why it has to end up in the log.
  put("cfgStatus", "\xff\xff\n");
  ASSERT_TRUE(wait_until([&] { return !log_.lines().empty(); }));
  const auto lines = log_.lines();
  // rfind with position 0 tests only the start of the line, so the rest of the message may vary.
  EXPECT_EQ(lines[0].rfind("ERROR Not a UTF-8 text file", 0), 0u) << lines[0];
  EXPECT_FALSE(config.status_poll_pending());
  // The last known status stays, although nothing polls the build any more.
  EXPECT_EQ(config.status, "Building...");
}

TEST_F(ConfigurationPoll, ANameThatIsNoPlainFolderNameReadsNothing) {
  QDir().mkpath(state_.data_dir() + "/P/Geometries/x");
  test_support::write_file(state_.data_dir() + "/P/Geometries/x/cfgOK", {});
  // The names become parts of a path. ".." as configuration name or "../x/.." as geometry name
  // would lead out of the configuration's own folder.
  geometry::Configuration config("..", "3D", "P", "G");
  geometry::Configuration other("C", "3D", "P", "../x/..");
  EXPECT_NO_THROW(config.update_status());
  EXPECT_NO_THROW(other.update_status());
  EXPECT_EQ(config.status, "Unbuilt");
  EXPECT_EQ(other.status, "Unbuilt");
  // The two calls leave two log lines, so the refusal is reported although neither call throws.
  EXPECT_EQ(log_.lines().size(), 2u);
}

}  // namespace
