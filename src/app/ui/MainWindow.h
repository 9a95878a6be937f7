#pragma once
// The program's one window: a main menu of ten buttons above a central area
// that shows one screen at a time.  It builds the screens and switches them;
// what happens on a screen belongs to the screen.
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <variant>

#include "ui_MainWindow.h"

class QPushButton;
class QShortcut;
class QTreeWidget;

namespace project {
class Project;
class Analysis;
}  // namespace project
namespace geometry {
class Geometry;
class Configuration;
}  // namespace geometry
namespace model {
class Model;
}
namespace objectives {
class Objecti;
}

namespace main_window {
class WarningPopupCreator;
}
namespace queue_screen {
class QueueFrameCreator;
}
namespace projects_screen {
class ProjectsFrameCreator;
}
namespace geometries_screen {
class GeometriesFrameCreator;
}
namespace models_screen {
class ModelsFrameCreator;
}
namespace visualisations_screen {
class VisualisationsFrameCreator;
}
namespace charts_screen {
class ChartsFrameCreator;
}
namespace objectives_screen {
class ObjectivesFrameCreator;
}
namespace hardware_screen {
class HardwareFrameCreator;
}
namespace settings_screen {
class SettingsFrameCreator;
}
namespace help_screen {
class HelpFrameCreator;
}

class MainWindow : public QMainWindow, private Ui_MainWindow {
  Q_OBJECT

 public:
  // The classes declared in the window's scope, one namespace per screen.
  using WarningPopupCreator = main_window::WarningPopupCreator;
  using ProjectsFrameCreator = projects_screen::ProjectsFrameCreator;
  using GeometriesFrameCreator = geometries_screen::GeometriesFrameCreator;
  using VisualisationsFrameCreator = visualisations_screen::VisualisationsFrameCreator;
  using ChartsFrameCreator = charts_screen::ChartsFrameCreator;
  using ObjectivesFrameCreator = objectives_screen::ObjectivesFrameCreator;
  using QueueFrameCreator = queue_screen::QueueFrameCreator;
  using SettingsFrameCreator = settings_screen::SettingsFrameCreator;
  using ModelsFrameCreator = models_screen::ModelsFrameCreator;
  using HardwareFrameCreator = hardware_screen::HardwareFrameCreator;
  using HelpFrameCreator = help_screen::HelpFrameCreator;

  // What the copy shortcut remembers for the paste.
  using SelectedObject =
      std::variant<std::monostate, std::shared_ptr<project::Project>,
                   std::shared_ptr<project::Analysis>, std::shared_ptr<geometry::Geometry>,
                   std::shared_ptr<geometry::Configuration>, std::shared_ptr<model::Model>,
                   std::shared_ptr<objectives::Objecti>>;

  // Builds the form, the ten screens, the menu connections and the shortcuts,
  // and fills the quote and the version.  Does not show the window.
  MainWindow();
  ~MainWindow() override;

  void keyboard_Ctrl_C();
  void keyboard_Ctrl_V();
  // Runs the help screen's search while the help screen is shown.
  void keyboard_Enter();
  // Marks `clicked_button` as the chosen one, shows its screen and refreshes
  // it.  Throws std::invalid_argument for a button that is not one of the ten.
  void menu_button_click(QPushButton *clicked_button);

  // The widgets of the form that the screens and the queue dispatcher reach.
  using Ui_MainWindow::ChartsButton;
  using Ui_MainWindow::GeometriesButton;
  using Ui_MainWindow::HardwareButton;
  using Ui_MainWindow::HelpButton;
  using Ui_MainWindow::MainFrame;
  using Ui_MainWindow::ModelsButton;
  using Ui_MainWindow::ObjectivesButton;
  using Ui_MainWindow::ProjectsButton;
  using Ui_MainWindow::QueueButton;
  using Ui_MainWindow::QuoteLabel;
  using Ui_MainWindow::SettingsButton;
  using Ui_MainWindow::versionLabel;
  using Ui_MainWindow::verticalLayout;
  using Ui_MainWindow::VisualisationsButton;

  // The frame verticalLayout shows: the start frame, then the MainFrame of the
  // screen chosen last.  A screen is shown exactly when this is its MainFrame.
  QWidget *current_frame = nullptr;

  std::unique_ptr<QueueFrameCreator> QueueFrame;
  std::unique_ptr<ProjectsFrameCreator> ProjectsFrame;
  std::unique_ptr<GeometriesFrameCreator> GeometriesFrame;
  std::unique_ptr<ModelsFrameCreator> ModelsFrame;
  std::unique_ptr<VisualisationsFrameCreator> VisualisationsFrame;
  std::unique_ptr<ChartsFrameCreator> ChartsFrame;
  std::unique_ptr<ObjectivesFrameCreator> ObjectivesFrame;
  std::unique_ptr<HardwareFrameCreator> HardwareFrame;
  std::unique_ptr<SettingsFrameCreator> SettingsFrame;
  std::unique_ptr<HelpFrameCreator> HelpFrame;

  QShortcut *shortcut_Ctrl_C = nullptr;
  QShortcut *shortcut_Ctrl_V = nullptr;
  QShortcut *shortcut_enter = nullptr;
  QShortcut *shortcut_enter2 = nullptr;

  SelectedObject selected_object;
  // The tree of the screen of the last copy made on a tree screen.
  QPointer<QTreeWidget> selected_tree;

  // The ten menu buttons in menu order.
  std::vector<QPushButton *> menu_buttons() const;

 private:
  // One handler per button; a failing switch or refresh is logged here, so
  // that no exception leaves the click.
  void menu_button_clicked(QPushButton *button);
};
