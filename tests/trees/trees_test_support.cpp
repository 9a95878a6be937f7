/*
 * Builds the surroundings in which the tree and clipboard tests run, and the helpers they check
 * with. SetUp writes a fixed set of objects to the data directory, loads them back through the
 * start-up code and fills the four trees, so tests work on what the readers produce. The tree
 * helpers find items by the text in the first column, and LogCapture hooks a recording sink into
 * the clipboard's logger. A Screen value doubles as the index of its frame and tree.
 */
#include "trees/trees_test_support.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>

#include "app/startup.h"
#include "app/trees/navigation_trees.h"
#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "objectives/Objecti.h"
#include "platform/configuration.h"
#include "runs/Run.h"
#include "serialization/project_files.h"
#include "serialization/userdata_files.h"

namespace trees_test {

// ---------------------------------------------------------------------------
// Log capture
// ---------------------------------------------------------------------------

void LogCapture::Sink::sink_it_(const spdlog::details::log_msg &msg) {
  // Indexed by spdlog's level number, 0 for trace up to 6 for off, so info (2) gives INFO; trace
  // is reported as DEBUG. base_sink calls this with its mutex already held, which is why lines is
  // filled without a lock: taking the mutex again here would deadlock.
  static const char *names[] = {"DEBUG", "DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL", "OFF"};
  lines.push_back(std::string(names[static_cast<int>(msg.level)]) + " " +
                  std::string(msg.payload.data(), msg.payload.size()));
}

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  auto &l = clipboard::logger();
  old_level_ = l->level();
  // At a higher level the logger would drop debug lines before they reach the sink, so the level
  // is lowered and the old one kept for the destructor.
  l->set_level(spdlog::level::debug);
  l->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
  auto &l = clipboard::logger();
  auto &sinks = l->sinks();
  // Only this capture's sink is taken out, found by pointer. The logger shares ownership of it, so
  // a sink left behind would go on recording after the capture is gone.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  l->set_level(old_level_);
}

std::vector<std::string> LogCapture::lines() const {
  return sink_->copy();
}

