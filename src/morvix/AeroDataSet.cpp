/*
 * Turns the results of a list of runs into polar tables, whose rows hold an angle followed by
 * coefficients, and reads characteristic points such as stall or minimum drag from them.
 * build_one_polar passes the runs through raw_rows, sorted and sample, in that order, because
 * sample needs ascending angles. The point searches take column positions, so they serve the 2D
 * and 3D layouts alike, and give NA for an angle they cannot confirm. For two velocities,
 * paired_rows joins the two tables and reynolds_corrected_polar interpolates between them for a
 * given mass. No state is kept between calls.
 */
#include "morvix/AeroDataSet.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "core/interpolation.h"
#include "core/pytext.h"
#include "runs/Run.h"

namespace morvix {

std::optional<double> coefficient_value(const Json &value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string &text = value.get_ref<const std::string &>();
  // Plain decimal text (what "Results.csv" holds) is read directly; anything
  // else goes through the full float() rules.
  bool plain = !text.empty();
  // "-1.2e-3" passes this test, while "+0.5", " 0.5" and "nan" each hold a character outside the
  // set and go to parse_float.
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-')) {
      plain = false;
      break;
    }
  if (plain) {
    double v = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "1-2" passes the character test, but from_chars stops after
    // the 1, so the text goes on to parse_float instead of counting as 1. A number out of range
    // goes the same way.
    if (res.ec == std::errc() && res.ptr == text.data() + text.size()) return v;
  }
  double v = 0.0;
  if (pytext::parse_float(QString::fromStdString(text), v)) return v;
  return std::nullopt;
}

namespace polar {

// The columns are angle, CD, CL, Cmm. One unreadable coefficient drops the whole run, so no row
// has gaps.
std::optional<Row> row_2D(const run::RunRecord &run) {
  const auto CD = coefficient_value(run.CD);
  if (!CD) return std::nullopt;
  const auto CL = coefficient_value(run.CL);
  if (!CL) return std::nullopt;
  const auto Cmm = coefficient_value(run.Cmm);
  if (!Cmm) return std::nullopt;
  return Row{run.aoa, *CD, *CL, *Cmm};
}

// The columns are angle, CD, CY, CL, Cml, Cmm, Cmn. CL is thus at position 3 here and at 2 in
// row_2D, which is why the searches below are told where to look.
std::optional<Row> row_3D(const run::RunRecord &run, Sweep sweep) {
  Row row{sweep == Sweep::angle_of_attack ? run.aoa : run.aos};
  row.reserve(7);
  for (const Json *coefficient : {&run.CD, &run.CY, &run.CL, &run.Cml, &run.Cmm, &run.Cmn}) {
    const auto v = coefficient_value(*coefficient);
    if (!v) return std::nullopt;
    row.push_back(*v);
  }
  return row;
}

// Rows and run IDs grow together, so that an index names the same run in both; the later warnings
// rely on it. The velocity is compared exactly, so it should be a value taken from the runs, as
// distinct_velocities gives.
RawRows raw_rows(const RunList &runs, RowReader row_of, std::optional<double> velocity) {
  RawRows raw;
  for (const auto &run : runs) {
    if (velocity && run->velocity != *velocity) continue;
    if (auto row = row_of(*run)) {
      raw.rows.push_back(std::move(*row));
      raw.run_IDs.push_back(run->ID);
    }
  }
  return raw;
}

// An index list is sorted instead of the rows, so that each ID follows its row. The sort is
// stable: runs at the same angle keep their order, which decides the one distinct_angle_rows
// keeps.
RawRows sorted(const RawRows &raw) {
  std::vector<std::size_t> order(raw.rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Angles that are not numbers go last, in run order, so that the order stays
  // a strict weak ordering.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
    const double a = raw.rows[l][0], b = raw.rows[r][0];
    return a < b || (!std::isnan(a) && std::isnan(b));
  });
  RawRows out;
  out.rows.reserve(order.size());
  out.run_IDs.reserve(order.size());
  for (std::size_t i : order) {
    out.rows.push_back(raw.rows[i]);
    out.run_IDs.push_back(raw.run_IDs[i]);
  }
  return out;
}

