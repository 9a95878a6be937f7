#pragma once
// The process-wide state of the program: the in-memory lists, the settings and
// the data directory.  Owned, read and changed on the GUI thread only; workers
// get copies.  Tests create a fresh one over a temporary data directory.
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Json.h"

class QObject;

namespace project {
class Project;
class Analysis;
}  // namespace project
namespace model {
class Model;
}
namespace geometry {
class Geometry;
class Configuration;
}  // namespace geometry
namespace run {
class Run;
}
namespace cluster {
class Computer;
}
namespace objectives {
class Objecti;
}

struct AppState {
  QString data_dir;          // configuration "data_path", fixed for the program's life
  double refresh_delay = 10; // seconds, the default setting run_status_refresh_delay
  Json settings_dictionary = Json::object();

  std::vector<std::shared_ptr<project::Project>> project_list;
  std::vector<std::shared_ptr<project::Analysis>> analysis_list;
  std::vector<std::shared_ptr<run::Run>> run_list;
  std::vector<std::shared_ptr<geometry::Geometry>> geometry_list;
  std::vector<std::shared_ptr<geometry::Configuration>> configuration_list;
  std::vector<std::shared_ptr<model::Model>> model_list;
  std::vector<std::shared_ptr<objectives::Objecti>> objectives_list;
  // A queued run and its queue position.
  std::vector<std::pair<std::shared_ptr<run::Run>, int>> queue_list;
  std::vector<std::shared_ptr<cluster::Computer>> computer_list;

  std::map<QString, QString> manual_dict;  // help key -> manual page
  QObject *window = nullptr;               // the main window, once built

  // A state over `data_dir` with the default settings and empty lists.
  static std::unique_ptr<AppState> create(const QString &data_dir);
};

// The program's state.  Created on first use from the configuration's paths.
AppState &app();
// Replaces the program's state (start-up, tests); returns the old one.
std::unique_ptr<AppState> set_app(std::unique_ptr<AppState> state);
