#pragma once
// The meshing of a failed run in 3-D: its surface mesh, input surface, pieces
// of bad mesh, leak path and point of maximum velocity, with a tree of the
// items and a visibility and a colour selector each.
#include <vector>

#include "pelvora/VtkView.h"
#include "pelvora/view_rows.h"
#include "ui_DialogVisualisationGeometry.h"

namespace pelvora {

class ErrorMeshView_3D : public VtkView, public Ui_DialogVisualisationGeometry {
  Q_OBJECT

 public:
  // Throws ViewDataError when the "Vmax-point" label or size word does not read.
  ErrorMeshView_3D(const QString &title_name, std::vector<MeshErrorRow> parts_data);
  ~ErrorMeshView_3D() override;

  void initialize_tree();
  void load_visualisation();

  std::vector<MeshErrorRow> parts_data;
};

}  // namespace pelvora
