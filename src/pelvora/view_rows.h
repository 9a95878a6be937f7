#pragma once
// The records the 3-D views work on, free of VTK so that the screens that build
// them need no VTK header.  A record's VTK objects are owned by its view; the
// record only points at them once the view has made them.
#include <QString>
#include <vector>

#include "morvix/Command_mixing.h"

class QTreeWidgetItem;
class vtkActor;
class vtkMapper;
class vtkPolyData;
class vtkGlyph3D;
class vtkPolyDataMapper;

namespace pelvora {

// One line of a view's item tree, the part the item combo boxes read:
// 0 part_source, 1 part_type, 2 part_visibility, 3 part_color, 5 part_actor,
// 6 tree_item, 7 mapper.  The creator fills the texts; the view fills 5 to 7.
struct ItemRecord {
  QString part_source;      // file path, or a point label for point rows
  QString part_type;        // type label ("Airtight", "C.o.G.", "surfaceMesh" ...)
  QString part_visibility;  // initial visibility word ("faces", "size 12" ...)
  QString part_color;       // initial colour word ("grey", "purple" ...)
  vtkActor *part_actor = nullptr;
  QTreeWidgetItem *tree_item = nullptr;
  vtkMapper *mapper = nullptr;
  // The glyph elements of the aircraft rows of the 2-D solution view (10 to 12);
  // empty in every other record.
  vtkGlyph3D *glyphs = nullptr;
  vtkPolyDataMapper *glyphs_mapper = nullptr;
  vtkActor *glyphs_actor = nullptr;
};

// A part or point of the geometry view; item 4 is the deflection key
// "p.._y.._r.._f.._a.." ("p0.0_y0.0_r0.0_f0.0_a0.0" for ordinary rows).
struct GeometryPartRow : ItemRecord {
  QString command_key = QStringLiteral("p0.0_y0.0_r0.0_f0.0_a0.0");
};

// An export of a failed meshing; item 4 is the one-vertex data of the
// "Vmax-point" row, made by the view.
struct MeshErrorRow : ItemRecord {
  vtkPolyData *point_polydata = nullptr;
};

// A part turned about an axis through a centre, by a command's angle
// ("Identical"), its negation ("Opposite"), or a command-mixing model's angle
// (gain = the model's name).  Lengths in the geometry's unit.
struct PartRotation {
  QString part_name;  // file name of the part's STL file without directory and extension
  double centre_x = 0, centre_y = 0, centre_z = 0;
  double axis_x = 0, axis_y = 0, axis_z = 1;
  QString command;  // "pitch", "yaw", "roll", "flaps" or "air brake"
  QString gain;     // "Identical", "Opposite" or a command-mixing model's name
};

// A part moved by a fixed offset, in the geometry's unit.
struct PartTranslation {
  QString part_name;
  double dx = 0, dy = 0, dz = 0;
};

struct CommandMixingEntry {
  QString model_name;
  morvix::Command_mixing mixing;
};

}  // namespace pelvora
