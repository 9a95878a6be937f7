/*
 * Builds projects, analyses, runs, geometries, configurations and models with filler values and
 * appends each to its list in a given AppState. Objects are tied to their project by name alone,
 * and no builder checks that a project of that name exists. Nothing is written to disk here; a
 * test that needs files passes the lists on to the serialization functions. The returned pointer
 * shares the object with the list, so a change made through it shows in the list too.
 */
#pragma once
// Small builders of the program's objects for the projects tests.
#include <QString>
#include <memory>
#include <vector>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "runs/Run.h"

namespace projects_test {

inline std::shared_ptr<project::Project> add_project(AppState &state, const QString &name,
                                                     const QString &type = "VLM") {
  // A "Draft" carries "NA" for its reference values, detail size and template. Any other type gets
  // numbers and a template name, but no template file is created for it.
  auto p = type == "Draft" ? std::make_shared<project::Project>(name, type, "comments", "NA", "NA",
                                                                "NA", "NA", "NA")
                           : std::make_shared<project::Project>(name, type, "comments", 2.0, 1.5,
                                                                3.0, 10.0, "template-v1.zip");
  // Appends without sorting or looking for duplicates, so a test can build a list that is out of
  // order or holds names differing only in case.
  state.project_list.push_back(p);
  return p;
}

inline std::shared_ptr<project::Analysis> add_analysis(AppState &state, const QString &project,
                                                       const QString &name,
                                                       std::vector<int> run_IDs = {},
                                                       const QString &type = "Custom") {
  // One Json holding the text "NA" fills the value arguments, so an analysis built here carries no
  // numbers apart from its run_IDs.
  const Json na = "NA";
  auto a = std::make_shared<project::Analysis>(name, type, "", project, "NA", "NA", "NA", na, na,
                                               na, na, "NA", na, na, na, na, na, na, na, na, na,
                                               Json::array(), std::move(run_IDs));
  state.analysis_list.push_back(a);
  return a;
}

inline std::shared_ptr<run::Run> add_run(AppState &state, const QString &project, int ID,
                                         const QString &status = "Not-yet-queued") {
  auto r = std::make_shared<run::Run>(ID, project, "geo", "cfg", 30.0);
  // The status is set after construction, since the constructor call takes none.
  r->status = status;
  state.run_list.push_back(r);
  return r;
}

inline std::shared_ptr<geometry::Geometry> add_geometry(AppState &state, const QString &project,
                                                        const QString &name) {
  auto g = std::make_shared<geometry::Geometry>(
      name, "3D", "", project, Json::array(), Json::array(), Json::array(), Json::array(), "mm",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{});
  state.geometry_list.push_back(g);
  return g;
}

inline std::shared_ptr<geometry::Configuration> add_configuration(AppState &state,
                                                                  const QString &project,
                                                                  const QString &geometry,
                                                                  const QString &name) {
  // The geometry is given by name only, so add_geometry has to be called separately if the test
  // needs the object as well.
  auto c = std::make_shared<geometry::Configuration>(name, "3D", project, geometry);
  state.configuration_list.push_back(c);
  return c;
}

inline std::shared_ptr<model::Model> add_model(AppState &state, const QString &project,
                                               const QString &name) {
  auto m = std::make_shared<model::Model>(name, "Airfoil model", "", project);
  state.model_list.push_back(m);
  return m;
}

}  // namespace projects_test
