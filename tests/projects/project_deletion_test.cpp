/*
 * Checks the deletion of a project: the summary line, the refusal while runs are under way, and
 * the removal from the state lists, the queue and the disk. Each test builds projects and their
 * objects in a scoped state, with folders where the files matter, then calls delete_project and
 * inspects its outcome. A refused deletion changes nothing. One that goes ahead takes the project
 * out of memory even if its folder cannot be removed, and reports that separately in files_error.
 */
#include "projects/project_deletion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "projects/projects_test_support.h"
#include "runs/Computer.h"
#include "serialization/userdata_files.h"
#include "support/test_support.h"

using namespace projects_test;

namespace {

// Member order matters here too: state refers into scoped and must come after it.
class ProjectDeletion : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  // The queue file lives in userdata, so the folder is made up front for the tests that save the
  // queue.
  void SetUp() override { QDir(scoped.data_dir()).mkpath("userdata"); }
  QString folder(const QString &name) const { return QDir(scoped.data_dir()).filePath(name); }
  // A file at the top and one in a run folder, so the removal has to go down into subfolders to
  // succeed.
  void make_folder(const QString &name) {
    test_support::write_file(folder(name) + "/project-data.json", "{}");
    test_support::write_file(folder(name) + "/run_1/runOK", " ");
  }
};

// The configuration and the run are there to show that they are not counted, and G3 that other
// projects' geometries are not. The wording does not adapt to the number, hence "1 models".
TEST_F(ProjectDeletion, SummaryCountsGeometriesModelsAndAnalysesOnly) {
  auto wing = add_project(state, "Wing");
  add_geometry(state, "Wing", "G1");
  add_geometry(state, "Wing", "G2");
  add_geometry(state, "Other", "G3");
  add_model(state, "Wing", "M1");
  add_analysis(state, "Wing", "A1");
  add_analysis(state, "Wing", "A2");
  add_analysis(state, "Wing", "A3");
  add_configuration(state, "Wing", "G1", "C1");
  add_run(state, "Wing", 1);
  EXPECT_EQ(projects::deletion_summary(state, *wing),
            "( Wing : 2 geometries, 1 models and 3 analysis )");

  auto empty = add_project(state, "Empty");
  EXPECT_EQ(projects::deletion_summary(state, *empty),
            "( Empty : 0 geometries, 0 models and 0 analysis )");
}

// The names are chosen so that one is the start of the other: matching by prefix would delete AB's
// objects along with A's.
TEST_F(ProjectDeletion, RemovesTheProjectsObjectsAndFolderOnly) {
  auto a = add_project(state, "A");
  auto ab = add_project(state, "AB");
  make_folder("A");
  make_folder("AB");
  // A's run sits between the two of AB, so removing it must neither skip nor reorder its
  // neighbours.
  add_run(state, "AB", 1);
  add_run(state, "A", 1);
  add_run(state, "AB", 2);
  add_analysis(state, "A", "Polar", {1});
  auto ab_polar = add_analysis(state, "AB", "Polar", {1, 2});
  add_geometry(state, "A", "G");
  auto ab_geometry = add_geometry(state, "AB", "G");
  add_configuration(state, "A", "G", "C");
  add_model(state, "AB", "M");
  add_model(state, "A", "M");

  const auto outcome = projects::delete_project(state, a);
  EXPECT_TRUE(outcome.deleted);
  EXPECT_TRUE(outcome.refusal.isEmpty());
  EXPECT_TRUE(outcome.files_error.isEmpty());

  ASSERT_EQ(state.project_list.size(), 1u);
  // Comparing pointers shows that the surviving objects are the same ones, not copies.
  EXPECT_EQ(state.project_list.front(), ab);
  ASSERT_EQ(state.run_list.size(), 2u);
  EXPECT_EQ(state.run_list[0]->ID, 1);
  EXPECT_EQ(state.run_list[1]->ID, 2);
  for (const auto &r : state.run_list) EXPECT_EQ(r->parent_project_name, "AB");
  ASSERT_EQ(state.analysis_list.size(), 1u);
  EXPECT_EQ(state.analysis_list.front(), ab_polar);
  ASSERT_EQ(state.geometry_list.size(), 1u);
  EXPECT_EQ(state.geometry_list.front(), ab_geometry);
  EXPECT_TRUE(state.configuration_list.empty());
  ASSERT_EQ(state.model_list.size(), 1u);
  EXPECT_EQ(state.model_list.front()->parent_project_name, "AB");

  EXPECT_FALSE(QFileInfo::exists(folder("A")));
  EXPECT_TRUE(QFileInfo::exists(folder("AB") + "/run_1/runOK"));
}

