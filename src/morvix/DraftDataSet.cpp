/*
 * Builds a drag polar from an airfoil's lift table, then answers queries and chart requests from
 * the stored tables. The constructor forms parabolic rows, sorts them, passes each side of zero
 * through carry_drag, sorts the joined result and resamples it. The query methods pass column
 * numbers to the polar helpers, so the order (aoa, CD, CL) must stay the same in data, sorted_data
 * and interpolated_data. Charts work from sorted_data instead: its rows are widened to nine
 * positions, ordered by the requested column, and returned as points or as Akima curves.
 */
#include "morvix/DraftDataSet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

#include "core/Project.h"
#include "core/interpolation.h"
#include "core/pytext.h"
#include "morvix/dataset_sampling.h"

namespace morvix {

namespace {

// One side of zero, walked away from it: beyond 6° the drag is the highest
// met so far on that side, grown by the steepest slope met where the
// parabola falls (the lift dropping after stall).  `rows` run outwards from
// zero; `outwards(a, b)` is the angle step from a to b, positive outwards.
void carry_drag(const Table &rows, bool negative_side, Table &data) {
  // Both start at 0 on each call, so one side's stall does not affect the other, and a slope that
  // never rises above 0 leaves the carried drag flat instead of falling.
  double CDmax = 0.0, dCDmax = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double aoa = rows[i][0];
    // Zero belongs to the positive side, so a row at 0 is neither lost nor added twice by the two
    // calls.
    if (negative_side ? !(aoa < 0) : !(aoa >= 0)) continue;
    const double parabolic = rows[i][1];
    double CD = parabolic;
    if (negative_side ? aoa < -6 : aoa > 6) {
      if (CDmax < parabolic) CDmax = parabolic;
      // The nearest row to zero on a side without a row before it has no
      // step to compare with; it keeps its parabolic drag.
      if (i > 0) {
        const double step = negative_side ? rows[i - 1][0] - aoa : aoa - rows[i - 1][0];
        // Two rows at the same angle would divide by zero here; the second keeps its parabolic
        // drag.
        if (step != 0) {
          // The slope compares parabolic values, not carried ones, so drag already raised does not
          // feed back into the steepest slope.
          const double slope = (parabolic - rows[i - 1][1]) / step;
          if (dCDmax < slope) dCDmax = slope;
        }
        // With CDmax 0.07 and a steepest slope of 0.01 per degree, a row 2° further out whose
        // parabolic drag is 0.06 gets 0.07 + 0.01 * 2 = 0.09. That value becomes the new CDmax, so
        // later rows in the stall continue from it.
        if (parabolic < CDmax) {
          CDmax += dCDmax * step;
          CD = CDmax;
        }
      }
    }
    data.push_back(Row{aoa, CD, rows[i][2]});
  }
}

}  // namespace

