/*
 * Runs the form that creates a model: one frame of inputs per model type, with plots and file
 * imports. Edits to the consumption and exchanger tables refit a model at once and keep it in a
 * member, while the power, coefficient and command inputs stay plain text until read_inputs
 * gathers them. The create click passes that snapshot through the checks, then to create_model,
 * and finally refreshes the tree and asks the parent screen for the new model's page. Rows made at
 * run time are kept as lists of widgets whose positions carry meaning, so the code that builds a
 * row and the code that reads it must agree on the order. The constructor has to make the plots
 * before it connects the signals, because the recompute methods draw on them.
 */
#include "models/ui/NewModelScrollAreaCreator.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTreeWidget>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "help/ui/help_actions.h"
#include "models/model_imports.h"
#include "models/models_log.h"
#include "models/ui/ModelsFrameCreator.h"
#include "models/ui/screen_helpers.h"
#include "morvix/Command_mixing.h"
#include "morvix/ConsumptionModelDataSet.h"
#include "platform/configuration.h"
#include "plots/MplCanvas.h"
#include "plots/NavigationToolbar.h"

namespace models_screen {

namespace {

const QString light_label = "color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";";
const QString red_label = "color: rgb(239, 41, 41);\nfont: 11pt \"Ubuntu\";";

// Gives an empty string when the key is missing or its value is not a string, so a caller needs no
// check of its own: fill then finds no match, and reset_to_blank takes its fallback units.
QString setting_text(const char *key) {
  const Json &settings = app().settings_dictionary;
  if (!settings.contains(key) || !settings[key].is_string()) return QString();
  return QString::fromStdString(settings[key].get<std::string>());
}

// Replaces the items and selects the one equal to choice. An unknown choice, such as the empty
// text of a missing setting, leaves the first item current, because a cleared box selects the
// first item it is given.
void fill(QComboBox *box, const QStringList &items, const QString &choice) {
  box->clear();
  box->addItems(items);
  if (const int i = box->findText(choice); i >= 0) box->setCurrentIndex(i);
}

// A file's text, or nothing when it cannot be read or is no valid UTF-8.
std::optional<QString> read_text(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  // The decoder reports malformed bytes only after it has run, so hasError is asked once the text
  // has been made.
  QStringDecoder decode(QStringDecoder::Utf8);
  QString text = decode(bytes);
  if (decode.hasError()) return std::nullopt;
  // The pair has to go first: with the single replacement first, "a\r\nb" would become "a\n\nb"
  // and gain a blank line. Afterwards the parsers meet only "\n".
  text.replace("\r\n", "\n").replace('\r', '\n');
  return text;
}

// A widget that is not a line edit, such as a row's button or label, gives an empty text instead
// of a failed cast, which lets callers pass any cell of a row.
QString text_of(const QWidget *w) {
  if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
  return QString();
}

// The parent owns the edit. Callers keep only the pointer in their row list, and removing a row is
// what deletes it.
QLineEdit *small_edit(QWidget *parent, const QString &name = {}) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(60);
  return e;
}

QLabel *light(QWidget *parent, const QString &text) {
  auto *l = new QLabel(text, parent);
  l->setStyleSheet(light_label);
  return l;
}

void show_pair(QLabel *logo, QLabel *text, bool shown) {
  logo->setVisible(shown);
  text->setVisible(shown);
}

}  // namespace

QStringList model_types_for_project(const QString &type) {
  return models::model_types_for_project(type);
}

