// The configuration page's decisions without a window: logs and images found in
// a configuration folder, the row texts and unit conversions, and the deletion.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Project.h"
#include "geometry/configuration_page_engine.h"
#include "geometry_test_support.h"
#include "runs/Run.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

using namespace geometry;
using test_support::write_file;

namespace {

// Creates the parent folders too, so a test can name a file in logs or IMG without preparing the
// folder first.
void touch(const QString &path, const QByteArray &content = "x\n") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  write_file(path, content);
}

TEST(BuildLogs, OrderedByCharacterCodesWithWarningsInterleaved) {
  QTemporaryDir dir;
  for (const char *name : {"b.log", "A.log", "b.warning", "notes.txt", "B.log"})
    touch(dir.path() + "/logs/" + name);
  const BuildLogs logs = list_build_logs(dir.path());
  // Capitals sort before small letters, so "B.log" comes before "b.log", and "b.log" before
  // "b.warning" because l precedes w. Logs and warnings share this one list, while notes.txt,
  // which has neither ending, appears nowhere.
  EXPECT_EQ(logs.entries, (QStringList{"A.log", "B.log", "b.log", "b.warning"}));
  EXPECT_EQ(logs.logfiles, (QStringList{"A.log", "B.log", "b.log"}));
  EXPECT_EQ(logs.warningfiles, QStringList{"b.warning"});
  EXPECT_EQ(warnings_sentence(int(logs.warningfiles.size())), "1 warning. See the logs below.");
}

TEST(BuildLogs, MissingFolderIsEmptyAndSentencesCountWarnings) {
  QTemporaryDir dir;
  // A folder that is not there gives empty lists, not an exception, so a configuration that was
  // never built needs no special case.
  EXPECT_TRUE(list_build_logs(dir.path() + "/none").entries.isEmpty());
  EXPECT_EQ(warnings_sentence(0), "");
  EXPECT_EQ(warnings_sentence(2), "2 warnings. See the logs below.");
  EXPECT_EQ(warnings_sentence(12), "12 warnings. See the logs below.");
}

TEST(BuildLogs, ReadsUtf8WithLineEndsMadeLfAndRefusesOthers) {
  QTemporaryDir dir;
  // A CR LF pair becomes one line break, not two, and a lone CR becomes one as well. The last two
  // bytes are a single UTF-8 character that must come through unchanged.
  touch(dir.path() + "/logs/a.log", "one\r\ntwo\rthree\n\xc3\xa9");
  EXPECT_EQ(read_build_log(dir.path(), "a.log"), QString::fromUtf8("one\ntwo\nthree\n\xc3\xa9"));
  // The byte FF never occurs in valid UTF-8, so the text is refused as a whole and not shown with
  // replacement characters.
  touch(dir.path() + "/logs/bad.log", "\xff\xfe broken");
  EXPECT_THROW(read_build_log(dir.path(), "bad.log"), std::runtime_error);
  EXPECT_THROW(read_build_log(dir.path(), "gone.log"), std::runtime_error);
  EXPECT_THROW(read_build_log(dir.path(), "../a.log"), std::runtime_error);
}

TEST(BuildImages, RegularFilesSortedSubfoldersSkipped) {
  QTemporaryDir dir;
  // No IMG folder gives no value at all, which callers can tell apart from a folder that holds no
  // images.
  EXPECT_FALSE(list_build_images(dir.path()).has_value());
  touch(dir.path() + "/IMG/b.png");
  touch(dir.path() + "/IMG/a.png");
  QDir().mkpath(dir.path() + "/IMG/sub");
  EXPECT_EQ(*list_build_images(dir.path()), (QStringList{"a.png", "b.png"}));
}

