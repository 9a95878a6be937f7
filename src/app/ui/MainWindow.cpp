/*
 * Builds the main window with its screens and shows one of them at a time. A menu click restyles
 * the buttons, puts the chosen screen's frame in the layout in place of `current_frame`, and then
 * refreshes that screen. `current_frame` is the state shared by the rest: the copy, paste and
 * Enter shortcuts depend on it to know which screen is showing. The screens are created once in
 * the constructor and kept, so switching only hides and shows them.
 */
#include "app/ui/MainWindow.h"

#include <QKeySequence>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>

#include "analyses/ui/AnalysisInfoScrollAreaCreator.h"
#include "app/trees/clipboard.h"
#include "app/ui/WarningPopupCreator.h"
#include "charts/ui/ChartsFrameCreator.h"
#include "core/Journex.h"
#include "geometry/ui/ConfigurationInfoScrollAreaCreator.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "geometry/ui/GeometryInfoScrollAreaCreator.h"
#include "geometry/ui/ProjectInfoScrollAreaCreator.h"
#include "help/ui/HelpFrameCreator.h"
#include "models/ui/ModelInfoScrollAreaCreator.h"
#include "models/ui/ModelsFrameCreator.h"
#include "objectives/ui/ObjectivesFrameCreator.h"
#include "pelvora/ui/VisualisationsFrameCreator.h"
#include "platform/configuration.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "runs/ui/QueueFrameCreator.h"
#include "runs/ui/RunInfoScrollAreaCreator.h"
#include "settings/ui/HardwareFrameCreator.h"
#include "settings/ui/SettingsFrameCreator.h"

namespace {

journex::Logger logger() {
  return journex::Journexiguration::initialize_logger("__main__");
}

// Setting this replaces the whole style sheet of a button, so the colours of selected_style()
// vanish although no background is named here.
const QString plain_style = QStringLiteral("font: 11pt \"Ubuntu\";");

// The gaps of 58 spaces are plain white space to the style sheet parser; the text amounts to four
// declarations.
QString selected_style() {
  const QString gap(58, QLatin1Char(' '));
  return QStringLiteral("background-color: rgb(65, 67, 63);") + gap +
         QStringLiteral("alternate-background-color: rgb(65, 67, 63);") + gap +
         QStringLiteral("font: 11pt \"Ubuntu\";") + gap +
         QStringLiteral("color: rgb(238, 238, 236);");
}

}  // namespace

