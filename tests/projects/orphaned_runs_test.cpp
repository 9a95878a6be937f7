/*
 * Checks the search for runs that no analysis of their own project lists, and the repair that
 * gathers them into a custom analysis named "Orphaned runs". Each test fills the lists of a scoped
 * application state, runs the repair, then looks at the returned count, the analysis list and the
 * files in the data folder. The count covers runs newly attached, even where saving failed.
 * Projects with nothing to repair are not written, which the tests see from files that stay
 * absent.
 */
#include "projects/orphaned_runs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "projects/projects_test_support.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

using namespace projects_test;

namespace {

// The state reference is initialised from scoped, so scoped has to be declared first.
class OrphanedRuns : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  QString file_of(const QString &project, const QString &name) const {
    return QDir(scoped.data_dir()).filePath(project + "/" + name);
  }
};

// Keeps the order of the list, so a comparison with it checks order as well as content.
std::vector<int> ids_of(const std::vector<std::shared_ptr<run::Run>> &runs) {
  std::vector<int> ids;
  for (const auto &r : runs) ids.push_back(r->ID);
  return ids;
}

TEST_F(OrphanedRuns, NoOrphanWritesNothingAndAddsNothing) {
  add_project(state, "P");
  add_analysis(state, "P", "Polar", {1, 2});
  add_analysis(state, "P", "Other", {2});  // a run shared by two analyses
  add_run(state, "P", 1);
  add_run(state, "P", 2);

  EXPECT_EQ(projects::repair_orphaned_runs(state), 0);
  EXPECT_EQ(state.analysis_list.size(), 2u);
  // With nothing to repair the project must not be saved, not even with unchanged content.
  EXPECT_FALSE(QFileInfo::exists(file_of("P", "project-data.json")));
  EXPECT_FALSE(QFileInfo::exists(file_of("P", "runs-data.json")));
}

TEST_F(OrphanedRuns, TwoOrphansMakeOneAnalysisInRunListOrder) {
  auto p = add_project(state, "P");
  add_analysis(state, "P", "Polar", {1});
  add_run(state, "P", 5);
  add_run(state, "P", 1);
  add_run(state, "P", 3);

  EXPECT_EQ(projects::repair_orphaned_runs(state), 2);
  ASSERT_EQ(state.analysis_list.size(), 2u);
  const auto &orphans = *state.analysis_list.back();
  EXPECT_EQ(orphans.name, "Orphaned runs");
  EXPECT_EQ(orphans.type, "Custom");
  EXPECT_EQ(orphans.parent_project_name, "P");
  EXPECT_EQ(orphans.comments,
            "This custom analysis is automatically build with orphaned runs.\n"
            " I.e. runs left over after analysis were deleted.");
  // The order is that of the run list (5, 1, 3) without the listed run 1. Sorting by ID would give
  // 3, 5 and fail.
  EXPECT_EQ(orphans.associated_runIDs, (std::vector<int>{5, 3}));
  for (const QString &text :
       {orphans.geometry, orphans.configuration, orphans.symmetry, orphans.draft_airfoil_data})
    EXPECT_EQ(text, "NA");
  for (const Json *value :
       {&orphans.draft_wing_area, &orphans.draft_mac, &orphans.draft_cdmin, &orphans.draft_oswald,
        &orphans.VLM_Cdmin, &orphans.VLM_mach, &orphans.VLM_area, &orphans.VLM_chord,
        &orphans.VLM_span, &orphans.VLM_iYsym, &orphans.VLM_iZsym, &orphans.VLM_Zsym,
        &orphans.VLM_density})
    EXPECT_EQ(*value, Json("NA"));
  // Here an empty array marks the missing value, while the centres of gravity below keep a three
  // by three table filled with "NA".
  EXPECT_EQ(orphans.draft_airfoil_aoa_CL, Json::array());
  EXPECT_EQ(orphans.CoGs, Json::parse(R"([["NA","NA","NA"],["NA","NA","NA"],["NA","NA","NA"]])"));
  EXPECT_FALSE(orphans.locked);

  // Saved with the project's other analyses, and the runs file written too.
  const auto saved = serialization::read_project_data_json("P");
  ASSERT_EQ(saved.analyses.size(), 2u);
  bool found = false;
  for (const auto &a : saved.analyses)
    if (a->name == "Orphaned runs") {
      found = true;
      EXPECT_EQ(a->associated_runIDs, (std::vector<int>{5, 3}));
    }
  EXPECT_TRUE(found);
  // The runs file holds the project's whole run list, not just the two orphans.
  EXPECT_EQ(serialization::read_runs_data_json("P").size(), 3u);
  EXPECT_TRUE(QFileInfo::exists(file_of("P", "runs-recovery.json")));
}

