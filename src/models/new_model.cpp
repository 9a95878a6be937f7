/*
 * Turns the texts of the new-model form into checks, a unit-converted record and finally a model
 * in its project's file. check_inputs picks the checks by model type and collects their results,
 * from which error_text keeps the failures. build_record reads the same texts again and puts zero
 * for what it cannot convert, so it relies on the checks having passed. create_model then adds the
 * model, writes the project and reads it back, taking the model out again if it is not found
 * there. Consumption and exchanger values are computed by their own functions before a record is
 * built.
 */
#include "models/new_model.h"

#include <algorithm>
#include <cmath>

#include "core/AppState.h"
#include "core/Model.h"
#include "core/Project.h"
#include "core/pytext.h"
#include "morvix/Command_mixing.h"
#include "platform/widget_builders.h"
#include "serialization/project_files.h"
#include "serialization/serialization.h"

namespace models {

namespace {

const QString fixed_type = "Power model (fixed pitch propeller)";
const QString constant_type = "Power model (constant speed propeller)";
const QString custom_type = "Power model (custom coefficients)";

CheckResult fail(const QString &label, const QString &message) {
  return CheckResult{false, label, message};
}

// An unreadable text gives 0.0 with no sign to the caller, the same as a typed 0. Use it only on
// texts that a check has already accepted.
double num(const QString &text) {
  return dorlent::text_to_double(text).value_or(0.0);
}

// Gives 0.0 for a failed conversion as well as for an unreadable text.
double to_hp(const QString &text, const QString &unit) {
  return dorlent::power_unit_conversion(num(text), unit, "HP").value_or(0.0);
}

// The full-throttle table: all-or-nothing first four columns, then 5 and 6.
void check_table(const PowerInput &in, CheckList &out) {
  // A single filled cell in the first four columns makes all eight of their cells subject to the
  // checks. A wholly blank table passes as long as no more than four columns are in use.
  bool any = false;
  for (int c = 0; c < 4; ++c) any = any || !in.pow[c].isEmpty() || !in.rpm[c].isEmpty();
  if (any) {
    for (int c = 0; c < 4; ++c)
      out.push_back(
          dorlent::check_positive_non_zero_float(QString("power_%1 ").arg(c + 1), in.pow[c]));
    for (int c = 0; c < 4; ++c)
      out.push_back(
          dorlent::check_positive_non_zero_float(QString("prop_RPM_%1 ").arg(c + 1), in.rpm[c]));
  } else if (in.columns > 4) {
    out.push_back(fail("Power/RPM table ",
                       "incomplete. Fill the first columns before using the last ones. "));
  }
  // The extra columns in use are checked whatever the first four hold; with five columns only
  // index 4 is reached.
  for (int c = 4; c < 6 && c < in.columns; ++c) {
    out.push_back(
        dorlent::check_positive_non_zero_float(QString("power_%1 ").arg(c + 1), in.pow[c]));
    out.push_back(
        dorlent::check_positive_non_zero_float(QString("prop_RPM_%1 ").arg(c + 1), in.rpm[c]));
  }
}

// Builds the list of [RPM, hp] pairs in rising RPM. The first power cell stands for the whole
// table, which works because check_table demands the first four columns together or not at all.
// The clamp keeps the reading between four and six columns whatever the count says.
Json table_record(const PowerInput &in) {
  Json table = Json::array();
  if (in.pow[0].isEmpty()) return table;
  std::vector<std::pair<double, double>> pairs;
  for (int c = 0; c < std::clamp(in.columns, 4, 6); ++c)
    pairs.emplace_back(num(in.rpm[c]), to_hp(in.pow[c], in.table_unit));
  // Pairs are sorted as a whole so that each power stays with its speed: 2700 with 180 HP followed
  // by 2400 with 150 HP is stored as [2400, 150], [2700, 180].
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &[rpm, pow] : pairs) table.push_back(Json::array({rpm, pow}));
  return table;
}

// Reads a J/Cp/Ct table the way the custom-coefficient check does: stops at the
// first row that is not three numbers.
std::vector<std::array<double, 3>> read_cpct(const std::vector<std::array<QString, 3>> &lines,
                                             CheckList *out) {
  std::vector<std::array<double, 3>> rows;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::array<double, 3> row{};
    bool ok = true;
    for (int j = 0; j < 3; ++j) {
      auto v = dorlent::text_to_double(lines[n][j]);
      if (!v)
        ok = false;
      else
        row[j] = *v;
    }
    // The rows before the bad one are kept, so check_cpct still runs its tests on them. A bad
    // fifth line of six leaves four rows, and the highest advance ratio is then sought among those
    // four. Without a list to report to, the table is simply cut there.
    if (!ok) {
      if (out)
        out->push_back(fail("Error in table: ",
                            QString::number(n + 1) +
                                "th line cannot be converted to numeric values. " + lines[n][0] +
                                " " + lines[n][1] + " " + lines[n][2] + " "));
      break;
    }
    rows.push_back(row);
  }
  // check_cpct relies on this order to find the lowest J in front and the highest at the back, and
  // build_record stores the rows in it.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto &a, const auto &b) { return a[0] < b[0]; });
  return rows;
}

