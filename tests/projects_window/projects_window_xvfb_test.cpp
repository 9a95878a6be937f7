// The projects screen in the real main window on an X display (run under
// xvfb-run): a sample data directory is loaded as at start-up, every page and
// dialog is drawn and saved as PNG in the build folder, the text of every label
// must stand out from what is behind it on the screen, and windows and dialogs
// must fit the screen and open centred on the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <map>

#include "analyses/ui/AnalysisInfoScrollAreaCreator.h"
#include "app/startup.h"
#include "app/ui/Look.h"
#include "app/ui/MainWindow.h"
#include "core/AppState.h"
#include "core/process.h"
#include "fakes/case_template/case_template_fake.h"
#include "platform/ui/window_fit.h"
#include "projects/project_deletion.h"
#include "projects/projects_test_support.h"
#include "projects/ui/DeleteProjectPopupCreator.h"
#include "projects/ui/EditProjectPopupCreator.h"
#include "projects/ui/FileChoosers.h"
#include "projects/ui/NewProjectScrollAreaCreator.h"
#include "projects/ui/PendingFormScrollArea.h"
#include "projects/ui/ProjectExportPopupCreator.h"
#include "projects/ui/ProjectImportedPopupCreator.h"
#include "projects/ui/ProjectInfoScrollAreaCreator.h"
#include "projects/ui/ProjectsFrameCreator.h"
#include "runs/Computer.h"
#include "runs/ui/RunInfoScrollAreaCreator.h"
#include "serialization/project_archive.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

namespace {

using projects_screen::ProjectsFrameCreator;

// The optional suffix from the environment keeps the pictures of several runs apart: "blank" with
// the suffix "-big" gives projects-blank-big.png. Without it nothing is added, and a later run
// writes to the same names.
QString shot_path(const QString &name) {
  return QStringLiteral(NIMBREL_TEST_OUTPUT_DIR) + "/projects-" + name +
         QString::fromUtf8(qgetenv("NIMBREL_SHOT_SUFFIX")) + ".png";
}

// Relative luminance and contrast ratio of the WCAG (sRGB).
double luminance(QRgb c) {
  // Turns a channel of 0 to 255 into linear light, since sRGB values are not proportional to
  // brightness: 128 gives about 0.216, not 0.5.
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so black gives 0 and white gives 1. Alpha is ignored.
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The order of the colours does not matter. The 0.05 keeps black from dividing by zero and sets
// the range: equal colours give 1, black and white give 1.05 / 0.05 = 21.
double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The defaults are also the result for an empty area: ratio 1 and no text pixels, which fails the
// callers' minimums.
struct AreaContrast {
  QRgb background = 0;  // the commonest colour of the area
  QRgb text = 0;        // the colour that stands out most from it
  double ratio = 1.0;
  int text_pixels = 0;  // pixels at least half as far from the background
};

// Needs no knowledge of the style sheet: it counts the pixels of each colour, takes the commonest
// as background and the one with the highest contrast to it as text. This holds while the
// background covers more pixels than any single text colour.
AreaContrast measure(const QImage &image, const QRect &area) {
  AreaContrast out;
  std::map<QRgb, int> counts;
  // Areas are rounded outwards and may pass the edge of the picture, where reading a pixel is
  // invalid.
  const QRect inside = area.intersected(image.rect());
  // Forcing the alpha bits to opaque gives equal colours one common key.
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000];
  // Without this return the search below would dereference the end of an empty map.
  if (counts.empty()) return out;
  out.background = std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) {
                     return a.second < b.second;
                   })->first;
  // The background compared with itself gives 1, which is not above the starting ratio, so an area
  // of one colour keeps ratio 1 and no text colour.
  for (const auto &[colour, n] : counts) {
    const double r = contrast(colour, out.background);
    if (r > out.ratio) {
      out.ratio = r;
      out.text = colour;
    }
  }
  // Halfway between no contrast and the best one: a ratio of 21 gives 11, so the pale edge pixels
  // of smoothed letters are not counted. With a ratio of 1 every pixel passes, so text_pixels
  // means something only together with the ratio.
  const double half = 1.0 + (out.ratio - 1.0) / 2.0;
  for (const auto &[colour, n] : counts)
    if (contrast(colour, out.background) >= half) out.text_pixels += n;
  return out;
}

