/*
 * Fills the settings form, stores each change at once and offers a reset. Data flows both ways: a
 * widget's signal calls a handler that hands the value to settings_engine::store_setting, while
 * force_refresh reads the settings dictionary back into the widgets. The signals stay connected
 * during a refresh, so a widget whose value changes then also runs its handler. The reset popup
 * calls the engine and then force_refresh, so the screen shows the defaults.
 */
#include "settings/ui/SettingsFrameCreator.h"

#include <QComboBox>
#include <QEvent>
#include <exception>

#include "core/AppState.h"
#include "core/Journex.h"
#include "help/ui/help_actions.h"
#include "platform/configuration.h"
#include "runs/ui/popup_placement.h"
#include "settings/settings_engine.h"

namespace settings_screen {

namespace {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("__main__");
}

// A wheel turn over a selector changes nothing.
class WheelBlocker : public QObject {
 public:
  using QObject::QObject;
  // Returning true ends Qt's delivery, so the box never sees the wheel event; false lets every
  // other event through.
  bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Wheel; }
};

}  // namespace

// The order matters: boxes are filled before their signals are connected, because filling an empty
// box selects its first entry and emits currentTextChanged, which would store that entry over the
// saved setting. The saved values are loaded last.
SettingsFrameCreator::SettingsFrameCreator(MainWindow *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  // One filter serves all the selectors; as a child of the screen it is deleted with it.
  auto *blocker = new WheelBlocker(this);
  for (const auto &selector : settings_engine::unit_selectors()) {
    // Each object_name has to match a combo box in the form, since the pointer is used right away.
    auto *box = MainFrame->findChild<QComboBox *>(selector.object_name);
    box->installEventFilter(blocker);
    box->addItems(selector.items);
  }
  ardelayComboBox->installEventFilter(blocker);
  ardelayComboBox->addItems(settings_engine::delay_items());
  for (const auto &selector : settings_engine::unit_selectors()) {
    // The lambda keeps only this pointer, so the key's text must live as long as the connection.
    const char *key = selector.key;
    connect(MainFrame->findChild<QComboBox *>(selector.object_name), &QComboBox::currentTextChanged,
            this, [this, key](const QString &text) { unit_settings(key, text); });
  }
  connect(ardelayComboBox, &QComboBox::currentTextChanged, this,
          &SettingsFrameCreator::refresh_delay_settings);
  connect(coresSpinBox, &QSpinBox::valueChanged, this, &SettingsFrameCreator::cores_settings);
  connect(NScoefSpinBox, &QDoubleSpinBox::valueChanged, this,
          &SettingsFrameCreator::NScoef_settings);
  connect(UIscaleSpinBox, &QDoubleSpinBox::valueChanged, this,
          &SettingsFrameCreator::UIscaleCoef_settings);
  connect(resetSettingsButton, &QPushButton::clicked, this,
          &SettingsFrameCreator::reset_settings_button_click);
  connect(datadirHelpButton, &QPushButton::clicked, this,
          [this] { help::show_help_popup(MainFrame, "User data folder"); });
  connect(TPPathsHelpButton, &QPushButton::clicked, this,
          [this] { help::show_help_popup(MainFrame, "Third parties"); });
  logger()->debug("Settings frame was created");
  force_refresh();
}

SettingsFrameCreator::~SettingsFrameCreator() = default;

void SettingsFrameCreator::unit_settings(const char *key, const QString &value) {
  ++handler_calls;
  settings_engine::store_setting(app(), key, value.toStdString());
}

// Text that cannot be read as a delay changes neither the setting nor handler_calls.
void SettingsFrameCreator::refresh_delay_settings(const QString &value) {
  double seconds = 0.0;
  try {
    seconds = settings_engine::delay_from_text(value);
  } catch (const std::exception &) {
    return;  // the selector offers only delays
  }
  ++handler_calls;
  settings_engine::store_setting(app(), "run_status_refresh_delay", seconds);
}

void SettingsFrameCreator::cores_settings(int value) {
  ++handler_calls;
  settings_engine::store_setting(app(), "default_CPU_cores", value);
}

void SettingsFrameCreator::NScoef_settings(double value) {
  ++handler_calls;
  settings_engine::store_setting(app(), "default_NS_coef", value);
}

// Pairs with ui_scale_value in force_refresh: change one conversion without the other and the box
// no longer shows what was entered.
void SettingsFrameCreator::UIscaleCoef_settings(double value) {
  ++handler_calls;
  settings_engine::store_setting(app(), "UI_scale_coef", settings_engine::ui_scale_setting(value));
}

// Each value is read from the dictionary just before its widget is set. A missing key makes at()
// throw, which the reset popup reports in its label and which leaves the constructor as an
// exception.
void SettingsFrameCreator::force_refresh() {
  const Json &s = app().settings_dictionary;
  auto text_of = [&](const char *key) {
    return QString::fromStdString(s.at(key).get<std::string>());
  };
  for (const auto &selector : settings_engine::unit_selectors())
    MainFrame->findChild<QComboBox *>(selector.object_name)->setCurrentText(text_of(selector.key));
  ardelayComboBox->setCurrentText(settings_engine::delay_text(s.at("run_status_refresh_delay")));
  coresSpinBox->setValue(s.at("default_CPU_cores").get<int>());
  NScoefSpinBox->setValue(s.at("default_NS_coef").get<double>());
  UIscaleSpinBox->setValue(settings_engine::ui_scale_value(s.at("UI_scale_coef")));
  // The path fields only display: no handler is connected to them here, so filling them stores
  // nothing.
  PathdataLineEdit->setText(app().data_dir);
  const auto paths = configuration::get_paths();
  PathAVLLineEdit->setText(QString::fromStdString(paths.at("avl_path")));
  PathOFLineEdit->setText(QString::fromStdString(paths.at("of_path")));
  PathPBLineEdit->setText(QString::fromStdString(paths.at("pb_path")));
  PathGSLineEdit->setText(QString::fromStdString(paths.at("gs_path")));
  PathFCLineEdit->setText(QString::fromStdString(paths.at("FreeCAD_library_directory")));
  logger()->debug("Settings Frame :  was forcefully refreshed.");
}

void SettingsFrameCreator::reset_settings_button_click() {
  // The popup has no Qt parent, so this pointer is its only owner; the assignment destroys the
  // popup of an earlier click.
  reset_popup = std::make_unique<ResetSettingsPopupCreator>(this);
  // Modality takes effect when a window is shown, so it is set before show().
  reset_popup->setWindowModality(Qt::ApplicationModal);
  popup_placement::place(reset_popup.get(), MainFrame);
  reset_popup->show();
}

SettingsFrameCreator::ResetSettingsPopupCreator::ResetSettingsPopupCreator(
    SettingsFrameCreator *parent_)
    : QWidget(nullptr), parent(parent_) {
  setupUi(this);
  errorLabel->setText("");
  connect(confirmButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

// The popup closes only when both the reset and the refresh return without throwing. Otherwise it
// stays open with the reason, resized to fit the longer label, and the user can try again or
// cancel.
void SettingsFrameCreator::ResetSettingsPopupCreator::accept() {
  try {
    settings_engine::reset_settings(app());
    parent->force_refresh();
  } catch (const std::exception &e) {
    errorLabel->setText("The settings could not be reset: " + QString::fromUtf8(e.what()));
    adjustSize();
    return;
  }
  // Closing only hides the popup; reset_popup keeps the object until the next click or the end of
  // the screen.
  close();
}

void SettingsFrameCreator::ResetSettingsPopupCreator::reject() {
  close();
}

}  // namespace settings_screen