// Both lists follow the order of the coef and offset cells in a CommandRow, so one index serves
// all of them. The lower-case names go into the discontinuity message, the capitalised ones into
// the input labels.
const std::array<const char *, 5> axis_names{"pitch", "yaw", "roll", "flaps", "airbrake"};
const std::array<const char *, 5> axis_titles{"Pitch", "Yaw", "Roll", "Flaps", "Airbrake"};

}  // namespace

// The two NS types match by prefix, so any ending is accepted, while "Draft" and "VLM" must match
// exactly. An unknown project type is left with the aerodynamic coefficient model alone.
QStringList model_types_for_project(const QString &type) {
  QStringList types{"Aero. Coef. model"};
  const QStringList consumption{"Fuel consumption model", "Electricity consumption model"};
  const QStringList power{fixed_type, constant_type, custom_type};
  if (type.startsWith("NS_3D")) {
    types << consumption << power << "Exchanger model"
          << "Command mixing model";
  } else if (type.startsWith("NS_2D")) {
    types << "Command mixing model";
  } else if (type == "Draft") {
    types << consumption << power;
  } else if (type == "VLM") {
    types << "Airfoil model" << consumption << power;
  }
  return types;
}

void check_power(const QString &type, const PowerInput &in, CheckList &out) {
  using dorlent::check_float;
  using dorlent::check_positive_non_zero_float;
  out.push_back(check_positive_non_zero_float("Engine rated power ", in.power));
  // The fixed-pitch label has no trailing blank: its message follows directly.
  out.push_back(check_float(type == fixed_type ? "Engine power loss" : "Engine power loss ",
                            in.powerloss, 0.0));
  out.push_back(check_positive_non_zero_float("Propeller max power RPM ", in.rpm_max));
  // The custom type has no ideal RPM, efficiency or velocity to check. Its power table is left to
  // check_inputs, which checks it after the coefficient table so that the results come in that
  // order.
  if (type == custom_type) {
    out.push_back(check_positive_non_zero_float("Propeller diameter ", in.diameter));
  } else {
    out.push_back(check_positive_non_zero_float("Propeller ideal RPM ", in.rpm_ideal));
    out.push_back(
        check_positive_non_zero_float("Global efficiency ", in.efficiency, std::nullopt, 1.0));
    out.push_back(check_positive_non_zero_float("Propeller diameter ", in.diameter));
    out.push_back(check_positive_non_zero_float("Propeler ideal velocity ", in.velocity));
    if (type == constant_type) {
      out.push_back(check_positive_non_zero_float("Propeler ideal velocity ", in.velocity_max));
      auto lo = dorlent::text_to_double(in.velocity);
      auto hi = dorlent::text_to_double(in.velocity_max);
      // The velocities are compared as typed, which is valid because build_record converts both
      // with the same unit. Equal values pass, and an unreadable one is skipped here since its own
      // check stands above.
      if (lo && hi && *lo > *hi)
        out.push_back(fail("Incorrect velocity value. ",
                           "The minimum velocity should be lower than the maximum velocity."));
    }
    check_table(in, out);
  }
}

