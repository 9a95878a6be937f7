/*
 * Builds the text of the case's parameter files from a run, its geometry and its custom exports,
 * and writes finished content to disk. The builders only return bytes, so invalid input throws
 * before write_run_file can touch a file. wallcount decides between "(aircraft)" and lists of part
 * names: custom_meshing_parameters calls it directly, while custom_exports_parameters receives the
 * count from its caller. Keys, blanks, brackets and the order of lines form the format, so a
 * change to any of them changes what the scripts read.
 */
#include "runs/parameter_files.h"

#include <QFile>
#include <stdexcept>

#include "core/Geometry.h"
#include "core/dorlent.h"
#include "core/pytext.h"
#include "runs/Run.h"
#include "runs/case_template.h"

namespace run {
namespace {

QString text_of(const Json &value) {
  return pytext::str(value);
}

// " (aircraft)" / " ()" for one closed surface or none, else " (a b c)".
QString parts_suffix(const Json &parts, bool single_surface) {
  // The list is checked even for a single surface, because an empty one must still give " ()". The
  // names themselves are ignored there: ["wing"] becomes " (aircraft)".
  if (!parts.is_array()) throw std::invalid_argument("a refinement's parts are not a list");
  if (single_surface) return parts.empty() ? QStringLiteral(" ()") : QStringLiteral(" (aircraft)");
  QStringList names;
  for (const Json &name : parts) names << text_of(name);
  return QStringLiteral(" (") + names.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// ";(aircraft)" or ";(a b c)" of a custom measurement.
QString measured_parts(const Json &parts, bool single_surface) {
  // Unlike parts_suffix, this returns before looking at `parts`, so an empty list also gives the
  // whole aircraft.
  if (single_surface) return QStringLiteral(";(aircraft)");
  if (!parts.is_array()) throw std::invalid_argument("a custom measurement's parts are not a list");
  QStringList names;
  for (const Json &name : parts) names << text_of(name);
  return QStringLiteral(";(") + names.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Needs at least three elements, since at() throws on a missing one; further elements are ignored.
QString xyz(const Json &point) {
  return text_of(point.at(0)) + QLatin1Char(' ') + text_of(point.at(1)) + QLatin1Char(' ') +
         text_of(point.at(2));
}

// at() throws when the outer list is too short, so a required kind cannot be left out silently.
const Json &kind_list(const Json &run_ce, std::size_t index) {
  const Json &list = run_ce.at(index);
  if (!list.is_array()) throw std::invalid_argument("a custom-export kind is not a list");
  return list;
}

// For plain horizontal flight and hover the ground flag selects the name; names that already carry
// the suffix are kept even when the flag is off. The three rotating modes add a rotationRate line,
// and an unknown mode gives no line at all.
QString flight_mode_lines(const RunRecord &run) {
  const QString rotation = QStringLiteral("rotationRate ") +
                           dorlent::float_to_string(run.rotation_rate, 13) + QLatin1Char('\n');
  const QString &mode = run.flight_mode;
  const bool ground = run.ground_effect_mode;
  if (mode == QLatin1String("horizontal-flight"))
    return ground ? QStringLiteral("FlightMode horizontal-flight-with-ground-effect\n")
                  : QStringLiteral("FlightMode horizontal-flight\n");
  if (mode == QLatin1String("horizontal-flight-with-ground-effect"))
    return QStringLiteral("FlightMode horizontal-flight-with-ground-effect\n");
  if (mode == QLatin1String("hover"))
    return ground ? QStringLiteral("FlightMode hover-with-ground-effect\n")
                  : QStringLiteral("FlightMode hover\n");
  if (mode == QLatin1String("hover-with-ground-effect"))
    return QStringLiteral("FlightMode hover-with-ground-effect\n");
  if (mode == QLatin1String("pitching-SRF") || mode == QLatin1String("yawing-SRF") ||
      mode == QLatin1String("rolling-MRF"))
    return QStringLiteral("FlightMode ") + mode + QLatin1Char('\n') + rotation;
  return {};
}

}  // namespace

int wallcount(const geometry::Geometry &geo) {
  int count = 0;
  if (!geo.ref_parts.is_array()) return 0;
  // Entries that are not lists, are too short or hold no text at index 3 are passed over rather
  // than reported.
  for (const Json &part : geo.ref_parts)
    if (part.is_array() && part.size() > 3 && part.at(3).is_string() &&
        part.at(3).get<std::string>() == "Airtight surface")
      ++count;
  return count;
}

// Only a null or wholly empty value falls back to the configuration. A list of empty lists, such
// as [[], [], [], []], is not empty and therefore replaces the configuration's exports.
Json run_custom_exports(const RunRecord &run, const Json &configuration_custom_exports) {
  if (run.custom_exports && !run.custom_exports->is_null() && !run.custom_exports->empty())
    return *run.custom_exports;
  return configuration_custom_exports;
}

// Entries 0 to 4 are pairs of a value and a parts list, entry 5 holds the prism steps at its index
// 1, and entries 6 to 10 are five more pairs.
QByteArray custom_meshing_parameters(const geometry::Geometry &geo, const Json &massflowrates) {
  const bool single_surface = wallcount(geo) < 2;
  const Json &refinements = geo.refinements;
  // Refinements that are not a list count as zero entries and so fail the check below. More than
  // eleven are accepted, but those after the eleventh are not written.
  const std::size_t n = refinements.is_array() ? refinements.size() : 0;
  if (n < 5 || (n > 5 && n < 11))
    throw std::invalid_argument("the geometry's refinements hold neither five nor eleven entries");
  QString data;
  // A pair [4, ["wing", "tail"]] becomes "4 (wing tail)", or "4 (aircraft)" when the geometry has
  // fewer than two airtight surfaces.
  auto refinement_line = [&](std::size_t index) {
    const Json &pair = refinements.at(index);
    data += text_of(pair.at(0)) + parts_suffix(pair.at(1), single_surface) + QLatin1Char('\n');
  };
  for (std::size_t i = 0; i < 5; ++i) refinement_line(i);
  if (n > 5) {
    const Json &steps = refinements.at(5).at(1);
    // A step count of 1 is left out, which is why eleven entries can give ten lines; 3 gives
    // "prism-steps (3)".
    if (!(steps.is_number() && steps.get<double>() == 1))
      data += QStringLiteral("prism-steps (") + text_of(steps) + QStringLiteral(")\n");
    for (std::size_t i = 6; i < 11; ++i) refinement_line(i);
  }
  // Anything but an object, null included, means no flow rates and adds no lines.
  if (massflowrates.is_object())
    for (const auto &[surface, rate] : massflowrates.items())
      data += QStringLiteral("flowrate (") + QString::fromStdString(surface) + QLatin1Char(';') +
              text_of(rate) + QStringLiteral(")\n");
  data += QLatin1Char('\n');
  return data.toLocal8Bit();
}

// The position in `run_ce` fixes the kind: force groups, force slicers, moment readers, probes,
// then skin-friction reports. The lines keep that order.
QByteArray custom_exports_parameters(const Json &run_ce, int wall_count) {
  if (run_ce.is_null() || run_ce.empty()) return "\n";
  if (!run_ce.is_array()) throw std::invalid_argument("the custom exports are not a list");
  const bool single = wall_count < 2;
  QString data;
  for (const Json &group : kind_list(run_ce, 0))
    data += QStringLiteral("forceGroup;") + text_of(group.at(0)) +
            measured_parts(group.at(1), single) + QLatin1Char('\n');
  // Element 2 is written before element 1 here, while the moment reader below keeps the stored
  // order. Making the two loops alike would swap the slicer's points in the file.
  for (const Json &slicer : kind_list(run_ce, 1))
    data += QStringLiteral("forceSlicer;") + text_of(slicer.at(0)) + QStringLiteral(";(") +
            xyz(slicer.at(2)) + QStringLiteral(");(") + xyz(slicer.at(1)) + QStringLiteral(");") +
            text_of(slicer.at(3)) + measured_parts(slicer.at(4), single) + QLatin1Char('\n');
  for (const Json &reader : kind_list(run_ce, 2))
    data += QStringLiteral("momentReader;") + text_of(reader.at(0)) + QStringLiteral(";(") +
            xyz(reader.at(1)) + QStringLiteral(");(") + xyz(reader.at(2)) + QLatin1Char(')') +
            measured_parts(reader.at(3), single) + QLatin1Char('\n');
  // Probes are points in space and carry no parts list.
  for (const Json &probe : kind_list(run_ce, 3))
    data += QStringLiteral("prober;") + text_of(probe.at(0)) + QStringLiteral(";(") +
            xyz(probe.at(1)) + QStringLiteral(")\n");
  // The fifth kind is optional, so exports with only the first four lists are still accepted.
  if (run_ce.size() >= 5)
    for (const Json &report : kind_list(run_ce, 4))
      data += QStringLiteral("skinFrictionReport;") + text_of(report.at(0)) +
              measured_parts(report.at(1), single) + QLatin1Char('\n');
  data += QLatin1Char('\n');
  return data.toLocal8Bit();
}

// Lines come in fixed groups separated by empty lines. The exchanger and rotor strings are joined
// to their keys without a separator, so each must be empty or begin with its own blank.
QByteArray run_parameters(const RunRecord &run, const QString &template_name,
                          const ExchangerStrings &exchanger_strings,
                          const std::array<QString, 13> &rotor_strings, double CPUspeedCoef) {
  // The order must match the indices of ExchangerStrings, because the two are paired by position
  // only. An item list of " 60 0" gives "PorousVolumes_coef_darcy 60 0", and an empty one leaves
  // the key alone on its line.
  static const char *const exchanger_keys[] = {
      "PorousVolumes_coef_darcy", "PorousVolumes_coef_forch", "PorousVolumes_coef_h0",
      "PorousVolumes_coef_h1",    "PorousVolumes_coef_h2",    "PorousVolumes_dir1X",
      "PorousVolumes_dir1Y",      "PorousVolumes_dir1Z",      "PorousVolumes_dir2X",
      "PorousVolumes_dir2Y",      "PorousVolumes_dir2Z"};
  // Paired by position with `rotor_strings`, so a key moved here would label another rotor value.
  static const char *const rotor_keys[] = {
      "rotorNblades", "rotorRPM",     "rotorInletMode", "rotorMinAoa",  "rotorAxisX",
      "rotorAxisY",   "rotorAxisZ",   "rotorCentreX",   "rotorCentreY", "rotorCentreZ",
      "rotorRefDirX", "rotorRefDirY", "rotorRefDirZ"};
  // Read before any text is built, so a template name without a version fails at once.
  const int version = template_version(template_name);
  const bool ground = run.ground_effect_mode;
  QString data;
  data += QStringLiteral("viscosityCin ") + dorlent::float_to_string(run.viscosity, 13) +
          QLatin1Char('\n');
  data +=
      QStringLiteral("density ") + dorlent::float_to_string(run.density, 13) + QLatin1Char('\n');
  data += flight_mode_lines(run);
  // This flag and CaseType can disagree: without ground effect, a version 52 template gets
  // "GroundEffectMode 0" but "CaseType 1", while version 53 gets "CaseType 2".
  data += ground ? QStringLiteral("GroundEffectMode 1\n") : QStringLiteral("GroundEffectMode 0\n");
  // Templates before version 53 know only the ground-effect case type.
  data +=
      (version < 53 || ground) ? QStringLiteral("CaseType 1\n") : QStringLiteral("CaseType 2\n");
  data += QStringLiteral("TurbulModel ") + run.NS_models + QLatin1Char('\n');
  data += QStringLiteral("mode ") + run.symmetry + QLatin1Char('\n');
  data += QLatin1Char('\n');
  for (int k = 0; k < 11; ++k)
    data += QLatin1String(exchanger_keys[k]) + exchanger_strings[k] + QLatin1Char('\n');
  for (int k = 0; k < 13; ++k)
    data += QLatin1String(rotor_keys[k]) + rotor_strings[k] + QLatin1Char('\n');
  data += QLatin1Char('\n');
  data +=
      QStringLiteral("Velocity ") + dorlent::float_to_string(run.velocity, 13) + QLatin1Char('\n');
  data +=
      QStringLiteral("angleOfAttack ") + dorlent::float_to_string(run.aoa, 6) + QLatin1Char('\n');
  data += QStringLiteral("angleOfYaw ") + dorlent::float_to_string(run.aos, 6) + QLatin1Char('\n');
  data += QStringLiteral("angleOfRoll ") + dorlent::float_to_string(run.aor, 6) + QLatin1Char('\n');
  // Written whether or not the ground effect is on; the GroundEffectMode line above carries the
  // choice.
  data += QStringLiteral("GroundDistance ") +
          dorlent::float_to_string(run.ground_effect_height, 13) + QLatin1Char('\n');
  data += QLatin1Char('\n');
  data += QStringLiteral("Geometry ") + run.geometry + QLatin1Char('\n');
  data += QStringLiteral("Configuration ") + run.configuration + QLatin1Char('\n');
  data += QStringLiteral("CPUspeedCoef ") + pytext::repr(CPUspeedCoef) + QLatin1Char('\n');
  data += QLatin1Char('\n');
  return data.toLocal8Bit();
}

// Opening truncates the file, so earlier content is already gone if the write then fails. The
// flush is part of the test because QFile buffers its output, and a full disk may show only when
// the buffer is written out.
void write_run_file(const QString &path, const QByteArray &content) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(content) != content.size() || !file.flush())
    throw std::runtime_error(("cannot write " + path + " : " + file.errorString()).toStdString());
}

}  // namespace run