QString colour_text(QRgb c) {
  return QString("rgb(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// The window as the X server shows it (device pixels).
QImage screen_shot(QWidget *window) {
  // repaint() draws at once, but the X server needs time to show the result, hence the wait before
  // the grab.
  window->repaint();
  QTest::qWait(120);
  QScreen *screen = window->screen();
  // Grabbing from the screen, not rendering the widget, catches what is really behind a label. The
  // fixed format gives measure() the same pixel layout on every display.
  return screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The part of `label` on screen, in the pixels of a shot of `window`.
QRect label_area(QLabel *label, QWidget *window, qreal ratio) {
  // visibleRegion() leaves out what a scroll area or another ancestor clips, and contentsRect()
  // leaves out the label's frame and margins. A label scrolled out of view gives an empty
  // rectangle.
  const QRect visible = label->visibleRegion().boundingRect().intersected(label->contentsRect());
  if (visible.isEmpty()) return {};
  const QRect in_window(label->mapTo(window, visible.topLeft()), visible.size());
  // The corner is rounded down and the size up so that no edge is lost. At a ratio of 1.25, a left
  // of 10 and a width of 33 become 12 and 42, which covers 12.5 to 53.75.
  return QRect(std::floor(in_window.left() * ratio), std::floor(in_window.top() * ratio),
               std::ceil(in_window.width() * ratio), std::ceil(in_window.height() * ratio));
}

// Every label with a text that `root` shows must draw it clearly: a contrast
// ratio of at least 3 between the text and what is behind it, on screen.
// Returns the number of labels checked.
int expect_labels_readable(QWidget *window, QWidget *root, const QString &what) {
  // One picture serves all the labels, so nothing may change on screen during the loop. The root
  // must lie inside the window, because label positions are mapped to that window.
  const QImage shot = screen_shot(window);
  const qreal ratio = window->devicePixelRatioF();
  int checked = 0;
  for (QLabel *label : root->findChildren<QLabel *>()) {
    if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
    const QRect area = label_area(label, window, ratio);
    if (area.isEmpty()) continue;
    const AreaContrast c = measure(shot, area);
    // Only labels that were really measured count; hidden, blank and scrolled-out ones do not.
    // Callers test the number so that a page without labels cannot pass unnoticed.
    ++checked;
    // EXPECT and not ASSERT, so that one run reports each unreadable label with its two colours.
    EXPECT_GE(c.ratio, 3.0) << what.toStdString() << ": " << label->objectName().toStdString()
                            << " \"" << label->text().left(40).toStdString() << "\" draws "
                            << colour_text(c.text).toStdString() << " on "
                            << colour_text(c.background).toStdString();
    EXPECT_GE(c.text_pixels, 4) << what.toStdString() << ": " << label->objectName().toStdString();
  }
  return checked;
}

// The dialog lies inside the available area and, when there is room, is
// centred on the main window.
void expect_fits_and_centred(QWidget *dialog, QWidget *main, const QString &what) {
  // The frame geometry includes the title bar and borders, so these have to fit as well.
  const QRect area = window_fit::available_area(main);
  const QRect frame = dialog->frameGeometry();
  EXPECT_TRUE(area.contains(frame))
      << what.toStdString() << ": " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
      << frame.height() << " outside " << area.width() << "x" << area.height();
  const QRect on = main->frameGeometry();
  const QPoint wanted = on.center() - QPoint(frame.width() / 2, frame.height() / 2);
  // Centring is required only if the centred dialog would lie wholly inside the area; near an edge
  // it has to be moved. The tolerance of 2 pixels absorbs the rounding of the halves.
  if (area.contains(QRect(wanted, frame.size()))) {
    EXPECT_LE(std::abs(frame.center().x() - on.center().x()), 2) << what.toStdString();
    EXPECT_LE(std::abs(frame.center().y() - on.center().y()), 2) << what.toStdString();
  }
}

// Runs the real main window on a temporary program folder. The sample projects are written to
// disk, dropped from memory and loaded again, so the tests see what the start-up code makes of the
// files.
class ProjectsScreenOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_dir_.isValid());
    // The program folder: the shipped icons and manual, and one case template.
    const QString resources = QStringLiteral(NIMBREL_RESOURCES_DIR);
    // The folders are linked, not copied, so the window uses the real icons and manual.
    for (const char *folder : {"icons", "user_manual"})
      ASSERT_TRUE(QFile::link(resources + "/" + folder, program(folder)));
    // The helper reports success as an empty string; with a failure, the comparison prints its
    // message.
    ASSERT_EQ(case_template_fake::make_case_template(program("template-v1.zip"), "nimbrel-test"),
              QString());
    // The working directory belongs to the whole process, so the old one is kept for TearDown to
    // restore.
    old_dir_ = QDir::currentPath();
    QDir::setCurrent(program_dir_.path());

    write_sample_data();
    startup::load_projects(state());
    // Stops here if a project did not come back from its files, before the tests fail in less
    // obvious ways.
    ASSERT_EQ(state().project_list.size(), 3u);
    // A computer at work on one of Glider's runs.
    auto computer = std::make_shared<cluster::Computer>("127.0.0.1", 4);
    // The status names the same run that the sample data marks as "Processing"; the refusal to
    // delete Glider depends on both.
    computer->status = "Processing Glider/run_2";
    state().computer_list.push_back(computer);

    // The look and the queue icons are set up before the window that uses them is launched.
    main_window::set_application_look(*qApp);
    main_window::build_queue_icons();
    window_ = main_window::launch_main_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // The projects screen is opened through its button, as a user would, and the next line makes
    // sure that it is in front.
    QTest::mouseClick(window_->ProjectsButton, Qt::LeftButton);
    ASSERT_EQ(window_->current_frame, screen().MainFrame);
  }
  void TearDown() override {
    // The window goes first, while the state it shows and the working directory it was started in
    // are still there.
    window_.reset();
    QDir::setCurrent(old_dir_);
  }

  QString program(const QString &name) const { return QDir(program_dir_.path()).filePath(name); }
  AppState &state() { return scoped_.state(); }
  ProjectsFrameCreator &screen() { return *window_->ProjectsFrame; }
  QTreeWidget *tree() { return screen().treeWidget; }

  // Three projects written as the program writes them: "Sample-wing" (VLM,
  // a geometry, a configuration, two analyses, runs), "Jet" (3-D
  // Navier-Stokes with its case template) and "Glider" (locked, runs under way).
  void write_sample_data() {
    // Builds the projects in the state, writes each one to its files and empties the state again.
    // The run numbers given to the analyses match the runs added below them, so no run is left
    // without an analysis.
    AppState &s = state();
    using namespace projects_test;
    // A vortex-lattice project stores no detail size and no case template.
    auto wing = add_project(s, "Sample-wing", "VLM");
    wing->comments = "Conceptual wing, cruise at Mach 0.2";
    wing->detail_size = "NA";
    wing->template_ = "NA";
    add_geometry(s, "Sample-wing", "Wing-geometry");
    add_configuration(s, "Sample-wing", "Wing-geometry", "Cruise");
    add_analysis(s, "Sample-wing", "Cruise-polar", {1}, "Aerodynamics");
    add_analysis(s, "Sample-wing", "Stability-limit", {2}, "Forward long. stab. limit (VLM)");
    add_run(s, "Sample-wing", 1, "Finished");
    add_run(s, "Sample-wing", 2, "Finished");
    // Built directly because it needs its own type, sizes and template. The template's name is
    // that of the archive SetUp puts in the program folder.
    auto jet = std::make_shared<project::Project>("Jet", "NS_3D_SA", "Business jet", 42.5, 3.1,
                                                  19.4, 8.0, "template-v1.zip");
    s.project_list.push_back(jet);
    auto glider = add_project(s, "Glider", "VLM");
    // The lock is set by hand to go with the queued and the processing run below.
    glider->locked = true;
    glider->detail_size = "NA";
    glider->template_ = "NA";
    add_geometry(s, "Glider", "Glider-geometry");
    add_configuration(s, "Glider", "Glider-geometry", "Tow");
    add_analysis(s, "Glider", "Tow-polar", {1, 2}, "Aerodynamics");
    add_run(s, "Glider", 1, "Queued");
    add_run(s, "Glider", 2, "Processing");
    for (const auto &p : s.project_list) {
      serialization::write_project_data_json(*p, s.analysis_list, s.geometry_list,
                                             s.configuration_list, s.model_list);
      serialization::write_runs_data_json(p->name, s.run_list);
    }
    // Emptied so that the projects found after loading come from the files and not from this
    // function.
    s.project_list.clear();
    s.analysis_list.clear();
    s.geometry_list.clear();
    s.configuration_list.clear();
    s.model_list.clear();
    s.run_list.clear();
  }

  // Walks down one level per text and takes the first child that matches; a missing level ends the
  // walk with null. The tree is expanded first, since an item under a collapsed parent has no
  // rectangle to click. The path must not be empty.
  QTreeWidgetItem *item(const QStringList &path) {
    tree()->expandAll();
    QTreeWidgetItem *found = nullptr;
    for (int i = 0; i < tree()->topLevelItemCount() && !found; ++i)
      if (tree()->topLevelItem(i)->text(0) == path.front()) found = tree()->topLevelItem(i);
    for (qsizetype level = 1; found && level < path.size(); ++level) {
      QTreeWidgetItem *child = nullptr;
      for (int i = 0; i < found->childCount() && !child; ++i)
        if (found->child(i)->text(0) == path[level]) child = found->child(i);
      found = child;
    }
    return found;
  }

  // A failed ASSERT leaves only this helper; the calling test goes on, so tests check the page or
  // its contents afterwards.
  void click_item(const QStringList &path) {
    QTreeWidgetItem *it = item(path);
    ASSERT_NE(it, nullptr) << path.join("/").toStdString();
    // Scrolling comes before the rectangle is read, because the rectangle is relative to the
    // viewport and moves with the scrolling.
    tree()->scrollToItem(it);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(it).center());
  }

  QWidget *shown_page() { return screen().current_scroll_area; }
  // A button of the project page, by its object name.
  QPushButton *page_button(const char *name) {
    // Gives null for an unknown name, and most callers use the result unchecked.
    return screen().ProjectInfoScrollArea->infoFrame->findChild<QPushButton *>(name);
  }

  // Members are destroyed in reverse order, so the state and the program folder outlive the
  // window.
  test_support::ScopedAppState scoped_;
  QTemporaryDir program_dir_;
  QString old_dir_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(ProjectsScreenOnDisplay, AnalysisNamesStandOutFromTheirRows) {
  click_item({"Sample-wing"});
  auto &panel = *screen().ProjectInfoScrollArea;
  ASSERT_EQ(shown_page(), panel.infoFrame);
  ASSERT_EQ(panel.widget_analysis_list.size(), 2u);
  const QImage shot = screen_shot(window_.get());
  ASSERT_TRUE(shot.save(shot_path("project-page")));

  const QStringList names = {"Cruise-polar", "Stability-limit"};
  for (int i = 0; i < 2; ++i) {
    QLabel *label = panel.widget_analysis_list[i].name_label;
    EXPECT_EQ(label->text(), names[i]);
    // Positions are logical pixels while the picture has device pixels, so the window's pixel
    // ratio is passed along.
    const QRect area = label_area(label, window_.get(), window_->devicePixelRatioF());
    ASSERT_FALSE(area.isEmpty()) << names[i].toStdString();
    const AreaContrast c = measure(shot, area);
    // The light text of the rows on the row container's dark background.
    EXPECT_GE(c.ratio, 4.5) << names[i].toStdString() << ": " << colour_text(c.text).toStdString()
                            << " on " << colour_text(c.background).toStdString();
    EXPECT_GE(c.text_pixels, 30) << names[i].toStdString();
    // The contrast ratio is the same with the colours exchanged, so only this check tells light on
    // dark from dark on light.
    EXPECT_LT(luminance(c.background), luminance(c.text)) << "light text on a dark row";
  }
  // The rest of the page has to reach only 3; the minimum of 10 labels shows that the page was
  // really filled.
  EXPECT_GE(expect_labels_readable(window_.get(), panel.infoFrame, "project page"), 10);
}

