/*
 * Shows one stored model on a page: its type, comments and uses, and the frame of its type with
 * values in the chosen units and plots drawn from data sets built from the model. The constructor
 * sets up boxes, canvases and connections once and shows nothing of the model; force_refresh then
 * clears the former state, settles whether editing and deleting are allowed, and runs the branch
 * of the type. Later changes in the unit and plot boxes run the convert and update methods, which
 * start again from the stored values. A deletion comes back through delete_model, which drops the
 * model and blanks the parent's frame.
 */
#include "models/ui/ModelInfoScrollAreaCreator.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <stdexcept>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Model.h"
#include "core/dorlent.h"
#include "models/model_page_texts.h"
#include "models/model_usage.h"
#include "models/models_log.h"
#include "models/ui/DeleteModelPopupCreator.h"
#include "models/ui/EditModelPopupCreator.h"
#include "models/ui/ModelsFrameCreator.h"
#include "models/ui/screen_helpers.h"
#include "morvix/Command_mixing.h"
#include "morvix/ConsumptionModelDataSet.h"
#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"
#include "platform/configuration.h"
#include "platform/widget_builders.h"
#include "plots/MplCanvas.h"
#include "plots/NavigationToolbar.h"

namespace models_screen {

using models::log_debug;
using models::log_error;

namespace {

// Compared letter by letter with model->type in refresh_steps and power_prefix: a text that
// differs from the stored type would leave such a model without its frame.
const char *fixed_pitch = "Power model (fixed pitch propeller)";
const char *constant_speed = "Power model (constant speed propeller)";
const char *custom_coefficients = "Power model (custom coefficients)";
const char *row_style = "background-color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu Mono\";";

// A key that is absent or holds something other than a text gives an empty string, so a wrong
// settings entry does not stop the page from being built.
QString setting_text(const char *key) {
  const Json &settings = app().settings_dictionary;
  if (!settings.contains(key) || !settings[key].is_string()) return QString();
  return QString::fromStdString(settings[key].get<std::string>());
}

// On a box that is not editable, setCurrentText ignores a text missing from the list, so an
// unknown or empty choice leaves the first item selected.
void fill(QComboBox *box, const QStringList &items, const QString &choice) {
  box->addItems(items);
  box->setCurrentText(choice);
}

const QStringList power_units{"HP", "kW"};
const QStringList length_units{"mm", "m", "in", "ft"};
const QStringList velocity_units{"m/s", "kph", "mph", "kn", "ft/min"};

QString what(const std::exception &e) {
  return QString::fromStdString(e.what());
}

}  // namespace

// Replaces what the canvas showed: the old plots are cleared, then each series goes in as separate
// markers or as a line, depending on its points flag.
void draw_plot(plots::MplCanvas *canvas, const models::PlotFigure &figure) {
  canvas->ylabel = figure.ylabel;
  canvas->xlabel = figure.xlabel;
  canvas->clear_plots();
  for (const auto &s : figure.series) {
    if (s.points)
      canvas->add_points(s.x, s.y, {s.marker, s.color, s.label});
    else
      canvas->add_curve(s.x, s.y, {s.color, {}, s.label});
  }
}

ModelInfoScrollAreaCreator::ModelInfoScrollAreaCreator(ModelsFrameCreator *parent_,
                                                       std::shared_ptr<model::Model> model_)
    : QWidget(nullptr), parent(parent_), model(std::move(model_)) {
  // The unit boxes are filled before their signals are connected, so setting the defaults starts
  // no conversion. The propeller plot boxes are connected earlier and filled on each refresh, so
  // their filling does run the plot slots.
  setupUi(this);
  errorLabel->hide();
  warningLabel->hide();
  CSwarningLabel->hide();
  for (QComboBox *box : {plotComboBox,
                         PowerRPMUnitsComboBox,
                         pDiamComboBox,
                         altiPowComboBox,
                         ratedpowerComboBox,
                         pVelComboBox,
                         fuelflowUnitsComboBox,
                         ConsoElecUnitsComboBox,
                         CSpDiamComboBox,
                         CSplotComboBox,
                         CSpVelComboBox,
                         CSratedpowerComboBox,
                         CSPowerRPMUnitsComboBox,
                         CSaltiPowComboBox,
                         CPCTpDiamComboBox,
                         CPCTplotComboBox,
                         CPCTratedpowerComboBox,
                         CPCTaltiPowComboBox,
                         CPCTPowerRPMUnitsComboBox,
                         velUnitsComboBox,
                         commandplotComboBox})
    WheelBlocker::install_on(box);

  const auto &icons = configuration::icons();
  // Without a "delete" entry the icon stays empty, and the buttons of the range rows are made
  // without a picture.
  if (const auto it = icons.find("delete"); it != icons.end())
    delete_icon.addFile(QString::fromStdString(it->second), QSize(), QIcon::Normal, QIcon::On);

  const QString unit_power = setting_text("default_unit_power");
  const QString unit_length = setting_text("default_unit_length");
  const QString unit_velocity = setting_text("default_unit_velocity");
  // The answer holds the electric unit at index 0 and the fuel unit at index 1, hence the crossed
  // order of the two fills below.
  const auto conso_units = models::consumption_units(unit_power, setting_text("default_unit_mass"));
  fill(fuelflowUnitsComboBox, {"lbs/hr/HP", "kg/hr/HP", "lbs/hr/kW", "kg/hr/kW"}, conso_units[1]);
  fill(ConsoElecUnitsComboBox, {"A/HP", "A/kW"}, conso_units[0]);

  // Fixed pitch.
  for (QComboBox *box : {ratedpowerComboBox, altiPowComboBox, PowerRPMUnitsComboBox})
    fill(box, power_units, unit_power);
  fill(pDiamComboBox, length_units, unit_length);
  fill(pVelComboBox, velocity_units, unit_velocity);
  plot1 = new plots::MplCanvas(plotWidget, {.legend = true, .width = 10, .height = 6, .dpi = 100});
  plot1_toolbar = add_canvas(plot1, horizontalLayout_3, tmplabel);
  connect(plotComboBox, &QComboBox::currentTextChanged, this,
          [this](const QString &v) { guarded("plot", [&] { update_plot_1(v); }); });
  // Constant speed.
  for (QComboBox *box : {CSratedpowerComboBox, CSaltiPowComboBox, CSPowerRPMUnitsComboBox})
    fill(box, power_units, unit_power);
  fill(CSpDiamComboBox, length_units, unit_length);
  fill(CSpVelComboBox, velocity_units, unit_velocity);
  CSplot1 =
      new plots::MplCanvas(CSplotWidget, {.legend = true, .width = 10, .height = 6, .dpi = 100});
  CSplot1_toolbar = add_canvas(CSplot1, horizontalLayout_5, CStmplabel);
  connect(CSplotComboBox, &QComboBox::currentTextChanged, this,
          [this](const QString &v) { guarded("plot", [&] { update_plot_1CS(v); }); });
  // Custom coefficients.
  for (QComboBox *box : {CPCTratedpowerComboBox, CPCTaltiPowComboBox, CPCTPowerRPMUnitsComboBox})
    fill(box, power_units, unit_power);
  fill(CPCTpDiamComboBox, length_units, unit_length);
  CPCTplot1 =
      new plots::MplCanvas(CPCTplotWidget, {.legend = true, .width = 10, .height = 6, .dpi = 100});
  // No placeholder for this toolbar, so add_canvas inserts it at the front of the layout.
  CPCTplot1_toolbar = add_canvas(CPCTplot1, horizontalLayout_6, nullptr);
  connect(CPCTplotComboBox, &QComboBox::currentTextChanged, this,
          [this](const QString &v) { guarded("plot", [&] { update_plot_1CPCT(v); }); });
  CPCTwidgets.clear();
  // Exchanger velocity.
  fill(velUnitsComboBox, velocity_units, unit_velocity);

  plotfuel = new plots::MplCanvas(ConsoFuelplotWidget1, {.width = 8.5, .height = 3.4, .dpi = 100});
  plotfuel_toolbar = add_canvas(plotfuel, horizontalLayout1_3, ConsoFueltmplabel1);
  plotelec = new plots::MplCanvas(ConsoElecplotWidget1, {.width = 8.5, .height = 3.4, .dpi = 100});
  plotelec_toolbar = add_canvas(plotelec, horizontalLayout1_4, ConsoElectmplabel1);
  plotex1 = new plots::MplCanvas(plotWidget1, {.width = 6, .height = 2.6, .dpi = 100});
  plotex1_toolbar = add_canvas(plotex1, horizontalLayout1, tmplabel1);
  plotex2 = new plots::MplCanvas(plotWidget2, {.width = 6, .height = 2.6, .dpi = 100});
  plotex2_toolbar = add_canvas(plotex2, horizontalLayout2, tmplabel2);
  plotairfoil = new plots::MplCanvas(plotWidget3, {.width = 15, .height = 4, .dpi = 100});
  plotairfoil_toolbar = add_canvas(plotairfoil, horizontalLayout3, tmplabel3);

  // Command mixing.
  tmpcommandCoefLabel_2->hide();
  tmppcommandOffsetLabel_2->hide();
  command_ranges.clear();
  // The grid row of the next range: the first range goes to row 2, the second to row 3.
  // models_add_command_range raises it by one for each row.
  command_ranges_ID = 2;
  for (const auto &axis : models::command_axes()) commandplotComboBox->addItem(axis.combo_text);
  plot_command_mix_Widget = new QWidget(CommandplotFrame);
  plot_command_mix_Widget->setObjectName("plot_command_mix_Widget");
  // Equal minimum and maximum fix the size at 900 by 340, which is the canvas's 9 by 3.4 times its
  // dpi of 100.
  plot_command_mix_Widget->setMinimumSize(900, 340);
  plot_command_mix_Widget->setMaximumSize(900, 340);
  // replaceWidget returns the layout item of the old widget and passes its ownership to the
  // caller, hence the delete. The old widget itself lives on outside the layout and is hidden
  // next.
  delete verticalLayout_complot->replaceWidget(commandplotWidget, plot_command_mix_Widget);
  commandplotWidget->hide();
  plot_command_mix = new plots::MplCanvas(plot_command_mix_Widget,
                                          {.legend = true, .width = 9, .height = 3.4, .dpi = 100});
  plot_command_mix_toolbar =
      add_canvas(plot_command_mix, horizontalLayout_complot, tmpcommandlabel);
  tmpcommandlabel->hide();

  connect(velUnitsComboBox, &QComboBox::currentTextChanged, this,
          [this] { guarded("unit change", [&] { update_exchanger_units(); }); });
  // Turns a method without arguments into a slot: the signal's text is dropped, and the method
  // reads the box itself. The returned lambda copies the method pointer because it outlives this
  // constructor.
  const auto unit_slot = [this](void (ModelInfoScrollAreaCreator::*method)()) {
    return [this, method] { guarded("unit change", [&] { (this->*method)(); }); };
  };
  using Self = ModelInfoScrollAreaCreator;
  // The three boxes share one slot. The method finds its box through power_prefix, so it reads the
  // one that belongs to the model's type whichever box sent the signal. The groups below work the
  // same way.
  for (QComboBox *box : {altiPowComboBox, CSaltiPowComboBox, CPCTaltiPowComboBox})
    connect(box, &QComboBox::currentTextChanged, this, unit_slot(&Self::convert_powerloss));
  for (QComboBox *box : {ratedpowerComboBox, CSratedpowerComboBox, CPCTratedpowerComboBox})
    connect(box, &QComboBox::currentTextChanged, this, unit_slot(&Self::convert_power));
  for (QComboBox *box : {PowerRPMUnitsComboBox, CSPowerRPMUnitsComboBox, CPCTPowerRPMUnitsComboBox})
    connect(box, &QComboBox::currentTextChanged, this, unit_slot(&Self::convert_powertable));
  for (QComboBox *box : {pDiamComboBox, CSpDiamComboBox, CPCTpDiamComboBox})
    connect(box, &QComboBox::currentTextChanged, this, unit_slot(&Self::convert_pDiam));
  for (QComboBox *box : {pVelComboBox, CSpVelComboBox})
    connect(box, &QComboBox::currentTextChanged, this, unit_slot(&Self::convert_pVel));
  for (QComboBox *box : {fuelflowUnitsComboBox, ConsoElecUnitsComboBox})
    connect(box, &QComboBox::currentTextChanged, this, unit_slot(&Self::update_conso_units));
  connect(commandTestButton, &QPushButton::clicked, this, [this] { test_command_mix(); });
  connect(commandplotComboBox, &QComboBox::currentTextChanged, this,
          unit_slot(&Self::update_command_mixing_plot));
  connect(deleteButton, &QPushButton::clicked, this, [this] { delete_button_click(); });
  connect(editButton, &QPushButton::clicked, this, [this] { edit_button_click(); });
}

ModelInfoScrollAreaCreator::~ModelInfoScrollAreaCreator() = default;

plots::NavigationToolbar *ModelInfoScrollAreaCreator::add_canvas(plots::MplCanvas *canvas,
                                                                 QBoxLayout *layout,
                                                                 QWidget *placeholder) {
  // Qt's parent chain owns the toolbar; the returned pointer serves to reach it and must not be
  // deleted by the caller.
  auto *toolbar = new plots::NavigationToolbar(canvas, this);
  // Dark page: the toolbar brings its own light ground for its black texts.
  toolbar->setStyleSheet("color:Black;\nbackground-color: rgb(238, 238, 236);");
  if (placeholder) {
    // The delete frees the layout item that replaceWidget hands back, not the placeholder, which
    // stays alive.
    delete layout->replaceWidget(placeholder, toolbar);
    // A placeholder left visible outside the layout would sit over the page.
    placeholder->hide();
  } else {
    layout->insertWidget(0, toolbar);
  }
  return toolbar;
}

// Runs the work of a slot and turns an exception into a log line and a text on the page, since Qt
// does not support exceptions that leave a slot. With the action "plot" the user reads "The plot
// failed: " and the reason. Nothing is rolled back: labels set before the throw keep their new
// text.
void ModelInfoScrollAreaCreator::guarded(const char *action, const std::function<void()> &work) {
  try {
    work();
  } catch (const std::exception &e) {
    log_error(QString("model page ") + action + " failed: " + what(e));
    show_error(QString("The ") + action + " failed: " + what(e));
  }
}

void ModelInfoScrollAreaCreator::show_error(const QString &text) {
  errorLabel->setText(text);
  errorLabel->show();
}

// --- Refresh -----------------------------------------------------------------

void ModelInfoScrollAreaCreator::force_refresh() {
  // A step that throws ends the refresh where it stands, and what was filled so far stays on view.
  // The use check comes before the branches of the types, so the edit and delete buttons already
  // have their proper state when a branch stops on bad data.
  try {
    // Hidden before the steps and not after them: a guarded slot that runs during the refresh may
    // put up an error of its own, and that one must stay.
    errorLabel->hide();
    refresh_steps();
  } catch (const std::exception &e) {
    const QString name = model ? model->parent_project_name + "/" + model->name : QString();
    log_error("the model page could not show " + name + ": " + what(e));
    show_error(
        "This model could not be shown completely: its stored data are incomplete or "
        "invalid (" +
        what(e) + ").");
  }
}

// The order is fixed: first the remains of the former model go, then the use check sets the lock,
// and last the frame of the type is shown and filled.
void ModelInfoScrollAreaCreator::refresh_steps() {
  // Dropped before the plot box is cleared: clearing it can emit currentTextChanged, and the plot
  // slot then finds no data set and returns instead of drawing the former model.
  dataset.reset();
  plotComboBox->clear();
  exchangermodel.reset();
  consomodel.reset();
  commixmodel.reset();
  plot_command_mix->clear_plots();
  propPitchLabel->setText("");
  CSpropPitchLabel->setText("");
  CPCTpropPitchLabel->setText("");
  for (const auto &row : command_ranges)
    for (QWidget *w : row) {
      // deleteLater keeps the widget alive until control is back in the event loop, so it leaves
      // the grid and is hidden at once; otherwise it could cover the new rows until then.
      gridLayout_range->removeWidget(w);
      w->hide();
      w->deleteLater();
    }
  // Emptied together with the reset of command_ranges_ID, since the range number comes from the
  // list's size and the grid row from the counter.
  command_ranges.clear();
  command_ranges_ID = 2;
  for (const auto &row : CPCTwidgets)
    for (QWidget *w : row) {
      gridLayout_CPCT->removeWidget(w);
      w->hide();
      w->deleteLater();
    }
  CPCTwidgets.clear();
  // Without a model the refresh ends with the clearing; the lines below read through the pointer.
  if (!model) return;

  typeLabelParam->setText(model->type);
  commentsTextBrowser->setText(model->comments);
  usedInFrame->show();

  // Until the search has ended the model counts as used: a search that fails
  // must not leave the buttons of a used model enabled.
  const QString unknown_use =
      tr("The uses of this model could not be checked: it cannot be edited or deleted.");
  for (QPushButton *b : {editButton, deleteButton}) {
    b->setEnabled(false);
    b->setToolTip(unknown_use);
  }
  model->locked = true;
  statusLabelParam->setText("Locked");
  usedInParamLabel->setText("");
  const models::ModelUsage usage = models::find_model_usage(app(), *model);
  // The flag follows the uses found in this refresh, whatever it held before, so a model whose
  // last user is gone becomes unlocked here.
  model->locked = usage.used();
  usedInParamLabel->setText(usage.text());
  statusLabelParam->setText(model->locked ? "Locked" : "Unlocked");
  const QString tip = model->locked ? tr("This model is used by %1: it cannot be edited or deleted "
                                         "while they use it.")
                                          .arg(usage.text())
                                    : QString();
  editButton->setEnabled(!model->locked);
  deleteButton->setEnabled(!model->locked);
  editButton->setToolTip(model->locked ? tip : tr("Edit this model"));
  deleteButton->setToolTip(model->locked ? tip : tr("Delete this model"));

  // Hiding every type's frame first leaves room for just the one that fits. An empty address line
  // returns before one is shown, and a type that matches no branch shows none either.
  for (QFrame *f : {powerFrame, CSpowerFrame, CPCTpowerFrame, exchangersFrame, AirfoilFrame,
                    expCoefsFrame, ConsoFuelFrame, ConsoElecFrame, commandFrame})
    f->hide();
  const QString address = models::address_line(*model);
  if (address.isEmpty()) return;
  const QString &type = model->type;
  // In each case the frame and the address go up before the branch runs, so a branch that throws
  // leaves the part it has filled visible along with the error.
  if (type == fixed_pitch) {
    powerFrame->show();
    adressLabel->setText(address);
    power_branch("");
  } else if (type == constant_speed) {
    CSpowerFrame->show();
    adressLabel->setText(address);
    power_branch("CS");
  } else if (type == custom_coefficients) {
    CPCTpowerFrame->show();
    adressLabel->setText(address);
    power_branch("CPCT");
  } else if (type == "Exchanger model") {
    exchangersFrame->show();
    adressLabel->setText(address);
    exchanger_branch();
  } else if (type == "Airfoil model") {
    AirfoilFrame->show();
    adressLabel->setText(address);
    airfoil_branch();
  } else if (type == "Aero. Coef. model") {
    expCoefsFrame->show();
    adressLabel->setText(address);
    coefficients_branch();
  } else if (type == "Fuel consumption model") {
    ConsoFuelFrame->show();
    adressLabel->setText(address);
    consumption_branch(true);
  } else if (type == "Electricity consumption model") {
    ConsoElecFrame->show();
    adressLabel->setText(address);
    consumption_branch(false);
  } else if (type == "Command mixing model") {
    commandFrame->show();
    adressLabel->setText(address);
    command_mixing_branch();
  }
}

// Gives the prefix that the widgets of a propeller type carry in their object names:
// "altiPowComboBox" for fixed pitch is "CSaltiPowComboBox" for constant speed and
// "CPCTaltiPowComboBox" for custom coefficients. An empty prefix is a valid answer, which is why
// other types and a missing model give nullopt and not an empty string.
std::optional<QString> ModelInfoScrollAreaCreator::power_prefix() const {
  if (!model) return std::nullopt;
  if (model->type == fixed_pitch) return QString();
  if (model->type == constant_speed) return QStringLiteral("CS");
  if (model->type == custom_coefficients) return QStringLiteral("CPCT");
  return std::nullopt;
}

// Fills the frame of one propeller type, finding widgets by the prefix p plus a common name.
// Single values come first, then the data set with its plot box and pitch text, then the
// full-throttle table, and the plot last. p must agree with the model's type, because the convert
// methods take their prefix from power_prefix and not from here.
void ModelInfoScrollAreaCreator::power_branch(const QString &p) {
  const Json &pd = model->param_dict;
  // A name built from text can fail only at run time. The throw makes force_refresh report which
  // label is absent, where a null pointer would end the program.
  auto label = [this](const QString &name) {
    auto *l = infoFrame->findChild<QLabel *>(name);
    if (!l) throw std::logic_error("no label " + name.toStdString());
    return l;
  };
  convert_power();
  convert_powerloss();
  label(p + "engineRPMLabelParam")->setText(models::stored_text(pd.at("RPM-max")));
  // For the custom type the efficiencies are listed row by row further down, and convert_pVel
  // would return at once, so these four lines serve the other two types.
  if (p != "CPCT") {
    label(p + "engineRPMarLabelParam")->setText(models::stored_text(pd.at("RPM-ideal")));
    label(p + "effCLabelParam")->setText(models::stored_text(pd.at("global_eff_coef")));
    convert_pDiam();
    convert_pVel();
  } else {
    convert_pDiam();
  }
  QComboBox *plot_box =
      p.isEmpty() ? plotComboBox : (p == "CS" ? CSplotComboBox : CPCTplotComboBox);
  // Clearing, adding and choosing can each change the current text and so run the plot slot. With
  // a data set in place the slot draws; without one it does nothing.
  auto fill_plot_box = [plot_box] {
    plot_box->clear();
    plot_box->addItems(models::propeller_plot_kinds());
    plot_box->setCurrentText("Propeller efficiency");
  };
  if (p == "CPCT") {
    const auto J = pd.at("J_values");
    const auto Cp = pd.at("Cp_values");
    const auto Ct = pd.at("Ct_values");
    // J sets the number of rows. Cp and Ct must be at least as long: at throws on an absent entry,
    // and force_refresh then reports the model as incomplete.
    for (std::size_t i = 0; i < J.size(); ++i) {
      // Row 0 and column 0 of the grid are left free: entry 0 goes to row 1, columns 1 to 4, in
      // cells named "JLabel1", "CpLabel1", "CtLabel1" and "EffLabel1".
      const int r = int(i) + 1;
      // The fourth column is computed from the row's J, Cp and Ct rather than read from the
      // record.
      const double eff = models::table_efficiency(J.at(i).get<double>(), Cp.at(i).get<double>(),
                                                  Ct.at(i).get<double>());
      const std::array<std::pair<const char *, QString>, 4> cells{
          {{"JLabel", models::stored_text(J.at(i))},
           {"CpLabel", models::stored_text(Cp.at(i))},
           {"CtLabel", models::stored_text(Ct.at(i))},
           {"EffLabel", models::plain_text(eff)}}};
      std::vector<QWidget *> row;
      for (std::size_t c = 0; c < 4; ++c) {
        auto *cell = new QLabel(customCPCTFrame);
        cell->setObjectName(cells[c].first + QString::number(r));
        cell->setMinimumSize(150, 30);
        cell->setMaximumSize(250, 30);
        cell->setStyleSheet(row_style);
        cell->setText(cells[c].second);
        gridLayout_CPCT->addWidget(cell, r, int(c) + 1, 1, 1);
        row.push_back(cell);
      }
      // Kept so that the next refresh can find these cells and remove them from the grid.
      CPCTwidgets.push_back(std::move(row));
    }
    dataset = morvix::make_power_model(*model);
    fill_plot_box();
    // Relies on make_power_model answering with the class that belongs to the type this branch was
    // chosen for; the casts of the other two types do the same.
    const auto *d = dynamic_cast<const morvix::PowerModelCustomCPCTDataSet *>(dataset.get());
    CPCTpropPitchLabel->setText(
        models::fixed_pitch_text(d->twist, d->advance_ratio_at_max_eff, d->propeller_diameter));
  } else {
    // Filled while dataset is still null, so the signals draw nothing yet; the call at the end of
    // the method draws the chosen plot.
    fill_plot_box();
    dataset = morvix::make_power_model(*model);
    if (p.isEmpty()) {
      const auto *d = dynamic_cast<const morvix::PowerModelFixedPitchDataSet *>(dataset.get());
      // Setting the visibility from the test, in both directions, also removes a warning left by
      // the model shown before.
      warningLabel->setVisible(models::fixed_pitch_twist_warning(d->twist));
      propPitchLabel->setText(
          models::fixed_pitch_text(d->twist, d->advance_ratio_at_max_eff, d->propeller_diameter));
    } else {
      const auto *d = dynamic_cast<const morvix::PowerModelConstantSpeedDataSet *>(dataset.get());
      CSwarningLabel->setVisible(models::constant_speed_twist_warning(d->twist_1, d->twist_2));
      CSpropPitchLabel->setText(
          models::constant_speed_text(d->twist_1, d->twist_2, d->advance_ratio_at_V_1,
                                      d->advance_ratio_at_V_2, d->propeller_diameter));
    }
  }
  // Each table row holds the speed at index 0, shown here, and the power at index 1, shown by
  // convert_powertable. An empty table hides the frame. Otherwise four rows are required, as at
  // throws without them, while the fifth and sixth are optional: a table of five rows fills label
  // 5 and blanks label 6.
  const Json &table = pd.at("full_throttle_power_table");
  QFrame *rpm_frame = infoFrame->findChild<QFrame *>(p + "powerRPMframe");
  if (table.empty()) {
    rpm_frame->hide();
  } else {
    rpm_frame->show();
    convert_powertable();
    for (std::size_t i = 0; i < 4; ++i)
      label(p + "Label_RPM_" + QString::number(i + 1))
          ->setText(models::stored_text(table.at(i).at(0)));
    label(p + "Label_RPM_5")
        ->setText(table.size() > 4 ? models::stored_text(table.at(4).at(0)) : "");
    label(p + "Label_RPM_6")
        ->setText(table.size() > 5 ? models::stored_text(table.at(5).at(0)) : "");
  }
  // Drawn explicitly, because the box may have sent its last signal before the data set existed.
  if (p.isEmpty())
    update_plot_1(plotComboBox->currentText());
  else if (p == "CS")
    update_plot_1CS(CSplotComboBox->currentText());
  else
    update_plot_1CPCT(CPCTplotComboBox->currentText());
}

void ModelInfoScrollAreaCreator::exchanger_branch() {
  const Json &pd = model->param_dict;
  // Must be in place before update_exchanger_plots, which returns without drawing when there is no
  // data set.
  exchangermodel = std::make_unique<widget_builders::ExchangerModelDataSet>(
      models::stored_numbers(pd, "velocity_values"),
      models::stored_numbers(pd, "press_drop_values"),
      models::stored_numbers(pd, "heat_exch_values"));
  update_exchanger_plots();
  // Fills the velocity labels, which depend on the unit box; the loop below fills the two other
  // rows, which are shown as stored.
  update_exchanger_units();
  for (const auto &[key, prefix] :
       {std::pair{"press_drop_values", "label_p"}, std::pair{"heat_exch_values", "label_h"}}) {
    const Json &values = pd.at(key);
    for (std::size_t i = 0; i < 6; ++i) {
      auto *l = infoFrame->findChild<QLabel *>(prefix + QString::number(i + 1));
      // The first four values are read without a size test, so at throws when one is absent. The
      // last two may be missing: with five values, label 5 is filled and label 6 blanked.
      if (i < 4 || values.size() > i)
        l->setText(models::stored_text(values.at(i)));
      else
        l->setText("");
    }
  }
}

void ModelInfoScrollAreaCreator::consumption_branch(bool fuel) {
  // Built before update_conso_units, because that method ends by drawing the plot from this data
  // set.
  consomodel = std::make_unique<morvix::ConsumptionModelDataSet>(
      morvix::ConsumptionModelDataSet::from_param_dict(model->param_dict));
  update_conso_units();
  if (!fuel) return;
  const Json &speeds = model->param_dict.at("RPM_values");
  for (std::size_t i = 0; i < 6; ++i) {
    auto *l = infoFrame->findChild<QLabel *>("fuelPowerLabel_" + QString::number(i + 1));
    l->setText(i < 4 || speeds.size() > i ? models::stored_text(speeds.at(i)) : QString());
  }
}

void ModelInfoScrollAreaCreator::airfoil_branch() {
  const Json &data = model->param_dict.at("airfoil_data");
  // Tested before the text is taken out, so that the error shown on the page names the field.
  if (!data.is_string()) throw std::invalid_argument("airfoil_data is not a text");
  const auto points = models::parse_airfoil_data(QString::fromStdString(data.get<std::string>()));
  plotairfoil->ylabel = "y/c";
  plotairfoil->xlabel = "x/c";
  plotairfoil->clear_plots();
  plotairfoil->add_curve(points.x, points.y, {"blue", {}, "Airfoil shape"});
  // Equal scales on both axes keep the profile's proportions on a canvas that is much wider than
  // it is high.
  plotairfoil->axes.set_aspect("equal");
  airfoilLabel->setText(models::airfoil_count_text(points.x.size()));
}

void ModelInfoScrollAreaCreator::coefficients_branch() {
  const Json &data = model->param_dict.at("data");
  // clear removes the cells and the header texts but keeps the table's size, so the headers are
  // set again for each model. The column count comes before them, since labels are set just for
  // columns that exist.
  coefTableWidget->clear();
  coefTableWidget->setColumnCount(8);
  coefTableWidget->setHorizontalHeaderLabels(
      {"Angle of attack (°)", "Angle of sideslip (°)", "CD", "CY", "CL", "Cl", "Cm", "Cn"});
  coefTableWidget->setRowCount(int(data.size()));
  for (std::size_t r = 0; r < data.size(); ++r) {
    // Each stored row must hold its numbers in the order of the headers above; at throws on a row
    // with fewer than eight.
    for (std::size_t c = 0; c < 8; ++c) {
      // setItem passes the cell to the table, which deletes it at the next clear.
      auto *cell = new QTableWidgetItem(models::coefficient_cell_text(data.at(r).at(c)));
      cell->setTextAlignment(Qt::AlignCenter);
      coefTableWidget->setItem(int(r), int(c), cell);
    }
  }
  coefTableWidget->setRowCount(int(data.size()));
  for (int c = 0; c < 8; ++c)
    coefTableWidget->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void ModelInfoScrollAreaCreator::command_mixing_branch() {
  const Json &values = model->param_dict.at("command_mixing_values");
  // The law is built from the whole list before the rows are made, so if its constructor throws,
  // no range row has been added yet.
  commixmodel = std::make_unique<morvix::Command_mixing>(values);
  for (const auto &range : values) {
    models_add_command_range(this, false);
    // The row just added by the call above. The reference holds for this turn of the loop only:
    // the next call appends to command_ranges and may move its contents.
    const auto &row = command_ranges.back();
    // Pairs of a position in the row and an index in the stored entry. The end angle is at 3, from
    // element 1. The row keeps the five coefficients together at 6 to 10 and the offsets at 11 to
    // 15, while the entry alternates them: pitch is 2 and 3, yaw 4 and 5, up to airbrake at 10 and
    // 11. Element 0 is not shown.
    const std::array<std::pair<int, int>, 11> cells{{{3, 1},
                                                     {6, 2},
                                                     {11, 3},
                                                     {7, 4},
                                                     {12, 5},
                                                     {8, 6},
                                                     {13, 7},
                                                     {9, 8},
                                                     {14, 9},
                                                     {10, 10},
                                                     {15, 11}}};
    for (const auto &[position, element] : cells) {
      const QString text = models::stored_text(range.at(element));
      // Rows made with editable false hold labels, so the first cast applies here; the second fits
      // rows made with line edits.
      if (auto *l = qobject_cast<QLabel *>(row.at(position)))
        l->setText(text);
      else if (auto *e = qobject_cast<QLineEdit *>(row.at(position)))
        e->setText(text);
    }
    // Position 5 is the row's delete button, which has no purpose on a page that just displays the
    // law.
    row.at(5)->hide();
  }
}

// --- Conversions -------------------------------------------------------------

void ModelInfoScrollAreaCreator::convert_power() {
  // The stored power is in HP whatever the box says, and each call converts from param_dict, not
  // from the label. Going from HP to kW and back therefore gives the first figure again, without
  // piled-up rounding. The other convert methods follow the same pattern with their own stored
  // unit.
  const auto p = power_prefix();
  if (!p) return;
  auto *box = infoFrame->findChild<QComboBox *>(*p + "ratedpowerComboBox");
  infoFrame->findChild<QLabel *>(*p + "ratedpowerLabelParam")
      ->setText(
          dorlent::power_unit_conversion(models::stored_number(model->param_dict, "engine_power"),
                                         "HP", box->currentText())
              .text());
}

void ModelInfoScrollAreaCreator::convert_powerloss() {
  const auto p = power_prefix();
  if (!p) return;
  auto *box = infoFrame->findChild<QComboBox *>(*p + "altiPowComboBox");
  infoFrame->findChild<QLabel *>(*p + "altiPowLabelParam")
      ->setText(dorlent::power_unit_conversion(
                    models::stored_number(model->param_dict, "engine_powerloss"), "HP",
                    box->currentText())
                    .text());
}

void ModelInfoScrollAreaCreator::convert_pDiam() {
  // All three propeller types have a diameter, stored in metres, so no prefix is left out here.
  const auto p = power_prefix();
  if (!p) return;
  auto *box = infoFrame->findChild<QComboBox *>(*p + "pDiamComboBox");
  infoFrame->findChild<QLabel *>(*p + "pDiamLabelParam")
      ->setText(dorlent::length_unit_conversion(
                    models::stored_number(model->param_dict, "propeller_diameter"), "m",
                    box->currentText())
                    .text());
}

void ModelInfoScrollAreaCreator::convert_pVel() {
  // Speeds are stored in m/s. Fixed pitch has one, propeller_velocity; constant speed has two,
  // propeller_v1 and propeller_v2, shown in one common unit; the custom type has no speed to show.
  const auto p = power_prefix();
  if (!p || *p == "CPCT") return;
  const Json &pd = model->param_dict;
  if (p->isEmpty()) {
    pVelLabelParam->setText(
        dorlent::velocity_unit_conversion(models::stored_number(pd, "propeller_velocity"), "m/s",
                                          pVelComboBox->currentText())
            .text());
    return;
  }
  const QString unit = CSpVelComboBox->currentText();
  CSpVelLabelParam1->setText(
      dorlent::velocity_unit_conversion(models::stored_number(pd, "propeller_v1"), "m/s", unit)
          .text());
  CSpVelLabelParam2->setText(
      dorlent::velocity_unit_conversion(models::stored_number(pd, "propeller_v2"), "m/s", unit)
          .text());
}

void ModelInfoScrollAreaCreator::convert_powertable() {
  const auto p = power_prefix();
  if (!p) return;
  const QString unit =
      infoFrame->findChild<QComboBox *>(*p + "PowerRPMUnitsComboBox")->currentText();
  const Json &table = model->param_dict.at("full_throttle_power_table");
  if (table.empty()) return;  // nothing shown: the table's frame is hidden
  for (std::size_t i = 0; i < 6; ++i) {
    auto *l = infoFrame->findChild<QLabel *>(*p + "Label_pow_" + QString::number(i + 1));
    // Only the last two rows may be absent. With five rows, i = 4 is converted and i = 5 blanked;
    // with three rows, i = 3 passes this test and table.at throws.
    if (i >= 4 && table.size() <= i) {
      l->setText("");
      continue;
    }
    const Json &power = table.at(i).at(1);
    // Gives a wrong entry, such as a text, an error that says which value is at fault instead of a
    // general conversion error.
    if (!power.is_number()) throw std::invalid_argument("a full-throttle power is not a number");
    l->setText(models::power_table_text(power.get<double>(), unit));
  }
}

void ModelInfoScrollAreaCreator::update_exchanger_units() {
  // The unit box stays connected whatever the page shows, so a change can arrive when there are no
  // exchanger velocities to convert.
  if (!model || model->type != "Exchanger model") return;
  const QString unit = velUnitsComboBox->currentText();
  const auto velocities = models::stored_numbers(model->param_dict, "velocity_values");
  for (std::size_t i = 0; i < 6; ++i) {
    auto *l = infoFrame->findChild<QLabel *>("label_v" + QString::number(i + 1));
    if (i >= 4 && velocities.size() <= i) {
      l->setText("");
      continue;
    }
    l->setText(dorlent::velocity_unit_conversion(velocities.at(i), "m/s", unit).text());
  }
}

void ModelInfoScrollAreaCreator::update_conso_units() {
  if (!model) return;
  const bool fuel = model->type == "Fuel consumption model";
  // The two consumption types share this method; a change in either unit box while another type is
  // shown ends here.
  if (!fuel && model->type != "Electricity consumption model") return;
  const QString unit =
      fuel ? fuelflowUnitsComboBox->currentText() : ConsoElecUnitsComboBox->currentText();
  // The stored figures are in one fixed unit for each kind, and the factor takes them to the
  // chosen one. A unit without a factor throws, because showing the figures unconverted under that
  // unit would mislead.
  const auto factor = fuel ? models::fuel_flow_factor(unit) : models::elec_consumption_factor(unit);
  if (!factor) throw std::invalid_argument("unknown consumption unit " + unit.toStdString());
  const auto values = models::stored_numbers(model->param_dict, "conso_values");
  for (std::size_t i = 0; i < 6; ++i) {
    auto *l = infoFrame->findChild<QLabel *>((fuel ? "fuelconsoLabel_" : "elecconsoLabel_") +
                                             QString::number(i + 1));
    if (i >= 4 && values.size() <= i) {
      l->setText("");
      continue;
    }
    l->setText(dorlent::float_to_string(values.at(i) * *factor));
  }
  // The plot is drawn in the same unit as the labels, so it follows each unit change. This call
  // also makes the first plot of consumption_branch.
  update_conso_plot();
}

// --- Plots -------------------------------------------------------------------

void ModelInfoScrollAreaCreator::draw_propeller_plot(plots::MplCanvas *canvas,
                                                     const QString &value) {
  // Shared by the three plot slots, which differ in their canvas. custom is null unless the data
  // set is of the custom kind. When no figure comes back, the canvas keeps what it showed.
  if (!dataset) return;
  const auto *custom = dynamic_cast<const morvix::PowerModelCustomCPCTDataSet *>(dataset.get());
  const auto figure = models::propeller_plot(*dataset, value, custom);
  if (figure) draw_plot(canvas, *figure);
}

void ModelInfoScrollAreaCreator::update_plot_1(const QString &value) {
  draw_propeller_plot(plot1, value);
}
void ModelInfoScrollAreaCreator::update_plot_1CS(const QString &value) {
  draw_propeller_plot(CSplot1, value);
}
void ModelInfoScrollAreaCreator::update_plot_1CPCT(const QString &value) {
  draw_propeller_plot(CPCTplot1, value);
}

void ModelInfoScrollAreaCreator::update_exchanger_plots() {
  if (!exchangermodel) return;
  // Both plots take their unit from the velocity box at the moment of the call.
  const QString unit = velUnitsComboBox->currentText();
  const auto pressdrop = models::exchanger_pressdrop_plot(*exchangermodel, unit);
  plotex1->ylabel = pressdrop.ylabel;
  plotex1->xlabel = pressdrop.xlabel;
  plotex1->clear_plots();
  // Built from the coefficients of the fit alone: the chosen unit plays no part in the text.
  plot1Label->setText(models::pressdrop_equation(exchangermodel->coefs_pressdrop));
  for (const auto &s : pressdrop.series)
    s.points ? plotex1->add_points(s.x, s.y, {s.marker, s.color, s.label})
             : plotex1->add_curve(s.x, s.y, {s.color, {}, s.label});
  const auto heat = models::exchanger_heatexch_plot(*exchangermodel, unit);
  plotex2->ylabel = heat.ylabel;
  plotex2->xlabel = heat.xlabel;
  plotex2->clear_plots();
  plot2Label->setText(models::heatexch_equation(exchangermodel->coefs_heatexch));
  for (const auto &s : heat.series)
    s.points ? plotex2->add_points(s.x, s.y, {s.marker, s.color, s.label})
             : plotex2->add_curve(s.x, s.y, {s.color, {}, s.label});
}

void ModelInfoScrollAreaCreator::update_conso_plot() {
  if (!model) return;
  // The kind, the unit and the factor are worked out again here, so the method does not depend on
  // what its caller has found.
  const bool fuel = model->type == "Fuel consumption model";
  if (!fuel && model->type != "Electricity consumption model") return;
  const QString unit =
      fuel ? fuelflowUnitsComboBox->currentText() : ConsoElecUnitsComboBox->currentText();
  const auto factor = fuel ? models::fuel_flow_factor(unit) : models::elec_consumption_factor(unit);
  if (!factor) throw std::invalid_argument("unknown consumption unit " + unit.toStdString());
  draw_plot(fuel ? plotfuel : plotelec,
            models::consumption_plot(consomodel.get(), fuel, unit, *factor));
}

void ModelInfoScrollAreaCreator::test_command_mix() {
  // The order pitch, yaw, roll, flaps, airbrake ties the fields to the texts sent and to the
  // inputs that come back in the outcome.
  QLineEdit *inputs[5] = {commandPitchTestLineEdit, commandYawTestLineEdit, commandRollTestLineEdit,
                          commandFlapsTestLineEdit, commandAirbrakeTestLineEdit};
  std::array<QString, 5> texts;
  for (int i = 0; i < 5; ++i) texts[i] = inputs[i]->text();
  const auto outcome = models::test_command_mix(texts, commixmodel.get());
  // The outcome may carry changed texts. Fields that agree are left alone, since setText moves the
  // cursor to the end and drops the undo history.
  for (int i = 0; i < 5; ++i)
    if (inputs[i]->text() != outcome.inputs[i]) inputs[i]->setText(outcome.inputs[i]);
  // The curve takes the input text of the chosen axis, so new inputs call for a new plot.
  if (outcome.computed) {
    try {
      update_command_mixing_plot();
    } catch (const std::exception &) {
      // The plot covers -40° to 40°, which the law may not; the result stands.
    }
  }
  commandTestresultLabel->setText(outcome.text);
  commandTestresultLabel->setStyleSheet(outcome.style);
}

void ModelInfoScrollAreaCreator::update_command_mixing_plot() {
  // Cleared before the tests below, so a missing law or an axis without a figure leaves an empty
  // plot and not the curve of an earlier choice.
  plot_command_mix->clear_plots();
  if (!commixmodel) return;
  // Must keep the order of command_axes, because the index i picks both the axis and the field
  // whose text goes into its plot.
  QLineEdit *inputs[5] = {commandPitchTestLineEdit, commandYawTestLineEdit, commandRollTestLineEdit,
                          commandFlapsTestLineEdit, commandAirbrakeTestLineEdit};
  const QString combo_text = commandplotComboBox->currentText();
  for (std::size_t i = 0; i < 5; ++i) {
    // The shown text serves as the key of the axis; a text that matches none of the five draws
    // nothing.
    if (models::command_axes()[i].combo_text != combo_text) continue;
    const auto figure =
        models::command_mixing_plot(commixmodel.get(), combo_text, inputs[i]->text());
    if (!figure) return;
    plot_command_mix->xlabel = figure->xlabel;
    plot_command_mix->ylabel = figure->ylabel;
    for (const auto &s : figure->series)
      s.points ? plot_command_mix->add_points(s.x, s.y, {s.marker, s.color, s.label})
               : plot_command_mix->add_curve(s.x, s.y, {s.color, {}, s.label});
    return;
  }
}

// --- Edit and delete ---------------------------------------------------------

void ModelInfoScrollAreaCreator::edit_button_click() {
  log_debug("model edit button clicked");
  if (!model) return;
  // The window has no Qt parent, so the page owns it through this pointer. Opening it again
  // destroys the window of the previous click.
  edit_popup = std::make_unique<EditModelPopupCreator>(this);
  edit_popup->setWindowModality(Qt::ApplicationModal);
  place_window(edit_popup.get(), infoFrame);
  edit_popup->show();
}

void ModelInfoScrollAreaCreator::delete_button_click() {
  log_debug("model delete button clicked");
  if (!model) return;
  delete_popup = std::make_unique<DeleteModelPopupCreator>(this);
  // Blocks the rest of the application while the question is open, so the user cannot move to
  // another model between opening the dialog and confirming.
  delete_popup->setWindowModality(Qt::ApplicationModal);
  place_window(delete_popup.get(), infoFrame);
  delete_popup->show();
}

// Called by the delete dialog, which closes on an empty text and shows any other as the refusal.
// After a success the page lets go of the model before the tree is refreshed and the frame
// blanked, so neither call can reach the deleted model through this page. Exceptions pass through
// to the dialog's own handler.
QString ModelInfoScrollAreaCreator::delete_model() {
  const auto outcome = models::delete_model(app(), model);
  if (!outcome.deleted) {
    // Show the uses found now on the page as well.
    force_refresh();
    return outcome.refusal;
  }
  model.reset();
  navigation_trees::refresh_models_tree(parent->treeWidget);
  parent->set_blank_frame();
  return QString();
}

// --- Command range rows --------------------------------------------------------

void models_add_command_range(ModelInfoScrollAreaCreator *page, bool editable) {
  // Appends one range of sixteen widgets to the grid and to command_ranges, with line edits for
  // the numbers when editable and labels otherwise. Other code reaches the widgets by position, as
  // command_mixing_branch does, so the order of the push_back calls must agree with the numbers
  // noted beside them.
  QWidget *owner = page->gridLayout_range->parentWidget();
  // Grid rows count from 2 and range numbers from 1: with two ranges present, the new one goes to
  // grid row 4, reads "Range 3" and names its fields "rangeEndAngle3", "rangePitchCoef3" and so
  // on.
  const int row_index = page->command_ranges_ID;
  const int number = int(page->command_ranges.size()) + 1;
  const char *caption_style = "color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";";
  std::vector<QWidget *> row;
  auto caption = [&](const QString &text) {
    auto *l = new QLabel(text, owner);
    l->setStyleSheet(caption_style);
    return l;
  };
  auto field = [&](const QString &name) -> QWidget * {
    // The casts give both arms of the conditional the common type that a QLineEdit pointer and a
    // QLabel pointer lack.
    QWidget *w = editable ? static_cast<QWidget *>(new QLineEdit(owner))
                          : static_cast<QWidget *>(new QLabel(owner));
    w->setObjectName(name + QString::number(number));
    w->setMinimumSize(60, 26);
    w->setMaximumSize(90, 26);
    if (!editable) w->setStyleSheet(row_style);
    return w;
  };
  row.push_back(caption(QObject::tr("Range %1").arg(number)));  // 0
  row.push_back(caption(QObject::tr("up to")));                 // 1
  row.push_back(caption(QString()));                            // 2: start, shown by forms
  row.push_back(field("rangeEndAngle"));                        // 3
  row.push_back(caption(QStringLiteral("°")));                  // 4
  auto *remove = new QPushButton(owner);                        // 5
  // No slot is connected here: a caller that wants the button to work must connect it, and one
  // that does not can hide it.
  remove->setObjectName("rangeDeleteButton" + QString::number(number));
  remove->setIcon(page->delete_icon);
  remove->setMaximumSize(30, 26);
  row.push_back(remove);
  const char *axes[5] = {"Pitch", "Yaw", "Roll", "Flaps", "Airbrake"};
  for (const char *axis : axes) row.push_back(field(QString("range") + axis + "Coef"));    // 6-10
  for (const char *axis : axes) row.push_back(field(QString("range") + axis + "Offset"));  // 11-15
  // The position in the row doubles as the grid column, so a widget added in the middle would
  // shift both the columns and the positions used elsewhere.
  for (int column = 0; column < int(row.size()); ++column)
    page->gridLayout_range->addWidget(row[column], row_index, column, 1, 1);
  // The list and the counter grow together, which keeps command_ranges_ID equal to the number of
  // ranges plus 2. The move empties the local row, so it comes after the loop that places the
  // widgets.
  page->command_ranges.push_back(std::move(row));
  page->command_ranges_ID += 1;
}

}  // namespace models_screen