// Order matters here: setupUi creates the widgets that all the rest looks up, the canvases come
// before the connections whose handlers draw on them, and reset_to_blank comes last because it
// fires those handlers and fills the first coefficient row.
NewModelScrollAreaCreator::NewModelScrollAreaCreator(ModelsFrameCreator *parent_,
                                                     std::shared_ptr<project::Project> project_)
    : QWidget(nullptr), parent(parent_), project(std::move(project_)) {
  setupUi(this);
  for (QComboBox *box :
       {typeComboBox, PowerRPMUnitsComboBox, pDiamComboBox, altiPowComboBox, POComboBox,
        pVelComboBox, CSaltiPowComboBox, CSpVelComboBox, CSpDiamComboBox, CSPowerRPMUnitsComboBox,
        CSPOComboBox, CPCTaltiPowComboBox, CPCTpDiamComboBox, CPCTPowerRPMUnitsComboBox,
        CPCTPOComboBox, velUnitsComboBox, fuelflowUnitsComboBox, ConsoElecUnitsComboBox,
        commandplotComboBox})
    WheelBlocker::install_on(box);

  const QStringList power{"HP", "kW"}, length{"mm", "m", "in", "ft"},
      velocity{"m/s", "kph", "mph", "kn", "ft/min"};
  // These are read once, when the form is made. A unit missing from the settings leaves its boxes
  // on their first item.
  const QString up = setting_text("default_unit_power"), ul = setting_text("default_unit_length"),
                uv = setting_text("default_unit_velocity");
  for (QComboBox *b : {POComboBox, altiPowComboBox, CSPOComboBox, CSaltiPowComboBox, CPCTPOComboBox,
                       CPCTaltiPowComboBox, PowerRPMUnitsComboBox, CSPowerRPMUnitsComboBox,
                       CPCTPowerRPMUnitsComboBox})
    fill(b, power, up);
  for (QComboBox *b : {pDiamComboBox, CSpDiamComboBox, CPCTpDiamComboBox}) fill(b, length, ul);
  for (QComboBox *b : {pVelComboBox, CSpVelComboBox, velUnitsComboBox}) fill(b, velocity, uv);
  // reset_to_blank builds its choice by joining text, for example "kg" + "/hr/" + "HP", so the
  // spelling of these items has to stay in step with it.
  fuelflowUnitsComboBox->addItems({"lbs/hr/HP", "kg/hr/HP", "lbs/hr/kW", "kg/hr/kW"});
  ConsoElecUnitsComboBox->addItems({"A/HP", "A/kW"});
  commandplotComboBox->addItems({"Pitch command contribution", "Yaw command contribution",
                                 "Roll command contribution", "Flaps command contribution",
                                 "Airbrake command contribution"});
  errorLabel->setText(" ");
  errorLabel->setWordWrap(true);

  const auto &icons = configuration::icons();
  // Without a "delete" entry the icon stays null, and the delete buttons of the rows made later
  // show no picture.
  if (const auto it = icons.find("delete"); it != icons.end())
    delete_icon.addFile(QString::fromStdString(it->second), QSize(), QIcon::Normal, QIcon::On);
  // This button belongs to the first coefficient row, which is part of the form itself and cannot
  // be removed. It still fills position 0 of that row, so all rows have the same layout.
  deletecoefsButton->hide();

  // Brings the six tables down to four visible columns, the least remove_column allows. The
  // canvases do not exist yet at this point, which is why remove_column tests plotex1 before it
  // refits the exchanger.
  for (const char *t : {"fixed", "cs", "cpct", "fuel", "elec", "exchanger"}) {
    remove_column(t, 6);
    remove_column(t, 5);
  }

  // Puts a toolbar where the placeholder label was and a new canvas after it, which takes the
  // stretch of the layout. The area and the form own the two widgets, so the pointers kept in
  // members must not be deleted by hand.
  auto canvas = [this](QWidget *area, QHBoxLayout *layout, QLabel *placeholder, double w, double h,
                       bool legend = false) {
    auto *c = new plots::MplCanvas(area, {.legend = legend, .width = w, .height = h});
    auto *bar = new plots::NavigationToolbar(c, this);
    bar->setStyleSheet("color:Black;");
    // replaceWidget hands over the layout item it took out, and the caller has to delete it. The
    // placeholder widget itself survives, hence the hide that follows.
    delete layout->replaceWidget(placeholder, bar);  // the layout hands back the old item
    placeholder->hide();
    layout->addWidget(c, 1);
    return c;
  };
  plotfuel = canvas(ConsoFuelplotWidget1, horizontalLayout1_2, ConsoFueltmplabel1, 8.5, 3.4);
  plotelec = canvas(ConsoElecplotWidget1, horizontalLayout1_3, ConsoElectmplabel1, 8.5, 3.4);
  plotairfoil = canvas(plotWidget3, horizontalLayout3, tmplabel3, 15, 4);
  plot_command_mix =
      canvas(plotCommandWidget, horizontalLayout_command, tmplabel_command, 8.5, 3.4, true);
  plotex1 = canvas(plotWidget1, horizontalLayout1, tmplabel1, 6, 2.6);
  plotex2 = canvas(plotWidget2, horizontalLayout2, tmplabel2, 6, 2.6);
  // Stays hidden until import_airfoil_file has a shape to draw.
  plotWidget3->hide();

  // Wiring.
  connect(typeComboBox, &QComboBox::currentTextChanged, this, [this] { update_form(); });
  connect(CreateButton, &QPushButton::clicked, this, [this] { new_model_create_button_click(); });
  const std::vector<std::pair<QPushButton *, QString>> helps{
      {pVelButton, "Velocity for fixed pitch propeller"},
      {CSpVelButton, "Velocity for constant speed propeller"},
      {refRPMHelpButton, "Velocity for fixed pitch propeller"},
      {CSrefRPMHelpButton, "Velocity for constant speed propeller"},
      {helpTypeButton, "Models"},
      {altiPowButton, "Engine power loss relative to altitude"},
      {CSaltiPowButton, "Engine power loss relative to altitude"},
      {gEffButton, "Engine-propeller unit efficiency"},
      {CSgEffButton, "Engine-propeller unit efficiency"},
      {loadCoefHelpButton, "Importing a file into an Aerodynamic Coefficient model"},
      {HelpComMixButton, "Defining a command model"},
      {CPCTgEffButton, "Importing a file into a Power model (Custom coefficients)"},
      {CPCTaltiPowButton, "Engine power loss relative to altitude"}};
  for (const auto &[button, key] : helps) {
    // The lambda holds its own copy of the key, since the table it comes from ends with the
    // constructor.
    const QString k = key;
    connect(button, &QPushButton::clicked, this, [this, k] { help::show_help_popup(this, k); });
  }
  connect(importButton, &QPushButton::clicked, this, [this] { import_button_click(); });
  connect(loadCoefButton, &QPushButton::clicked, this, [this] { load_coefs(); });
  connect(importCPCTButton, &QPushButton::clicked, this, [this] { load_CPCT(); });
  connect(addAnalysisButton, &QPushButton::clicked, this, [this] { create_coefs_widgets(); });
  connect(addCPCTLineButton, &QPushButton::clicked, this, [this] { add_CPCT_line(); });
  connect(addRangeButton, &QPushButton::clicked, this, [this] { add_command_range(); });
  connect(commandTestButton, &QPushButton::clicked, this, [this] { test_command_mix(); });
  connect(commandplotComboBox, &QComboBox::currentTextChanged, this,
          [this] { update_command_mixing_plot(); });
  // The first text is the table key that columns_of and column_widgets branch on. A new table
  // needs an entry in both, or it falls through to the exchanger's counter and widgets.
  const std::vector<std::tuple<QString, QPushButton *, QPushButton *, QPushButton *>> columns{
      {"fixed", FPaddcolButton, FPdeletecol5Button, FPdeletecol6Button},
      {"cs", CSaddcolButton, CSdeletecol5Button, CSdeletecol6Button},
      {"cpct", CPCTaddcolButton, CPCTdeletecol5Button, CPCTdeletecol6Button},
      {"fuel", ConsoFueladdcolButton, ConsoFueldeletecol5Button, ConsoFueldeletecol6Button},
      {"elec", ConsoElecaddcolButton, ConsoElecdeletecol5Button, ConsoElecdeletecol6Button},
      {"exchanger", addcolButton, deletecol5Button, deletecol6Button}};
  for (const auto &[t, add, del5, del6] : columns) {
    const QString table = t;
    connect(add, &QPushButton::clicked, this, [this, table] { add_column(table); });
    connect(del5, &QPushButton::clicked, this, [this, table] { remove_column(table, 5); });
    connect(del6, &QPushButton::clicked, this, [this, table] { remove_column(table, 6); });
  }
  // The edits are found by name, a prefix plus a column number from 1 to 6, as in
  // "fRPMLineEdit_v3". The result of findChild goes straight to connect, so renaming one of them
  // in the form breaks its connection. All six columns are wired, including those hidden now, so a
  // column shown later needs no new connection.
  for (int c = 1; c <= 6; ++c)
    for (const char *prefix :
         {"fRPMLineEdit_v", "ConsoFuelLineEdit_p", "eRPMLineEdit_v", "ConsoElecLineEdit_p"})
      connect(infoFrame->findChild<QLineEdit *>(prefix + QString::number(c)),
              &QLineEdit::textChanged, this, [this] { conso_model_compute(); });
  for (QComboBox *b : {fuelflowUnitsComboBox, ConsoElecUnitsComboBox})
    connect(b, &QComboBox::currentTextChanged, this, [this] { conso_model_compute(); });

  for (int c = 1; c <= 6; ++c)
    for (const char *prefix : {"lineEdit_v", "lineEdit_p", "lineEdit_h"})
      connect(infoFrame->findChild<QLineEdit *>(prefix + QString::number(c)),
              &QLineEdit::textChanged, this, [this] { exchanger_model_compute(); });
  connect(velUnitsComboBox, &QComboBox::currentTextChanged, this,
          [this] { recompute_exchanger_units(); });

  // The command form starts with one range, and remove_command_range never goes below that number.
  // reset_to_blank does not touch the ranges.
  add_command_range();
  reset_to_blank();
}

