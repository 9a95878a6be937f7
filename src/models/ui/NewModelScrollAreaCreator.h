#pragma once
// The new-model form of the models screen: the model type, its inputs, the
// file imports and plots of the sub-editors, and the create button.  The checks,
// records, imports and the creation itself are the engine's (models/new_model.h,
// models/model_imports.h); this page reads its widgets into the engine's input
// and shows what the engine answers.
#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "models/new_model.h"
#include "ui_ModelsFrame_newModel.h"

namespace project {
class Project;
}
namespace plots {
class MplCanvas;
class NavigationToolbar;
}  // namespace plots

namespace models_screen {

class ModelsFrameCreator;

class NewModelScrollAreaCreator : public QWidget, public Ui_ModelsFrame_newModel {
  Q_OBJECT
 public:
  explicit NewModelScrollAreaCreator(ModelsFrameCreator *parent,
                                     std::shared_ptr<project::Project> project = nullptr);
  ~NewModelScrollAreaCreator() override;

  // Offers the types of the project's type and clears the name, the comments,
  // the imports and the computed data sets.
  void reset_to_blank();
  // Shows the frame of the current type only.
  void update_form();
  void new_model_create_button_click();

  // Sub-editors.  The *_file variants do the work of the button without the
  // file dialog; an unreadable file changes nothing and returns false.
  void import_button_click();
  bool import_airfoil_file(const QString &path);
  void load_coefs();
  bool load_coefs_file(const QString &path);
  void load_CPCT();
  bool load_CPCT_file(const QString &path);
  void conso_model_compute();
  void exchanger_model_compute();
  void recompute_exchanger_units() { exchanger_model_compute(); }
  void create_coefs_widgets();
  void remove_coefs_widgets(QList<QWidget *> row);
  void add_CPCT_line();
  void add_command_range();
  void remove_command_range(QList<QWidget *> row);
  void test_command_mix();
  void update_command_mixing_plot();

  // Column 5 and 6 of each table: `table` is one of "fixed", "cs", "cpct",
  // "fuel", "elec", "exchanger".
  void add_column(const QString &table);
  void remove_column(const QString &table, int column);

  // The widgets' content as the engine's input.
  models::NewModelInput read_inputs() const;

  ModelsFrameCreator *parent;  // the screen; not owned
  std::shared_ptr<project::Project> project;

  QList<QList<QWidget *>> coefs_widgets;  // delete button + 8 line edits per row
  int coefs_widgetsID = 5;
  QList<QList<QWidget *>> CPCT_lines;  // J, Cp, Ct line edits, then the remove button
  int CPCT_linesID = 0;
  // Per range: 0 remove button, 1-2 start texts, 3 end angle, 4-5 texts,
  // 6-10 coefficients and 11-15 offsets of pitch, yaw, roll, flaps, airbrake.
  QList<QList<QWidget *>> command_ranges;
  QIcon delete_icon;
  int fuel_columns = 4, elec_columns = 4, exchanger_columns = 4;
  int fixedpitch_columns = 4, constantspeed_columns = 4, customCPCT_columns = 4;
  std::optional<models::ConsumptionData> consomodel;
  std::optional<models::ExchangerData> exchangermodel;
  bool airfoilImport_ok = false;
  std::optional<QString> airfoil_data;
  std::vector<double> x_c_values, y_c_values;
  std::optional<Json> command_model;  // the law of the last test

  plots::MplCanvas *plotfuel = nullptr, *plotelec = nullptr, *plotairfoil = nullptr,
                   *plot_command_mix = nullptr, *plotex1 = nullptr, *plotex2 = nullptr;

 private:
  QString start_folder() const;
  void update_conso_plot();
  void update_airfoil_plot();
  void update_exchanger_plots(const models::ExchangerResult &fit);
  int &columns_of(const QString &table);
};

// The model types a project of `project_type` may hold, in the form's order.
QStringList model_types_for_project(const QString &project_type);

}  // namespace models_screen