TEST_F(ProjectsScreenOnDisplay, EveryPageOfTheScreenIsReadable) {
  // The name serves as file name and in messages; show() brings the screen to that page. The rows
  // run in order on the same window, so each must reach its page from wherever the row before left
  // off.
  struct Page {
    const char *name;
    std::function<void()> show;
  };
  auto *form = screen().NewProjectScrollArea.get();
  const std::vector<Page> pages = {
      {"blank", [&] { screen().set_blank_frame(); }},
      {"new-project-draft", [&] { screen().new_project_button_click(); }},
      {"new-project-ns3d",
       [&] {
         screen().new_project_button_click();
         form->infoFrame->findChild<QComboBox *>("typeComboBox")->setCurrentText("NS_3D_SA");
       }},
      {"new-project-refused",
       [&] {
         screen().new_project_button_click();
         form->infoFrame->findChild<QComboBox *>("typeComboBox")->setCurrentText("VLM");
         // The sample data already has a "Jet", so the form refuses the name and stays open with
         // its message, which is the state to be drawn.
         form->infoFrame->findChild<QLineEdit *>("nameLineEdit")->setText("Jet");
         form->infoFrame->findChild<QPushButton *>("CreateButton")->click();
       }},
      {"project-page-ns3d", [&] { click_item({"Jet"}); }},
      {"project-page-locked", [&] { click_item({"Glider"}); }},
      {"new-analysis",
       [&] {
         // The add button belongs to the project page, so the project has to be shown first.
         click_item({"Sample-wing"});
         page_button("addAnalysisButton")->click();
       }},
      {"analysis-page",
       [&] {
         click_item({"Sample-wing", "Cruise-polar"});
       }},
      {"run-page",
       [&] {
         // Cruise-polar lists run 1 only, so this is its one run item.
         click_item({"Sample-wing", "Cruise-polar", "run_1"});
       }},
  };
  for (const Page &page : pages) {
    page.show();
    QTest::qWait(50);
    ASSERT_TRUE(screen_shot(window_.get()).save(shot_path(page.name))) << page.name;
    // Only the current page is searched, as the hidden ones draw nothing. A bad label does not
    // stop the remaining pages from being checked.
    EXPECT_GE(expect_labels_readable(window_.get(), shown_page(), page.name), 1) << page.name;
  }
}

