/*
 * Runs the workbook writers for the VLM, Navier-Stokes, derivative and power-analysis results and
 * checks the files they produce. Each test sets up an isolated data folder, fills it with the
 * listings, result files or plots its writer looks for, and calls the writer with label texts and
 * an analysis. The finished .xlsx is then read back as JSON, so sheets, cells and images can be
 * compared by address. The input files must be in place before the call, since the writers find
 * them through the project name and the export folder. Several failure tests keep the bytes of an
 * earlier workbook and require them unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "core/Project.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/AeroDataSetVLM_pitch_and_yaw.h"
#include "runs/Run.h"
#include "serialization/workbooks.h"
#include "support/test_support.h"
#include "vlm/listing_readers.h"
#include "workbook_test_support.h"

namespace {

using namespace workbook_test;

// Label texts keyed by widget name. Numbers and "NA" are mixed on purpose: "11.5" has to come back
// as the number 11.5 in I7, while "NA" has to stay a text in D6.
std::map<QString, QString> labels() {
  return {{"warningLabel", "Check the mesh"},
          {"cdminParamLabel", "0.012"},
          {"cdminangleParamLabel", "2"},
          {"clmaxParamLabel", "NA"},
          {"clmaxangleParamLabel", "NA"},
          {"dcsdcxangleParamLabel", "11.5"},
          {"ldmaxParamLabel", "14.2"},
          {"label_9", "5.5"},
          {"label_24", "0.0125"},
          {"label_26", "-1.25"}};
}

// The project name "P" must match the folders that Fixture creates, because listings and run
// results are looked up under it. "G" and "C" come back joined as "G/C" in the sheets.
project::Analysis make_analysis(const QString &name, const QString &type,
                                const QString &symmetry = "3D") {
  // The 0.015 and 0.1 are read back by the VLM tests, in rows 19 and 18 of the summary sheet.
  project::Analysis a(name, type, "", "P", "G", "C", symmetry, "NA", "NA", "NA", "NA", "NA", 0.015,
                      0.1, 1.0, 1.0, 1.0, false, false, 0.0, 1.225);
  // These follow the geometry's own center in the sheets, so they appear as CoG-2 to CoG-4. One is
  // all "NA" and one is mixed, to check that texts and numbers can share a row.
  a.CoGs = Json::array({{0.1, 0.0, 0.0}, {"NA", "NA", "NA"}, {0.3, "NA", 0.05}});
  return a;
}

// The geometry's center, handed to the writers apart from the analysis and shown as CoG-1. X
// differs from every X in make_analysis, so a swapped row would be noticed.
const Json CoG = Json::array({0.25, 0.0, -0.01});

// An isolated data directory with the export folder inside it.
struct Fixture {
  // Constructed before the constructor body runs, so data_dir() is usable when the folders below
  // are made.
  test_support::ScopedAppState state;
  QString export_dir;
  Fixture() {
    // The folder is "a" for every test, whatever the analysis is called: the writers take the
    // folder as an argument and use the analysis name only for the file, as workbook() does.
    export_dir = state.data_dir() + "/Exports/P/a";
    QDir().mkpath(export_dir);
    // The writers are not told where the listings are; they find them here through the project
    // name "P".
    QDir().mkpath(state.data_dir() + "/P/VLM");
  }
  QString VLM() const { return state.data_dir() + "/P/VLM"; }
  QString workbook(const QString &name) const { return export_dir + "/" + name + "_results.xlsx"; }
};

// Scipy-free oracle of a listing sheet: line k to row k, its blank-separated
// words to columns, numbers where Python's float() reads them.
Json expected_words(const QString &path) {
  const QString code = R"PY(
import json, sys
from openpyxl.utils import get_column_letter
cells = {}
for k, line in enumerate(open(sys.argv[1], encoding="utf-8").read().splitlines(), 1):
    for m, w in enumerate(line.split(), 1):
        try:
            v = float(w)
        except ValueError:
            v = w
        cells[get_column_letter(m) + str(k)] = v
print(json.dumps(cells))
)PY";
  return Json::parse(test_support::run_python(code, {path}).toStdString());
}

// Drops type, format and font from each cell and keeps address and value, the same shape that
// expected_words returns, so the two can be compared whole.
Json values_of(const Json &sheet) {
  Json v = Json::object();
  for (const auto &[address, cell] : sheet["cells"].items()) v[address] = cell["v"];
  return v;
}

// Covers the summary sheet of a pitch-and-yaw analysis: which points become columns, in which
// order, and which files become listing sheets.
TEST(VLMWorkbook, SideslipColumnsListingSheetsAndImage) {
  Fixture f;
  for (const char *name : {"fw_aero.aoa0aos0", "fw_aero.aoa-12aos0", "fw_aero.aoa0aos3"})
    QFile::copy(QString(NIMBREL_FIXTURES_DIR) + "/avl/" + name,
                f.VLM() + "/" + QString(name).replace("fw_aero", "s"));
  // Skipped: another analysis (also one named "s.v2"), the input file, an image.
  for (const char *name : {"t.aoa0aos0", "s.v2.aoa0aos0", "s.avl", "s_1.png"})
    write(f.VLM() + "/" + name, "1 2 3\n");
  write_pngs(f.export_dir, {"plot1_CL(CD)_[aos=0].png"});
  // (aoa, aos): (4, 0), (-2, 0), (0, 0), (0, 5), (0, -5), (3, 3).
  const morvix::Table data = {
      {4, 0, 0.04, 0.0, 0.4, 0.0, -0.1, 0.0},        {-2, 0, 0.02, 0.0, -0.2, 0.0, 0.1, 0.0},
      {0, 0, 0.015, 0.0, 0.1, 0.0, 0.0, 0.0},        {0, 5, 0.016, 0.05, 0.1, 0.01, 0.0, 0.02},
      {0, -5, 0.016, -0.05, 0.1, -0.01, 0.0, -0.02}, {3, 3, 9, 9, 9, 9, 9, 9}};
  // The table rows are out of order, so the column order checked below has to come from the
  // writer.
  const auto analysis = make_analysis("s", "Aerodynamics-and-sideslip");
  serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG, &data);
  const Json book = read_workbook(f.workbook("s"));
  ASSERT_TRUE(book.is_array());
  // One summary sheet plus the three copied listings; the four decoy files must add nothing.
  ASSERT_EQ(book.size(), 4u);
  EXPECT_EQ(book[0]["title"], "AeroVLM");
  // Collected in a set because the order of the listing sheets is not part of this check. A title
  // is the file name without the analysis name and its dot.
  std::set<std::string> listing_titles;
  for (std::size_t i = 1; i < book.size(); ++i) listing_titles.insert(book[i]["title"]);
  EXPECT_EQ(listing_titles, (std::set<std::string>{"aoa0aos0", "aoa-12aos0", "aoa0aos3"}));
  const Json &c = book[0]["cells"];
  EXPECT_EQ(c["A10"]["v"], "CoG-1 [X, Y, Z](m) =");
  EXPECT_EQ(c["D10"]["v"], 0.25);
  EXPECT_EQ(c["A11"]["v"], "CoG-2 [X, Y, Z](m)=");
  // Row 10 is CoG-1, so row 12 is CoG-3, the entry of make_analysis that is all "NA"; column E
  // holds its Y.
  EXPECT_EQ(c["E12"]["v"], "NA");
  EXPECT_EQ(c["D6"]["v"], "NA");
  EXPECT_EQ(c["I7"]["v"], 11.5);
  // Columns B to F: (-2, 0), (0, 0), (4, 0), (0, -5), (0, 5); (3, 3) nowhere.
  const std::vector<std::pair<double, double>> columns = {{-2, 0}, {0, 0}, {4, 0}, {0, -5}, {0, 5}};
  // Points without sideslip come first, sorted by angle of attack, then those at zero angle of
  // attack sorted by sideslip. (0, 0) fits both groups but appears once, and (3, 3) fits neither.
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::string col(1, static_cast<char>('B' + k));
    EXPECT_EQ(c[col + "20"]["v"], columns[k].first) << col;
    EXPECT_EQ(c[col + "21"]["v"], columns[k].second) << col;
    // Geometry and configuration are joined in one cell, and each column repeats the reference
    // values of the analysis.
    EXPECT_EQ(c[col + "17"]["v"], "G/C");
    EXPECT_EQ(c[col + "18"]["v"], 0.1);
    EXPECT_EQ(c[col + "19"]["v"], 0.015);
  }
  // Counting fields from 0, the coefficients of a table row go to row 22 + field: CY is field 3,
  // so row 25, and Cl is field 5, so row 27. The two angles sit apart in rows 20 and 21.
  EXPECT_EQ(c["F25"]["v"], 0.05);  // CY of (0, 5)
  // A sixth column would mean that (3, 3) was kept or (0, 0) was written twice.
  EXPECT_FALSE(c.contains("G20"));
  EXPECT_FALSE(c.contains("B22") || c.contains("A22") || c.contains("A23"));
  EXPECT_EQ(c["A27"]["v"], "Cl");
  // Eight fields end at row 29, so the plot at row 32 starts below the table.
  EXPECT_EQ(book[0]["images"][0]["anchor"], "B32");
  EXPECT_EQ(book[0]["images"][0]["width"], 500);
  // A listing sheet holds the listing's words, numbers as numbers.
  const Json *listing = sheet(book, "aoa-12aos0");
  ASSERT_NE(listing, nullptr);
  // Compares every cell both ways, so an extra cell in the sheet fails as well as a missing one.
  EXPECT_EQ(values_of(*listing), expected_words(f.VLM() + "/s.aoa-12aos0"));
  EXPECT_TRUE(listing->at("images").empty());
}

// Repeats the path with real listings and the dataset class, instead of a table written by hand,
// to check that both agree on the order of the fields.
TEST(VLMWorkbook, FromTheDatasetOfSeventeenRealListings) {
  Fixture f;
  // The files keep their names here, since the analysis itself is called "fw_aero".
  for (const QString &name :
       QDir(QString(NIMBREL_FIXTURES_DIR) + "/avl").entryList({"fw_aero.aoa*"}))
    QFile::copy(QString(NIMBREL_FIXTURES_DIR) + "/avl/" + name, f.VLM() + "/" + name);
  write_pngs(f.export_dir, {"plot1_CL(CD)_[aos=0].png"});
  const auto analysis = make_analysis("fw_aero", "Aerodynamics-and-sideslip");
  // Built only after the listings are copied, because the analysis is all it gets to find them by.
  const morvix::AeroDataSetVLM_pitch_and_yaw dataset(analysis);
  serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG, &dataset.data);
  const Json book = read_workbook(f.workbook("fw_aero"));
  ASSERT_TRUE(book.is_array());
  // Seventeen listing sheets and the summary.
  EXPECT_EQ(book.size(), 18u);
  const Json &c = book[0]["cells"];
  // 13 angle-of-attack columns (B to N), then the four yaw columns (O to R).
  EXPECT_EQ(c["B20"]["v"], -12.0);
  EXPECT_EQ(c["N20"]["v"], 24.0);
  EXPECT_EQ(c["O21"]["v"], -6.0);
  EXPECT_EQ(c["R21"]["v"], 6.0);
  // Thirteen and four columns starting at B end at R, so S must be free.
  EXPECT_FALSE(c.contains("S20"));
  // Column B is the lowest angle of attack, the first row of the sorted data, and field 4 lands in
  // row 22 + 4 = 26.
  EXPECT_DOUBLE_EQ(c["B26"]["v"].get<double>(), dataset.sorted_aoa_data[0][4]);
}

// This type varies the angle of attack alone, so its table has no sideslip row and its summary
// leaves out several labels that the other types show.
TEST(VLMWorkbook, ForwardLimitColumnsAndRows) {
  Fixture f;
  // All three files have the same content. That does no harm, because the columns take their
  // angles from the table passed in and the listings only supply sheets.
  for (const char *name : {"w.aoa4", "w.aoa-2", "w.aoa0"})
    QFile::copy(QString(NIMBREL_FIXTURES_DIR) + "/avl/fw_fwd.aoa3", f.VLM() + "/" + name);
  // None of these may become a sheet. "w.STaoa0aos0" is the close case: it has the right analysis
  // name, but "aoa" does not follow the dot directly.
  for (const char *name : {"w.avl", "w.mass", "w.log", "w.STaoa0aos0", "tail.aoa4"})
    write(f.VLM() + "/" + name, "x\n");
  write_pngs(f.export_dir, {"plot3_Cm(aoa).png"});
  const morvix::Table data = {
      {4, 0.03, 0.5, -0.1, 0}, {-2, 0.02, -0.1, 0.05, 0}, {0, 0.02, 0.1, 0.0, 0}};
  const auto analysis = make_analysis("w", "Forward long. stab. limit (VLM)");
  serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG, &data);
  const Json book = read_workbook(f.workbook("w"));
  ASSERT_TRUE(book.is_array());
  ASSERT_EQ(book.size(), 4u);
  EXPECT_EQ(book[0]["title"], "FrontLimitVLM");
  const Json &c = book[0]["cells"];
  // Rows 5, 8 and 9 of the summary are left out for this type, and row 21, the sideslip row of the
  // other VLM sheet, stays empty.
  for (const char *empty : {"A5", "D5", "A8", "D8", "I8", "A9", "D9", "D7", "A21", "B21"})
    EXPECT_FALSE(c.contains(empty)) << empty;
  EXPECT_EQ(c["D6"]["v"], "NA");
  EXPECT_EQ(c["I7"]["v"], 11.5);
  // The table gives 4, -2, 0; the columns come out sorted as -2, 0, 4.
  EXPECT_EQ(c["B20"]["v"], -2.0);
  EXPECT_EQ(c["C20"]["v"], 0.0);
  EXPECT_EQ(c["D20"]["v"], 4.0);
  // With one angle per row the coefficients start a field earlier than in the sideslip table:
  // field 2 goes to row 21 + 2 = 23 and Cm, field 3, to row 24.
  EXPECT_EQ(c["D23"]["v"], 0.5);
  EXPECT_EQ(c["A24"]["v"], "Cm");
  EXPECT_EQ(book[0]["images"][0]["anchor"], "B32");

  // Without rows: no labels either; a missing image fails.
  const morvix::Table none;
  // An empty table is accepted, unlike a missing one. The row labels go away together with the
  // columns.
  serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG, &none);
  const Json empty = read_workbook(f.workbook("w"));
  EXPECT_FALSE(empty[0]["cells"].contains("A17"));
  QFile::remove(f.export_dir + "/plot3_Cm(aoa).png");
  EXPECT_THROW(
      serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG, &data),
      serialization::Error);
  // Without a dataset the writer fails before writing.
  EXPECT_ANY_THROW(
      serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG));
}

// The type is looked at before the dataset is needed: the call passes no dataset and still returns
// without an error or a file.
TEST(VLMWorkbook, OtherTypesWriteNothing) {
  Fixture f;
  serialization::create_VLM_xlsx_file(page(labels()), f.export_dir,
                                      make_analysis("w", "Aerodynamics"), CoG);
  EXPECT_FALSE(QFile::exists(f.workbook("w")));
}

// A custom analysis lists free combinations of angles, one row per run, and has its own sheet
// layout.
TEST(VLMWorkbook, CustomRunsAndListingSheets) {
  Fixture f;
  auto analysis = make_analysis("c", "Custom (VLM)");
  // The lists run in parallel: position k - 1 in each belongs to run k. Run 3 therefore has 6, 1,
  // 0, 0, 2, 0, 0, which the checks on B15 and F15 pick up.
  analysis.param_dict = {{"aoa_angles", {2, 4, 6}},     {"aoy_angles", {0, 0, 1}},
                         {"pitch_angles", {0, 1, 0}},   {"yaw_angles", {0, 0, 0}},
                         {"roll_angles", {0, 0, 2}},    {"flaps_angles", {0, 0, 0}},
                         {"airbrake_angles", {0, 0, 0}}};
  for (int k = 1; k <= 3; ++k)
    QFile::copy(QString(NIMBREL_FIXTURES_DIR) + "/avl/fw_custom.run_" + QString::number(k),
                f.VLM() + "/c.run_" + QString::number(k));
  // Adds a line with leading blanks, numbers and a word, so the sheet of run 2 has to keep texts
  // beside numbers.
  write(f.VLM() + "/c.run_2",
        QByteArray(test_support::read_file(f.VLM() + "/c.run_2")) + "\n  0.0  2.5 abc\n");
  serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG);
  Json book = read_workbook(f.workbook("c"));
  ASSERT_TRUE(book.is_array());
  ASSERT_EQ(book.size(), 4u);
  EXPECT_EQ(book[0]["title"], "CustomVLM");
  EXPECT_EQ(book[1]["title"], "run_1");
  EXPECT_EQ(book[3]["title"], "run_3");
  const Json &c = book[0]["cells"];
  EXPECT_EQ(c["A4"]["v"], "G/C");
  // Unlike the other VLM sheets, values start in column B here, with the center of gravity in B8
  // to D8.
  EXPECT_EQ(c["B6"]["v"], 0.015);
  EXPECT_EQ(c["B8"]["v"], 0.25);
  EXPECT_EQ(c["D8"]["v"], -0.01);
  // Stays "NA" until VLM_iZsym is set, which the second half of this test does.
  EXPECT_EQ(c["B9"]["v"], "NA");
  EXPECT_FALSE(c.contains("A12") || c.contains("I12") || c.contains("I13"));
  EXPECT_EQ(c["A15"]["v"], "run_3");
  EXPECT_EQ(c["B15"]["v"], 6);
  EXPECT_EQ(c["F15"]["v"], 2);
  // Reads the same listings through the reader and compares by position: rows[1] is run 2, thus
  // row 14.
  const auto rows = vlm::read_custom_results(analysis);
  EXPECT_DOUBLE_EQ(c["L14"]["v"].get<double>(), rows[1].CL);
  EXPECT_DOUBLE_EQ(c["J13"]["v"].get<double>(), rows[0].CD);
  EXPECT_EQ(values_of(book[2]), expected_words(f.VLM() + "/c.run_2"));
  EXPECT_TRUE(book[0]["images"].empty());

  // The height is shown only together with the flag, so both are set before the workbook is
  // written again.
  analysis.VLM_iZsym = true;
  analysis.VLM_Zsym = -1.5;
  serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG);
  book = read_workbook(f.workbook("c"));
  EXPECT_EQ(book[0]["cells"]["B9"]["v"], -1.5);
  // A missing listing fails the whole workbook.
  QFile::remove(f.VLM() + "/c.run_3");
  // Taken after the second successful write, so the comparison below is with the newest good
  // workbook.
  const QByteArray before = test_support::read_file(f.workbook("c"));
  EXPECT_ANY_THROW(
      serialization::create_VLM_xlsx_file(page(labels()), f.export_dir, analysis, CoG));
  EXPECT_EQ(test_support::read_file(f.workbook("c")), before);
}

// --- Navier-Stokes workbooks -------------------------------------------------

std::shared_ptr<run::RunRecord> make_run(int ID, double aoa, double aos = 0.0) {
  auto r = std::make_shared<run::RunRecord>();
  r->ID = ID;
  r->parent_project_name = "P";
  r->configuration = "C";
  r->status = "Finished";
  r->velocity = 30.0;
  r->aoa = aoa;
  r->aos = aos;
  r->CD = "0.0234";
  r->CL = "0.5";
  r->Cmm = "-0.02";
  return r;
}

// Uses the path under which the writers look for a run's results, so the ID must be the one given
// to make_run. A run for which this is not called stands for one without a result file.
void write_results(const Fixture &f, int ID, const QByteArray &content) {
  const QString folder = f.state.data_dir() + "/P/run_" + QString::number(ID);
  QDir().mkpath(folder);
  write(folder + "/Results.csv", content);
}

QByteArray results(int lines, double base) {
  QByteArray out = "CD\t0.0234\tx\n";
  for (int i = 1; i < lines; ++i)
    out += "q" + QByteArray::number(i) + "\t" + QByteArray::number(base + i) + "\n";
  return out;
}

// The plots an "Aerodynamics" workbook with runs needs. If one of them is missing, the writer
// throws.
const QStringList NS_images = {"plot1_CL(CD).png",  "plot1_CL(aoa).png", "plot1_CD(aoa).png",
                               "plot1_LD(aoa).png", "plot3_Cm(aoa).png", "plot3_Cm(CL).png"};

// Checks the summary against the per-run sheets: the summary shows a limited number of result
// lines per run, the run sheets show them all.
TEST(NSWorkbook, RunSheetsResultsColumnsAndImages) {
  Fixture f;
  write_pngs(f.export_dir, NS_images);
  write_results(f, 1, results(20, 100));  // at 4
  write_results(f, 2, results(3, 200));   // at -2
  // run 3 (at 0) has no result file
  const morvix::RunList runs = {make_run(1, 4), make_run(2, -2), make_run(3, 0)};
  serialization::create_NS_xlsx_file(page(labels()), f.export_dir,
                                     make_analysis("a", "Aerodynamics"), CoG, runs);
  const Json book = read_workbook(f.workbook("a"));
  ASSERT_TRUE(book.is_array());
  std::vector<std::string> titles;
  for (const Json &s : book) titles.push_back(s["title"]);
  // The runs are passed as 4, -2, 0 and come out sorted by angle of attack. The same order gives
  // the summary columns B, C and D.
  EXPECT_EQ(titles, (std::vector<std::string>{"Aero", "run_2", "run_3", "run_1"}));
  const Json &c = book[0]["cells"];
  EXPECT_EQ(c["A16"]["v"], "CD");  // labels of the run at -2
  EXPECT_EQ(c["B16"]["v"], 0.0234);
  EXPECT_FALSE(c.contains("A19"));  // that run's file has 3 lines only
  EXPECT_FALSE(c.contains("C16"));  // the run at 0 has no file
  EXPECT_EQ(c["D31"]["v"], 115.0);  // line 16 of the run at 4
  EXPECT_FALSE(c.contains("D32"));
  EXPECT_EQ(c["D13"]["v"], 0.3);  // CoG-4
  const Json &last = book[3]["cells"];
  EXPECT_EQ(last["A16"]["v"], "CD");
  EXPECT_EQ(last["C16"]["v"], "x");
  EXPECT_EQ(last["B35"]["v"], 119.0);  // 20 lines: rows 16 to 35
  EXPECT_FALSE(last.contains("A15"));
  // A run without a result file still gets its sheet, but an empty one.
  EXPECT_TRUE(book[2]["cells"].empty());
  std::vector<std::string> anchors;
  for (const Json &i : book[0]["images"]) anchors.push_back(i["anchor"]);
  // Three rows of two plots, 15 sheet rows apart.
  EXPECT_EQ(anchors, (std::vector<std::string>{"B32", "I32", "B47", "I47", "B62", "I62"}));

  // No run: no image needed.
  QTemporaryDir bare;
  // The folder has no plots at all, which is fine because an empty run list places none.
  serialization::create_NS_xlsx_file(page(labels()), bare.path(),
                                     make_analysis("a", "Aerodynamics"), CoG, {});
  const Json alone = read_workbook(bare.filePath("a_results.xlsx"));
  ASSERT_TRUE(alone.is_array());
  EXPECT_EQ(alone.size(), 1u);
  // With a run and one image missing, nothing is written.
  QFile::remove(f.export_dir + "/plot3_Cm(CL).png");
  // The run-less workbook above went to another folder, so this is still the one written first.
  const QByteArray before = test_support::read_file(f.workbook("a"));
  EXPECT_THROW(serialization::create_NS_xlsx_file(page(labels()), f.export_dir,
                                                  make_analysis("a", "Aerodynamics"), CoG, runs),
               serialization::Error);
  EXPECT_EQ(test_support::read_file(f.workbook("a")), before);
}

// Sideslip runs are sorted by sideslip instead of angle of attack, and the centers of gravity move
// up to row 5 because this sheet has no summary block.
TEST(NSWorkbook, SideslipOrdersBySideslipAndPutsCoGsAtRow5) {
  Fixture f;
  write_pngs(f.export_dir, {"plot1_CL(CD).png", "plot1_CY(aos).png", "plot1_CD(aos).png",
                            "plot3_Cn(aos).png", "plot3_Cl(aos).png"});
  write_results(f, 7, results(2, 0));
  const morvix::RunList runs = {make_run(5, 3, 10), make_run(6, 0, -10), make_run(7, 5, 0),
                                make_run(8, -1, 0)};
  serialization::create_Sideslip_xlsx_file(page(labels()), f.export_dir,
                                           make_analysis("s", "Sideslip"), CoG, runs);
  const Json book = read_workbook(f.workbook("s"));
  ASSERT_TRUE(book.is_array());
  std::vector<std::string> titles;
  for (const Json &s : book) titles.push_back(s["title"]);
  // Runs 7 and 8 share zero sideslip and keep the order in which they were given, although run 7
  // has the higher angle of attack.
  EXPECT_EQ(titles, (std::vector<std::string>{"Sideslip", "run_6", "run_7", "run_8", "run_5"}));
  const Json &c = book[0]["cells"];
  EXPECT_EQ(c["A5"]["v"], "CoG-1 [X, Y, Z](m) =");
  EXPECT_EQ(c["D5"]["v"], 0.25);
  EXPECT_EQ(c["A8"]["v"], "CoG-4 [X, Y, Z](m)=");
  // The angle labels and values of the summary block would be in G5 and I5, and a fifth center in
  // A9.
  EXPECT_FALSE(c.contains("G5") || c.contains("I5") || c.contains("A9"));
  // Line labels come from the first sorted run alone. Run 6 has no file, so column A stays empty
  // even though run 7 fills C16.
  EXPECT_FALSE(c.contains("A16"));  // run 0 (at -10) has no file
  EXPECT_EQ(c["C16"]["v"], 0.0234);
  EXPECT_EQ(book[0]["images"].size(), 5u);
}

// Writes the same runs for a full and a half model. The half model has fewer columns, so the
// letters checked below depend on the symmetry.
TEST(NSWorkbook, CustomTableBySymmetry) {
  Fixture f;
  auto ground = make_run(2, -2);
  ground->ground_effect_mode = true;
  ground->ground_effect_height = 1.5;
  auto pending = make_run(3, 0);
  // A run without results yet carries a text in place of a number; it must pass through unchanged.
  pending->CD = "TBD";
  pending->total_drag = "TBD";
  const morvix::RunList runs = {make_run(1, 4), ground, pending};
  write_results(f, 1, results(2, 0));
  // Both passes write the same file, so the second also shows that an existing workbook is
  // replaced.
  for (const char *symmetry : {"3D", "3Dsym"}) {
    const bool full = std::string(symmetry) == "3D";
    serialization::create_custom_xlsx_file(page(labels()), f.export_dir,
                                           make_analysis("c", "Custom", symmetry), runs);
    const Json book = read_workbook(f.workbook("c"));
    ASSERT_TRUE(book.is_array());
    ASSERT_EQ(book.size(), 4u);
    // The run sheets are sorted by angle of attack, -2, 0, 4, whereas the table rows below are
    // not.
    EXPECT_EQ(book[1]["title"], "run_2");
    EXPECT_EQ(book[3]["title"], "run_1");
    const Json &c = book[0]["cells"];
    EXPECT_EQ(c["A6"]["v"], "run_1");  // the Aero rows keep the given order
    EXPECT_EQ(c["A7"]["v"], "run_2");
    EXPECT_EQ(c["B6"]["v"], "C");
    EXPECT_EQ(c["D7"]["v"], -2.0);
    // The full model has two more columns before the ground distance, so everything after it up to
    // CD moves by two: E to G, and H to J.
    const std::string g = full ? "G" : "E";
    EXPECT_EQ(c[g + "5"]["v"], "Ground dist.(m)");
    EXPECT_EQ(c[g + "6"]["v"], "NA");
    EXPECT_EQ(c[g + "7"]["v"], 1.5);
    const std::string cd = full ? "J" : "H";
    EXPECT_EQ(c[cd + "6"]["v"], "0.0234");  // results stay texts here
    EXPECT_EQ(c[cd + "6"]["t"], "s");
    EXPECT_EQ(c[cd + "8"]["v"], "TBD");
    // Checks the last heading and that nothing follows it. By this point the two layouts are eight
    // columns apart, M against U.
    EXPECT_EQ(c[(full ? "U" : "M") + std::string("5")]["v"],
              full ? "Yawing_moment(N.m)" : "Pitching_moment(N.m)");
    EXPECT_FALSE(c.contains(full ? "V5" : "N5"));
    EXPECT_EQ(c[(full ? "I" : "G") + std::string("5")]["v"], "kin. visocsity(m2/s)");
    EXPECT_FALSE(c.contains("A9") || c.contains("A16"));
    // In the run sheets the same coefficient is a number, read from the result file and not from
    // the run record.
    EXPECT_EQ(book[3]["cells"]["B16"]["v"], 0.0234);
  }
}

// --- Derivatives ---------------------------------------------------------------

TEST(DerivativesWorkbook, TwentySevenAndFiftyTwoEntries) {
  Fixture f;
  std::vector<Json> values;
  // The texts have a leading blank and a line break, so the writer has to strip them to get a
  // number.
  for (int n = 0; n < 52; ++n) values.push_back(Json((" " + std::to_string(n) + ".5\n")));
  values[5] = "NA";
  const Json geometry = Json::array({"NA", 0.1, 0.2});
  // With 27 entries there is no command table; the other 25 of the 52 fill one of five rows by
  // five columns.
  for (const std::size_t count : {std::size_t{27}, std::size_t{52}}) {
    const std::vector<Json> data(values.begin(),
                                 values.begin() + static_cast<std::ptrdiff_t>(count));
    serialization::create_stab_deriv_xlsx_file(
        page(labels()), f.export_dir, make_analysis("d", "Stability derivatives"), geometry, data);
    const Json book = read_workbook(f.workbook("d"));
    ASSERT_TRUE(book.is_array());
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0]["title"], "Stability-derivatives");
    const Json &c = book[0]["cells"];
    EXPECT_EQ(c["B5"]["v"], "G");
    EXPECT_EQ(c["B6"]["v"], "C");
    EXPECT_EQ(c["B7"]["v"], "NA");
    EXPECT_EQ(c["D7"]["v"], 0.2);
    EXPECT_EQ(c["B11"]["v"], "Angle of attack variation (α)");
    EXPECT_EQ(c["C11"]["v"], "Angle of sideslip variation (ß)");
    EXPECT_EQ(c["A12"]["v"], "dCY");
    // The sheet does not follow the list order: the dCY row 12 takes entry 2 and row 13 takes
    // entry 0.
    EXPECT_EQ(c["B12"]["v"], 2.5);
    EXPECT_EQ(c["B13"]["v"], 0.5);
    EXPECT_EQ(c["C14"]["v"], "NA");
    EXPECT_EQ(c["B18"]["v"], "roll rate  p");
    EXPECT_EQ(c["B19"]["v"], 13.5);
    EXPECT_EQ(c["D20"]["v"], 12.5);
    EXPECT_EQ(c["A25"]["v"], "Neutral point  Xnp =");
    EXPECT_EQ(c["B26"]["v"], 26.5);
    // Each entry in exactly one cell.
    std::multiset<double> seen;
    // C7 and D7 are left out because they hold the numeric part of the geometry's center, not
    // derivatives.
    for (const auto &[address, cell] : c.items())
      if (cell["v"].is_number() && address != "C7" && address != "D7")
        seen.insert(cell["v"].get<double>());
    // A multiset keeps repeats, so an entry written twice would raise the count. The expected
    // sizes are 26 and 51.
    EXPECT_EQ(seen.size(), count - 1);  // entry 5 is "NA"
    if (count == 27) {
      EXPECT_FALSE(c.contains("A28") || c.contains("B30"));
    } else {
      EXPECT_EQ(c["F28"]["v"], "airbrake");
      // The command table swaps its first two rows as well: row 29 begins with entry 32 and row 30
      // with entry 27. The last entry, 51, ends the table in F33.
      EXPECT_EQ(c["B29"]["v"], 32.5);
      EXPECT_EQ(c["B30"]["v"], 27.5);
      EXPECT_EQ(c["F33"]["v"], 51.5);
    }
    EXPECT_TRUE(book[0]["images"].empty());
  }
  // An empty list writes nothing and leaves the earlier workbook as it was.
  const QByteArray before = test_support::read_file(f.workbook("d"));
  EXPECT_THROW(
      serialization::create_stab_deriv_xlsx_file(
          page(labels()), f.export_dir, make_analysis("d", "Stability derivatives"), geometry, {}),
      serialization::Error);
  EXPECT_EQ(test_support::read_file(f.workbook("d")), before);
}

// The control analysis fills the same command table, but from five separate rows, which are
// written in the order given.
TEST(DerivativesWorkbook, ControlDerivativesInTheCommandTable) {
  Fixture f;
  std::vector<std::vector<Json>> rows(5);
  // Value 10 * k + c encodes row and column, so rows[4][4] = 44 must be in F33. Column 1 is "NA"
  // throughout to check texts, seen in C29.
  for (int k = 0; k < 5; ++k)
    for (int c = 0; c < 5; ++c) rows[k].push_back(c == 1 ? Json("NA") : Json(10.0 * k + c));
  serialization::create_control_deriv_xlsx_file(
      page(labels()), f.export_dir, make_analysis("k", "Control derivatives"), CoG, rows);
  const Json book = read_workbook(f.workbook("k"));
  ASSERT_TRUE(book.is_array());
  EXPECT_EQ(book[0]["title"], "Control-derivatives");
  const Json &c = book[0]["cells"];
  EXPECT_EQ(c["A28"]["v"], "commands");
  EXPECT_EQ(c["A29"]["v"], "dCY");
  EXPECT_EQ(c["B29"]["v"], 0.0);
  EXPECT_EQ(c["C29"]["v"], "NA");
  EXPECT_EQ(c["F33"]["v"], 44.0);
  EXPECT_EQ(c["B7"]["v"], 0.25);
}

// --- The whole export, power-analysis sheet included ------------------------------

std::map<QString, QString> power_labels() {
  auto l = labels();
  const std::map<QString, QString> more = {{"massComboBox_26", "lbs"},
                                           {"massParamLabel", "2200"},
                                           {"altitudeComboBox_27", "m"},
                                           {"altitudeParamLabel", "1500.5"},
                                           {"powerParamLabel", "NA"},
                                           {"powerthrottleParamLabel", " "},
                                           {"powerParamLabel2", " "},
                                           {"powerthrottleParamLabel2", " "},
                                           {"clmaParamLabel", "14.2"},
                                           {"dczdcParamLabel", "NA"},
                                           {"label_4", "6.1"},
                                           {"LDmaParamLabel", "5.5"},
                                           {"veloComboBox", "kn"},
                                           {"clmaParamLabel_2", "52.3"},
                                           {"label_93", "NA"},
                                           {"label_6", "61"},
                                           {"label_88", "70.25"},
                                           {"altComboBox", "ft/min"},
                                           {"clmaParamLabel_3", "-540"},
                                           {"label_103", "NA"},
                                           {"label_7", "-400"},
                                           {"label_82", "-420"},
                                           {"vzmaxLabelComboBox", "m/s"},
                                           {"vyComboBox", "kph"},
                                           {"brComboBox", "°"},
                                           {"mavComboBox", "kn"},
                                           {"vzmaxParamLabel", "3.2"},
                                           {"vyParamLabel", "120"},
                                           {"brParamLabel", "NA"},
                                           {"mavParamLabel", "140"}};
  // insert() keeps the value already there when a key exists, so an entry added above cannot
  // change one from labels().
  l.insert(more.begin(), more.end());
  return l;
}

TEST(PowerAnalysisSheet, SecondSheetWithoutPowerModels) {
  Fixture f;
  write_pngs(f.export_dir,
             {"plot1_CL(CD).png", "plot1_CL(aoa).png", "plot1_CD(aoa).png", "plot1_LD(aoa).png"});
  auto analysis = make_analysis("d", "Draft");
  // The mass only decides whether the power sheet is written. The number shown in D2 is the
  // label's 2200, not this 998.
  analysis.mass = 998.0;
  ASSERT_TRUE(
      serialization::export_result_workbook(page(power_labels()), f.export_dir, analysis, {}));
  const Json book = read_workbook(f.workbook("d"));
  ASSERT_TRUE(book.is_array());
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(book[1]["title"], "power_analysis");
  const Json &c = book[1]["cells"];
  EXPECT_EQ(c["B2"]["v"], "Flying mass (lbs) =");
  EXPECT_EQ(c["D2"]["v"], 2200.0);
  EXPECT_EQ(c["D3"]["v"], 1500.5);
  EXPECT_EQ(c["G2"]["v"], "Propulsion sources:");
  EXPECT_EQ(c["G3"]["v"], "NA");
  EXPECT_EQ(c["G4"]["v"], " ");
  // Without power models there is no speed or unit beside the sources, and the powered-flight
  // block from row 13 on is missing.
  for (const char *empty : {"I3", "J3", "I4", "J4", "B13", "E14"})
    EXPECT_FALSE(c.contains(empty)) << empty;
  EXPECT_EQ(c["B6"]["v"], "Results for unpowered flight :");
  EXPECT_TRUE(c["B6"]["bold"].get<bool>());
  EXPECT_EQ(c["E8"]["v"], 14.2);
  EXPECT_EQ(c["E9"]["v"], "NA");
  EXPECT_EQ(c["F7"]["v"], "Velocity (TAS) (kn)");
  EXPECT_EQ(c["G7"]["v"], "Altitude change rate (ft/min)");
  EXPECT_EQ(c["G11"]["v"], -420.0);
  // The columns in use have one letter, so the rest of the address is the row number. Nothing may
  // lie outside rows 2 to 11.
  for (const auto &[address, cell] : c.items()) {
    const int row = std::stoi(address.substr(1));
    EXPECT_TRUE(row >= 2 && row <= 11) << address;
  }
  EXPECT_TRUE(book[1]["images"].empty());
  // Without a flying mass: no power sheet.
  analysis.mass = 0.0;
  ASSERT_TRUE(
      serialization::export_result_workbook(page(power_labels()), f.export_dir, analysis, {}));
  EXPECT_EQ(read_workbook(f.workbook("d")).size(), 1u);
}

// Exports a complete analysis with runs and two power models, then makes the power sheet fail in
// two ways.
TEST(PowerAnalysisSheet, PowerModelsImagesAndThePlaceBeforeTheRunSheets) {
  Fixture f;
  write_pngs(f.export_dir, NS_images);
  write_pngs(f.export_dir, {"plot2_0.png", "plot2_1.png", "plot2_2.png", "plot2_3.png"});
  auto analysis = make_analysis("a", "Aerodynamics");
  analysis.mass = 5.0;
  // Json::array keeps this a list of pairs; a plain brace list of pairs that start with a text
  // would become an object.
  analysis.power_models = Json::array({{"prop", 2400}, {"prop2", 2000}});
  auto texts = power_labels();
  texts["powerParamLabel"] = "prop";
  texts["powerthrottleParamLabel"] = "2400.00";
  texts["powerParamLabel2"] = "prop2";
  texts["powerthrottleParamLabel2"] = "2000";
  serialization::ResultExport inputs;
  inputs.geometry_CoG = CoG;
  inputs.finished_runs = {make_run(1, 4), make_run(2, 0)};
  ASSERT_TRUE(serialization::export_result_workbook(page(texts), f.export_dir, analysis, inputs));
  const Json book = read_workbook(f.workbook("a"));
  ASSERT_TRUE(book.is_array());
  std::vector<std::string> titles;
  for (const Json &s : book) titles.push_back(s["title"]);
  // The power sheet comes directly after the summary, and the run sheets follow by angle of
  // attack.
  EXPECT_EQ(titles, (std::vector<std::string>{"Aero", "power_analysis", "run_2", "run_1"}));
  const Json &c = book[1]["cells"];
  // The label "2400.00" becomes a number, with its unit in the next cell.
  EXPECT_EQ(c["I3"]["v"], 2400.0);
  EXPECT_EQ(c["J3"]["v"], "RPM");
  EXPECT_EQ(c["I4"]["v"], 2000.0);
  EXPECT_TRUE(c["B13"]["bold"].get<bool>());
  EXPECT_EQ(c["B16"]["v"], "Best angle of climb (γ) (°)");
  EXPECT_EQ(c["B15"]["v"], "Best climb velocity (Vy) (kph)");
  EXPECT_EQ(c["E16"]["v"], "NA");
  EXPECT_EQ(c["E17"]["v"], 140.0);
  // Four plots in two columns, 24 rows apart. They are larger than the 500 wide plots of the
  // summary sheets.
  const Json expected = Json::parse(R"([
    {"anchor":"B20","width":750,"height":450,"offset":[0,0]},
    {"anchor":"B44","width":750,"height":450,"offset":[0,0]},
    {"anchor":"L20","width":750,"height":450,"offset":[0,0]},
    {"anchor":"L44","width":750,"height":450,"offset":[0,0]}])");
  EXPECT_EQ(book[1]["images"], expected);
  EXPECT_EQ(book[0]["images"].size(), 6u);

  // A missing power plot fails the export and leaves the file byte for byte.
  const QByteArray before = test_support::read_file(f.workbook("a"));
  QFile::remove(f.export_dir + "/plot2_2.png");
  EXPECT_THROW(serialization::export_result_workbook(page(texts), f.export_dir, analysis, inputs),
               serialization::Error);
  EXPECT_EQ(test_support::read_file(f.workbook("a")), before);
  // So does a mass label that shows no number.
  write_pngs(f.export_dir, {"plot2_2.png"});
  // The plot is back in place, so the mass label is the only thing left that can fail.
  texts["massParamLabel"] = "NA";
  EXPECT_THROW(serialization::export_result_workbook(page(texts), f.export_dir, analysis, inputs),
               serialization::Error);
  EXPECT_EQ(test_support::read_file(f.workbook("a")), before);
}

// The sheet has speed cells for two models. With three, the label is a summary text and those
// cells stay empty.
TEST(PowerAnalysisSheet, ThreeModelsLeaveTheSpeedsEmpty) {
  Fixture f;
  write_pngs(f.export_dir,
             {"plot1_CL(CD).png", "plot1_CL(aoa).png", "plot1_CD(aoa).png", "plot1_LD(aoa).png",
              "plot2_0.png", "plot2_1.png", "plot2_2.png", "plot2_3.png"});
  auto analysis = make_analysis("d", "Draft");
  analysis.mass = 5.0;
  analysis.power_models = Json::array({{"a", 1}, {"b", 2}, {"c", 3}});
  auto texts = power_labels();
  texts["powerParamLabel"] = "3 models applied";
  ASSERT_TRUE(serialization::export_result_workbook(page(texts), f.export_dir, analysis, {}));
  // A copy, not a reference as in the other tests: the workbook is a temporary here and is gone
  // after this statement.
  const Json c = read_workbook(f.workbook("d"))[1]["cells"];
  EXPECT_EQ(c["G3"]["v"], "3 models applied");
  for (const char *empty : {"I3", "J3", "I4", "J4"}) EXPECT_FALSE(c.contains(empty)) << empty;
}

// Separates the two outcomes: false when the type has no workbook or the geometry's center is not
// given, an error when the center is there but the derivatives are not. Neither may leave a file.
TEST(ResultExport, TypesWithoutAWorkbookOrAGeometryWriteNothing) {
  Fixture f;
  EXPECT_FALSE(serialization::export_result_workbook(
      page(labels()), f.export_dir, make_analysis("x", "Forward long. stab. limit"), {}));
  EXPECT_FALSE(serialization::export_result_workbook(page(labels()), f.export_dir,
                                                     make_analysis("x", "Aerodynamics"), {}));
  EXPECT_TRUE(QDir(f.export_dir).isEmpty());
  serialization::ResultExport inputs;
  inputs.geometry_CoG = CoG;
  EXPECT_THROW(
      serialization::export_result_workbook(page(labels()), f.export_dir,
                                            make_analysis("x", "Stability derivatives"), inputs),
      serialization::Error);
  EXPECT_TRUE(QDir(f.export_dir).isEmpty());
}

}  // namespace