namespace {

QString run_names(const std::vector<int> &IDs) {
  QStringList names;
  for (int ID : IDs) names << "run_" + pytext::str(static_cast<std::int64_t>(ID));
  return names.join(", ");
}

// The sorted rows whose values are all finite: a diverged computation gives
// "nan" or "inf" coefficients, which no curve can pass through.
RawRows finite_rows(const RawRows &sorted_rows, const QString &dataset_name) {
  RawRows kept;
  std::vector<int> left_out;
  for (std::size_t i = 0; i < sorted_rows.rows.size(); ++i) {
    const Row &row = sorted_rows.rows[i];
    // The angle is tested along with the coefficients, so the rows that sorted put last for lack
    // of a numeric angle go too; one of them would otherwise set the end of the grid.
    if (std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v); })) {
      kept.rows.push_back(row);
      kept.run_IDs.push_back(sorted_rows.run_IDs[i]);
    } else {
      left_out.push_back(sorted_rows.run_IDs[i]);
    }
  }
  if (!left_out.empty())
    logger()->warn(
        "{}", ("Warning : a " + dataset_name +
               " was given runs whose results are not finite numbers : " + run_names(left_out) +
               (left_out.size() == 1 ? " is" : " are") + " left out of the interpolation.")
                  .toStdString());
  return kept;
}

// The sorted rows with one row per angle: the first run at an angle is kept.
Table distinct_angle_rows(const RawRows &sorted_rows, const QString &dataset_name,
                          const QString &angle_name) {
  Table kept;
  kept.reserve(sorted_rows.rows.size());
  std::size_t i = 0;
  // i is the first row of a group of equal angles and j the first row after it. For the angles 0,
  // 2, 2, 4, i = 1 gives j = 3: row 1 is kept, row 2 is named in the warning and i moves to 3.
  // Repeated angles have to go, because a slope between them would divide by zero.
  while (i < sorted_rows.rows.size()) {
    std::size_t j = i + 1;
    while (j < sorted_rows.rows.size() && sorted_rows.rows[j][0] == sorted_rows.rows[i][0]) ++j;
    kept.push_back(sorted_rows.rows[i]);
    if (j > i + 1) {
      const std::vector<int> others(
          sorted_rows.run_IDs.begin() + static_cast<std::ptrdiff_t>(i + 1),
          sorted_rows.run_IDs.begin() + static_cast<std::ptrdiff_t>(j));
      const QString text = "Warning : a " + dataset_name + " was given several runs at the " +
                           angle_name + " " + pytext::repr(sorted_rows.rows[i][0]) + " : " +
                           run_names({sorted_rows.run_IDs[i]}) + " is kept, " + run_names(others) +
                           (others.size() == 1 ? " is" : " are") +
                           " left out of the interpolation.";
      logger()->warn("{}", text.toStdString());
    }
    i = j;
  }
  return kept;
}

}  // namespace

Sampling sample(const RawRows &sorted_rows, const QString &dataset_name, const QString &angle_name,
                Table &interpolated) {
  // Clearing comes first, so that fewer than two usable rows leave an empty table and not an
  // earlier result.
  interpolated.clear();
  const Table rows =
      distinct_angle_rows(finite_rows(sorted_rows, dataset_name), dataset_name, angle_name);
  const std::size_t n = rows.size();
  if (n < 2) return Sampling::none;

  const std::size_t columns = rows.front().size();
  std::vector<double> angles;
  angles.reserve(n);
  for (const auto &row : rows) angles.push_back(row[0]);
  const auto grid = interpolation::linspace(angles.front(), angles.back(), 200);
  interpolated.assign(grid.size(), Row(columns));
  for (std::size_t k = 0; k < grid.size(); ++k) interpolated[k][0] = grid[k];

  for (std::size_t c = 1; c < columns; ++c) {
    std::vector<double> values;
    values.reserve(n);
    for (const auto &row : rows) values.push_back(row[c]);
    // Two points define no more than a line. The count is taken after filtering, so three runs of
    // which two share an angle also end up here with n = 2.
    if (n > 2) {
      const interpolation::Akima curve(angles, std::move(values));
      for (std::size_t k = 0; k < grid.size(); ++k) interpolated[k][c] = curve(grid[k]);
    } else {
      const interpolation::Linear line(angles, std::move(values));
      for (std::size_t k = 0; k < grid.size(); ++k) interpolated[k][c] = line(grid[k]);
    }
  }
  return n > 2 ? Sampling::akima : Sampling::linear;
}

void log_creation(const QString &dataset_name, std::size_t run_count, Sampling sampling) {
  const QString count = pytext::str(static_cast<std::int64_t>(run_count));
  switch (sampling) {
    case Sampling::akima:
      logger()->info("{}", ("Info : a " + dataset_name + " was created from " + count +
                            " runs. The data was interpolated to obtain a continuous curve.")
                               .toStdString());
      break;
    case Sampling::linear:
      logger()->warn("{}", ("Warning : a " + dataset_name + " was created from " + count +
                            " runs. Only a linear interpolation was possible.")
                               .toStdString());
      break;
    case Sampling::none:
      logger()->warn("{}", ("Warning : a " + dataset_name + " was created from " + count +
                            " runs. Interpolation was skipped.")
                               .toStdString());
      break;
  }
}

