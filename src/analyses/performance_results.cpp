/*
 * Turns the polar, mass, altitude and power models of an analysis into required and available
 * power, gliding speeds, best climb and top level speed, then formats them as label texts.
 * additional_results_update leads: it fills power_needed and the gliding points, sums the models
 * into power_avail, and then calls best_climb and max_level_speed, which compare the two tables.
 * The label functions read those results afterwards and convert them from m/s, m, kg or degrees to
 * the chosen unit. Between the two halves a missing result travels as 0 or "NA", which the labels
 * show as "NA".
 */
#include "analyses/performance_results.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/AppState.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/dorlent.h"
#include "morvix/AeroDataSet.h"
#include "morvix/PowerModelDataSet.h"
#include "morvix/morvix.h"

namespace analyses {

// The static is set up on the first call and shared by later ones, so no logger exists before
// something is logged.
journex::Logger &logger() {
  static journex::Logger l = journex::Journexiguration::initialize_logger("analyses");
  return l;
}

namespace {

// Text such as "NA" gives false here, so the callers test for a number as well.
bool is_zero(const Json &value) {
  return value.is_number() && value.get<double>() == 0.0;
}

// An absent key, a value that is not text and settings that are not an object all give an empty
// string, so a comparison with a unit name simply fails.
QString setting_text(const Json &settings, const char *key) {
  if (!settings.is_object()) return {};
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

// Keeps the log and the error list in step: the text reaches both in one call.
void note_error(AdditionalResults &out, const QString &what) {
  logger()->error(what.toStdString());
  out.errors << what;
}

Json table_to_json(const morvix::Table &table) {
  Json list = Json::array();
  for (const auto &row : table) list.push_back(row);
  return list;
}

// The conversion to double throws on text, so callers that may meet unreadable rows run inside a
// try block.
morvix::Table json_to_table(const Json &list) {
  morvix::Table table;
  for (const auto &row : list) {
    morvix::Row r;
    for (const auto &v : row) r.push_back(v.get<double>());
    table.push_back(std::move(r));
  }
  return table;
}

// The rows sorted by airspeed (column 1), stable.
morvix::Table sorted_by_speed(const Json &power_needed) {
  // Each row is (angle of attack, airspeed, power), so the callers interpolate column 2 over
  // column 1.
  morvix::Table rows = json_to_table(power_needed);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const morvix::Row &a, const morvix::Row &b) { return a.at(1) < b.at(1); });
  return rows;
}

// Serves airspeeds and sink rates alike, as both are held in m/s; the result has two decimals.
QString speed_text(const Json &value, const QString &unit) {
  if (morvix::is_NA(value) || !value.is_number()) return "NA";
  return dorlent::float_to_string(
      dorlent::velocity_unit_conversion(value.get<double>(), "m/s", unit), 2);
}

}  // namespace

// Subtracts required from available power at each speed and takes the peak of that curve. The mass
// must not be 0, as it divides below; additional_results_update returns early in that case.
void best_climb(project::Analysis &analysis) {
  const morvix::Table sorted = sorted_by_speed(analysis.power_needed);
  // front() needs at least one row, which is why power_needed must not be empty.
  const double lowest = sorted.front().at(1);
  morvix::Table excess;
  for (const auto &entry : analysis.power_avail) {
    const double v = entry.at(0).get<double>();
    // Below the slowest required-power point there is nothing to interpolate between, so these
    // speeds are left out.
    if (v < lowest) continue;
    const double pr = morvix::find_value_by_linear_interpolation(sorted, 1, 2, v);
    excess.push_back({v, entry.at(1).get<double>() - pr});
  }
  // The input steps are whole m/s; resampling lets the peak fall between two of them.
  const morvix::Table resampled = morvix::interpolate_n_points(excess, 1000);
  // Starting at 0 means only a positive excess counts. If power never exceeds the need, Vy, Vzmax
  // and the angle all end at 0.
  double maximum = 0.0;
  analysis.Vy = 0;
  for (const auto &point : resampled) {
    if (point.at(1) > maximum) {
      maximum = point.at(1);
      analysis.Vy = point.at(0);
    }
  }
  if (maximum == 0.0) {
    analysis.Vzmax = 0;
    analysis.climb_angle = 0;
  } else {
    // Excess power is in kW, hence the factor 1000; dividing by the weight gives the climb rate.
    // For example 20 kW at 1000 kg gives 20000 / 1000 / 9.81 = 2.04 m/s.
    analysis.Vzmax = maximum * 1000.0 / analysis.mass / 9.81;
    analysis.climb_angle =
        morvix::climb_angle(analysis.Vy.get<double>(), analysis.Vzmax.get<double>());
  }
}

