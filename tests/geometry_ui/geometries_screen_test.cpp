// The geometries screen, its project panel and its configuration page,
// offscreen, driven by the object names of their forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <memory>

#include "core/AppState.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "geometry/geometry_test_support.h"
#include "geometry/ui/ConfigurationInfoScrollAreaCreator.h"
#include "geometry/ui/GeometriesFrameCreator.h"
#include "geometry/ui/GeometryInfoScrollAreaCreator.h"
#include "geometry/ui/NewGeometryScrollAreaCreator.h"
#include "geometry/ui/ProjectInfoScrollAreaCreator.h"
#include "runs/Run.h"
#include "serialization/project_files.h"
#include "support/test_support.h"

using geometries_screen::ConfigurationInfoScrollAreaCreator;
using geometries_screen::GeometriesFrameCreator;
using test_support::write_file;

namespace {

// Sets up two projects with deliberately repeated names, acts on a GeometriesFrameCreator, and
// reads the outcome from its widgets, from the application state and from the files on disk. The
// fixture owns the state and the helpers. A test reaches a panel either by selecting a tree item
// and then calling tree_view_click, or by calling a display method directly. Build progress is
// imitated with marker files such as cfgSTARTED and cfgFAILED in the configuration's folder, which
// the page turns into its status text and its choice of buttons.
void touch(const QString &path, const QByteArray &content = "x\n") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  write_file(path, content);
}

// Makes a "3D" geometry in "mm" without parts; just the name, the owning project and the
// configuration names differ between calls.
std::shared_ptr<geometry::Geometry> geom(const QString &name, const QString &project,
                                         QStringList configs) {
  return std::make_shared<geometry::Geometry>(
      name, "3D", "", project, Json::array(), Json::array(), Json::array(), Json::array(), "mm",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{}, std::nullopt, configs);
}

// GoogleTest creates a new fixture object for each test, so P, Q and app_ start afresh. The
// screens are local to the test bodies and are therefore destroyed before app_, whose state they
// display.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the change, so TearDown has a folder to go back to even if the assertion on the
    // next line fails; TearDown still runs then.
    cwd_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(NIMBREL_RESOURCES_DIR));
    app_.state().refresh_delay = 0.05;
  }
  void TearDown() override { QDir::setCurrent(cwd_); }

  // Two projects; "P" has geometries "G" (configurations "C" and "G") and "P";
  // "Q" has a geometry "G" too, with configuration "C".
  void fill() {
    auto &s = app_.state();
    P = std::make_shared<project::Project>("P", "NS_3D_SA", "first", 2.0, 0.25, 1.0, 5, "NA");
    Q = std::make_shared<project::Project>("Q", "VLM", "second", 2.0, 0.25, 1.0, 5, "NA");
    s.project_list = {P, Q};
    // The order matters. DeletingConfirmedConfiguration takes Q's "G" by its index 3, and "X" of
    // project Q stands between the two geometries of P, so the rows of P's panel show whether
    // other projects are skipped.
    s.geometry_list = {geom("G", "P", {"C", "G"}), geom("X", "Q", {}), geom("P", "P", {}),
                       geom("G", "Q", {"C"})};
    // The first element names the tuple type and the braced ones convert to it. The same three
    // names make both the state object and its folder, which lets a test check a deletion in
    // memory and on disk.
    for (auto [p, g, c] : {std::tuple{"P", "G", "C"}, {"P", "G", "G"}, {"Q", "G", "C"}}) {
      auto conf = std::make_shared<geometry::Configuration>(c, "3D", p, g);
      s.configuration_list.push_back(conf);
      QDir().mkpath(app_.data_dir() + "/" + p + "/Geometries/" + g + "/Configurations/" + c);
    }
    // Comes after the lists are complete, because each project's file is written from the full
    // lists.
    for (const auto &p : s.project_list)
      serialization::update_project_json_file(*p, s.analysis_list, s.geometry_list,
                                              s.configuration_list, s.model_list);
  }

  // Looks for all three names together, since "C" exists under both P and Q. It returns null when
  // nothing matches, which the deletion test uses as proof that the object has left the list.
  std::shared_ptr<geometry::Configuration> config(const QString &p, const QString &g,
                                                  const QString &c) {
    for (const auto &x : app_.state().configuration_list)
      if (x->parent_project_name == p && x->parent_geometry_name == g && x->name == c) return x;
    return nullptr;
  }
  // Gives the same path that fill creates; the two must change together.
  QString folder(const QString &p, const QString &g, const QString &c) const {
    return app_.data_dir() + "/" + p + "/Geometries/" + g + "/Configurations/" + c;
  }

  // Walks down one tree level for each name, so {"P", "G", "G"} means project P, its child G, and
  // that child's own child G. It changes the selection but does not act on it: the caller still
  // has to call tree_view_click. The path needs at least one name.
  void select(GeometriesFrameCreator &s, QStringList path) {
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < s.treeWidget->topLevelItemCount(); ++i)
      if (s.treeWidget->topLevelItem(i)->text(0) == path.front())
        item = s.treeWidget->topLevelItem(i);
    ASSERT_TRUE(item) << path.front().toStdString();
    for (int level = 1; level < path.size(); ++level) {
      QTreeWidgetItem *next = nullptr;
      for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == path[level]) next = item->child(i);
      ASSERT_TRUE(next) << path[level].toStdString();
      item = next;
    }
    // The old selection is dropped first, so that the target is the one item selected when the
    // click is handled.
    s.treeWidget->clearSelection();
    item->setSelected(true);
  }

  test_support::ScopedAppState app_;
  QString cwd_;
  std::shared_ptr<project::Project> P, Q;
};

