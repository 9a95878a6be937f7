/*
 * Builds the help screen and runs its search. The constructor loads the manual, creates the
 * tutorial cards and connects the signals. A search refills search_results and the result tree
 * together, storing in each match the tree entry made for it. A click finds its match through that
 * pointer, then opens the manual page or highlights the card whose object name equals the match's
 * file. The copy buttons on the cards reach open_tutorial through help_copy_tuto_address, which
 * catches its exceptions.
 */
#include "help/ui/HelpFrameCreator.h"

#include <QClipboard>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QUrl>

#include "help/help_text.h"
#include "help/tutorials.h"
#include "help/ui/help_actions.h"
#include "platform/configuration.h"

namespace help_screen {
namespace {

const QString plain_card_style = QStringLiteral("background-color: rgb(65, 67, 63);");
const QString highlighted_card_style = QStringLiteral("background-color: rgb(65, 67, 120);");

}  // namespace

// The working directory is read once, here; changing it later does not move the screen to another
// folder.
HelpFrameCreator::HelpFrameCreator(MainWindow *parent_)
    : HelpFrameCreator(parent_, QDir::currentPath()) {}

// manual_dir is computed from the member program_folder, so program_folder must stay declared
// before it in the class. The QWidget base gets no parent: the main window is just remembered in
// `parent`.
HelpFrameCreator::HelpFrameCreator(MainWindow *parent_, const QString &program_folder_)
    : QWidget(nullptr),
      parent(parent_),
      program_folder(QDir(program_folder_).absolutePath()),
      manual_dir(help::join_path(program_folder, QStringLiteral("user_manual"))) {
  // Creates the form's widgets, so it has to run before the lines below that use them.
  setupUi(this);
  const Json &defaults = configuration::default_settings();
  titleLabel->setText(QStringLiteral("version ") +
                      QString::fromStdString(defaults.value("version", std::string())));
  logoLabel->setScaledContents(true);

  const auto &icons = configuration::icons();
  // An unknown key gives an empty path, and so an icon or pixmap without a picture instead of a
  // failure. Relative paths are taken from the program folder; filePath leaves absolute ones as
  // they are.
  auto icon_file = [&](const char *key) {
    const auto it = icons.find(key);
    return it == icons.end() ? QString()
                             : QDir(program_folder).filePath(QString::fromStdString(it->second));
  };
  icon_grey_square.addFile(icon_file("run"), QSize(), QIcon::Normal, QIcon::Off);
  icon_green_square.addFile(icon_file("run-ok"), QSize(), QIcon::Normal, QIcon::Off);
  // A logo already set by the form is kept; the "app" icon fills in when there is none.
  if (logoLabel->pixmap().isNull()) logoLabel->setPixmap(QPixmap(icon_file("app")));

  search_results.clear();
  // Must come before setSource: "Manuel.html" is a relative name that the browser looks up in
  // these paths.
  ManualTextBrowser->setSearchPaths({manual_dir});
  ManualTextBrowser->setSource(QUrl(QStringLiteral("Manuel.html")));
  tmptuto0Frame->hide();
  tuto_frames.clear();
  // The size policy and the font are copied into the cards by set_up_tuto_widgets, so both are
  // prepared before that call. Setting them afterwards would leave the existing cards unchanged.
  sizePolicy3 = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  font14 = QFont(QStringLiteral("Ubuntu"), 14, QFont::Bold, false);
  font14.setUnderline(true);
  set_up_tuto_widgets();
  verticalLayout_6->addStretch(1);  // cards stand at the top of the page
  frame_sup->show();

  connect(treeWidget, &QTreeWidget::clicked, this, [this] { tree_widget_click(); });
  connect(searchButton, &QPushButton::clicked, this, &HelpFrameCreator::search_button_clicked);
}

HelpFrameCreator::~HelpFrameCreator() = default;

// Appends to tuto_frames and to the page layout without removing earlier cards, so a second call
// would show them twice. The widgets are freed through their Qt parents, not by this class.
void HelpFrameCreator::set_up_tuto_widgets() {
  const QString tutorials = help::join_path(program_folder, QStringLiteral("tutorials"));
  for (const help::TutorialCard &card : help::read_tutorial_cards(tutorials)) {
    const QString n = QString::number(card.number);
    auto *frame = new QFrame(scrollAreaWidgetContents);
    // The folder path is the key by which tree_widget_click finds this card, so it has to be
    // spelled exactly like the file of a tutorial match. Both start from the same "tutorials"
    // path.
    frame->setObjectName(card.folder);
    frame->setMinimumSize(QSize(100, 280));
    frame->setMaximumSize(QSize(16777215, 380));
    frame->setStyleSheet(plain_card_style);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);

    auto *grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayout_tuto") + n);

    auto *title = new QLabel(frame);
    title->setObjectName(QStringLiteral("title_tuto") + n);
    title->setMinimumSize(QSize(320, 40));
    title->setMaximumSize(QSize(2320, 40));
    title->setFont(font14);
    title->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(card.title);
    grid->addWidget(title, 0, 0, 1, 2);

    auto *picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("IMGLabel_tuto") + n);
    picture->setMinimumSize(QSize(300, 150));
    picture->setMaximumSize(QSize(300, 150));
    picture->setPixmap(QPixmap(card.image));
    // The picture is stretched to the fixed 300 x 150 label, whatever its own proportions.
    picture->setScaledContents(true);
    grid->addWidget(picture, 1, 0, 1, 1);