// The smaller of the two scale factors wins, and small images are enlarged. For 800 x 800 the
// factors are 1600/800 = 2 and 900/800 = 1.125, which gives 900 x 900. The label height is the
// width times 9/16 rounded down, so 801 gives 450.56 and then 450; the frame adds 50.
TEST(BuildImages, FittedInto1600By900AndHeightsAt16By9) {
  EXPECT_EQ(fitted_image_size({3200, 900}), QSize(1600, 450));
  EXPECT_EQ(fitted_image_size({800, 800}), QSize(900, 900));
  EXPECT_EQ(fitted_image_size({160, 90}), QSize(1600, 900));
  EXPECT_EQ(image_label_height(800), 450);
  EXPECT_EQ(image_frame_height(800), 500);
  EXPECT_EQ(image_label_height(801), 450);
  EXPECT_EQ(image_frame_height(801), 500);
}

TEST(BuildImages, ArrowsWrapRound) {
  const QStringList images{"a", "b", "c"};
  EXPECT_EQ(*previous_image(images, "a"), "c");
  EXPECT_EQ(*next_image(images, "a"), "b");
  EXPECT_EQ(*previous_image(images, "b"), "a");
  EXPECT_EQ(*next_image(images, "c"), "a");
  EXPECT_EQ(*next_image({"only"}, "only"), "only");
  // A name that is not in the list has no neighbour, so the result is empty instead of the first
  // image; the same goes for an empty list.
  EXPECT_FALSE(next_image(images, "z").has_value());
  EXPECT_FALSE(previous_image({}, "").has_value());
}

struct TextCase {
  // Printed when the row fails, since the texts alone would not tell which conversion was meant.
  const char *what;
  QString got;
  QString expected;
};