TEST_F(Screen, NoProjectNoticeAndTreeOfTwoProjects) {
  // The screen is created before fill here, so its first refresh sees an empty project list and
  // the second has to pick up the new one.
  GeometriesFrameCreator screen(nullptr);
  screen.force_refresh();
  EXPECT_FALSE(screen.label_noProject->isHidden());
  EXPECT_EQ(screen.treeWidget->topLevelItemCount(), 0);
  fill();
  screen.force_refresh();
  EXPECT_TRUE(screen.label_noProject->isHidden());
  ASSERT_EQ(screen.treeWidget->topLevelItemCount(), 2);
  QStringList texts;
  for (int i = 0; i < 2; ++i) {
    QTreeWidgetItem *p = screen.treeWidget->topLevelItem(i);
    for (int j = 0; j < p->childCount(); ++j) {
      // Each item is recorded with its full path, because the bare names repeat: "G" alone could
      // be either of two geometries or a configuration.
      texts << p->text(0) + "/" + p->child(j)->text(0);
      for (int k = 0; k < p->child(j)->childCount(); ++k)
        texts << p->text(0) + "/" + p->child(j)->text(0) + "/" + p->child(j)->child(k)->text(0);
    }
  }
  for (const char *expected : {"P/G", "P/G/C", "P/G/G", "P/P", "Q/X", "Q/G", "Q/G/C"})
    EXPECT_TRUE(texts.contains(expected)) << expected << " in " << texts.join(", ").toStdString();
}

// Names repeat across levels and projects in this data, so the item's depth and its parents have
// to decide what is displayed.
TEST_F(Screen, ClicksAreResolvedByDepth) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  screen.force_refresh();
  select(screen, {"P", "G", "G"});  // a configuration named like its geometry
  screen.tree_view_click();
  EXPECT_EQ(screen.current_scroll_area, screen.ConfigurationInfoScrollArea->infoFrame);
  // Compares pointers, so the page must hold the very object from the state list and not one that
  // merely has the same name.
  EXPECT_EQ(screen.ConfigurationInfoScrollArea->configuration, config("P", "G", "G"));
  select(screen, {"Q", "G", "C"});
  screen.tree_view_click();
  EXPECT_EQ(screen.ConfigurationInfoScrollArea->configuration, config("Q", "G", "C"));
  select(screen, {"P", "P"});  // a geometry named like its project
  screen.tree_view_click();
  EXPECT_EQ(screen.current_scroll_area, screen.GeometryInfoScrollArea->infoFrame);
  EXPECT_EQ(screen.GeometryInfoScrollArea->geometry->name, "P");
  select(screen, {"Q"});
  screen.tree_view_click();
  EXPECT_EQ(screen.current_scroll_area, screen.ProjectInfoScrollArea->infoFrame);
  EXPECT_EQ(screen.ProjectInfoScrollArea->project, Q);
  // A name that exists only under another project displays nothing.
  screen.display_geometry("Q", "P");
  EXPECT_EQ(screen.current_scroll_area, screen.ProjectInfoScrollArea->infoFrame);
  // Called twice on purpose: a second call with the blank frame already current must leave it
  // visible, not hide it as if it were the previous panel.
  screen.set_blank_frame();
  EXPECT_EQ(screen.current_scroll_area, screen.infoFrame);
  screen.set_blank_frame();
  EXPECT_FALSE(screen.infoFrame->isHidden());
}