DraftDataSet::DraftDataSet(const project::Analysis &analysis) {
  const double cdmin = number_of(analysis.draft_cdmin);
  const double oswald = number_of(analysis.draft_oswald);
  const double area = number_of(analysis.draft_wing_area);
  const double mac = number_of(analysis.draft_mac);
  const Json &table = analysis.draft_airfoil_aoa_CL;
  Table parabolic;
  // A table that is not a list counts as having no entries and does not throw.
  const std::size_t N = table.is_array() ? table.size() : 0;
  for (std::size_t i = 0; i < N; ++i) {
    const Json &pair = table[i];
    if (!pair.is_array() || pair.size() < 2)
      throw std::invalid_argument("DraftDataSet: an airfoil entry is not an (aoa, CL) pair");
    const double aoa = number_of(pair[0]);
    const double CL = number_of(pair[1]);
    // With cdmin 0.02, oswald 0.8, area 10, mac 1 and a CL of 1, the aspect ratio is 10 and CD is
    // 0.02 + 1 / 25.13, about 0.060.
    const double CD = cdmin + CL * CL / (std::numbers::pi * oswald * area / mac / mac);
    parabolic.push_back(Row{aoa, CD, CL});
  }
  const Table T = sampling::sorted_by(parabolic, 0);
  // carry_drag looks back at the previous row, so the negative side needs the angles in descending
  // order: -1, then -2, and so on.
  const Table R(T.rbegin(), T.rend());
  carry_drag(R, true, data);
  carry_drag(T, false, data);
  sorted_data = sampling::sorted_by(data, 0);
  const auto sampled = sampling::resample(sorted_data, 0, {1, 2}, interpolated_data);

  const std::string count = std::to_string(N);
  switch (sampled) {
    case polar::Sampling::akima:
      logger()->info(
          "Info : a DraftDataSet was created from {} values. The data was interpolated to "
          "obtain a continuous curve.",
          count);
      break;
    case polar::Sampling::linear:
      logger()->warn(
          "Warning : a DraftDataSet was created from {} values. Only a linear interpolation was "
          "possible.",
          count);
      break;
    case polar::Sampling::none:
      logger()->warn(
          "Warning : a DraftDataSet was created from {} values. Interpolation was skipped.", count);
      break;
  }
}

PointResult DraftDataSet::stall() const {
  return polar::stall(interpolated_data, 2);
}

Json DraftDataSet::preliminary_stall() const {
  // The onset is placed halfway between the two rows of the first pair.
  const Table &rows = interpolated_data;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The search starts above 5°, and a row needs a successor to form a difference.
    if (!(rows[i][0] > 5) || i + 1 >= rows.size()) continue;
    const double dCD = rows[i + 1][1] - rows[i][1];
    const double dCL = rows[i + 1][2] - rows[i][2];
    // Lift gaining less than drag marks the onset: a dCL of 0.001 against a dCD of 0.002 gives
    // 0.5. For rows at 12.0 and 12.2 the result is 12.1.
    if (dCL / dCD < 1.0) return (rows[i][0] + rows[i + 1][0]) / 2;
  }
  return NA();
}

PointResult DraftDataSet::cdmin() const {
  return polar::cdmin(interpolated_data, 1);
}
PointResult DraftDataSet::ld_ratio_max() const {
  return polar::ld_ratio_max(interpolated_data, 1, 2);
}
PointResult DraftDataSet::cd_0lift() const {
  return polar::cd_0lift(interpolated_data, 1, 2);
}
// The polar does not depend on area, altitude or mass, so the arguments are ignored.
Table DraftDataSet::flight_polar(double, double, double) const {
  return interpolated_data;
}

std::vector<double> DraftDataSet::aoa_list() const {
  return polar::column(sorted_data, 0);
}
std::vector<double> DraftDataSet::interpolated_aoa_list() const {
  return polar::column(interpolated_data, 0);
}
std::vector<double> DraftDataSet::CD_list() const {
  return polar::column(sorted_data, 1);
}
std::vector<double> DraftDataSet::interpolated_CD_list() const {
  return polar::column(interpolated_data, 1);
}
std::vector<double> DraftDataSet::CL_list() const {
  return polar::column(sorted_data, 2);
}
std::vector<double> DraftDataSet::interpolated_CL_list() const {
  return polar::column(interpolated_data, 2);
}
std::vector<double> DraftDataSet::LDratio_list() const {
  return polar::ratio(sorted_data, 2, 1);
}
std::vector<double> DraftDataSet::interpolated_LDratio_list() const {
  return polar::ratio(interpolated_data, 2, 1);
}