void check_coefs(const std::vector<std::array<QString, 8>> &rows, CheckList &out) {
  static const std::array<const char *, 8> labels{"AoA line ", "AoS line ", "CD line ", "CY line ",
                                                  "CL line ",  "Cl line ",  "Cm line ", "Cn line "};
  for (size_t n = 0; n < rows.size(); ++n)
    for (int j = 0; j < 8; ++j)
      if (j < 2 || !rows[n][j].isEmpty())
        out.push_back(
            dorlent::check_float(labels[j] + QString::number(n + 1) + " input ", rows[n][j]));
}

void check_cpct(const std::vector<std::array<QString, 3>> &lines, CheckList &out) {
  if (lines.size() < 3)
    out.push_back(
        fail("Coefficients table ", "incomplete. There must be at least 3 lines in this table. "));
  auto rows = read_cpct(lines, &out);
  // With no rows, front() and back() below would be undefined, so the tests on the ends of the
  // table need this exit.
  if (rows.size() < 3) return;
  // The rows are sorted by J, so a negative advance ratio in front fails this test too. A table
  // passes the end tests with J running 0, 0.5, 1 and a last row of J = 1, Cp = 0.02, Ct = 0.
  if (rows.front()[0] != 0)
    out.push_back(
        fail("The coefficients table ", "must contain a line with values for Advance_ratio = 0"));
  if (rows.back()[2] != 0)
    out.push_back(fail("The line in the coefficients table ",
                       "having the highest advance ratio value must have a Ct = 0"));
  if (rows.back()[0] == 0 || rows.back()[1] == 0)
    out.push_back(
        fail("The last line in the coefficients table ", "cannot have J = 0 , nor CP = 0"));
}

// Changes its argument: blank coefficients and offsets become "0" in the caller's rows, which the
// later steps then read.
CheckList check_command_mix(std::vector<CommandRow> &rows) {
  CheckList out;
  for (auto &r : rows)
    for (int a = 0; a < 5; ++a) {
      if (r.coef[a].isEmpty()) r.coef[a] = "0";
      if (r.offset[a].isEmpty()) r.offset[a] = "0";
    }
  for (size_t k = 0; k < rows.size(); ++k) {
    const QString n = QString::number(k + 1) + " ";
    for (int a = 0; a < 5; ++a)
      out.push_back(
          dorlent::check_float(QString(axis_titles[a]) + " coef. input " + n, rows[k].coef[a]));
    for (int a = 0; a < 5; ++a)
      out.push_back(
          dorlent::check_float(QString(axis_titles[a]) + " offset input " + n, rows[k].offset[a]));
    // The last row's end angle is not checked, because that range ends at 180 whatever its cell
    // holds.
    if (k + 1 < rows.size())
      out.push_back(dorlent::check_float("Range angle input " + n, rows[k].end_angle));
  }
  // Holds the last accepted angle and moves on only when an angle passes. With 10, 5, 20 the 5 is
  // reported and 20 is then compared with 10, so one wrong angle does not make the next one fail.
  double previous = -180;
  for (size_t k = 0; k + 1 < rows.size(); ++k) {
    auto v = dorlent::text_to_double(rows[k].end_angle);
    // check_float has already been run on this text above, so the loop stops without adding a
    // second result.
    if (!v) break;
    if (!(*v > -180 && *v < 180)) {
      out.push_back(fail("Range angles error ",
                         "all angles given should be strictly superior to -180° and strictly "
                         "inferior to +180°."));
    } else if (!(*v > previous)) {
      out.push_back(fail("Range angles error ", "angle value should increase at each step given."));
    } else {
      previous = *v;
    }
  }
  if (rows.empty())  // a law needs a range; the form always keeps one
    out.push_back(fail("Command ranges ", "Add at least one range to the law."));
  return out;
}

// Gives the borders of the ranges, one more than there are rows: three rows ending at -10 and 20
// give -180, -10, 20, 180. No rows still give -180 and 180, so a caller must not assume a row
// behind each interval.
std::vector<double> range_limits(const std::vector<CommandRow> &rows) {
  std::vector<double> limits{-180.0};
  if (rows.size() >= 2)
    for (size_t k = 0; k + 1 < rows.size(); ++k) limits.push_back(num(rows[k].end_angle));
  limits.push_back(180.0);
  return limits;
}

