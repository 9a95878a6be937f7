// Nimbrel's entry point: the start-up steps in their fixed order, then the
// event loop.  Any error that escapes a step ends the program with status 1.
#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <exception>
#include <iostream>
#include <memory>

#include "app/startup.h"
#include "app/ui/Look.h"
#include "app/ui/MainWindow.h"
#include "core/AppState.h"
#include "core/Journex.h"
#include "core/pytext.h"
#include "core/utf8_ctype.h"
#include "platform/configuration.h"
#include "runs/queue_dispatcher.h"
#include "serialization/project_files.h"
#include "serialization/userdata_files.h"
#include "settings/settings_engine.h"

namespace {

int run_program(int &argc, char **argv) {
  // The program's folder holds its icons, manual, tutorials and case templates.
  const QString program_folder = startup::program_folder(QString::fromLocal8Bit(argv[0]));
  if (!QDir::setCurrent(program_folder))
    throw std::runtime_error("cannot enter the program folder " + program_folder.toStdString());

  auto logger = journex::Journexiguration::initialize_logger("__main__");
  const QString data_dir = QString::fromStdString(configuration::get_paths().at("data_path"));
  const Json &defaults = configuration::default_settings();
  const bool single_instance = defaults.at("single_instance").get<bool>();
  set_app(AppState::create(data_dir));
  AppState &state = app();

  logger->info("================== session start ====================");
  logger->info("{}", ("application data at :" + data_dir).toStdString());

  std::cout << "loading data..." << std::endl;

  std::unique_ptr<QLockFile> me;
  if (single_instance) {
    me = startup::take_single_instance_guard(data_dir);
    if (!me) {
      logger->error("Another Nimbrel is already running on this data directory.");
      std::cerr << startup::already_running_text(data_dir).toStdString() << std::endl;
      return 1;
    }
  }

  state.settings_dictionary = serialization::read_settings_json();
  state.refresh_delay = settings_engine::refresh_delay_from(state.settings_dictionary);
  logger->info("{}", ("refresh_delay used :" + pytext::repr(state.refresh_delay)).toStdString());
  const QString logs = QDir(data_dir).filePath(QStringLiteral("userdata/logs"));
  if (!QDir().mkpath(logs)) throw std::runtime_error("cannot create " + logs.toStdString());
  startup::set_scaling_environment(state.settings_dictionary);

  // Made before the saved data are read (still after the scaling variables):
  // the runs' status polls arm their timers while they are loaded.
  if (const QString why = startup::missing_display_reason(); !why.isEmpty())
    throw std::runtime_error(why.toStdString());
  QApplication application(argc, argv);
  // After QApplication, which applies the environment's locale: without one
  // (containers, ssh sessions, services) the C libraries could not handle the
  // UTF-8 file names Qt gives them.
  if (!utf8_ctype::set_for_process())
    logger->warn("no UTF-8 locale on this system: file names beyond ASCII cannot be archived");

  startup::install_run_hooks();
  startup::load_saved_data(state);
  state.manual_dict =
      startup::read_manual_index(QDir(program_folder).filePath(QStringLiteral("user_manual")));

  std::cout << "launching GUI...\n" << std::endl;
  logger->info("=== Starting GUI ===");

  main_window::set_application_look(application);
  main_window::build_queue_icons();
  std::unique_ptr<MainWindow> window = main_window::launch_main_window();

  // The queue dispatcher ticks on the GUI thread's event loop; its probes and
  // run starts are asynchronous.
  queue_dispatcher::QueueDispatcher dispatcher;
  dispatcher.save_runs = [](const QString &project_name, const run::RunList &runs) {
    serialization::update_runs_json_file(project_name, runs);
  };
  dispatcher.on_queue_button_state = [w = window.get()](queue_dispatcher::QueueButtonState s) {
    const auto &icons = main_window::queue_icons();
    switch (s) {
      case queue_dispatcher::QueueButtonState::active:
        w->QueueButton->setIcon(icons.icon_queue_active);
        break;
      case queue_dispatcher::QueueButtonState::desactivating:
        w->QueueButton->setIcon(icons.icon_queue_desactivating);
        break;
      default:
        w->QueueButton->setIcon(icons.icon_queue_inactive);
    }
  };
  dispatcher.start();

  const int status = application.exec();
  dispatcher.stop();
  // Pending polls belong to the runs; nothing may outlive the application.
  state.window = nullptr;
  window.reset();
  set_app(nullptr);
  return status;
}

}  // namespace

int main(int argc, char *argv[]) {
  try {
    return run_program(argc, argv);
  } catch (const std::exception &e) {
    std::cerr << "Nimbrel could not start: " << e.what() << std::endl;
    return 1;
  }
}