NewModelScrollAreaCreator::~NewModelScrollAreaCreator() = default;

// With no project this is the data folder itself, with a trailing slash.
QString NewModelScrollAreaCreator::start_folder() const {
  return app().data_dir + "/" + (project ? project->name : QString());
}

// Hides all the frames before showing the one whose key equals the current type, so two are never
// visible together. An empty type box matches nothing and leaves them all hidden. The keys must
// equal the type names put in the box, character for character.
void NewModelScrollAreaCreator::update_form() {
  const std::vector<std::pair<QString, QFrame *>> frames{
      {"Exchanger model", exchangersFrame},
      {"Power model (fixed pitch propeller)", powerFrame},
      {"Power model (constant speed propeller)", powerCSFrame},
      {"Power model (custom coefficients)", powerCPCTFrame},
      {"Aero. Coef. model", expCoefsFrame},
      {"Airfoil model", AirfoilFrame},
      {"Fuel consumption model", ConsoFuelFrame},
      {"Electricity consumption model", ConsoElecFrame},
      {"Command mixing model", commandFrame}};
  for (const auto &[t, f] : frames) f->hide();
  for (const auto &[t, f] : frames)
    if (t == typeComboBox->currentText()) f->show();
  // The consumption model depends on which of the two consumption types is chosen, so a change of
  // type has to refit it or drop it.
  conso_model_compute();
}

// Brings back the blank form for the current project: the types it allows, one coefficient row, no
// import results and no fitted models. Clearing and refilling the type box fires update_form along
// the way, so the handlers run on a half-reset form; the call at the end settles it.
void NewModelScrollAreaCreator::reset_to_blank() {
  typeComboBox->clear();
  if (project) typeComboBox->addItems(models::model_types_for_project(project->type));
  show_pair(successLogoLabel_2, successImportLabel_2, false);
  show_pair(errorLogoLabel_2, errorImportLabel_2, false);
  show_pair(CPCTsuccessLogoLabel, CPCTsuccessImportLabel, false);
  show_pair(CPCTerrorLogoLabel, CPCTerrorImportLabel, false);
  // Starts at 1 because row 0 is made of the form's own widgets, which are listed again below. On
  // the first call, from the constructor, the list is empty and nothing is deleted.
  for (qsizetype i = 1; i < coefs_widgets.size(); ++i)
    for (QWidget *w : coefs_widgets[i]) {
      w->hide();
      gridLayout_10->removeWidget(w);
      w->deleteLater();
    }
  // Position 0 is the button and positions 1 to 8 are the values, the order that
  // create_coefs_widgets builds and read_inputs expects.
  coefs_widgets = {{deletecoefsButton, AoALineEdit, AoYLineEdit, CDLineEdit, CYLineEdit, CLLineEdit,
                    CmlLineEdit, CmmLineEdit, CmnLineEdit}};
  // The ID is also the grid row of the last coefficient row. From 5, the first added row becomes
  // 6, and the add button moves from grid row 6 to 7.
  coefs_widgetsID = 5;
  gridLayout_10->addWidget(addAnalysisButton, coefs_widgetsID + 1, 0, 1, 2);
  airfoilImport_ok = false;
  airfoil_data.reset();
  show_pair(successLogoLabel, successImportLabel, false);
  show_pair(errorLogoLabel, errorImportLabel, false);
  consomodel.reset();
  // Anything but "HP" counts as kW and anything but "kg" as lbs, so with both settings missing the
  // choice is "lbs/hr/kW" and "A/kW".
  const bool hp = setting_text("default_unit_power") == "HP";
  const bool kg = setting_text("default_unit_mass") == "kg";
  fuelflowUnitsComboBox->setCurrentText(QString(kg ? "kg" : "lbs") + "/hr/" + (hp ? "HP" : "kW"));
  ConsoElecUnitsComboBox->setCurrentText(hp ? "A/HP" : "A/kW");
  // Clearing an edit that held text fires conso_model_compute, which keeps the consumption model
  // and its message in line with the emptied table.
  for (const char *prefix :
       {"eRPMLineEdit_v", "ConsoElecLineEdit_p", "fRPMLineEdit_v", "ConsoFuelLineEdit_p"})
    for (int c = 1; c <= 6; ++c)
      infoFrame->findChild<QLineEdit *>(prefix + QString::number(c))->clear();
  exchangermodel.reset();
  errorLabel->setText(" ");
  nameLineEdit->clear();
  commentsTextEdit->clear();
  for (const char *prefix : {"label_p", "label_h"})
    for (int c = 1; c <= 6; ++c)
      infoFrame->findChild<QLabel *>(prefix + QString::number(c))->clear();
  plot1Label->clear();
  plot2Label->clear();
  update_form();
}

// Returns a reference to the member itself, so add_column and remove_column change the table's
// count through it. A key that is not listed gets the exchanger's counter.
int &NewModelScrollAreaCreator::columns_of(const QString &t) {
  if (t == "fixed") return fixedpitch_columns;
  if (t == "cs") return constantspeed_columns;
  if (t == "cpct") return customCPCT_columns;
  if (t == "fuel") return fuel_columns;
  if (t == "elec") return elec_columns;
  return exchanger_columns;
}

namespace {
// Object names of the widgets in one column, the delete button always last because callers fetch
// it with last(). For "fixed" and 5 they are lineEdit_pow5, lineEdit_rpm5 and FPdeletecol5Button.
// The exchanger has three values per column, the other tables two.
QStringList column_widgets(const QString &t, int c) {
  const QString n = QString::number(c);
  if (t == "fixed") return {"lineEdit_pow" + n, "lineEdit_rpm" + n, "FPdeletecol" + n + "Button"};
  if (t == "cs") return {"CSlineEdit_pow" + n, "CSlineEdit_rpm" + n, "CSdeletecol" + n + "Button"};
  if (t == "cpct")
    return {"CPCTlineEdit_pow" + n, "CPCTlineEdit_rpm" + n, "CPCTdeletecol" + n + "Button"};
  if (t == "fuel")
    return {"fRPMLineEdit_v" + n, "ConsoFuelLineEdit_p" + n, "ConsoFueldeletecol" + n + "Button"};
  if (t == "elec")
    return {"eRPMLineEdit_v" + n, "ConsoElecLineEdit_p" + n, "ConsoElecdeletecol" + n + "Button"};
  return {"lineEdit_v" + n, "lineEdit_p" + n, "lineEdit_h" + n, "deletecol" + n + "Button"};
}
}  // namespace

