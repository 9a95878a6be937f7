// The configuration build from the stand-in case template.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "fakes/case_template/case_template_fake.h"
#include "geometry/config_build.h"
#include "geometry/configuration_files.h"
#include "geometry/geometry_error.h"
#include "geometry_test_support.h"
#include "serialization/userdata_files.h"
#include "support/test_support.h"

using geometry::config_build_execution;
using namespace geometry_test;

namespace {

// The build reads these fifteen values by position, so their order is the contract: index 3 is the
// unit factor 0.001, index 5 the mode "3D", index 13 the speed factor 8. The lists at 7, 8 and 12
// may be empty, as in a configuration without hole points, rotations or translations.
Json parameters() {
  return Json::array({0.5, 0.25, 2.0, 0.001, 5, "3D", Json::array({0.0, 0.0, 0.0}), Json::array(),
                      Json::array(), Json::array({"", "", "", "1", "1", "1"}), "coarse", 1.25,
                      Json::array(), 8, 0.0});
}

// Writes a password zip member by member (names as given, so hostile ones too).
struct Member {
  QString name;
  // Stays empty for folders and links, because write_zip writes the data of a member with content
  // whatever its type.
  QByteArray content;
  // Tested before the link in write_zip, so a member with both set becomes a folder.
  bool folder = false;
  QString link;  // a symbolic link to this target
};

Member file(const QString &name, const QByteArray &content) {
  return {name, content, false, {}};
}
Member folder(const QString &name) {
  return {name, {}, true, {}};
}
// The target is only stored as text in the archive, so it need not exist on the machine that runs
// the test.
Member symlink_member(const QString &name, const QString &target) {
  return {name, {}, false, target};
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper; the
// calling test goes on and is reported as failed.
void write_zip(const QString &path, const QByteArray &password,
               const std::vector<Member> &members) {
  archive *a = archive_write_new();
  archive_write_set_format_zip(a);
  // The "zip:" option is addressed to the format module, so the format has to be chosen first, and
  // both option and passphrase must be set before the file is opened. A libarchive built without
  // this encryption stops the test here.
  ASSERT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK);
  ASSERT_EQ(archive_write_set_passphrase(a, password.constData()), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
  for (const Member &m : members) {
    archive_entry *e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.toUtf8().constData());
    if (m.folder) {
      archive_entry_set_filetype(e, AE_IFDIR);
      archive_entry_set_perm(e, 0755);
    } else if (!m.link.isEmpty()) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_symlink(e, m.link.toUtf8().constData());
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      // The size has to be known before the header is written, since the writer accepts no more
      // data for an entry than its header announced.
      archive_entry_set_size(e, m.content.size());
    }
    archive_write_header(a, e);
    if (!m.content.isEmpty()) archive_write_data(a, m.content.constData(), m.content.size());
    archive_entry_free(e);
  }
  // Closing writes the zip's central directory; without it the file on disk would not be a
  // readable archive.
  archive_write_close(a);
  archive_write_free(a);
}

// Fixture with project P, geometry G and an unbuilt configuration C whose input files are already
// on disk. A test adds the archive with make_template or write_zip, starts the build through
// config_build_execution, and then, if the build started, waits on the status of the shared
// config_ object before it looks into the folder at confpath_.
class ConfigBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.state().refresh_delay = 0.05;
    project_ = app_.data_dir() + "/P";
    QDir().mkpath(project_);
    // The part has to exist before the next call, which copies it into the configuration and
    // returns false when a listed part is missing.
    write(app_.data_dir() + "/P/Geometries/G/ref_parts/A.stl", binary_stl({}));
    ASSERT_TRUE(
        serialization::save_configuration_files("P", "G", "C", {"ref_parts/A.stl"}, parameters()));
    // Names the same C, P and G as the files saved above; with other names the build would look
    // into a folder without input.
    config_ = std::make_shared<geometry::Configuration>("C", "3D", "P", "G");
    confpath_ = config_->configuration_folder();
  }
  void make_template(const QString &build_mode = "ok", const QString &password = QString()) {
    const QString error = case_template_fake::make_case_template(
        project_ + "/template-v9.zip",
        password.isEmpty() ? QString::fromUtf8(geometry::case_template_password()) : password,
        {build_mode, "ok", "0"});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  }
  // Looks at the status alone. The lock can be released a little later, so a test that needs the
  // unlocked state has to wait for that too.
  bool ended() const { return config_->status == "Built" || config_->status == "Failed"; }
  bool exists(const QString &relative) const {
    return QFileInfo::exists(confpath_ + "/" + relative);
  }

  // Declared first, so it is constructed before the other members and destroyed after them; the
  // configuration and the log capture never outlive the application state.
  test_support::ScopedAppState app_;
  QString project_;
  std::shared_ptr<geometry::Configuration> config_;
  QString confpath_;
  // Captures from the construction of the fixture on, so lines logged during SetUp are in it as
  // well.
  LogCapture log_{geometry::logger()};
};

}  // namespace

