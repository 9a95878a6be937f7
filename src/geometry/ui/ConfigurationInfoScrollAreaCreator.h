#pragma once
// The geometries screen's configuration page.
#include <QWidget>
#include <memory>

#include "ui_GeometriesFrame_configurationInfo.h"

namespace geometry {
class Configuration;
}

namespace geometries_screen {

class GeometriesFrameCreator;

class ConfigurationInfoScrollAreaCreator : public QWidget,
                                           private Ui_GeometriesFrame_configurationInfo {
  Q_OBJECT

 public:
  explicit ConfigurationInfoScrollAreaCreator(
      GeometriesFrameCreator *parent,
      std::shared_ptr<geometry::Configuration> configuration = nullptr);
  ~ConfigurationInfoScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_GeometriesFrame_configurationInfo::infoFrame;

  // Safe at any time, also without a configuration.
  void force_refresh();

  GeometriesFrameCreator *parent;                          // the screen; not owned
  std::shared_ptr<geometry::Configuration> configuration;  // none until one is displayed
};

}  // namespace geometries_screen