// setupUi comes first: the buttons, labels, layout and start frame used below exist only after it.
MainWindow::MainWindow() : QMainWindow(nullptr) {
  setupUi(this);
  setWindowTitle(QStringLiteral("Nimbrel"));
  // The start frame counts as the current one, so the first menu click has a frame to replace.
  current_frame = MainFrame;

  // Not the menu order: the queue screen comes first, help last.
  QueueFrame = std::make_unique<QueueFrameCreator>(this);
  ProjectsFrame = std::make_unique<ProjectsFrameCreator>(this);
  // The unsaved-geometry warning is the main window's dialog.
  GeometriesFrameCreator::set_warning_factory(
      [](GeometriesFrameCreator *screen, const QString &text) -> std::unique_ptr<QWidget> {
        // The lambda captures nothing: the screen that needs the warning is handed in at each
        // call, so the factory holds no pointer to this window.
        return std::make_unique<main_window::WarningPopupCreator>(screen, text);
      });
  GeometriesFrame = std::make_unique<GeometriesFrameCreator>(this);
  ModelsFrame = std::make_unique<ModelsFrameCreator>(this);
  VisualisationsFrame = std::make_unique<VisualisationsFrameCreator>(this);
  ChartsFrame = std::make_unique<ChartsFrameCreator>(this);
  ObjectivesFrame = std::make_unique<ObjectivesFrameCreator>(this);
  HardwareFrame = std::make_unique<HardwareFrameCreator>(this);
  SettingsFrame = std::make_unique<SettingsFrameCreator>(this);
  HelpFrame = std::make_unique<HelpFrameCreator>(this);

  // Each connection captures its own button by value, so a single handler can serve the whole
  // menu.
  for (QPushButton *button : menu_buttons())
    connect(button, &QPushButton::clicked, this, [this, button] { menu_button_clicked(button); });

  // With the default window context these work wherever the focus is in this window, unless a
  // focused text field takes the key for itself.
  shortcut_Ctrl_C = new QShortcut(QKeySequence::Copy, this);
  connect(shortcut_Ctrl_C, &QShortcut::activated, this, &MainWindow::keyboard_Ctrl_C);
  shortcut_Ctrl_V = new QShortcut(QKeySequence::Paste, this);
  connect(shortcut_Ctrl_V, &QShortcut::activated, this, &MainWindow::keyboard_Ctrl_V);
  // The standard Enter binding may hold Return as well; Return belongs to the
  // second shortcut alone, or a press would be ambiguous and run nothing.
  const QKeySequence return_key(QStringLiteral("Return"));
  QList<QKeySequence> enter_keys =
      QKeySequence::keyBindings(QKeySequence::InsertParagraphSeparator);
  enter_keys.removeAll(return_key);
  // With bindings of Enter and Return, Enter is left. With Return alone the list is now empty, and
  // the keypad's Enter is added so that this shortcut still has a key.
  if (enter_keys.isEmpty()) enter_keys.append(QKeySequence(Qt::Key_Enter));
  shortcut_enter = new QShortcut(this);
  shortcut_enter->setKeys(enter_keys);
  shortcut_enter2 = new QShortcut(return_key, this);
  connect(shortcut_enter, &QShortcut::activated, this, &MainWindow::keyboard_Enter);
  connect(shortcut_enter2, &QShortcut::activated, this, &MainWindow::keyboard_Enter);

  logger()->debug("Main window was created");

  // Entries 1 .. last_line_index - 1; the last index itself is never drawn.
  const Json &quotes = configuration::quotes();
  // The upper bound of bounded() is exclusive: an index of 5 draws 1, 2, 3 or 4. The stored index
  // must therefore be at least 2, and an entry must exist under each number below it, because at()
  // throws on a missing key and nothing in this constructor catches it.
  const int last = quotes.at("last_line_index").get<int>();
  const int i = static_cast<int>(QRandomGenerator::global()->bounded(1, last));
  const Json &entry = quotes.at(std::to_string(i));
  QuoteLabel->setText(QString::fromStdString(entry.at(0).get<std::string>()) +
                      QStringLiteral("\n\n") +
                      QString::fromStdString(entry.at(1).get<std::string>()));
  versionLabel->setText(
      QStringLiteral("version ") +
      QString::fromStdString(configuration::default_settings().at("version").get<std::string>()));
}

// Defined here because the unique_ptr members need the complete screen types, which the includes
// above supply, to delete them.
MainWindow::~MainWindow() = default;

// The constructor connects exactly these buttons, and menu_button_click accepts no other. A new
// button needs an entry here and a row in the table of menu_button_click.
std::vector<QPushButton *> MainWindow::menu_buttons() const {
  return {ProjectsButton,   GeometriesButton, ModelsButton,   VisualisationsButton, ChartsButton,
          ObjectivesButton, QueueButton,      HardwareButton, SettingsButton,       HelpButton};
}

// The copy and the paste live with the navigation trees; the window only says
// which screen it shows.
static clipboard::TreeScreens tree_screens(const MainWindow &w) {
  // The values match the fields of TreeScreens by position, so their order must follow that type.
  // The set is built anew for each key press and so carries the frame shown at that moment; its
  // callback refers to the window, which must outlive it.
  return {w.current_frame,
          w.ProjectsFrame->MainFrame,
          w.ProjectsFrame->treeWidget,
          w.GeometriesFrame->MainFrame,
          w.GeometriesFrame->treeWidget,
          w.ModelsFrame->MainFrame,
          w.ModelsFrame->treeWidget,
          w.ObjectivesFrame->MainFrame,
          w.ObjectivesFrame->treeWidget,
          [&w] { w.ProjectsFrame->refresh_after_paste(); }};
}

// Copy and paste are given the same two members, so what is kept there lasts from one key press to
// the next, also when a menu click switches the screen in between.
void MainWindow::keyboard_Ctrl_C() {
  clipboard::keyboard_Ctrl_C(tree_screens(*this), selected_object, selected_tree);
}

void MainWindow::keyboard_Ctrl_V() {
  clipboard::keyboard_Ctrl_V(tree_screens(*this), selected_object, selected_tree);
}

// Both Enter shortcuts end here. On screens other than help the press does nothing.
void MainWindow::keyboard_Enter() {
  if (current_frame == HelpFrame->MainFrame) HelpFrame->search_button_clicked();
}

