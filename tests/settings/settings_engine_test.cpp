// Settings storage and reset, and the rules of the hardware screen's dialogs.
#include <gtest/gtest.h>

#include <QDir>

#include "core/AppState.h"
#include "platform/configuration.h"
#include "runs/Computer.h"
#include "serialization/userdata_files.h"
#include "settings/cluster_edit.h"
#include "settings/settings_engine.h"
#include "support/test_support.h"

namespace {

using test_support::read_file;

// Each test gets a fresh state in its own data directory, changes it through the engine or the
// cluster functions, and then often reads the JSON files back, so that saving is covered as well
// as the value in memory. scoped must stay above state: members are built in declaration order,
// and state refers to what scoped holds.
class SettingsEngine : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  void SetUp() override { QDir().mkpath(QDir(scoped.data_dir()).filePath("userdata")); }
  QString settings_file() const {
    return QDir(scoped.data_dir()).filePath("userdata/settings.json");
  }
  QString cluster_file() const { return QDir(scoped.data_dir()).filePath("userdata/cluster.json"); }
  // read_file gives empty bytes for a file that cannot be opened, and Json::parse throws on empty
  // text. A test whose file was never written therefore fails here instead of comparing with an
  // empty object.
  Json file_json(const QString &path) const { return Json::parse(read_file(path).toStdString()); }
};

TEST_F(SettingsEngine, DelayTextsAreStoredAsRealSeconds) {
  struct Case {
    const char *text;
    double value;
  } cases[] = {{"0.3 s", 0.3}, {"1.6 s", 1.6}, {"5.0 s", 5.0}, {"2", 2.0}};
  // The unit is optional on input: "2" gives 2.0 just as "1.6 s" gives 1.6.
  for (const auto &c : cases) EXPECT_DOUBLE_EQ(settings_engine::delay_from_text(c.text), c.value);
  EXPECT_THROW(settings_engine::delay_from_text("fast s"), std::invalid_argument);
}

TEST_F(SettingsEngine, DelayChoiceStoresARealNumberInTheFile) {
  settings_engine::store_setting(state, "run_status_refresh_delay",
                                 settings_engine::delay_from_text("1.6 s"));
  const Json saved = file_json(settings_file());
  ASSERT_TRUE(saved.contains("run_status_refresh_delay"));
  // The type matters as well as the value: a stored text such as "1.6 s" would fail here.
  EXPECT_TRUE(saved["run_status_refresh_delay"].is_number_float());
  EXPECT_DOUBLE_EQ(saved["run_status_refresh_delay"].get<double>(), 1.6);
}

TEST_F(SettingsEngine, DelayShownAsTheSelectorItems) {
  EXPECT_EQ(settings_engine::delay_text(Json(1.0)), "1.0 s");
  EXPECT_EQ(settings_engine::delay_text(Json(0.3)), "0.3 s");
  EXPECT_EQ(settings_engine::delay_text(Json(1)), "1 s");  // an integer is none of the items
  // Round trip for the whole list: text to number to JSON and back to the same text. An item
  // written "2 s" would fail, since it is stored as 2.0 and comes back as "2.0 s".
  for (const QString &item : settings_engine::delay_items())
    EXPECT_EQ(settings_engine::delay_text(Json(settings_engine::delay_from_text(item))), item);
}

TEST_F(SettingsEngine, UiScaleIsStoredAsDecimalText) {
  // A whole number keeps one decimal, so 2 gives "2.0", while 1.25 keeps both of its own.
  EXPECT_EQ(settings_engine::ui_scale_text(2), "2.0");
  EXPECT_EQ(settings_engine::ui_scale_text(1.25), "1.25");
  settings_engine::store_setting(state, "UI_scale_coef",
                                 settings_engine::ui_scale_text(2).toStdString());
  EXPECT_EQ(file_json(settings_file())["UI_scale_coef"], "2.0");
  EXPECT_EQ(settings_engine::ui_scale_setting(2), "2.0");
  // At a scale of 1 the result must equal the default entry itself, whatever text or number that
  // is, so that storing it leaves nothing in the file.
  EXPECT_EQ(settings_engine::ui_scale_setting(1),
            configuration::default_settings()["UI_scale_coef"]);
  // Reading accepts text and plain numbers alike; text that is no number throws.
  EXPECT_DOUBLE_EQ(settings_engine::ui_scale_value(Json("1.25")), 1.25);
  EXPECT_DOUBLE_EQ(settings_engine::ui_scale_value(Json(1)), 1.0);
  EXPECT_THROW(settings_engine::ui_scale_value(Json("big")), std::invalid_argument);
}