// Walks up the speeds to the first place where available power, having once been above the
// required power, drops below it, then intersects the two straight segments there.
void max_level_speed(project::Analysis &analysis) {
  const morvix::Table sorted = sorted_by_speed(analysis.power_needed);
  const double lowest = sorted.front().at(1);
  struct Triple {
    double v, pa, pr;
  };
  std::vector<Triple> triples;
  for (const auto &entry : analysis.power_avail) {
    const double v = entry.at(0).get<double>();
    if (v < lowest) continue;
    triples.push_back({v, entry.at(1).get<double>(),
                       morvix::find_value_by_linear_interpolation(sorted, 1, 2, v)});
  }
  std::size_t k = 0;
  bool found = false;
  for (const auto &t : triples) {
    // A deficit at low speed must not count as the crossing, so the search for one starts only
    // after a surplus was seen. Equal powers neither start nor end it.
    if (t.pa > t.pr) found = true;
    if (found && t.pa < t.pr) break;
    // After the loop k is the index of the first deficit after a surplus, or the number of triples
    // if there is none.
    ++k;
  }
  if (!found || k == 0) return;  // available power never above required: Vmax kept
  if (k >= triples.size()) {     // still above at the last speed kept
    analysis.Vmax = 0;
    return;
  }
  // The crossing lies between p, the last point before the deficit, and q, the first one in it.
  const Triple &p = triples[k - 1];
  const Triple &q = triples[k];
  // Both curves become lines a*v + b through p and q. With available power 50 then 49 and required
  // power 48 then 51 at 60 and 61 m/s, a1 = -1, a2 = 3, b1 = 110, b2 = -132, and the speed is
  // -(242) / (-4) = 60.5.
  const double a1 = (q.pa - p.pa) / (q.v - p.v);
  const double a2 = (q.pr - p.pr) / (q.v - p.v);
  const double b1 = p.pa - a1 * p.v;
  const double b2 = p.pr - a2 * p.v;
  const double vmax = -(b1 - b2) / (a1 - a2);
  // A division by zero gives an infinity or NaN, which is stored as 0 and so shown as "NA".
  analysis.Vmax = std::isfinite(vmax) ? Json(vmax) : Json(0);
}

const QStringList &power_plot_choices() {
  // The order matters: default_power_plot_choice computes an index into this list, HP before kW
  // and m/s before kn within each.
  static const QStringList choices{
      "Power (HP) / Velocity TAS (m/s)", "Power (HP) / Velocity TAS (kn)",
      "Power (kW) / Velocity TAS (m/s)", "Power (kW) / Velocity TAS (kn)"};
  return choices;
}

QString default_power_plot_choice(const Json &settings_dictionary) {
  // Any power unit but "HP" counts as kW and any speed unit but "kn" as m/s. With kW and kn the
  // index is 2 + 1 = 3, the last choice; with no settings it is 2.
  const bool hp = setting_text(settings_dictionary, "default_unit_power") == "HP";
  const bool kn = setting_text(settings_dictionary, "default_unit_velocity") == "kn";
  return power_plot_choices().at((hp ? 0 : 2) + (kn ? 1 : 0));
}

// Two models at most fit the six labels. From three on, only their number is shown, and an empty
// or non-array value leaves the starting "NA".
std::array<QString, 6> power_model_summary(const Json &power_models) {
  std::array<QString, 6> labels{"NA", " ", " ", " ", " ", " "};
  const std::size_t n = power_models.is_array() ? power_models.size() : 0;
  auto name = [&](std::size_t i) {
    const Json &entry = power_models.at(i).at(0);
    return entry.is_string() ? QString::fromStdString(entry.get<std::string>()) : QString("NA");
  };
  auto speed = [&](std::size_t i) { return dorlent::float_to_string(power_models.at(i).at(1), 2); };
  try {
    if (n == 1 || n == 2) {
      labels[0] = name(0);
      labels[1] = speed(0);
      labels[2] = "RPM";
    }
    if (n == 2) {
      labels[3] = name(1);
      labels[4] = speed(1);
      labels[5] = "RPM";
    }
    if (n >= 3) labels[0] = QString::number(n) + " models applied";
  } catch (const std::exception &e) {
    logger()->error("Error : unreadable power model entry : {}", e.what());
    // An unreadable second entry may fail after the first was written, so all six texts are put
    // back.
    labels = {"NA", " ", " ", " ", " ", " "};
  }
  return labels;
}

