#pragma once
// The geometries screen's new-geometry form.
#include <QWidget>
#include <memory>
#include <vector>

#include "core/Json.h"

#include "ui_GeometriesFrame_newGeometry.h"

namespace project {
class Project;
}

namespace geometries_screen {

class GeometriesFrameCreator;

class NewGeometryScrollAreaCreator : public QWidget, private Ui_GeometriesFrame_newGeometry {
  Q_OBJECT

 public:
  explicit NewGeometryScrollAreaCreator(GeometriesFrameCreator *parent,
                                        std::shared_ptr<project::Project> project = nullptr);
  ~NewGeometryScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_GeometriesFrame_newGeometry::infoFrame;

  // Safe at any time, also without a project.
  void force_refresh();
  // Empties the form for `project`.
  void reset_to_blank();
  // True while the form holds a reference part or a vortex-lattice part.
  bool has_unsaved_parts() const { return !ref_parts.empty() || !VLMparts.empty(); }

  std::vector<std::vector<QWidget *>> ref_parts;  // the reference-part rows
  Json VLMparts = Json::array();                  // the vortex-lattice parts

  GeometriesFrameCreator *parent;             // the screen; not owned
  std::shared_ptr<project::Project> project;  // none until one is displayed
};

}  // namespace geometries_screen