TEST_F(SettingsEngine, SettingsAtTheirDefaultsLeaveAnEmptyFile) {
  settings_engine::store_setting(state, "default_unit_mass", "lbs");
  // The whole file is compared, so an entry still at its default would fail the test by being
  // written.
  EXPECT_EQ(file_json(settings_file()), Json({{"default_unit_mass", "lbs"}}));
  settings_engine::store_setting(state, "default_unit_mass", "kg");
  EXPECT_EQ(read_file(settings_file()).trimmed(), "{}");
  // 1.0 stored for the integer default 10 differs; 10.0 does not.
  settings_engine::store_setting(state, "run_status_refresh_delay", 10.0);
  EXPECT_EQ(read_file(settings_file()).trimmed(), "{}");
}

TEST_F(SettingsEngine, ResetEmptiesTheFileAndRestoresTheDefaults) {
  settings_engine::store_setting(state, "default_unit_power", "HP");
  // This key is put in the dictionary directly and has no default. The comparison at the end holds
  // only if the reset replaces the whole dictionary, not just the known keys.
  state.settings_dictionary["old_key"] = 3;
  settings_engine::reset_settings(state);
  EXPECT_EQ(read_file(settings_file()).trimmed(), "{}");
  EXPECT_EQ(state.settings_dictionary, configuration::default_settings());
}

TEST_F(SettingsEngine, UnitSelectorsOfferTheirLists) {
  const auto &sel = settings_engine::unit_selectors();
  ASSERT_EQ(sel.size(), 12u);
  for (const auto &s : sel) {
    // An assertion, because at() below would throw for a missing key. The default must also be
    // among the items, or the selector could not show it.
    ASSERT_TRUE(configuration::default_settings().contains(s.key)) << s.key;
    const QString def =
        QString::fromStdString(configuration::default_settings().at(s.key).get<std::string>());
    EXPECT_TRUE(s.items.contains(def)) << s.key;
  }
}

// ---- cluster dialogs ----

TEST_F(SettingsEngine, AddressIsBuiltFromTheParsedNumbers) {
  // In each row either the address or the error is empty. Every bad field adds its own line with
  // its number counted from 1, so "12.5", "1", "x;rm", "1" reports entries 1 and 3. Good fields
  // are rebuilt from their numbers: "001" and "020" become 1 and 20, which keeps one address from
  // having two spellings.
  struct Case {
    QStringList fields;
    const char *address;
    const char *error;
  } cases[] = {
      {{"192", "168", "1", "20"}, "192.168.1.20", ""},
      {{"192", "168", "001", "020"}, "192.168.1.20", ""},
      {{"10", "0", " 1", "1 "}, "10.0.1.1", ""},
      {{"0", "255", "0", "255"}, "0.255.0.255", ""},
      {{"192", "256", "1", "20"},
       "",
       "\nIP-adress-entry2-Error : out of bounds value. It should be equal or inferior to 255.0"},
      {{"-1", "1", "1", "1"},
       "",
       "\nIP-adress-entry1-Error : out of bounds value. It should be equal or superior to 0.0"},
      {{"12.5", "1", "x;rm", "1"},
       "",
       "\nIP-adress-entry1-Error : input cannot be interpreted as an integer number."
       "\nIP-adress-entry3-Error : input cannot be interpreted as an integer number."},
      {{"", "", "", ""},
       "",
       "\nIP-adress-entry1-Error : input cannot be interpreted as an integer number."
       "\nIP-adress-entry2-Error : input cannot be interpreted as an integer number."
       "\nIP-adress-entry3-Error : input cannot be interpreted as an integer number."
       "\nIP-adress-entry4-Error : input cannot be interpreted as an integer number."},
  };
  for (const auto &c : cases) {
    const auto check = cluster_edit::parse_address(c.fields);
    EXPECT_EQ(check.address, QString(c.address)) << c.fields.join('|').toStdString();
    EXPECT_EQ(check.error, QString(c.error)) << c.fields.join('|').toStdString();
  }
}

TEST_F(SettingsEngine, AddedComputerTakesTheDefaultsAndIsSaved) {
  // Both values differ from the usual defaults, so the saved entry shows that they were taken from
  // the settings.
  state.settings_dictionary["default_CPU_cores"] = 6;
  state.settings_dictionary["default_NS_coef"] = 1.3;
  const auto check = cluster_edit::parse_address({"192", "168", "1", "20"});
  ASSERT_TRUE(cluster_edit::add_refusal(state, check.address).isEmpty());
  cluster_edit::add_computer(state, check.address);
  const Json saved = file_json(cluster_file());
  ASSERT_TRUE(saved.contains("192.168.1.20"));
  // The entry is an array, so the position gives the meaning: the cores come first, then the
  // status, and the coefficient last.
  EXPECT_EQ(saved["192.168.1.20"], Json::array({6, "Unreachable", false, 1.3}));
  EXPECT_EQ(cluster_edit::add_refusal(state, "192.168.1.20"), cluster_edit::kDuplicateMessage);
  EXPECT_EQ(cluster_edit::add_refusal(state, "127.0.0.1"), cluster_edit::kThisComputerMessage);
}