// Shows the next hidden column, up to six; a further click does nothing. The widgets exist from
// the start, so a column shown again still holds the text it had when it was hidden.
void NewModelScrollAreaCreator::add_column(const QString &t) {
  int &count = columns_of(t);
  if (count >= 6) return;
  ++count;
  for (const QString &name : column_widgets(t, count))
    infoFrame->findChild<QWidget *>(name)->show();
  // Only the last column shown can be removed.
  if (count == 6) infoFrame->findChild<QWidget *>(column_widgets(t, 5).last())->hide();
  // The count decides how many columns enter the fit, so it has to be raised before the refit.
  if (t == "fuel" || t == "elec") conso_model_compute();
  if (t == "exchanger") exchanger_model_compute();
}

// Hides a column and lowers the count to the one before it. The text in the hidden edits stays, so
// whoever reads the table has to respect the count.
void NewModelScrollAreaCreator::remove_column(const QString &t, int column) {
  int &count = columns_of(t);
  for (const QString &name : column_widgets(t, column))
    infoFrame->findChild<QWidget *>(name)->hide();
  // With six columns shown, removing the sixth gives min(6, 5) = 5; removing the fifth then gives
  // min(5, 4) = 4. The next line keeps the count from falling below 4.
  count = std::min(count, column - 1);
  count = std::max(count, 4);
  // Column 5 is the last one again, so it gets back the button that add_column hid when column 6
  // appeared.
  if (count == 5) infoFrame->findChild<QWidget *>(column_widgets(t, 5).last())->show();
  if (t == "fuel" || t == "elec") conso_model_compute();
  // plotex1 is still null when the constructor trims the tables, and a successful fit would draw
  // on it.
  if (t == "exchanger" && plotex1) exchanger_model_compute();
}

// Takes a snapshot of the whole form, whatever type is chosen. Values are copied as typed, with no
// parsing or checking; that is left to the models functions. Only the exchanger and consumption
// models come ready-made, from their last fit.
models::NewModelInput NewModelScrollAreaCreator::read_inputs() const {
  models::NewModelInput in;
  in.type = typeComboBox->currentText();
  in.name = nameLineEdit->text();
  in.comments = commentsTextEdit->toPlainText();
  // The three power forms share one set of names and differ by a prefix: "POLineEdit" is
  // "CSPOLineEdit" in the constant speed form. A name the form does not have gives an empty text
  // rather than a null access.
  auto power = [this](const QString &p, models::PowerInput &out, int columns) {
    auto t = [this](const QString &name) {
      auto *e = infoFrame->findChild<QLineEdit *>(name);
      return e ? e->text() : QString();
    };
    auto u = [this](const QString &name) {
      auto *b = infoFrame->findChild<QComboBox *>(name);
      return b ? b->currentText() : QString();
    };
    out.power = t(p + "POLineEdit");
    out.power_unit = u(p + "POComboBox");
    out.powerloss = t(p + "altiPowLineEdit");
    out.powerloss_unit = u(p + "altiPowComboBox");
    out.rpm_max = t(p + "RPMLineEdit");
    out.rpm_ideal = t(p + "RPMarLineEdit");
    out.efficiency = t(p + "gEffLineEdit");
    out.diameter = t(p + "pDiamLineEdit");
    out.diameter_unit = u(p + "pDiamComboBox");
    if (p.isEmpty()) {
      out.velocity = t("pVelLineEdit");
      out.velocity_unit = u("pVelComboBox");
    } else {
      out.velocity = t("CSpVelLineEditmin");
      out.velocity_max = t("CSpVelLineEditmax");
      out.velocity_unit = u("CSpVelComboBox");
    }
    // Reads all six columns, hidden ones included; out.columns tells how many of them are on show.
    for (int c = 0; c < 6; ++c) {
      out.pow[c] = t(p + "lineEdit_pow" + QString::number(c + 1));
      out.rpm[c] = t(p + "lineEdit_rpm" + QString::number(c + 1));
    }
    out.table_unit = u(p + "PowerRPMUnitsComboBox");
    out.columns = columns;
  };
  power("", in.fixed_pitch, fixedpitch_columns);
  power("CS", in.constant_speed, constantspeed_columns);
  power("CPCT", in.custom, customCPCT_columns);
  for (const auto &row : coefs_widgets) {
    std::array<QString, 8> r;
    // Skips the button at position 0, so r[0] is the angle of attack edit at row[1] and r[7] the
    // Cmn edit at row[8].
    for (int j = 0; j < 8 && j + 1 < row.size(); ++j) r[j] = text_of(row[j + 1]);
    in.coefs.push_back(r);
  }
  // In these lines the button comes last, at position 3, so the values start at 0, unlike in the
  // coefficient rows.
  for (const auto &line : CPCT_lines)
    in.cpct_lines.push_back({text_of(line[0]), text_of(line[1]), text_of(line[2])});
  // Empty when the last fit failed, since exchanger_model_compute stores whatever the fit
  // returned.
  in.exchanger = exchangermodel;
  in.airfoil_ok = airfoilImport_ok;
  in.airfoil_data = airfoil_data.value_or(QString());
  in.consumption = consomodel;
  // Positions follow add_command_range: 3 is the end angle, 6 to 10 the coefficients, 11 to 15 the
  // offsets, both in the order pitch, yaw, roll, flaps, airbrake. Roll is axis 2, so its values
  // are at 8 and 13.
  for (const auto &row : command_ranges) {
    models::CommandRow r;
    r.end_angle = text_of(row[3]);
    for (int a = 0; a < 5; ++a) {
      r.coef[a] = text_of(row[6 + a]);
      r.offset[a] = text_of(row[11 + a]);
    }
    in.command_ranges.push_back(r);
  }
  return in;
}