TEST_F(Screen, UnsavedNewGeometryAsksFirst) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  screen.force_refresh();
  screen.display_project("P");
  screen.ProjectInfoScrollArea->add_geometry_button_click();
  ASSERT_EQ(screen.current_scroll_area, screen.NewGeometryScrollArea->infoFrame);
  EXPECT_EQ(screen.NewGeometryScrollArea->project, P);
  // Without parts: no warning.
  select(screen, {"Q"});
  screen.tree_view_click();
  EXPECT_EQ(screen.current_scroll_area, screen.ProjectInfoScrollArea->infoFrame);
  EXPECT_FALSE(screen.warning_popup);

  screen.display_project("P");
  screen.ProjectInfoScrollArea->add_geometry_button_click();
  // One entry is enough to make the new geometry count as unsaved, even an empty object.
  screen.NewGeometryScrollArea->VLMparts.push_back(Json::object());
  select(screen, {"Q"});
  screen.tree_view_click();
  ASSERT_TRUE(screen.warning_popup);
  EXPECT_EQ(screen.warning_popup->windowModality(), Qt::ApplicationModal);
  auto *label = screen.warning_popup->findChild<QLabel *>("warningLabel");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(),
            "You are about to discard some unsaved data.\n Do you want to leave the geometry "
            "creation screen?");
  // Until the question is answered, the creation panel stays in place although the tree selection
  // has already moved to Q.
  EXPECT_EQ(screen.current_scroll_area, screen.NewGeometryScrollArea->infoFrame);
  screen.warning_popup->findChild<QPushButton *>("cancelButton")->click();
  EXPECT_EQ(screen.current_scroll_area, screen.NewGeometryScrollArea->infoFrame);
  ASSERT_EQ(screen.treeWidget->selectedItems().size(), 1);
  // Cancelling also puts the tree selection back on the project that the new geometry belongs to,
  // so tree and panel agree again.
  EXPECT_EQ(screen.treeWidget->selectedItems().front()->text(0), "P");
  // The selection was reset by the cancel, so Q has to be selected anew before the question is
  // raised a second time and accepted.
  select(screen, {"Q"});
  screen.tree_view_click();
  screen.warning_popup->findChild<QPushButton *>("okButton")->click();
  EXPECT_EQ(screen.current_scroll_area, screen.ProjectInfoScrollArea->infoFrame);
}