// Compares the two laws that meet at each inner border, axis by axis. At 10 degrees, coefficient 1
// with offset 0 gives 10, and coefficient 2 with offset -10 gives 10 as well, so they join. An
// offset of -9 gives 11, and the gap of 1 is reported since it exceeds 0.1. A single range has no
// inner border and yields an empty list.
CheckList check_continuity(const std::vector<CommandRow> &rows) {
  CheckList out;
  const auto limits = range_limits(rows);
  for (size_t i = 0; i + 2 < limits.size(); ++i) {
    const double b = limits[i + 1];
    for (int a = 0; a < 5; ++a) {
      const double left = b * num(rows[i].coef[a]) + num(rows[i].offset[a]);
      const double right = b * num(rows[i + 1].coef[a]) + num(rows[i + 1].offset[a]);
      if (std::abs(left - right) > 0.1)
        out.push_back(fail("Discontinuity error: ",
                           QString(axis_names[a]) + " command contribution is discontinuous at " +
                               pytext::repr(b) + "°"));
    }
  }
  return out;
}

// Each range becomes twelve numbers: its two limits, then a coefficient and an offset for each
// axis in the order of axis_names. A lone row gives one entry running from -180 to 180.
Json command_mixing_values(const std::vector<CommandRow> &rows) {
  Json list = Json::array();
  const auto limits = range_limits(rows);
  // The second condition matters for an empty list of rows, where range_limits still returns one
  // interval.
  for (size_t k = 0; k + 1 < limits.size() && k < rows.size(); ++k) {
    Json entry = Json::array({limits[k], limits[k + 1]});
    for (int a = 0; a < 5; ++a) {
      entry.push_back(num(rows[k].coef[a]));
      entry.push_back(num(rows[k].offset[a]));
    }
    list.push_back(entry);
  }
  return list;
}

// Samples the law at the 81 whole degrees from -40 to 40. If the law cannot be built or fails at
// some angle, the points gathered so far are dropped and the curve is empty.
Curve contribution_curve(const Json &values, const QString &axis) {
  Curve c;
  try {
    morvix::Command_mixing law(values);
    for (int x = -40; x <= 40; ++x) {
      c.x.push_back(x);
      c.y.push_back(law.get_axis_contribution(axis, x));
    }
  } catch (const std::exception &) {
    return {};
  }
  return c;
}

// Takes the input by reference to non-const because the command-mixing check fills in blank cells,
// which build_record and the continuity check read afterwards.
CheckList check_inputs(NewModelInput &in) {
  CheckList out;
  out.push_back(dorlent::check_name("name input", in.name));
  out.push_back(dorlent::check_text("comments input", in.comments));
  const QString &t = in.type;
  if (t == fixed_type) {
    check_power(t, in.fixed_pitch, out);
  } else if (t == constant_type) {
    check_power(t, in.constant_speed, out);
  } else if (t == custom_type) {
    check_power(t, in.custom, out);
    check_cpct(in.cpct_lines, out);
    check_table(in.custom, out);
  } else if (t == "Exchanger model") {
    out.push_back(in.exchanger
                      ? CheckResult{true, "Exchanger model ", QString("created successfully")}
                      : fail("Exchanger model ", "could not be created. Check the inputs given."));
  } else if (t == "Airfoil model") {
    // Unlike the exchanger and consumption types, a good airfoil import adds no result of its own.
    if (!in.airfoil_ok)
      out.push_back(fail("Airfoil model ", "could not be created. File import failed."));
  } else if (t == "Aero. Coef. model") {
    check_coefs(in.coefs, out);
  } else if (t == "Fuel consumption model" || t == "Electricity consumption model") {
    const QString label = t + " ";
    out.push_back(in.consumption ? CheckResult{true, label, QString("created successfully")}
                                 : fail(label, "could not be created. Check the inputs given."));
  } else if (t == "Command mixing model") {
    auto mix = check_command_mix(in.command_ranges);
    out.insert(out.end(), mix.begin(), mix.end());
    const bool failed =
        std::any_of(out.begin(), out.end(), [](const CheckResult &r) { return !r.accepted; });
    // Continuity is tested only when all the results so far are accepted, the name and comments
    // included. Otherwise num would read a bad cell as 0 and report jumps that come from the
    // typing error.
    if (!failed) {
      auto cont = check_continuity(in.command_ranges);
      out.insert(out.end(), cont.begin(), cont.end());
    }
  } else {
    out.push_back(fail("Model type ", "unknown type."));
  }
  return out;
}

