/*
 * Sorts polar rows by angle and resamples chosen columns on an even grid. resample relies on
 * ascending input, which sorted_by provides by applying the positions from stable_order. The
 * output table is cleared first, so no earlier result survives a call.
 */
#include "morvix/dataset_sampling.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/interpolation.h"

namespace morvix::sampling {

// Sorts positions instead of rows, so a caller can apply the same order to parallel lists.
std::vector<std::size_t> stable_order(const Table &rows, std::size_t key) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  // Angles that are not numbers go last, keeping the order a strict weak one.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
    const double a = rows[l].at(key), b = rows[r].at(key);
    return a < b || (!std::isnan(a) && std::isnan(b));
  });
  return order;
}

Table sorted_by(const Table &rows, std::size_t key) {
  Table out;
  out.reserve(rows.size());
  for (std::size_t i : stable_order(rows, key)) out.push_back(rows[i]);
  return out;
}

// sorted_rows and interpolated must be different tables, since interpolated is emptied before the
// rows are read.
polar::Sampling resample(const Table &sorted_rows, std::size_t angle,
                         const std::vector<std::size_t> &columns, Table &interpolated) {
  interpolated.clear();
  std::vector<double> x;
  std::vector<std::vector<double>> y(columns.size());
  for (const Row &row : sorted_rows) {
    bool finite = std::isfinite(row.at(angle));
    for (std::size_t c : columns) finite = finite && std::isfinite(row.at(c));
    // Comparing with the last kept angle finds repeats only because the rows ascend. Angles 0, 2,
    // 2, 4 keep three points and get an Akima curve; 0, 2, 2 keep two and get a line.
    if (!finite || (!x.empty() && row[angle] == x.back())) continue;
    x.push_back(row[angle]);
    for (std::size_t k = 0; k < columns.size(); ++k) y[k].push_back(row[columns[k]]);
  }
  if (x.size() < 2) return polar::Sampling::none;

  const auto grid = interpolation::linspace(x.front(), x.back(), 200);
  // Column 0 takes the angle, so chosen column k lands in k + 1.
  interpolated.assign(grid.size(), Row(columns.size() + 1));
  for (std::size_t i = 0; i < grid.size(); ++i) interpolated[i][0] = grid[i];
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (x.size() > 2) {
      const interpolation::Akima curve(x, y[k]);
      for (std::size_t i = 0; i < grid.size(); ++i) interpolated[i][k + 1] = curve(grid[i]);
    } else {
      // Row i is the first row plus i/199 of the difference, exactly at both ends.
      for (std::size_t i = 0; i < grid.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(grid.size() - 1);
        interpolated[i][k + 1] = i + 1 == grid.size() ? y[k][1] : y[k][0] + t * (y[k][1] - y[k][0]);
      }
    }
  }
  return x.size() > 2 ? polar::Sampling::akima : polar::Sampling::linear;
}

}  // namespace morvix::sampling