std::vector<std::string> LogCapture::messages() const {
  std::vector<std::string> out;
  // No level name contains a space, so the first one ends the level: "INFO User copied" gives
  // "User copied".
  for (const std::string &line : lines()) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

bool LogCapture::contains(const std::string &line) const {
  const auto all = lines();
  return std::find(all.begin(), all.end(), line) != all.end();
}

void LogCapture::clear() {
  sink_->reset();
}

// ---------------------------------------------------------------------------
// Trees
// ---------------------------------------------------------------------------

QTreeWidgetItem *item_at(QTreeWidget *tree, const QStringList &path) {
  QTreeWidgetItem *parent = tree->invisibleRootItem();
  for (const QString &text : path) {
    QTreeWidgetItem *found = nullptr;
    // The first sibling with this text wins, so a later one with the same text cannot be reached
    // by path.
    for (int i = 0; i < parent->childCount() && found == nullptr; ++i)
      if (parent->child(i)->text(0) == text) found = parent->child(i);
    if (found == nullptr) return nullptr;
    parent = found;
  }
  return path.isEmpty() ? nullptr : parent;
}

void select_path(QTreeWidget *tree, const QStringList &path) {
  // setSelected on an item adds to what is already selected, so the old selection has to go first.
  tree->clearSelection();
  if (path.isEmpty()) return;
  QTreeWidgetItem *item = item_at(tree, path);
  // The assertion leaves only this function: the test is marked failed but its body goes on with
  // nothing selected.
  ASSERT_NE(item, nullptr) << path.join('/').toStdString();
  item->setSelected(true);
}

namespace {

// Visits all descendants of the item, parent before child and siblings in row order, but not the
// item itself, so the invisible root never reaches the visitor. Collapsed branches are walked too.
void walk(QTreeWidgetItem *item, QStringList path,
          const std::function<void(QTreeWidgetItem *, const QStringList &)> &visit) {
  for (int i = 0; i < item->childCount(); ++i) {
    QStringList child_path = path;
    child_path << item->child(i)->text(0);
    visit(item->child(i), child_path);
    walk(item->child(i), child_path, visit);
  }
}

}  // namespace

std::vector<QStringList> selected_paths(QTreeWidget *tree) {
  std::vector<QStringList> out;
  walk(tree->invisibleRootItem(), {}, [&](QTreeWidgetItem *item, const QStringList &p) {
    if (item->isSelected()) out.push_back(p);
  });
  return out;
}

std::vector<QStringList> expanded_paths(QTreeWidget *tree) {
  std::vector<QStringList> out;
  walk(tree->invisibleRootItem(), {}, [&](QTreeWidgetItem *item, const QStringList &p) {
    if (item->isExpanded()) out.push_back(p);
  });
  return out;
}

QStringList tree_lines(QTreeWidget *tree) {
  QStringList out;
  walk(tree->invisibleRootItem(), {}, [&](QTreeWidgetItem *item, const QStringList &p) {
    // Two blanks per level below the top: run_1 under P and A has a path of 3, so 2 * (3 - 1)
    // gives 4.
    out << QString(2 * (p.size() - 1), ' ') + item->text(0);
  });
  return out;
}

// Works backwards from the picture to its key by drawing each candidate at the same 16 by 16 size
// and comparing the images. If two candidates look alike, the earlier one is returned. An item
// without an icon gives an empty string.
std::string icon_key(QTreeWidgetItem *item, const std::vector<std::string> &candidates) {
  const QImage shown = item->icon(0).pixmap(16, 16).toImage();
  if (shown.isNull()) return "";
  for (const std::string &key : candidates) {
    QIcon icon;
    icon.addFile(QString::fromStdString(configuration::icons().at(key)));
    const QImage image = icon.pixmap(16, 16).toImage();
    if (!image.isNull() && image == shown) return key;
  }
  return "";
}

// ---------------------------------------------------------------------------
// Prepared data
// ---------------------------------------------------------------------------

void write_prepared_data(AppState &target) {
  // A scratch state that is dropped when the function ends. Only the data directory is read from
  // target; its lists stay untouched until reload() fills them from the files.
  AppState s;
  auto P = std::make_shared<project::Project>("P", "NS_3D_SA", "the project P", 12.5, 0.3, 1.5, 5,
                                              "template-v1.zip", true, 3);
  P->prism_expansion_ratio = 1.4;
  P->meshminLvl = "fine";
  auto Q = std::make_shared<project::Project>("Q", "NS_3D_KW-unsteady", "", 1.0, 1.0, 1.0, 1.0,
                                              "template-v1.zip");
  auto R = std::make_shared<project::Project>("R", "NS_2D_SA", "", 1.0, 1.0, 1.0, 1.0,
                                              "template-v1.zip");
  auto V = std::make_shared<project::Project>("V", "VLM", "vortex", 2.0, 0.2, 2.0, "NA", "NA");
  auto W = std::make_shared<project::Project>("W", "VLM", "", 2.0, 0.2, 2.0, "NA", "NA");
  auto D = std::make_shared<project::Project>("D", "Draft", "", "NA", "NA", "NA", "NA", "NA");
  s.project_list = {P, Q, R, V, W, D};

  auto A = std::make_shared<project::Analysis>(
      "A", "Aerodynamics", "first", "P", "G", "C", "3Dsym", "NA", "NA", "NA", "NA", "NA", "NA",
      "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA", Json::array(), std::vector<int>{1, 2},
      Json::array({Json::array({0.1, 0.0, 0.0}), Json::array({"NA", "NA", "NA"}),
                   Json::array({"NA", "NA", "NA"})}),
      true);
  A->param_dict = {{"velocity", 30.0}, {"aoa_list", Json::array({0.0, 2.5, 5.0})}};
  A->mass = 12.0;
  A->altitude = 500.0;
  // Both arrays are spelled out, since plain braces around a text and a value would be read as an
  // object with the key Prop.
  A->power_models = Json::array({Json::array({"Prop", 0.8})});
  auto B = std::make_shared<project::Analysis>(
      "B", "Custom", "", "P", "G", "C", "3Dsym", "NA", "NA", "NA", "NA", "NA", "NA", "NA", "NA",
      "NA", "NA", "NA", "NA", "NA", "NA", Json::array(), std::vector<int>{2});
  auto Dr = std::make_shared<project::Analysis>("Dr", "Draft", "", "D", "NA", "NA", "NA", 2.0, 0.3,
                                                0.02, 0.8, "0,0.1\n5,0.6", "NA", "NA", "NA", "NA",
                                                "NA", "NA", "NA", "NA", "NA");
  s.analysis_list = {A, B, Dr};

  auto run1 = std::make_shared<run::Run>(1, "P", "G", "C", 30.0);
  run1->status = "Finished";
  auto run2 = std::make_shared<run::Run>(2, "P", "G", "C", 40.0);
  run2->status = "Queued";
  auto run3 = std::make_shared<run::Run>(3, "P", "G", "C", 50.0);
  s.run_list = {run1, run2, run3};

  // The configuration names have to match the objects C and C2 made below: the geometries tree
  // shows only those its geometry lists.
  auto G = std::make_shared<geometry::Geometry>(
      "G", "3D", "geometry G", "P", Json::array({Json::array({"wing.stp", "wing", true, "wall"})}),
      Json::array(),
      Json::array({Json::array({"aileron", 0.1, 0, 0, 1.0, 0, 0, "pitch", "Identical"}),
                   Json::array({"flap", 0.2, 0, 0, 0, 1.0, 0, "yaw", "Mix"})}),
      Json::array({Json::array({"wing", 0.0, 0.5, -0.25})}), "mm",
      std::vector<double>{0.25, 0.0, -0.1}, std::vector<std::vector<double>>{{1.0, 2.0, 3.0}},
      Json::array({Json::array({"level", 2})}), QStringList{"C", "C2"}, QString("G0"),
      QStringList{"G0", "Gx"});
  auto G3 = std::make_shared<geometry::Geometry>(
      "G3", "3D", "", "P", Json::array(), Json::array(), Json::array(), Json::array(), "m",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{});
  auto G2 = std::make_shared<geometry::Geometry>(
      "G2", "2D", "", "R", Json::array(), Json::array(), Json::array(), Json::array(), "m",
      std::vector<double>{0, 0, 0}, std::vector<std::vector<double>>{});
  // The airfoil names X and Y refer to the two models made for project V further down: the body
  // uses X, the wing sections X and Y.
  const Json vlm_parts = Json::array(
      {Json{{"name", "fuselage"}, {"type", "Body"}, {"params", {{"airfoil", "X"}}}},
       Json{{"name", "wing"},
            {"type", "Surface"},
            {"params", {{"sections", Json::array({{{"airfoil", "X"}}, {{"airfoil", "Y"}}})}}}}});
  auto VG = std::make_shared<geometry::Geometry>(
      "VG", "VLM", "vortex geometry", "V", vlm_parts, Json::array(), Json::array(), Json::array(),
      "m", std::vector<double>{0.3, 0, 0}, std::vector<std::vector<double>>{}, std::nullopt,
      QStringList{"VC"});
  s.geometry_list = {G, G3, G2, VG};

  auto C =
      std::make_shared<geometry::Configuration>("C", "3D", "P", "G", "done", 100, "Built", false);
  C->pitch = "NA";
  C->yaw = 5;
  C->roll = 1.5;
  C->massflowrates = {{"intake", 1.5}};
  C->exchangers = {{"model_name", Json::array({"ex1"})}, {"thickness", Json::array({0.1})}};
  C->rotors = {{"model_name", Json::array({"Prop"})}, {"rotorRPM", Json::array({3000})}};
  C->custom_exports = Json::array({Json::array({"torsor", "wing"})});
  C->speedFactor = 6;
  C->blockmeshYrotate = 2.5;
  auto C2 = std::make_shared<geometry::Configuration>("C2", "3D", "P", "G");
  auto VC = std::make_shared<geometry::Configuration>("VC", "VLM", "V", "VG", "", 0, "Built");
  VC->VLM_masses = {QStringList{"1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}};
  s.configuration_list = {C, C2, VC};

  auto mix = std::make_shared<model::Model>("Mix", "Command mixing model", "", "P");
  mix->param_dict = {
      {"command_mixing_values",
       Json::array({Json::array({-180, 180, 0.0, 0.0, 2.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0})})}};
  auto prop =
      std::make_shared<model::Model>("Prop", "Power model (fixed pitch propeller)", "", "P");
  auto fuel = std::make_shared<model::Model>("Fuel", "Fuel consumption model", "", "P");
  auto air = std::make_shared<model::Model>("Air", "Airfoil model", "", "P");
  auto elec = std::make_shared<model::Model>("Elec", "Electricity consumption model", "", "P");
  auto X = std::make_shared<model::Model>("X", "Airfoil model", "airfoil X", "V");
  X->param_dict = {{"polar", Json::array({Json::array({0.0, 0.1}), Json::array({5.0, 0.6})})},
                   {"Re", 100000}};
  auto Y = std::make_shared<model::Model>("Y", "Airfoil model", "airfoil Y", "V");
  Y->param_dict = {{"polar", Json::array()}};
  s.model_list = {mix, prop, fuel, air, elec, X, Y};

  // The writers get the complete lists for each project, not just its own objects. Everything has
  // to be set by now, as later changes to the objects would not reach the files.
  for (const auto &p : s.project_list) {
    serialization::write_project_data_json(*p, s.analysis_list, s.geometry_list,
                                           s.configuration_list, s.model_list);
    serialization::write_runs_data_json(p->name, s.run_list);
  }

  // The folder names repeat the names of the objects above, P, G and C here and V and VG below, so
  // renaming an object means changing its path as well.
  const QString data = target.data_dir;
  const QString g = data + "/P/Geometries/G";
  test_support::write_file(g + "/ref_parts/wing.stl", "solid wing\nendsolid wing\n");
  test_support::write_file(g + "/shifting_parts/flap.stl", "solid flap\nendsolid flap\n");
  test_support::write_file(g + "/thumbnail.png", "png");
  const QString c = g + "/Configurations/C";
  test_support::write_file(c + "/geometry-input/wing.stl", "solid wing\nendsolid wing\n");
  test_support::write_file(c + "/cfgParameters", "old parameters\n");
  test_support::write_file(c + "/cfgOK", " ");
  test_support::write_file(c + "/cfgStatus", "100\ndone\n");
  test_support::write_file(c + "/build.log", "built\n");
  test_support::write_file(data + "/V/Geometries/VG/vlm-view.png", "thumbnail of VG");
  test_support::write_file(data + "/V/Geometries/VG/VG.avl", "avl");

  serialization::write_objectives_data_json(
      {std::make_shared<objectives::Objecti>("M1", "Mission", "a mission",
                                             Json{{"mission steps", Json::array()}}),
       std::make_shared<objectives::Objecti>("DM", "Matrix", "",
                                             Json{{"crit_list", Json::array()}})});
}

// ---------------------------------------------------------------------------
// Fixture
// ---------------------------------------------------------------------------

void TreesFixture::SetUp() {
  scoped_ = std::make_unique<test_support::ScopedAppState>();
  program_folder_ = std::make_unique<QTemporaryDir>();
  old_cwd_ = QDir::currentPath();
  QDir::setCurrent(program_folder_->path());
  test_support::write_file(program_folder_->filePath("template-v1.zip"), "template");
  QFile::link(QStringLiteral(NIMBREL_RESOURCES_DIR) + "/icons", program_folder_->filePath("icons"));

  QDir().mkpath(data_dir() + "/userdata");
  write_prepared_data(state());
  reload();
  for (QTreeWidget &t : trees_) t.setSelectionMode(QAbstractItemView::SingleSelection);
  refresh_all();
  // Index 4 is Screen::Other, a frame without a tree, so a test starts on none of the four tree
  // screens.
  current_frame_ = &frames_[4];
  // Attached last, so that messages from loading and refreshing are not among the recorded lines.
  log_ = std::make_unique<LogCapture>();
}

void TreesFixture::TearDown() {
  // Undoes SetUp in reverse. The working directory is moved back before the temporary folder is
  // removed, as the process would otherwise be left in a deleted directory.
  log_.reset();
  QDir::setCurrent(old_cwd_);
  program_folder_.reset();
  scoped_.reset();
}

void TreesFixture::reload() {
  AppState &s = state();
  s.project_list.clear();
  s.analysis_list.clear();
  s.run_list.clear();
  s.geometry_list.clear();
  s.configuration_list.clear();
  s.model_list.clear();
  s.objectives_list.clear();
  // In the data directory's folder order, as the start-up loads them.
  startup::load_projects(s);
  startup::load_objectives(s);
}

QString TreesFixture::path(const QStringList &names) const {
  return data_dir() + "/" + names.join('/');
}

QTreeWidget *TreesFixture::tree(Screen screen) {
  // Other has the value 4, one past the end of the four trees, so it gets null. frames_ has five
  // entries, which lets show_screen() take it.
  return screen == Screen::Other ? nullptr : &trees_[static_cast<int>(screen)];
}

void TreesFixture::show_screen(Screen screen) {
  current_frame_ = &frames_[static_cast<int>(screen)];
}

clipboard::TreeScreens TreesFixture::screens() {
  // The current frame, then four pairs of frame and tree in the order of Screen. The pairs have
  // the same types, so the compiler would not notice two of them swapped.
  return {current_frame_, &frames_[0], &trees_[0],  &frames_[1], &trees_[1],
          &frames_[2],    &trees_[2],  &frames_[3], &trees_[3]};
}

void TreesFixture::refresh_all() {
  navigation_trees::refresh_projects_tree(&trees_[0]);
  navigation_trees::refresh_geometries_tree(&trees_[1]);
  navigation_trees::refresh_models_tree(&trees_[2]);
  navigation_trees::refresh_objectives_tree(&trees_[3]);
}

void TreesFixture::copy(Screen screen, const QStringList &selection) {
  show_screen(screen);
  if (QTreeWidget *t = tree(screen)) select_path(t, selection);
  // Both members outlast the call, so what a copy leaves in them is there for a later paste.
  clipboard::keyboard_Ctrl_C(screens(), selected_object_, selected_tree_);
}

void TreesFixture::paste(Screen screen, const QStringList &selection) {
  show_screen(screen);
  // This selection replaces the one made by copy() when both use the same tree, so the copied
  // object has to come from selected_object_.
  if (QTreeWidget *t = tree(screen)) select_path(t, selection);
  clipboard::keyboard_Ctrl_V(screens(), selected_object_, selected_tree_);
}

}  // namespace trees_test
