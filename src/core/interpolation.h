#pragma once
// One-dimensional interpolation shared by every dataset and model: Akima's
// 1970 piecewise cubic and the straight line between neighbouring points, both
// through points whose abscissas strictly increase and evaluated only inside
// [first abscissa, last abscissa].  The results follow SciPy's
// Akima1DInterpolator and numpy's interp, which the stored results of earlier
// versions of the program were computed with.
#include <vector>

namespace interpolation {

// Akima's curve (J. ACM 17(4), 1970): the slope at each point is the weighted
// mean of the neighbouring chord slopes, two chords beyond each end made up by
// Akima's extrapolation (m[-1] = 2 m[0] - m[1], ...).  Where both weights
// vanish (a kink between two straight runs) the slope is the mean of the two
// chords on either side, as SciPy does.  From 2 points on (2 points give the
// straight line); a straight line is reproduced exactly up to rounding.
class Akima {
 public:
  Akima() = default;
  // Throws std::invalid_argument when x and y differ in length, there are
  // fewer than 2 points, a value is not finite or x does not strictly increase.
  Akima(std::vector<double> x, std::vector<double> y);

  // The curve at `at`; throws std::out_of_range outside [x.front(), x.back()]
  // (a NaN abscissa included).
  double operator()(double at) const;
  std::vector<double> operator()(const std::vector<double> &at) const;

  // Slope of the curve at each given point.
  const std::vector<double> &slopes() const { return slopes_; }
  const std::vector<double> &x() const { return x_; }
  const std::vector<double> &y() const { return y_; }
  bool empty() const { return x_.empty(); }

 private:
  std::vector<double> x_, y_, slopes_;
  // Per interval: value = c3 + c2 s + c1 s^2 + c0 s^3 with s = at - x[i].
  std::vector<double> c0_, c1_, c2_;
};

// Straight lines between neighbouring points.
class Linear {
 public:
  Linear() = default;
  // Same refusals as Akima.
  Linear(std::vector<double> x, std::vector<double> y);

  // Throws std::out_of_range outside [x.front(), x.back()]; a given abscissa
  // gives its ordinate exactly.
  double operator()(double at) const;
  std::vector<double> operator()(const std::vector<double> &at) const;

  const std::vector<double> &x() const { return x_; }
  const std::vector<double> &y() const { return y_; }
  bool empty() const { return x_.empty(); }

 private:
  std::vector<double> x_, y_;
};

// `count` evenly spaced values from `first` to `last`: value k is
// first + k * ((last - first) / (count - 1)), and the last one is `last`
// exactly.  count 1 gives {first}; count 0 or less gives nothing.
std::vector<double> linspace(double first, double last, int count);

}  // namespace interpolation
