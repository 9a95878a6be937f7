/*
 * Turns stored parts into the text of an AVL geometry file, and rows of masses into an AVL mass
 * file. make_avl_file_content writes the head and then appends what part_stringmaker returns for
 * each part, which in turn goes through body_block or surface_block and, for surfaces,
 * section_entry. Airfoil names travel alongside in a list passed by reference; they carry no
 * ".dat" and repeat when sections share one. Stored values are fetched through key and item, which
 * throw AvlTextError with the place of the fault, so no partial text is returned.
 */
#include "vlm/avl_texts.h"

#include <array>

#include "core/dorlent.h"
#include "core/pytext.h"

namespace vlm {
namespace {

// AVL skips lines that begin with "#", so this only divides the blocks for a reader.
const QString separator = "#=================================\n";

// Being noreturn, it lets callers use a value right after its check without an else branch.
[[noreturn]] void fail(const QString &what) {
  throw AvlTextError(what.toStdString());
}

// `where` is the start of the error text, as in: surface "Wing" section 2 has no "chord". The
// result refers into `map` and is valid only while that lives; a stored null counts as present.
const Json &key(const Json &map, const char *name, const QString &where) {
  if (!map.is_object()) fail(where + " is not a map");
  const auto it = map.find(name);
  if (it == map.end()) fail(where + " has no \"" + name + "\"");
  return *it;
}

// `index` counts from 0 but the message from 1: index 2 in a list of two gives "has 2 items, item
// 3 is needed".
const Json &item(const Json &list, std::size_t index, const QString &where) {
  if (!list.is_array()) fail(where + " is not a list");
  if (index >= list.size())
    fail(where + " has " + pytext::str(static_cast<std::int64_t>(list.size())) + " items, item " +
         pytext::str(static_cast<std::int64_t>(index + 1)) + " is needed");
  return list[index];
}

// A stored value as it goes into the text: a text unchanged, a number as
// Python writes it.
QString text_of(const Json &value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return pytext::str(value);
}

// An empty text marks an optional entry as not set. A number 0 is not empty, so it is written.
bool is_empty_text(const Json &value) {
  return value.is_string() && value.get<std::string>().empty();
}

// Python's truth of a stored flag.
bool truth(const Json &value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return value.get<std::int64_t>() != 0;
    case Json::value_t::number_float:
      return value.get<double>() != 0.0;
    // Any text with characters is true, "0" and "False" included.
    case Json::value_t::string:
      return !value.get<std::string>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !value.empty();
    // A stored null ends here and counts as false.
    default:
      return false;
  }
}

// The type is checked first so that a list, map, flag or null fails with its place named.
QString coordinate(const Json &value, const QString &where) {
  if (!value.is_string() && !value.is_number()) fail(where + " is neither a text nor a number");
  return dorlent::float_to_string(value, 22);
}

// Needs at least three items and ignores further ones. The values go in as stored, without the
// reformatting that coordinate does.
QString three(const Json &list, const QString &where) {
  return text_of(item(list, 0, where)) + " " + text_of(item(list, 1, where)) + " " +
         text_of(item(list, 2, where));
}

// The name is read before `where` can be built, so a part without one is reported simply as
// "part". For an airfoil "fus" the text gets "fus.dat" while `airfoils` gets "fus".
QString body_block(const Json &part, const Json &params, QStringList &airfoils) {
  const QString where = "body \"" + text_of(key(part, "name", "part")) + "\"";
  QString text = separator + "BODY\n" + text_of(key(part, "name", where)) + "\n" +
                 text_of(key(params, "nodes", where)) + " " +
                 text_of(key(params, "nodes_spacing", where)) + "\n\n";
  // YDUPLICATE with 0.0 makes AVL add the mirror image about the plane y = 0.
  if (truth(key(params, "sym", where))) text += "YDUPLICATE\n0.0\n\n";
  text += "SCALE\n" + three(key(part, "scaling", where), where + " scaling") + "\n\n";
  text += "TRANSLATE\n" + three(key(part, "translating", where), where + " translating") + "\n\n";
  const QString airfoil = text_of(key(params, "airfoil", where));
  text += "BFILE\n" + airfoil + ".dat\n\n" + separator;
  airfoils.append(airfoil);
  return text;
}

// Writes one SECTION and the optional keywords that belong to it. AVL ties these keywords to the
// section last opened, so they have to follow it and come before the next SECTION.
QString section_entry(const Json &section, const QString &where, QStringList &airfoils) {
  if (!section.is_object()) fail(where + " is not a map");
  const Json &le = key(section, "LEloc", where);
  QString text = "#====\nSECTION\n" + coordinate(item(le, 0, where + " LEloc"), where) + " " +
                 coordinate(item(le, 1, where + " LEloc"), where) + " " +
                 coordinate(item(le, 2, where + " LEloc"), where) + "  " +
                 coordinate(key(section, "chord", where), where + " chord") + " " +
                 text_of(key(section, "incidence", where)) + "   1 0\n";
  const QString airfoil = text_of(key(section, "airfoil", where));
  text += "\nAFILE\n" + airfoil + ".dat\n\n";
  airfoils.append(airfoil);

  const Json &design = key(section, "design_params", where);
  // The list needs five slots, and the number comes from the slot, not from how many are filled:
  // with only the second slot set to 5 the text is "DESIGN", then "Dparam2 5".
  for (std::size_t k = 0; k < 5; ++k) {
    const Json &value = item(design, k, where + " design_params");
    if (!is_empty_text(value))
      text += "DESIGN\nDparam" + pytext::str(static_cast<std::int64_t>(k + 1)) + " " +
              text_of(value) + "\n";
  }

  // These names must stay equal to control_order in avl_scripts.h, because scan_controls looks for
  // them in the finished text. The order in which they first appear there also sets AVL's D
  // numbers.
  static const std::array<const char *, 5> controls = {"pitch", "yaw", "roll", "flaps", "airbrake"};
  // AVL reads the values after the gain by position: hinge position, the three parts of the hinge
  // axis, then the factor for the mirrored side. Reordering this list would change their meaning
  // without an error.
  static const std::array<const char *, 5> columns = {"control_XhingePos", "control_hingeXaxis",
                                                      "control_hingeYaxis", "control_hingeZaxis",
                                                      "control_nonSymCoef"};
  const Json &gains = key(section, "control_gains", where);
  for (std::size_t i = 0; i < 5; ++i) {
    const Json &gain = item(gains, i, where + " control_gains");
    // Skipped before the columns are looked up, so a section without controls needs only the five
    // empty gains.
    if (is_empty_text(gain)) continue;
    text += QString("CONTROL\n") + controls[i] + " " + text_of(gain);
    for (const char *column : columns)
      text += " " + text_of(item(key(section, column, where), i, where + " " + column));
    text += "\n";
  }

  const Json &claf = key(section, "claf", where);
  if (!is_empty_text(claf)) text += "CLAF\n" + text_of(claf) + "\n";

  const Json &clcd1 = key(section, "clcd1", where);
  // The first entry of "clcd1" alone decides whether a polar is written; "clcd2" and "clcd3" are
  // looked up only then and may otherwise be absent.
  if (!is_empty_text(item(clcd1, 0, where + " clcd1"))) {
    const Json &clcd2 = key(section, "clcd2", where);
    const Json &clcd3 = key(section, "clcd3", where);
    text += "CDCL\n" + text_of(item(clcd1, 0, where)) + " " + text_of(item(clcd1, 1, where)) +
            "  " + text_of(item(clcd2, 0, where)) + " " + text_of(item(clcd2, 1, where)) + "  " +
            text_of(item(clcd3, 0, where)) + " " + text_of(item(clcd3, 1, where)) + "\n";
  }
  return text;
}

// Writes the keywords of the whole surface ahead of its sections, since after a SECTION line AVL
// would no longer read them as the surface's own.
QString surface_block(const Json &part, const Json &params, QStringList &airfoils) {
  const QString where = "surface \"" + text_of(key(part, "name", "part")) + "\"";
  QString text = separator + "SURFACE\n" + text_of(key(part, "name", where)) + "\n" +
                 text_of(key(params, "cnodes", where)) + " " +
                 text_of(key(params, "cnodes_spacing", where)) + " " +
                 text_of(key(params, "snodes", where)) + " " +
                 text_of(key(params, "snodes_spacing", where)) + "\n\n";
  const Json &index = key(params, "index", where);
  if (!index.is_number()) fail(where + " index is not a number");
  // Zero or a negative index means none and leaves the keyword out; an index stored as text has
  // already failed above.
  if (index.get<double>() > 0) text += "INDEX\n" + text_of(index) + "\n\n";
  text += "ANGLE\n" + text_of(key(params, "incidence", where)) + "\n\n";
  if (truth(key(params, "sym", where))) text += "YDUPLICATE\n0.0\n\n";
  if (!truth(key(params, "wake", where))) text += "NOWAKE\n\n";
  text += "SCALE\n" + three(key(part, "scaling", where), where + " scaling") + "\n\n";
  text += "TRANSLATE\n" + three(key(part, "translating", where), where + " translating") + "\n\n";
  const Json &sections = key(params, "sections", where);
  if (!sections.is_array()) fail(where + " sections is not a list");
  int number = 0;
  // Sections keep their stored order, which AVL joins one to the next along the span. `number`
  // counts from 1 and serves the error texts only.
  for (const Json &section : sections)
    text += section_entry(section, where + " section " + pytext::str(++number), airfoils);
  text += "\n\n" + separator;
  return text;
}

}  // namespace

