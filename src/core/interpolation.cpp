#include "core/interpolation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace interpolation {
namespace {

void check_points(const std::vector<double> &x, const std::vector<double> &y) {
  if (x.size() != y.size())
    throw std::invalid_argument("interpolation: " + std::to_string(x.size()) + " abscissas but " +
                                std::to_string(y.size()) + " ordinates");
  if (x.size() < 2) throw std::invalid_argument("interpolation: at least 2 points are needed");
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
      throw std::invalid_argument("interpolation: the points must be finite numbers");
    if (i > 0 && !(x[i] > x[i - 1]))
      throw std::invalid_argument("interpolation: the abscissas must strictly increase");
  }
}

// Index i of the interval [x[i], x[i+1]] that holds `at` (the last interval for
// the last point).  Throws outside the range.
std::size_t interval_of(const std::vector<double> &x, double at) {
  if (!(at >= x.front() && at <= x.back()))
    throw std::out_of_range("interpolation: abscissa outside the range of the points");
  // First point strictly above `at`, minus one.
  const auto upper = std::upper_bound(x.begin(), x.end(), at);
  const auto i = static_cast<std::size_t>(upper - x.begin());
  return std::min(i == 0 ? 0 : i - 1, x.size() - 2);
}

}  // namespace

Akima::Akima(std::vector<double> x, std::vector<double> y) : x_(std::move(x)), y_(std::move(y)) {
  check_points(x_, y_);
  const std::size_t n = x_.size();
  // Chord slopes m[2 .. n], two made-up chords on each side.
  std::vector<double> m(n + 3);
  for (std::size_t i = 0; i + 1 < n; ++i) m[i + 2] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
  // Two points have one chord: the curve is that straight line.
  if (n == 2) m[3] = m[2];
  m[1] = 2.0 * m[2] - m[3];
  m[0] = 2.0 * m[1] - m[2];
  m[n + 1] = 2.0 * m[n] - m[n - 1];
  m[n + 2] = 2.0 * m[n + 1] - m[n];

  std::vector<double> dm(n + 2);
  for (std::size_t i = 0; i + 1 < m.size(); ++i) dm[i] = std::abs(m[i + 1] - m[i]);
  double largest = -INFINITY;
  for (std::size_t i = 0; i < n; ++i) largest = std::max(largest, dm[i + 2] + dm[i]);

  slopes_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double f1 = dm[i + 2];
    const double f2 = dm[i];
    const double f12 = f1 + f2;
    // Weights that are (relatively) zero leave the slope undefined: take the
    // mean of the chords on either side.
    if (f12 > 1e-9 * largest)
      slopes_[i] = (f1 * m[i + 1] + f2 * m[i + 2]) / f12;
    else
      slopes_[i] = 0.5 * (m[i + 3] + m[i]);
  }

  // Cubic Hermite pieces through each pair of points with these slopes.
  c0_.resize(n - 1);
  c1_.resize(n - 1);
  c2_.resize(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double dx = x_[i + 1] - x_[i];
    const double slope = (y_[i + 1] - y_[i]) / dx;
    const double t = (slopes_[i] + slopes_[i + 1] - 2.0 * slope) / dx;
    c0_[i] = t / dx;
    c1_[i] = (slope - slopes_[i]) / dx - t;
    c2_[i] = slopes_[i];
  }
}

double Akima::operator()(double at) const {
  if (x_.empty()) throw std::out_of_range("interpolation: no points");
  const std::size_t i = interval_of(x_, at);
  const double s = at - x_[i];
  // Powers accumulated term by term, in the order SciPy sums them.
  double value = y_[i];
  double z = s;
  value += c2_[i] * z;
  z *= s;
  value += c1_[i] * z;
  z *= s;
  value += c0_[i] * z;
  return value;
}

std::vector<double> Akima::operator()(const std::vector<double> &at) const {
  std::vector<double> values;
  values.reserve(at.size());
  for (double a : at) values.push_back((*this)(a));
  return values;
}

Linear::Linear(std::vector<double> x, std::vector<double> y) : x_(std::move(x)), y_(std::move(y)) {
  check_points(x_, y_);
}

double Linear::operator()(double at) const {
  if (x_.empty()) throw std::out_of_range("interpolation: no points");
  const std::size_t i = interval_of(x_, at);
  if (at == x_[i]) return y_[i];
  if (at == x_[i + 1]) return y_[i + 1];
  const double slope = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
  return slope * (at - x_[i]) + y_[i];
}

std::vector<double> Linear::operator()(const std::vector<double> &at) const {
  std::vector<double> values;
  values.reserve(at.size());
  for (double a : at) values.push_back((*this)(a));
  return values;
}

std::vector<double> linspace(double first, double last, int count) {
  std::vector<double> values;
  if (count <= 0) return values;
  values.reserve(static_cast<std::size_t>(count));
  if (count == 1) {
    values.push_back(first);
    return values;
  }
  const double step = (last - first) / (count - 1);
  for (int k = 0; k < count - 1; ++k) values.push_back(first + k * step);
  values.push_back(last);
  return values;
}

}  // namespace interpolation