TEST_F(ProjectsScreenOnDisplay, LockedProjectsEditButtonIsGreyAndSaysWhy) {
  click_item({"Glider"});
  QPushButton *edit = page_button("editButton");
  QPushButton *remove = page_button("deleteButton");
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->toolTip(), "project is locked: runs are queued or under way");
  const QImage shot = screen_shot(window_.get());
  const qreal r = window_->devicePixelRatioF();
  // Measures a button's caption in the shared picture. The 4 device pixels cut from each side keep
  // the border from being taken for text.
  auto caption = [&](QPushButton *b) {
    const QRect rect(b->mapTo(window_.get(), QPoint(0, 0)) * r, b->size() * r);
    return measure(shot, rect.adjusted(4, 4, -4, -4));
  };
  // The enabled Delete button's caption is black; the disabled Edit's is grey.
  EXPECT_LT(luminance(caption(remove).text), 0.02);
  // A luminance of 0.15 is a grey of about 108 out of 255, while the limit of 0.02 for the black
  // caption is about 38, so the two cannot be confused.
  EXPECT_GT(luminance(caption(edit).text), 0.15) << colour_text(caption(edit).text).toStdString();
}

TEST_F(ProjectsScreenOnDisplay, PasteThroughTheWindowShowsOnTheProjectPage) {
  click_item({"Sample-wing"});
  auto &panel = *screen().ProjectInfoScrollArea;
  ASSERT_EQ(panel.widget_analysis_list.size(), 2u);
  tree()->clearSelection();
  item({"Sample-wing", "Cruise-polar"})->setSelected(true);
  // The window's own handlers are called, so this covers its wiring between clipboard, tree and
  // page.
  window_->keyboard_Ctrl_C();
  tree()->clearSelection();
  item({"Sample-wing"})->setSelected(true);
  window_->keyboard_Ctrl_V();
  // The page was not opened again after the paste: the same panel must have gained a row, and the
  // copy stands last.
  ASSERT_EQ(panel.widget_analysis_list.size(), 3u);
  EXPECT_EQ(panel.widget_analysis_list[2].name_label->text(), "Cruise-polar-copy");
  EXPECT_NE(item({"Sample-wing", "Cruise-polar-copy"}), nullptr);
  ASSERT_TRUE(screen_shot(window_.get()).save(shot_path("project-page-after-paste")));
}