TEST_F(Screen, ProjectPanelRowsUnitsAndTypes) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  auto &panel = *screen.ProjectInfoScrollArea;
  // The row counter stands at 0 until a project is displayed; the first row then carries the
  // number 1 in its object name.
  EXPECT_EQ(panel.widgetID_geometry_list, 0);
  screen.display_project("P");
  ASSERT_EQ(panel.widget_geometry_list.size(), 2u);
  EXPECT_EQ(panel.widget_geometry_list[0][0]->objectName(), "geomOpenButton1");
  // Column 2 of a row holds the geometry's name. The second row is "P", not "X", because X belongs
  // to Q.
  EXPECT_EQ(static_cast<QLabel *>(panel.widget_geometry_list[1][2])->text(), "P");
  int row, col, rs, cs;
  panel.gridLayout_2->getItemPosition(panel.gridLayout_2->indexOf(panel.addGeometryButton), &row,
                                      &col, &rs, &cs);
  // With two geometry rows, the add button sits below them in row 3, one row high and three
  // columns wide.
  EXPECT_EQ(std::tuple(row, col, rs, cs), std::tuple(3, 0, 1, 3));
  panel.chordComboBox->setCurrentText("mm");
  // The reference chord of 0.25 m times 1000 is 250, written with a decimal part as "250.0".
  EXPECT_EQ(panel.chordLabelParam->text(), "250.0");
  // The value is changed directly in the project and the unit choice that follows must pick it up:
  // 1.0 / 0.3048 = 3.280839895013123, shown unrounded.
  P->reference_yawing_length = 1.0;
  panel.spanComboBox->setCurrentText("ft");
  EXPECT_EQ(panel.spanLabelParam->text(), "3.280839895013123");
  // Going to "m" first makes the return to "mm" a real change whatever the box showed before; a
  // combo box sends no change signal when the same entry is set again.
  panel.detailComboBox->setCurrentText("m");
  panel.detailComboBox->setCurrentText("mm");
  EXPECT_EQ(panel.detailLabelParam->text(), "5.0");
  EXPECT_EQ(panel.statusLabelParam->text(), "Unlocked");
  // The row's open button shows its geometry.
  static_cast<QPushButton *>(panel.widget_geometry_list[0][0])->click();
  EXPECT_EQ(screen.current_scroll_area, screen.GeometryInfoScrollArea->infoFrame);
  EXPECT_EQ(screen.GeometryInfoScrollArea->geometry->name, "G");

  // A vortex-lattice project without its own airfoil model cannot add a geometry.
  app_.state().model_list.push_back(std::make_shared<model::Model>("M", "Airfoil model", "", "P"));
  screen.display_project("Q");
  EXPECT_FALSE(panel.addGeometryButton->isEnabled());
  EXPECT_FALSE(panel.addGeometryButton->toolTip().isEmpty());
  EXPECT_FALSE(panel.noAirfoilLabel->isHidden());
  EXPECT_TRUE(panel.detailLabelParam->isHidden());
  app_.state().model_list.push_back(std::make_shared<model::Model>("N", "Airfoil model", "", "Q"));
  // A refresh alone has to notice the new model, without the project being displayed again.
  panel.force_refresh();
  EXPECT_TRUE(panel.addGeometryButton->isEnabled());
  EXPECT_TRUE(panel.noAirfoilLabel->isHidden());
}

TEST_F(Screen, ConfigurationPageLogsWarningsAndFailure) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  const QString f = folder("P", "G", "C");
  // The files are made out of order and each contains its own name, so the checks can tell both
  // how the list is sorted and which file the text browser has loaded.
  for (const char *name : {"b.log", "A.log", "b.warning"}) touch(f + "/logs/" + name, name);
  screen.display_configuration("P", "G", "C");
  auto &page = *screen.ConfigurationInfoScrollArea;
  QStringList entries;
  for (int i = 0; i < page.logsComboBox->count(); ++i) entries << page.logsComboBox->itemText(i);
  EXPECT_EQ(entries, (QStringList{"A.log", "b.log", "b.warning", ""}));
  // The blank entry is selected at first, so no log is shown until the user picks one.
  EXPECT_EQ(page.logsComboBox->currentText(), "");
  // The number is that of the .warning files: one so far, hence the singular. The c.warning file
  // added below makes it two and the wording plural.
  EXPECT_EQ(page.warningsLabel->text(), "1 warning. See the logs below.");
  EXPECT_FALSE(page.buildButton->isHidden());
  page.logsComboBox->setCurrentText("b.log");
  EXPECT_EQ(page.logsTextBrowser->toPlainText(), "b.log");
  touch(f + "/logs/c.warning");
  page.refresh_config_info();
  EXPECT_EQ(page.warningsLabel->text(), "2 warnings. See the logs below.");
  EXPECT_EQ(page.logsComboBox->currentText(), "b.log");  // the chosen log stays
  // The marker file alone is enough to turn the status to "Failed" at the next refresh; no build
  // runs in this test.
  touch(f + "/cfgFAILED");
  page.refresh_config_info();
  EXPECT_EQ(page.builtLabelParam->text(), "Failed");
  EXPECT_EQ(
      page.errorLabel->text(),
      "Building process failed. Check log files in the configuration directory for more info.");
  EXPECT_FALSE(page.errorLabel->isHidden());
  EXPECT_TRUE(page.buildButton->isHidden());
}

