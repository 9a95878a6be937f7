#pragma once
// The models screen's project panel: name, type, lock state, comments, the
// reference values in the units chosen beside them, the case template, and one
// button row per model of the project.
#include <QIcon>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "ui_ModelsFrame_projectInfo.h"

class QLabel;
class QPushButton;

namespace project {
class Project;
}
namespace model {
class Model;
}

namespace models_screen {

class ModelsFrameCreator;

class ProjectInfoScrollAreaCreator : public QWidget, private Ui_ModelsFrame_projectInfo {
  Q_OBJECT

 public:
  // One model row: open button, name label, type-icon label (children of
  // projectContentFrame, placed in gridLayout_2).
  using ModelRow = std::array<QWidget *, 3>;

  explicit ProjectInfoScrollAreaCreator(ModelsFrameCreator *parent,
                                        std::shared_ptr<project::Project> project = nullptr);
  ~ProjectInfoScrollAreaCreator() override;

  using Ui_ModelsFrame_projectInfo::infoFrame;

  // Fills the panel from `project`; does nothing without one.
  void force_refresh();
  // Builds and places the row of one model below the rows placed before it.
  ModelRow create_model_widgets(const model::Model &model);

  // Show the project's value converted to the unit `value`; a value that is
  // not a number ("NA") leaves the label as it was.
  void convert_surface_area(const QString &value);
  void convert_chord(const QString &value);
  void convert_span(const QString &value);
  void convert_detail_size(const QString &value);

  void add_model_button_click();

  ModelsFrameCreator *parent;  // the screen; not owned
  std::shared_ptr<project::Project> project;
  QIcon icon_open;
  std::vector<ModelRow> widget_model_list;
  int widgetID_model_list = 0;  // grid row of the last model row
};

// The configuration icon key of a model type ("" for none of the nine).
QString model_icon_key(const QString &model_type);

}  // namespace models_screen