QString fixed22(double value) {
  return dorlent::float_to_string(value, 22);
}

QString shortest(double value) {
  return pytext::repr(value);
}

// "params" is looked up only for the two known types. Another type does not throw: it yields a
// comment line that AVL skips, and no airfoils.
PartText part_stringmaker(const Json &part_data) {
  const Json &type = key(part_data, "type", "part");
  if (!type.is_string()) fail("part type is not a text");
  const QString kind = QString::fromStdString(type.get<std::string>());
  QStringList airfoils;
  if (kind == "Body") {
    const QString text = body_block(part_data, key(part_data, "params", "part"), airfoils);
    return {text, airfoils};
  }
  if (kind == "Surface") {
    const QString text = surface_block(part_data, key(part_data, "params", "part"), airfoils);
    return {text, airfoils};
  }
  return {"# Error, part type unknonwn :" + kind, {}};
}

// The whole label must match, its runs of blanks included, so changing a blank in the table breaks
// the match with labels kept elsewhere. "cosine ..." gives "1.0"; an unknown label gives nullopt,
// not a default.
std::optional<QString> convert_spacing_string(const QString &spacing_string) {
  static const std::array<std::pair<const char *, const char *>, 4> table = {{
      {"equal  |   |   |   |   |   |   |   |   |", "0.0"},
      {"cosine ||  |    |      |      |    |  ||", "1.0"},
      {"sine   || |  |   |    |    |     |     |", "2.0"},
      {"-sine  |     |     |    |    |   |  | ||", "-2.0"},
  }};
  for (const auto &[text, value] : table)
    if (spacing_string == QLatin1String(text)) return QString(value);
  return std::nullopt;
}