// Checks the form, creates the model and opens its page, or writes the reasons on errorLabel and
// leaves the inputs as they are for another try.
void NewModelScrollAreaCreator::new_model_create_button_click() {
  models::log_debug("user clicked to validate new model creation");
  CreateButton->setText("Please wait...");
  CreateButton->setEnabled(false);
  // The event loop does not run again until this handler returns, so the waiting text has to be
  // painted now to be seen at all.
  CreateButton->repaint();
  // Not const, because the checks fill in missing command values. The record is built from this
  // same object, so it holds the values that were checked and then shown on the form.
  models::NewModelInput in = read_inputs();
  const auto results = models::check_inputs(in);
  // The command check writes "0" into empty inputs: show it on the form.
  for (qsizetype k = 0; k < command_ranges.size() && k < qsizetype(in.command_ranges.size()); ++k)
    for (int a = 0; a < 5; ++a) {
      static_cast<QLineEdit *>(command_ranges[k][6 + a])->setText(in.command_ranges[k].coef[a]);
      static_cast<QLineEdit *>(command_ranges[k][11 + a])->setText(in.command_ranges[k].offset[a]);
    }
  const QString project_name = project ? project->name : QString();
  QString error =
      models::error_text(results, models::name_in_use(app().model_list, project_name, in.name));
  // The model is created only when the checks found nothing. A failure in the creation itself goes
  // into the same text, so one test below covers both.
  if (error.isEmpty()) {
    const auto created = models::create_model(app(), project_name, in, models::build_record(in));
    if (!created.model) error = "\n" + created.error;
  }
  if (!error.isEmpty()) {
    errorLabel->setText(error);
  } else if (parent) {
    // The new model has an item only after the rebuild, so the search for it must come afterwards,
    // and item pointers taken earlier must not be used.
    navigation_trees::refresh_models_tree(parent->treeWidget);
    parent->treeWidget->clearSelection();
    // An exact match without the recursive flag looks at top-level items only, which are the
    // projects; their children are the categories and the models sit below those.
    const auto items = parent->treeWidget->findItems(project_name, Qt::MatchExactly);
    if (!items.isEmpty()) {
      items.first()->setExpanded(true);
      for (int c = 0; c < items.first()->childCount(); ++c) {
        QTreeWidgetItem *category = items.first()->child(c);
        for (int m = 0; m < category->childCount(); ++m)
          if (category->child(m)->text(0) == in.name) category->child(m)->setSelected(true);
      }
    }
    parent->display_model(project_name, in.type, in.name);
    models::log_debug("Model creation validated : " + project_name + "/" + in.name);
  }
  // Reached after success and after errors alike, as nothing above returns early; a return added
  // there would leave the button disabled.
  CreateButton->setText("Create");
  CreateButton->setEnabled(true);
  CreateButton->repaint();
}

void NewModelScrollAreaCreator::import_button_click() {
  const QString path = QFileDialog::getOpenFileName(this, "Load file", start_folder(),
                                                    "airfoil data file (*.dat *.txt)");
  // A cancelled dialog gives an empty path, and the form then stays as it was.
  if (!path.isEmpty()) import_airfoil_file(path);
}

// The return value tells whether the file could be read, not whether it holds an airfoil;
// airfoilImport_ok tells that. An unreadable file leaves the previous import in place, while a
// readable one replaces it even when the parser rejects it.
bool NewModelScrollAreaCreator::import_airfoil_file(const QString &path) {
  const auto text = read_text(path);
  if (!text) return false;
  airfoil_data = *text;
  const auto res = models::parse_airfoil(*text);
  x_c_values = res.x_c;
  y_c_values = res.y_c;
  airfoilImport_ok = res.ok;
  show_pair(errorLogoLabel, errorImportLabel, !res.ok);
  show_pair(successLogoLabel, successImportLabel, res.ok);
  (res.ok ? successImportLabel : errorImportLabel)->setText(res.message);
  if (res.ok) update_airfoil_plot();
  plotWidget3->setVisible(res.ok);
  return true;
}

void NewModelScrollAreaCreator::update_airfoil_plot() {
  plotairfoil->ylabel = "y/c";
  plotairfoil->xlabel = "x/c";
  plotairfoil->clear_plots();
  // One unit has the same length on both axes, so the profile is drawn in its true proportions
  // instead of stretched to the canvas.
  plotairfoil->axes.set_aspect("equal");
  plotairfoil->add_curve(x_c_values, y_c_values, {.color = "blue", .label = "Airfoil shape"});
}

void NewModelScrollAreaCreator::load_coefs() {
  const QString path = QFileDialog::getOpenFileName(this, "Load file", start_folder(),
                                                    "coef. table file (*.csv *.dat *.txt)");
  if (!path.isEmpty()) load_coefs_file(path);
}

// Replaces the coefficient rows with those of the file. A file that was read but rejected still
// returns true: its message is shown and the rows already typed are kept, because the old rows go
// only after a successful parse.
bool NewModelScrollAreaCreator::load_coefs_file(const QString &path) {
  const auto text = read_text(path);
  if (!text) return false;
  const auto res = models::parse_coef_table(*text);
  show_pair(errorLogoLabel_2, errorImportLabel_2, !res.ok);
  show_pair(successLogoLabel_2, successImportLabel_2, res.ok);
  (res.ok ? successImportLabel_2 : errorImportLabel_2)->setText(res.message);
  if (!res.ok) return true;
  for (qsizetype i = 1; i < coefs_widgets.size(); ++i)
    for (QWidget *w : coefs_widgets[i]) {
      w->hide();
      gridLayout_10->removeWidget(w);
      w->deleteLater();
    }
  // Keeps the form's own first row and restarts the numbering, so the new rows fill the grid from
  // row 6 again.
  coefs_widgets = coefs_widgets.mid(0, 1);
  coefs_widgetsID = 5;
  // Row 0 already exists, hence the start at 1: three rows in the file need two new ones, at grid
  // rows 6 and 7. All the rows must exist before the next loop indexes them.
  for (size_t r = 1; r < res.rows.size(); ++r) create_coefs_widgets();
  for (size_t r = 0; r < res.rows.size(); ++r)
    for (int j = 0; j < 8; ++j)
      static_cast<QLineEdit *>(coefs_widgets[r][j + 1])->setText(res.rows[r][j]);
  return true;
}

// Adds one empty row below the others. The ID only grows while rows are added and removed by hand:
// with rows 6 and 7, deleting 6 and adding one gives row 8, so a new row never lands on an
// existing one.
void NewModelScrollAreaCreator::create_coefs_widgets() {
  ++coefs_widgetsID;
  const QString id = QString::number(coefs_widgetsID);
  QList<QWidget *> row;
  auto *del = new QPushButton(gridLayout_10->parentWidget());
  del->setObjectName("deletecoefsButton_" + id);
  del->setIcon(delete_icon);
  del->setIconSize(QSize(22, 22));
  row << del;
  for (const char *n : {"AoALineEdit_", "AoYLineEdit_", "CDLineEdit_", "CYLineEdit_", "CLLineEdit_",
                        "CmlLineEdit_", "CmmLineEdit_", "CmnLineEdit_"})
    row << small_edit(gridLayout_10->parentWidget(), n + id);
  for (int j = 0; j < row.size(); ++j) gridLayout_10->addWidget(row[j], coefs_widgetsID, j);
  // Adding a widget that is already in the layout moves it, which keeps the add button just under
  // the last row.
  gridLayout_10->addWidget(addAnalysisButton, coefs_widgetsID + 1, 0, 1, 2);
  coefs_widgets << row;
  // The lambda keeps the row's list of pointers rather than an index, which would be wrong once an
  // earlier row is removed.
  connect(del, &QPushButton::clicked, this, [this, row] { remove_coefs_widgets(row); });
}