TEST(RowTexts, ConversionsAndPlainTexts) {
  // The calls run while the table is built. Lengths keep a decimal, as in "250.0", but coordinates
  // drop trailing zeros and are rounded by unit: -1e-05 m is "-0.01" in mm, -0.00039 and so
  // "-0.0004" in inches, and plain "0" without a minus sign in metres. Areas use the squared
  // factor, so 2 m² is 2 * 1000 * 1000 mm². A flow per minute is 60 times the flow per second.
  const std::vector<TextCase> cases = {
      {"0.25 m in mm", length_text(0.25, "m", "mm"), "250.0"},
      {"1 m in ft", length_text(1.0, "m", "ft"), "3.280839895013123"},
      {"5 mm in mm", length_text(5, "mm", "mm"), "5.0"},
      {"1e-05 m", length_text(0.00001, "m", "m"), "1e-05"},
      {"area m² in mm²", area_text(2.0, "m²", "mm²"), "2000000.0"},
      {"0.5 kg/s in lbs/s", flow_rate_text(0.5, "lbs/s"), "1.1023115"},
      {"0.5 kg/s in kg/min", flow_rate_text(0.5, "kg/min"), "30.0"},
      {"0.5 kg/s in lbs/min", flow_rate_text(0.5, "lbs/min"), "66.13869"},
      {"0.5 kg/s in kg/s", flow_rate_text(0.5, "kg/s"), "0.5"},
      {"1 kg/s", flow_rate_text(1, "kg/s"), "1.0"},
      {"unknown unit", flow_rate_text(1, "t/h"), "Conversion Error"},
      {"1.25 m in mm", coordinate_text(1.25, "mm"), "1250"},
      {"0 m in mm", coordinate_text(0, "mm"), "0"},
      {"-1e-05 m in mm", coordinate_text(-0.00001, "mm"), "-0.01"},
      {"-1e-05 m in m", coordinate_text(-0.00001, "m"), "0"},
      {"1.25 m in in", coordinate_text(1.25, "in"), "49.2126"},
      {"-1e-05 m in in", coordinate_text(-0.00001, "in"), "-0.0004"},
      {"1.25 m in ft", coordinate_text(1.25, "ft"), "4.101"},
      {"float 2500", plain_text(2500.0), "2500.0"},
      {"int 3", plain_text(3), "3"},
      {"text", plain_text("fixed"), "fixed"},
      {"parts", parts_text(Json::array({"wing", "fin", "tail"})), "wing + fin + tail"},
      {"one part", parts_text(Json::array({"a + b"})), "a + b"},
      {"no part", parts_text(Json::array()), ""},
      {"rotor at 2500.0", rotor_model_text("M1", 2500.0, "fixed"),
       "M1 (2500.0 RPM) fixed inlet velocity"},
      {"rotor at 0", rotor_model_text("M1", 0, "fixed"), "No model. (deactivated)"},
      {"rotor at \"0\"", rotor_model_text("M1", "0", "local"), "No model. (deactivated)"},
  };
  for (const auto &c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // A speed may be a number or a text that reads as one, such as "0" above; other text throws.
  EXPECT_THROW(rotor_model_text("M", "fast", "fixed"), std::invalid_argument);
}

TEST(RowTexts, CommandsAndAddress) {
  Configuration c("C", "VLM", "P", "G");
  EXPECT_EQ(vlm_commands_text(c), "(None)");
  c.pitch = "OK";
  c.flaps = "OK";
  // A blank follows each command, the last one included, so the text ends with a space.
  EXPECT_EQ(vlm_commands_text(c), "Pitch Flaps ");
  EXPECT_EQ(address_text(c), "P > G > C");
}

// Sets up project P with geometry G and the configurations A, A2 and C, in memory, on disk and in
// the project file. Deletion has to keep the three in step, so the tests compare the state lists,
// the folders and the names read back from the file.
class Deletion : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &s = app_.state();
    project_ = std::make_shared<project::Project>("P", "NS_3D_SA", "", 1.0, 1.0, 1.0, 5, "NA");
    s.project_list.push_back(project_);
    geometry_ = std::make_shared<geometry::Geometry>(
        "G", "3D", "", "P", Json::array(), Json::array(), Json::array(), Json::array(), "mm",
        std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{}, std::nullopt,
        QStringList{"A", "A2", "C"});
    // A geometry with configurations is locked; deleting the last one has to release it.
    geometry_->locked = true;
    s.geometry_list.push_back(geometry_);
    for (const char *name : {"A", "A2", "C"}) {
      auto c = std::make_shared<Configuration>(name, "3D", "P", "G");
      s.configuration_list.push_back(c);
      touch(folder(name) + "/cfgParameters");
    }
    // Must come after the lists are filled, because the file is written from them and is later
    // read back by stored_names.
    serialization::update_project_json_file(*project_, s.analysis_list, s.geometry_list,
                                            s.configuration_list, s.model_list);
  }
  QString folder(const QString &name) const {
    return app_.data_dir() + "/P/Geometries/G/Configurations/" + name;
  }
  QString meshes() const { return app_.data_dir() + "/P/Geometries/G/Meshes"; }
  // Returns null for an unknown or already deleted name, so fetch the configuration before
  // deleting it.
  std::shared_ptr<Configuration> config(const QString &name) {
    for (const auto &c : app_.state().configuration_list)
      if (c->name == name) return c;
    return nullptr;
  }
  // Reads the project file and not the state in memory, so it shows whether a deletion was really
  // saved. The names are sorted to make the comparison independent of the stored order.
  QStringList stored_names() {
    QStringList names;
    for (const auto &c : serialization::read_project_data_json("P").configurations)
      names << c->name;
    names.sort();
    return names;
  }
  test_support::ScopedAppState app_;
  std::shared_ptr<project::Project> project_;
  std::shared_ptr<geometry::Geometry> geometry_;
};