TEST_F(SettingsEngine, BusyComputersCannotBeRemoved) {
  // This computer has a processing status and its queue flag set; the processing message comes
  // first.
  cluster::Computer c("10.0.0.7", 4, "Processing Wing/run_3", true);
  EXPECT_EQ(cluster_edit::remove_refusal(c), cluster_edit::kProcessingMessage);
  c.status = "Idle";
  EXPECT_EQ(cluster_edit::remove_refusal(c), cluster_edit::kActiveMessage);
  // The flag and the status both change before the next check, so this test does not show which of
  // the two would be enough.
  c.queue_processing = false;
  c.status = "Unreachable";
  EXPECT_TRUE(cluster_edit::remove_refusal(c).isEmpty());
}

TEST_F(SettingsEngine, RemovingTakesEveryComputerOfTheAddress) {
  // Two computers share an address but differ in cores; removal goes by address alone and must
  // take both.
  state.computer_list = {std::make_shared<cluster::Computer>("localhost", 4, "Idle"),
                         std::make_shared<cluster::Computer>("10.0.0.7", 4),
                         std::make_shared<cluster::Computer>("10.0.0.7", 2)};
  cluster_edit::remove_computers(state, "10.0.0.7");
  ASSERT_EQ(state.computer_list.size(), 1u);
  // The file is keyed by address, so duplicates would share one key there. Only the list size
  // above can tell one leftover from two.
  EXPECT_EQ(file_json(cluster_file()).size(), 1u);
}

TEST_F(SettingsEngine, CoresChangeTheFirstComputerOfTheAddress) {
  state.computer_list = {std::make_shared<cluster::Computer>("localhost", 4, "Idle")};
  EXPECT_TRUE(cluster_edit::change_cores(state, "localhost", 6, 1.0));
  EXPECT_EQ(state.computer_list[0]->cores_for_NS, 6);
  EXPECT_EQ(file_json(cluster_file())["localhost"][0], 6);
  // An address that is not in the list gives false.
  EXPECT_FALSE(cluster_edit::change_cores(state, "10.9.9.9", 2, 1.0));
  EXPECT_EQ(cluster_edit::core_count_text(6), "6 CPU cores for run processing");
}

TEST_F(SettingsEngine, GaugeStylesFollowTheThresholds) {
  using namespace cluster_edit;
  // The gauge drops the fraction but the styles use the full load: 99.5 shows 99 and is an alarm,
  // while 99.0 also shows 99 and is only a CPU warning. A load on a limit can still have the
  // milder style, as 90.0 does for RAM. RAM warns earlier than CPU: 85.0 is normal for CPU and a
  // warning for RAM.
  struct Case {
    double load;
    int value;
    const char *cpu;
    const char *ram;
  } cases[] = {
      {99.5, 99, kAlarmStyle, kAlarmStyle},     {99.0, 99, kWarningStyle, kAlarmStyle},
      {100.0, 100, kAlarmStyle, kAlarmStyle},   {85.0, 85, kNormalStyle, kWarningStyle},
      {90.0, 90, kWarningStyle, kWarningStyle}, {70.4, 70, kNormalStyle, kWarningStyle},
      {70.0, 70, kNormalStyle, kNormalStyle},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(gauge_value(c.load), c.value) << c.load;
    EXPECT_EQ(cpu_style(c.load), QString(c.cpu)) << c.load;
    EXPECT_EQ(ram_style(c.load), QString(c.ram)) << c.load;
  }
  EXPECT_EQ(disk_style(95, 100), QString(kWarningStyle));
  EXPECT_EQ(disk_style(96, 100), QString(kAlarmStyle));
  EXPECT_EQ(disk_style(80, 100), QString(kNormalStyle));
  // Sizes are cut down, not rounded: one byte less than 1073741824 counts as 0 Go. The LL suffix
  // keeps the products in 64 bits, as 2 * 1073741824 is just past the largest 32-bit int.
  EXPECT_EQ(disk_detail_text(1073741823, 2 * 1073741824LL, 3 * 1073741824LL),
            "0 Go Free / 2 Go used / 3 Go total");
  cluster::Computer c("10.0.0.7", 4);
  EXPECT_EQ(address_label(c), "10.0.0.7  ! Unresponsive !");
}

}  // namespace

namespace {

// No fixture is needed, as the settings are passed in. An integer 3 is accepted as 3.0; zero, text
// and a missing key fall back to 10.0.
TEST(RefreshDelay, TheUsersDelayIsUsedWhenItIsAPositiveNumber) {
  struct Case {
    Json settings;
    double delay;
  } cases[] = {
      {Json({{"run_status_refresh_delay", 1.6}}), 1.6},
      {Json({{"run_status_refresh_delay", 3}}), 3.0},
      {Json({{"run_status_refresh_delay", 0}}), 10.0},
      {Json({{"run_status_refresh_delay", "fast"}}), 10.0},
      {Json::object(), 10.0},
  };
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(settings_engine::refresh_delay_from(c.settings), c.delay) << c.settings.dump();
}

}  // namespace