// Usually runs inside the click of the row's own button, so the widgets are only scheduled for
// deletion: destroying the button here would pull it away while it is still emitting. Hiding them
// makes the row vanish at once. The list entry is found by comparing pointers, which stay valid
// until then.
void NewModelScrollAreaCreator::remove_coefs_widgets(QList<QWidget *> row) {
  for (QWidget *w : row) {
    w->hide();
    gridLayout_10->removeWidget(w);
    w->deleteLater();
  }
  coefs_widgets.removeAll(row);
}

void NewModelScrollAreaCreator::load_CPCT() {
  const QString path = QFileDialog::getOpenFileName(this, "Load file", start_folder(),
                                                    "coef. table file (*.csv *.dat *.txt)");
  if (!path.isEmpty()) load_CPCT_file(path);
}

// Works like load_coefs_file, except that no line is built into the form: all the lines are
// dropped and the numbering restarts at 0. The first line of the file then lands on grid row 1.
bool NewModelScrollAreaCreator::load_CPCT_file(const QString &path) {
  const auto text = read_text(path);
  if (!text) return false;
  const auto res = models::parse_cpct_table(*text);
  show_pair(CPCTerrorLogoLabel, CPCTerrorImportLabel, !res.ok);
  show_pair(CPCTsuccessLogoLabel, CPCTsuccessImportLabel, res.ok);
  (res.ok ? CPCTsuccessImportLabel : CPCTerrorImportLabel)->setText(res.message);
  if (!res.ok) return true;
  for (const auto &line : CPCT_lines)
    for (QWidget *w : line) {
      w->hide();
      gridLayout_linesCPCT->removeWidget(w);
      w->deleteLater();
    }
  CPCT_lines.clear();
  CPCT_linesID = 0;
  // The lines are made first and filled afterwards, so that CPCT_lines[r] exists for each row of
  // the file.
  for (size_t r = 0; r < res.rows.size(); ++r) add_CPCT_line();
  for (size_t r = 0; r < res.rows.size(); ++r)
    for (int j = 0; j < 3; ++j) static_cast<QLineEdit *>(CPCT_lines[r][j])->setText(res.rows[r][j]);
  return true;
}

// Adds one empty line of J, Cp and Ct with its delete button at the end. read_inputs and
// load_CPCT_file rely on the three edits being at positions 0 to 2.
void NewModelScrollAreaCreator::add_CPCT_line() {
  ++CPCT_linesID;
  QWidget *area = gridLayout_linesCPCT->parentWidget();
  QList<QWidget *> line;
  for (const char *n : {"JLineEdit_", "CpLineEdit_", "CtLineEdit_"})
    line << small_edit(area, n + QString::number(CPCT_linesID));
  auto *del = new QPushButton(area);
  del->setIcon(delete_icon);
  del->setIconSize(QSize(22, 22));
  line << del;
  for (int j = 0; j < line.size(); ++j) gridLayout_linesCPCT->addWidget(line[j], CPCT_linesID, j);
  CPCT_lines << line;
  // The deferred deletion keeps the clicked button alive while its own handler runs; removeAll
  // then drops the line by comparing the captured pointers.
  connect(del, &QPushButton::clicked, this, [this, line] {
    for (QWidget *w : line) {
      w->hide();
      gridLayout_linesCPCT->removeWidget(w);
      w->deleteLater();
    }
    CPCT_lines.removeAll(line);
  });
}

// Appends a range and then refreshes them all, because the range that was last until now gets an
// end angle of its own to type.
void NewModelScrollAreaCreator::add_command_range() {
  QWidget *area = gridLayout_commandRanges->parentWidget();
  // The headings go into grid row 0 once, with the first range. Their positions match those of a
  // range's widgets, so "Roll c." at 8 stands above the roll coefficient.
  if (command_ranges.isEmpty()) {
    const QStringList heads{
        "",         "",           "",         "to (°)",      "",         "",       "Pitch c.",
        "Yaw c.",   "Roll c.",    "Flaps c.", "Airbrake c.", "Pitch o.", "Yaw o.", "Roll o.",
        "Flaps o.", "Airbrake o."};
    for (int j = 0; j < heads.size(); ++j)
      if (!heads[j].isEmpty()) gridLayout_commandRanges->addWidget(light(area, heads[j]), 0, j);
  }
  const int r = command_ranges.size() + 1;
  QList<QWidget *> row;
  auto *del = new QPushButton(area);
  del->setIcon(delete_icon);
  del->setIconSize(QSize(22, 22));
  // Each range holds 16 widgets: the button, two labels, the end angle at 3, two more labels, then
  // ten edits from 6 on. Other methods index these positions and cast them without a check, so a
  // widget inserted here shifts them all.
  row << del << light(area, "Range from") << light(area, "")
      << small_edit(area, "rangeAngleLineEdit_" + QString::number(r)) << light(area, "°")
      << light(area, "");
  for (int j = 0; j < 10; ++j) row << small_edit(area);
  for (int j = 0; j < row.size(); ++j) gridLayout_commandRanges->addWidget(row[j], r, j);
  command_ranges << row;
  connect(del, &QPushButton::clicked, this, [this, row] { remove_command_range(row); });
  // The first range starts at -180; the others where the previous one ends.
  for (qsizetype k = 0; k < command_ranges.size(); ++k) {
    // k counts from 0 and the text from 1, so the second range, k = 1, reads "end of range 1".
    static_cast<QLabel *>(command_ranges[k][2])
        ->setText(k == 0 ? "-180" : "end of range " + QString::number(k));
    // A lone range shows no delete button, in line with remove_command_range, which would refuse
    // to remove it.
    command_ranges[k][0]->setVisible(command_ranges.size() > 1);
    // The last range has no end to type, so its edit is disabled. The 180 shown there is a
    // placeholder and not text: an edit left empty still reaches read_inputs as an empty string.
    command_ranges[k][3]->setEnabled(k + 1 < command_ranges.size());
    // The last range always ends at 180.
    static_cast<QLineEdit *>(command_ranges[k][3])
        ->setPlaceholderText(k + 1 < command_ranges.size() ? QString() : "180");
  }
}

void NewModelScrollAreaCreator::remove_command_range(QList<QWidget *> row) {
  if (command_ranges.size() <= 1) return;  // a law keeps at least one range
  for (QWidget *w : row) {
    w->hide();
    gridLayout_commandRanges->removeWidget(w);
    w->deleteLater();
  }
  command_ranges.removeAll(row);
  // The removed range may have been the last or the last but one, so the buttons and end angles
  // are set again for all. With two ranges, removing either leaves one that has no delete button
  // and a disabled end angle.
  for (qsizetype k = 0; k < command_ranges.size(); ++k) {
    command_ranges[k][0]->setVisible(command_ranges.size() > 1);
    command_ranges[k][3]->setEnabled(k + 1 < command_ranges.size());
    // The last range always ends at 180.
    static_cast<QLineEdit *>(command_ranges[k][3])
        ->setPlaceholderText(k + 1 < command_ranges.size() ? QString() : "180");
  }
}

