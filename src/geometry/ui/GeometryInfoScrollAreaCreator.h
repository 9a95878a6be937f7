#pragma once
// The geometries screen's geometry page.
#include <QWidget>
#include <memory>

#include "ui_GeometriesFrame_geometryInfo.h"

namespace geometry {
class Geometry;
}

namespace geometries_screen {

class GeometriesFrameCreator;

class GeometryInfoScrollAreaCreator : public QWidget, private Ui_GeometriesFrame_geometryInfo {
  Q_OBJECT

 public:
  explicit GeometryInfoScrollAreaCreator(GeometriesFrameCreator *parent,
                                         std::shared_ptr<geometry::Geometry> geometry = nullptr);
  ~GeometryInfoScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_GeometriesFrame_geometryInfo::infoFrame;

  // Safe at any time, also without a geometry.
  void force_refresh();

  GeometriesFrameCreator *parent;                // the screen; not owned
  std::shared_ptr<geometry::Geometry> geometry;  // none until one is displayed
};

}  // namespace geometries_screen