TEST_F(ConfigBuild, BuildsFromTheTemplate) {
  make_template();
  // A marker left by an earlier build must be cleared by the new one, or a poll could read the old
  // failure as the new result. The check for cfgFAILED further down proves that it went.
  write(confpath_ + "/cfgFAILED", "from an earlier build");
  const auto start = config_build_execution(config_, "template-v9.zip");
  ASSERT_TRUE(start.started) << start.error.toStdString();
  EXPECT_TRUE(log_.has("INFO Starting build for config : C"));
  // Status and lock are set by the time the call returns, before the wait below gives the build
  // time to end.
  EXPECT_EQ(config_->status, "Building...");
  EXPECT_TRUE(config_->locked);
  ASSERT_TRUE(wait_until([&] { return ended(); })) << log_.dump();
  EXPECT_EQ(config_->status, "Built") << log_.dump();
  // Success keeps the configuration locked, while the failure tests below expect it to be
  // unlocked.
  EXPECT_TRUE(config_->locked);
  EXPECT_EQ(config_->completion_percentage, 100);
  EXPECT_EQ(config_->progress, "Configuration built");

  EXPECT_FALSE(exists("0.org"));
  // These names must be missing from the finished configuration. The pair
  // system/controlDict.simple and system/controlDict shows it best: the first has to be gone, the
  // second has to be there.
  for (const char *removed : {"case.foam", "runREADY", "run", "system/fvOptions", "PP-Mesh.py",
                              "system/controlDict.simple", "constant/triSurface/box111.obj"})
    EXPECT_FALSE(exists(removed)) << removed;
  EXPECT_TRUE(exists("system/controlDict"));
  EXPECT_TRUE(exists("buildSTL"));
  EXPECT_TRUE(exists("geometry-input/A.stl"));
  EXPECT_TRUE(exists("VTKexports/cfg_aircraft.vtp"));
  EXPECT_TRUE(exists("IMG/01-aircraft-front.png"));
  EXPECT_FALSE(exists("cfgFAILED"));
  EXPECT_TRUE(read(confpath_ + "/logs/05-A-buildSTL.log").contains("buildSTL (stand-in): mode ok"));
  // Nothing of the unpacked template stays beside the archive.
  EXPECT_EQ(QDir(project_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"Geometries", "template-v9.zip"}));
}

TEST_F(ConfigBuild, WrongPasswordEndsFailedAndUnlockedWithoutLoggingThePassword) {
  make_template("ok", "not-the-setting");
  const auto start = config_build_execution(config_, "template-v9.zip");
  // The archive cannot be unpacked, so the failure is known when the call returns and no wait is
  // needed.
  EXPECT_FALSE(start.started);
  EXPECT_EQ(config_->status, "Failed");
  EXPECT_FALSE(config_->locked);
  EXPECT_TRUE(log_.has_prefix("ERROR P/G/C building FAILED : ")) << log_.dump();
  EXPECT_FALSE(exists("buildSTL"));
  // This is the configured password, not the one that locks the archive. It may appear neither in
  // the log nor in the error text handed to the caller.
  const std::string password = geometry::case_template_password().toStdString();
  EXPECT_EQ(log_.dump().find(password), std::string::npos);
  EXPECT_EQ(start.error.toStdString().find(password), std::string::npos);
}

TEST_F(ConfigBuild, PasswordChangedByTheUserIsUsed) {
  // The archive is locked with the same text, so the build can succeed only if it reads this
  // setting and not the built-in default.
  app_.state().settings_dictionary["template_pwd"] = "changed-pwd";
  make_template("ok", "changed-pwd");
  ASSERT_TRUE(config_build_execution(config_, "template-v9.zip").started) << log_.dump();
  ASSERT_TRUE(wait_until([&] { return ended(); }));
  EXPECT_EQ(config_->status, "Built");
}

