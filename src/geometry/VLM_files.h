#pragma once
// The AVL input files of a project's "VLM" folder: an analysis's geometry,
// airfoil and mass files, and the throw-away geometry file of the previews.
// The texts come from the vortex-lattice engine; here is where they go.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/Json.h"

namespace project {
class Analysis;
}
namespace geometry {
class Geometry;
class Configuration;
}  // namespace geometry
namespace model {
class Model;
}

namespace serialization {

using AirfoilModelList = std::vector<std::shared_ptr<model::Model>>;

// Writes "<analysis>.avl", one "<airfoil>.dat" per airfoil the parts name (from
// the first model of that name in `airfoil_model_list`) and, when the
// configuration has masses, "<analysis>.mass".  Returns the airfoils named
// without a model: their ".dat" is logged at error level and left absent (an
// older one removed), so that the analysis runs refuse to start rather than let
// AVL go on with flat sections.  A file that cannot be written
// is logged and the others are still written.  Throws (unlogged) when the
// folder cannot be made, an old file cannot be removed or the geometry text
// cannot be made; throws after logging it when the mass text cannot be made
// (an unknown mass unit among others), having removed the old mass file so that
// AVL cannot load stale masses.
QStringList save_VLM_files(const geometry::Geometry &geometry,
                           const geometry::Configuration &config, const project::Analysis &analysis,
                           const AirfoilModelList &airfoil_model_list);

// Writes "temporary_file.avl" of the project's previews, with the hotkeys of
// AVL's 3-D window as its title when `title_is_hotkeys`, and its airfoil files;
// returns the airfoils named without a model, as save_VLM_files does.
QStringList save_tmp_VLM_files(const QString &project_name, const Json &parts,
                               const AirfoilModelList &airfoil_model_list,
                               bool title_is_hotkeys = false);

}  // namespace serialization
