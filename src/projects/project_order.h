#pragma once
// The order of project_list: the order in which start-up finds the project
// folders (names compared by their lower-case forms, code unit by code unit;
// equal ones keep their places).  A project created, pasted or imported
// during a session joins the list where the next start-up would put it.
#include <QString>
#include <memory>

struct AppState;
namespace project {
class Project;
}

namespace projects {

// True when `a` comes before `b` in that order.
bool comes_before(const QString &a, const QString &b);
// Appends `project` to project_list at its place in that order (after the
// projects that compare equal).
void insert_in_order(AppState &state, const std::shared_ptr<project::Project> &project);
// Restores that order over the whole list (a stable sort).
void sort_project_list(AppState &state);

}  // namespace projects
