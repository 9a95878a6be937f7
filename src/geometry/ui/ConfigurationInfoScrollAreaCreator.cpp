/*
 * Fills and drives the page of one configuration: parameters, custom measurements, build state
 * with logs and images, and the buttons that build, view, edit and delete it. force_refresh
 * rebuilds the rows from `configuration` and, for a 2D or 3D one, starts a timer whose ticks pass
 * through auto_refresh to refresh_config_info, which renews just the build part. Rows are widgets
 * made at run time, kept in one list per kind beside a counter of grid rows; clear_rows resets
 * both together. The deletion dialog calls back into the page, which checks once more before
 * deleting.
 */
#include "geometry/ui/ConfigurationInfoScrollAreaCreator.h"

#include <QComboBox>
#include <QEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSysInfo>
#include <QTextBrowser>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <exception>

#include "app/trees/navigation_trees.h"
#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Journex.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/safe_path.h"
#include "geometry/VLM_files.h"
#include "geometry/config_build.h"
#include "geometry/configuration_page_engine.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "geometry/ui/page_helpers.h"
#include "geometry/ui/window_placement.h"
#include "help/ui/help_actions.h"
#include "pelvora/ConfigurationView.h"
#include "platform/configuration.h"
#include "ui_deleteConfigurationDialog.h"
#include "vlm/interactive.h"

namespace geometries_screen {

namespace {

// The logger is set up on the first call and then shared by the page and its deletion dialog.
journex::Logger &page_logger() {
  static auto l = journex::Journexiguration::initialize_logger("__main__");
  return l;
}

const char *kDetailStyle = "color: rgb(238, 238, 236);\nfont: 11pt \"Ubuntu\";";
const char *kPartsStyle =
    "background-color: rgb(65, 67, 63);\nfont: 11pt \"Ubuntu\";\ncolor: rgb(238, 238, 236);";

// Holds the one factory shared by the pages. As a function-local static it exists from the first
// call, whichever code makes it, and it starts empty, which edit_button_click tests for.
ConfigurationInfoScrollAreaCreator::EditDialogFactory &edit_factory() {
  static ConfigurationInfoScrollAreaCreator::EditDialogFactory factory;
  return factory;
}

// A JSON string is unwrapped here, so that a label shows it without quotes; other values go
// through geometry::plain_text.
QString text_of(const Json &v) {
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : geometry::plain_text(v);
}

// A read-only line edit rather than a label: a list of parts wider than the field can still be
// scrolled, selected and copied.
QLineEdit *parts_field(QWidget *frame, const QString &name, const Json &parts) {
  auto *edit = new QLineEdit(frame);
  edit->setObjectName(name);
  edit->setMinimumSize(120, 30);
  edit->setStyleSheet(kPartsStyle);
  edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  edit->setFrame(false);
  edit->setReadOnly(true);
  edit->setText(geometry::parts_text(parts));
  return edit;
}

// The operating-system name as the build check compares it.
QString platform_name() {
  // kernelType() gives lower-case names, while build_configuration compares with "Linux". An
  // unknown kernel keeps its own name and is therefore refused there.
  const QString kernel = QSysInfo::kernelType();
  if (kernel == "linux") return "Linux";
  if (kernel == "winnt") return "Windows";
  if (kernel == "darwin") return "Darwin";
  return kernel;
}

}  // namespace

// Takes effect on pages that are already open too, because edit_button_click looks the factory up
// at each click. An empty factory makes that click show a refusal.
void ConfigurationInfoScrollAreaCreator::set_edit_dialog_factory(EditDialogFactory factory) {
  edit_factory() = std::move(factory);
}

ConfigurationInfoScrollAreaCreator::ConfigurationInfoScrollAreaCreator(
    GeometriesFrameCreator *parent_, std::shared_ptr<geometry::Configuration> configuration_)
    : QWidget(nullptr),
      parent(parent_),
      configuration(std::move(configuration_)),
      os_name(platform_name()) {
  setupUi(this);
  // These policies are shared by many labels. detail_label adjusts the height-for-width flag of
  // the one it is given, and the label then takes its own copy.
  sizePolicy5 = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sizePolicy2 = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sizePolicy3 = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sizePolicy8 = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  for (QComboBox *box : {intakeUnitsComboBox, probesComboBox, momComboBox, slicerComboBox,
                         IMGComboBox, logsComboBox})
    ignore_wheel(box);
  // The unit boxes are filled and set to the user's default units before their signals are
  // connected below, so no conversion runs while the page is still being built.
  intakeUnitsComboBox->addItems({"kg/s", "lbs/s", "kg/min", "lbs/min"});
  select_by_text(intakeUnitsComboBox, setting_text("default_unit_mass_flow_rate"));
  for (QComboBox *box : {probesComboBox, slicerComboBox, momComboBox}) {
    box->addItems({"mm", "m", "in", "ft"});
    select_by_text(box, setting_text("default_unit_CAD"));
  }
  // Taking a label out of a layout leaves it visible on its parent, so it is hidden as well. The
  // freed grids receive the rows that add_intake, add_exchanger and add_rotor make.
  for (QLabel *l : {partLabeltmp, partLabeltmp2}) {
    l->hide();
    gridLayout_10->removeWidget(l);
  }
  for (QLabel *l : {exchLabeltmp, exchmodelLabeltmp, rotorchLabeltmp, rotormodelLabeltmp}) {
    l->hide();
    gridLayout_9->removeWidget(l);
  }
  for (QLabel *l : {labeltmp1, labeltmp2, labeltmp3, labeltmp4, labeltmp5, labeltmp6, labeltmp7,
                    labeltmp8, labeltmp9, labeltmp10})
    l->hide();
  tmpLabelsWidget->hide();
  // The image follows the page's width, never the other way round.
  IMGLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

  // view_log can throw, and an exception must not travel out of a slot through Qt's signal
  // delivery, hence the catch here.
  connect(logsComboBox, &QComboBox::currentTextChanged, this, [this](const QString &v) {
    try {
      view_log(v);
    } catch (const std::exception &) {
      // An unreadable log keeps the viewer as it was.
    }
  });
  connect(deleteButton, &QPushButton::clicked, this,
          &ConfigurationInfoScrollAreaCreator::delete_button_click);
  connect(editButton, &QPushButton::clicked, this,
          &ConfigurationInfoScrollAreaCreator::edit_button_click);
  connect(threeDviewButton, &QPushButton::clicked, this,
          &ConfigurationInfoScrollAreaCreator::vtk_view);
  connect(buildButton, &QPushButton::clicked, this,
          &ConfigurationInfoScrollAreaCreator::build_configuration);
  connect(IMGComboBox, &QComboBox::currentTextChanged, this,
          &ConfigurationInfoScrollAreaCreator::image_switch);
  connect(goLeftButton, &QPushButton::clicked, this,
          &ConfigurationInfoScrollAreaCreator::images_left_click);
  connect(goRightButton, &QPushButton::clicked, this,
          &ConfigurationInfoScrollAreaCreator::images_right_click);
  infoFrame->installEventFilter(this);  // resizes and hides of the page
  connect(intakeUnitsComboBox, &QComboBox::currentTextChanged, this,
          &ConfigurationInfoScrollAreaCreator::convert_massflowrates);
  connect(probesComboBox, &QComboBox::currentTextChanged, this,
          &ConfigurationInfoScrollAreaCreator::convert_probes_coords);
  connect(momComboBox, &QComboBox::currentTextChanged, this,
          &ConfigurationInfoScrollAreaCreator::convert_moments_coords);
  connect(slicerComboBox, &QComboBox::currentTextChanged, this,
          &ConfigurationInfoScrollAreaCreator::convert_slicers_coords);
  const std::array<std::pair<QPushButton *, const char *>, 4> helps{{
      {anglesHelpButton, "Parts movements and command angles"},
      {exchangerHelpButton, "Heat exchangers"},
      {rotorHelpButton, "Rotors"},
      {VLMmassHelpButton, "Mass and inertia"},
  }};
  for (const auto &[button, key] : helps) {
    // The lambda outlives the loop, so it takes its own copy of the key rather than the loop's
    // variable.
    const QString help_key = key;
    connect(button, &QPushButton::clicked, this,
            [this, help_key] { help::show_help_popup(this, help_key); });
  }
  timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &ConfigurationInfoScrollAreaCreator::auto_refresh);
  refusalLabel->hide();
  errorLabel->hide();
}