TEST_F(ProjectDeletion, DropsTheProjectsQueueEntriesAndSavesTheQueue) {
  auto p = add_project(state, "P");
  add_project(state, "Q");
  make_folder("P");
  // Entries of the project's runs that are no longer under way.
  auto p_failed = add_run(state, "P", 1, "Failed");
  auto q_queued = add_run(state, "Q", 1, "Queued");
  auto p_finished = add_run(state, "P", 2, "Finished");
  // Each entry pairs a run with its position. P holds positions 0 and 2, so the one entry left is
  // in the middle and must not be renumbered to 0.
  state.queue_list = {{p_failed, 0}, {q_queued, 1}, {p_finished, 2}};
  // Puts the three entries on disk first, so the last check shows that the deletion itself rewrote
  // the file.
  serialization::save_queue_list(state.queue_list);

  const auto outcome = projects::delete_project(state, p);
  ASSERT_TRUE(outcome.deleted) << outcome.refusal.toStdString();
  EXPECT_EQ(outcome.queue_entries_dropped, 2);
  ASSERT_EQ(state.queue_list.size(), 1u);
  EXPECT_EQ(state.queue_list.front().first, q_queued);
  EXPECT_EQ(state.queue_list.front().second, 1);  // the others keep their positions
  EXPECT_EQ(serialization::read_queue_list(), Json::parse(R"({"1": ["Q", 1]})"));
}

TEST_F(ProjectDeletion, QueueFileUntouchedWhenTheProjectHasNoEntry) {
  auto p = add_project(state, "P");
  auto q_queued = add_run(state, "Q", 1, "Queued");
  // The queue is set in memory only. If the deletion saved it without need, the file would appear.
  state.queue_list = {{q_queued, 0}};
  const auto outcome = projects::delete_project(state, p);
  EXPECT_TRUE(outcome.deleted);
  EXPECT_EQ(outcome.queue_entries_dropped, 0);
  EXPECT_FALSE(QFileInfo::exists(folder("userdata") + "/queue.json"));
}

struct BusyCase {
  const char *status;
  bool refused;
};
void PrintTo(const BusyCase &c, std::ostream *os) {
  *os << c.status;
}

// Built with WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// next to the one from ProjectDeletion.
class DeletionRefusal : public ProjectDeletion, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(DeletionRefusal, RefusedWhileARunIsUnderWay) {
  auto p = add_project(state, "P");
  make_folder("P");
  add_run(state, "P", 1, "Finished");
  add_run(state, "P", 4, GetParam().status);
  add_run(state, "Q", 5, "Processing");  // another project's run never counts

  // Asked for before the deletion, so the text can be compared with the one delete_project returns
  // from its own check.
  const QString refusal = projects::deletion_refusal(state, *p);
  EXPECT_EQ(!refusal.isEmpty(), GetParam().refused) << refusal.toStdString();
  const auto outcome = projects::delete_project(state, p);
  EXPECT_EQ(outcome.deleted, !GetParam().refused);
  if (GetParam().refused) {
    // The message names the run under way, run 4, and the rest of the block checks that the lists
    // and the folder are as before.
    EXPECT_TRUE(refusal.contains("run_4")) << refusal.toStdString();
    EXPECT_EQ(outcome.refusal, refusal);
    EXPECT_EQ(state.project_list.size(), 1u);
    EXPECT_EQ(state.run_list.size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(folder("P") + "/run_1/runOK"));
  } else {
    EXPECT_TRUE(state.project_list.empty());
    EXPECT_FALSE(QFileInfo::exists(folder("P")));
  }
}

