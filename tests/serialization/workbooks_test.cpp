/*
 * Checks how label and CSV texts are turned into cell values, and how the draft workbook is
 * written from them. The conversion is tested alone on a table of texts. The workbook tests place
 * plots in a temporary folder, call the writer and read the file back as JSON, or check that a
 * refused export leaves the folder as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Project.h"
#include "runs/Run.h"
#include "serialization/workbooks.h"
#include "serialization_test_support.h"
#include "support/test_support.h"
#include "workbook_test_support.h"

namespace {

using serialization::convert_csv_float;
using namespace workbook_test;

// Holds the three kinds of text a label can show: a number, "NA" and a single blank. Only the
// first may become a numeric cell.
std::map<QString, QString> summary_labels() {
  return {{"warningLabel", " "},
          {"cdminParamLabel", "0.02345"},
          {"cdminangleParamLabel", "NA"},
          {"clmaxParamLabel", "1.2"},
          {"clmaxangleParamLabel", "14.5"},
          {"dcsdcxangleParamLabel", "12"},
          {"ldmaxParamLabel", "11.75"},
          {"label_9", "6"},
          {"label_24", " "},
          {"label_26", "-2.5"}};
}

project::Analysis make_analysis(const QString &name, const QString &type) {
  project::Analysis a(name, type, "", "P", "G", "C", "3D", 4.0, 1.0, 0.02, 0.8, "NA", 0.015, 0.1,
                      1.0, 1.0, 1.0, false, false, 0.0, 1.225);
  // The draft sheet shows no centers of gravity. They are set all the same, so the check that A10
  // is empty means something.
  a.CoGs = Json::array({{0.1, 0.0, 0.0}, {"NA", "NA", "NA"}, {0.3, "NA", 0.05}});
  return a;
}

TEST(ConvertCsvFloat, NumbersAndTexts) {
  struct Case {
    const char *in;
    Json out;
  };
  // Blanks around a number are dropped and "1_000" is read as 1000, but "0x10", "1,5" and a number
  // with a unit are not numbers. A text that does not convert comes back untouched, so " NA "
  // keeps its blanks.
  const std::vector<Case> cases = {
      {"12.5", 12.5}, {"  12.5 \n", 12.5}, {"1e-3", 0.001},      {"3", 3.0},       {"5.", 5.0},
      {".5", 0.5},    {"1_000", 1000.0},   {"-inf", -HUGE_VAL},  {"NA", "NA"},     {"TBD", "TBD"},
      {"", ""},       {"1,5", "1,5"},      {"12.5 m", "12.5 m"}, {" NA ", " NA "}, {"0x10", "0x10"},
  };
  for (const Case &c : cases) EXPECT_EQ(convert_csv_float(QString(c.in)), c.out) << c.in;
  // NaN differs from itself, so an unequal comparison proves that the text was converted.
  EXPECT_TRUE(convert_csv_float(QString("nan")).get<double>() !=
              convert_csv_float(QString("nan")).get<double>());
  EXPECT_EQ(convert_csv_float(Json(3)), Json(3.0));
  // Json compares 3 and 3.0 as equal, so the type needs its own check.
  EXPECT_TRUE(convert_csv_float(Json(3)).is_number_float());
}

TEST(DraftWorkbook, FrameSummaryAndImages) {
  test_support::ScopedAppState state;
  QTemporaryDir dir;
  // The fifth plot does not belong to the draft sheet and must not appear among the images below.
  write_pngs(dir.path(), {"plot1_CL(CD).png", "plot1_CL(aoa).png", "plot1_CD(aoa).png",
                          "plot1_LD(aoa).png", "plot1_CD(CL).png"});
  const auto analysis = make_analysis("Wing A", "Draft");
  serialization_test::LogCapture log;
  serialization::create_draft_xlsx_file(page(summary_labels()), dir.path(), analysis);
  EXPECT_TRUE(log.contains("DEBUG serialization: writing .xlsx file for P/Wing A"));
  const QString path = dir.filePath("Wing A_results.xlsx");
  const Json book = read_workbook(path);
  ASSERT_TRUE(book.is_array()) << "openpyxl could not read " << path.toStdString();
  ASSERT_EQ(book.size(), 1u);
  const Json &s = book[0];
  EXPECT_EQ(s["title"], "Aero");
  const Json &c = s["cells"];
  EXPECT_EQ(c["A1"]["v"], "Wing A");
  EXPECT_TRUE(c["A1"]["bold"].get<bool>());
  EXPECT_EQ(c["A3"]["v"], " ");
  EXPECT_EQ(c["A3"]["color"], "FFFF0000");
  EXPECT_FALSE(c["A3"]["bold"].get<bool>());
  EXPECT_EQ(c["D5"]["v"], 0.02345);
  EXPECT_EQ(c["D5"]["t"], "n");
  EXPECT_EQ(c["D5"]["fmt"], "General");
  EXPECT_EQ(c["I5"]["v"], "NA");
  EXPECT_EQ(c["I5"]["t"], "s");
  // A blank label stays a one-blank text instead of becoming zero or an empty cell.
  EXPECT_EQ(c["D9"]["v"], " ");
  EXPECT_EQ(c["I9"]["v"], -2.5);
  EXPECT_FALSE(c.contains("D7"));
  EXPECT_EQ(c["A7"]["v"], "dCL / dCD < 1 (prel. stall)");
  for (const char *g : {"G5", "G6", "G7", "G8", "G9"}) EXPECT_EQ(c[g]["v"], "@aoa(°) =");
  EXPECT_EQ(c.size(), 2u + 5 + 5 + 4 + 5);
  EXPECT_FALSE(c.contains("A10"));  // no CoG rows
  const Json expected_images = Json::parse(R"([
    {"anchor":"B13","width":500,"height":300,"offset":[0,0]},
    {"anchor":"I13","width":500,"height":300,"offset":[0,0]},
    {"anchor":"B28","width":500,"height":300,"offset":[0,0]},
    {"anchor":"I28","width":500,"height":300,"offset":[0,0]}])");
  EXPECT_EQ(s["images"], expected_images);
}

TEST(DraftWorkbook, AMissingImageLeavesTheEarlierWorkbookAsItWas) {
  test_support::ScopedAppState state;
  QTemporaryDir dir;
  write_pngs(dir.path(),
             {"plot1_CL(CD).png", "plot1_CL(aoa).png", "plot1_CD(aoa).png", "plot1_LD(aoa).png"});
  const auto analysis = make_analysis("w", "Draft");
  serialization::create_draft_xlsx_file(page(summary_labels()), dir.path(), analysis);
  const QByteArray before = test_support::read_file(dir.filePath("w_results.xlsx"));
  ASSERT_FALSE(before.isEmpty());
  QFile::remove(dir.filePath("plot1_LD(aoa).png"));
  auto labels = summary_labels();
  // With a changed label, a workbook written by mistake would differ from the earlier one.
  labels["warningLabel"] = "changed";
  EXPECT_THROW(serialization::create_draft_xlsx_file(page(labels), dir.path(), analysis),
               serialization::Error);
  // A PNG that is not whole fails the same way.
  write(dir.filePath("plot1_LD(aoa).png"), png(10, 10).left(40));
  // The signature and header of a PNG take 33 bytes, so 40 bytes still give the image size but no
  // complete picture.
  EXPECT_THROW(serialization::create_draft_xlsx_file(page(labels), dir.path(), analysis),
               serialization::Error);
  EXPECT_EQ(test_support::read_file(dir.filePath("w_results.xlsx")), before);
  // Nothing but the workbook and the images is left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST(DraftWorkbook, ANameThatWouldLeaveTheFolderIsRefused) {
  test_support::ScopedAppState state;
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("export"));
  write_pngs(dir.filePath("export"),
             {"plot1_CL(CD).png", "plot1_CL(aoa).png", "plot1_CD(aoa).png", "plot1_LD(aoa).png"});
  // All plots are present, so the name is the only reason to fail. "../w" would put the file one
  // level above the export folder, where the next check looks.
  EXPECT_THROW(serialization::create_draft_xlsx_file(page(summary_labels()), dir.filePath("export"),
                                                     make_analysis("../w", "Draft")),
               serialization::Error);
  EXPECT_FALSE(QFile::exists(dir.filePath("w_results.xlsx")));
}

TEST(DraftWorkbook, ImagesKeepTheirDisplaySizeWhateverTheirResolution) {
  test_support::ScopedAppState state;
  QTemporaryDir dir;
  write(dir.filePath("plot1_CL(CD).png"), png(1000, 600, 200));
  write(dir.filePath("plot1_CL(aoa).png"), png(640, 480, 72));
  write_pngs(dir.path(), {"plot1_CD(aoa).png", "plot1_LD(aoa).png"});
  serialization::create_draft_xlsx_file(page(summary_labels()), dir.path(),
                                        make_analysis("w", "Draft"));
  const Json book = read_workbook(dir.filePath("w_results.xlsx"));
  ASSERT_TRUE(book.is_array());
  // The 640 by 480 plot has another aspect ratio than 500 by 300, so the display size is fixed and
  // not scaled from the image.
  for (const Json &image : book[0]["images"]) {
    EXPECT_EQ(image["width"], 500);
    EXPECT_EQ(image["height"], 300);
  }
}

}  // namespace
