#pragma once
// The texts of AVL's input files: the geometry file (".avl") with one block
// per vortex-lattice part, and the mass file (".mass").  Pure functions: they
// write no file and keep no state, so any thread may call them.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Json.h"

namespace vlm {

// A part map, a mass row or a unit that cannot be made into AVL text.
class AvlTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The two number forms of AVL texts.
// Fixed notation with 22 decimals from the exact binary value, trailing zeros
// and point removed, "-0" as "0": 0.1 -> 0.1000000000000000055511.
QString fixed22(double value);
// The shortest text that reads back as the same double: 0.2, 2.0, 1e-05.
QString shortest(double value);

// (block text, airfoil names the block refers to, one per use).
using PartText = std::pair<QString, QStringList>;

// The "BODY" or "SURFACE" block of one part map (keys: name, type, scaling,
// translating, params).  A type other than "Body"/"Surface" gives
// "# Error, part type unknonwn :<type>" and no airfoil.  Throws AvlTextError
// when a key on the selected path is missing or of the wrong kind.
PartText part_stringmaker(const Json &part_data);

// The spacing value ("0.0", "1.0", "2.0", "-2.0") of one of the part editor's
// four spacing texts; nothing for any other text.
std::optional<QString> convert_spacing_string(const QString &spacing_string);

// Every head value of the geometry file after the parts, with AVL's defaults.
struct AvlHead {
  QString case_title = "temporary-data-case";
  double mach = 0.2;
  bool iYsym = false;
  bool iZsym = false;
  double Zsym = 0.0;
  double ref_area = 1.0;
  double ref_chord = 1.0;
  double ref_span = 1.0;
  double cogX = 0.0;
  double cogY = 0.0;
  double cogZ = 0.0;
  double CDp = 0.0;
};

// (avlstring, list_of_aifoils): the whole ".avl" text and the airfoil names in
// part and section order, repeats kept.  Throws AvlTextError from a part.
PartText make_avl_file_content(const Json &parts, const AvlHead &head = {});
// The positional forms of the callers: parts and a title, the rest defaulted,
// or all thirteen values in order.
PartText make_avl_file_content(const Json &parts, const QString &case_title);
PartText make_avl_file_content(const Json &parts, const QString &case_title, double mach,
                               bool iYsym, bool iZsym, double Zsym, double ref_area,
                               double ref_chord, double ref_span, double cogX, double cogY,
                               double cogZ, double CDp);

// The ".mass" text.  Lengths are converted from CAD_units to metres, inertias
// divided twice by that ratio; masses stay in mass_units, and the density
// (kg/m³) is converted to mass_units per cubic metre.  Throws AvlTextError
// for a row of fewer than seven values, a required value that is not a
// number, an unknown CAD unit (once a row needs it) and an unknown mass unit:
// AVL would otherwise be handed "rho = Conversion Error".
QString make_mass_file_content(const std::vector<QStringList> &VLM_masses,
                               const QString &analysis_name, const QString &geom_name,
                               const QString &config_name, const QString &mass_units,
                               const QString &CAD_units, const QString &time_units, double g,
                               double density);

}  // namespace vlm
