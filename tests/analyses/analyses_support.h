/*
 * Builds small in-memory objects for the tests, without reading project files. An analysis refers
 * to its project by name, so a test that needs the project must give both the same one; "P1" is
 * the default on the analysis side.
 */
#pragma once
// Analyses, projects and polars for the analyses tests.
#include <memory>

#include "core/Project.h"
#include "morvix/AeroDataSet.h"

namespace analyses_test {

// Only the type, symmetry and project name vary; tests set further fields, such as the mass, on
// the returned object.
inline std::shared_ptr<project::Analysis> make_analysis(const QString &type,
                                                        const QString &symmetry = "3D",
                                                        const QString &project_name = "P1") {
  return std::make_shared<project::Analysis>(
      "A1", type, "", project_name, "NA", "NA", symmetry, Json(12.0), Json("NA"), Json("NA"),
      Json("NA"), "NA", Json("NA"), Json(0.5), Json("NA"), Json("NA"), Json("NA"), Json("NA"),
      Json("NA"), Json("NA"), Json("NA"));
}

inline std::shared_ptr<project::Project> make_project(const QString &name, double area) {
  return std::make_shared<project::Project>(name, "NS_3D_SA", "", Json(area), Json(1.0), Json(8.0),
                                            Json(10.0), "NA");
}

// A fixed polar: rows (aoa, CD, CL).
class FakePolar : public morvix::AeroDataSet {
 public:
  // The points below are constants that agree with these rows, for example 1.0 / 0.048 = 20.8333
  // at 8 degrees. They do not follow if a test changes the rows.
  morvix::Table rows{{-2, 0.025, 0.0}, {0, 0.027, 0.2}, {2, 0.030, 0.4},  {4, 0.034, 0.6},
                     {6, 0.040, 0.8},  {8, 0.048, 1.0}, {10, 0.060, 1.2}, {12, 0.080, 1.35},
                     {14, 0.11, 1.45}, {16, 0.16, 1.3}};
  morvix::PointResult stall() const override { return {1.45, 14.0}; }
  Json preliminary_stall() const override { return 12.0; }
  morvix::PointResult cdmin() const override { return {0.025, -2.0}; }
  morvix::PointResult ld_ratio_max() const override { return {20.8333, 8.0}; }
  morvix::PointResult cd_0lift() const override { return {0.025, -2.0}; }
  // The arguments are ignored, so the same rows come back for any request.
  morvix::Table flight_polar(double, double, double) const override { return rows; }
};

}  // namespace analyses_test
