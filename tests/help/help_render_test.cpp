// Pictures made by the program of itself: the help screen and popup for the
// build folder (NIMBREL_HELP_RENDER_DIR), and the tutorial pictures
// (NIMBREL_TUTORIAL_IMAGES_DIR, see tools/make_tutorial_images.sh).  Run under
// Xvfb; skipped when neither folder is asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <map>

#include "app/startup.h"
#include "core/Project.h"
#include "help/ui/HelpFrameCreator.h"
#include "help/ui/HelpPopupCreator.h"
#include "help/ui/help_actions.h"
#include "help_test_support.h"
#include "plots/MplCanvas.h"
#include "projects/projects_test_support.h"
#include "projects/ui/NewProjectScrollAreaCreator.h"
#include "projects/ui/ProjectsFrameCreator.h"

namespace {

// Renders the program's own windows and plots to PNG files, into folders named by environment
// variables. The first test searches the help screen and steps through its results, saving a
// picture at each stage, then does the same for a set of popups and tutorial pages. The second
// turns stored AVL listings and an airfoil file into plots, then fills the new-project form over a
// temporary program folder. Widgets go through save(), while plots are written by their own
// figure. The application state must be filled before the windows that read it are built.
QString folder_from(const char *variable) {
  // An unset variable and one set to nothing both give an empty text, which the two tests take as
  // the signal to skip.
  return QString::fromLocal8Bit(qgetenv(variable));
}

// Shows the widget and writes a picture of it. The target folder must exist already, since saving
// does not create it. A failure here ends this helper and marks the test failed, but the caller
// carries on with its next picture.
void save(QWidget &w, const QString &path) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Exposed means that the window is on screen, not that late layout and painting are done; the
  // wait runs the event loop for them.
  QTest::qWait(200);
  ASSERT_TRUE(w.grab().save(path)) << path.toStdString();
}