// Tries the command law on five test angles without creating a model. The steps go from input
// checks to continuity to the law itself, and the first one that fails writes its message in red
// and ends the test.
void NewModelScrollAreaCreator::test_command_mix() {
  QLineEdit *tests[5] = {commandPitchTestLineEdit, commandYawTestLineEdit, commandRollTestLineEdit,
                         commandFlapsTestLineEdit, commandAirbrakeTestLineEdit};
  const char *labels[5] = {"Pitch test input ", "Yaw test input ", "Roll test input ",
                           "Flaps test input ", "Airbrake test input "};
  models::CheckList results;
  for (int a = 0; a < 5; ++a) {
    // An empty test input counts as 0 and is shown as such, so the user sees the angles that were
    // really used.
    if (tests[a]->text().isEmpty()) tests[a]->setText("0");
    results.push_back(dorlent::check_float(labels[a], tests[a]->text(), -180.0, 180.0));
  }
  models::NewModelInput in = read_inputs();
  // Fills empty coefficients and offsets with "0" in the snapshot; the loop below copies them back
  // to the form, even when the checks found errors.
  auto mix = models::check_command_mix(in.command_ranges);
  results.insert(results.end(), mix.begin(), mix.end());
  for (qsizetype k = 0; k < command_ranges.size(); ++k)
    for (int a = 0; a < 5; ++a) {
      static_cast<QLineEdit *>(command_ranges[k][6 + a])->setText(in.command_ranges[k].coef[a]);
      static_cast<QLineEdit *>(command_ranges[k][11 + a])->setText(in.command_ranges[k].offset[a]);
    }
  const QString errors = models::error_text(results);
  commandTestresultLabel->setWordWrap(true);
  if (!errors.isEmpty()) {
    commandTestresultLabel->setText(errors);
    commandTestresultLabel->setStyleSheet(red_label);
    return;
  }
  const auto jumps = models::check_continuity(in.command_ranges);
  if (!jumps.empty()) {
    // "pitch command contribution is discontinuous at 30.0°" -> the test's wording.
    const QString m = jumps.front().text();
    // For "pitch command contribution is discontinuous at 30.0°" the first word gives the axis and
    // the part after "discontinuous at " gives "30.0°". The label then ends in "For pitch command
    // contribution at 30.0°". Only the first jump is reported, and a change of wording in
    // check_continuity would break this split.
    const QString axis = m.section(' ', 0, 0);
    commandTestresultLabel->setText("Discontinuity error : For " + axis +
                                    " command contribution at " +
                                    m.section("discontinuous at ", 1));
    commandTestresultLabel->setStyleSheet(red_label);
    return;
  }
  // Kept in a member because the plot is also redrawn later, when another axis is chosen. A failed
  // check returns before this line, so the plot goes on showing the last law that passed.
  command_model = models::command_mixing_values(in.command_ranges);
  // Building or evaluating the law can throw; the message then takes the place of the result.
  try {
    morvix::Command_mixing law(*command_model);
    double v[5];
    for (int a = 0; a < 5; ++a) v[a] = dorlent::text_to_double(tests[a]->text()).value_or(0);
    const double angle = law.get_result_angle(v[0], v[1], v[2], v[3], v[4]);
    commandTestresultLabel->setText("The resulting angle would be " + pytext::repr(angle) +
                                    " ° for these command angles.");
    commandTestresultLabel->setStyleSheet(light_label);
  } catch (const std::exception &e) {
    commandTestresultLabel->setText(QString::fromStdString(e.what()));
    commandTestresultLabel->setStyleSheet(red_label);
  }
  update_command_mixing_plot();
}

// Draws the chosen axis of the last tested law and marks the current test input on it. Until a
// test has passed the checks there is no law, and the canvas just stays empty.
void NewModelScrollAreaCreator::update_command_mixing_plot() {
  plot_command_mix->clear_plots();
  if (!command_model) return;
  // The index is -1 when nothing is selected, and pitch is taken then. The items of the combo box,
  // both name tables and the test edits must keep the same order of axes.
  const int i = std::max(0, commandplotComboBox->currentIndex());
  const char *axes[5] = {"pitch", "yaw", "roll", "flaps", "airbrake"};
  const char *titles[5] = {"Pitch", "Yaw", "Roll", "Flaps", "Airbrake"};
  QLineEdit *tests[5] = {commandPitchTestLineEdit, commandYawTestLineEdit, commandRollTestLineEdit,
                         commandFlapsTestLineEdit, commandAirbrakeTestLineEdit};
  plot_command_mix->xlabel = QString(titles[i]) + " input angle (°)";
  plot_command_mix->ylabel = QString(titles[i]) + " contribution\nto ouput angle (°)";
  const auto curve = models::contribution_curve(*command_model, axes[i]);
  const auto test = dorlent::text_to_double(tests[i]->text());
  // The test text is read afresh and may have been edited since the test. If it is no number,
  // neither the point nor the curve is drawn.
  if (curve.x.empty() || !test) return;
  try {
    morvix::Command_mixing law(*command_model);
    const double x[1] = {*test};
    const double y[1] = {law.get_axis_contribution(axes[i], *test)};
    plot_command_mix->add_points(x, y,
                                 {.marker = "o",
                                  .color = "green",
                                  .label = QString("Current ") + axes[i] + " contribution"});
  } catch (const std::exception &) {
    return;
  }
  plot_command_mix->add_curve(curve.x, curve.y,
                              {.color = "blue", .label = QString(titles[i]) + " contribution law"});
}

// Refits the consumption model from the visible columns after any change of value, unit, column
// count or type. The old model is dropped first, so a table that no longer fits cannot leave a
// stale model for read_inputs to pick up.
void NewModelScrollAreaCreator::conso_model_compute() {
  consomodel.reset();
  const QString type = typeComboBox->currentText();
  const bool fuel = type == "Fuel consumption model";
  if (!fuel && type != "Electricity consumption model") {
    ConsoFuelinputcheckLabel->setText("Add more data to compute a model.");
    ConsoElecinputcheckLabel->setText("Add more data to compute a model.");
    return;
  }
  // Only the visible columns are read, so text left in a hidden column has no effect on the fit.
  const int n = fuel ? fuel_columns : elec_columns;
  std::vector<QString> speeds, consos;
  for (int c = 1; c <= n; ++c) {
    speeds.push_back(infoFrame
                         ->findChild<QLineEdit *>((fuel ? "fRPMLineEdit_v" : "eRPMLineEdit_v") +
                                                  QString::number(c))
                         ->text());
    consos.push_back(
        infoFrame
            ->findChild<QLineEdit *>((fuel ? "ConsoFuelLineEdit_p" : "ConsoElecLineEdit_p") +
                                     QString::number(c))
            ->text());
  }
  const QString unit = (fuel ? fuelflowUnitsComboBox : ConsoElecUnitsComboBox)->currentText();
  const auto res = models::compute_consumption(speeds, consos, unit, !fuel);
  QLabel *label = fuel ? ConsoFuelinputcheckLabel : ConsoElecinputcheckLabel;
  // On success the message is cleared by update_conso_plot instead, which may still write an error
  // of its own there.
  if (!res.data) label->setText(res.message);
  consomodel = res.data;
  // Called without a model too: the old curve is then wiped and the message stays.
  update_conso_plot();
}

