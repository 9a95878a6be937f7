#pragma once
// Flight performance of an analysis from its polar: gliding speeds, power
// required and available, best climb, maximum level speed, and the texts of the
// results tab's value labels.  The analysis page applies what these functions
// return to its widgets; nothing here touches a widget.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Journex.h"
#include "core/Json.h"

namespace project {
class Analysis;
class Project;
}  // namespace project
namespace model {
class Model;
}
namespace morvix {
class AeroDataSet;
}

namespace analyses {

// The component's logger, named "analyses".
journex::Logger &logger();

// (true airspeed, sink rate) in m/s, each member a number or "NA".
using SpeedPair = std::pair<Json, Json>;
inline SpeedPair NA_pair() {
  return {Json("NA"), Json("NA")};
}

// The page attributes written by the update and read by the speed labels.
struct GlidingPoints {
  SpeedPair vstall = NA_pair();
  SpeedPair vmaxe = NA_pair();
  SpeedPair vps = NA_pair();
};

// The four choices of the power plot, in their order.
const QStringList &power_plot_choices();
// The choice selected from the settings default_unit_power and default_unit_velocity.
QString default_power_plot_choice(const Json &settings_dictionary);

// The texts of powerParamLabel, powerthrottleParamLabel, powerPercentLabel,
// powerParamLabel2, powerthrottleParamLabel2, powerPercentLabel_2.
std::array<QString, 6> power_model_summary(const Json &power_models);

// What the page shows after an update.
struct AdditionalResults {
  std::array<QString, 6> power_summary;
  bool fe_frame = false;
  bool power_plot_frame = false;
  bool pe_frame = false;
  bool rpm_warning = false;
  int group_box_max_height = 116;
  int tab_max_height = 1956;
  bool gliding_labels = false;  // rewrite the speed and sink-rate labels
  bool power_results = false;   // refill and redraw the power plot, rewrite the climb labels
  QString power_plot_choice;    // current text of the power-plot box, when power_results
  // Failures met, each also logged; the values concerned read "NA".
  QStringList errors;
};

// What the update reads of the program's lists.
struct Environment {
  const std::vector<std::shared_ptr<project::Project>> *project_list = nullptr;
  const std::vector<std::shared_ptr<model::Model>> *model_list = nullptr;
  const Json *settings_dictionary = nullptr;
};
// The program's own lists (app()).
Environment program_environment();

// Computes the performance results of `analysis` from `dataset` (may be null)
// into the analysis's result fields and `points`.  Never throws: a failure is
// logged, noted in `errors`, and the results it concerns read "NA" (or 0).
AdditionalResults additional_results_update(project::Analysis &analysis,
                                            const morvix::AeroDataSet *dataset,
                                            GlidingPoints &points, const Environment &env);

// From power_needed and power_avail of the analysis (power_needed not empty):
// Vy, Vzmax and climb_angle from the resampled excess power.  Throws when the
// excess curve cannot be resampled (fewer than two points).
void best_climb(project::Analysis &analysis);
// Vmax where the available-power line falls below the required one; left
// unchanged when the available power never exceeds the required power, 0 when
// there is no crossing.  Throws on unreadable entries.
void max_level_speed(project::Analysis &analysis);

// Reference area (m²) of the analysis: the draft wing area of a "Draft"
// analysis, else its project's reference_surface_area; none when unknown.
std::optional<double> reference_area(
    const project::Analysis &analysis,
    const std::vector<std::shared_ptr<project::Project>> &projects);

// --- Value labels --------------------------------------------------------------

// convert_V: clmaParamLabel_2, label_88, label_93, label_6, label_4.
struct SpeedLabels {
  QString stall, max_eff, preliminary_stall, min_power, min_power_aoa;
};
// None for an empty unit (the labels keep their texts).
std::optional<SpeedLabels> speed_labels(const GlidingPoints &points,
                                        const project::Analysis &analysis, const QString &unit);

// convert_Vz: clmaParamLabel_3, label_82, label_103, and label_7 (none: keep its text).
struct SinkRateLabels {
  QString stall, max_eff, preliminary_stall;
  std::optional<QString> min_power;
};
std::optional<SinkRateLabels> sink_rate_labels(
    const GlidingPoints &points, const project::Analysis &analysis,
    const morvix::AeroDataSet *dataset,
    const std::vector<std::shared_ptr<project::Project>> &projects, const QString &unit);

// convert_mass: none for an empty unit; "NA" when the mass is zero (then the
// altitude and power-model labels read "NA" as well).
std::optional<QString> mass_label(double mass_kg, const QString &unit);
// convert_altitude: none for an empty unit or when the mass label reads "NA".
std::optional<QString> altitude_label(double altitude_m, const QString &unit,
                                      const QString &mass_label_text);
// convert_vy, convert_vzmax, convert_vmax: "NA" for a zero value or an empty unit.
QString speed_result_label(const Json &value_m_s, const QString &unit);
// convert_climb_angle: units "°" and "%"; "NA" otherwise or for a zero angle.
QString climb_angle_label(const Json &angle_deg, const QString &unit);

// The triple of least required power (earliest among equals); none when empty.
std::optional<std::array<double, 3>> min_power_point(const Json &power_needed);

}  // namespace analyses