TEST_F(OrphanedRuns, ExistingOrphanedRunsAnalysisIsExtendedNotDuplicated) {
  add_project(state, "P");
  add_project(state, "Q");
  // Q owns an analysis of the same name, so a lookup by name without the project would attach P's
  // run to the wrong one. It has no orphan and must stay empty.
  auto q_orphans = add_analysis(state, "Q", "Orphaned runs", {});
  auto p_orphans = add_analysis(state, "P", "Orphaned runs", {1});
  add_run(state, "P", 1);
  add_run(state, "P", 2);

  EXPECT_EQ(projects::repair_orphaned_runs(state), 1);
  EXPECT_EQ(state.analysis_list.size(), 2u);
  // Run 2 is appended behind the ID that was already there.
  EXPECT_EQ(p_orphans->associated_runIDs, (std::vector<int>{1, 2}));
  EXPECT_TRUE(q_orphans->associated_runIDs.empty());
}

TEST_F(OrphanedRuns, NameMustMatchExactly) {
  add_project(state, "P");
  // Differs in the first letter only, so it is not taken for the repair analysis and a new one is
  // added.
  add_analysis(state, "P", "orphaned runs", {});
  add_run(state, "P", 1);
  projects::repair_orphaned_runs(state);
  ASSERT_EQ(state.analysis_list.size(), 2u);
  EXPECT_EQ(state.analysis_list.back()->name, "Orphaned runs");
}

// Run IDs are unique only within a project. Both projects have a run 7, and Q's analysis covers
// Q's run alone.
TEST_F(OrphanedRuns, RunListedOnlyByAnotherProjectIsOrphanedInItsOwn) {
  add_project(state, "P");
  add_project(state, "Q");
  add_analysis(state, "Q", "Polar", {7});
  add_run(state, "P", 7);
  add_run(state, "Q", 7);

  EXPECT_EQ(ids_of(projects::find_orphaned_runs(state)), (std::vector<int>{7}));
  EXPECT_EQ(projects::find_orphaned_runs(state).front()->parent_project_name, "P");
  projects::repair_orphaned_runs(state);
  EXPECT_EQ(state.analysis_list.back()->parent_project_name, "P");
  // Q needed no repair, so its files are not written.
  EXPECT_FALSE(QFileInfo::exists(file_of("Q", "project-data.json")));
}

TEST_F(OrphanedRuns, RunOfMissingProjectIsGatheredButSkipped) {
  add_project(state, "P");
  add_run(state, "Gone", 1);
  // An analysis of an unlisted project does not keep its run from being orphaned.
  add_analysis(state, "Gone", "Polar", {1});

  EXPECT_EQ(projects::find_orphaned_runs(state).size(), 1u);
  // The run is found as an orphan but has no listed project to receive it, so it does not count as
  // repaired and no analysis or folder is made for it.
  EXPECT_EQ(projects::repair_orphaned_runs(state), 0);
  EXPECT_EQ(state.analysis_list.size(), 1u);
  EXPECT_FALSE(QDir(QDir(scoped.data_dir()).filePath("Gone")).exists());
}

TEST_F(OrphanedRuns, RepairIsIdempotent) {
  add_project(state, "P");
  add_run(state, "P", 1);
  projects::repair_orphaned_runs(state);
  const QString data = file_of("P", "project-data.json");
  // Removing the file makes a second write visible: it would bring the file back.
  ASSERT_TRUE(QFile::remove(data));
  EXPECT_EQ(projects::repair_orphaned_runs(state), 0);
  EXPECT_EQ(state.analysis_list.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(data));  // nothing written the second time
}

TEST_F(OrphanedRuns, FailedWriteDoesNotStopTheRepair) {
  // A file where the project folder should be: the writers cannot make it.
  test_support::write_file(QDir(scoped.data_dir()).filePath("P"), "not a folder");
  add_project(state, "P");
  add_project(state, "R");
  add_run(state, "P", 1);
  add_run(state, "R", 1);

  // The count and the analyses follow the state in memory, so P's run is included although its
  // files could not be written.
  EXPECT_EQ(projects::repair_orphaned_runs(state), 2);
  EXPECT_EQ(state.analysis_list.size(), 2u);
  // P comes first in the project list, so this file shows that the loop went on after the failure.
  EXPECT_TRUE(QFileInfo::exists(file_of("R", "project-data.json")));
}

}  // namespace
