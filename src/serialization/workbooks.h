#pragma once
// The result workbooks of the analysis page's export: one writer per kind of
// analysis, and the power-analysis sheet.  A writer builds the workbook in
// memory; the export composes the writer's workbook and, for an aircraft with
// a flying mass, the "power_analysis" sheet, and writes the file once, as
// "<analysis name>_results.xlsx" in the export folder.  Every failure (a
// missing image, an unreadable listing, a label that should show a number,
// a file that cannot be written) is thrown as serialization::Error before the
// file is touched, so an earlier workbook stays as it was.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "morvix/morvix.h"
#include "serialization/serialization.h"
#include "serialization/workbook_model.h"

namespace project {
class Analysis;
}

namespace serialization {

// The current text of a label or unit selector of the analysis page, by its
// object name ("warningLabel", "cdminParamLabel", "massComboBox_26", ...).
using PageTexts = std::function<QString(const QString &object_name)>;

// A number where the text, blanks at either end ignored, reads as a decimal
// number (Python's float()), else the text unchanged; a number stays a number.
Json convert_csv_float(const QString &csv_value);
Json convert_csv_float(const Json &csv_value);

// The workbook's file: "<analysis name>_results.xlsx" in `export_dir`; throws
// serialization::Error for a name that would leave the folder.
QString result_workbook_path(const QString &export_dir, const project::Analysis &analysis);

// --- Writers: the workbook of each analysis type, in memory -----------------
// `geometry_CoG` is X, Y, Z (numbers or "NA").  A writer reads the plot images
// it places from `export_dir` and the listings and "Results.csv" files below
// the data directory.

// "Draft": sheet "Aero".
xlsx::Workbook draft_workbook(const PageTexts &page, const QString &export_dir,
                              const project::Analysis &analysis);
// "Aerodynamics-and-sideslip" ("AeroVLM"), "Forward long. stab. limit (VLM)"
// ("FrontLimitVLM"), "Custom (VLM)" ("CustomVLM"); nothing for any other type.
// `data` is the dataset's raw rows, needed by the first two: (aoa, aoy, CD, CY,
// CL, Cl, Cm, Cn) or (aoa, CD, CL, Cm).
std::optional<xlsx::Workbook> VLM_workbook(const PageTexts &page, const QString &export_dir,
                                           const project::Analysis &analysis,
                                           const Json &geometry_CoG,
                                           const morvix::Table *data = nullptr);
// "Aerodynamics", "Aerodynamics-with-Reynolds-correction": sheet "Aero".
xlsx::Workbook NS_workbook(const PageTexts &page, const QString &export_dir,
                           const project::Analysis &analysis, const Json &geometry_CoG,
                           const morvix::RunList &run_list1);
// "Sideslip": sheet "Sideslip".
xlsx::Workbook Sideslip_workbook(const PageTexts &page, const QString &export_dir,
                                 const project::Analysis &analysis, const Json &geometry_CoG,
                                 const morvix::RunList &run_list1);
// The stability-derivative types: sheet "Stability-derivatives" from a list of
// 27 or 52 values (numbers or texts).
xlsx::Workbook stab_deriv_workbook(const PageTexts &page, const QString &export_dir,
                                   const project::Analysis &analysis, const Json &geometry_CoG,
                                   const std::vector<Json> &data);
// "Control derivatives": the same layout, sheet "Control-derivatives", with the
// command table filled from the five rows (CY, CL, Cl, Cm, Cn) of five columns
// (pitch, yaw, roll, flaps, airbrake).
xlsx::Workbook control_deriv_workbook(const PageTexts &page, const QString &export_dir,
                                      const project::Analysis &analysis, const Json &geometry_CoG,
                                      const std::vector<std::vector<Json>> &data);
// "Custom", "VTOL": sheet "Aero" with one row per run.
xlsx::Workbook custom_workbook(const PageTexts &page, const QString &export_dir,
                               const project::Analysis &analysis, const morvix::RunList &run_list1);

// Inserts the sheet "power_analysis" as the second sheet of `workbook`, with
// the power-plot images "plot2_0.png" to "plot2_3.png" of `export_dir` when
// the analysis has power models.
void add_power_analysis_sheet(xlsx::Workbook &workbook, const PageTexts &page,
                              const QString &export_dir, const project::Analysis &analysis);

// --- Entry points ---------------------------------------------------------
// Each writes its workbook on its own (without the power-analysis sheet).
void create_draft_xlsx_file(const PageTexts &page, const QString &export_dir,
                            const project::Analysis &analysis);
void create_VLM_xlsx_file(const PageTexts &page, const QString &export_dir,
                          const project::Analysis &analysis, const Json &geometry_CoG,
                          const morvix::Table *data = nullptr);
void create_NS_xlsx_file(const PageTexts &page, const QString &export_dir,
                         const project::Analysis &analysis, const Json &geometry_CoG,
                         const morvix::RunList &run_list1);
void create_Sideslip_xlsx_file(const PageTexts &page, const QString &export_dir,
                               const project::Analysis &analysis, const Json &geometry_CoG,
                               const morvix::RunList &run_list1);
void create_stab_deriv_xlsx_file(const PageTexts &page, const QString &export_dir,
                                 const project::Analysis &analysis, const Json &geometry_CoG,
                                 const std::vector<Json> &data);
void create_control_deriv_xlsx_file(const PageTexts &page, const QString &export_dir,
                                    const project::Analysis &analysis, const Json &geometry_CoG,
                                    const std::vector<std::vector<Json>> &data);
void create_custom_xlsx_file(const PageTexts &page, const QString &export_dir,
                             const project::Analysis &analysis, const morvix::RunList &run_list1);

// What the export hands over besides the page and the folder.
struct ResultExport {
  // The centre of gravity of the analysis's geometry; none when the project
  // has no geometry of that name (the types that need one then get no file).
  std::optional<Json> geometry_CoG;
  // The analysis's finished runs, in the order of the run list.
  morvix::RunList finished_runs;
  // The page's dataset: the raw rows of a vortex-lattice polar, a list of
  // stability derivatives, or the control-derivative rows.
  const morvix::Table *VLM_data = nullptr;
  std::optional<std::vector<Json>> derivatives;
  std::optional<std::vector<std::vector<Json>>> control_derivatives;
};

// The whole export: the writer of the analysis's type and, when the analysis
// has a flying mass above 0, the power-analysis sheet, written in one save.
// Returns false when the type has no workbook (or lacks what its writer
// needs, such as the geometry); nothing is written then.
bool export_result_workbook(const PageTexts &page, const QString &export_dir,
                            const project::Analysis &analysis, const ResultExport &inputs);

// The stability-derivative listing's values as the writers take them.
std::vector<Json> derivative_values(const QStringList &values);

}  // namespace serialization