// Each failure starts with a line break and joins label and text directly, so any blank between
// them must come from one of the two. The result is empty only when nothing failed and the name is
// free.
QString error_text(const CheckList &results, bool name_taken) {
  QString text;
  for (const auto &r : results)
    if (!r.accepted) text += "\n" + r.label + r.text();
  if (name_taken) text += "\n Error : This name is already used by another model in this project.";
  return text;
}

// The type plays no part: two models of one project clash even if one is an airfoil and the other
// a power model. The same name in another project is no clash.
bool name_in_use(const std::vector<std::shared_ptr<model::Model>> &models,
                 const QString &project_name, const QString &name) {
  return std::any_of(models.begin(), models.end(), [&](const auto &m) {
    return m && m->name == name && m->parent_project_name == project_name;
  });
}

// The keys written here are what the stored model's param_dict will hold. An unknown type, or an
// exchanger or consumption model without computed data, matches no branch and gives an empty
// object.
Json build_record(const NewModelInput &in) {
  Json r = Json::object();
  const QString &t = in.type;
  auto to_m = [](const QString &v, const QString &u) {
    return dorlent::length_unit_conversion(num(v), u, "m").value_or(0.0);
  };
  auto to_ms = [](const QString &v, const QString &u) {
    return dorlent::velocity_unit_conversion(num(v), u, "m/s").value_or(0.0);
  };
  if (t == fixed_type || t == constant_type) {
    const PowerInput &p = t == fixed_type ? in.fixed_pitch : in.constant_speed;
    r["engine_power"] = to_hp(p.power, p.power_unit);
    r["engine_powerloss"] = to_hp(p.powerloss, p.powerloss_unit);
    r["RPM-max"] = num(p.rpm_max);
    r["RPM-ideal"] = num(p.rpm_ideal);
    r["global_eff_coef"] = num(p.efficiency);
    r["propeller_diameter"] = to_m(p.diameter, p.diameter_unit);
    if (t == fixed_type) {
      r["propeller_velocity"] = to_ms(p.velocity, p.velocity_unit);
    } else {
      r["propeller_v1"] = to_ms(p.velocity, p.velocity_unit);
      // Both velocities share one unit field.
      r["propeller_v2"] = to_ms(p.velocity_max, p.velocity_unit);
    }
    r["full_throttle_power_table"] = table_record(p);
  } else if (t == custom_type) {
    const PowerInput &p = in.custom;
    r["engine_power"] = to_hp(p.power, p.power_unit);
    r["engine_powerloss"] = to_hp(p.powerloss, p.powerloss_unit);
    r["RPM-max"] = num(p.rpm_max);
    r["propeller_diameter"] = to_m(p.diameter, p.diameter_unit);
    r["full_throttle_power_table"] = table_record(p);
    Json j = Json::array(), cp = Json::array(), ct = Json::array();
    // The check has already reported bad lines, so no list is passed. The three arrays grow
    // together, and one index refers to the same row in each of them.
    for (const auto &row : read_cpct(in.cpct_lines, nullptr)) {
      j.push_back(row[0]);
      cp.push_back(row[1]);
      ct.push_back(row[2]);
    }
    r["J_values"] = j;
    r["Cp_values"] = cp;
    r["Ct_values"] = ct;
  } else if (t == "Exchanger model" && in.exchanger) {
    r["velocity_values"] = in.exchanger->velocity_values;
    r["press_drop_values"] = in.exchanger->press_drop_values;
    r["heat_exch_values"] = in.exchanger->heat_exch_values;
  } else if (t == "Airfoil model") {
    r["airfoil_data"] = in.airfoil_data.toStdString();
  } else if (t == "Aero. Coef. model") {
    Json data = Json::array();
    for (const auto &row : in.coefs) {
      Json entry = Json::array();
      for (const auto &cell : row) {
        auto v = dorlent::text_to_double(cell);
        // Null marks a blank cell, which keeps it distinct from a coefficient of zero.
        entry.push_back(v ? Json(*v) : Json(nullptr));
      }
      data.push_back(entry);
    }
    r["data"] = data;
  } else if ((t == "Fuel consumption model" || t == "Electricity consumption model") &&
             in.consumption) {
    r["RPM_values"] = in.consumption->RPM_values;
    r["conso_values"] = in.consumption->conso_values;
  } else if (t == "Command mixing model") {
    r["command_mixing_values"] = command_mixing_values(in.command_ranges);
  }
  return r;
}