// AVL reads the head by position, so the order of these lines is fixed: title, Mach, symmetry,
// reference sizes, reference point, drag. The labels after "|" are for the reader.
PartText make_avl_file_content(const Json &parts, const AvlHead &head) {
  if (!parts.is_array()) fail("the parts are not a list");
  QString text = head.case_title + "\n";
  text += shortest(head.mach) + "   | Mach\n";
  text += QString(head.iYsym ? "1 " : "0 ") + (head.iZsym ? "1 " : "0 ") + fixed22(head.Zsym) +
          "    | iYsym  iZsym  Zsym\n";
  text += fixed22(head.ref_area) + " " + fixed22(head.ref_chord) + " " + fixed22(head.ref_span) +
          "    | Sref   Cref   Bref\n";
  text += fixed22(head.cogX) + " " + fixed22(head.cogY) + " " + fixed22(head.cogZ) +
          "    | Xref   Yref   Zref\n";
  text += shortest(head.CDp) + "    | CDo\n\n\n";
  QStringList airfoils;
  for (const Json &part : parts) {
    auto [block, names] = part_stringmaker(part);
    text += block;
    airfoils += names;
  }
  return {text, airfoils};
}

// Sets the title only; the other fields keep the defaults of AvlHead.
PartText make_avl_file_content(const Json &parts, const QString &case_title) {
  AvlHead head;
  head.case_title = case_title;
  return make_avl_file_content(parts, head);
}

