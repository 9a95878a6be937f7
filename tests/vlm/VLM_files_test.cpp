/*
 * Checks which files the VLM writer leaves in a project's VLM folder and what becomes of files
 * that were there before, for a full save and for the preview save. The fixture builds a geometry,
 * a configuration, an analysis and a list of airfoil models; a test changes one of these or puts
 * old files in the folder, then calls the writer and looks at the folder. One test goes on into
 * the run itself, to show that a missing airfoil file stops it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/Configuration.h"
#include "core/Geometry.h"
#include "core/Model.h"
#include "core/Project.h"
#include "geometry/VLM_files.h"
#include "vlm/analysis_runs.h"
#include "vlm/avl_texts.h"
#include "vlm_test_support.h"

namespace {

// Both sections are the same, so a part refers to a single airfoil name, and two such parts give a
// geometry that needs exactly two airfoil files.
Json wing_part(const std::string &airfoil) {
  const Json section = vlm_test::section({"0.0", "0.0", "0.0"}, "0.3", "0.0", airfoil);
  return {{"name", "W"},
          {"type", "Surface"},
          {"scaling", {"1", "1", "1"}},
          {"translating", {"0", "0", "0"}},
          {"params",
           {{"cnodes", 8},
            {"cnodes_spacing", "1.0"},
            {"snodes", 12},
            {"snodes_spacing", "0.0"},
            {"index", 0},
            {"incidence", "0.0"},
            {"sym", true},
            {"wake", true},
            {"sections", Json::array({section, section})}}}};
}

class VlmFiles : public ::testing::Test {
 protected:
  VlmFiles()
      : geometry_("g", "VLM", "", "p", Json::array({wing_part("naca"), wing_part("clarky")}),
                  Json::array(), Json::array(), Json::array(), "mm", {100.0, 0.0, 5.0}, {}),
        config_("c", "VLM", "p", "g"),
        analysis_("a", "Custom (VLM)", "", "p", "g", "c", "3D", "NA", "NA", "NA", "NA", "NA", 0.012,
                  0.1, 0.5, 0.2, 2.5, true, false, 0.0, 1.225) {
    folder_ = state_.data_dir() + "/p/VLM";
    // The repeated name is deliberate. The number is the list size before the push, so the texts
    // are "naca data 0", "naca data 1" and "clarky data 2", and a file's text tells which model it
    // came from.
    for (const char *name : {"naca", "naca", "clarky"}) {
      auto m = std::make_shared<model::Model>(name, "Airfoil model", "", "p");
      m->param_dict["airfoil_data"] = std::string(name) + " data " + std::to_string(models_.size());
      models_.push_back(m);
    }
  }
  QString text(const QString &file) const {
    return QString::fromUtf8(test_support::read_file(folder_ + "/" + file));
  }
  bool exists(const QString &file) const { return QFile::exists(folder_ + "/" + file); }

  // Declared first, so it is constructed before the other members and destroyed after them; the
  // constructor body asks it for the data directory.
  test_support::ScopedAppState state_;
  geometry::Geometry geometry_;
  geometry::Configuration config_;
  project::Analysis analysis_;
  serialization::AirfoilModelList models_;
  QString folder_;
};

TEST_F(VlmFiles, WritesTheGeometryAirfoilAndMassFiles) {
  config_.VLM_masses = {{"2", "100", "0", "0", "1", "1", "1"}};
  serialization::save_VLM_files(geometry_, config_, analysis_, models_);
  const QString avl = text("a.avl");
  // Number formats differ within the header: Mach 0.1 prints short, while Cref 0.2 prints the
  // stored double with 22 decimals. The reference point stays 100 0 5 although the geometry is in
  // mm; the mass file below turns its 100 into 0.1.
  EXPECT_TRUE(
      avl.startsWith("a\n0.1   | Mach\n1 0 0    | iYsym  iZsym  Zsym\n"
                     "0.5 0.2000000000000000111022 2.5    | Sref   Cref   Bref\n"
                     "100 0 5    | Xref   Yref   Zref\n0.012    | CDo\n\n\n"))
      << avl.toStdString();
  EXPECT_EQ(text("naca.dat"), "naca data 0");  // the first model of that name
  EXPECT_EQ(text("clarky.dat"), "clarky data 2");
  EXPECT_TRUE(text("a.mass").contains("#analysis:a geometry:g configuration:c\n"));
  EXPECT_TRUE(text("a.mass").contains("\n 2   0.1000000000000000055511   0   0      1000000"));
}

TEST_F(VlmFiles, NoMassesLeaveAnOldMassFileAlone) {
  QDir().mkpath(folder_);
  test_support::write_file(folder_ + "/a.mass", "old");
  test_support::write_file(folder_ + "/clarky.dat", "stale");
  // The empty model list gives neither airfoil a source, and no masses were set, so the two old
  // files are treated differently: the airfoil file goes and the mass file keeps its text.
  serialization::save_VLM_files(geometry_, config_, analysis_, {});
  EXPECT_EQ(text("a.mass"), "old");
  EXPECT_FALSE(exists("clarky.dat"));  // no model of that name: removed, not rewritten
  EXPECT_TRUE(exists("a.avl"));
}

TEST_F(VlmFiles, AnAirfoilWithoutAModelIsReportedAndTheRunRefused) {
  QDir().mkpath(folder_);
  test_support::write_file(folder_ + "/clarky.dat", "stale");
  models_.pop_back();  // no "clarky" model
  // Two sections name this airfoil, yet the returned list holds it once.
  EXPECT_EQ(serialization::save_VLM_files(geometry_, config_, analysis_, models_),
            QStringList{"clarky"});
  EXPECT_FALSE(exists("clarky.dat"));
  EXPECT_TRUE(exists("naca.dat"));
  // The run is refused before AVL starts, with the reason for the page.
  vlm_test::ScopedEnv avl("NIMBREL_AVL_PATH", vlm_test::test_avl().toUtf8());
  analysis_.type = "Stability derivatives (static, VLM)";
  const vlm::RunOutcome outcome = vlm::run_VLM_analysis(analysis_);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.reason.contains("clarky.dat")) << outcome.reason.toStdString();
  // The reason can be asked for again after the run, and must be the same text the run returned.
  EXPECT_EQ(vlm::analysis_failure_reason(analysis_), outcome.reason);
  EXPECT_FALSE(exists("fake_avl.runs"));
  EXPECT_FALSE(exists("a.log"));
  // With every model the files are complete.
  models_.push_back(std::make_shared<model::Model>("clarky", "Airfoil model", "", "p"));
  models_.back()->param_dict["airfoil_data"] = "clarky data";
  EXPECT_TRUE(serialization::save_VLM_files(geometry_, config_, analysis_, models_).isEmpty());
  EXPECT_EQ(vlm::refusal_before_avl(folder_, "a", {}), "");
}

TEST_F(VlmFiles, AnUnknownMassUnitWritesNoMassFile) {
  QDir().mkpath(folder_);
  test_support::write_file(folder_ + "/a.mass", "old");
  config_.VLM_masses = {{"2", "100", "0", "0", "1", "1", "1"}};
  config_.mass_units = "stone";
  EXPECT_THROW(serialization::save_VLM_files(geometry_, config_, analysis_, models_),
               vlm::AvlTextError);
  // Neither the old mass file nor a partial new one is left after the throw, while the geometry
  // file has been written. A caller that catches the error finds an incomplete set of files.
  EXPECT_FALSE(exists("a.mass"));
  EXPECT_TRUE(exists("a.avl"));
}

TEST_F(VlmFiles, ANonNumberValueFailsBeforeAnyFile) {
  // Unlike a bad mass unit, a value that is no number must be noticed before the geometry file is
  // written.
  analysis_.VLM_mach = "NA";
  EXPECT_THROW(serialization::save_VLM_files(geometry_, config_, analysis_, models_),
               std::invalid_argument);
  EXPECT_FALSE(exists("a.avl"));
}

TEST_F(VlmFiles, TemporaryFileWithAndWithoutHotkeys) {
  serialization::save_tmp_VLM_files("p", geometry_.ref_parts, models_);
  EXPECT_TRUE(text("temporary_file.avl").startsWith("temporary-data-case\n0.2   | Mach\n"));
  EXPECT_EQ(text("naca.dat"), "naca data 0");
  // Without parts there is no airfoil to write, so the file from the first save stays; the flag
  // replaces the title by the line of hotkeys.
  serialization::save_tmp_VLM_files("p", Json::array(), {}, true);
  EXPECT_EQ(text("temporary_file.avl"),
            vlm::make_avl_file_content(Json::array(),
                                       QString("Hotkeys: [L]eft [R]ight [U]p [D]own [P]an [Z]oom "
                                               "[E]xpand [N]ormalize [Space]exit"))
                .first);
  EXPECT_EQ(text("naca.dat"), "naca data 0");  // untouched by an empty preview
}

}  // namespace