// Converts to the stored kg/hr/kW or A/kW; nullopt for an unknown unit.
std::optional<double> consumption_to_stored(double v, const QString &unit) {
  if (unit == "kg/hr/kW" || unit == "A/kW") return v;
  // A kW is more than one HP, so a consumption per HP grows when counted per kW. Converting v as
  // if it were a power from kW to HP applies just that factor: 0.2 kg/hr/HP becomes about 0.27
  // kg/hr/kW.
  if (unit == "kg/hr/HP" || unit == "A/HP")
    return dorlent::power_unit_conversion(v, "kW", "HP").value;
  if (unit == "lbs/hr/kW") return dorlent::mass_unit_conversion(v, "lbs", "kg").value;
  // Both steps are needed here, first from per HP to per kW, then from pounds to kilograms.
  if (unit == "lbs/hr/HP") {
    auto hp = dorlent::power_unit_conversion(v, "kW", "HP");
    if (!hp) return std::nullopt;
    return dorlent::mass_unit_conversion(*hp, "lbs", "kg").value;
  }
  return std::nullopt;
}

// Fills res.data only when every column passes; otherwise res.message tells why. Columns beyond
// the shorter of the two lists are ignored. Fuel values must be positive, while the electric ones
// need only be numbers.
ConsumptionResult compute_consumption(const std::vector<QString> &speeds,
                                      const std::vector<QString> &consos, const QString &unit,
                                      bool electric) {
  ConsumptionResult res;
  CheckList checks;
  const size_t n = std::min(speeds.size(), consos.size());
  for (size_t c = 0; c < n; ++c) {
    const QString s = QString("column%1_line1").arg(c + 1);
    const QString k = QString("column%1_line2").arg(c + 1);
    checks.push_back(electric ? dorlent::check_float(s, speeds[c])
                              : dorlent::check_positive_non_zero_float(s, speeds[c]));
    checks.push_back(electric ? dorlent::check_float(k, consos[c])
                              : dorlent::check_positive_non_zero_float(k, consos[c]));
  }
  bool failed = false;
  // The loop runs to the end, so with several failures the message is that of the last one.
  for (const auto &r : checks)
    if (!r.accepted) {
      res.message = r.label + r.text();
      failed = true;
    }
  if (failed) return res;
  ConsumptionData data;
  for (size_t c = 0; c < n; ++c) {
    const double rpm = num(speeds[c]);
    // The numbers are compared, not the texts, so "2400" and "2400.0" count as the same speed.
    if (std::find(data.RPM_values.begin(), data.RPM_values.end(), rpm) != data.RPM_values.end()) {
      // Two points at one speed give no curve; say so rather than fail later.
      res.message =
          QString("column%1_line1 Error : each propeller speed may be given only once.").arg(c + 1);
      return res;
    }
    auto stored = consumption_to_stored(num(consos[c]), unit);
    if (!stored) {
      res.message = "Conversion Error";
      return res;
    }
    data.RPM_values.push_back(rpm);
    data.conso_values.push_back(*stored);
  }
  res.data = data;
  return res;
}