TEST_F(Screen, ConfigurationPageRowsAndConversions) {
  fill();
  auto c = config("P", "G", "C");
  c->massflowrates = Json{{"inlet", 0.5}, {"outlet", 1}};
  c->exchangers = Json{{"model_name", {"E1", "E2"}}};
  // The three lists run in parallel: index 0 of each describes the first rotor and index 1 the
  // second. R1 at 2500 RPM is shown with its values, while R2, with 0 RPM and the mode "local", is
  // shown as deactivated.
  c->rotors = Json{{"model_name", {"R1", "R2"}},
                   {"rotorRPM", {2500.0, 0}},
                   {"rotorInletMode", {"fixed", "local"}}};
  // The slot decides the kind of export: groups, slices, moments, probes, in that order. A slice
  // stores its numeric point before its text direction, whereas a moment stores them the other way
  // round.
  c->custom_exports = Json::array({
      Json::array({Json::array({"grp", Json::array({"wing", "fin", "tail"})})}),
      Json::array({Json::array({"sl", Json::array({1.0, 0.0, 0.5}), Json::array({"0", "0", "1"}),
                                10, Json::array({"wing"})})}),
      Json::array({Json::array({"mom", Json::array({"0", "1", "0"}), Json::array({2.0, 0.0, 0.5}),
                                Json::array({"fin"})})}),
      Json::array({Json::array({"pr", Json::array({1.25, 0.0, -0.00001})})}),
  });
  GeometriesFrameCreator screen(nullptr);
  auto &page = *screen.ConfigurationInfoScrollArea;
  // The units are chosen before the page has a configuration, so the first fill has to convert the
  // values already, not just a later change of unit.
  page.intakeUnitsComboBox->setCurrentText("kg/s");
  page.probesComboBox->setCurrentText("mm");
  page.momComboBox->setCurrentText("mm");
  page.slicerComboBox->setCurrentText("mm");
  screen.display_configuration("P", "G", "C");
  screen.display_configuration("P", "G", "C");  // twice: each row once
  ASSERT_EQ(page.intakes.size(), 2u);
  // Row numbers go on counting when the page is filled again: the first display uses 1 and 2 for
  // the two intakes, so the second one starts at 3. The list still holds two rows, as the old ones
  // are removed.
  EXPECT_EQ(page.intakes[0][1]->objectName(), "flowrateLabel3");
  const auto text = [](QWidget *w) { return static_cast<QLabel *>(w)->text(); };
  // The stored integer 1 is shown as "1.0", in the same form as the other flow rates.
  EXPECT_EQ(text(page.intakes[1][1]), "1.0");
  // Each value is derived from the stored 0.5 kg/s: times 2.204623 is 1.1023115, times 60 is 30.0,
  // and both factors give 66.13869. Coming back to kg/s must give exactly 0.5, so rounding must
  // not build up from one unit to the next.
  for (auto [unit, expected] : {std::pair{"lbs/s", "1.1023115"},
                                {"kg/min", "30.0"},
                                {"lbs/min", "66.13869"},
                                {"kg/s", "0.5"}}) {
    page.intakeUnitsComboBox->setCurrentText(unit);
    EXPECT_EQ(text(page.intakes[0][1]), expected) << unit;
  }
  ASSERT_EQ(page.exchangers.size(), 2u);
  EXPECT_EQ(text(page.exchangers[1][0]), "2");
  ASSERT_EQ(page.rotors.size(), 2u);
  EXPECT_EQ(text(page.rotors[0][1]), "R1 (2500.0 RPM) fixed inlet velocity");
  EXPECT_EQ(text(page.rotors[1][1]), "No model. (deactivated)");
  ASSERT_EQ(page.groups.size(), 1u);
  // The part names of a group are joined with " + " in a line edit, hence the different cast from
  // the other cells.
  EXPECT_EQ(static_cast<QLineEdit *>(page.groups[0][1])->text(), "wing + fin + tail");
  EXPECT_EQ(page.groups[0][0]->objectName(), "groupNameLabel_2");
  ASSERT_EQ(page.probes.size(), 1u);
  EXPECT_EQ(page.probes[0][0]->objectName(), "probeNameLabel_2");
  // In millimetres 1.25 becomes 1250 and -0.00001 becomes -0.01. Whole numbers carry no ".0" here,
  // unlike the flow rates.
  EXPECT_EQ(text(page.probes[0][1]) + " " + text(page.probes[0][2]) + " " + text(page.probes[0][3]),
            "1250 0 -0.01");
  page.probesComboBox->setCurrentText("in");
  // 1.25 / 0.0254 = 49.21259..., shown as 49.2126, and -0.00001 / 0.0254 = -0.00039..., shown as
  // -0.0004, so inches are rounded to four decimals.
  EXPECT_EQ(text(page.probes[0][1]) + " " + text(page.probes[0][3]), "49.2126 -0.0004");
  ASSERT_EQ(page.moments.size(), 1u);
  EXPECT_EQ(page.moments[0][0]->objectName(), "momNameLabel_3");
  // Columns 2 and 4 hold the first and last coordinate of the moment's point: 2.0 m and 0.5 m
  // become 2000 and 500 mm. Column 7 is the middle part of the direction and is not scaled.
  EXPECT_EQ(text(page.moments[0][2]) + " " + text(page.moments[0][4]), "2000 500");
  EXPECT_EQ(text(page.moments[0][7]), "1");
  ASSERT_EQ(page.slicers.size(), 1u);
  EXPECT_EQ(text(page.slicers[0][2]), "10 slices");
  EXPECT_EQ(text(page.slicers[0][4]) + " " + text(page.slicers[0][6]), "1000 500");
  page.slicerComboBox->setCurrentText("m");
  EXPECT_EQ(text(page.slicers[0][4]), "1");
  EXPECT_EQ(text(page.slicers[0][10]), "1");  // directions stay as typed
  // A frame is displayed when it has rows to show: there is one probe, but nothing was set for
  // skin friction.
  EXPECT_FALSE(page.probesFrame->isHidden());
  EXPECT_TRUE(page.skinfricFrame->isHidden());
}