// An unknown or null button throws before any button or frame is touched, so the window stays as
// it was.
void MainWindow::menu_button_click(QPushButton *clicked_button) {
  std::vector<QPushButton *> others = menu_buttons();
  const auto found = std::find(others.begin(), others.end(), clicked_button);
  if (found == others.end()) throw std::invalid_argument("not a menu button");
  others.erase(found);

  for (QPushButton *button : others) {
    button->setStyleSheet(plain_style);
    button->setAutoFillBackground(false);
    // Qt ignores setChecked on a button that is not checkable, so the uncheck has to come before
    // the next line. For the clicked button the order is reversed for the same reason.
    button->setChecked(false);
    button->setCheckable(false);
  }
  clicked_button->setStyleSheet(selected_style());
  clicked_button->setAutoFillBackground(true);
  clicked_button->setCheckable(true);
  // Clicking the button of the screen already shown makes Qt toggle it to unchecked before this
  // handler runs; this checks it again.
  clicked_button->setChecked(true);

  // Ties a menu button to its frame, its log text and its refresh. A screen with nothing to
  // refresh still needs an empty lambda, since calling an empty std::function throws.
  struct Row {
    QPushButton *button;
    QWidget *frame;
    const char *debug_text;
    std::function<void()> refresh;
  };
  // Compared in this order; the refreshes run in the order written.
  const Row rows[] = {
      {QueueButton, QueueFrame->MainFrame, "menu button clicked : Queue button",
       [this] { QueueFrame->force_refresh(); }},
      {ModelsButton, ModelsFrame->MainFrame, "menu button clicked : Models button",
       [this] {
         ModelsFrame->force_refresh();
         ModelsFrame->ModelInfoScrollArea->force_refresh();
       }},
      {VisualisationsButton, VisualisationsFrame->MainFrame,
       "menu button clicked : Visualisations button",
       [this] { VisualisationsFrame->force_refresh(); }},
      {ChartsButton, ChartsFrame->MainFrame, "menu button clicked : Charts button",
       [this] { ChartsFrame->force_refresh(); }},
      {ObjectivesButton, ObjectivesFrame->MainFrame, "menu button clicked : Objectives button",
       [] {}},
      {ProjectsButton, ProjectsFrame->MainFrame, "menu button clicked : Projects button",
       [this] {
         ProjectsFrame->force_refresh();
         ProjectsFrame->ProjectInfoScrollArea->force_refresh();
         ProjectsFrame->AnalysisInfoScrollArea->force_refresh();
         ProjectsFrame->RunInfoScrollArea->force_refresh();
       }},
      {GeometriesButton, GeometriesFrame->MainFrame, "menu button clicked : Geometries button",
       [this] {
         GeometriesFrame->force_refresh();
         // This area belongs to the geometries screen and is separate from the one of the same
         // name refreshed in the Projects row.
         GeometriesFrame->ProjectInfoScrollArea->force_refresh();
         GeometriesFrame->GeometryInfoScrollArea->force_refresh();
         GeometriesFrame->ConfigurationInfoScrollArea->force_refresh();
       }},
      {HardwareButton, HardwareFrame->MainFrame, "menu button clicked : Hardware button",
       [this] { HardwareFrame->force_refresh(); }},
      {SettingsButton, SettingsFrame->MainFrame, "menu button clicked : Settings button",
       [this] { SettingsFrame->force_refresh(); }},
      {HelpButton, HelpFrame->MainFrame, "menu button clicked : Help button", [] {}},
  };
  for (const Row &row : rows) {
    if (row.button != clicked_button) continue;
    logger()->debug(row.debug_text);
    // The frame that leaves the layout stays a hidden child of the window; the
    // layout item Qt hands back for it is ours to delete.
    delete verticalLayout->replaceWidget(current_frame, row.frame);
    // Hide comes before show because both may be the same frame: when the current screen's button
    // is clicked again, the reverse order would leave it hidden.
    current_frame->hide();
    row.frame->show();
    // Updated before the refresh, so that if the refresh throws, `current_frame` still names the
    // frame in the layout and the next switch replaces the right one.
    current_frame = row.frame;
    row.refresh();
    return;
  }
}

// The slot behind each menu button. It stops exceptions here, since they must not pass through
// Qt's event loop. If a refresh threw, the new screen and its highlighted button stay; only the
// rest of that refresh is skipped.
void MainWindow::menu_button_clicked(QPushButton *button) {
  try {
    menu_button_click(button);
  } catch (const std::exception &e) {
    // The message is passed as an argument, not as the format, so braces in an exception's text
    // are printed as they are.
    logger()->error("{}", std::string("screen switch failed : ") + e.what());
  }
}