// Dialogs ------------------------------------------------------------------------

// Each dialog of the screen: drawn, saved, readable, inside the screen and
// centred on the main window.  Run on 1600x1200 and on 1920x1080 at 1.25.
class WindowFitDialogs : public ProjectsScreenOnDisplay {
 protected:
  // The dialog is a window of its own, so it is both the window to photograph and the root to
  // search for labels. The wait until it is exposed comes first, since an earlier picture could be
  // empty.
  void check_dialog(QWidget *dialog, const QString &name) {
    ASSERT_NE(dialog, nullptr) << name.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << name.toStdString();
    QTest::qWait(80);
    ASSERT_TRUE(screen_shot(dialog).save(shot_path(name))) << name.toStdString();
    expect_fits_and_centred(dialog, window_.get(), name);
    EXPECT_GE(expect_labels_readable(dialog, dialog, name), 1) << name.toStdString();
  }
};

TEST_F(WindowFitDialogs, MainWindowUnmaximizedFitsTheScreen) {
  window_->showNormal();
  // Leaving the maximized state goes through the window manager, which needs a moment to set the
  // new size.
  QTest::qWait(200);
  const QRect area = window_fit::available_area(window_.get());
  const QRect frame = window_->frameGeometry();
  EXPECT_TRUE(area.contains(frame))
      << frame.width() << "x" << frame.height() << " at " << frame.x() << "," << frame.y() << " in "
      << area.width() << "x" << area.height();
  click_item({"Sample-wing"});
  QTest::qWait(50);
  // The bottom buttons of the screen are on the screen.
  for (QWidget *w : {static_cast<QWidget *>(screen().NewProjectButton),
                     static_cast<QWidget *>(screen().exportProjectButton)}) {
    // Converted to screen coordinates, because the area is given in those and a position inside
    // the parent would say nothing.
    const QRect on_screen(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_TRUE(area.contains(on_screen)) << w->objectName().toStdString();
  }
  ASSERT_TRUE(screen_shot(window_.get()).save(shot_path("main-window-normal")));
}

TEST_F(WindowFitDialogs, EditDialogAndItsTypeChangeQuestion) {
  click_item({"Sample-wing"});
  page_button("editButton")->click();
  auto *dialog = screen().ProjectInfoScrollArea->edit_popup.get();
  check_dialog(dialog, "edit-dialog");
  dialog->findChild<QComboBox *>("typeComboBox")->setCurrentText("Draft");
  // The first Ok does not close the dialog: going from VLM to Draft brings up a question that
  // names the reference span. The second check needs the dialog still open.
  dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  EXPECT_TRUE(dialog->findChild<QLabel *>("errorLabel")->text().contains("reference span (3 m)"));
  check_dialog(dialog, "edit-dialog-type-change");

  click_item({"Jet"});
  page_button("editButton")->click();
  // The popup is read again from the panel, since the earlier pointer may be out of date once the
  // edit button has been clicked again.
  check_dialog(screen().ProjectInfoScrollArea->edit_popup.get(), "edit-dialog-ns3d");
}

TEST_F(WindowFitDialogs, DeleteDialogAndItsRefusal) {
  click_item({"Sample-wing"});
  page_button("deleteButton")->click();
  check_dialog(screen().ProjectInfoScrollArea->delete_popup.get(), "delete-dialog");
  // Closed before the next project is clicked, so that one dialog at a time is on screen.
  screen().ProjectInfoScrollArea->delete_popup->close();

  click_item({"Glider"});
  page_button("deleteButton")->click();
  auto *dialog = screen().ProjectInfoScrollArea->delete_popup.get();
  const QString refusal = dialog->findChild<QLabel *>("errorLabel")->text();
  // Run 2 is known from two places, its own status and the status of the computer working on it,
  // yet the refusal must name it once.
  EXPECT_EQ(refusal.count("run_2"), 1) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("run_2 (Processing, on 127.0.0.1)")) << refusal.toStdString();
  check_dialog(dialog, "delete-dialog-refused");
}

