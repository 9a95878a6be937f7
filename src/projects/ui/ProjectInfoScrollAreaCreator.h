#pragma once
// The projects screen's project information panel: name, type, lock state,
// comments, the reference values in the units chosen on the panel, the case
// template and mesh settings, and one row per analysis of the project.
#include <QIcon>
#include <QSizePolicy>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "ui_ProjectsFrame_projectInfo.h"

class QLabel;
class QPushButton;

namespace project {
class Project;
class Analysis;
}  // namespace project

namespace projects {
struct DeletionOutcome;
}

namespace projects_screen {

class ProjectsFrameCreator;
class EditProjectPopupCreator;
class DeleteProjectPopupCreator;

// Why the edit button of a locked project is disabled.
inline const QString locked_edit_tooltip =
    QStringLiteral("project is locked: runs are queued or under way");

class ProjectInfoScrollAreaCreator : public QWidget, private Ui_ProjectsFrame_projectInfo {
  Q_OBJECT

 public:
  // One analysis row: open button, name label, icon label (children of
  // projectContentFrame, placed in gridLayout_2).
  struct AnalysisRow {
    QPushButton *open_button = nullptr;
    QLabel *name_label = nullptr;
    QLabel *icon_label = nullptr;
    std::array<QWidget *, 3> widgets() const;
  };

  explicit ProjectInfoScrollAreaCreator(ProjectsFrameCreator *parent,
                                        std::shared_ptr<project::Project> project = nullptr);
  ~ProjectInfoScrollAreaCreator() override;

  // The panel's top frame, which the screen shows in its right-hand slot.
  using Ui_ProjectsFrame_projectInfo::infoFrame;

  // Fills the panel from `project`; does nothing without one.
  void force_refresh();
  // Builds and places the row of one analysis below the rows placed before it.
  AnalysisRow create_analysis_widgets(const project::Analysis &analysis);

  // Show the project's value converted to the unit `value` in the row's label.
  // A value that is not a number ("NA") leaves the label as it was.
  void convert_surface_area(const QString &value);
  void convert_chord(const QString &value);
  void convert_span(const QString &value);
  void convert_detail_size(const QString &value);

  void add_analysis_button_click();
  void edit_button_click();
  void delete_button_click();
  // Deletes `project` (refused while its runs are queued, starting or
  // processing), rebuilds the tree and puts the blank frame back.
  projects::DeletionOutcome delete_project();

  std::shared_ptr<project::Project> project;  // none until the screen shows one
  ProjectsFrameCreator *parent;               // the screen; not owned
  QSizePolicy sizePolicy3;                    // open buttons and icon labels
  QSizePolicy sizePolicy4;                    // name labels
  QIcon icon_open;
  std::vector<AnalysisRow> widget_analysis_list;
  int widgetID_analysis_list = 0;  // grid row of the last analysis row
  // The dialogs opened last (each click replaces its dialog).
  std::unique_ptr<EditProjectPopupCreator> edit_popup;
  std::unique_ptr<DeleteProjectPopupCreator> delete_popup;
};

}  // namespace projects_screen
