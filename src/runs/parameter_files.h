#pragma once
// The three parameter files that the case template's scripts read in a run
// folder: "customMeshingParameters", "customExportsParameters" and
// "runParameters".  Built whole in memory, byte for byte as the scripts read
// them (every line ends with "\n"), then written in one piece.
#include <QByteArray>
#include <QString>
#include <array>

#include "core/Json.h"
#include "runs/exchangers.h"

namespace geometry {
class Geometry;
}

namespace run {

struct RunRecord;

// Parts of the geometry whose type is "Airtight surface".  Below 2 the files
// name the whole aircraft, "(aircraft)", instead of part lists.
int wallcount(const geometry::Geometry &geo);

// The run's own custom exports when set and not empty, else the configuration's.
Json run_custom_exports(const RunRecord &run, const Json &configuration_custom_exports);

// Refinement lines (five, or with prism layers ten or eleven), then one
// "flowrate (surface;rate)" line per intake or exhaust, then an empty line.
// Throws std::invalid_argument for a refinement list of fewer than five
// entries or of six to ten.
QByteArray custom_meshing_parameters(const geometry::Geometry &geo, const Json &massflowrates);

// One line per custom measurement, then an empty line; only the empty line
// when there are none.  Throws std::out_of_range / std::invalid_argument for
// an item with fewer elements than its line needs.
QByteArray custom_exports_parameters(const Json &run_ce, int wall_count);

// The flight condition, solver choices, exchanger and rotor strings, names
// and the computer's speed coefficient.  Throws CaseTemplateError for a
// template name without a version number.
QByteArray run_parameters(const RunRecord &run, const QString &template_name,
                          const ExchangerStrings &exchanger_strings,
                          const std::array<QString, 13> &rotor_strings, double CPUspeedCoef);

// Writes `content` to `path` (created or replaced) in one piece; throws
// std::runtime_error when the file cannot be written.
void write_run_file(const QString &path, const QByteArray &content);

}  // namespace run