INSTANTIATE_TEST_SUITE_P(Statuses, DeletionRefusal,
                         ::testing::Values(BusyCase{"Queued", true}, BusyCase{"Starting", true},
                                           BusyCase{"Processing", true},
                                           BusyCase{"Not-yet-queued", false},
                                           BusyCase{"Finished", false}, BusyCase{"Failed", false}));

// No run is in the run list here, so the refusal comes from the computer's status text alone. The
// project name is matched whole: P2/run_3 does not block P.
TEST_F(ProjectDeletion, RefusedWhileAComputerProcessesOneOfItsRuns) {
  auto p = add_project(state, "P");
  add_project(state, "P2");
  auto computer = std::make_shared<cluster::Computer>("10.0.0.2", 4);
  state.computer_list.push_back(computer);
  computer->status = "Processing P2/run_3";
  EXPECT_TRUE(projects::deletion_refusal(state, *p).isEmpty());
  computer->status = "Processing P/run_3";
  const QString refusal = projects::deletion_refusal(state, *p);
  EXPECT_TRUE(refusal.contains("run_3")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("10.0.0.2")) << refusal.toStdString();
}

// Three sources are merged by run: run 3 is known from the run list and from a computer, run 7
// from the list only, and run 9 from a computer only. Run 3 must give one entry that carries both
// its status and its computer.
TEST_F(ProjectDeletion, RefusalNamesEachRunOnce) {
  auto p = add_project(state, "P");
  add_run(state, "P", 3, "Processing");
  add_run(state, "P", 7, "Queued");
  auto first = std::make_shared<cluster::Computer>("10.0.0.2", 4);
  auto second = std::make_shared<cluster::Computer>("10.0.0.3", 4);
  first->status = "Processing P/run_3";
  second->status = "Processing P/run_9";  // a run the lists do not hold
  state.computer_list = {first, second};

  const QString refusal = projects::deletion_refusal(state, *p);
  EXPECT_EQ(refusal.count("run_3"), 1) << refusal.toStdString();
  EXPECT_EQ(refusal.count("run_7"), 1) << refusal.toStdString();
  EXPECT_EQ(refusal.count("run_9"), 1) << refusal.toStdString();
  // The brackets hold what is known of the run: status and computer, status alone, or computer
  // alone.
  EXPECT_TRUE(refusal.contains("run_3 (Processing, on 10.0.0.2)")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("run_7 (Queued)")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("run_9 (on 10.0.0.3)")) << refusal.toStdString();
}

TEST_F(ProjectDeletion, FolderThatCannotBeRemovedIsReported) {
  auto p = add_project(state, "P");
  // A link in place of the folder is never followed by the removal.
  QDir(scoped.data_dir()).mkpath("elsewhere");
  test_support::write_file(folder("elsewhere") + "/keep.txt", "x");
  // The test depends on the link existing, so a failure to create it ends the test here.
  ASSERT_TRUE(QFile::link(folder("elsewhere"), folder("P")));

  const auto outcome = projects::delete_project(state, p);
  // The deletion still counts as done when the folder part fails. The project is gone from the
  // list and the error text is the only sign that something stayed on disk.
  EXPECT_TRUE(outcome.deleted);
  EXPECT_FALSE(outcome.files_error.isEmpty());
  EXPECT_TRUE(state.project_list.empty());
  EXPECT_TRUE(QFileInfo::exists(folder("elsewhere") + "/keep.txt"));
}

TEST_F(ProjectDeletion, MissingFolderIsNoFailure) {
  // The project exists in memory only, so there is no folder to remove and no error to report.
  auto p = add_project(state, "P");
  const auto outcome = projects::delete_project(state, p);
  EXPECT_TRUE(outcome.deleted);
  EXPECT_TRUE(outcome.files_error.isEmpty());
}

}  // namespace