// The result points at the program's own lists and copies nothing, so later changes to them show
// through it.
Environment program_environment() {
  AppState &state = app();
  return {&state.project_list, &state.model_list, &state.settings_dictionary};
}

std::optional<double> reference_area(
    const project::Analysis &analysis,
    const std::vector<std::shared_ptr<project::Project>> &projects) {
  if (analysis.type == "Draft") {
    // A draft never falls back on a project's area: without a number here there is none.
    if (analysis.draft_wing_area.is_number()) return analysis.draft_wing_area.get<double>();
    return std::nullopt;
  }
  for (const auto &project : projects) {
    // The first project with the matching name decides. If its area is not a number, the search
    // ends there with no area.
    if (project && project->name == analysis.parent_project_name) {
      if (project->reference_surface_area.is_number())
        return project->reference_surface_area.get<double>();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Works in stages, each with its own error handling, so that a failure in one still lets the later
// ones run. The flags in the result start false and are raised as the stages are reached.
AdditionalResults additional_results_update(project::Analysis &analysis,
                                            const morvix::AeroDataSet *dataset,
                                            GlidingPoints &points, const Environment &env) {
  // These lasting empty objects let the references below bind to something when a list is null,
  // without a copy.
  static const std::vector<std::shared_ptr<project::Project>> no_projects;
  static const std::vector<std::shared_ptr<model::Model>> no_models;
  static const Json no_settings = Json::object();
  const auto &projects = env.project_list ? *env.project_list : no_projects;
  const auto &models = env.model_list ? *env.model_list : no_models;
  const Json &settings = env.settings_dictionary ? *env.settings_dictionary : no_settings;

  AdditionalResults out;
  // Filled before the mass test, so the model names appear even for an analysis without a mass.
  out.power_summary = power_model_summary(analysis.power_models);
  // A mass of 0 means the options were not set; no result can be computed, and the frames stay
  // off.
  if (analysis.mass == 0.0) return out;
  out.fe_frame = true;
  out.group_box_max_height = 324;
  out.tab_max_height = 2164;

  // Only drafts and these types get gliding speeds and required power from the polar.
  static const QStringList polar_types{"Aerodynamics-and-sideslip", "Aerodynamics",
                                       "Aerodynamics-with-Reynolds-correction",
                                       "Forward long. stab. limit"};
  const bool draft = analysis.type == "Draft";
  if (draft || polar_types.contains(analysis.type)) {
    const std::optional<double> area = reference_area(analysis, projects);
    if (!dataset) {
      note_error(out,
                 "Error : no polar data to compute the performance of analysis " + analysis.name);
    } else if (!area) {
      note_error(out, "Error : no reference area for the performance of analysis " + analysis.name);
    } else {
      try {
        // compute_power_required and find_velocity take the same area, altitude and mass, so the
        // curve and the speeds describe one flight condition.
        analysis.power_needed = table_to_json(
            morvix::compute_power_required(*dataset, *area, analysis.altitude, analysis.mass));
        points.vstall =
            morvix::find_velocity(*dataset, *area, analysis.altitude, analysis.mass, "stall");
        // A draft has no preliminary stall result; the label functions write "NA" for it by type.
        if (!draft)
          points.vps = morvix::find_velocity(*dataset, *area, analysis.altitude, analysis.mass,
                                             "preliminary_stall");
        points.vmaxe =
            morvix::find_velocity(*dataset, *area, analysis.altitude, analysis.mass, "max_eff");
      } catch (const std::exception &e) {
        // power_needed may already be filled when a later call throws. Both results are cleared
        // together, so no partial set remains, and the climb stage below is skipped as well.
        analysis.power_needed = Json::array();
        points = GlidingPoints{};
        note_error(out, QString("Error : gliding performance could not be computed : ") + e.what());
      }
    }
  }
  out.gliding_labels = analysis.symmetry != "2D";

  // From here on everything depends on power models; without them power_results stays false and
  // the page is told not to redraw the plot.
  if (!analysis.power_models.is_array() || analysis.power_models.empty()) return out;
  out.power_plot_frame = true;
  out.pe_frame = true;
  out.group_box_max_height = 1090;
  out.tab_max_height = 2100;
  out.power_results = true;
  out.power_plot_choice = default_power_plot_choice(settings);

  // One row per whole airspeed from 0 to 199 m/s, so the row index equals the speed; the second
  // column gathers kW over all models.
  std::vector<std::array<double, 2>> table(200);
  for (int v = 0; v < 200; ++v) table[static_cast<std::size_t>(v)] = {double(v), 0.0};
  try {
    // Each pair is [name, RPM]. The name is looked up within the analysis's own project, as
    // another project may have a model of the same name. A model listed twice is added twice.
    for (const auto &pair : analysis.power_models) {
      const QString name = QString::fromStdString(pair.at(0).get<std::string>());
      const double rpm = pair.at(1).get<double>();
      for (const auto &model : models) {
        if (!model || model->parent_project_name != analysis.parent_project_name ||
            model->name != name)
          continue;
        std::unique_ptr<morvix::PowerModelDataSet> power = morvix::make_power_model(*model);
        if (!power) continue;  // a model of another kind has no power to give
        // value() returns a copy, which the const reference keeps alive until the end of the loop
        // body.
        const Json &ft = model->param_dict.value("full_throttle_power_table", Json::array());
        const Json &rpm_max = model->param_dict.value("RPM-max", Json());
        // The warning is raised when a model has no full-throttle table and its RPM-max is absent
        // or differs from the chosen speed. With RPM-max 2700, a choice of 2400 warns and 2700
        // does not.
        if ((!ft.is_array() || ft.empty()) &&
            !(rpm_max.is_number() && rpm_max.get<double>() == rpm)) {
          out.rpm_warning = true;
          // Both heights are 60 more than those set above, for the room the warning takes.
          out.group_box_max_height = 1150;
          out.tab_max_height = 2160;
        }
        for (auto &entry : table)
          entry[1] += power->compute_power(analysis.altitude, entry[0], rpm).power_available_kW;
      }
    }
  } catch (const std::exception &e) {
    // The table may hold the power of only some of the models by now; zeroing it keeps a partial
    // sum from being shown as the total.
    for (auto &entry : table) entry[1] = 0.0;
    note_error(out, QString("Error : available power could not be computed : ") + e.what());
  }

  // Rebuilt from scratch on each update. Only speeds with positive power are kept, so the list can
  // start above 0 m/s and can be empty.
  analysis.power_avail = Json::array();
  analysis.max_vel = 0;
  analysis.max_power = 0;
  for (const auto &[v, p] : table) {
    if (p > analysis.max_power.get<double>()) analysis.max_power = p;
    if (p > 0) {
      analysis.power_avail.push_back(Json::array({static_cast<int>(v), p}));
      if (v > analysis.max_vel.get<double>()) analysis.max_vel = static_cast<int>(v);
    }
  }

  // Climb and top speed have separate try blocks, so a failure of the first does not cost the
  // second.
  if (!analysis.power_needed.empty()) {
    try {
      best_climb(analysis);
    } catch (const std::exception &e) {
      // best_climb may have set Vy before it threw; the three values are reset together, and 0
      // reads as "NA" in the labels.
      analysis.Vy = 0;
      analysis.Vzmax = 0;
      analysis.climb_angle = 0;
      note_error(out, QString("Error : best climb could not be computed : ") + e.what());
    }
    try {
      max_level_speed(analysis);
    } catch (const std::exception &) {
      analysis.Vmax = 0;  // no crossing to find: shown as "NA"
    }
  }
  return out;
}

std::optional<std::array<double, 3>> min_power_point(const Json &power_needed) {
  std::optional<std::array<double, 3>> best;
  if (!power_needed.is_array()) return best;
  for (const auto &row : power_needed) {
    // A short row or a text value throws here; speed_labels and sink_rate_labels both catch it.
    const std::array<double, 3> t{row.at(0).get<double>(), row.at(1).get<double>(),
                                  row.at(2).get<double>()};
    // The strict comparison keeps the earlier row on a tie: for powers 30, 25, 25 the second row
    // wins.
    if (!best || t[2] < (*best)[2]) best = t;
  }
  return best;
}

std::optional<SpeedLabels> speed_labels(const GlidingPoints &points,
                                        const project::Analysis &analysis, const QString &unit) {
  if (unit.isEmpty()) return std::nullopt;
  SpeedLabels labels;
  // first of each pair is the airspeed; sink_rate_labels reads second.
  labels.stall = speed_text(points.vstall.first, unit);
  labels.max_eff = speed_text(points.vmaxe.first, unit);
  labels.preliminary_stall =
      analysis.type == "Draft" ? QString("NA") : speed_text(points.vps.first, unit);
  // Set before the try block, so unreadable points leave these two at "NA" and the three gliding
  // texts intact.
  labels.min_power = "NA";
  labels.min_power_aoa = "NA";
  try {
    if (const auto point = min_power_point(analysis.power_needed)) {
      labels.min_power = speed_text((*point)[1], unit);
      // An angle of attack, so the speed unit does not apply to it.
      labels.min_power_aoa = dorlent::float_to_string((*point)[0], 2);
    }
  } catch (const std::exception &e) {
    logger()->error("Error : unreadable required-power points : {}", e.what());
  }
  return labels;
}

std::optional<SinkRateLabels> sink_rate_labels(
    const GlidingPoints &points, const project::Analysis &analysis,
    const morvix::AeroDataSet *dataset,
    const std::vector<std::shared_ptr<project::Project>> &projects, const QString &unit) {
  // Follows speed_labels, but the minimum-power text must be computed from the polar, as
  // power_needed holds no sink rate.
  if (unit.isEmpty()) return std::nullopt;
  SinkRateLabels labels;
  labels.stall = speed_text(points.vstall.second, unit);
  labels.max_eff = speed_text(points.vmaxe.second, unit);
  labels.preliminary_stall =
      analysis.type == "Draft" ? QString("NA") : speed_text(points.vps.second, unit);
  try {
    const auto point = min_power_point(analysis.power_needed);
    // Tested before the area: a missing point or polar overwrites the label with "NA", while a
    // missing area leaves it alone.
    if (!point || !dataset) {
      labels.min_power = "NA";
      return labels;
    }
    const auto area = reference_area(analysis, projects);
    if (!area) return labels;  // label_7 keeps its text
    const double rate =
        morvix::find_vz(*dataset, *area, analysis.altitude, analysis.mass, (*point)[0]);
    // If find_vz throws, this is not reached, min_power stays unset and the label keeps its text.
    labels.min_power = speed_text(rate, unit);
  } catch (const std::exception &e) {
    logger()->error("Error : sink rate at minimum power could not be computed : {}", e.what());
  }
  return labels;
}

std::optional<QString> mass_label(double mass_kg, const QString &unit) {
  if (unit.isEmpty()) return std::nullopt;
  const dorlent::ConversionResult converted = dorlent::mass_unit_conversion(mass_kg, "kg", unit);
  // This "NA" is also a signal: altitude_label compares the mass text with it.
  if (converted.ok() && *converted == 0.0) return QString("NA");
  return dorlent::float_to_string(converted);
}

std::optional<QString> altitude_label(double altitude_m, const QString &unit,
                                      const QString &mass_label_text) {
  // Only the mass decides on hiding the altitude; an altitude of 0 is a proper value and is shown.
  if (unit.isEmpty() || mass_label_text == "NA") return std::nullopt;
  return dorlent::float_to_string(dorlent::length_unit_conversion(altitude_m, "m", unit), 2);
}

QString speed_result_label(const Json &value_m_s, const QString &unit) {
  // 0 is what the update stores when it finds no climb or no crossing, so it is not shown as a
  // speed.
  if (unit.isEmpty() || !value_m_s.is_number() || is_zero(value_m_s)) return "NA";
  return speed_text(value_m_s, unit);
}

QString climb_angle_label(const Json &angle_deg, const QString &unit) {
  if (!angle_deg.is_number() || is_zero(angle_deg)) return "NA";
  const double angle = angle_deg.get<double>();
  // The angle is stored in degrees, so this unit needs formatting only.
  if (unit == QStringLiteral("°")) return dorlent::float_to_string(angle, 2);
  if (unit == "%")
    return dorlent::float_to_string(dorlent::angle_unit_conversion(angle, "°", "%"), 2);
  return "NA";
}

}  // namespace analyses
