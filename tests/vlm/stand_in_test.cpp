// The AVL stand-in keeps the habits of AVL 3.40 that the engine must cope
// with (see the real program's notes beside the fixtures).
#include <gtest/gtest.h>

#include "core/process.h"
#include "vlm/avl_process.h"
#include "vlm_test_support.h"

namespace {

class StandIn : public vlm_test::EngineTest {
 protected:
  process::ProcessResult run(const QByteArray &script) {
    process::ProcessSpec request;
    request.program = vlm::avl_path();
    request.working_directory = folder_;
    request.standard_input = script;
    request.environment = vlm::avl_environment();
    return process::run_process(request);
  }
};

TEST_F(StandIn, CutsListingNamesToTheirEightyCharacterField) {
  put_geometry("fw", "fw_stab.avl");
  const QString name = QString(75, 'n') + ".STaoa0aos0";  // 86 characters
  const auto result = run("load fw.avl\nOPER\nX\nST\n" + name.toUtf8() + "\n\nQUIT\n");
  EXPECT_TRUE(result.ok()) << result.error.toStdString();
  EXPECT_FALSE(exists(name));
  EXPECT_TRUE(exists(name.left(80)));
}

TEST_F(StandIn, AsksBeforeOverwritingAndKeepsTheFileOnCancel) {
  NIMBREL_NEEDS_STAND_IN();  // the exact prompt text is the stand-in's reading of AVL
  put_geometry("fw", "fw_stab.avl");
  touch("fw.st");
  const auto result = run("load fw.avl\nOPER\nX\nST\nfw.st\nC\n\nQUIT\n");
  EXPECT_TRUE(
      QString::fromUtf8(result.std_out)
          .contains("File exists.  Append/Overwrite/Cancel  (A/O/C)?  C\n* Data not written"))
      << result.std_out.toStdString();
  EXPECT_EQ(text("fw.st"), "x");
}

TEST_F(StandIn, WithoutADisplayThePlotEndsAvl) {
  vlm_test::ScopedEnv no_display("DISPLAY", "");
  put_geometry("fw", "fw_stab.avl");
  const auto result = run("load fw.avl\nOPER\nG\nH\n\n\nQUIT\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.std_out.contains("Cannot open display"));
  EXPECT_FALSE(exists("plot.ps"));
}

TEST_F(StandIn, AMissingAirfoilFileIsReportedAndAvlGoesOn) {
  put_geometry("fw", "fw_stab.avl");
  QFile::remove(folder_ + "/af0012.dat");
  const auto result = run("load fw.avl\nOPER\nX\nST\nfw.st\n\nQUIT\n");
  EXPECT_TRUE(result.ok());
  EXPECT_TRUE(result.std_out.contains("Airfoil file not found  : af0012.dat"));
  EXPECT_TRUE(exists("fw.st"));
}

// Why the engine checks for pages after a conversion: Ghostscript exits 0 on a
// plot whose last page AVL never finished, and makes no image of it.
TEST_F(StandIn, AnUnfinishedPlotGivesNoPageThoughGhostscriptSucceeds) {
  NIMBREL_NEEDS_STAND_IN();
  put_geometry("fw", "fw_stab.avl");
  const auto result = run("load fw.avl\nOPER\nG\nH\n");  // no QUIT: AVL stops at end of input
  EXPECT_EQ(result.exit_code, 2);
  ASSERT_TRUE(exists("plot.ps"));
  EXPECT_FALSE(text("plot.ps").contains("showpage"));
  EXPECT_TRUE(
      vlm::plot_conversion("./page_%01d.png", folder_, folder_ + "/gs.log", false, 60'000).ok);
  EXPECT_FALSE(exists("page_1.png"));
}

}  // namespace
