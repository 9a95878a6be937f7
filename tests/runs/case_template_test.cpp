// The case-template archive: password, member checks, top folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "runs/case_template.h"
#include "runs_fixtures.h"
#include "support/test_support.h"

namespace {

using runs_test::ZipMember;

// Builds password-protected zips of a case template in a temporary folder, unpacks them with
// run::extract_case_template and checks what is then on disk. The fixture's archive() and
// destination() only form paths: a test that wants an archive must write it first, and the
// missing-archive test simply does not. Failures have to arrive as CaseTemplateError with the
// destination absent. The parameterized suite adds one forbidden member to an otherwise good
// template, and the closing tests cover the archive name rules and where the password comes from.
class CaseTemplate : public ::testing::Test {
 protected:
  test_support::ScopedAppState state;
  QTemporaryDir dir;
  QString archive() const { return dir.filePath("template-v53.zip"); }
  QString destination() const { return dir.filePath("unpack"); }
};

TEST_F(CaseTemplate, UnpacksWithThePasswordKeepingExecuteBits) {
  runs_test::write_zip(archive(), runs_test::template_members(53, runs_test::TemplateMode::quick),
                       run::case_template_password());
  // The last argument names the top folder the archive has to hold. The result is the path of that
  // folder below the destination, not the destination itself.
  const QString top = run::extract_case_template(archive(), destination(),
                                                 run::case_template_password(), "template-v53");
  EXPECT_EQ(top, QDir(destination()).filePath("template-v53"));
  EXPECT_TRUE(QFileInfo(QDir(top).filePath("run")).isExecutable());
  EXPECT_TRUE(QFileInfo(QDir(top).filePath("logs")).isDir());
  EXPECT_EQ(test_support::read_file(QDir(top).filePath("fake_mode")), "quick");
}

TEST_F(CaseTemplate, AWrongPasswordFailsAndLeavesNothing) {
  runs_test::write_zip(archive(), runs_test::template_members(53, runs_test::TemplateMode::quick),
                       "right-one");
  EXPECT_THROW(run::extract_case_template(archive(), destination(), "wrong-one", "template-v53"),
               run::CaseTemplateError);
  // The folder itself must be absent, so a failed unpacking may not leave even an empty
  // destination behind.
  EXPECT_FALSE(QFileInfo::exists(destination()));
}

TEST_F(CaseTemplate, AMissingArchiveFails) {
  EXPECT_THROW(run::extract_case_template(archive(), destination(), "x", "template-v53"),
               run::CaseTemplateError);
  EXPECT_FALSE(QFileInfo::exists(destination()));
}

TEST_F(CaseTemplate, AnotherTopFolderFails) {
  // The password matches here, so the only thing left to refuse is the version 52 content under
  // the requested name template-v53.
  runs_test::write_zip(archive(), runs_test::template_members(52, runs_test::TemplateMode::quick),
                       "pw");
  EXPECT_THROW(run::extract_case_template(archive(), destination(), "pw", "template-v53"),
               run::CaseTemplateError);
  EXPECT_FALSE(QFileInfo::exists(destination()));
}

struct MemberCase {
  const char *name;
  ZipMember member;
};
// GoogleTest finds this function by argument-dependent lookup and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const MemberCase &c, std::ostream *os) {
  *os << c.name;
}
class RefusedMember : public ::testing::TestWithParam<MemberCase> {};

TEST_P(RefusedMember, IsNeverWritten) {
  test_support::ScopedAppState state;
  QTemporaryDir dir;
  // The bad member joins a complete template with the right password, so a refusal can only be due
  // to that member.
  std::vector<ZipMember> members = runs_test::template_members(53, runs_test::TemplateMode::quick);
  ZipMember member = GetParam().member;
  // An absolute name that points into this test's own folder.
  member.path.replace("@DIR@", dir.path());
  members.push_back(member);
  runs_test::write_zip(dir.filePath("t.zip"), members, "pw");
  // The destination lies two levels down so that climbing names still land inside the temporary
  // folder: out/unpack plus ../evil gives out/evil, and out/unpack/template-v53/../../evil gives
  // the same path.
  EXPECT_THROW(run::extract_case_template(dir.filePath("t.zip"), dir.filePath("out/unpack"), "pw",
                                          "template-v53"),
               run::CaseTemplateError);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/evil")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil-absolute")));
  // The good members must be gone too: one refused member fails the whole archive.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/unpack")));
}

// The link case has a path that stays inside the top folder, so checking paths alone would let it
// through. Its second field is the link target.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMember,
    ::testing::Values(
        MemberCase{"climbing", {"../evil", "x", ZipMember::file, 0644}},
        MemberCase{"climbing_inside", {"template-v53/../../evil", "x", ZipMember::file, 0644}},
        MemberCase{"absolute", {"@DIR@/evil-absolute", "x", ZipMember::file, 0644}},
        MemberCase{"link", {"template-v53/evil", "/etc/passwd", ZipMember::symlink, 0777}}));

TEST(TemplateName, VersionAndForm) {
  EXPECT_EQ(run::template_version("template-v53.zip"), 53);
  EXPECT_EQ(run::template_version("template-v7.zip"), 7);
  // A name without a number throws; there is no special return value for callers to test.
  EXPECT_THROW(run::template_version("template-vx.zip"), run::CaseTemplateError);
  EXPECT_TRUE(run::is_template_name("template-v53.zip"));
  // The whole name has to fit the form, so a correct file name behind a path prefix is still
  // refused.
  EXPECT_FALSE(run::is_template_name("../template-v53.zip"));
  EXPECT_FALSE(run::is_template_name("NA"));
}

TEST(TemplatePassword, AUserSettingWinsOverTheDefault) {
  test_support::ScopedAppState state;
  // Read before the dictionary gets a template_pwd entry, so this is the default that the later
  // values are compared with.
  const QByteArray fallback = run::case_template_password();
  EXPECT_EQ(fallback.size(), 8);
  state.state().settings_dictionary["template_pwd"] = "mine";
  EXPECT_EQ(run::case_template_password(), "mine");
  state.state().settings_dictionary["template_pwd"] = "";
  EXPECT_EQ(run::case_template_password(), fallback);
}

}  // namespace
