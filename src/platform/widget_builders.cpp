/*
 * Fits a pressure-drop law and a heat-exchange law, both quadratic in velocity, to measured
 * exchanger points and tabulates them. The constructor does the whole job in order: it checks the
 * lists, builds one basis row per point, solves for the coefficients and only then evaluates the
 * laws, since pressdrop_at and heatexch_at read those coefficients. Unusable input ends in an
 * exception, so no half-filled object comes out.
 */
#include "platform/widget_builders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace widget_builders {
namespace {

constexpr int kCurveSamples = 50;

// Least squares of the columns `basis` (one row per point) against `y`, by
// Householder QR: better conditioned than the normal equations when the
// velocities are large and V² dwarfs 1.
std::vector<double> least_squares(std::vector<std::vector<double>> a, std::vector<double> y,
                                  const char *law) {
  const std::size_t m = a.size();
  const std::size_t n = m ? a.front().size() : 0;
  if (m < n || n == 0) throw std::invalid_argument(std::string("too few points to fit the ") + law);
  // Columns are scaled to unit length first, so that the rank test does not
  // depend on the velocity unit.
  std::vector<double> scale(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < m; ++i) scale[j] += a[i][j] * a[i][j];
    scale[j] = std::sqrt(scale[j]);
    // A column of zeros, such as V when all velocities are 0, would make the scaling below divide
    // by zero.
    if (scale[j] == 0.0)
      throw std::invalid_argument(std::string("the points do not determine the ") + law);
    for (std::size_t i = 0; i < m; ++i) a[i][j] /= scale[j];
  }
  // Reflection k clears column k below the diagonal and is applied to y as well, which leaves an
  // upper triangular system with the same least-squares solution.
  for (std::size_t k = 0; k < n; ++k) {
    double norm = 0.0;
    for (std::size_t i = k; i < m; ++i) norm += a[i][k] * a[i][k];
    norm = std::sqrt(norm);
    // The norm is what remains of a unit column beyond the earlier ones. Velocities 5, 5, 5 make
    // V² and V parallel, so the second column shrinks to rounding error and is refused.
    if (norm < 1e-10)
      throw std::invalid_argument(std::string("the points do not determine the ") + law);
    // alpha has the sign opposite to a[k][k], so v[k] adds two magnitudes instead of cancelling
    // digits.
    const double alpha = a[k][k] > 0 ? -norm : norm;
    std::vector<double> v(m, 0.0);
    for (std::size_t i = k; i < m; ++i) v[i] = a[i][k];
    v[k] -= alpha;
    double vnorm2 = 0.0;
    for (std::size_t i = k; i < m; ++i) vnorm2 += v[i] * v[i];
    if (vnorm2 == 0.0) continue;
    for (std::size_t j = k; j < n; ++j) {
      double dot = 0.0;
      for (std::size_t i = k; i < m; ++i) dot += v[i] * a[i][j];
      const double f = 2.0 * dot / vnorm2;
      for (std::size_t i = k; i < m; ++i) a[i][j] -= f * v[i];
    }
    double dot = 0.0;
    for (std::size_t i = k; i < m; ++i) dot += v[i] * y[i];
    const double f = 2.0 * dot / vnorm2;
    for (std::size_t i = k; i < m; ++i) y[i] -= f * v[i];
  }
  std::vector<double> x(n, 0.0);
  // Back substitution runs from the last coefficient up, because row k needs each x[j] with j > k.
  for (std::size_t k = n; k-- > 0;) {
    double s = y[k];
    for (std::size_t j = k + 1; j < n; ++j) s -= a[k][j] * x[j];
    x[k] = s / a[k][k];
  }
  // The solution belongs to the scaled columns; dividing by the same lengths returns it to the
  // caller's units.
  for (std::size_t j = 0; j < n; ++j) x[j] /= scale[j];
  return x;
}

// Has to run before the fit: a NaN compares false in the zero and rank tests there and would reach
// the coefficients.
void check_finite(const std::vector<double> &values, const char *what) {
  for (double v : values)
    if (!std::isfinite(v))
      throw std::invalid_argument(std::string("a ") + what + " is not a finite number");
}

}  // namespace

ExchangerModelDataSet::ExchangerModelDataSet(std::vector<double> velocities,
                                             std::vector<double> press_drops,
                                             std::vector<double> heat_exchs)
    : velocity_values(std::move(velocities)),
      press_drop_values(std::move(press_drops)),
      heat_exch_values(std::move(heat_exchs)) {
  if (velocity_values.size() != press_drop_values.size() ||
      velocity_values.size() != heat_exch_values.size())
    throw std::invalid_argument("the exchanger lists differ in length");
  check_finite(velocity_values, "velocity");
  check_finite(press_drop_values, "pressure drop");
  check_finite(heat_exch_values, "heat exchange");

  std::vector<std::vector<double>> press_basis, heat_basis;
  for (double v : velocity_values) {
    // Without a constant column the law gives 0 at V = 0. Points (1, 3) and (2, 10) yield 2V² + V.
    press_basis.push_back({v * v, v});
    heat_basis.push_back({v * v, v, 1.0});
  }
  coefs_pressdrop = least_squares(press_basis, press_drop_values, "pressure-drop law");
  coefs_heatexch = least_squares(heat_basis, heat_exch_values, "heat-exchange law");

  for (double v : velocity_values) {
    calculated_pressdrops.push_back(pressdrop_at(v));
    calculated_heatexch.push_back(heatexch_at(v));
  }
  // The list is not empty here, since least_squares has already thrown for too few points.
  const double v_max = *std::max_element(velocity_values.begin(), velocity_values.end());
  for (int i = 0; i < kCurveSamples; ++i) {
    // 50 samples make 49 steps: with v_max = 9.8 they are 0.2 apart, from 0 to 9.8.
    const double v = v_max * i / (kCurveSamples - 1);
    interpolated_velocities.push_back(v);
    interpolated_pressdrops.push_back(pressdrop_at(v));
    interpolated_heatexch.push_back(heatexch_at(v));
  }
}

double ExchangerModelDataSet::pressdrop_at(double v) const {
  return coefs_pressdrop[0] * v * v + coefs_pressdrop[1] * v;
}

double ExchangerModelDataSet::heatexch_at(double v) const {
  return coefs_heatexch[0] * v * v + coefs_heatexch[1] * v + coefs_heatexch[2];
}

}  // namespace widget_builders
