// A writer killed with SIGKILL at any moment leaves a complete project: the old
// one or the new one, never a missing or half-written file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <string>

#include "core/pyjson.h"
#include "serialization/serialization_test_support.h"
#include "support/test_support.h"

using namespace serialization_test;

namespace {

const char kChildDirVariable[] = "NIMBREL_KILL_TEST_DIR";

// Two versions of one project, told apart by their comments and sizes.
struct Version {
  std::shared_ptr<project::Project> project;
  serialization::AnalysisList analyses;
  serialization::RunList runs;
};

Version make_version(const char *comments, int analyses, int runs) {
  Version v;
  v.project =
      std::make_shared<project::Project>("Killed", "Draft", comments, 1.5, "NA", "NA", "NA", "NA");
  for (int i = 0; i < analyses; ++i) {
    auto a = std::make_shared<project::Analysis>(
        QString("analysis%1").arg(i), "Draft", QString(300, 'x'), "Killed", "NA", "NA", "NA",
        1.0 / (i + 1), 0.3, 0.02, 0.8, "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA");
    a->param_dict["values"] = Json::array();
    for (int k = 0; k < 20; ++k) a->param_dict["values"].push_back(k * 0.1 + i);
    v.analyses.push_back(a);
  }
  for (int i = 1; i <= runs; ++i)
    v.runs.push_back(std::make_shared<run::Run>(i, "Killed", "g", "c", 10.0 + i));
  return v;
}

void write(const Version &v) {
  serialization::write_project_data_json(*v.project, v.analyses, {}, {}, {});
  serialization::write_runs_data_json("Killed", v.runs);
}

// The child: writes the two versions in turn until it is killed.
TEST(ProjectWriterKillChild, DISABLED_WritesUntilKilled) {
  const QString dir = qEnvironmentVariable(kChildDirVariable);
  if (dir.isEmpty()) GTEST_SKIP() << "only run as the child of the kill test";
  set_app(AppState::create(dir));
  const Version a = make_version("version A", 30, 40);
  const Version b = make_version("version B", 45, 70);
  std::fputs("writing\n", stdout);
  std::fflush(stdout);
  for (;;) {
    write(a);
    write(b);
  }
}

TEST(ProjectWriterKill, EveryKillLeavesTheOldOrTheNewProject) {
  test_support::ScopedAppState state;
  write(make_version("version A", 30, 40));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildDirVariable, state.data_dir());
  // The killed children's own temporary files stay inside this test's folder.
  const QString child_tmp = state.data_dir() + "/tmp";
  QDir().mkpath(child_tmp);
  env.insert("TMPDIR", child_tmp);
  const QString folder = project_dir("Killed");
  auto check_file = [&](const char *name, const char *key, std::set<Json> allowed) {
    const QByteArray bytes = test_support::read_file(folder + "/" + name);
    Json doc;
    ASSERT_NO_THROW(doc = pyjson::loads(bytes)) << name << " is not complete";
    EXPECT_TRUE(allowed.count(doc[key])) << name << ": " << doc[key].dump();
  };

  // The moments of the kills are random; the seed is printed, and
  // NIMBREL_KILL_TEST_SEED replays a run.
  bool seeded = false;
  quint32 seed = qEnvironmentVariable("NIMBREL_KILL_TEST_SEED").toUInt(&seeded);
  if (!seeded) seed = QRandomGenerator::system()->generate();
  std::printf("kill test seed: %u (NIMBREL_KILL_TEST_SEED=%u replays it)\n", seed, seed);
  std::fflush(stdout);
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("NIMBREL_KILL_TEST_SEED=" + std::to_string(seed));
  QRandomGenerator delays(seed);

  const int kills = 200;
  for (int i = 0; i < kills; ++i) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=ProjectWriterKillChild.DISABLED_WritesUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    while (!child.canReadLine()) ASSERT_TRUE(child.waitForReadyRead(10000));
    QThread::usleep(delays.bounded(3000u));
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));

    check_file("project-data.json", "comments", {"version A", "version B"});
    check_file("project-recovery.json", "comments", {"version A", "version B"});
    check_file("runs-data.json", "list_size", {40, 70});
    check_file("runs-recovery.json", "list_size", {40, 70});
    serialization::ProjectData data;
    ASSERT_NO_THROW(data = serialization::read_project_data_json("Killed"));
    const bool is_a = data.project->comments == "version A";
    EXPECT_EQ(data.analyses.size(), is_a ? 30u : 45u);
    ASSERT_NO_THROW(serialization::read_runs_data_json("Killed"));
    if (HasFailure()) break;
  }
  // The readers cleared what the killed writes left behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

}  // namespace
