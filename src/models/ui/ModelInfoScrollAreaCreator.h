#pragma once
// The models screen's model page: type, comments, users and lock of one model,
// and the frame of its type with its values in the chosen units and its plots.
#include <QIcon>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui_ModelsFrame_modelInfo.h"

namespace model {
class Model;
}
namespace morvix {
class PowerModelDataSet;
class ConsumptionModelDataSet;
class Command_mixing;
}  // namespace morvix
namespace widget_builders {
class ExchangerModelDataSet;
}
namespace plots {
class MplCanvas;
class NavigationToolbar;
}  // namespace plots
namespace models {
struct PlotFigure;
}

namespace models_screen {

class ModelsFrameCreator;
class EditModelPopupCreator;
class DeleteModelPopupCreator;

class ModelInfoScrollAreaCreator : public QWidget, private Ui_ModelsFrame_modelInfo {
  Q_OBJECT

 public:
  explicit ModelInfoScrollAreaCreator(ModelsFrameCreator *parent,
                                      std::shared_ptr<model::Model> model = nullptr);
  ~ModelInfoScrollAreaCreator() override;

  // The page's top frame, which the screen shows in its right-hand area.
  using Ui_ModelsFrame_modelInfo::gridLayout_range;
  using Ui_ModelsFrame_modelInfo::infoFrame;

  // Brings the page into line with `model`; safe at any time, also without a
  // model.  A failure stops the refresh where it happened and is shown on the
  // page (errorLabel) and logged.
  void force_refresh();

  // Unit conversions of the power frames: each works on the frame of the shown
  // model's type and reads that frame's own unit box.
  void convert_power();
  void convert_powerloss();
  void convert_pDiam();
  void convert_pVel();
  void convert_powertable();
  void update_exchanger_units();
  void update_conso_units();
  // Plots.
  void update_plot_1(const QString &value);
  void update_plot_1CS(const QString &value);
  void update_plot_1CPCT(const QString &value);
  void update_exchanger_plots();
  void update_conso_plot();
  void test_command_mix();
  void update_command_mixing_plot();
  // Buttons.
  void edit_button_click();
  void delete_button_click();
  // Deletes `model` unless something uses it now (the reason is returned,
  // "" when deleted); then rebuilds the tree and shows the blank page.
  QString delete_model();

  ModelsFrameCreator *parent;  // the screen; not owned
  std::shared_ptr<model::Model> model;
  QIcon delete_icon;

  std::unique_ptr<morvix::PowerModelDataSet> dataset;
  std::unique_ptr<widget_builders::ExchangerModelDataSet> exchangermodel;
  std::unique_ptr<morvix::ConsumptionModelDataSet> consomodel;
  std::unique_ptr<morvix::Command_mixing> commixmodel;

  plots::MplCanvas *plot1, *CSplot1, *CPCTplot1, *plotfuel, *plotelec, *plotex1, *plotex2,
      *plotairfoil, *plot_command_mix;
  plots::NavigationToolbar *plot1_toolbar, *CSplot1_toolbar, *CPCTplot1_toolbar, *plotfuel_toolbar,
      *plotelec_toolbar, *plotex1_toolbar, *plotex2_toolbar, *plotairfoil_toolbar,
      *plot_command_mix_toolbar;
  QWidget *plot_command_mix_Widget = nullptr;

  std::vector<std::vector<QWidget *>> CPCTwidgets;     // J, Cp, Ct, efficiency labels
  std::vector<std::vector<QWidget *>> command_ranges;  // rows of models_add_command_range
  int command_ranges_ID = 2;                           // grid row of the next range row

  std::unique_ptr<EditModelPopupCreator> edit_popup;
  std::unique_ptr<DeleteModelPopupCreator> delete_popup;

 private:
  void refresh_steps();
  // The frame prefix of the shown model's power type ("", "CS", "CPCT").
  std::optional<QString> power_prefix() const;
  void power_branch(const QString &prefix);
  void exchanger_branch();
  void consumption_branch(bool fuel);
  void airfoil_branch();
  void coefficients_branch();
  void command_mixing_branch();
  void draw_propeller_plot(plots::MplCanvas *canvas, const QString &value);
  void show_error(const QString &text);
  // Runs a slot's work; a failure is logged and shown, never passed to Qt.
  void guarded(const char *what, const std::function<void()> &work);
  plots::NavigationToolbar *add_canvas(plots::MplCanvas *canvas, QBoxLayout *layout,
                                       QWidget *placeholder);
};

// The row builder of the command-mixing grid: appends one row of sixteen
// widgets to page->command_ranges at grid row command_ranges_ID (then moved
// on): range caption, caption, start angle, end angle, "°", a delete button,
// the five coefficients and the five offsets.  `editable` makes the values
// line edits (forms), else read-only labels.
void models_add_command_range(ModelInfoScrollAreaCreator *page, bool editable);

// Draws a computed plot on a canvas: axis titles, clear, then the series.
void draw_plot(plots::MplCanvas *canvas, const models::PlotFigure &figure);

}  // namespace models_screen