TEST_F(Screen, LockedConfigurationCannotBeEditedOrDeleted) {
  fill();
  // A run that names P, G and C is enough to lock the configuration; the test sets no flag on the
  // configuration itself.
  app_.state().run_list.push_back(std::make_shared<run::Run>(1, "P", "G", "C", 30.0));
  GeometriesFrameCreator screen(nullptr);
  auto &page = *screen.ConfigurationInfoScrollArea;
  screen.display_configuration("P", "G", "C");
  EXPECT_EQ(page.statusLabelParam->text(), "Locked");
  EXPECT_FALSE(page.deleteButton->isEnabled());
  EXPECT_FALSE(page.editButton->isEnabled());
  EXPECT_FALSE(page.editButton->toolTip().isEmpty());
  // The lock is checked again at the click, not only by the button.
  page.delete_button_click();
  EXPECT_FALSE(page.delete_popup);
  EXPECT_FALSE(page.refusalLabel->isHidden());
  EXPECT_NE(config("P", "G", "C"), nullptr);
}

TEST_F(Screen, DeletingConfirmedConfiguration) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  auto &page = *screen.ConfigurationInfoScrollArea;
  auto g = app_.state().geometry_list[3];  // Q/G with its one configuration C
  // Locked by hand, so that the test can see the deletion of the geometry's last configuration
  // unlock it again.
  g->locked = true;
  screen.display_configuration("Q", "G", "C");
  // Has to exist before the handler runs, or the messages of the deletion would not be captured.
  geometry_test::LogCapture log(journex::Journexiguration::initialize_logger("__main__"));
  page.delete_button_click();
  ASSERT_TRUE(page.delete_popup);
  EXPECT_EQ(page.delete_popup->configurationNameLabel->text(), "C");
  EXPECT_EQ(page.delete_popup->windowTitle(), "Delete configuration");
  // Accepting the dialog carries out the whole deletion before it returns; the checks that follow
  // do not wait for events.
  page.delete_popup->accept();
  EXPECT_TRUE(log.has("DEBUG Configuration deletion dialog was accepted for :C")) << log.dump();
  EXPECT_TRUE(log.has("INFO This configuration will be deleted : C"));
  // The page of a deleted configuration may not stay on screen, so the blank frame takes its
  // place.
  EXPECT_EQ(screen.current_scroll_area, screen.infoFrame);
  EXPECT_EQ(config("Q", "G", "C"), nullptr);
  // P has a configuration with the same geometry and configuration names; it must survive in the
  // state as well as in P's project file.
  EXPECT_NE(config("P", "G", "C"), nullptr);
  EXPECT_FALSE(g->locked);
  EXPECT_FALSE(QFileInfo::exists(folder("Q", "G", "C")));
  EXPECT_TRUE(serialization::read_project_data_json("Q").configurations.empty());
  EXPECT_EQ(serialization::read_project_data_json("P").configurations.size(), 2u);
}