TEST_F(WindowFitDialogs, ExportAndImportDialogs) {
  // The archive goes to a separate folder, so it survives the deletion of the project and is
  // removed at the end of the test.
  QTemporaryDir outside;
  click_item({"Jet"});
  screen().exportProjectButton->click();
  auto *exporter = screen().export_popup.get();
  ASSERT_NE(exporter, nullptr);
  EXPECT_EQ(exporter->findChild<QComboBox *>("comboBox")->currentText(), "Jet");
  check_dialog(exporter, "export-dialog");

  // The chooser is a replaceable function, so the test can answer at once and no file dialog
  // blocks it. The previous one is kept and put back right after the click, because the
  // replacement refers to local variables.
  auto &save_chooser = projects_screen::save_file_chooser();
  const auto previous_save = save_chooser;
  QString start;
  save_chooser = [&](QWidget *, const QString &, const QString &directory, const QString &) {
    start = directory;
    // The name has no ending, while the import below reads jet-backup.tar.gz, so the exporter has
    // to add it.
    return outside.filePath("jet-backup");
  };
  exporter->findChild<QPushButton *>("editButton")->click();
  save_chooser = previous_save;
  EXPECT_EQ(start, QDir::homePath() + "/Jet.tar.gz");
  // The spy is connected before the click, so a quick export cannot finish unseen.
  QSignalSpy exported(exporter, &projects_screen::ProjectExportPopupCreator::export_finished);
  exporter->findChild<QPushButton *>("exportButton")->click();
  // wait() waits for a new signal, so one that has already arrived must be tested first; otherwise
  // the test would sit out the full minute and fail.
  ASSERT_TRUE(exported.count() == 1 || exported.wait(60000));
  EXPECT_TRUE(exported.at(0).at(0).toBool());
  check_dialog(exporter, "export-dialog-done");
  exporter->close();

  // The archive comes back in after the project has gone.
  click_item({"Jet"});
  // Deleted through the program's function and not the dialog, which has its own test; the import
  // then cannot clash with an existing "Jet".
  auto outcome = projects::delete_project(state(), screen().ProjectInfoScrollArea->project);
  ASSERT_TRUE(outcome.deleted);
  // The page still shows the deleted project, so it is replaced before the import.
  screen().set_blank_frame();
  auto &open_chooser = projects_screen::open_file_chooser();
  const auto previous_open = open_chooser;
  open_chooser = [&](QWidget *, const QString &, const QString &, const QString &) {
    return outside.filePath("jet-backup.tar.gz");
  };
  screen().importProjectButton->click();
  open_chooser = previous_open;
  auto *importer = screen().import_popup.get();
  ASSERT_NE(importer, nullptr);
  // The popup exists only after the click, so the spy comes later than in the export: the signal
  // has to be sent from the event loop and not during the click.
  QSignalSpy ended(importer, &projects_screen::ProjectImportedPopupCreator::import_ended);
  ASSERT_TRUE(ended.count() == 1 || ended.wait(60000));
  check_dialog(importer, "import-dialog");
  // Placed where the folder order puts it, between "Glider" and "Sample-wing".
  ASSERT_EQ(state().project_list.size(), 3u);
  EXPECT_EQ(state().project_list[1]->name, "Jet");
}