TEST(HelpRender, ScreenAndPopupWithTheRealManual) {
  const QString out = folder_from("NIMBREL_HELP_RENDER_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "set NIMBREL_HELP_RENDER_DIR to render";
  QDir().mkpath(out);
  test_support::ScopedAppState scoped;
  scoped.state().manual_dict = startup::read_manual_index(help_test::manual_dir());

  help_screen::HelpFrameCreator screen(nullptr, help_test::resources_dir());
  screen.resize(1400, 860);
  save(screen, out + "/help-screen-manual.png");
  screen.searchLineEdit->setText("wing-span, aile");
  screen.search_button_clicked();
  save(screen, out + "/help-screen-search.png");
  screen.HelpTabWidget->setCurrentIndex(1);
  // Kinds from 3 up are tutorial matches. Just the first is clicked; if there is none, the picture
  // is still taken with nothing selected.
  for (const auto &m : screen.search_results)
    if (m.kind >= 3) {
      screen.treeWidget->setCurrentItem(m.item);
      screen.tree_widget_click();
      break;
    }
  save(screen, out + "/help-screen-tutorials.png");
  // An exact 2 is asked for, so a manual match of a lower kind is passed over.
  for (const auto &m : screen.search_results)
    if (m.kind == 2) {
      screen.treeWidget->setCurrentItem(m.item);
      screen.tree_widget_click();
      break;
    }
  save(screen, out + "/help-screen-page.png");

  // The last key has no page on purpose, to picture the error text. Spaces turn into hyphens in
  // the file name, so "Third parties" is saved as help-popup-Third-parties.png.
  for (const QString key : {"Rotors", "Third parties", "Cluster computers", "Custom refinements",
                            "Models", "no such key"}) {
    help::HelpPopupCreator popup(key, scoped.state().manual_dict);
    QString name = key;
    name.replace(' ', '-');
    save(popup, out + "/help-popup-" + name + ".png");
  }
  // The tutorial pages, as a browser shows them.
  for (const QString page : {"tuto1/tuto.html", "tuto1/node3.html", "tuto1/node5.html",
                             "tuto2/node4.html", "tuto3/node1.html"}) {
    QTextBrowser browser;
    browser.resize(900, 1100);
    browser.setSource(
        QUrl::fromLocalFile(QDir(help_test::resources_dir()).filePath("tutorials/" + page)));
    QString name = page;
    // A slash left in the name would point into a subfolder that nobody made; "tuto1/node3.html"
    // ends up as tutorial-tuto1-node3.html.png.
    name.replace('/', '-');
    save(browser, out + "/tutorial-" + name + ".png");
  }
}

// The lift and drag of the flying wing from AVL 3.40's own listings.
struct PolarPoint {
  // The angle is in degrees and comes from the listing's file name; CD already includes the added
  // 0.01.
  double alpha, CL, CD;
};
// Reads one listing per angle, from -12 to 24 in steps of 3, which makes 13 files. A listing
// without two matching rows adds no point, so the result may be shorter but stays in rising order
// of angle.
std::vector<PolarPoint> flying_wing_polar() {
  const QString folder = QStringLiteral(NIMBREL_FIXTURES_DIR "/avl");
  std::vector<PolarPoint> points;
  for (int alpha = -12; alpha <= 24; alpha += 3) {
    const QByteArray text =
        test_support::read_file(folder + "/fw_aero.aoa" + QString::number(alpha) + "aos0");
    // Surface rows "n Area CL CD ..."; both halves of the wing, CDo 0.01 added as the program does.
    const QRegularExpression row(R"(^\s*\d\s+[\d.]+\s+(-?[\d.]+)\s+(-?[\d.]+))",
                                 QRegularExpression::MultilineOption);
    // The multiline option lets the pattern match at the start of each line; without it the first
    // line alone could match.
    auto it = row.globalMatch(QString::fromUtf8(text));
    double CL = 0, CD = 0;
    int rows = 0;
    // Stops after two rows, so later lines that happen to have the same shape do not enter the
    // sum.
    while (it.hasNext() && rows < 2) {
      const auto m = it.next();
      CL += m.captured(1).toDouble() / 2;  // each half referred to Sref: the halves average
      CD += m.captured(2).toDouble() / 2;
      ++rows;
    }
    // The doubling undoes the halving above, so each value is the sum of the two rows: CL of 0.2
    // and 0.3 gives 0.1 + 0.15 = 0.25, then 0.5. CD of 0.004 in both rows gives 0.008 + 0.01 =
    // 0.018.
    if (rows == 2) points.push_back({double(alpha), CL * 2, CD * 2 + 0.01});
  }
  return points;
}

TEST(TutorialImages, Capture) {
  const QString out = folder_from("NIMBREL_TUTORIAL_IMAGES_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "set NIMBREL_TUTORIAL_IMAGES_DIR to capture";
  // All three folders are made up front because none of the later saves creates its own.
  for (int n = 1; n <= 3; ++n) QDir().mkpath(out + "/tuto" + QString::number(n));
  test_support::ScopedAppState scoped;
  AppState &state = scoped.state();
  // The units are set before any form is built. Detail lengths are in mm while the projects below
  // store metres.
  state.settings_dictionary["default_unit_area"] = "m²";
  state.settings_dictionary["default_unit_length"] = "m";
  state.settings_dictionary["default_unit_detail_length"] = "mm";

  // Tutorial 1: the polar of the flying wing, drawn by the program's canvas.
  const auto polar = flying_wing_polar();
  // Up to three of the 13 angles may be missing before the plots are given up.
  ASSERT_GE(polar.size(), 10u);
  {
    std::vector<double> a, cl, cd;
    for (const auto &p : polar) {
      a.push_back(p.alpha);
      cl.push_back(p.CL);
      cd.push_back(p.CD);
    }
    // Declared before the canvases that are handed its address, so it is destroyed after them. It
    // is never shown; the pictures come from the figures.
    QWidget host;
    plots::MplCanvas canvas(
        &host,
        {.grid = true, .legend = true, .xlabel = "CD", .ylabel = "CL", .width = 6, .height = 3});
    // The horizontal values come first, so CD runs along x and CL along y, matching the axis
    // labels.
    canvas.add_curve(cd, cl, {.color = "steelblue", .label = "AVL 3.40"});
    canvas.add_points(cd, cl, {.marker = "o", .color = "steelblue"});
    canvas.set_title("CL(CD)");
    canvas.setup_axes();
    ASSERT_TRUE(canvas.fig.savefig(out + "/tuto1/titleimage.png"));
    plots::MplCanvas lift(&host, {.grid = true,
                                  .legend = true,
                                  .xlabel = "aoa (°)",
                                  .ylabel = "CL",
                                  .width = 6,
                                  .height = 3.5});
    lift.add_curve(a, cl, {.color = "red", .label = "CL(aoa)"});
    lift.add_points(a, cl, {.marker = "o", .color = "red"});
    lift.setup_axes();
    ASSERT_TRUE(lift.fig.savefig(out + "/tuto1/polar-CL-aoa.png"));
  }
  // AVL's own pictures of the same run (through Ghostscript), turned upright,
  // when their folder is given.
  const QString avl_pictures = folder_from("NIMBREL_AVL_PICTURES_DIR");
  for (const char *name : {"fw_aero_1.png", "fw_aero_2.png"}) {
    QImage image(avl_pictures + "/" + name);
    // These pictures are optional: with no folder given, or a file that does not load, the loop
    // moves on without failing the test.
    if (avl_pictures.isEmpty() || image.isNull()) continue;
    image = image.transformed(QTransform().rotate(90)).scaledToWidth(640, Qt::SmoothTransformation);
    // Dropping the 8 characters of "fw_aero_" leaves "1.png", so the file becomes avl-1.png.
    ASSERT_TRUE(image.save(out + "/tuto1/avl-" + QString(name).mid(8)));
  }

  // Tutorial 2: the NACA 0012 section, then the new-project form of a 2-D project.
  {
    std::vector<double> x, z;
    const QStringList lines =
        QString::fromUtf8(test_support::read_file(NIMBREL_FIXTURES_DIR "/avl/af0012.dat"))
            .split('\n');
    // The first line is left out. Runs of blanks are collapsed before the split, so a coordinate
    // line has exactly two fields, and an empty line has one and is ignored.
    for (const QString &line : lines.mid(1)) {
      const QStringList f = line.simplified().split(' ');
      if (f.size() == 2) {
        x.push_back(f[0].toDouble());
        z.push_back(f[1].toDouble());
      }
    }
    ASSERT_GT(x.size(), 20u);
    QWidget host;
    plots::MplCanvas canvas(
        &host,
        {.grid = true, .legend = true, .xlabel = "x/c", .ylabel = "z/c", .width = 6, .height = 3});
    canvas.add_curve(x, z, {.color = "darkorange", .label = "NACA 0012"});
    canvas.set_title("2-D Navier-Stokes section");
    canvas.setup_axes();
    ASSERT_TRUE(canvas.fig.savefig(out + "/tuto2/titleimage.png"));
  }

  // The program's folder lists its case templates: one for the forms to offer.
  QTemporaryDir program_folder;
  test_support::write_file(program_folder.filePath("template-v2.3.zip"), "PK");
  // The working folder moves here below, so a relative path to the icons has to resolve from this
  // place too.
  QFile::link(QDir(help_test::resources_dir()).filePath("icons"), program_folder.filePath("icons"));
  const QString previous = QDir::currentPath();
  // The working folder belongs to the whole process. No ASSERT stands directly between this line
  // and the one that restores it, as an early return would leave later tests in a deleted folder.
  QDir::setCurrent(program_folder.path());
  {
    state.project_list.push_back(std::make_shared<project::Project>(
        "FlyingWing", "VLM", "A 1.5 m span flying wing with elevons (tutorial 1).", 0.3775, 0.26,
        1.5, "NA", "NA"));
    // "NA" stands where this type has no value: a 2-D section has a chord but no area or span. The
    // detail size of 0.001 m is the 1.0 mm typed into the form below.
    state.project_list.push_back(std::make_shared<project::Project>(
        "NACA0012-2D", "NS_2D_SA", "NACA 0012 section, chord 1 m (tutorial 2).", "NA", 1.0, "NA",
        0.001, "template-v2.3.zip"));
    projects_test::add_analysis(state, "FlyingWing", "polar", {}, "Aerodynamics-and-sideslip");
    projects_test::add_analysis(state, "NACA0012-2D", "polar-30ms", {}, "Aerodynamics");
    projects_screen::ProjectsFrameCreator frame(nullptr);
    frame.resize(1300, 820);
    frame.force_refresh();
    frame.new_project_button_click();
    // The form's frame lives in the screen's layout once shown.
    auto field = [&](const char *name) {
      // Looks in the screen first and then in the scroll area, because the widgets change parent
      // when the form is shown. The result may be null, and the calls below use it unchecked.
      auto *w = frame.findChild<QLineEdit *>(name);
      return w ? w : frame.NewProjectScrollArea->findChild<QLineEdit *>(name);
    };
    auto type = [&] {
      auto *w = frame.findChild<QComboBox *>("typeComboBox");
      return w ? w : frame.NewProjectScrollArea->findChild<QComboBox *>("typeComboBox");
    };
    field("nameLineEdit")->setText("NACA0012-2D");
    type()->setCurrentText("NS_2D_SA");
    field("chordLineEdit")->setText("1.0");
    field("detailLineEdit")->setText("1.0");
    if (auto *ratio = frame.findChild<QDoubleSpinBox *>("meshparamSpinBox")) ratio->setValue(1.2);
    save(frame, out + "/tuto2/new-project-form.png");
    // The same form is reused: the type changes first, then the fields are overwritten with the
    // values of the flying wing.
    type()->setCurrentText("VLM");
    field("nameLineEdit")->setText("FlyingWing");
    field("surfaceLineEdit")->setText("0.3775");
    field("chordLineEdit")->setText("0.26");
    field("spanLineEdit")->setText("1.5");
    save(frame, out + "/tuto1/new-project-form.png");

    // Tutorial 3: a project selected, ready for export.
    frame.display_project("FlyingWing");
    save(frame, out + "/tuto3/project-panel.png");
    const QPixmap shot = frame.grab();
    // Cuts a strip half as high as it is wide from the top: 1300 wide gives 1300 by 650. That is
    // already the 2:1 shape of 600 by 300, so ignoring the aspect ratio distorts nothing.
    shot.copy(0, 0, shot.width(), shot.width() / 2)
        .scaled(600, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(out + "/tuto3/titleimage.png");
  }
  // Runs after the frame is gone and before the temporary folder is removed at the end of the
  // test.
  QDir::setCurrent(previous);
}

}  // namespace