TEST_F(Screen, DeletionRefusedWhileBuilding) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  auto &page = *screen.ConfigurationInfoScrollArea;
  // The marker makes the page report a running build although no process was started, which keeps
  // the test quick and its outcome fixed.
  touch(folder("P", "G", "C") + "/cfgSTARTED");
  screen.display_configuration("P", "G", "C");
  EXPECT_EQ(page.builtLabelParam->text(), "Building...");
  EXPECT_FALSE(page.deleteButton->isEnabled());
  page.delete_button_click();
  EXPECT_FALSE(page.delete_popup);
  // The text is matched loosely: it has to mention the build as the reason, but its exact wording
  // is free.
  EXPECT_TRUE(page.refusalLabel->text().contains("built"))
      << page.refusalLabel->text().toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder("P", "G", "C")));
}

TEST_F(Screen, TimerStopsWhenThePageIsHiddenAndPollsDoNotPileUp) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  screen.resize(1200, 800);
  // The window is really shown here, since the test is about what happens when a visible page
  // becomes hidden.
  screen.show();
  auto &page = *screen.ConfigurationInfoScrollArea;
  touch(folder("P", "G", "C") + "/cfgSTARTED");
  screen.display_configuration("P", "G", "C");
  EXPECT_TRUE(page.timer->isActive());
  // Twenty refreshes in a row, with no return to the event loop, ask for the status while a poll
  // is still outstanding.
  for (int i = 0; i < 20; ++i) page.force_refresh();
  EXPECT_TRUE(page.configuration->status_poll_pending());
  // Switching to the blank frame hides the page, and that has to stop its timer.
  screen.set_blank_frame();
  EXPECT_FALSE(page.timer->isActive());
  QFile::remove(folder("P", "G", "C") + "/cfgSTARTED");
  // One short wait must be enough to finish the outstanding poll. A queue left by the twenty
  // refreshes, or a hidden page that went on asking, could still show a pending one.
  QTest::qWait(200);
  EXPECT_FALSE(page.configuration->status_poll_pending());
}

TEST_F(Screen, BuildRefusedOffLinuxAndImagesFitted) {
  fill();
  GeometriesFrameCreator screen(nullptr);
  auto &page = *screen.ConfigurationInfoScrollArea;
  screen.display_configuration("P", "G", "C");
  // The page reads the system name from this member, so the test can stand for another platform
  // without running on it.
  page.os_name = "Windows";
  page.build_configuration();
  EXPECT_EQ(page.errorLabel->text(),
            "Error : Building the configuration can only be done on Linux with Openfoam compiled.");
  // A refusal for the wrong system is not a failed build: the status stays "Unbuilt" and the
  // button stays available.
  EXPECT_FALSE(page.buildButton->isHidden());
  EXPECT_EQ(page.configuration->status, "Unbuilt");

  // A build that cannot start (no case template) ends Failed, with its reason shown.
  page.os_name = "Linux";
  page.build_configuration();
  EXPECT_EQ(page.configuration->status, "Failed");
  // The configuration must not remain locked after a build that ended at its start.
  EXPECT_FALSE(page.configuration->locked);
  EXPECT_TRUE(page.errorLabel->text().startsWith("Building process failed."));
  // The reason follows the fixed sentence on a line of its own, so at least one line break must be
  // present.
  EXPECT_GT(page.errorLabel->text().count('\n'), 0) << page.errorLabel->text().toStdString();

  const QString img = folder("P", "G", "C") + "/IMG";
  QDir().mkpath(img);
  QImage wide(3200, 900, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  ASSERT_TRUE(wide.save(img + "/a.png"));
  page.image_switch("a.png");
  // The 3200-pixel width is cut to 1600, a factor of one half, and the height follows from 900 to
  // 450, which keeps the proportions.
  EXPECT_EQ(page.shown_image.size(), QSize(1600, 450));
  EXPECT_FALSE(page.IMGLabel->pixmap().isNull());
  // The label's width depends on the layout and may be small on a screen that was never shown, so
  // 1600 serves as the least upper limit.
  EXPECT_LE(page.IMGLabel->pixmap().width(), std::max(page.IMGLabel->width(), 1600));
}

}  // namespace