// Refits the exchanger from the table. All six columns are passed together with the number shown,
// unlike the consumption fit, which gets only the visible ones.
void NewModelScrollAreaCreator::exchanger_model_compute() {
  std::vector<QString> v, p, h;
  for (int c = 1; c <= 6; ++c) {
    const QString n = QString::number(c);
    v.push_back(infoFrame->findChild<QLineEdit *>("lineEdit_v" + n)->text());
    p.push_back(infoFrame->findChild<QLineEdit *>("lineEdit_p" + n)->text());
    h.push_back(infoFrame->findChild<QLineEdit *>("lineEdit_h" + n)->text());
  }
  const auto fit =
      models::compute_exchanger(v, p, h, velUnitsComboBox->currentText(), exchanger_columns);
  exchangermodel = fit.data;
  // When the fit fails, only the message changes: the plots and the calculated values of the last
  // good fit remain on the form, although exchangermodel is now empty.
  if (!fit.data) {
    inputcheckLabel->setText(fit.message);
    return;
  }
  update_exchanger_plots(fit);
  // Shows the fitted value under each column, with two decimals; index 0 goes to label_p1 and
  // label_h1.
  for (size_t c = 0; c < fit.calculated_pressdrops.size(); ++c) {
    const QString n = QString::number(c + 1);
    infoFrame->findChild<QLabel *>("label_p" + n)
        ->setText(QString::number(fit.calculated_pressdrops[c], 'f', 2));
    infoFrame->findChild<QLabel *>("label_h" + n)
        ->setText(QString::number(fit.calculated_heatexch[c], 'f', 2));
  }
  inputcheckLabel->setText("");
}

// Needs a successful fit, since fit.data is read without a test. The fit works in m/s, so only the
// plotted velocities are converted to the unit chosen.
void NewModelScrollAreaCreator::update_exchanger_plots(const models::ExchangerResult &fit) {
  const QString unit = velUnitsComboBox->currentText();
  // The value of 1 m/s in the chosen unit serves as the scale factor: with kph it is 3.6, and a
  // point at 10 m/s is drawn at 36. An unknown unit leaves the velocities in m/s.
  const double to_unit = dorlent::velocity_unit_conversion(1.0, "m/s", unit).value_or(1.0);
  // Takes its vector by value, so the scaling does not touch the fit.
  auto shown = [to_unit](std::vector<double> x) {
    for (double &v : x) v *= to_unit;
    return x;
  };
  const QString axis = "Air velocity through the exchanger (" + unit + ")";
  auto f4 = [](double x) { return QString::number(x, 'f', 4); };
  plotex1->ylabel = "Air pressure drop (Pa)";
  plotex1->xlabel = axis;
  plotex1->clear_plots();
  // Coefficients run from the highest power down: index 0 belongs to V² and index 1 to V, with no
  // constant term. With 0.5 and 2, a velocity of 10 m/s gives 2 × 10 + 0.5 × 100 = 70 Pa. The
  // formula stays in m/s whatever unit the axis shows, as its text says.
  plot1Label->setText("Press.drop = (" + f4(fit.coefs_pressdrop.at(1)) + ") V + (" +
                      f4(fit.coefs_pressdrop.at(0)) + ") V²   *with V in m/s");
  plotex1->add_points(shown(fit.data->velocity_values), fit.data->press_drop_values,
                      {.marker = "o", .color = "green", .label = "Input"});
  plotex1->add_curve(shown(fit.interpolated_velocities), fit.interpolated_pressdrops,
                     {.color = "blue", .label = "Modeled"});
  plotex2->ylabel = "Heat Exchange (kW/m²)";
  plotex2->xlabel = axis;
  plotex2->clear_plots();
  // Same order as for the pressure drop, with a constant term at index 2. at() throws when a
  // coefficient is absent instead of reading past the end.
  plot2Label->setText("Heat.exch. = (" + f4(fit.coefs_heatexch.at(2)) + ") + (" +
                      f4(fit.coefs_heatexch.at(1)) + ") V + (" + f4(fit.coefs_heatexch.at(0)) +
                      ") V²   *with V in m/s");
  plotex2->add_points(shown(fit.data->velocity_values), fit.data->heat_exch_values,
                      {.marker = "o", .color = "green", .label = "Input"});
  plotex2->add_curve(shown(fit.interpolated_velocities), fit.interpolated_heatexch,
                     {.color = "blue", .label = "Modeled"});
}

// Draws the current consumption model on the canvas of the chosen type. Any type other than fuel
// is taken as electricity, so callers have to rule out the other types first, as
// conso_model_compute does.
void NewModelScrollAreaCreator::update_conso_plot() {
  const bool fuel = typeComboBox->currentText() == "Fuel consumption model";
  plots::MplCanvas *canvas = fuel ? plotfuel : plotelec;
  QLabel *label = fuel ? ConsoFuelinputcheckLabel : ConsoElecinputcheckLabel;
  const QString unit = (fuel ? fuelflowUnitsComboBox : ConsoElecUnitsComboBox)->currentText();
  canvas->xlabel = "Propeller speed (RPM)";
  canvas->ylabel = QString(fuel ? "SFC (" : "ECN (") + unit + ")";
  canvas->clear_plots();
  // Leaves an empty canvas with its axis titles, and keeps the message that conso_model_compute
  // has just written.
  if (!consomodel) return;
  label->setText("");
  // The plot shows the values in the unit typed.
  const double factor = 1.0 / models::consumption_to_stored(1.0, unit).value_or(1.0);
  try {
    // Can throw on the values it is given. Nothing has been drawn by then, so the canvas stays
    // empty and the label gives the reason.
    morvix::ConsumptionModelDataSet set(consomodel->RPM_values, consomodel->conso_values);
    std::vector<double> x, y, px, py;
    for (const auto &p : set.interpolated_data) x.push_back(p[0]), y.push_back(p[1] * factor);
    for (const auto &p : set.sorted_data) px.push_back(p[0]), py.push_back(p[1] * factor);
    canvas->add_curve(x, y, {.color = "blue"});
    canvas->add_points(px, py, {.marker = "o", .color = "blue"});
  } catch (const std::exception &e) {
    label->setText(QString::fromStdString(e.what()));
  }
}

}  // namespace models_screen
