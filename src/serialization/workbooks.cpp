/*
 * Builds the .xlsx result workbooks of an analysis from texts shown on the page, run results and
 * vortex-lattice listings, and saves them under the export folder. export_result_workbook picks a
 * builder by analysis type, adds a power sheet when the mass is positive, and saves; the create_
 * functions build and save one kind directly. Each builder starts from first_sheet, fills fixed
 * cells, and may then append run or listing sheets. Numeric text usually passes through
 * convert_csv_float, so that it lands in the cell as a number. Building finishes before saving
 * starts, so a builder that throws writes no file.
 */
#include "serialization/workbooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/Project.h"
#include "core/pytext.h"
#include "core/safe_path.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/dataset_sampling.h"
#include "runs/Run.h"
#include "serialization/serialization.h"
#include "vlm/listing_readers.h"

namespace serialization {

using xlsx::Font;
using xlsx::Sheet;
using xlsx::Workbook;

namespace {

Json text(const QString &s) {
  return Json(s.toStdString());
}

// These three strings are compared with analysis.type in both VLM_workbook and
// export_result_workbook, so they must match the stored type exactly, punctuation included.
const char *const sideslip_VLM = "Aerodynamics-and-sideslip";
const char *const forward_VLM = "Forward long. stab. limit (VLM)";
const char *const custom_VLM = "Custom (VLM)";

void log_writing(const project::Analysis &analysis) {
  log_debug("serialization: writing .xlsx file for " + analysis.parent_project_name + "/" +
            analysis.name);
}

// The first sheet, titled, with the analysis name in bold and the page's
// warning in red.
Sheet &first_sheet(Workbook &book, const QString &title, const PageTexts &page,
                   const project::Analysis &analysis) {
  // The returned reference points into the book. Builders finish writing through it before they
  // add further sheets, and afterwards reach the first sheet again through book.sheets.front();
  // keep that order, since adding a sheet may move the existing ones.
  Sheet &sheet = book.add_sheet(title);
  log_writing(analysis);
  sheet.set("A1", text(analysis.name), Font::bold);
  sheet.set("A3", text(page("warningLabel")), Font::red);
  return sheet;
}

// One line of the summary block. The row is both the sheet row and the key by which summary_block
// selects lines; value and angle are page label names that are looked up, not texts to print.
struct SummaryRow {
  int row;
  const char *label;
  const char *value;  // nullptr: no value cell
  const char *angle;
};
const SummaryRow summary_rows[] = {
    {5, "CD_min =", "cdminParamLabel", "cdminangleParamLabel"},
    {6, "CL_max (stall) =", "clmaxParamLabel", "clmaxangleParamLabel"},
    {7, "dCL / dCD < 1 (prel. stall)", nullptr, "dcsdcxangleParamLabel"},
    {8, "[L/D]_max (max. eff.) =", "ldmaxParamLabel", "label_9"},
    {9, "CD_0 (zero-lift drag) =", "label_24", "label_26"},
};

// Writes the summary lines whose row lies in first_row to last_row, both included. The defaults
// take all five; the forward limit workbook passes 6 and 7 and so gets only the CL_max and dCL /
// dCD lines, still at their usual rows.
void summary_block(Sheet &sheet, const PageTexts &page, int first_row = 5, int last_row = 9) {
  for (const SummaryRow &r : summary_rows) {
    if (r.row < first_row || r.row > last_row) continue;
    sheet.set(r.row, 1, r.label);
    // The row for dCL / dCD has a null value label, because it reports only an angle; looking the
    // label up without this test would pass a null name to the page.
    if (r.value) sheet.set(r.row, 4, convert_csv_float(page(r.value)));
    sheet.set(r.row, 7, "@aoa(°) =");
    sheet.set(r.row, 9, convert_csv_float(page(r.angle)));
  }
}

// Item `i` of a list of coordinates; a short list fails.
const Json &item(const Json &list, std::size_t i, const char *what) {
  // The type is tested before the size, so a null or a plain number in place of a list ends in the
  // same error as a short list. The result refers into the list and is valid only as long as the
  // list is.
  if (!list.is_array() || list.size() <= i)
    throw Error(QString("the ") + what + " has fewer than three coordinates");
  return list[i];
}

// Fills four rows from row r: the label in column 1 and X, Y, Z in columns 4 to 6. With r = 10
// that is rows 10 to 13, which leaves the tables at row 16 or 17 free.
void CoG_rows(Sheet &sheet, int r, const Json &geometry_CoG, const project::Analysis &analysis) {
  static const char *const labels[] = {
      "CoG-1 [X, Y, Z](m) =", "CoG-2 [X, Y, Z](m)=", "CoG-3 [X, Y, Z](m)=", "CoG-4 [X, Y, Z](m)="};
  for (int k = 0; k < 4; ++k) {
    // CoG-1 is the geometry's own point and CoG-2 to CoG-4 are entries 0 to 2 of analysis.CoGs,
    // hence k - 1. An analysis with fewer than three alternative points therefore makes the whole
    // workbook fail.
    const Json &point = k == 0
                            ? geometry_CoG
                            : item(analysis.CoGs, static_cast<std::size_t>(k - 1), "list of CoGs");
    sheet.set(r + k, 1, labels[k]);
    for (std::size_t c = 0; c < 3; ++c)
      sheet.set(r + k, 4 + static_cast<int>(c),
                item(point, c, k == 0 ? "geometry's CoG" : "alternative CoG"));
  }
}

// Lines of a text file, without their line ends; a last empty piece after a
// final line end is no line.
QStringList lines_of(const QString &content) {
  QString normal = content;
  // The pair must be replaced before the single carriage return; the other way round each "\r\n"
  // would become two line ends and push every later line down a row.
  normal.replace("\r\n", "\n").replace('\r', '\n');
  QStringList lines = normal.split('\n');
  // Only one empty piece is dropped: "a\n" gives one line, while "a\n\n" gives "a" and an empty
  // line. Empty content splits into a single empty piece and so gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Line k to row k, its words to columns 1, 2, ...
void fill_words(Sheet &sheet, const QString &content) {
  static const QRegularExpression blanks("\\s+");
  const QStringList lines = lines_of(content);
  for (int k = 0; k < lines.size(); ++k) {
    const QStringList words = lines[k].split(blanks, Qt::SkipEmptyParts);
    for (int m = 0; m < words.size(); ++m) sheet.set(k + 1, m + 1, convert_csv_float(words[m]));
  }
}

QString VLM_folder_of(const project::Analysis &analysis) {
  return safe_path::join(data_dir(), {analysis.parent_project_name, "VLM"});
}

// One sheet per force listing of the analysis, titled with its extension.
void listing_sheets(Workbook &book, const project::Analysis &analysis) {
  const QString folder = VLM_folder_of(analysis);
  for (const QString &name : morvix::vlm_listings::listing_names(folder, analysis.name)) {
    // mid(1) drops the first character of the extension, so the sheet title starts after it.
    Sheet &sheet = book.add_sheet(morvix::vlm_listings::extension(name).mid(1));
    fill_words(sheet, vlm::read_listing_file(QDir(folder).filePath(name)));
  }
}

// Guards the unchecked indexing in the sweep builders: after it returns, the dataset exists and
// every row has at least width entries. An empty dataset passes, and then no data columns are
// written.
void check_rows(const morvix::Table *data, std::size_t width) {
  if (!data) throw Error("the vortex-lattice workbook needs the analysis's dataset");
  for (const auto &row : *data)
    if (row.size() < width) throw Error("a row of the vortex-lattice dataset is too short");
}

Json geometry_and_configuration(const project::Analysis &analysis) {
  return text(analysis.geometry + "/" + analysis.configuration);
}

// Puts the dataset on the first sheet with one column per condition, the angle of attack sweep
// first and the sideslip sweep after it. Rows where neither angle is zero belong to no sweep and
// are left out.
Workbook sideslip_VLM_workbook(const PageTexts &page, const QString &export_dir,
                               const project::Analysis &analysis, const Json &geometry_CoG,
                               const morvix::Table *data) {
  Workbook book;
  Sheet &s = first_sheet(book, "AeroVLM", page, analysis);
  summary_block(s, page);
  CoG_rows(s, 10, geometry_CoG, analysis);
  // Eight entries are needed: the two angles at 0 and 1, and the six coefficients at 2 to 7 that
  // write_column reads.
  check_rows(data, 8);
  // The sweeps hold pointers into the caller's table, which is const here and outlives them. Each
  // sweep is ordered by its own angle and keeps the rows where the other angle is exactly 0,
  // compared without tolerance.
  std::vector<const morvix::Row *> aoa_sweep, aoy_sweep;
  for (std::size_t i : morvix::sampling::stable_order(*data, 0))
    if ((*data)[i][1] == 0) aoa_sweep.push_back(&(*data)[i]);
  for (std::size_t i : morvix::sampling::stable_order(*data, 1))
    if ((*data)[i][0] == 0) aoy_sweep.push_back(&(*data)[i]);
  // Label k belongs to row 17 + k, so the two null entries keep rows 22 and 23 empty and place CD
  // at row 24. That has to agree with the 24 + k used for the coefficients in write_column.
  const char *labels[] = {"Geometry", "Mach", "CDmin", "aoa", "aos", nullptr, nullptr,
                          "CD",       "CY",   "CL",    "Cl",  "Cm",  "Cn"};
  for (int k = 0; k < 13; ++k)
    if (labels[k]) s.set(17 + k, 1, labels[k]);
  // Column 1 holds the labels and write_column advances before writing, so data starts in column
  // 2. For (aoa, aos) rows (-2, 0), (0, 0), (2, 0) and (0, 5), the first sweep takes columns 2 to
  // 4 and the row at sideslip 5 goes to column 5.
  int column = 1;
  const auto write_column = [&](const morvix::Row &row) {
    ++column;
    s.set(17, column, geometry_and_configuration(analysis));
    s.set(18, column, analysis.VLM_mach);
    s.set(19, column, analysis.VLM_Cdmin);
    s.set(20, column, row[0]);
    s.set(21, column, row[1]);
    for (int k = 0; k < 6; ++k) s.set(24 + k, column, row[2 + static_cast<std::size_t>(k)]);
  };
  for (const morvix::Row *row : aoa_sweep) write_column(*row);
  // The condition at zero and zero already has its column in the first sweep.
  for (const morvix::Row *row : aoy_sweep)
    if ((*row)[0] == 0 && (*row)[1] != 0) write_column(*row);
  listing_sheets(book, analysis);
  // The plot goes in at row 32, below the coefficient rows, which end at row 29. The first sheet
  // is fetched anew because listing_sheets has added sheets since s was taken.
  book.sheets.front().add_image("B32", export_dir, "plot1_CL(CD)_[aos=0].png", 300, 500);
  return book;
}

// Lists the dataset by increasing angle of attack, one column per row. The rows here are narrower
// than in the sideslip case: the angle at 0, then CD, CL and Cm at 1 to 3.
Workbook forward_VLM_workbook(const PageTexts &page, const QString &export_dir,
                              const project::Analysis &analysis, const Json &geometry_CoG,
                              const morvix::Table *data) {
  Workbook book;
  Sheet &s = first_sheet(book, "FrontLimitVLM", page, analysis);
  summary_block(s, page, 6, 7);
  CoG_rows(s, 10, geometry_CoG, analysis);
  check_rows(data, 4);
  const morvix::Table sorted = morvix::sampling::sorted_by(*data, 0);
  // An empty dataset leaves out the row labels as well, so the sheet then shows only the summary
  // lines, the CoG rows and the plot.
  if (!sorted.empty()) {
    // The null entry keeps row 21 empty, which is why the values below jump from row 20 to row 22.
    const char *labels[] = {"Geometry", "Mach", "CDmin", "aoa", nullptr, "CD", "CL", "Cm"};
    for (int k = 0; k < 8; ++k)
      if (labels[k]) s.set(17 + k, 1, labels[k]);
  }
  int column = 1;
  for (const morvix::Row &row : sorted) {
    ++column;
    s.set(17, column, geometry_and_configuration(analysis));
    s.set(18, column, analysis.VLM_mach);
    s.set(19, column, analysis.VLM_Cdmin);
    s.set(20, column, row[0]);
    s.set(22, column, row[1]);
    s.set(23, column, row[2]);
    s.set(24, column, row[3]);
  }
  listing_sheets(book, analysis);
  book.sheets.front().add_image("B32", export_dir, "plot3_Cm(aoa).png", 300, 500);
  return book;
}

// Follows Python's truth rules for a JSON value: zero, null and empty strings, arrays or objects
// are false. A non-empty string is true whatever it says, so the texts "0" and "false" both count
// as true.
bool truthy(const Json &v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return !v.get_ref<const std::string &>().empty();
  if (v.is_array() || v.is_object()) return !v.empty();
  return false;
}

// Takes no dataset: the table comes from vlm::read_custom_results and the further sheets from the
// listing files, one per run. Only the geometry's own CoG is shown, so analysis.CoGs may be short
// here.
Workbook custom_VLM_workbook(const PageTexts &page, const project::Analysis &analysis,
                             const Json &geometry_CoG) {
  Workbook book;
  Sheet &s = first_sheet(book, "CustomVLM", page, analysis);
  s.set("A4", geometry_and_configuration(analysis));
  s.set("A6", "CDmin =");
  s.set("B6", convert_csv_float(analysis.VLM_Cdmin));
  s.set("A7", "Mach =");
  s.set("B7", convert_csv_float(analysis.VLM_mach));
  s.set("A8", "CoG-1 [X, Y, Z](m) =");
  for (std::size_t c = 0; c < 3; ++c)
    s.set(8, 2 + static_cast<int>(c), item(geometry_CoG, c, "geometry's CoG"));
  s.set("A9", "Ground Distance =");
  // The distance is shown only when the VLM_iZsym switch is set. Otherwise the text "NA" is
  // written, which convert_csv_float hands back as text because it is not a number.
  s.set("B9", convert_csv_float(truthy(analysis.VLM_iZsym) ? analysis.VLM_Zsym : Json("NA")));
  const char *angles[] = {"AoA (°)",  "AoS (°)",   "pitch (°)",   "yaw (°)",
                          "roll (°)", "flaps (°)", "airbrake (°)"};
  // The seven angles take columns 2 to 8 and the six coefficients columns 10 to 15, so column 9
  // stays empty as a gap. The value loops below use the same offsets.
  for (int k = 0; k < 7; ++k) s.set(12, 2 + k, angles[k]);
  const char *coefficients[] = {"CD", "CY", "CL", "Cl", "Cm", "Cn"};
  for (int k = 0; k < 6; ++k) s.set(12, 10 + k, coefficients[k]);
  const auto rows = vlm::read_custom_results(analysis);
  int r = 13;
  for (const auto &row : rows) {
    s.set(r, 1, text("run_" + QString::number(row.run)));
    for (int k = 0; k < 7; ++k) s.set(r, 2 + k, row.angles[static_cast<std::size_t>(k)]);
    // The order has to match the coefficients header above, as the values are placed by position
    // alone.
    const double values[] = {row.CD, row.CY, row.CL, row.Cl, row.Cm, row.Cn};
    for (int k = 0; k < 6; ++k) s.set(r, 10 + k, values[k]);
    ++r;
  }
  const QString folder = VLM_folder_of(analysis);
  // A second pass over the same rows, so that the table on the first sheet is complete before any
  // sheet is added and s is not used after that.
  for (const auto &row : rows) {
    Sheet &sheet = book.add_sheet("run_" + QString::number(row.run));
    const QString file = analysis.name + ".run_" + QString::number(row.run);
    // The analysis name becomes part of a file name, so it is checked before the path is joined; a
    // name that is not plain ends the export instead of reading from some other folder.
    if (!safe_path::is_plain_name(file)) throw Error("not a listing name: " + file);
    fill_words(sheet, vlm::read_listing_file(QDir(folder).filePath(file)));
  }
  return book;
}

// --- Run sheets and results columns ---------------------------------------

std::vector<std::shared_ptr<const run::RunRecord>> run_order(const morvix::RunList &runs,
                                                             bool by_aos) {
  // Sorts a copy of the shared pointers, so the caller's list keeps its order. The stable sort
  // leaves runs with equal angles in list order, which gives the same sheet order on every export.
  std::vector<std::shared_ptr<const run::RunRecord>> order(runs.begin(), runs.end());
  std::stable_sort(order.begin(), order.end(), [by_aos](const auto &a, const auto &b) {
    return by_aos ? a->aos < b->aos : a->aoa < b->aoa;
  });
  return order;
}

// The TAB-separated lines of a run's "Results.csv", or nothing without one.
std::optional<std::vector<QStringList>> result_lines(const project::Analysis &analysis, int ID) {
  const QString path =
      safe_path::join(data_dir(), {analysis.parent_project_name, "run_" + QString::number(ID)}) +
      "/Results.csv";
  // A run without the file is an ordinary case and gives nullopt, whereas a file that exists but
  // cannot be opened or read throws. Callers can thus tell a run without results from a failure.
  if (!QFileInfo::exists(path)) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error("the file " + path + " cannot be read: " + file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it could read and reports a failure only through error(), so without
  // this test a partly read file would pass as a complete one.
  if (file.error() != QFileDevice::NoError)
    throw Error("the file " + path + " cannot be read: " + file.errorString());
  std::vector<QStringList> lines;
  for (const QString &line : lines_of(QString::fromUtf8(bytes))) {
    // An empty line becomes an empty field list rather than being skipped, so the index of a line
    // still gives its row in run_sheets.
    lines.push_back(line.isEmpty() ? QStringList() : line.split('\t'));
  }
  return lines;
}

// Run sheets after the first sheet; with `columns`, the second fields of the
// first 16 lines also go to the first sheet, one column per run, and the
// first fields of run 0 label them.
void run_sheets(Workbook &book, const project::Analysis &analysis, const morvix::RunList &runs,
                bool by_aos, bool columns) {
  // From here on k is the position after sorting, not the run's ID. The sheet title uses the ID,
  // while the column on the first sheet uses k.
  const auto order = run_order(runs, by_aos);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const auto lines = result_lines(analysis, order[k]->ID);
    Sheet &sheet = book.add_sheet("run_" + QString::number(order[k]->ID));
    // A run without results still gets its empty sheet, and k still advances, so its column on the
    // first sheet stays blank and the later runs keep their places.
    if (!lines) continue;
    for (std::size_t i = 0; i < lines->size(); ++i) {
      const QStringList &fields = (*lines)[i];
      for (int j = 0; j < fields.size(); ++j) {
        const Json value = convert_csv_float(fields[j]);
        // Line i goes to row i + 16, both here and on the first sheet, so a given quantity has the
        // same row in each.
        sheet.set(static_cast<int>(i) + 16, j + 1, value);
        // Sixteen lines fill rows 16 to 31 of the first sheet and stop just above the plots, which
        // the callers anchor from row 32 on. The run's own sheet still receives every line.
        if (!columns || i >= 16) continue;
        if (j == 1)
          book.sheets.front().set(static_cast<int>(i) + 16, static_cast<int>(k) + 2, value);
        // The labels in column 1 are written once, from the first run in sorted order. The second
        // fields go to column k + 2, so run position 0 uses column 2 and position 3 uses column 5.
        if (j == 0 && k == 0) book.sheets.front().set(static_cast<int>(i) + 16, 1, value);
      }
    }
  }
}

}  // namespace

// Turns text that parses as a number into a number cell and keeps anything else as it is: "0.5"
// becomes 0.5, while "CL" stays text. It does not throw on unparsable text, so a page label
// without a number simply shows its text.
Json convert_csv_float(const QString &csv_value) {
  double value = 0.0;
  if (pytext::parse_float(csv_value, value)) return value;
  return text(csv_value);
}

// Integers become doubles and strings go through the text overload. Other values, such as null,
// booleans and arrays, come back unchanged.
Json convert_csv_float(const Json &csv_value) {
  if (csv_value.is_number()) return csv_value.get<double>();
  if (csv_value.is_string())
    return convert_csv_float(QString::fromStdString(csv_value.get<std::string>()));
  return csv_value;
}

QString result_workbook_path(const QString &export_dir, const project::Analysis &analysis) {
  // The name comes from a project file: one that would leave the folder is refused.
  const QString file = analysis.name + "_results.xlsx";
  if (!safe_path::is_plain_name(file)) throw Error("not a workbook name: " + file);
  return QDir(export_dir).filePath(file);
}

// Needs neither runs nor a CoG, only the page and the plots. The four plots form a two by two grid
// starting at row 13, below the summary, which ends at row 9.
Workbook draft_workbook(const PageTexts &page, const QString &export_dir,
                        const project::Analysis &analysis) {
  Workbook book;
  Sheet &s = first_sheet(book, "Aero", page, analysis);
  summary_block(s, page);
  s.add_image("B13", export_dir, "plot1_CL(CD).png", 300, 500);
  s.add_image("I13", export_dir, "plot1_CL(aoa).png", 300, 500);
  s.add_image("B28", export_dir, "plot1_CD(aoa).png", 300, 500);
  s.add_image("I28", export_dir, "plot1_LD(aoa).png", 300, 500);
  return book;
}

// Returns nullopt for a type that is none of the three, which callers take as nothing to save. The
// dataset may be null for the custom type, which does not use it; the other two throw without it.
std::optional<Workbook> VLM_workbook(const PageTexts &page, const QString &export_dir,
                                     const project::Analysis &analysis, const Json &geometry_CoG,
                                     const morvix::Table *data) {
  if (analysis.type == sideslip_VLM)
    return sideslip_VLM_workbook(page, export_dir, analysis, geometry_CoG, data);
  if (analysis.type == forward_VLM)
    return forward_VLM_workbook(page, export_dir, analysis, geometry_CoG, data);
  if (analysis.type == custom_VLM) return custom_VLM_workbook(page, analysis, geometry_CoG);
  return std::nullopt;
}

// The CoG rows are written before the test for runs, so an analysis without runs still gives a
// workbook with summary and CoG, but with no run sheets or plots.
Workbook NS_workbook(const PageTexts &page, const QString &export_dir,
                     const project::Analysis &analysis, const Json &geometry_CoG,
                     const morvix::RunList &run_list1) {
  Workbook book;
  Sheet &s = first_sheet(book, "Aero", page, analysis);
  summary_block(s, page);
  CoG_rows(s, 10, geometry_CoG, analysis);
  if (run_list1.empty()) return book;
  // Sorted by angle of attack, with the result columns copied to the first sheet. The plots are
  // placed only afterwards, through a newly fetched first sheet.
  run_sheets(book, analysis, run_list1, false, true);
  Sheet &first = book.sheets.front();
  first.add_image("B32", export_dir, "plot1_CL(CD).png", 300, 500);
  first.add_image("I32", export_dir, "plot1_CL(aoa).png", 300, 500);
  first.add_image("B47", export_dir, "plot1_CD(aoa).png", 300, 500);
  first.add_image("I47", export_dir, "plot1_LD(aoa).png", 300, 500);
  first.add_image("B62", export_dir, "plot3_Cm(aoa).png", 300, 500);
  first.add_image("I62", export_dir, "plot3_Cm(CL).png", 300, 500);
  return book;
}

// Has no summary block, so the CoG rows move up to rows 5 to 8. The runs are sorted by sideslip
// angle instead of angle of attack; the result columns still start at row 16.
Workbook Sideslip_workbook(const PageTexts &page, const QString &export_dir,
                           const project::Analysis &analysis, const Json &geometry_CoG,
                           const morvix::RunList &run_list1) {
  Workbook book;
  Sheet &s = first_sheet(book, "Sideslip", page, analysis);
  CoG_rows(s, 5, geometry_CoG, analysis);
  if (run_list1.empty()) return book;
  run_sheets(book, analysis, run_list1, true, true);
  Sheet &first = book.sheets.front();
  first.add_image("B32", export_dir, "plot1_CL(CD).png", 300, 500);
  first.add_image("I32", export_dir, "plot1_CY(aos).png", 300, 500);
  first.add_image("B47", export_dir, "plot1_CD(aos).png", 300, 500);
  first.add_image("I47", export_dir, "plot3_Cn(aos).png", 300, 500);
  first.add_image("I62", export_dir, "plot3_Cl(aos).png", 300, 500);
  return book;
}

namespace {

// Common head of the two derivative workbooks, filling rows 1 to 7. Coordinates go to B7, C7 and
// D7, and a geometry CoG with fewer than three of them throws.
Sheet &derivative_frame(Workbook &book, const QString &title, const PageTexts &page,
                        const project::Analysis &analysis, const Json &geometry_CoG) {
  Sheet &s = first_sheet(book, title, page, analysis);
  s.set("A5", "geometry:");
  s.set("B5", text(analysis.geometry));
  s.set("A6", "config:");
  s.set("B6", text(analysis.configuration));
  s.set("A7", "CoG-1 [X, Y, Z](m) =");
  for (std::size_t c = 0; c < 3; ++c)
    s.set(7, 2 + static_cast<int>(c), item(geometry_CoG, c, "geometry's CoG"));
  return s;
}

// Writes the frame of the command table: headings in row 28 and coefficient names in rows 29 to
// 33. Callers put the values in columns 2 to 6 and must keep the row order dCY, dCL, dCl, dCm,
// dCn.
void command_header(Sheet &s) {
  const char *labels[] = {"commands", "pitch", "yaw", "roll", "flaps", "airbrake"};
  for (int k = 0; k < 6; ++k) s.set(28, 1 + k, labels[k]);
  const char *rows[] = {"dCY", "dCL", "dCl", "dCm", "dCn"};
  for (int k = 0; k < 5; ++k) s.set(29 + k, 1, rows[k]);
}

}  // namespace

// Reads a flat list by fixed position: 0 to 9 for the two angles, 10 to 24 for the three rates, 25
// for the neutral point, 26 for the spiral ratio, and optionally 27 to 51 for the five commands.
// The list must therefore hold at least 27 values.
Workbook stab_deriv_workbook(const PageTexts &page, const QString &,
                             const project::Analysis &analysis, const Json &geometry_CoG,
                             const std::vector<Json> &data) {
  Workbook book;
  Sheet &s = derivative_frame(book, "Stability-derivatives", page, analysis, geometry_CoG);
  // Every read of the list goes through this check, so a short list throws with the position that
  // was wanted instead of reading past the end.
  const auto entry = [&](std::size_t n) {
    if (n >= data.size())
      throw Error("the list of derivatives holds " + QString::number(data.size()) +
                  " values, entry " + QString::number(n) + " is missing");
    return convert_csv_float(data[n]);
  };
  s.set("B11", "Angle of attack variation (α)");
  s.set("C11", "Angle of sideslip variation (ß)");
  // dCY above dCL, although the list holds CL first.
  const std::size_t first_table[5][2] = {{2, 3}, {0, 1}, {4, 5}, {6, 7}, {8, 9}};
  const char *rows[] = {"dCY", "dCL", "dCl", "dCm", "dCn"};
  for (int k = 0; k < 5; ++k) {
    s.set(12 + k, 1, rows[k]);
    for (int c = 0; c < 2; ++c) s.set(12 + k, 2 + c, entry(first_table[k][c]));
  }
  s.set("B18", "roll rate  p");
  s.set("C18", "pitch rate  q");
  s.set("D18", "yaw rate  r");
  // Start of each rate triple, in the row order of the sheet. The list holds CL at 10 to 12 and CY
  // at 13 to 15, so the first two starts are swapped; the dCY row shows entries 13, 14 and 15 for
  // p, q and r.
  const std::size_t rates_first[5] = {13, 10, 16, 19, 22};
  for (int k = 0; k < 5; ++k) {
    s.set(19 + k, 1, rows[k]);
    for (int c = 0; c < 3; ++c)
      s.set(19 + k, 2 + c, entry(rates_first[k] + static_cast<std::size_t>(c)));
  }
  s.set("A25", "Neutral point  Xnp =");
  s.set("B25", entry(25));
  s.set("A26", "Clb Cnr / Clr Cnb =");
  s.set("B26", entry(26));
  // A list of exactly 27 values has no command part and the table is left out. One value more
  // switches it on, and then all 52 are needed: the last cell reads entry 47 + 4 = 51.
  if (data.size() > 27) {
    command_header(s);
    // Five commands per coefficient, again with CL first in the list, so the dCY row starts at 32
    // and the dCL row at 27.
    const std::size_t commands_first[5] = {32, 27, 37, 42, 47};
    for (int k = 0; k < 5; ++k)
      for (int c = 0; c < 5; ++c)
        s.set(29 + k, 2 + c, entry(commands_first[k] + static_cast<std::size_t>(c)));
  }
  return book;
}

// Takes one inner list per coefficient, already in sheet order with CY first, unlike the flat list
// of stab_deriv_workbook. Row k goes straight to sheet row 29 + k, and entries beyond five rows or
// five commands are ignored.
Workbook control_deriv_workbook(const PageTexts &page, const QString &,
                                const project::Analysis &analysis, const Json &geometry_CoG,
                                const std::vector<std::vector<Json>> &data) {
  Workbook book;
  Sheet &s = derivative_frame(book, "Control-derivatives", page, analysis, geometry_CoG);
  if (data.size() < 5) throw Error("the control derivatives need five rows (CY, CL, Cl, Cm, Cn)");
  command_header(s);
  for (std::size_t k = 0; k < 5; ++k) {
    if (data[k].size() < 5)
      throw Error("a row of control derivatives has fewer than five commands");
    for (std::size_t c = 0; c < 5; ++c)
      s.set(29 + static_cast<int>(k), 2 + static_cast<int>(c), convert_csv_float(data[k][c]));
  }
  return book;
}

// Writes one table row per run in the order of the list, while the run sheets that follow are
// sorted by angle of attack, so the two orders may differ.
Workbook custom_workbook(const PageTexts &page, const QString &, const project::Analysis &analysis,
                         const morvix::RunList &run_list1) {
  Workbook book;
  Sheet &s = first_sheet(book, "Aero", page, analysis);
  // Any symmetry other than "3D" gets the shorter table, which leaves out the sideslip and roll
  // angles and the lateral forces and moments.
  const bool full = analysis.symmetry == "3D";
  const std::vector<const char *> full_headers = {"ID",
                                                  "Configuration",
                                                  "Velocity(m/s)",
                                                  "AoA(°)",
                                                  "AoS(°)",
                                                  "AoR(°)",
                                                  "Ground dist.(m)",
                                                  "density(kg/m3)",
                                                  "kin. visocsity(m2/s)",
                                                  "CD",
                                                  "CY",
                                                  "CL",
                                                  "Cl",
                                                  "Cm",
                                                  "Cn",
                                                  "Drag(N)",
                                                  "Sideforce(N)",
                                                  "Lift(N)",
                                                  "Rolling_moment(N.m)",
                                                  "Pitching_moment(N.m)",
                                                  "Yawing_moment(N.m)"};
  const std::vector<const char *> half_headers = {"ID",
                                                  "Configuration",
                                                  "Velocity(m/s)",
                                                  "AoA(°)",
                                                  "Ground dist.(m)",
                                                  "density(kg/m3)",
                                                  "kin. visocsity(m2/s)",
                                                  "CD",
                                                  "CL",
                                                  "Cm",
                                                  "Drag(N)",
                                                  "Lift(N)",
                                                  "Pitching_moment(N.m)"};
  // Headers and values are matched by position only: 21 entries in the full table, 13 in the half
  // one. A column added to a header list needs its value at the same place in the matching list
  // below.
  const auto &headers = full ? full_headers : half_headers;
  for (std::size_t c = 0; c < headers.size(); ++c) s.set(5, static_cast<int>(c) + 1, headers[c]);
  int r = 6;
  for (const auto &run : run_list1) {
    // A run without ground effect shows "NA" instead of its stored height.
    const Json ground = run->ground_effect_mode ? Json(run->ground_effect_height) : Json("NA");
    std::vector<Json> values;
    if (full) {
      values = {text("run_" + QString::number(run->ID)),
                text(run->configuration),
                run->velocity,
                run->aoa,
                run->aos,
                run->aor,
                ground,
                run->density,
                run->viscosity,
                run->CD,
                run->CY,
                run->CL,
                run->Cml,
                run->Cmm,
                run->Cmn,
                run->total_drag,
                run->total_sideforce,
                run->total_lift,
                run->total_rollmoment,
                run->total_pitchmoment,
                run->total_yawmoment};
    } else {
      values = {text("run_" + QString::number(run->ID)),
                text(run->configuration),
                run->velocity,
                run->aoa,
                ground,
                run->density,
                run->viscosity,
                run->CD,
                run->CL,
                run->Cmm,
                run->total_drag,
                run->total_lift,
                run->total_pitchmoment};
    }
    for (std::size_t c = 0; c < values.size(); ++c) s.set(r, static_cast<int>(c) + 1, values[c]);
    ++r;
  }
  // The columns flag is false because result columns would start at row 16 of the first sheet,
  // inside this table: its runs start at row 6, so the eleventh run is already in row 16.
  run_sheets(book, analysis, run_list1, false, false);
  return book;
}

// Builds the sheet on its own and inserts it as the last step, so an error on the way leaves the
// workbook as it was. It needs an existing first sheet, because it takes the second place.
void add_power_analysis_sheet(Workbook &workbook, const PageTexts &page, const QString &export_dir,
                              const project::Analysis &analysis) {
  log_debug("serialization: appending .xlsx file with power calculations for " +
            analysis.parent_project_name + "/" + analysis.name);
  if (workbook.sheets.empty()) throw Error("the workbook has no summary sheet to follow");
  Sheet s("power_analysis");
  // For labels that must hold a number: mass and altitude end the export with an error when the
  // page shows anything else. The result labels further down use convert_csv_float instead and may
  // show text.
  const auto strict = [&](const char *label) {
    double value = 0.0;
    const QString shown = page(label);
    if (!pytext::parse_float(shown, value))
      throw Error(QString("the page's ") + label + " shows no number: \"" + shown + "\"");
    return value;
  };
  s.set("B2", text("Flying mass (" + page("massComboBox_26") + ") ="));
  s.set("D2", strict("massParamLabel"));
  s.set("B3", text("Altitude (" + page("altitudeComboBox_27") + ") ="));
  s.set("D3", strict("altitudeParamLabel"));
  s.set("G2", "Propulsion sources:");
  s.set("G3", text(page("powerParamLabel")));
  // Unlike strict, it skips the cell and its unit when the label holds no number, so a source
  // without a speed shows only its name.
  const auto speed = [&](int row, const char *label) {
    double value = 0.0;
    if (!pytext::parse_float(page(label), value)) return;
    s.set(row, 9, value);
    s.set(row, 10, "RPM");
  };
  speed(3, "powerthrottleParamLabel");
  s.set("G4", text(page("powerParamLabel2")));
  speed(4, "powerthrottleParamLabel2");
  s.set("B6", "Results for unpowered flight :", Font::bold);
  s.set("B8", "CL_max (stall)");
  s.set("B9", "dCL / dCD < 1 (prel. stall)");
  s.set("B10", "min. power (max. endurance)");
  s.set("B11", "[L/D]max (max. range)");
  // Each entry is one result column. Its four labels follow the row captions in B8 to B11, so
  // their order within an entry matters.
  const struct {
    int column;
    QString caption;
    const char *labels[4];
  } columns[] = {
      {5,
       "Angle of Attack (°)",
       {"clmaParamLabel", "dczdcParamLabel", "label_4", "LDmaParamLabel"}},
      {6,
       "Velocity (TAS) (" + page("veloComboBox") + ")",
       {"clmaParamLabel_2", "label_93", "label_6", "label_88"}},
      {7,
       "Altitude change rate (" + page("altComboBox") + ")",
       {"clmaParamLabel_3", "label_103", "label_7", "label_82"}},
  };
  // The column heading goes to row 7 and the four values to rows 8 to 11, in columns 5 to 7.
  for (const auto &c : columns) {
    s.set(7, c.column, text(c.caption));
    for (int k = 0; k < 4; ++k) s.set(8 + k, c.column, convert_csv_float(page(c.labels[k])));
  }
  // The powered results and their plots appear only when power_models is a non-empty array; null
  // or another type counts as no models.
  if (analysis.power_models.is_array() && !analysis.power_models.empty()) {
    s.set("B13", "Results for powered flight :", Font::bold);
    s.set("B14", text("Best rate of climb (Vz_max) (" + page("vzmaxLabelComboBox") + ")"));
    s.set("B15", text("Best climb velocity (Vy) (" + page("vyComboBox") + ")"));
    s.set("B16", text("Best angle of climb (γ) (" + page("brComboBox") + ")"));
    s.set("B17", text("Maximum velocity (Vmax) (" + page("mavComboBox") + ")"));
    const char *values[] = {"vzmaxParamLabel", "vyParamLabel", "brParamLabel", "mavParamLabel"};
    for (int k = 0; k < 4; ++k) s.set(14 + k, 5, convert_csv_float(page(values[k])));
    // Plot k goes to anchor k, so plot2_0.png lands at B20 and plot2_3.png at L44.
    const char *anchors[] = {"B20", "B44", "L20", "L44"};
    for (int k = 0; k < 4; ++k)
      s.add_image(anchors[k], export_dir, "plot2_" + QString::number(k) + ".png", 450, 750);
  }
  // Inserting at begin() + 1 puts the sheet right after the summary and moves run or listing
  // sheets back by one. References to sheets taken earlier must not be used after this.
  workbook.sheets.insert(workbook.sheets.begin() + 1, std::move(s));
}

namespace {
// The file name is checked here, when the book is already built, but before anything is written.
void save_result(const Workbook &book, const QString &export_dir,
                 const project::Analysis &analysis) {
  xlsx::save(book, result_workbook_path(export_dir, analysis));
}
}  // namespace

// Like the other create_ functions, this saves the builder's workbook as it is; the power sheet is
// added only by export_result_workbook.
void create_draft_xlsx_file(const PageTexts &page, const QString &export_dir,
                            const project::Analysis &analysis) {
  save_result(draft_workbook(page, export_dir, analysis), export_dir, analysis);
}
void create_VLM_xlsx_file(const PageTexts &page, const QString &export_dir,
                          const project::Analysis &analysis, const Json &geometry_CoG,
                          const morvix::Table *data) {
  // An analysis type that VLM_workbook does not know writes no file and raises no error.
  if (auto book = VLM_workbook(page, export_dir, analysis, geometry_CoG, data))
    save_result(*book, export_dir, analysis);
}
void create_NS_xlsx_file(const PageTexts &page, const QString &export_dir,
                         const project::Analysis &analysis, const Json &geometry_CoG,
                         const morvix::RunList &run_list1) {
  save_result(NS_workbook(page, export_dir, analysis, geometry_CoG, run_list1), export_dir,
              analysis);
}
void create_Sideslip_xlsx_file(const PageTexts &page, const QString &export_dir,
                               const project::Analysis &analysis, const Json &geometry_CoG,
                               const morvix::RunList &run_list1) {
  save_result(Sideslip_workbook(page, export_dir, analysis, geometry_CoG, run_list1), export_dir,
              analysis);
}
void create_stab_deriv_xlsx_file(const PageTexts &page, const QString &export_dir,
                                 const project::Analysis &analysis, const Json &geometry_CoG,
                                 const std::vector<Json> &data) {
  save_result(stab_deriv_workbook(page, export_dir, analysis, geometry_CoG, data), export_dir,
              analysis);
}
void create_control_deriv_xlsx_file(const PageTexts &page, const QString &export_dir,
                                    const project::Analysis &analysis, const Json &geometry_CoG,
                                    const std::vector<std::vector<Json>> &data) {
  save_result(control_deriv_workbook(page, export_dir, analysis, geometry_CoG, data), export_dir,
              analysis);
}
void create_custom_xlsx_file(const PageTexts &page, const QString &export_dir,
                             const project::Analysis &analysis, const morvix::RunList &run_list1) {
  save_result(custom_workbook(page, export_dir, analysis, run_list1), export_dir, analysis);
}

// Returns true once the workbook is saved and false when nothing was written, either because the
// type is unknown or because a needed geometry CoG is absent. Other problems, such as absent
// derivatives, are thrown.
bool export_result_workbook(const PageTexts &page, const QString &export_dir,
                            const project::Analysis &analysis, const ResultExport &inputs) {
  const QString &type = analysis.type;
  std::optional<Workbook> book;
  // These three types have no CoG rows, so they can be exported without a geometry. A new type
  // counts as needing one unless it is added here.
  const bool needs_geometry = type != "Draft" && type != "Custom" && type != "VTOL";
  if (needs_geometry && !inputs.geometry_CoG) return false;
  // The empty array stands in only for the types that never read the CoG; the others have returned
  // above if it was absent.
  const Json CoG = inputs.geometry_CoG.value_or(Json::array());
  if (type == "Aerodynamics" || type == "Aerodynamics-with-Reynolds-correction") {
    book = NS_workbook(page, export_dir, analysis, CoG, inputs.finished_runs);
  } else if (type == "Sideslip") {
    book = Sideslip_workbook(page, export_dir, analysis, CoG, inputs.finished_runs);
  } else if (type == "Draft") {
    book = draft_workbook(page, export_dir, analysis);
  } else if (type == "Custom" || type == "VTOL") {
    book = custom_workbook(page, export_dir, analysis, inputs.finished_runs);
  } else if (type == sideslip_VLM || type == forward_VLM || type == custom_VLM) {
    book = VLM_workbook(page, export_dir, analysis, CoG, inputs.VLM_data);
  } else if (type == "Stability derivatives" || type == "Stability derivatives (static)" ||
             type == "Stability and control derivatives (VLM)" ||
             type == "Stability and control derivatives (static, VLM)" ||
             type == "Stability derivatives (static, VLM)") {
    if (!inputs.derivatives) throw Error("the page has no stability derivatives to export");
    book = stab_deriv_workbook(page, export_dir, analysis, CoG, *inputs.derivatives);
  } else if (type == "Control derivatives") {
    if (!inputs.control_derivatives) throw Error("the page has no control derivatives to export");
    book = control_deriv_workbook(page, export_dir, analysis, CoG, *inputs.control_derivatives);
  }
  // Still empty when no branch matched the type.
  if (!book) return false;
  // Done before saving so that the sheet is part of the file. With a positive mass the page must
  // show numeric mass and altitude, or the export throws and saves nothing. A mass of zero skips
  // the sheet.
  if (analysis.mass > 0.0) add_power_analysis_sheet(*book, page, export_dir, analysis);
  save_result(*book, export_dir, analysis);
  return true;
}

// Keeps the values as text and in order, since stab_deriv_workbook finds them by position and
// turns them into numbers itself. Empty entries must stay in the list, or the later ones would
// shift to wrong cells.
std::vector<Json> derivative_values(const QStringList &values) {
  std::vector<Json> out;
  out.reserve(static_cast<std::size_t>(values.size()));
  for (const QString &v : values) out.push_back(text(v));
  return out;
}

}  // namespace serialization