// Meshes belong to A when the folder is called "A" or starts with "A_". "A2" and "A2_fine" share
// the first letter but belong to another configuration, and A.txt stays because it is a file.
TEST_F(Deletion, RemovesFolderAndOwnMeshesOnlyAndRewritesTheProjectFile) {
  QDir().mkpath(meshes() + "/A");
  QDir().mkpath(meshes() + "/A_coarse");
  QDir().mkpath(meshes() + "/A2");
  QDir().mkpath(meshes() + "/A2_fine");
  touch(meshes() + "/A.txt");
  geometry_test::LogCapture log(journex::Journexiguration::initialize_logger("__main__"));
  delete_configuration(app_.state(), config("A"));
  EXPECT_TRUE(log.has("INFO This configuration will be deleted : A")) << log.dump();
  EXPECT_FALSE(QFileInfo::exists(folder("A")));
  EXPECT_TRUE(QFileInfo::exists(folder("A2")));
  EXPECT_FALSE(QFileInfo::exists(meshes() + "/A"));
  EXPECT_FALSE(QFileInfo::exists(meshes() + "/A_coarse"));
  EXPECT_TRUE(QFileInfo::exists(meshes() + "/A2"));
  EXPECT_TRUE(QFileInfo::exists(meshes() + "/A2_fine"));
  EXPECT_TRUE(QFileInfo::exists(meshes() + "/A.txt"));
  EXPECT_EQ(geometry_->associated_configurations, (QStringList{"A2", "C"}));
  EXPECT_TRUE(geometry_->locked);
  EXPECT_EQ(stored_names(), (QStringList{"A2", "C"}));
  EXPECT_EQ(app_.state().configuration_list.size(), 2u);
}

TEST_F(Deletion, LastConfigurationUnlocksTheGeometryAndVanishedFolderIsLogged) {
  delete_configuration(app_.state(), config("A"));
  delete_configuration(app_.state(), config("A2"));
  // With the folder already gone, removing it fails and is logged. The rest must still happen: the
  // name leaves the geometry, the lock is released and the project file is rewritten.
  QDir(folder("C")).removeRecursively();
  geometry_test::LogCapture log(journex::Journexiguration::initialize_logger("__main__"));
  delete_configuration(app_.state(), config("C"));
  EXPECT_TRUE(log.has_prefix("ERROR error during configuration deletion :")) << log.dump();
  EXPECT_TRUE(geometry_->associated_configurations.isEmpty());
  EXPECT_FALSE(geometry_->locked);
  EXPECT_TRUE(stored_names().isEmpty());
}

TEST_F(Deletion, RefusedWhileBuildingOrUsed) {
  auto c = config("C");
  // An empty text means the deletion is allowed; otherwise it holds the reason for the refusal.
  EXPECT_EQ(deletion_refusal(app_.state(), *c), "");
  for (const char *status : {"Starting", "Building..."}) {
    c->status = status;
    EXPECT_NE(deletion_refusal(app_.state(), *c), "") << status;
  }
  c->status = "Built";
  EXPECT_EQ(deletion_refusal(app_.state(), *c), "");
  app_.state().run_list.push_back(std::make_shared<run::Run>(1, "P", "G", "C", 30.0));
  EXPECT_TRUE(configuration_in_use(app_.state(), *c));
  EXPECT_NE(deletion_refusal(app_.state(), *c), "");
  // A run of another project with the same names does not count.
  app_.state().run_list.back() = std::make_shared<run::Run>(1, "Q", "G", "C", 30.0);
  EXPECT_FALSE(configuration_in_use(app_.state(), *c));
}

TEST_F(Deletion, BuildRefusals) {
  auto c = config("C");
  // The system name is an argument, so both answers can be tested on one machine.
  EXPECT_EQ(build_refusal(app_.state(), *c, "Windows"), build_only_on_linux_text);
  EXPECT_EQ(build_refusal(app_.state(), *c, "Linux"), "");
  c->status = "Building...";
  EXPECT_NE(build_refusal(app_.state(), *c, "Linux"), "");
  c->status = "Unbuilt";
  // The status allows a build again, so this refusal can only come from the project that is not in
  // the list.
  c->parent_project_name = "Nope";
  EXPECT_NE(build_refusal(app_.state(), *c, "Linux"), "");
}

}  // namespace