namespace {

using ChartRow = std::array<std::optional<double>, 9>;

// The range is checked before the cast, since a negative int would become a huge index.
std::size_t position(int p) {
  if (p < 0 || p > 8) throw std::out_of_range("DraftDataSet: no chart column " + std::to_string(p));
  return static_cast<std::size_t>(p);
}

std::vector<ChartRow> ordered_chart_rows(const Table &sorted_data, std::size_t ordering) {
  std::vector<ChartRow> rows;
  rows.reserve(sorted_data.size());
  for (const Row &r : sorted_data) {
    if (r[1] == 0)
      throw std::domain_error("DraftDataSet: a row has a CD of 0, its L/D cannot be formed");
    // Positions 3, 5, 6 and 7 are empty in every row, which lets later code judge a column by a
    // single row.
    rows.push_back({r[0], 0.0, r[1], std::nullopt, r[2], std::nullopt, std::nullopt, std::nullopt,
                    r[2] / r[1]});
  }
  // Checking the front row is enough because a column is filled in all rows or in none. With fewer
  // than two rows the sort compares nothing, so no empty value is dereferenced.
  if (rows.size() >= 2 && !rows.front()[ordering])
    throw std::domain_error(
        "DraftDataSet: the chart rows cannot be ordered by a column without values");
  std::stable_sort(rows.begin(), rows.end(), [ordering](const ChartRow &a, const ChartRow &b) {
    return *a[ordering] < *b[ordering];
  });
  return rows;
}

ChartColumn column_of(const std::vector<ChartRow> &rows, std::size_t p) {
  ChartColumn values;
  values.reserve(rows.size());
  for (const ChartRow &r : rows) values.push_back(r[p]);
  return values;
}

// Unwraps a column for the interpolator, which takes plain doubles, and refuses it at the first
// empty entry.
std::vector<double> numbers_of(const std::vector<ChartRow> &rows, std::size_t p) {
  std::vector<double> values;
  values.reserve(rows.size());
  for (const ChartRow &r : rows) {
    if (!r[p])
      throw std::domain_error("DraftDataSet: a curve cannot pass through a column without values");
    values.push_back(*r[p]);
  }
  return values;
}

ChartColumn as_column(const std::vector<double> &values) {
  return ChartColumn(values.begin(), values.end());
}

}  // namespace

// All three positions are validated before any row is built, and the points come from the sorted
// table, not the resampled one.
ChartData DraftDataSet::get_points(int ordering, int abciss, int ordin) const {
  const std::size_t o = position(ordering), a = position(abciss), y = position(ordin);
  const auto rows = ordered_chart_rows(sorted_data, o);
  return {column_of(rows, a), column_of(rows, y)};
}

ChartData DraftDataSet::get_curve(int ordering, int abciss, int ordin) const {
  const std::size_t o = position(ordering), a = position(abciss), y = position(ordin);
  const auto rows = ordered_chart_rows(sorted_data, o);
  // Akima needs enough points, and a column drawn against itself gains nothing from a curve, so
  // both cases return the points themselves.
  if ((o == a && o == y) || rows.size() < 3) return {column_of(rows, a), column_of(rows, y)};
  std::vector<double> along;
  try {
    along = numbers_of(rows, o);
  } catch (const std::domain_error &) {
    throw std::domain_error("DraftDataSet: a curve cannot run along a column without values");
  }
  // The negated test also rejects NaN. Ordering by position 1 fails here from three rows on,
  // unless it is also both drawn columns, because that column is 0 throughout.
  for (std::size_t i = 1; i < along.size(); ++i)
    if (!(along[i] > along[i - 1]))
      throw std::domain_error("DraftDataSet: a curve needs strictly increasing values of column " +
                              std::to_string(o));
  const auto grid = interpolation::linspace(along.front(), along.back(), 200);
  const auto curve = [&](std::size_t p) {
    return as_column(interpolation::Akima(along, numbers_of(rows, p))(grid));
  };
  ChartData result;
  // The ordering column is the grid itself, so it is copied instead of being interpolated against
  // itself.
  result[0] = o == a ? as_column(grid) : curve(a);
  result[1] = o == y ? as_column(grid) : curve(y);
  return result;
}

}  // namespace morvix