TEST_F(ConfigBuild, MissingTemplateOrUnsafeNameEndsFailed) {
  // No archive is created in this test. The first name is well formed but absent, the next two
  // carry path parts, and the last is no template archive name.
  for (const QString name :
       {"template-v9.zip", "../template-v9.zip", "template-v9.zip/..", "run"}) {
    // The pass before left "Failed" behind; without this reset the check below would hold even if
    // the call did nothing.
    config_->status = "Unbuilt";
    config_->locked = false;
    EXPECT_FALSE(config_build_execution(config_, name).started) << name.toStdString();
    EXPECT_EQ(config_->status, "Failed");
    EXPECT_FALSE(config_->locked);
  }
}

struct EndCase {
  // Serves both as the script's build mode and as the suffix of the test name, so it must be
  // unique and made of characters GoogleTest accepts.
  const char *mode;
  const char *reason;  // in the failure line; empty: the script's own cfgFAILED
};
// GoogleTest finds this by the argument's type and uses it for the parameter in its output;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const EndCase &c, std::ostream *os) {
  *os << c.mode;
}
// ConfigBuild already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ConfigBuildEnd : public ConfigBuild, public ::testing::WithParamInterface<EndCase> {};

// However the script ends without success, the configuration ends "Failed",
// unlocked, and the folder says so for every later poll.
TEST_P(ConfigBuildEnd, FailsUnlockedWithCfgFailed) {
  make_template(GetParam().mode);
  geometry::BuildOptions options;
  // The "hang" row expects "1.5 s" in the log, which is these 1500 ms, so both have to change
  // together.
  options.timeout_ms = 1500;
  ASSERT_TRUE(config_build_execution(config_, "template-v9.zip", options).started);
  // A poll may see the script's cfgFAILED first; the unlock follows the script's end.
  ASSERT_TRUE(wait_until([&] { return ended() && !config_->locked; })) << log_.dump();
  EXPECT_EQ(config_->status, "Failed");
  EXPECT_FALSE(config_->locked);
  EXPECT_TRUE(exists("cfgFAILED"));
  EXPECT_FALSE(exists("cfgSTARTED"));
  if (*GetParam().reason) {
    EXPECT_TRUE(log_.mentions(GetParam().reason)) << log_.dump();
  }
  // A fresh poll has to reach the same result from the markers in the folder, not from the status
  // kept in memory.
  config_->update_status();
  EXPECT_EQ(config_->status, "Failed");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ConfigBuildEnd,
    ::testing::Values(EndCase{"fail", ""},
                      EndCase{"nomarker", "without writing cfgOK or cfgFAILED"},
                      EndCase{"crash", "leaving cfgSTARTED"},
                      EndCase{"hang", "did not end within 1.5 s and was stopped"}),
    [](const auto &info) { return std::string(info.param.mode); });

TEST_F(ConfigBuild, OldSuccessMarkerDoesNotReportANewFailure) {
  make_template("nomarker");
  // The "nomarker" script writes neither cfgOK nor cfgFAILED. If this old cfgOK survived the
  // start, it would be the only result marker and the build would count as a success.
  write(confpath_ + "/cfgOK", "");
  ASSERT_TRUE(config_build_execution(config_, "template-v9.zip").started);
  ASSERT_TRUE(wait_until([&] { return ended(); }));
  EXPECT_EQ(config_->status, "Failed");
}

struct HostileCase {
  const char *name;
  std::vector<Member> members;
};
void PrintTo(const HostileCase &c, std::ostream *os) {
  *os << c.name;
}
class ConfigBuildHostile : public ConfigBuild, public ::testing::WithParamInterface<HostileCase> {};

// Every member is checked before the first is written.
TEST_P(ConfigBuildHostile, MembersAreRefusedBeforeAnythingIsWritten) {
  // Ordinary members come first, so an unpacker that checked and wrote one member at a time would
  // already have put buildSTL on disk when it met the refused one.
  std::vector<Member> members = {folder("template-v9/"),
                                 file("template-v9/buildSTL", "touch cfgOK\n"),
                                 folder("template-v9/logs/")};
  // Taken by value because the test parameter is const and the placeholder in its name is replaced
  // here.
  for (Member m : GetParam().members) {
    m.name.replace("@DATA@", app_.data_dir());  // an absolute name into this test's folder
    members.push_back(m);
  }
  write_zip(project_ + "/template-v9.zip", geometry::case_template_password(), members);
  EXPECT_FALSE(config_build_execution(config_, "template-v9.zip").started);
  EXPECT_EQ(config_->status, "Failed");
  EXPECT_FALSE(config_->locked);
  EXPECT_TRUE(log_.mentions("refused member")) << log_.dump();
  EXPECT_FALSE(exists("buildSTL"));
  // "template-v9/../../evil" climbs one level above the folder it is unpacked into. Unpacked
  // straight into P it would land beside P; unpacked in a folder inside P it would land in P
  // itself, so both places are checked.
  EXPECT_FALSE(QFileInfo::exists(app_.data_dir() + "/evil"));
  EXPECT_FALSE(QFileInfo::exists(app_.data_dir() + "/P/evil"));
  EXPECT_FALSE(QFileInfo::exists(app_.data_dir() + "/evil-absolute"));
  EXPECT_EQ(QDir(project_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"Geometries", "template-v9.zip"}));
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ConfigBuildHostile,
    ::testing::Values(HostileCase{"parent", {file("template-v9/../../evil", "x")}},
                      HostileCase{"absolute", {file("@DATA@/evil-absolute", "x")}},
                      HostileCase{"link", {symlink_member("template-v9/evil", "/etc")}}),
    [](const auto &info) { return std::string(info.param.name); });