PartText make_avl_file_content(const Json &parts, const QString &case_title, double mach,
                               bool iYsym, bool iZsym, double Zsym, double ref_area,
                               double ref_chord, double ref_span, double cogX, double cogY,
                               double cogZ, double CDp) {
  // The fields are filled by position, so this list must follow the declaration order of AvlHead.
  // Swapping two of the doubles would still compile and put the values on the wrong lines.
  return make_avl_file_content(parts, AvlHead{case_title, mach, iYsym, iZsym, Zsym, ref_area,
                                              ref_chord, ref_span, cogX, cogY, cogZ, CDp});
}

QString make_mass_file_content(const std::vector<QStringList> &VLM_masses,
                               const QString &analysis_name, const QString &geom_name,
                               const QString &config_name, const QString &mass_units,
                               const QString &CAD_units, const QString &time_units, double g,
                               double density) {
  // Only the mass part of the density is converted, because Lunit stays 1 m: 1.225 kg per cubic
  // metre becomes 1225 with grams. An unknown mass unit fails here, before any text is built.
  const dorlent::ConversionResult rho = dorlent::mass_unit_conversion(density, "kg", mass_units);
  if (!rho) fail("unknown mass unit \"" + mass_units + "\": rho cannot be written");

  QString text = "#\n#analysis:" + analysis_name + " geometry:" + geom_name +
                 " configuration:" + config_name + "\n#\n";
  text +=
      "#  Mass & Inertia breakdown\n#\n#  xyz is location of item's own CG\n"
      "#  Ixx.. are item's inertiasabout item's own CG\n#\n#   x back\n#   y right\n#   z up\n#\n"
      "#  x,y,z system here must have origin\n#  at same location as AVL input file\n#\n\n";
  text += "Lunit = 1.0 m\n";
  text += "Munit = 1.0 " + mass_units + "\n";
  text += "Tunit = 1.0 " + time_units + "\n\n";
  // Written as given, so `g` has to be in metres and the file's time unit already.
  text += "g = " + shortest(g) + "\n";
  text += "rho = " + fixed22(*rho) + "\n\n";
  text += "#======\n#  mass   x     y     z       Ixx     Iyy    Izz   [ Ixy  Ixz  Iyz ]\n";

  // Computed once but not checked yet: an unknown length unit fails only when a row needs it, so
  // an empty table still gives a file.
  const dorlent::ConversionResult ratio = dorlent::length_unit_conversion(1.0, CAD_units, "m");
  int row_number = 0;
  for (const QStringList &row : VLM_masses) {
    ++row_number;
    const QString where = "mass row " + pytext::str(row_number);
    // Mass, three coordinates and three moments of inertia are required; the products of inertia
    // after them are optional.
    if (row.size() < 7) fail(where + " has fewer than seven values");
    // Gives nullopt both for a cell beyond the end of the row and for one that is not a number,
    // which lets optional cells be left out.
    auto number = [&](int position) -> std::optional<double> {
      if (position >= row.size()) return std::nullopt;
      double value = 0.0;
      if (!pytext::parse_float(row[position], value)) return std::nullopt;
      return value;
    };
    // Positions count from 0 and the message from 1, so a bad x coordinate is reported as value 2.
    auto required = [&](int position) {
      const auto value = number(position);
      if (!value) fail(where + ": value " + pytext::str(position + 1) + " is not a number");
      return *value;
    };
    auto length_ratio = [&] {
      if (!ratio) fail("unknown length unit \"" + CAD_units + "\"");
      return *ratio;
    };
    // The mass needs no conversion, since the Munit line above names its unit.
    text += " " + fixed22(required(0));
    // Positions must be in metres to agree with Lunit: 250 with "mm" is written as 0.25. The cell
    // is parsed before the unit is checked, so a bad number is reported first.
    for (int p = 1; p <= 3; ++p) {
      const double value = required(p);
      text += "   " + fixed22(value * length_ratio());
    }
    for (int p = 4; p <= 6; ++p) {
      const double value = required(p);
      text += (p == 4 ? "      " : "   ") + fixed22(value / length_ratio() / length_ratio());
    }
    for (int p = 7; p <= 9; ++p) {
      const auto value = number(p);
      if (value && ratio)
        text += "   " + fixed22(*value / *ratio / *ratio);
      else
        text += "    ";
    }
    text += "\n";
  }
  text += "#======\n\n";
  return text;
}

}  // namespace vlm