TEST(WindowFit, BoundsAndCentresTableOfCases) {
  const QRect area(0, 0, 1536, 864);
  // Each row: wanted client size, frame, expected size.
  const struct {
    // The expected size is the wanted one limited to the area minus the frame: 864 - 40 leaves 824
    // of the 900 wanted, while 1400 is below 1536 - 16 and stays.
    QSize wanted, frame, expected;
  } sizes[] = {
      {{1400, 900}, {16, 40}, {1400, 824}},
      {{800, 600}, {16, 40}, {800, 600}},
      {{2000, 2000}, {0, 0}, {1536, 864}},
  };
  for (const auto &row : sizes)
    EXPECT_EQ(window_fit::bounded_size(row.wanted, row.frame, area), row.expected);
  // Each row: size, window to centre on, expected corner.
  const struct {
    QSize size;
    QRect on;
    // The corner is the centre of the window minus half the size, moved into the area: (1536 -
    // 400) / 2 = 568 in the first row. In the last, 1468 - 200 = 1268 is cut to 1536 - 400 = 1136.
    QPoint expected;
  } corners[] = {
      {{400, 300}, {0, 0, 1536, 864}, {568, 282}},
      {{400, 300}, {0, 0, 200, 200}, {0, 0}},           // kept inside on the left and top
      {{400, 300}, {1400, 800, 136, 64}, {1136, 564}},  // and on the right and bottom
  };
  for (const auto &row : corners)
    EXPECT_EQ(window_fit::centred_position(row.size, row.on, area), row.expected);
}

