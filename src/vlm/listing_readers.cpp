/*
 * Cuts values out of the text listings that AVL writes. Two paths share the file reading and the
 * line splitting. The stability path recognises lines by their exact beginnings, cuts them at the
 * equals signs and hands on strings; the force path reads fixed columns into numbers, sums them
 * over the surfaces and joins each run's totals to its stored angles. A listing name must pass the
 * plain-name check before a path is built from it, and an unreadable file ends either path with an
 * exception.
 */
#include "vlm/listing_readers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <optional>

#include "core/Project.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "vlm/avl_process.h"
#include "vlm/avl_scripts.h"

namespace vlm {
namespace {

[[noreturn]] void fail(const QString &what) {
  throw ListingError(what.toStdString());
}

// Lines ending in "\n", whatever line end the file used; the last may have none.
QStringList split_lines(const QString &text) {
  // A "\r\n" pair counts as one line end and so does a lone "\r": "a\r\nb" gives "a\n" and "b". A
  // line end at the very end of the text adds no empty line.
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines << text.mid(start, i - start) + "\n";
      if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines << text.mid(start);
  return lines;
}

// Piece `k` of `text` cut at `sep`; fails when there are fewer pieces.
QString piece(const QString &text, const QString &sep, int k, const QString &line) {
  // Piece 0 is the text before the first separator, so the value after the first "=" is piece 1.
  const QStringList pieces = text.split(sep);
  if (k >= pieces.size()) fail("listing line with too few \"" + sep + "\": " + line.trimmed());
  return pieces[k];
}

// Without the marker the whole text comes back, so a missing second label is no error here.
QString before(const QString &text, const QString &marker) {
  const qsizetype at = text.indexOf(marker);
  return at < 0 ? text : text.left(at);
}

// Tells where the values of one derivative line go. They take consecutive result indices from
// first_index on, so rows must neither overlap nor leave gaps: first_index 10 with 3 pieces fills
// 10, 11 and 12, and the next row starts at 13.
struct StabilityLine {
  const char *prefix;
  const char *markers[2];  // cut markers of pieces 1 and 2
  int first_index;         // result index of piece 1
  int pieces;              // 2 or 3 values
};

// The prefixes must match the listing blank for blank. They run on past the bar because the same
// line head occurs twice, once with "CLa" and once with "CLp". The rows fill indices 0 to 24.
const StabilityLine stability_lines[] = {
    {" z' force CL |    CLa =", {"CLb", nullptr}, 0, 2},
    {" y  force CY |    CYa =", {"CYb", nullptr}, 2, 2},
    {" x' mom.  Cl'|    Cla =", {"Clb", nullptr}, 4, 2},
    {" y  mom.  Cm |    Cma =", {"Cmb", nullptr}, 6, 2},
    {" z' mom.  Cn'|    Cna =", {"Cnb", nullptr}, 8, 2},
    {" z' force CL |    CLp =", {"CLq", "CLr"}, 10, 3},
    {" y  force CY |    CYp =", {"CYq", "CYr"}, 13, 3},
    {" x' mom.  Cl'|    Clp =", {"Clq", "Clr"}, 16, 3},
    {" y  mom.  Cm |    Cmp =", {"Cmq", "Cmr"}, 19, 3},
    {" z' mom.  Cn'|    Cnp =", {"Cnq", "Cnr"}, 22, 3},
};

struct ControlLine {
  const char *prefix;
  const char *tag;
};

// The position of a row here is also its index in control_values, and so fixes the order in which
// the control derivatives are returned. A tag stops before the control's last digit, so that one
// split separates d01, d02 and so on.
const ControlLine control_lines[] = {
    {" z' force CL |   CLd01 =", "CLd0"}, {" y  force CY |   CYd01 =", "CYd0"},
    {" x' mom.  Cl'|   Cld01 =", "Cld0"}, {" y  mom.  Cm |   Cmd01 =", "Cmd0"},
    {" z' mom.  Cn'|   Cnd01 =", "Cnd0"},
};

const QString header_text =
    " n      Area      CL      CD      Cm      CY      Cn      Cl     CDi     CDv";

// A listing of the VLM folder; the name comes from a project file, so one that
// would leave the folder is refused.
QString listing_path(const QString &VLM_folder, const QString &file) {
  if (!safe_path::is_plain_name(file)) fail("not a listing name: " + file);
  return safe_path::join(VLM_folder, {file});
}

// Passing only the field's own characters to the parser is what separates numbers that touch. Text
// that is no number gives no value instead of 0, so the two stay distinguishable for the caller.
std::optional<double> column(const QString &line, qsizetype start, qsizetype width) {
  if (start >= line.size()) return std::nullopt;
  double value = 0.0;
  if (!pytext::parse_float(line.mid(start, width), value)) return std::nullopt;
  return value;
}

}  // namespace

QString read_listing_file(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("could not read " + path + ": " + file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll() returns whatever it got even after an error, so without this check a partly read
  // listing would pass as a complete one.
  if (file.error() != QFileDevice::NoError)
    fail("could not read " + path + ": " + file.errorString());
  file.close();
  QStringDecoder decoder(QStringConverter::Utf8);
  // The decoding happens when the result is converted to a QString, so this assignment has to come
  // before hasError() is asked.
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) fail(path + " is not valid UTF-8");
  return text;
}

QStringList read_static_derivatives_text(const QString &listing) {
  const QStringList all_lines = split_lines(listing);
  // A line that the listing lacks leaves its values at "NA".
  QStringList values(27, "NA");
  std::optional<QStringList> command_order;
  std::array<std::optional<QStringList>, 5> control_values;  // CL CY Cl Cm Cn
  // The lift entry starts as an empty list because its size is read after the loop; a listing
  // without controls then counts 0 of them.
  control_values[0] = QStringList();

  for (const QString &line : all_lines) {
    bool done = false;
    for (const StabilityLine &s : stability_lines) {
      if (!line.startsWith(QLatin1String(s.prefix))) continue;
      // In "CLa =   5.10   CLb =   0.01" piece 1 is "   5.10   CLb " and the cut leaves "   5.10
      // ". The last piece runs to the end of the line and keeps its "\n".
      values[s.first_index] = before(piece(line, "=", 1, line), s.markers[0]);
      if (s.pieces == 2) {
        values[s.first_index + 1] = piece(line, "=", 2, line);
      } else {
        values[s.first_index + 1] = before(piece(line, "=", 2, line), s.markers[1]);
        values[s.first_index + 2] = piece(line, "=", 3, line);
      }
      done = true;
      break;
    }
    if (done) continue;
    if (line.contains(" d01 ")) {
      // "  pitch  d01  yaw  d02" splits into "  pitch  ", "1  yaw  " and "2". Removing digits and
      // blanks leaves the names, and the last piece is dropped because it only follows the final
      // tag.
      QStringList names = line.split("d0");
      static const QRegularExpression digit("\\d");
      for (QString &name : names) name.remove(digit).remove(' ');
      names.removeLast();
      command_order = names;
      continue;
    }
    for (std::size_t c = 0; c < 5; ++c) {
      if (!line.startsWith(QLatin1String(control_lines[c].prefix))) continue;
      QStringList entries = line.split(control_lines[c].tag);
      entries.removeFirst();
      control_values[c] = entries;
      done = true;
      break;
    }
    if (done) continue;
    if (line.startsWith(QLatin1String(" Neutral point  Xnp ="))) {
      values[25] = piece(line, "=", 1, line);
    } else if (line.startsWith(QLatin1String(" Clb Cnr / Clr Cnb  ="))) {
      values[26] = before(piece(line, "=", 1, line), "(");
    }
  }

  // The lift line sets the number of controls; a coefficient whose line is absent or has fewer
  // entries fails instead of being matched to the wrong control.
  const qsizetype controls = control_values[0]->size();
  for (qsizetype i = 0; i < controls; ++i) {
    for (std::size_t c = 0; c < 5; ++c) {
      if (!control_values[c] || i >= control_values[c]->size())
        fail("control derivative lines do not match the lift line");
      QString &entry = (*control_values[c])[i];
      const qsizetype eq = entry.indexOf('=');
      if (eq < 0) fail("control derivative entry without \"=\": " + entry.trimmed());
      // Strips the rest of the control number and the blanks: "1 =   0.0123   " becomes "0.0123".
      entry = entry.mid(eq + 1).split('=').first().trimmed();
    }
  }

  QStringList result = values;
  // Columns are looked up by name, since the listing may order its controls differently: with the
  // header "yaw, pitch", pitch takes entry 1 of each line. A control the header does not name
  // stays "NA". This adds 25 values to the 27 above.
  for (std::size_t c = 0; c < 5; ++c) {
    for (const QString &control : control_order) {
      QString value = "NA";
      if (command_order && control_values[c]) {
        const qsizetype at = command_order->indexOf(control);
        if (at >= 0 && at < control_values[c]->size()) value = (*control_values[c])[at];
      }
      result << value;
    }
  }
  return result;
}

QStringList read_static_derivatives(const project::Analysis &analysis) {
  // The type comes first, so an analysis of another type gives an empty list even if its name
  // could not be used as a listing name.
  if (!is_stability_type(analysis.type)) return {};
  const QString path =
      listing_path(VLM_folder(analysis.parent_project_name), stability_listing(analysis.name));
  if (!QFileInfo::exists(path)) return {};
  return read_static_derivatives_text(read_listing_file(path));
}

std::vector<SurfaceForceLine> read_surface_forces(const QString &listing) {
  std::vector<SurfaceForceLine> lines;
  bool in_table = false;
  for (QString line : split_lines(listing)) {
    line.chop(line.endsWith('\n') ? 1 : 0);
    if (!in_table) {
      in_table = line.startsWith(header_text);
      continue;
    }
    if (line.trimmed().isEmpty()) break;
    SurfaceForceLine surface;
    surface.area = column(line, 3, 9);
    // The coefficients start at column 12 and are 8 wide, so Cl (k = 5) is read from column 52.
    // The eighth ends at column 76, and three blanks later the surface name starts at 79.
    for (int k = 0; k < 8; ++k) surface.coefficients[k] = column(line, 12 + 8 * k, 8);
    surface.surface = line.mid(79).trimmed();
    lines.push_back(surface);
  }
  return lines;
}

// A field without a value adds 0, and a listing without the surface table gives totals of 0.
ForceTotals sum_surface_forces(const QString &listing) {
  ForceTotals totals;
  for (const SurfaceForceLine &s : read_surface_forces(listing)) {
    totals.CL += s.CL();
    totals.CD += s.CD();
    totals.Cm += s.Cm();
    totals.CY += s.CY();
    totals.Cn += s.Cn();
    totals.Cl += s.Cl();
  }
  return totals;
}

Json CustomResultRow::values() const {
  Json row = Json::array();
  row.push_back(run);
  for (const Json &angle : angles) row.push_back(angle);
  for (double v : {CD, CY, CL, Cl, Cm, Cn}) row.push_back(v);
  return row;
}

std::vector<CustomResultRow> read_custom_results(const QString &VLM_folder, const QString &name,
                                                 const Json &param_dict, double VLM_Cdmin) {
  static const std::array<const char *, 7> keys = {"aoa_angles",     "aoy_angles",  "pitch_angles",
                                                   "yaw_angles",     "roll_angles", "flaps_angles",
                                                   "airbrake_angles"};
  if (!param_dict.is_object() || !param_dict.contains("aoa_angles") ||
      !param_dict["aoa_angles"].is_array())
    throw std::invalid_argument("the analysis has no list \"aoa_angles\"");
  // The angle of attack list sets the number of runs. Another list may be longer, its surplus
  // being ignored, but not shorter.
  const std::size_t runs = param_dict["aoa_angles"].size();
  std::vector<CustomResultRow> rows;
  for (std::size_t i = 0; i < runs; ++i) {
    CustomResultRow row;
    row.run = static_cast<int>(i + 1);
    for (std::size_t a = 0; a < keys.size(); ++a) {
      if (!param_dict.contains(keys[a]) || !param_dict[keys[a]].is_array() ||
          param_dict[keys[a]].size() <= i)
        throw std::invalid_argument(std::string("\"") + keys[a] +
                                    "\" is shorter than \"aoa_angles\"");
      row.angles[a] = param_dict[keys[a]][i];
    }
    // Listings are numbered from 1, so list index 0 belongs to run 1. An exception here discards
    // the rows already built.
    const ForceTotals totals = sum_surface_forces(
        read_listing_file(listing_path(VLM_folder, custom_listing(name, row.run))));
    // The constant is added once per run, not per surface: 0.020 with surfaces of 0.010 and 0.005
    // gives 0.035.
    row.CD = VLM_Cdmin + totals.CD;
    row.CY = totals.CY;
    row.CL = totals.CL;
    row.Cl = totals.Cl;
    row.Cm = totals.Cm;
    row.Cn = totals.Cn;
    rows.push_back(row);
  }
  return rows;
}

std::vector<CustomResultRow> read_custom_results(const project::Analysis &analysis) {
  if (!analysis.VLM_Cdmin.is_number())
    throw std::invalid_argument("the analysis's VLM_Cdmin is not a number");
  return read_custom_results(VLM_folder(analysis.parent_project_name), analysis.name,
                             analysis.param_dict, analysis.VLM_Cdmin.get<double>());
}

}  // namespace vlm