ExchangerResult compute_exchanger(const std::vector<QString> &v, const std::vector<QString> &p,
                                  const std::vector<QString> &h, const QString &unit, int columns) {
  ExchangerResult res;
  const int n = std::min<int>({columns, int(v.size()), int(p.size()), int(h.size())});
  // Four to six columns are accepted, and the first four must be filled in all three lines. The
  // loop also tests present before each access, which keeps it from indexing lists shorter than
  // four.
  bool present = columns >= 4 && columns <= 6 && n >= 4;
  for (int c = 0; present && c < 4; ++c)
    present = !v[c].isEmpty() && !p[c].isEmpty() && !h[c].isEmpty();
  if (!present) {
    res.message = "Add more data to compute a model.";
    return res;
  }
  CheckList checks;
  for (int c = 0; c < n; ++c) {
    const QString k = QString::number(c + 1) + " ";
    checks.push_back(dorlent::check_positive_non_zero_float("velocity_" + k, v[c]));
    checks.push_back(dorlent::check_positive_non_zero_float("press_drop_" + k, p[c]));
    checks.push_back(dorlent::check_positive_non_zero_float("heat_exch_" + k, h[c]));
  }
  for (const auto &r : checks)
    if (!r.accepted) res.message = r.label + r.text();
  // An empty message stands for success here; with several failures the last one remains.
  if (!res.message.isEmpty()) return res;
  ExchangerData data;
  for (int c = 0; c < n; ++c) {
    // Only the velocities have a unit to convert; pressure drops and heat exchanges are kept as
    // typed.
    const auto ms = dorlent::velocity_unit_conversion(num(v[c]), unit, "m/s");
    if (!ms) {
      res.message = "Conversion Error";
      return res;
    }
    data.velocity_values.push_back(*ms);
    data.press_drop_values.push_back(num(p[c]));
    data.heat_exch_values.push_back(num(h[c]));
  }
  try {
    // The data set does the fitting in its constructor, and the laws and curves are copied out for
    // display. If it throws, res.data stays unset, so the caller gets the message and no data to
    // store.
    widget_builders::ExchangerModelDataSet set(data.velocity_values, data.press_drop_values,
                                               data.heat_exch_values);
    res.calculated_pressdrops = set.calculated_pressdrops;
    res.calculated_heatexch = set.calculated_heatexch;
    res.coefs_pressdrop = set.coefs_pressdrop;
    res.coefs_heatexch = set.coefs_heatexch;
    res.interpolated_velocities = set.interpolated_velocities;
    res.interpolated_pressdrops = set.interpolated_pressdrops;
    res.interpolated_heatexch = set.interpolated_heatexch;
  } catch (const std::exception &) {
    // Repeated velocities leave the laws undetermined.
    res.message = "velocity Error : the velocities must differ from column to column.";
    return res;
  }
  res.data = data;
  return res;
}

// The name must be free in the project beforehand: the read-back looks for the name alone, and an
// older model bearing it would count as the new one.
CreateResult create_model(AppState &state, const QString &project_name, const NewModelInput &in,
                          const Json &record) {
  CreateResult res;
  auto m = std::make_shared<model::Model>(in.name, in.type, in.comments, project_name);
  m->param_dict = record;
  // Added before the write, because the project file is made from the whole list.
  state.model_list.push_back(m);
  QString error;
  bool written = false;
  // If no project in the list has this name, nothing is written and the function ends in the
  // failure below without a detail in brackets.
  for (const auto &p : state.project_list) {
    if (!p || p->name != project_name) continue;
    try {
      serialization::update_project_json_file(*p, state.analysis_list, state.geometry_list,
                                              state.configuration_list, state.model_list);
      // The writer only logs a failed write: read the file back to know.
      auto data = serialization::read_project_data_json(project_name);
      written = name_in_use(data.models, project_name, in.name);
    } catch (const std::exception &e) {
      error = QString::fromStdString(e.what());
    }
  }
  if (!written) {
    // Takes off the model appended above, so a failed creation leaves no model in the list that
    // the file lacks.
    state.model_list.pop_back();
    res.error = "The project file could not be written; the model was not created." +
                (error.isEmpty() ? QString() : " (" + error + ")");
    return res;
  }
  res.model = m;
  return res;
}

}  // namespace models