// The archive's base name, template-v9, must also be its top folder. These members are harmless in
// themselves, so the build fails on the missing folder alone.
TEST_F(ConfigBuild, TemplateWithoutItsTopFolderEndsFailed) {
  write_zip(project_ + "/template-v9.zip", geometry::case_template_password(),
            {folder("other/"), file("other/buildSTL", "touch cfgOK\n")});
  EXPECT_FALSE(config_build_execution(config_, "template-v9.zip").started);
  EXPECT_EQ(config_->status, "Failed");
  EXPECT_TRUE(log_.mentions("holds no folder template-v9"));
}

TEST(CopyAnything, MergeReplacesFilesAndKeepsOthers) {
  QTemporaryDir dir;
  write(dir.filePath("src/a.txt"), "new");
  write(dir.filePath("src/sub/b.txt"), "b");
  write(dir.filePath("dst/a.txt"), "old");
  write(dir.filePath("dst/keep.txt"), "keep");
  geometry::copy_anything(dir.filePath("src"), dir.filePath("dst"), true);
  EXPECT_EQ(read(dir.filePath("dst/a.txt")), "new");
  EXPECT_EQ(read(dir.filePath("dst/sub/b.txt")), "b");
  EXPECT_EQ(read(dir.filePath("dst/keep.txt")), "keep");
  write(dir.filePath("src2/sub"), "a file where dst has a folder");
  EXPECT_THROW(geometry::copy_anything(dir.filePath("src2"), dir.filePath("dst"), true),
               geometry::GeometryError);
}

TEST(CopyAnything, TreeCopyOntoAnExistingFolderFailsAndLogs) {
  QTemporaryDir dir;
  LogCapture log(geometry::logger());
  write(dir.filePath("src/a.txt"), "a");
  geometry::copy_anything(dir.filePath("src"), dir.filePath("copy"));
  EXPECT_EQ(read(dir.filePath("copy/a.txt")), "a");
  // Without the merge argument the target must not exist yet. The second copy therefore throws,
  // and error number 17 in the log is "File exists".
  EXPECT_THROW(geometry::copy_anything(dir.filePath("src"), dir.filePath("copy")),
               geometry::GeometryError);
  EXPECT_TRUE(log.has_prefix(("ERROR A directory copy failed : " + dir.filePath("src") + " " +
                              dir.filePath("copy") + "  error :[Errno 17] ")
                                 .toStdString()))
      << log.dump();
  // A file as the source is copied as a file, after the log line.
  geometry::copy_anything(dir.filePath("src/a.txt"), dir.filePath("copy"));
  EXPECT_EQ(read(dir.filePath("copy/a.txt")), "a");
}

// The password stays out of the user's settings file until the user changes it.
TEST(CaseTemplatePassword, StoredOnlyWhenChanged) {
  test_support::ScopedAppState app;
  const QString settings = app.data_dir() + "/userdata/settings.json";
  QDir().mkpath(app.data_dir() + "/userdata");
  serialization::update_settings_json(app.state().settings_dictionary);
  ASSERT_TRUE(QFileInfo::exists(settings));
  EXPECT_FALSE(read(settings).contains("template_pwd")) << read(settings).toStdString();
  EXPECT_FALSE(geometry::case_template_password().isEmpty());
  app.state().settings_dictionary["template_pwd"] = "mine";
  // The new password counts as soon as it is in the dictionary, before the settings are saved.
  EXPECT_EQ(geometry::case_template_password(), "mine");
  serialization::update_settings_json(app.state().settings_dictionary);
  EXPECT_TRUE(read(settings).contains("\"template_pwd\": \"mine\""))
      << read(settings).toStdString();
}