void build_one_polar(const RunList &runs, RowReader row_of, const QString &dataset_name,
                     const QString &angle_name, Table &data, Table &sorted_data,
                     Table &interpolated_data) {
  const RawRows raw = raw_rows(runs, row_of);
  // The raw and the sorted table keep repeated angles and values that are not finite; only the
  // interpolation leaves them out.
  data = raw.rows;
  const RawRows sorted_rows = sorted(raw);
  sorted_data = sorted_rows.rows;
  const Sampling sampling = sample(sorted_rows, dataset_name, angle_name, interpolated_data);
  // The count logged is that of the runs given, including those dropped on the way.
  log_creation(dataset_name, runs.size(), sampling);
}

QString number_list_text(const std::vector<double> &values) {
  QStringList items;
  for (double v : values) items << pytext::repr(v);
  return "[" + items.join(", ") + "]";
}

// Velocities are told apart exactly, so 10 and 10.001 count as two. The ascending order puts the
// low velocity first, as reynolds_corrected_polar reads its list.
std::vector<double> distinct_velocities(const RunList &runs) {
  std::vector<double> velocities;
  for (const auto &run : runs)
    if (std::find(velocities.begin(), velocities.end(), run->velocity) == velocities.end())
      velocities.push_back(run->velocity);
  std::sort(velocities.begin(), velocities.end());
  return velocities;
}

// Only angles present in both tables, compared exactly, give a row, and the angle is not repeated.
// Two 2D rows of 4 columns join into 7, with the high velocity's CD, CL and Cmm at positions 4 to
// 6.
Table paired_rows(const Table &low, const Table &high) {
  Table paired;
  paired.reserve(low.size());
  for (const auto &line_v0 : low) {
    for (const auto &line_v1 : high) {
      if (line_v1[0] != line_v0[0]) continue;
      Row row = line_v0;
      row.insert(row.end(), line_v1.begin() + 1, line_v1.end());
      paired.push_back(std::move(row));
      break;
    }
  }
  return paired;
}

PointResult stall(const Table &rows, std::size_t cl) {
  // The start value stays the integer 0 when no row beats it.
  Json value = 0;
  double CL_max = 0;
  Json aoa = NA();
  if (rows.empty()) return {value, aoa};
  for (const auto &row : rows)
    if (row[cl] > CL_max) {
      CL_max = row[cl];
      value = CL_max;
      aoa = row[0];
    }
  // A maximum at the last angle may only mean that the data stops before stall, so the angle
  // becomes NA while the value stays. CL of 0.1, 0.6, 0.9 at 0, 5, 10 degrees gives 0.9 and NA; a
  // further 0.8 at 15 gives 0.9 and 10.
  if (aoa.is_number() && aoa.get<double>() == rows.back()[0]) aoa = NA();
  return {value, aoa};
}

Json preliminary_stall(const Table &rows, std::size_t cd, std::size_t cl) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The last row has no next row to form a slope with, so it is never the answer.
    if (!(rows[i][0] > 5) || i + 1 >= rows.size()) continue;
    const double dCD = rows[i + 1][cd] - rows[i][cd];
    const double dCL = rows[i + 1][cl] - rows[i][cl];
    // From 12 to 13 degrees, CL going from 1.20 to 1.21 and CD from 0.050 to 0.065 gives 0.01 /
    // 0.015 = 0.67, so 12 is returned.
    if (dCL / dCD < 1.0) return rows[i][0];
  }
  return NA();
}

namespace {
// A point found at either end of the data is not vouched for.
Json inside_ends(const Json &aoa, const Table &rows) {
  // The table must not be empty here; cdmin and ld_ratio_max return earlier in that case.
  if (!aoa.is_number()) return aoa;
  const double a = aoa.get<double>();
  if (a == rows.back()[0] || a == rows.front()[0]) return NA();
  return aoa;
}
}  // namespace

// The large start value is returned with NA when no row lies below it. NA also comes with a
// minimum at either end of the data, where the value is the one found.
PointResult cdmin(const Table &rows, std::size_t cd) {
  Json value = 99999999;
  double CD_min = 99999999;
  Json aoa = NA();
  if (rows.empty()) return {value, aoa};
  for (const auto &row : rows)
    if (row[cd] < CD_min) {
      CD_min = row[cd];
      value = CD_min;
      aoa = row[0];
    }
  return {value, inside_ends(aoa, rows)};
}