ConfigurationInfoScrollAreaCreator::~ConfigurationInfoScrollAreaCreator() {
  timer->stop();
}

// The result of the base class is returned, so infoFrame still handles the events that are watched
// here.
bool ConfigurationInfoScrollAreaCreator::eventFilter(QObject *watched, QEvent *event) {
  if (watched == infoFrame) {
    if (event->type() == QEvent::Resize) resize_images();
    // A page out of view polls no more; showing a configuration starts it again.
    if (event->type() == QEvent::Hide) timer->stop();
  }
  return QWidget::eventFilter(watched, event);
}

QLabel *ConfigurationInfoScrollAreaCreator::detail_label(QWidget *frame, const QString &name,
                                                         QSize min, QSize max, QSizePolicy *policy,
                                                         const QString &text) {
  auto *label = new QLabel(frame);
  label->setObjectName(name);
  // Without a policy the label keeps QLabel's own. Equal minimum and maximum sizes, as most
  // callers pass, fix the label's size, while a larger maximum lets it grow with the grid.
  if (policy) {
    policy->setHeightForWidth(label->sizePolicy().hasHeightForWidth());
    label->setSizePolicy(*policy);
  }
  label->setMinimumSize(min);
  label->setMaximumSize(max);
  label->setStyleSheet(kDetailStyle);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(false);
  if (!text.isNull()) label->setText(text);
  return label;
}

// ---- row builders ----------------------------------------------------------

std::pair<QLabel *, QLabel *> ConfigurationInfoScrollAreaCreator::add_intake() {
  // The counter holds the last grid row used, so it is raised first and then serves both as row
  // and as suffix of the object names: after clear_rows the first intake sits in row 3. The caller
  // must store the returned pair in `intakes`, or clear_rows will not find the labels again.
  const QString n = QString::number(++widgetID_intakes);
  QLabel *part = detail_label(intakeFrame, "intakeexhaustLabel" + n, {170, 30}, {900, 30}, nullptr);
  QLabel *rate = detail_label(intakeFrame, "flowrateLabel" + n, {350, 30}, {350, 30}, nullptr);
  gridLayout_10->addWidget(rate, widgetID_intakes, 4, 1, 1);
  gridLayout_10->addWidget(part, widgetID_intakes, 0, 1, 4);
  return {part, rate};
}