TEST(WindowFit, DialogTallerThanTheScreenScrollsInsteadOfOverflowing) {
  QWidget dialog;
  auto *layout = new QVBoxLayout(&dialog);
  auto *tall = new QLabel("a form taller than any screen");
  tall->setObjectName("tall");
  // The minimum height prevents the layout from squeezing the label, so only scrolling can make
  // the dialog fit.
  tall->setMinimumSize(300, 5000);
  auto *button = new QPushButton("OK");
  layout->addWidget(tall);
  layout->addWidget(button);
  window_fit::show_dialog(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QRect area = window_fit::available_area(&dialog);
  EXPECT_TRUE(area.contains(dialog.frameGeometry()))
      << dialog.frameGeometry().height() << " in " << area.height();
  // The same widgets, now inside a scroll area of the dialog.
  EXPECT_EQ(dialog.findChild<QLabel *>("tall"), tall);
  auto *scroll = dialog.findChild<QScrollArea *>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->isAncestorOf(tall));
  EXPECT_TRUE(scroll->isAncestorOf(button));
  // A dialog that fits keeps its layout as it was.
  QWidget small;
  auto *small_layout = new QVBoxLayout(&small);
  small_layout->addWidget(new QLabel("fits"));
  window_fit::show_dialog(&small);
  // Only the dialog that is too tall gets a scroll area; here even the layout object must be the
  // one set above.
  EXPECT_EQ(small.findChild<QScrollArea *>(), nullptr);
  EXPECT_EQ(small.layout(), small_layout);
}

// The second instance ------------------------------------------------------------

TEST(SecondInstance, SaysOnStandardErrorThatNimbrelIsAlreadyRunning) {
  QTemporaryDir data;
  // The guard is held until the test ends. If it were released before the second process started,
  // that process would find the directory free.
  auto guard = startup::take_single_instance_guard(data.path());
  ASSERT_TRUE(guard);
  QProcess second;
  // Setting an environment replaces all of it, so the copy of the current one keeps the display
  // and library paths for the new process.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Both instances must use the same data directory, because the guard is taken for that
  // directory.
  env.insert("NIMBREL_DATA_DIR", data.path());
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(data.path());
  second.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
  // The second instance has to end by itself; one that opened its window would run into the time
  // limit.
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 1);
  // The whole output is compared, so any further line on standard error makes the test fail too.
  EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()),
            "Nimbrel is already running (data directory " + data.path() + ")\n");
}

}  // namespace