    auto *button = new QPushButton(frame);
    button->setObjectName(QStringLiteral("openButton_tuto") + n);
    button->setMinimumSize(QSize(320, 30));
    button->setMaximumSize(QSize(320, 30));
    button->setSizePolicy(sizePolicy3);
    button->setStyleSheet(
        QStringLiteral("background-color: rgb(114, 159, 207);\ncolor: rgb(0, 0, 0);\nfont: 11pt "
                       "\"Ubuntu\";"));
    button->setIconSize(QSize(22, 22));
    button->setText(QStringLiteral("Copy tutorial adress to clipboard"));
    grid->addWidget(button, 3, 0, 1, 1);

    auto *description = new QLabel(frame);
    description->setObjectName(QStringLiteral("description_tuto") + n);
    description->setMinimumSize(QSize(150, 220));
    description->setMaximumSize(QSize(16777215, 220));
    description->setStyleSheet(QStringLiteral("font: 12pt \"Ubuntu\";"));
    description->setWordWrap(true);
    description->setText(card.description);
    // Spans rows 1 to 3 of the right column, beside the picture in row 1 and the button in row 3.
    grid->addWidget(description, 1, 1, 3, 1);

    tuto_frames.push_back(frame);
    verticalLayout_6->addWidget(frame);
    // The number is captured by value because `card` ends with the loop. With `this` as context,
    // the connection ends when the screen is destroyed.
    connect(button, &QPushButton::clicked, this,
            [this, number = card.number] { help::help_copy_tuto_address(this, number); });
  }
}

void HelpFrameCreator::search_button_clicked() {
  const QStringList keywords = help::search_keywords(searchLineEdit->text());
  search_results.clear();
  const help::HelpMatches manual = help::search_nodes(manual_dir, keywords);
  search_results.insert(search_results.end(), manual.begin(), manual.end());
  const help::HelpMatches tutos =
      help::search_tutos(help::join_path(program_folder, QStringLiteral("tutorials")), keywords);
  search_results.insert(search_results.end(), tutos.begin(), tutos.end());
  // Sorted before the tree is filled, because entries are appended to their group in list order.
  help::sort_by_kind(search_results);

  // Deletes the old entries. The matches that pointed at them were dropped when search_results was
  // cleared above.
  treeWidget->clear();
  QTreeWidgetItem *manual_line = nullptr;
  QTreeWidgetItem *tuto_line = nullptr;
  // Taken by reference so that `item` is written into the stored match; on a copy, later clicks
  // would find nothing.
  for (help::HelpMatch &match : search_results) {
    const bool in_manual =
        match.kind == help::HelpMatch::manual_title || match.kind == help::HelpMatch::manual_text;
    // A reference to one of the two pointers, so the heading created below is remembered for the
    // next match of that group. A group without matches gets no heading.
    QTreeWidgetItem *&group = in_manual ? manual_line : tuto_line;
    if (!group)
      group = new QTreeWidgetItem(treeWidget,
                                  {in_manual ? QStringLiteral("matches in the manual :")
                                             : QStringLiteral("matches in the tutorials :")});
    auto *entry = new QTreeWidgetItem(group, {match.title});
    match.item = entry;
    const bool green = match.kind == help::HelpMatch::manual_title ||
                       match.kind == help::HelpMatch::tutorial_title;
    entry->setIcon(0, green ? icon_green_square : icon_grey_square);
    group->setExpanded(true);
  }
}

void HelpFrameCreator::tree_widget_click() {
  // Resetting first means that a click on a manual match or a group heading also removes an
  // earlier highlight.
  for (QFrame *card : tuto_frames) card->setStyleSheet(plain_card_style);
  const QModelIndexList selected = treeWidget->selectionModel()
                                       ? treeWidget->selectionModel()->selectedIndexes()
                                       : QModelIndexList();
  if (selected.isEmpty()) return;
  QTreeWidgetItem *item = treeWidget->itemFromIndex(selected.first());
  if (!item) return;
  // Headings are not stored in any match, so clicking one passes through this loop without effect.
  for (const help::HelpMatch &match : search_results) {
    if (match.item != item) continue;
    switch (match.kind) {
      case help::HelpMatch::manual_title:
      case help::HelpMatch::manual_text:
        HelpTabWidget->setCurrentIndex(0);
        ManualTextBrowser->setSource(QUrl(match.file));
        break;
      case help::HelpMatch::tutorial_title:
      case help::HelpMatch::tutorial_page:
        HelpTabWidget->setCurrentIndex(1);
        for (QFrame *card : tuto_frames)
          if (card->objectName() == match.file) card->setStyleSheet(highlighted_card_style);
        break;
      default:
        break;
    }
  }
}

// Throws when there is no clipboard. Callers that run inside a signal handler go through
// help_copy_tuto_address, which logs the exception.
void HelpFrameCreator::open_tutorial(int i) {
  help::TutorialAddressInputs in;
  in.program_folder = program_folder;
  in.system_name = help::system_name();
  in.system_version = help::system_version();
  in.version =
      QString::fromStdString(configuration::default_settings().value("version", std::string()));
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (!clipboard) throw std::runtime_error("no system clipboard");
  clipboard->setText(help::tutorial_address(in, i));
}

}  // namespace help_screen
