// The order of project_list: new projects go where start-up would list their
// folders (Python's sorted(key=str.lower) is the oracle for plain names).
#include "projects/project_order.h"

#include <gtest/gtest.h>

#include "projects/projects_test_support.h"
#include "support/test_support.h"

namespace {

QStringList names_of(const AppState &state) {
  QStringList out;
  for (const auto &p : state.project_list) out << p->name;
  return out;
}

// The folder order of `names` as Python sorts them (stable, by lower case).
QStringList python_order(const QStringList &names) {
  const QByteArray out = test_support::run_python(
      "import sys\nprint('\\n'.join(sorted(sys.argv[1:], key=str.lower)))", names);
  return QString::fromUtf8(out).trimmed().split('\n');
}

TEST(ProjectOrder, EachNewProjectGoesWhereStartUpWouldListIt) {
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  const QStringList arrivals = {"wing", "Alpha", "beta",      "Zeta", "zeta", "alpha_2",
                                "B",    "_tmp",  "Wing-copy", "10",   "9"};
  QStringList so_far;
  for (const QString &name : arrivals) {
    auto p = std::make_shared<project::Project>(name, "Draft", "", "NA", "NA", "NA", "NA", "NA");
    projects::insert_in_order(state, p);
    so_far << name;
    const QStringList expected = python_order(so_far);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(names_of(state), expected) << name.toStdString();
  }
}

TEST(ProjectOrder, SortPutsAppendedProjectsInPlaceAndKeepsEqualsInTheirOrder) {
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  for (const char *name : {"b", "Wing", "wing2", "A-copy", "WING"})
    projects_test::add_project(state, name, "Draft");
  projects::sort_project_list(state);
  EXPECT_EQ(names_of(state), QStringList({"A-copy", "b", "Wing", "WING", "wing2"}));
  EXPECT_EQ(names_of(state), python_order({"b", "Wing", "wing2", "A-copy", "WING"}));
}

}  // namespace
