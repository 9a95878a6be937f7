/*
 * Builds the lines typed into AVL for each kind of analysis and, separately, the names of the
 * listings those lines make AVL write. The two sides meet only through the file names, so a
 * builder and its listing function have to change together; expected_listings picks the names for
 * an analysis type. scan_controls comes first where controls are deflected: it turns the geometry
 * text into the D numbers that forward_script and custom_script take. The functions share no
 * changing state. A blank line in a script is a keystroke too, since it leaves an AVL menu.
 */
#include "vlm/avl_scripts.h"

#include <QRegularExpression>
#include <stdexcept>

#include "core/pytext.h"

namespace vlm {
namespace {

// Appends ".avl" itself, so `name` comes without an extension, unlike the file names image_script
// and visu_script take.
QString load_line(const QString &name) {
  return "load " + name + ".avl\nOPER\n";
}

QString whole(int value) {
  return pytext::str(static_cast<std::int64_t>(value));
}

// The name stands twice because AVL asks for a variable and then for the constraint that sets it:
// "D1 D1 5" holds D1 itself at 5.
QString deflection_line(const QString &variable, const QString &value) {
  return variable + " " + variable + " " + value + "\n";
}

// Only a number can be zero here; for a stored text "0" forward_script still writes a deflection
// line.
bool is_zero(const Json &value) {
  return value.is_number() && value.get<double>() == 0.0;
}

// The result refers into `param_dict`, which must outlive it.
const Json &list_of(const Json &param_dict, const char *key) {
  if (!param_dict.is_object() || !param_dict.contains(key) || !param_dict[key].is_array())
    throw std::invalid_argument(std::string("the analysis has no list \"") + key + "\"");
  return param_dict[key];
}

// Keywords of the geometry file (AVL reads their first four letters) and how
// many data lines follow each.
int data_lines_after(const QString &keyword) {
  static const QStringList one_line = {"YDUP", "SCAL", "TRAN", "ANGL", "SECT", "NACA", "AFIL",
                                       "BFIL", "CLAF", "CDCL", "DESI", "CONT", "COMP", "INDE"};
  // The name and the spacing line follow, so a part called "Control" is not taken for a keyword.
  if (keyword == "SURF" || keyword == "BODY") return 2;
  if (one_line.contains(keyword)) return 1;
  return 0;
}

}  // namespace

// "NA" also answers a name outside control_order, so callers cannot tell that from a control the
// geometry lacks.
QString ControlNames::of(const QString &control) const {
  for (std::size_t i = 0; i < control_order.size(); ++i)
    if (control_order[i] == control) return variable[i];
  return "NA";
}

// `skip` counts down the data lines of the last keyword so that their words are not tested as
// keywords. With a CONTROL entry for "flaps" before one for "pitch", `names` becomes flaps, pitch;
// flaps gets "D1", pitch "D2", and the other three stay "NA".
ControlNames scan_controls(const QString &avl_text) {
  ControlNames result;
  QStringList names;  // every control of the file, in AVL's numbering
  bool title_seen = false;
  int skip = 0;
  bool next_is_control = false;
  static const QRegularExpression blanks("\\s+");
  for (const QString &raw : avl_text.split('\n')) {
    QString line = raw;
    const qsizetype comment = line.indexOf(QRegularExpression("[#!]"));
    if (comment >= 0) line.truncate(comment);
    const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    // Blank and comment-only lines leave `skip` untouched, so a comment between CONTROL and its
    // data line does not hide the name.
    if (words.isEmpty()) continue;
    if (!title_seen) {  // the case title may hold any word
      title_seen = true;
      continue;
    }
    if (skip > 0) {
      --skip;
      if (next_is_control) {
        next_is_control = false;
        if (!names.contains(words.first())) names << words.first();
      }
      continue;
    }
    const QString keyword = words.first().left(4).toUpper();
    skip = data_lines_after(keyword);
    next_is_control = keyword == "CONT";
  }
  for (std::size_t i = 0; i < control_order.size(); ++i) {
    const qsizetype index = names.indexOf(control_order[i]);
    if (index >= 0) result.variable[i] = "D" + pytext::str(static_cast<std::int64_t>(index + 1));
  }
  return result;
}

QString aerodynamics_script(const QString &name) {
  QString script = load_line(name);
  for (int a = -12; a <= 24; a += 3) {
    for (int b = -6; b <= 6; b += 3) {
      // Sideslip is swept only at a = 0 (five cases); the other angles run at b = 0 (eleven
      // without 6), 16 cases in all. aerodynamics_listings repeats this condition and must stay
      // equal to it.
      if (a == 0 || (b == 0 && a != 6))
        script += "+\nA A " + whole(a) + "\nB B " + whole(b) + "\nX\nFN\n" + name + ".aoa" +
                  whole(a) + "aos" + whole(b) + "\n";
    }
  }
  // The 6° case runs last, so it is the current one when T and G plot it; the H after each prints
  // a page.
  script += "+\nA A 6\nB B 0\nX\nFN\n" + name + ".aoa6aos0\nT\nH\n\nG\nH\n\n\nQUIT\n";
  return script;
}

QStringList aerodynamics_listings(const QString &name) {
  QStringList listings;
  for (int a = -12; a <= 24; a += 3)
    for (int b = -6; b <= 6; b += 3)
      if (a == 0 || (b == 0 && a != 6)) listings << name + ".aoa" + whole(a) + "aos" + whole(b);
  listings << name + ".aoa6aos0";
  return listings;
}

// H is typed once after each view (-90 0, then -45 20), which gives the two pages.
QString stability_script(const QString &name) {
  return load_line(name) + "A\n A 0\nX\nST\n" + stability_listing(name) +
         "\nG\nLO\nO\nL\n2\n\nV\n-90 0\nH\nLO\nV\n-45 20\nH\n\n\nQUIT\n";
}

QString stability_listing(const QString &name) {
  return name + ".STaoa0aos0";
}

QString forward_script(const QString &name, const Json &command_angles,
                       const ControlNames &controls) {
  if (!command_angles.is_array() || command_angles.size() < 4)
    throw std::invalid_argument("\"command_angles\" needs at least four entries");
  const Json &pitch = command_angles[0];
  const Json &flaps = command_angles[3];
  QString script = load_line(name);
  for (int angle = 0; angle <= 24; angle += 3) {
    // 6° is held back for the end, where T and G plot it; forward_listings keeps the same order.
    if (angle == 6) continue;
    script += "+\nA A " + whole(angle) + "\n";
    if (angle == 0) {
      // A deflection of a control the geometry lacks would be read by AVL as
      // some other command; the analysis form refuses it, so it is left out.
      if (!is_zero(pitch) && controls.of("pitch") != "NA")
        script += deflection_line(controls.of("pitch"), value_text(pitch));
      if (!is_zero(flaps) && controls.of("flaps") != "NA")
        script += deflection_line(controls.of("flaps"), value_text(flaps));
    }
    script += "X\nFN\n" + name + ".aoa" + whole(angle) + "\n";
  }
  script += "+\nA A 6\nX\nFN\n" + name + ".aoa6\nT\nH\n\nG\nH\n\n\nQUIT\n";
  return script;
}

QStringList forward_listings(const QString &name) {
  QStringList listings;
  for (int angle : {0, 3, 9, 12, 15, 18, 21, 24, 6}) listings << name + ".aoa" + whole(angle);
  return listings;
}

QString custom_script(const QString &name, const Json &param_dict, const ControlNames &controls) {
  static const std::array<const char *, 5> deflections = {
      "pitch_angles", "yaw_angles", "roll_angles", "flaps_angles", "airbrake_angles"};
  const Json &aoa = list_of(param_dict, "aoa_angles");
  const Json &aoy = list_of(param_dict, "aoy_angles");
  const std::size_t runs = aoa.size();
  // Lists longer than "aoa_angles" are accepted and their surplus ignored, since that list alone
  // sets the number of runs.
  auto entry = [&](const Json &list, std::size_t i, const char *key) -> const Json & {
    if (i >= list.size())
      throw std::invalid_argument(std::string("\"") + key + "\" is shorter than \"aoa_angles\"");
    return list[i];
  };
  QString script = load_line(name);
  for (std::size_t i = 0; i < runs; ++i) {
    // The first run uses the case AVL already holds after loading; "+" adds one for each later
    // run.
    script += (i == 0 ? "A A " : "+\nA A ") + value_text(aoa[i]) + "\n";
    script += "B B " + value_text(entry(aoy, i, "aoy_angles")) + "\n";
    for (std::size_t c = 0; c < control_order.size(); ++c) {
      // Skipped before list_of, so the list of a control the geometry lacks may be missing or
      // short.
      if (controls.variable[c] == "NA") continue;
      const Json &list = list_of(param_dict, deflections[c]);
      script += deflection_line(controls.variable[c], value_text(entry(list, i, deflections[c])));
    }
    script += "X\nFN\n" + custom_listing(name, static_cast<int>(i + 1)) + "\n";
  }
  script += "G\nH\nV\n0 -90\nH\n\n\nQUIT\n";
  return script;
}

QString custom_listing(const QString &name, int run_number) {
  return name + ".run_" + whole(run_number);
}

QStringList custom_listings(const QString &name, int runs) {
  QStringList listings;
  for (int k = 1; k <= runs; ++k) listings << custom_listing(name, k);
  return listings;
}

bool is_stability_type(const QString &type) {
  return type == "Stability and control derivatives (static, VLM)" ||
         type == "Stability and control derivatives (VLM)" ||
         type == "Stability derivatives (static, VLM)";
}

// The texts are compared whole. A type added here needs a branch in expected_listings too, which
// otherwise returns an empty list for it.
bool is_automatic_type(const QString &type) {
  return type == "Aerodynamics-and-sideslip" || is_stability_type(type) ||
         type == "Forward long. stab. limit (VLM)" || type == "Custom (VLM)";
}

QStringList expected_listings(const QString &type, const QString &name, const Json &param_dict) {
  if (type == "Aerodynamics-and-sideslip") return aerodynamics_listings(name);
  if (is_stability_type(type)) return {stability_listing(name)};
  if (type == "Forward long. stab. limit (VLM)") return forward_listings(name);
  if (type == "Custom (VLM)") {
    // More lenient than custom_script, which throws: a missing "aoa_angles" counts as zero runs
    // and gives an empty list.
    const int runs = param_dict.is_object() && param_dict.contains("aoa_angles") &&
                             param_dict["aoa_angles"].is_array()
                         ? static_cast<int>(param_dict["aoa_angles"].size())
                         : 0;
    return custom_listings(name, runs);
  }
  return {};
}

QString image_script(const QString &avl_file_name) {
  return "load " + avl_file_name + "\nOPER\nG\nH\nV\n-90 0\nH\nV\n0 90\nH\nV\n0 0\nH\n\n\nQUIT\n";
}

QString visu_script(const QString &avl_file_name) {
  return "load " + avl_file_name + "\nOPER\nG\nK\n";
}

QStringList dynamic_stability_lines(const QString &avl_file_name, const QString &mass_file_name,
                                    const QString &CL, const Json &velocity, double mach) {
  // A stored integer passes through double, so 20 is typed as "20.0"; a stored text goes in
  // unchanged.
  const QString speed =
      velocity.is_number() ? pytext::repr(velocity.get<double>()) : value_text(velocity);
  // The order matters: the mass file belongs to the loaded geometry, and "mset 0" applies it to
  // the run cases before N computes the modes.
  return {"LOAD " + avl_file_name,
          "MASS " + mass_file_name,
          "mset 0",
          "OPER",
          "A",
          "C " + CL,
          " ",
          " ",
          "MODE",
          "M",
          "V " + speed,
          "MN " + pytext::repr(mach),
          " ",
          "N",
          "H",
          "X"};
}

// The line and paragraph separators have Unicode categories of their own, so the control test
// alone would miss them. A tab is refused as well; an empty text passes.
bool is_script_safe(const QString &text) {
  for (QChar c : text)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator)
      return false;
  return true;
}

QString value_text(const Json &value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return pytext::str(value);
}

}  // namespace vlm
