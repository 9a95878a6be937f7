/*
 * Checks that projects::load_imported_project turns the files of a project in the data folder into
 * objects and appends them to the lists of an AppState. The fixture writes those files through a
 * separate AppState, so the state under test does not know the project before the call. The tests
 * then compare the lists with what the call returned. Where the import has to fail, they expect
 * serialization::Error and a project list of unchanged length.
 */
#include "projects/project_import.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "projects/projects_test_support.h"
#include "serialization/serialization.h"
#include "support/test_support.h"

using namespace projects_test;

namespace {

class ProjectImportIntoLists : public ::testing::Test {
 protected:
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();

  // Writes the files of a project "Imp" as an unpacked archive leaves them,
  // without putting anything into the program's lists.
  void write_project_files(bool with_runs) {
    // The objects live in this local AppState only until they are written, so `state` never sees
    // them and whatever a test finds there came from the files.
    AppState other;
    add_project(other, "Imp");
    add_analysis(other, "Imp", "Polar", {1, 2});
    add_geometry(other, "Imp", "G");
    add_configuration(other, "Imp", "G", "C");
    add_model(other, "Imp", "M");
    add_run(other, "Imp", 1);
    add_run(other, "Imp", 2, "Finished");
    serialization::write_project_data_json(*other.project_list.front(), other.analysis_list,
                                           other.geometry_list, other.configuration_list,
                                           other.model_list);
    // Leaving this file out gives a project that has no runs file at all, which the import must
    // accept as "no runs" and not as an error.
    if (with_runs) serialization::write_runs_data_json("Imp", other.run_list);
  }
};

TEST_F(ProjectImportIntoLists, AppendsTheProjectAndItsObjectsAtTheEnds) {
  add_project(state, "Old");
  add_analysis(state, "Old", "A");
  add_run(state, "Old", 1);
  write_project_files(true);

  const auto imported = projects::load_imported_project(state, "Imp");
  ASSERT_TRUE(imported.project);
  EXPECT_EQ(imported.project->name, "Imp");
  ASSERT_EQ(state.project_list.size(), 2u);
  EXPECT_EQ(state.project_list.back(), imported.project);
  ASSERT_EQ(state.analysis_list.size(), 2u);
  EXPECT_EQ(state.analysis_list.back()->parent_project_name, "Imp");
  ASSERT_EQ(state.geometry_list.size(), 1u);
  ASSERT_EQ(state.configuration_list.size(), 1u);
  ASSERT_EQ(state.model_list.size(), 1u);
  // One run of "Old" plus two of "Imp". Run ID 1 occurs in both projects, so an ID is unique only
  // within its project.
  ASSERT_EQ(state.run_list.size(), 3u);
  EXPECT_EQ(state.run_list[0]->parent_project_name, "Old");
  ASSERT_EQ(imported.runs.size(), 2u);
  // Compares pointers: the result shares its objects with the lists. Index 1 is the first imported
  // run, because index 0 still holds the run of "Old".
  EXPECT_EQ(imported.runs[0], state.run_list[1]);
  EXPECT_EQ(imported.runs[1]->status, "Finished");
}

TEST_F(ProjectImportIntoLists, ProjectWithoutRunsFileIsImportedWithoutRuns) {
  write_project_files(false);
  const auto imported = projects::load_imported_project(state, "Imp");
  EXPECT_TRUE(imported.runs.empty());
  EXPECT_EQ(state.project_list.size(), 1u);
  EXPECT_TRUE(state.run_list.empty());
}

TEST_F(ProjectImportIntoLists, UnreadableProjectChangesNothing) {
  test_support::write_file(QDir(scoped.data_dir()).filePath("Imp/project-data.json"), "{broken");
  EXPECT_THROW(projects::load_imported_project(state, "Imp"), serialization::Error);
  // No folder of this name was written, so a missing project fails in the same way as a damaged
  // one.
  EXPECT_THROW(projects::load_imported_project(state, "Nothing"), serialization::Error);
  EXPECT_TRUE(state.project_list.empty());
}

TEST_F(ProjectImportIntoLists, ProjectAlreadyListedIsNotAddedTwice) {
  write_project_files(true);
  add_project(state, "Imp");
  // The files are complete here, so the refusal comes from the name already being listed. The
  // empty analysis list below shows that no part of the import stays behind.
  EXPECT_THROW(projects::load_imported_project(state, "Imp"), serialization::Error);
  EXPECT_EQ(state.project_list.size(), 1u);
  EXPECT_TRUE(state.analysis_list.empty());
}

}  // namespace