PointResult ld_ratio_max(const Table &rows, std::size_t cd, std::size_t cl) {
  Json value = 0;
  double ratio_max = 0;
  Json aoa = NA();
  if (rows.empty()) return {value, aoa};
  for (const auto &row : rows) {
    const double ratio = row[cl] / row[cd];
    if (ratio > ratio_max) {
      ratio_max = ratio;
      value = ratio_max;
      aoa = row[0];
    }
  }
  return {value, inside_ends(aoa, rows)};
}

// Takes the first row without negative lift after one with it, and does not interpolate: CL of
// -0.1 at -2 degrees and 0.05 at 0 gives the CD at 0. Data that never shows negative lift gives NA
// twice.
PointResult cd_0lift(const Table &rows, std::size_t cd, std::size_t cl) {
  bool negative_lift_seen = false;
  for (const auto &row : rows) {
    if (row[cl] < 0) negative_lift_seen = true;
    if (row[cl] >= 0 && negative_lift_seen) return {row[cd], row[0]};
  }
  return {NA(), NA()};
}

std::vector<double> column(const Table &rows, std::size_t position) {
  std::vector<double> values;
  values.reserve(rows.size());
  for (const auto &row : rows) values.push_back(row[position]);
  return values;
}

std::vector<double> ratio(const Table &rows, std::size_t numerator, std::size_t denominator) {
  std::vector<double> values;
  values.reserve(rows.size());
  for (const auto &row : rows) values.push_back(row[numerator] / row[denominator]);
  return values;
}

Table reynolds_corrected_polar(const Table &reynolds_data, const std::vector<double> &velocities,
                               const ReynoldsColumns &columns, const QString &dataset_name,
                               double ref_area, double altitude, double mass) {
  Table polar;
  const auto air = interpolate_density(altitude);
  if (reynolds_data.empty()) return polar;
  if (!air) {
    logger()->warn("{}", ("Warning : " + dataset_name +
                          ".reynolds_corrected_polar : the altitude " + pytext::repr(altitude) +
                          " m is outside the standard atmosphere, no polar was computed.")
                             .toStdString());
    return polar;
  }
  const double density = air.density;
  // at() throws when fewer than two velocities are given, though only once the table has rows and
  // the altitude is accepted.
  const double V0 = velocities.at(0);
  const double V1 = velocities.at(1);
  polar.reserve(reynolds_data.size());
  for (const auto &row : reynolds_data) {
    const double CD0 = row[columns.CD0], CL0 = row[columns.CL0], Cmm0 = row[columns.Cmm0];
    const double CD1 = row[columns.CD1], CL1 = row[columns.CL1], Cmm1 = row[columns.Cmm1];
    // Lift is half of density * area * V² * CL, and dividing by 9.81 as well gives the mass, hence
    // 19.62. With density 1.2, area 1 and CL 0.5, 10 m/s carries 3.06 kg and 20 m/s carries 12.23
    // kg.
    const double m0 = density * ref_area * V0 * V0 * CL0 / 19.62;
    const double m1 = density * ref_area * V1 * V1 * CL1 / 19.62;
    const double dm = m1 - m0;
    double CD = CD0, CL = CL0, Cmm = Cmm0;
    // When the two masses differ by one percent of the mass or less, dividing by dm would blow up
    // small differences, so the low velocity's values stay. In the example above, a mass of 5
    // gives the factor 1.94 / 9.17 = 0.21, which takes a CD between 0.030 and 0.025 to about
    // 0.0289.
    if (std::abs(dm) > mass / 100) {
      // Linear in the mass that each polar's lift carries at its velocity.
      const auto between = [&](double low, double high) {
        return low - high != 0 ? low + ((mass - m0) / dm) * (high - low) : low;
      };
      CD = between(CD0, CD1);
      CL = between(CL0, CL1);
      Cmm = between(Cmm0, Cmm1);
    }
    // A mass outside m0 to m1 gives a factor below 0 or above 1, and these limits stop the
    // extrapolation. They are written for a CD that falls and a CL and Cmm that rise from the low
    // to the high velocity.
    if (CD > CD0) CD = CD0;
    if (CD < CD1) CD = CD1;
    if (CL < CL0) CL = CL0;
    if (CL > CL1) CL = CL1;
    if (Cmm < Cmm0) Cmm = Cmm0;
    if (Cmm > Cmm1) Cmm = Cmm1;
    // Without positive lift at both velocities there is no carried mass to interpolate on, so this
    // comes after the limits and replaces their result with the high velocity's values.
    if (CL0 <= 0 || CL1 <= 0) {
      CD = CD1;
      CL = CL1;
      Cmm = Cmm1;
    }
    polar.push_back(Row{row[0], CD, CL, Cmm});
  }
  return polar;
}

}  // namespace polar
}  // namespace morvix
