#include "projects/project_order.h"

#include <algorithm>

#include "core/AppState.h"
#include "core/Project.h"

namespace projects {

bool comes_before(const QString &a, const QString &b) {
  return QString::compare(a.toLower(), b.toLower(), Qt::CaseSensitive) < 0;
}

namespace {

bool project_before(const std::shared_ptr<project::Project> &a,
                    const std::shared_ptr<project::Project> &b) {
  if (!a || !b) return false;  // an empty slot stays where it is among its neighbours
  return comes_before(a->name, b->name);
}

}  // namespace

void insert_in_order(AppState &state, const std::shared_ptr<project::Project> &project) {
  auto &list = state.project_list;
  // The first project that comes after the new one, scanning from the end, so
  // that a list out of order still gets the new project after its equals.
  auto place = list.end();
  while (place != list.begin() && project_before(project, *(place - 1))) --place;
  list.insert(place, project);
}

void sort_project_list(AppState &state) {
  std::stable_sort(state.project_list.begin(), state.project_list.end(), project_before);
}

}  // namespace projects
