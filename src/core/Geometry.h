#pragma once
// A geometry: the aircraft shape on which configurations are built.  A plain
// record with two text exports, the rotation and translation lines of the
// configuration parameter file.
//
// The nested rows (parts, shifting parts, rotations, translations,
// refinements) are Json arrays holding their items in the order the project
// file stores them:
//   fixed part       [CAD file name, part name, converted, part type]
//   AVL part         {"name", "type", "scaling", "translating", "params"}
//   shifting part    [CAD file, replaced part, converted, pitch, yaw, roll,
//                     flaps, airbrake (each degrees or "NA"), deflection tag]
//   rotation         [part, centre X, Y, Z (m), axis X, Y, Z, command, mode]
//   translation      [part, X, Y, Z (m)]
//   refinements      eleven [keyword, value] pairs
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "core/Journex.h"
#include "core/Json.h"
#include "morvix/Command_mixing.h"

namespace geometry {

// The geometry component's logger ("geometry"), shared by its functions and by
// Configuration.
journex::Logger &logger();

// (command-mixing model name, its law), in the order of the project's models.
using CommandMixingList = std::vector<std::pair<QString, morvix::Command_mixing>>;

class Geometry {
 public:
  // Stores every argument unchanged; refinements and associated_configurations
  // left out become empty lists, main_parent and other_parents stay unset.
  Geometry(const QString &name, const QString &type, const QString &comments,
           const QString &parent_project_name, const Json &ref_parts, const Json &shifting_parts,
           const Json &part_rotations, const Json &part_translations, const QString &igs_units,
           const std::vector<double> &center_of_gravity,
           const std::vector<std::vector<double>> &hole_detection_points,
           std::optional<Json> refinements = std::nullopt,
           std::optional<QStringList> associated_configurations = std::nullopt,
           std::optional<QString> main_parent = std::nullopt,
           std::optional<QStringList> other_parents = std::nullopt, bool locked = false);

  // One "part;angle;cx;cy;cz;ax;ay;az" line per rotation row, in row order.
  // Mode "Identical" takes the angle of the row's command, "Opposite" its
  // negation; any other mode is the name of a command-mixing model, whose law
  // (first entry of that name) gives the angle from all five commands.
  // Throws std::invalid_argument for a row whose command is none of the five
  // or whose model is not in the list (a silent 0° would move the part wrong),
  // and passes on the law's errors.
  QStringList export_custom_part_rotations(double pitch, double yaw, double roll, double flaps,
                                           double airbrake,
                                           const CommandMixingList &command_mixing_list = {}) const;
  // One "part;x;y;z" line per translation row, in millimetres.
  QStringList export_custom_part_translations() const;

  QString name;  // also the folder name under the project's "Geometries"
  QString type;  // "VLM", "2D" or "3D"
  QString comments;
  QString parent_project_name;
  Json ref_parts = Json::array();
  Json shifting_parts = Json::array();
  Json part_rotations = Json::array();
  Json part_translations = Json::array();
  QString igs_units;  // length unit of the part files
  std::vector<double> center_of_gravity;                   // X, Y, Z in m
  std::vector<std::vector<double>> hole_detection_points;  // [X, Y, Z] in m
  Json refinements = Json::array();
  QStringList associated_configurations;
  std::optional<QStringList> other_parents;
  std::optional<QString> main_parent;
  bool locked = false;  // not stored in the project file
};

}  // namespace geometry