// Exchangers and rotors share gridLayout_9: exchangers use columns 0 and 1, rotors 3 and 4, each
// with its own row counter starting at 1, so the two lists stand side by side. The caller stores
// the pair in `exchangers`.
std::pair<QLabel *, QLabel *> ConfigurationInfoScrollAreaCreator::add_exchanger() {
  const QString n = QString::number(++widgetID_exchangers);
  QSizePolicy own3(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QSizePolicy own8(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QLabel *number =
      detail_label(ExRotorModelsFrame, "exchangerLabel" + n, {250, 30}, {250, 30}, &own3);
  QLabel *model =
      detail_label(ExRotorModelsFrame, "exmodelLabel" + n, {100, 30}, {1200, 30}, nullptr);
  // Set after detail_label, which got no policy: the expanding width lets a long model name use
  // the room between 100 and 1200 pixels.
  model->setSizePolicy(own8);
  gridLayout_9->addWidget(model, widgetID_exchangers, 1, 1, 1);
  gridLayout_9->addWidget(number, widgetID_exchangers, 0, 1, 1);
  return {number, model};
}

// The second label of the pair matters later: force_refresh reads its text back and extends it
// with the rotor's speed and inlet mode.
std::pair<QLabel *, QLabel *> ConfigurationInfoScrollAreaCreator::add_rotor() {
  const QString n = QString::number(++widgetID_rotors);
  QLabel *number =
      detail_label(ExRotorModelsFrame, "rotorLabel" + n, {250, 30}, {250, 30}, &sizePolicy3);
  QLabel *model =
      detail_label(ExRotorModelsFrame, "rotormodelLabel" + n, {100, 30}, {1200, 30}, nullptr);
  model->setSizePolicy(sizePolicy8);
  gridLayout_9->addWidget(model, widgetID_rotors, 4, 1, 1);
  gridLayout_9->addWidget(number, widgetID_rotors, 3, 1, 1);
  return {number, model};
}

// Shows one mass item, whose values must come in the order of `prefixes`: mass, position, moments
// and products of inertia. The labels enter the grid and VLMmasses only once ten of them exist, so
// a short item leaves no half row behind; values beyond the tenth are ignored.
void ConfigurationInfoScrollAreaCreator::add_VLMmass(const QStringList &mass_tuple) {
  const int n = ++widgetID_VLMmasses;
  static const std::array<const char *, 10> prefixes{
      "massLabel", "XLabel",   "YLabel",   "ZLabel",   "IxxLabel",
      "IyyLabel",  "IzzLabel", "IxyLabel", "IxzLabel", "IyzLabel"};
  // Columns 1, 5 and 9 stay free, which sets the mass, the position, the moments and the products
  // apart from each other.
  static const std::array<int, 10> columns{0, 2, 3, 4, 6, 7, 8, 10, 11, 12};
  Row row;
  for (int i = 0; i < 10; ++i) {
    const QSize size(i == 0 ? 160 : 100, 30);
    // A short item stops here; the labels made so far are dropped.
    if (i >= mass_tuple.size()) {
      for (QWidget *w : row) w->deleteLater();
      throw std::out_of_range("a mass item holds fewer than ten values");
    }
    QLabel *label = detail_label(VLMFrame, prefixes[i] + QString::number(n), size, size,
                                 &sizePolicy5, mass_tuple.at(i));
    label->setStyleSheet("color: rgb(150, 238, 236);\nfont: 11pt \"Ubuntu\";");
    row.push_back(label);
  }
  for (int i = 0; i < 10; ++i) gridLayout_6->addWidget(row[i], n, columns[i], 1, 1);
  VLMmasses.push_back(row);
}

// `params` is [name, parts]. at() throws on a shorter entry instead of reading past its end.
// Unlike add_intake, this method records the row itself, as the other custom measurements do.
void ConfigurationInfoScrollAreaCreator::add_torsor_group(const Json &params) {
  const QString n = QString::number(++widgetID_groups);
  QLabel *name = detail_label(groupFrame, "groupNameLabel_" + n, {170, 30}, {170, 30}, &sizePolicy2,
                              text_of(params.at(0)));
  QLineEdit *parts = parts_field(groupFrame, "groupParts_" + n, params.at(1));
  gridLayout_12->addWidget(name, widgetID_groups, 1, 1, 1);
  gridLayout_12->addWidget(parts, widgetID_groups, 2, 1, 1);
  groups.push_back({name, parts});
}

// Takes the same [name, parts] entry as add_torsor_group, but has its own frame, grid and counter,
// so that the two families are numbered and cleared independently.
void ConfigurationInfoScrollAreaCreator::add_skin_friction(const Json &params) {
  const QString n = QString::number(++widgetID_skinfrics);
  QLabel *name = detail_label(skinfricFrame, "skinfricNameLabel_" + n, {170, 30}, {170, 30},
                              &sizePolicy2, text_of(params.at(0)));
  QLineEdit *parts = parts_field(skinfricFrame, "skinfricParts_" + n, params.at(1));
  gridLayout_14->addWidget(name, widgetID_skinfrics, 1, 1, 1);
  gridLayout_14->addWidget(parts, widgetID_skinfrics, 2, 1, 1);
  skinfrictions.push_back({name, parts});
}

void ConfigurationInfoScrollAreaCreator::add_force_slicer(const Json &params) {
  // A slicer covers two grid rows, so the counter moves by two: starting from 1, the slicers sit
  // at rows 3, 5, 7. Name and centre go in row r, slice count and direction in r + 1, and the
  // parts span both.
  widgetID_slicers += 2;
  const int r = widgetID_slicers;
  const QString n = QString::number(r);
  QWidget *f = slicerFrame;
  // The entry is [name, centre, direction, slice count, parts]. A moment reader's entry has the
  // direction before the centre, so the two index patterns cannot be swapped.
  const Json &centre = params.at(1);
  const Json &direction = params.at(2);
  QLabel *name = detail_label(f, "slicerNameLabel_" + n, {170, 30}, {170, 30}, &sizePolicy2,
                              text_of(params.at(0)));
  QLabel *count = detail_label(f, "slicequantityLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2,
                               text_of(params.at(3)) + " slices");
  QLabel *ctitle =
      detail_label(f, "centerLabel_" + n, {130, 30}, {130, 30}, &sizePolicy2, "Centre (XYZ)");
  // The centre is first written as stored; force_refresh then calls convert_slicers_coords, which
  // rewrites it in the unit chosen in slicerComboBox.
  QLabel *cx = detail_label(f, "centerXLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2,
                            text_of(centre.at(0)));
  QLabel *cy = detail_label(f, "centerYLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2,
                            text_of(centre.at(1)));
  QLabel *cz = detail_label(f, "centerZLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2,
                            text_of(centre.at(2)));
  QLabel *dtitle =
      detail_label(f, "dirLabel_" + n, {130, 30}, {130, 30}, &sizePolicy2, "Direction (XYZ)");
  QLabel *dx =
      detail_label(f, "XLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2, text_of(direction.at(0)));
  QLabel *dy =
      detail_label(f, "YLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2, text_of(direction.at(1)));
  QLabel *dz =
      detail_label(f, "ZLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2, text_of(direction.at(2)));
  QLabel *parts = detail_label(f, "slicerParts_" + n, {250, 65}, {950, 65}, nullptr,
                               geometry::parts_text(params.at(4)));
  parts->setAlignment(Qt::AlignRight);
  parts->setWordWrap(true);
  gridLayout_11->addWidget(name, r, 1, 1, 1);
  gridLayout_11->addWidget(count, r + 1, 1, 1, 1);
  gridLayout_11->addWidget(dtitle, r + 1, 2, 1, 1);
  gridLayout_11->addWidget(dx, r + 1, 3, 1, 1);
  gridLayout_11->addWidget(dy, r + 1, 4, 1, 1);
  gridLayout_11->addWidget(dz, r + 1, 5, 1, 1);
  gridLayout_11->addWidget(ctitle, r, 2, 1, 1);
  gridLayout_11->addWidget(cx, r, 3, 1, 1);
  gridLayout_11->addWidget(cy, r, 4, 1, 1);
  gridLayout_11->addWidget(cz, r, 5, 1, 1);
  gridLayout_11->addWidget(parts, r, 6, 2, 2);
  // The order matters: convert_slicers_coords expects the three centre labels at positions 4 to 6.
  // A widget added before them needs the same shift there.
  slicers.push_back({name, parts, count, ctitle, cx, cy, cz, dtitle, dx, dy, dz});
}

void ConfigurationInfoScrollAreaCreator::add_moment_reader(const Json &params) {
  // Two grid rows per reader, as for a slicer: centre in row r, direction in r + 1.
  widgetID_moments += 2;
  const int r = widgetID_moments;
  const QString n = QString::number(r);
  QWidget *f = momFrame;
  // The entry is [name, direction, centre, parts]. The centre at index 2 is not read here: its
  // labels stay empty until convert_moments_coords fills them.
  const Json &direction = params.at(1);
  QLabel *name = detail_label(f, "momNameLabel_" + n, {170, 30}, {170, 30}, &sizePolicy2,
                              text_of(params.at(0)));
  QLabel *ctitle =
      detail_label(f, "momtitleLabel_" + n, {130, 30}, {130, 30}, &sizePolicy2, "Centre (XYZ)");
  QLabel *cx = detail_label(f, "XLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2);
  QLabel *cy = detail_label(f, "YLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2);
  QLabel *cz = detail_label(f, "ZLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2);
  QLabel *dtitle = detail_label(f, "momdirtitleLabel_" + n, {130, 30}, {130, 30}, &sizePolicy2,
                                "Direction (XYZ)");
  QLabel *dx = detail_label(f, "dirXLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2,
                            text_of(direction.at(0)));
  QLabel *dy = detail_label(f, "dirYLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2,
                            text_of(direction.at(1)));
  QLabel *dz = detail_label(f, "dirZLabel_" + n, {100, 30}, {100, 30}, &sizePolicy2,
                            text_of(direction.at(2)));
  QLineEdit *parts = parts_field(f, "momParts_" + n, params.at(3));
  gridLayout_8->addWidget(name, r, 1, 1, 1);
  gridLayout_8->addWidget(ctitle, r, 2, 1, 1);
  gridLayout_8->addWidget(cx, r, 3, 1, 1);
  gridLayout_8->addWidget(cy, r, 4, 1, 1);
  gridLayout_8->addWidget(cz, r, 5, 1, 1);
  gridLayout_8->addWidget(dtitle, r + 1, 2, 1, 1);
  gridLayout_8->addWidget(dx, r + 1, 3, 1, 1);
  gridLayout_8->addWidget(dy, r + 1, 4, 1, 1);
  gridLayout_8->addWidget(dz, r + 1, 5, 1, 1);
  gridLayout_8->addWidget(parts, r, 6, 2, 2);
  // convert_moments_coords relies on the centre labels standing at positions 2 to 4 of this row.
  moments.push_back({name, ctitle, cx, cy, cz, dtitle, dx, dy, dz, parts});
}

// The entry is [name, point]. The three coordinate labels are made empty, and
// convert_probes_coords fills them at positions 1 to 3 of the row once the probes have been added.
void ConfigurationInfoScrollAreaCreator::add_probe(const Json &params) {
  const int r = ++widgetID_probes;
  const QString n = QString::number(r);
  QLabel *name = detail_label(probesFrame, "probeNameLabel_" + n, {170, 30}, {170, 30},
                              &sizePolicy2, text_of(params.at(0)));
  QLabel *x = detail_label(probesFrame, "XLabel_" + n, {170, 30}, {170, 30}, &sizePolicy2);
  QLabel *y = detail_label(probesFrame, "YLabel_" + n, {170, 30}, {170, 30}, &sizePolicy2);
  QLabel *z = detail_label(probesFrame, "ZLabel_" + n, {170, 30}, {170, 30}, &sizePolicy2);
  gridLayout_2->addWidget(name, r, 1, 1, 1);
  gridLayout_2->addWidget(x, r, 3, 1, 1);
  gridLayout_2->addWidget(y, r, 4, 1, 1);
  gridLayout_2->addWidget(z, r, 5, 1, 1);
  probes.push_back({name, x, y, z});
}

// ---- unit conversions --------------------------------------------------------

void ConfigurationInfoScrollAreaCreator::convert_massflowrates(const QString &value) {
  if (!configuration || !configuration->massflowrates.is_object()) return;
  // The text is worked out from the stored rate, not from the label, so switching units back and
  // forth adds up no rounding. Rows are found by the surface name they show, which makes their
  // order irrelevant.
  for (const auto &[name, rate] : configuration->massflowrates.items()) {
    const QString surface = QString::fromStdString(name);
    for (const Row &row : intakes) {
      if (static_cast<QLabel *>(row[0])->text() != surface) continue;
      if (!rate.is_number()) return;  // a value that is no number stops the rewrite
      static_cast<QLabel *>(row[1])->setText(geometry::flow_rate_text(rate.get<double>(), value));
      break;
    }
  }
}

namespace {

// Rewrites the three coordinates of each row from the entry's point.
void convert_points(const Json &custom_exports, size_t list, size_t point,
                    const std::vector<ConfigurationInfoScrollAreaCreator::Row> &rows,
                    size_t first_widget, const QString &unit) {
  // custom_exports may hold fewer families than the page knows; a missing one simply has nothing
  // to convert.
  if (!custom_exports.is_array() || custom_exports.size() <= list) return;
  const Json &entries = custom_exports.at(list);
  if (!entries.is_array()) return;
  // Entry i belongs to row i because force_refresh adds the rows in the order of the entries. The
  // second bound covers a unit change while the rows are fewer than the entries, for instance none
  // at all.
  for (size_t i = 0; i < entries.size() && i < rows.size(); ++i) {
    const Json &p = entries.at(i).at(point);
    for (size_t k = 0; k < 3; ++k) {
      // A value that is no number ends the whole rewrite, so the rows after it keep the text they
      // had.
      if (!p.at(k).is_number()) return;
      static_cast<QLabel *>(rows[i][first_widget + k])
          ->setText(geometry::coordinate_text(p.at(k).get<double>(), unit));
    }
  }
}

}  // namespace

void ConfigurationInfoScrollAreaCreator::convert_probes_coords(const QString &value) {
  // Probes are family 3; their point is item 1 of an entry, and its labels follow the name at
  // position 1.
  if (configuration) convert_points(configuration->custom_exports, 3, 1, probes, 1, value);
}
void ConfigurationInfoScrollAreaCreator::convert_moments_coords(const QString &value) {
  // Moment readers are family 2. Their centre is item 2, after the direction, and its labels
  // follow the name and the title, hence position 2.
  if (configuration) convert_points(configuration->custom_exports, 2, 2, moments, 2, value);
}
void ConfigurationInfoScrollAreaCreator::convert_slicers_coords(const QString &value) {
  // Slicers are family 1. Their centre is item 1, and its labels follow the name, parts, count and
  // title, hence position 4.
  if (configuration) convert_points(configuration->custom_exports, 1, 1, slicers, 4, value);
}

// ---- refresh -----------------------------------------------------------------

void ConfigurationInfoScrollAreaCreator::clear_rows() {
  // Each list is paired with the grid that its add method fills; a new kind of row needs a line
  // here, or its widgets would pile up from one refresh to the next.
  const std::array<std::pair<std::vector<Row> *, QLayout *>, 9> families{{
      {&intakes, gridLayout_10},
      {&exchangers, gridLayout_9},
      {&rotors, gridLayout_9},
      {&VLMmasses, gridLayout_6},
      {&probes, gridLayout_2},
      {&moments, gridLayout_8},
      {&slicers, gridLayout_11},
      {&groups, gridLayout_12},
      {&skinfrictions, gridLayout_14},
  }};
  for (auto &[rows, layout] : families) {
    for (const Row &row : *rows)
      for (QWidget *w : row) {
        // deleteLater acts only when control is back in the event loop. Until then the old widgets
        // would lie among the new rows, so they are hidden and taken out of the grid at once.
        w->hide();
        layout->removeWidget(w);
        w->deleteLater();
      }
    rows->clear();
  }
  // Each value is the last row taken before the first new one: masses then start at row 8,
  // exchangers and rotors at 1, probes and groups at 2, slicers and moment readers, which step by
  // two, at 3.
  widgetID_intakes = 2;
  widgetID_exchangers = 0;
  widgetID_rotors = 0;
  widgetID_VLMmasses = 7;
  widgetID_probes = widgetID_moments = widgetID_slicers = widgetID_groups = widgetID_skinfrics = 1;
}

// Rebuilds the whole page and has to run after `configuration` is replaced or its content changes.
// It starts from a bare state, with the optional frames hidden and the rows gone, and then shows
// just what the configuration holds.
void ConfigurationInfoScrollAreaCreator::force_refresh() {
  visuFrame->setFixedHeight(100);
  for (QWidget *w : std::initializer_list<QWidget *>{progressBar, customMsrmFrame, probesFrame,
                                                     momFrame, slicerFrame, groupFrame,
                                                     skinfricFrame, SolvingDurationFrame})
    w->hide();
  clear_rows();
  refusalLabel->hide();
  // images_of serves here as a mark of identity and is not dereferenced. For the same
  // configuration the chosen log, the images and the last build error survive the refresh.
  if (configuration.get() != images_of) {
    // The images and logs of the configuration shown before never show under another.
    images_of = configuration.get();
    images.clear();
    shown_image = QPixmap();
    IMGLabel->clear();
    // Clearing a box emits currentTextChanged. The blockers keep image_switch and view_log from
    // running in the middle of the reset; they last until the end of this block.
    const QSignalBlocker block_images(IMGComboBox);
    IMGComboBox->clear();
    const QSignalBlocker block_logs(logsComboBox);
    logsComboBox->clear();
    logsTextBrowser->clear();
    visuFrame->hide();
    last_build_error.clear();
  }
  if (!configuration) return;
  geometry::Configuration &c = *configuration;
  adressLabel->setText(geometry::address_text(c));
  const bool ns = c.type == "2D" || c.type == "3D";
  if (ns) {
    // These frames are shown first because a configuration of the other kind may have hidden them;
    // the lines below hide again those that turn out to have nothing to show.
    for (QWidget *w : std::initializer_list<QWidget *>{
             threeDConfigParamFrame, intakeFrame, ExRotorModelsFrame, SolvingDurationFrame,
             skipIMGMeshcheckBox, skipIMGAircraftcheckBox, skipIMGSlicescheckBox, AmountAoAFrame,
             logsFrame, configValidationFrame})
      w->show();
    VLMFrame->hide();
    pitchLabel->setText(text_of(c.pitch));
    yawLabel->setText(text_of(c.yaw));
    rollLabel->setText(text_of(c.roll));
    flapsLabel->setText(text_of(c.flaps));
    airbrakeLabel->setText(text_of(c.airbrake));
    builtLabelParam->show();
    builtCaption->show();
    // A missing key, or a value that is no array, counts as an empty list, so the loops below need
    // no checks of their own.
    const auto list_of = [](const Json &j, const char *key) -> Json {
      if (j.is_object() && j.contains(key) && j.at(key).is_array()) return j.at(key);
      return Json::array();
    };
    const Json ex_models = list_of(c.exchangers, "model_name");
    const Json rot_models = list_of(c.rotors, "model_name");
    if (c.massflowrates.empty()) intakeFrame->hide();
    if (ex_models.empty() && rot_models.empty()) ExRotorModelsFrame->hide();
    if (c.massflowrates.is_object())
      for (const auto &[name, rate] : c.massflowrates.items()) {
        auto [part, flow] = add_intake();
        intakes.push_back({part, flow});
        part->setText(QString::fromStdString(name));
        flow->setText(rate.is_number() ? geometry::flow_rate_text(
                                             rate.get<double>(), intakeUnitsComboBox->currentText())
                                       : text_of(rate));
      }
    // The numbers shown to the user start at 1 for exchangers and again for rotors.
    int k = 1;
    for (const Json &model : ex_models) {
      auto [number, label] = add_exchanger();
      exchangers.push_back({number, label});
      number->setText(QString::number(k++));
      label->setText(text_of(model));
    }
    k = 1;
    for (const Json &model : rot_models) {
      auto [number, label] = add_rotor();
      rotors.push_back({number, label});
      number->setText(QString::number(k++));
      label->setText(text_of(model));
    }
    const Json rpms = list_of(c.rotors, "rotorRPM");
    const Json modes = list_of(c.rotors, "rotorInletMode");
    // Models, speeds and inlet modes are parallel lists matched by position. The loop must follow
    // the one that adds the rotors, since it reads the model name back from the label. With three
    // rotors and two speeds, the third label keeps its bare model name; a missing mode is passed
    // as an empty text.
    for (size_t i = 0; i < rpms.size() && i < rotors.size(); ++i) {
      auto *label = static_cast<QLabel *>(rotors[i][1]);
      label->setText(geometry::rotor_model_text(label->text(), rpms.at(i),
                                                i < modes.size() ? modes.at(i) : Json("")));
    }
    const Json &ce = c.custom_exports;
    if (ce.is_array() && !ce.empty()) {
      // The position in custom_exports tells the kind: 0 torsor groups, 1 force slicers, 2 moment
      // readers, 3 probes, 4 skin frictions. A position that is absent or no array gives an empty
      // family, whose frame stays hidden as set at the top.
      const auto family = [&ce](size_t i) -> Json {
        return ce.size() > i && ce.at(i).is_array() ? ce.at(i) : Json::array();
      };
      if (const Json l = family(0); !l.empty()) {
        customMsrmFrame->show();
        groupFrame->show();
        for (const Json &e : l) add_torsor_group(e);
      }
      if (const Json l = family(1); !l.empty()) {
        customMsrmFrame->show();
        slicerFrame->show();
        for (const Json &e : l) add_force_slicer(e);
        // Conversion comes after the loop because it walks the entries and the finished rows
        // together.
        convert_slicers_coords(slicerComboBox->currentText());
      }
      if (const Json l = family(2); !l.empty()) {
        customMsrmFrame->show();
        momFrame->show();
        for (const Json &e : l) add_moment_reader(e);
        convert_moments_coords(momComboBox->currentText());
      }
      if (const Json l = family(3); !l.empty()) {
        customMsrmFrame->show();
        probesFrame->show();
        for (const Json &e : l) add_probe(e);
        convert_probes_coords(probesComboBox->currentText());
      }
      if (const Json l = family(4); !l.empty()) {
        customMsrmFrame->show();
        skinfricFrame->show();
        for (const Json &e : l) add_skin_friction(e);
      }
    }
    // Becomes true as soon as one solver setting is worth showing; otherwise the whole
    // SolvingDurationFrame is hidden below. The clean-at-end box does not count towards it.
    bool content = false;
    // Items 0 to 2 are the angle texts and items 3 to 5 the flags of the three image boxes.
    // value() gives an empty text beyond the end, so a short list is accepted.
    const QStringList &sd = c.solving_duration;
    if (!sd.value(0).isEmpty()) {
      solvingDurationaoaLabel_1->setText(sd.value(0));
      solvingDurationaoaLabel_2->setText(sd.value(1));
      solvingDurationaoaLabel_3->setText(sd.value(2));
      content = true;
    } else {
      AmountAoAFrame->hide();
    }
    const std::array<QCheckBox *, 3> boxes{skipIMGMeshcheckBox, skipIMGAircraftcheckBox,
                                           skipIMGSlicescheckBox};
    for (int i = 0; i < 3; ++i) {
      // A flag of "0" keeps its box in view, disabled since this page only displays; with another
      // value, or none, the box is hidden.
      if (sd.value(3 + i) == "0") {
        boxes[i]->setEnabled(false);
        content = true;
      } else {
        boxes[i]->hide();
      }
    }
    cleanAtEndMeshcheckBox->setEnabled(false);
    cleanAtEndMeshcheckBox->setChecked(c.clean_after_processing);
    if (c.speedFactor != 8) {
      speedFactor_Labelparam->setText(QString::number(c.speedFactor));
      content = true;
    }
    if (c.blockmeshYrotate != 0.0) {
      blockmeshYrot_Labelparam->setText(geometry::plain_text(c.blockmeshYrotate));
      content = true;
    }
    SolvingDurationFrame->setVisible(content);
    refresh_config_info();
    // The interval is in milliseconds: a refresh_delay of 2 gives a tick each 6 seconds. The timer
    // is started whatever the status; if nothing is being built, auto_refresh stops it at the
    // first tick.
    timer->start(static_cast<int>(app().refresh_delay * 3000));
  } else {
    for (QWidget *w :
         std::initializer_list<QWidget *>{threeDConfigParamFrame, intakeFrame, ExRotorModelsFrame,
                                          SolvingDurationFrame, logsFrame, configValidationFrame})
      w->hide();
    VLMFrame->show();
    VLMlabelunitsMass->setText(c.mass_units);
    builtLabelParam->hide();
    builtCaption->hide();
    visuFrame->hide();  // a vortex-lattice configuration has no build images
    // A geometry's name is unique only together with its project here, so both are compared, and
    // the geometry must also list this configuration.
    for (const auto &g : app().geometry_list)
      if (g && g->parent_project_name == c.parent_project_name &&
          g->name == c.parent_geometry_name && g->associated_configurations.contains(c.name)) {
        VLMlabelunitsInertia->setText(c.mass_units + "/" + g->igs_units + "²");
        break;
      }
    VLMcommandsLabel->setText(geometry::vlm_commands_text(c));
    for (const QStringList &m : c.VLM_masses) add_VLMmass(m);
    // A vortex-lattice configuration is always built: its 3-D view is AVL's window.
    set_enabled_with_reason(threeDviewButton, !avl_window_open,
                            QStringLiteral("AVL's 3-D window is already open."));
  }
  // The lock is worked out anew from the application's state and stored in the configuration. This
  // must come before apply_buttons, which reads it.
  c.locked = geometry::configuration_in_use(app(), c);
  statusLabelParam->setText(c.locked ? "Locked" : "Unlocked");
  apply_buttons();
}

// Sets the edit and delete buttons from the lock, the status and deletion_refusal. A
// vortex-lattice configuration can be edited whenever it is unlocked; the others must also be
// unbuilt, so for them the second call replaces the first. For deletion, a specific refusal takes
// precedence over the general "used" reason.
void ConfigurationInfoScrollAreaCreator::apply_buttons() {
  if (!configuration) return;
  const geometry::Configuration &c = *configuration;
  const QString used = QStringLiteral("Used by an analysis or a run.");
  set_enabled_with_reason(editButton, !c.locked, used);
  if (c.type != "VLM") {
    // A used configuration is never renamed under its analyses and runs.
    set_enabled_with_reason(
        editButton, !c.locked && c.status == "Unbuilt",
        c.locked ? used : QStringLiteral("Only an unbuilt configuration can be edited."));
  }
  const QString refusal = geometry::deletion_refusal(app(), c);
  set_enabled_with_reason(deleteButton, !c.locked && refusal.isEmpty(),
                          refusal.isEmpty() ? used : refusal);
}

// Renews the build part of the page: it updates the status, hides the widgets that depend on it,
// reloads the logs and then shows those that fit the new status. It leaves the rows alone, so the
// timer can call it again and again.
void ConfigurationInfoScrollAreaCreator::refresh_config_info() {
  if (!configuration) return;
  geometry::Configuration &c = *configuration;
  c.update_status();
  builtLabelParam->setText(c.status);
  progressLabel->setText(c.progress);
  progressBar->setValue(c.completion_percentage);
  for (QWidget *w :
       std::initializer_list<QWidget *>{errorLabel, goLeftButton, goRightButton, IMGLabel,
                                        IMGComboBox, progressBar, progressLabel, buildButton})
    w->hide();
  // Off by default; the "Built" branch below switches it on again.
  set_enabled_with_reason(threeDviewButton, false,
                          QStringLiteral("The configuration is not built yet."));

  QString folder;
  // Without a folder there are no logs, images or markers to look at, so the state widgets stay
  // hidden.
  try {
    folder = c.configuration_folder();
  } catch (const std::exception &) {
    return;
  }
  logfiles.clear();
  warningfiles.clear();
  // The list is rebuilt at each tick, so the user's choice is noted first and restored afterwards.
  // Signals are blocked meanwhile, and view_log is called once, by hand, after the block.
  const QString remembered = logsComboBox->currentText();
  {
    const QSignalBlocker block(logsComboBox);
    logsComboBox->clear();
    const geometry::BuildLogs logs = geometry::list_build_logs(folder);
    logfiles = logs.logfiles;
    warningfiles = logs.warningfiles;
    const QIcon warning_icon(QString::fromStdString(configuration::icons().count("warning")
                                                        ? configuration::icons().at("warning")
                                                        : std::string()));
    for (const QString &name : logs.entries) {
      if (name.endsWith(".warning"))
        logsComboBox->addItem(warning_icon, name);
      else
        logsComboBox->addItem(name);
    }
    if (!logfiles.isEmpty()) {
      logsFrame->show();
      const QString sentence = geometry::warnings_sentence(int(warningfiles.size()));
      // Without a sentence the label keeps its old text and is hidden instead.
      warningsLabel->setText(sentence.isEmpty() ? warningsLabel->text() : sentence);
      warningsLabel->setVisible(!sentence.isEmpty());
    } else {
      logsFrame->hide();
    }
    // The blank last entry stands for "no log". When the box was empty before, the remembered text
    // is empty too and matches this entry, so no log opens unasked.
    logsComboBox->addItem(QString());
    const int index = logsComboBox->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) logsComboBox->setCurrentIndex(index);
  }
  try {
    view_log(logsComboBox->currentText());
  } catch (const std::exception &) {
    const QSignalBlocker block(logsComboBox);
    // A log may vanish between being listed and being read. The choice then falls back to the
    // blank entry, which is the last one.
    logsComboBox->setCurrentIndex(logsComboBox->count() - 1);
    logsTextBrowser->clear();
  }

  if (c.status == "Built") {
    for (QWidget *w :
         std::initializer_list<QWidget *>{goLeftButton, goRightButton, IMGLabel, IMGComboBox})
      w->show();
    set_enabled_with_reason(threeDviewButton, !avl_window_open,
                            QStringLiteral("AVL's 3-D window is already open."));
    if (const auto found = geometry::list_build_images(folder)) {
      images = *found;
      if (!images.isEmpty()) {
        // Signals are left on here on purpose of the flow: filling the emptied box selects its
        // first entry, which triggers image_switch and so displays the first image. `images` is
        // set before, as the arrow buttons step through it.
        IMGComboBox->clear();
        IMGComboBox->addItems(images);
        visuFrame->show();
      }
    }
  } else if (c.status == "Unbuilt" && !geometry::build_started_marker(folder)) {
    buildButton->show();
  } else if (c.status == "Building...") {
    progressBar->show();
    progressLabel->show();
    logsFrame->show();
  } else if (c.status == "Failed") {
    QString text = geometry::build_failed_text;
    // last_build_error holds the reason why a start from this page failed; it is added to the
    // general text when there is one.
    if (!last_build_error.isEmpty()) text += "\n" + last_build_error;
    errorLabel->setText(text);
    errorLabel->show();
    logsFrame->show();
  }
  // The end of a build changes what may be edited or deleted.
  apply_buttons();
}

// Runs at each timer tick. The tick that finds a build finished still sees "Building..." on entry
// and refreshes the page to the new status; the next one stops the timer and refreshes a last
// time. A page that is no longer the parent's current one stops in the same way.
void ConfigurationInfoScrollAreaCreator::auto_refresh() {
  const bool shown = parent && parent->MainFrame->isVisible() &&
                     parent->current_scroll_area == infoFrame && infoFrame->isVisible();
  if (shown && configuration && configuration->status == "Building...") {
    refresh_config_info();
    return;
  }
  timer->stop();
  refresh_config_info();
}

void ConfigurationInfoScrollAreaCreator::images_left_click() {
  // Without a previous image the optional is empty and the display stays as it is. Otherwise
  // image_switch also moves the box to the new name.
  if (const auto name = geometry::previous_image(images, IMGComboBox->currentText()))
    image_switch(*name);
}

void ConfigurationInfoScrollAreaCreator::images_right_click() {
  if (const auto name = geometry::next_image(images, IMGComboBox->currentText()))
    image_switch(*name);
}

void ConfigurationInfoScrollAreaCreator::show_refusal(const QString &text) {
  // An empty text hides the label, so the same call also withdraws a refusal.
  refusalLabel->setText(text);
  refusalLabel->setVisible(!text.isEmpty());
}

// Starts the build and hands the outcome to the regular refresh. The system is tested first, with
// the name found when the page was made; elsewhere than on Linux a message appears and nothing is
// changed.
void ConfigurationInfoScrollAreaCreator::build_configuration() {
  if (!configuration) return;
  if (os_name != "Linux") {
    errorLabel->setText(geometry::build_only_on_linux_text);
    errorLabel->show();
    return;
  }
  progressLabel->setText("Starting building process...");
  progressBar->setValue(0);
  buildButton->hide();
  progressBar->show();
  progressLabel->show();
  threeDviewButton->setEnabled(false);
  // Emptied before the new attempt, so that an earlier failure's reason is not shown with this
  // one.
  last_build_error.clear();
  // Without a template nothing is started, and force_refresh below brings the buttons back in line
  // with the status.
  if (const auto tmpl = geometry::project_template(app(), *configuration)) {
    try {
      const geometry::BuildStart start = geometry::config_build_execution(configuration, *tmpl);
      // A start can fail in two ways: reported in the result, or thrown. For the thrown one, the
      // status and the lock are set by hand below.
      if (!start.started) last_build_error = start.error;
    } catch (const std::exception &e) {
      last_build_error = QString::fromStdString(e.what());
      configuration->status = "Failed";
      configuration->locked = false;
    }
  }
  // The configuration is the same as before, so force_refresh does not clear last_build_error, and
  // refresh_config_info can show it if the status is "Failed".
  force_refresh();
}

void ConfigurationInfoScrollAreaCreator::delete_button_click() {
  page_logger()->debug("configuration delete button clicked");
  if (!configuration) return;
  // Asked before the dialog opens, so the user is not made to confirm a deletion that would be
  // refused.
  const QString refusal = geometry::deletion_refusal(app(), *configuration);
  if (!refusal.isEmpty()) {
    show_refusal(refusal);
    return;
  }
  // The page owns the dialog; a new one replaces and destroys the one before. Its accept calls
  // delete_configuration on this page.
  delete_popup = std::make_unique<DeleteConfigurationPopupCreator>(this);
  delete_popup->setWindowModality(Qt::ApplicationModal);
  place_window(delete_popup.get(), this->infoFrame);
  delete_popup->show();
}

void ConfigurationInfoScrollAreaCreator::delete_configuration() {
  if (!configuration) return;
  // Checked again: the build may have started since the dialog opened.
  const QString refusal = geometry::deletion_refusal(app(), *configuration);
  if (!refusal.isEmpty()) {
    show_refusal(refusal);
    return;
  }
  // Stopped first, so that no later tick polls the folder of a deleted configuration. The tree is
  // then rebuilt without it and the page gives way to a blank frame.
  timer->stop();
  geometry::delete_configuration(app(), configuration);
  if (parent) {
    navigation_trees::refresh_geometries_tree(parent->treeWidget);
    parent->set_blank_frame();
  }
}

// An empty name, the blank entry of the list, clears the viewer. Finding the folder or reading the
// file can throw, so callers must catch, as the log box's slot and refresh_config_info do.
void ConfigurationInfoScrollAreaCreator::view_log(const QString &value) {
  if (value.isEmpty()) {
    logsTextBrowser->clear();
    return;
  }
  if (!configuration) return;
  logsTextBrowser->setPlainText(
      geometry::read_build_log(configuration->configuration_folder(), value));
}

// Opens one of two views: AVL's own window for a vortex-lattice configuration, and a
// ConfigurationView on the exported aircraft file for the others. Both need the parent geometry,
// which is looked up by name and project; without it nothing opens.
void ConfigurationInfoScrollAreaCreator::vtk_view() {
  if (!configuration) return;
  const geometry::Configuration &c = *configuration;
  std::shared_ptr<geometry::Geometry> geom;
  for (const auto &g : app().geometry_list)
    if (g && g->name == c.parent_geometry_name && g->parent_project_name == c.parent_project_name) {
      geom = g;
      break;
    }
  if (c.type == "VLM") {
    if (!geom || avl_window_open) return;
    // AVL needs the project's airfoils beside the geometry's parts, so they are gathered from the
    // application's models. The files are written here, before the worker starts, so that a
    // failure can be shown on the page.
    serialization::AirfoilModelList airfoils;
    for (const auto &m : app().model_list)
      if (m && m->parent_project_name == c.parent_project_name && m->type == "Airfoil model")
        airfoils.push_back(m);
    try {
      serialization::save_tmp_VLM_files(c.parent_project_name, geom->ref_parts, airfoils, true);
    } catch (const std::exception &e) {
      show_refusal("AVL's 3-D window cannot open: " + QString::fromStdString(e.what()));
      return;
    }
    const QString avl_file =
        safe_path::join(app().data_dir, {c.parent_project_name, "VLM", "temporary_file.avl"});
    // AVL's window runs on a worker (with its own time-out): the program stays usable.
    avl_window_open = true;
    // The flag just set matters as much as the disabled button: both refreshes consult
    // avl_window_open, so a refresh in the meantime does not enable the button again.
    threeDviewButton->setEnabled(false);
    threeDviewButton->setToolTip(QStringLiteral("AVL's 3-D window is already open."));
    // The watcher belongs to the page. If the page goes first, the connection goes with it and the
    // handler does not run on a dead object. The signal is connected before setFuture, so that a
    // quick end is not missed.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
      avl_window_open = false;
      threeDviewButton->setEnabled(true);
      threeDviewButton->setToolTip(QString());
      watcher->deleteLater();
    });
    // The worker holds its own copy of the path and touches no widget, as widgets belong to the
    // main thread. It catches the exception itself because the finished handler asks for no result
    // and would not learn of it.
    watcher->setFuture(QtConcurrent::run([avl_file] {
      try {
        vlm::VLM_3d_visu(avl_file);
      } catch (const std::exception &e) {
        journex::Journexiguration::initialize_logger("__main__")
            ->error("AVL 3-D window: {}", e.what());
      }
    }));
    return;
  }
  page_logger()->debug("Configuration visualisation.");
  if (!geom) return;
  const QString vtp =
      safe_path::join(app().data_dir, {geom->parent_project_name, "Geometries", geom->name,
                                       "Configurations", c.name, "VTKexports", "cfg_aircraft.vtp"});
  // Coordinates the geometry does not give stay 0: a list with two values yields (x, y, 0).
  std::array<double, 3> cog{0, 0, 0};
  for (size_t i = 0; i < 3 && i < geom->center_of_gravity.size(); ++i)
    cog[i] = geom->center_of_gravity[i];
  auto view = std::make_unique<pelvora::ConfigurationView>(c.name, c.status, cog, vtp);
  view->setWindowModality(Qt::NonModal);
  place_window(view.get(), infoFrame);
  view->show();
  // Storing the view destroys the one opened before, so a page has at most one such window. It is
  // not modal, and the page stays usable beside it.
  visu_popup = std::move(view);
}

void ConfigurationInfoScrollAreaCreator::edit_button_click() {
  page_logger()->debug("configuration edit button clicked");
  if (!edit_factory()) {
    show_refusal(QStringLiteral("The configuration editor is not available."));
    return;
  }
  // The factory has to return a dialog, as the next lines use it directly. The page keeps it until
  // the next edit replaces it.
  edit_popup = edit_factory()(this);
  edit_popup->setWindowModality(Qt::ApplicationModal);
  place_window(edit_popup.get(), infoFrame);
  edit_popup->show();
}

// Shows one image of the build. An empty name, as the box sends when it is cleared, is ignored and
// leaves the current image in place; a file that cannot be loaded gives a null pixmap, which
// empties the label.
void ConfigurationInfoScrollAreaCreator::image_switch(const QString &value) {
  if (value.isEmpty() || !configuration) return;
  QPixmap pixmap;
  try {
    const QString path = configuration->configuration_folder() + "/IMG/" + value;
    // A name with a separator or ".." could lead out of the IMG folder, so only a plain file name
    // is loaded.
    if (safe_path::is_plain_name(value)) pixmap.load(path);
  } catch (const std::exception &) {
  }
  // fitted_image_size already settles both sides, so the aspect ratio need not be kept a second
  // time.
  if (!pixmap.isNull())
    pixmap = pixmap.scaled(geometry::fitted_image_size(pixmap.size()), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
  // Kept at this size so that resize_images can scale from it each time; scaling from what the
  // label shows would lose detail with every change of width.
  shown_image = pixmap;
  resize_images();
  // Keeps the box in step when an arrow button chose the image. The change emits the signal and
  // calls this method once more, but the text then matches and the calls end.
  if (IMGComboBox->currentText() != value) IMGComboBox->setCurrentText(value);
}

// Both heights follow from the label's width, and they are set before the comparison below, which
// needs the final height. It runs on a resize of the page and after a change of image.
void ConfigurationInfoScrollAreaCreator::resize_images() {
  IMGLabel->setFixedHeight(geometry::image_label_height(IMGLabel->width()));
  visuFrame->setFixedHeight(geometry::image_frame_height(IMGLabel->width()));
  // A label narrower than the image shows all of it, smaller, rather than its middle.
  if (shown_image.isNull() || IMGLabel->width() <= 0 || IMGLabel->height() <= 0) {
    IMGLabel->setPixmap(shown_image);
  } else if (shown_image.width() > IMGLabel->width() || shown_image.height() > IMGLabel->height()) {
    // Shrinks with the proportions kept: an image of 1000 by 500 in a label of 600 by 400 becomes
    // 600 by 300. A smaller image is not enlarged.
    IMGLabel->setPixmap(
        shown_image.scaled(IMGLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    IMGLabel->setPixmap(shown_image);
  }
}

// ---- deletion dialog -------------------------------------------------------------

DeleteConfigurationPopupCreator::DeleteConfigurationPopupCreator(
    ConfigurationInfoScrollAreaCreator *parent_)
    : QWidget(nullptr), parent(parent_) {
  // The form object merely holds pointers. The widgets become children of this dialog, so it can
  // go at the end of the constructor while the pointers copied here stay valid.
  auto ui = std::make_unique<Ui_deleteConfigurationDialog>();
  ui->setupUi(this);
  configurationNameLabel = ui->configurationNameLabel;
  okButton = ui->okButton;
  cancelButton = ui->cancelButton;
  configurationNameLabel->setText(parent->configuration ? parent->configuration->name : QString());
  setWindowTitle("Delete configuration");
  connect(ui->okButton, &QPushButton::clicked, this, &DeleteConfigurationPopupCreator::accept);
  connect(ui->cancelButton, &QPushButton::clicked, this, &DeleteConfigurationPopupCreator::reject);
}

DeleteConfigurationPopupCreator::~DeleteConfigurationPopupCreator() = default;

void DeleteConfigurationPopupCreator::accept() {
  page_logger()->debug("Configuration deletion dialog was accepted for :{}",
                       parent->configuration ? parent->configuration->name.toStdString() : "");
  // The dialog closes before the deletion, which may replace the page it was opened from. Closing
  // merely hides it, since the page still owns it.
  close();
  try {
    // A failure is logged here, because an exception must not leave a slot.
    parent->delete_configuration();
  } catch (const std::exception &e) {
    page_logger()->error("error during configuration deletion :{}", e.what());
  }
}

void DeleteConfigurationPopupCreator::reject() {
  page_logger()->debug("Configuration deletion dialog was rejected for :{}",
                       parent->configuration ? parent->configuration->name.toStdString() : "");
  close();
}

}  // namespace geometries_screen
