/*
 * Turns the part rotations and translations of a geometry into semicolon-separated text lines; the
 * rest stores the constructor's arguments. Both exports go through the rows in order, check a
 * row's length through row_item() before indexing it directly, and throw std::invalid_argument for
 * a row they cannot write, so a caller gets either all the lines or none. Neither export changes
 * the geometry.
 */
#include "core/Geometry.h"

#include <stdexcept>

#include "core/pytext.h"

namespace geometry {

journex::Logger &logger() {
  static auto l = journex::Journexiguration::initialize_logger("geometry");
  return l;
}

// Inside the initialisers the plain names mean the parameters, not the members, so the optional
// ones can be tested and moved from there.
Geometry::Geometry(const QString &name, const QString &type, const QString &comments,
                   const QString &parent_project_name, const Json &ref_parts,
                   const Json &shifting_parts, const Json &part_rotations,
                   const Json &part_translations, const QString &igs_units,
                   const std::vector<double> &center_of_gravity,
                   const std::vector<std::vector<double>> &hole_detection_points,
                   std::optional<Json> refinements,
                   std::optional<QStringList> associated_configurations,
                   std::optional<QString> main_parent, std::optional<QStringList> other_parents,
                   bool locked)
    : name(name),
      type(type),
      comments(comments),
      parent_project_name(parent_project_name),
      ref_parts(ref_parts),
      shifting_parts(shifting_parts),
      part_rotations(part_rotations),
      part_translations(part_translations),
      igs_units(igs_units),
      center_of_gravity(center_of_gravity),
      hole_detection_points(hole_detection_points),
      refinements(refinements ? std::move(*refinements) : Json::array()),
      associated_configurations(associated_configurations ? std::move(*associated_configurations)
                                                          : QStringList()),
      other_parents(std::move(other_parents)),
      main_parent(std::move(main_parent)),
      locked(locked) {}

namespace {

QString text_of(const Json &item) {
  if (item.is_string()) return QString::fromStdString(item.get<std::string>());
  return pytext::str(item);
}

const Json &row_item(const Json &row, std::size_t index, const char *what) {
  // The returned reference points into `row`, so it lives no longer than the row does.
  if (!row.is_array() || row.size() <= index)
    throw std::invalid_argument(std::string("A ") + what + " row has too few items");
  return row[index];
}

}  // namespace

QStringList Geometry::export_custom_part_rotations(
    double pitch, double yaw, double roll, double flaps, double airbrake,
    const CommandMixingList &command_mixing_list) const {
  QStringList lines;
  for (const Json &row : part_rotations) {
    // Index 8 is the highest one used, so this one check also covers the plain row[i] accesses
    // further down.
    const Json &mode_item = row_item(row, 8, "part rotation");
    const QString part = text_of(row_item(row, 0, "part rotation"));
    const QString mode = text_of(mode_item);
    double angle = 0.0;
    // These two modes are tested before the model list, so a model bearing either name is never
    // consulted. With pitch 5, the command "pitch" gives 5 for "Identical" and -5 for "Opposite".
    if (mode == "Identical" || mode == "Opposite") {
      const QString command = text_of(row[7]);
      if (command == "pitch")
        angle = pitch;
      else if (command == "yaw")
        angle = yaw;
      else if (command == "roll")
        angle = roll;
      else if (command == "flaps")
        angle = flaps;
      else if (command == "air brake")
        angle = airbrake;
      else
        throw std::invalid_argument(("The rotation of " + part + " follows an unknown command : " +
                                     command).toStdString());
      if (mode == "Opposite") angle = -angle;
    } else {
      const morvix::Command_mixing *law = nullptr;
      for (const auto &[model_name, mixing] : command_mixing_list) {
        if (model_name == mode) {
          law = &mixing;
          break;
        }
      }
      // With the default empty list, any mode other than the two above ends here.
      if (!law)
        throw std::invalid_argument(("The rotation of " + part +
                                     " follows an unknown command mixing model : " + mode)
                                        .toStdString());
      angle = law->get_result_angle(pitch, yaw, roll, flaps, airbrake);
    }
    QStringList fields{part, pytext::repr(angle)};
    // Centre and axis go out as stored, without the conversion to millimetres that the
    // translations get.
    for (std::size_t i = 1; i <= 6; ++i) fields << text_of(row[i]);
    lines << fields.join(';');
  }
  return lines;
}

QStringList Geometry::export_custom_part_translations() const {
  QStringList lines;
  for (const Json &row : part_translations) {
    // Called for its length check only; the returned item is not needed.
    row_item(row, 3, "part translation");
    QStringList fields{text_of(row[0])};
    for (std::size_t i = 1; i <= 3; ++i) {
      // An integer 2 gives 2000 and a real 0.5 gives 500; a text throws, even one that reads as a
      // number.
      const Json &value = row[i];
      // Metres to millimetres; an integer stays an integer.
      if (value.is_number_integer())
        fields << pytext::str(value.get<std::int64_t>() * 1000);
      else if (value.is_number())
        fields << pytext::repr(value.get<double>() * 1000);
      else
        throw std::invalid_argument(
            ("The translation of " + text_of(row[0]) + " holds a value that is not a number")
                .toStdString());
    }
    lines << fields.join(';');
  }
  return lines;
}

}  // namespace geometry
