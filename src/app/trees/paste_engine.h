#pragma once
// The paste of copied objects, without widgets: the name checks, the new
// objects, the files they need and the rewrite of the json files.  The
// clipboard (clipboard.h) finds the copied object and the destination in the
// trees, calls one of these and then rebuilds the tree it pasted in.
//
// Every refusal is one info line on the main logger; nothing is shown to the
// user.  A refusal changes no list and no file.  A new name is checked, before
// anything is written, against the names in memory, against the input check of
// names, and (for projects, geometries and Navier-Stokes configurations) against
// the folders already on disk, so that a paste never writes into an existing
// folder.
#include <QString>
#include <memory>
#include <variant>

#include "core/Journex.h"

struct AppState;

namespace project {
class Project;
class Analysis;
}  // namespace project
namespace geometry {
class Geometry;
class Configuration;
}  // namespace geometry
namespace model {
class Model;
}
namespace objectives {
class Objecti;
}

namespace clipboard {

// The main module's logger ("__main__"), where copy and paste report.
journex::Logger &logger();

// What the copy remembers: the very object of its list, or nothing.
using SelectedObject =
    std::variant<std::monostate, std::shared_ptr<project::Project>,
                 std::shared_ptr<project::Analysis>, std::shared_ptr<geometry::Geometry>,
                 std::shared_ptr<geometry::Configuration>, std::shared_ptr<model::Model>,
                 std::shared_ptr<objectives::Objecti>>;

// Where the selection of the paste's tree points: a project, an analysis (the
// projects tree), a geometry (the geometries tree), or nothing.
using PasteDestination =
    std::variant<std::monostate, std::shared_ptr<project::Project>,
                 std::shared_ptr<project::Analysis>, std::shared_ptr<geometry::Geometry>>;

// The result of one paste.  When `pasted`, the caller rebuilds its tree, clears
// its selection and then logs `done_line` at info level.
struct PasteOutcome {
  bool pasted = false;
  QString done_line;
};

// A new top-level project "<name>-copy" with the copied project's type, comments,
// reference values and template; nothing of its content.  Writes its project and
// runs files.
PasteOutcome paste_project(AppState &state, const project::Project &copied);

// A copy of the geometry in the destination project ("-copy" appended in its
// own project): part folders of a Navier-Stokes geometry, the thumbnail and the
// missing airfoil models of a vortex-lattice one.
PasteOutcome paste_geometry(AppState &state, const geometry::Geometry &copied,
                            const PasteDestination &destination);

// "<name>-copy" in the analysis's own project, with its own copies of the
// settings, parameters and run IDs (the runs themselves are shared).
PasteOutcome paste_analysis(AppState &state, const project::Analysis &copied,
                            const PasteDestination &destination);

// "<name>-copy" on the configuration's own geometry, unbuilt; in a
// Navier-Stokes project with a copy of its "geometry-input" folder, a new
// "cfgParameters" and "cfgREADY".
PasteOutcome paste_configuration(AppState &state, const geometry::Configuration &copied,
                                 const PasteDestination &destination);

// The model in the destination project ("-copy" appended in its own project).
PasteOutcome paste_model(AppState &state, const model::Model &copied,
                         const PasteDestination &destination);

// "<name>-copy" of an objectives definition; rewrites "objectives.json".
PasteOutcome paste_objective(AppState &state, const objectives::Objecti &copied);

// The project a destination belongs to (an analysis's or geometry's project,
// found by name), or null.
std::shared_ptr<project::Project> destination_project(const AppState &state,
                                                      const PasteDestination &destination);

}  // namespace clipboard
