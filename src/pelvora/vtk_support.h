#pragma once
// VTK helpers of the 3-D views (for pelvora's own sources only): surface
// readers that report a missing, empty or unreadable file instead of drawing
// nothing silently, the PNG writer, the axes' labels, and VTK's own messages
// routed to the log.
#include <vtkAlgorithm.h>
#include <vtkSmartPointer.h>

#include <QString>

class vtkAlgorithmOutput;
class vtkAxesActor;

namespace pelvora {

enum class SurfaceFormat { STL, XMLPolyData, LegacyPolyData };

struct SurfaceSource {
  // The reader (or, when the file could not be read, a producer of an empty
  // surface), already updated.
  vtkSmartPointer<vtkAlgorithm> source;
  // Why nothing is shown; empty when the file was read.
  QString problem;
};

// Reads `path` now.  Never throws; a problem goes into `problem`.
SurfaceSource read_surface(SurfaceFormat format, const QString &path);

// Writes the image of `port` as PNG at `path`; throws std::runtime_error when
// the file cannot be written.
void write_png(vtkAlgorithmOutput *port, const QString &path);

// Axis labels "X~Drag", "Y", "Z~Lift", caption colours red, green, blue, and
// leader glyph size 10 on Y and Z.
void style_axes(vtkAxesActor *axes);

// Lines of the "pelvora" log.
void log_error(const QString &text);
void log_warning(const QString &text);

// VTK's own error and warning output goes to the log (once per process).
void route_vtk_messages_to_log();

}  // namespace pelvora
