#pragma once
// Shared pieces of the tree and clipboard tests: a prepared data directory
// loaded the way the start-up loads it, the four tree screens as plain
// widgets, selection by text path, and a capture of the main logger's lines.
#include <gtest/gtest.h>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "app/trees/clipboard.h"
#include "core/AppState.h"
#include "support/test_support.h"

namespace trees_test {

// Records the main logger's lines ("LEVEL message"), debug included, while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> lines() const;
  // The messages alone, without the level.
  std::vector<std::string> messages() const;
  bool contains(const std::string &line) const;
  void clear();

 private:
  class Sink : public spdlog::sinks::base_sink<std::mutex> {
   public:
    std::vector<std::string> copy() {
      std::lock_guard<std::mutex> lock(mutex_);
      return lines;
    }
    void reset() {
      std::lock_guard<std::mutex> lock(mutex_);
      lines.clear();
    }
    std::vector<std::string> lines;

   protected:
    void sink_it_(const spdlog::details::log_msg &msg) override;
    void flush_() override {}
  };
  std::shared_ptr<Sink> sink_;
  spdlog::level::level_enum old_level_;
};

// The item at a text path ({"P"}, {"P", "A"}, {"P", "A", "run_1"}), or null.
QTreeWidgetItem *item_at(QTreeWidget *tree, const QStringList &path);
// Selects exactly the item at `path` (nothing when the path is empty).
void select_path(QTreeWidget *tree, const QStringList &path);
// The text paths of the selected / expanded items, in tree order.
std::vector<QStringList> selected_paths(QTreeWidget *tree);
std::vector<QStringList> expanded_paths(QTreeWidget *tree);
// The tree as indented lines, "P", "  A", "    run_1", for whole-tree checks.
QStringList tree_lines(QTreeWidget *tree);
// The icons key whose picture the item shows, among `candidates` ("" when none).
std::string icon_key(QTreeWidgetItem *item, const std::vector<std::string> &candidates);

enum class Screen { Projects, Geometries, Models, Objectives, Other };

// A fresh program state over a data directory written for the test and loaded
// by the start-up's loading step; the working directory is a program folder
// holding the case template and the icons.  Offers the four trees as the main
// window shows them.
//
// Prepared data:
//   P  NS_3D_SA  analyses A (Aerodynamics, runs 1 2, param_dict), B (Custom,
//      run 2); runs 1 Finished, 2 Queued, 3 listed by nothing; geometry G (3D)
//      with configurations C (Built) and C2, geometry G3 (3D, no configuration);
//      models Mix (Command mixing), Prop (fixed pitch), Fuel, Elec, Air (Airfoil)
//   Q  NS_3D_KW-unsteady, empty
//   R  NS_2D_SA  geometry G2 (2D)
//   V  VLM  geometry VG (body airfoil X, wing sections X and Y, thumbnail),
//      configuration VC; airfoil models X and Y
//   W  VLM, empty
//   D  Draft, analysis Dr
//   objectives M1 (Mission), DM (Matrix)
class TreesFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  AppState &state() { return scoped_->state(); }
  QString data_dir() const { return scoped_->data_dir(); }
  QString path(const QStringList &names) const;

  QTreeWidget *tree(Screen screen);
  void show_screen(Screen screen);
  clipboard::TreeScreens screens();
  void refresh_all();

  // Ctrl+C / Ctrl+V through the functions the shortcuts call, with `selection`
  // selected in the screen's tree.
  void copy(Screen screen, const QStringList &selection);
  void paste(Screen screen, const QStringList &selection);

  // Reads a project back from its files, as the next start would.
  void reload();

  std::unique_ptr<test_support::ScopedAppState> scoped_;
  std::unique_ptr<QTemporaryDir> program_folder_;
  QString old_cwd_;
  QWidget frames_[5];
  QTreeWidget trees_[4];
  QWidget *current_frame_ = nullptr;
  clipboard::SelectedObject selected_object_;
  QPointer<QTreeWidget> selected_tree_;
  std::unique_ptr<LogCapture> log_;
};

// Writes the prepared projects and objectives into the current data directory.
void write_prepared_data(AppState &state);

}  // namespace trees_test
