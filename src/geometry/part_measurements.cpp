/*
 * Measures a heat exchanger and a rotor disk from the triangles of their STL parts, and builds the
 * rotation between two directions. Both measurements read the parts through STL_reader, refuse a
 * part without triangles and compute in double in the part's own unit; the unit factor is applied
 * just to the exchanger's thickness and the rotor's centre. The rotor measurement uses the
 * rotation to line a tilted axis up with a coordinate axis before it reads off the thickness.
 * Directions of zero length and results that are not finite end in GeometryError instead of
 * reaching the caller.
 */
#include "geometry/part_measurements.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include "core/Geometry.h"
#include "core/pytext.h"
#include "geometry/STL_reader.h"
#include "geometry/geometry_error.h"

namespace geometry {
namespace {

Vec3 to_double(const Vec3f &v) {
  return {double(v[0]), double(v[1]), double(v[2])};
}

double dot(const Vec3 &a, const Vec3 &b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double norm(const Vec3 &a) {
  return std::sqrt(dot(a, a));
}

Vec3 cross(const Vec3 &a, const Vec3 &b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool finite(const Vec3 &v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// "[x y z]", each component as Python writes a float.
QString vector_text(const Vec3 &v) {
  return "[" + pytext::repr(v[0]) + " " + pytext::repr(v[1]) + " " + pytext::repr(v[2]) + "]";
}

void log_info(const QString &text) {
  logger()->info("{}", text.toStdString());
}

// numpy.isclose(sample, representative) on every component.
bool close_to(const Vec3f &sample, const Vec3f &representative) {
  for (int k = 0; k < 3; ++k) {
    const double s = sample[k], r = representative[k];
    // The relative part of the tolerance comes from the representative, so the order of the
    // arguments matters. For a representative of 0.5 the limit is 0.0001 + 0.000005 = 0.000105:
    // 0.5001 matches, 0.5002 does not. Written as a negated "<=", the test also turns NaN away.
    if (!(std::fabs(s - r) <= 0.0001 + 0.00001 * std::fabs(r))) return false;
  }
  return true;
}

// Exact equality, negative zero equal to zero, as numpy.unique groups.
struct LexLess {
  // std::map needs a strict ordering. A NaN component would compare as neither less nor greater
  // and blur the groups, which is why find_rotordisk_params rejects NaN normals before it fills
  // the map.
  bool operator()(const Vec3f &a, const Vec3f &b) const {
    for (int k = 0; k < 3; ++k) {
      if (a[k] < b[k]) return true;
      if (b[k] < a[k]) return false;
    }
    return false;
  }
};

Matrix3 identity() {
  return {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
}

Vec3 apply(const Matrix3 &m, const Vec3 &v) {
  return {dot(m[0], v), dot(m[1], v), dot(m[2], v)};
}

}  // namespace

double part_unit_factor(const QString &units) {
  if (units == "in") return 0.0254;
  if (units == "mm") return 0.001;
  if (units == "ft") return 0.3048;
  return 1.0;
}

ExchangerParams find_exchanger_params(const QString &inlet_stl_file, const QString &outlet_stl_file,
                                      const QString &units) {
  const STLData inlet = STL_reader(inlet_stl_file);
  const STLData outlet = STL_reader(outlet_stl_file);
  if (outlet.points.empty())
    throw GeometryError("no triangle in the exchanger outlet " + outlet_stl_file);
  if (inlet.points.empty())
    throw GeometryError("no triangle in the exchanger inlet " + inlet_stl_file);

  Vec3 n{0, 0, 0};
  for (const Vec3f &normal : outlet.normals)
    for (int k = 0; k < 3; ++k) n[k] += normal[k];
  // The mean is shorter than 1 when unit normals differ: (0, 0, 1) and (0, 1, 0) give (0, 0.5,
  // 0.5), of length about 0.707. The distance below is therefore divided by `length`.
  for (int k = 0; k < 3; ++k) n[k] /= double(outlet.normals.size());
  const double length = norm(n);
  // The negated comparison catches a NaN length as well as zero.
  if (!(length > 0) || !std::isfinite(length))
    throw GeometryError("the normals of the exchanger outlet " + outlet_stl_file +
                        " give no orientation (their mean is " + vector_text(n) + ")");

  const Vec3 first = to_double(outlet.points.front()[0]);
  const Vec3 last = to_double(outlet.points.back()[2]);
  const Vec3 dire2{last[0] - first[0], last[1] - first[1], last[2] - first[2]};
  // The outlet plane is n·x + d = 0 through `first`. With n = (0, 0, 1), first at z = 5 and the
  // inlet point at z = 2, d is -5 and the signed distance -3, which becomes 3, or 0.003 m for
  // "mm".
  const double d = -dot(n, first);
  const Vec3 q = to_double(inlet.points.front()[0]);
  double thickness = (dot(n, q) + d) / length;
  // A NaN passes through this line unchanged and is caught by the isfinite test below.
  if (!(thickness > 0)) thickness = -thickness;
  const double thickness_meters = thickness * part_unit_factor(units);
  if (!std::isfinite(thickness_meters) || !finite(dire2))
    throw GeometryError("the exchanger parts " + inlet_stl_file + " and " + outlet_stl_file +
                        " give no thickness");

  log_info(outlet_stl_file + " exchanger main orientation found : " + vector_text(n));
  log_info(outlet_stl_file + " exchanger secondary orientation found : " + vector_text(dire2));
  log_info(outlet_stl_file + " exchanger thickness found (m) : " + pytext::repr(thickness_meters));
  return {thickness_meters, n, dire2};
}

Matrix3 rotation_matrix_from_vectors(const Vec3 &vector1, const Vec3 &vector2) {
  const double l1 = norm(vector1), l2 = norm(vector2);
  if (!(l1 > 0) || !(l2 > 0) || !std::isfinite(l1) || !std::isfinite(l2))
    throw GeometryError("no rotation between " + vector_text(vector1) + " and " +
                        vector_text(vector2));
  const Vec3 a{vector1[0] / l1, vector1[1] / l1, vector1[2] / l1};
  const Vec3 b{vector2[0] / l2, vector2[1] / l2, vector2[2] / l2};
  const Vec3 v = cross(a, b);
  const double c = dot(a, b);
  const double s = norm(v);
  // With no sine there is no rotation axis and `factor` below would divide by zero, so the
  // cosine's sign tells parallel from opposite vectors here.
  if (s == 0) {
    if (c > 0) return identity();
    // Opposite: a half turn about any axis perpendicular to a.
    Vec3 other = std::fabs(a[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 u = cross(a, other);
    const double lu = norm(u);
    for (double &x : u) x /= lu;
    Matrix3 r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = 2 * u[i] * u[j] - (i == j ? 1.0 : 0.0);
    return r;
  }
  // k is the matrix of the cross product with v, and the result is I + k + k²(1 - c)/s². From X to
  // Y, v = (0, 0, 1), c = 0 and s = 1, which gives the rows (0, -1, 0), (1, 0, 0), (0, 0, 1): a
  // quarter turn about Z.
  const Matrix3 k{Vec3{0, -v[2], v[1]}, Vec3{v[2], 0, -v[0]}, Vec3{-v[1], v[0], 0}};
  Matrix3 r = identity();
  const double factor = (1 - c) / (s * s);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double kk = 0;
      for (int m = 0; m < 3; ++m) kk += k[i][m] * k[m][j];
      r[i][j] += k[i][j] + kk * factor;
    }
  return r;
}

RotorDiskParams find_rotordisk_params(const QString &rotorVolume_stl_file, const QString &units,
                                      std::uint32_t seed) {
  const STLData part = STL_reader(rotorVolume_stl_file);
  const std::size_t count = part.normals.size();
  if (count == 0) throw GeometryError("no triangle in the rotor volume " + rotorVolume_stl_file);

  // Sampling keeps the quadratic snapping below bounded; the seed makes the
  // draw, and so the measurement, repeatable.
  std::vector<Vec3f> samples;
  if (count > 400) {
    std::vector<std::size_t> indices(count);
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    std::mt19937 generator(seed);
    // A partial shuffle: step i draws from the positions i to count - 1 and swaps the pick into
    // place i, so an index already used cannot be drawn again.
    for (std::size_t i = 0; i < 400; ++i) {
      std::uniform_int_distribution<std::size_t> pick(i, count - 1);
      std::swap(indices[i], indices[pick(generator)]);
      samples.push_back(part.normals[indices[i]]);
    }
  } else {
    samples = part.normals;
  }

  for (const Vec3f &sample : samples)
    if (std::isnan(sample[0]) || std::isnan(sample[1]) || std::isnan(sample[2]))
      throw GeometryError("a facet normal of the rotor volume " + rotorVolume_stl_file +
                          " is not a number");

  std::vector<Vec3f> representatives;
  representatives.reserve(samples.size());
  // Each sample becomes the first representative it is close to, or itself. One entry is pushed
  // per sample, duplicates included, so the counting below still weighs the samples, and
  // near-equal normals become exactly equal ones that the map can group. At most 400 samples mean
  // fewer than 80,000 comparisons.
  for (const Vec3f &sample : samples) {
    const Vec3f *found = &sample;
    for (const Vec3f &earlier : representatives)
      if (close_to(sample, earlier)) {
        found = &earlier;
        break;
      }
    representatives.push_back(*found);
  }
  std::map<Vec3f, std::size_t, LexLess> groups;
  for (const Vec3f &r : representatives) ++groups[r];
  Vec3f main_vector = groups.begin()->first;
  std::size_t largest = 0;
  for (const auto &[vector, members] : groups)
    if (members > largest) {  // the first of equal groups, in lexicographic order, stays
      largest = members;
      main_vector = vector;
    }

  Vec3 axis = to_double(main_vector);
  if (!(norm(axis) > 0) || !finite(axis))
    throw GeometryError("the normals of the rotor volume " + rotorVolume_stl_file +
                        " give no axis (" + vector_text(axis) + ")");
  Vec3 refdir, reference_axis;
  int coordinate = 0;
  // Squares compare the sizes whatever the signs; equal ones take the X branch.
  if (axis[2] * axis[2] > axis[0] * axis[0]) {
    refdir = {1.0, 0.0, 0.0};
    if (axis[2] < 0)
      for (double &x : axis) x = -x;
    reference_axis = {0, 0, 1};
    coordinate = 2;
  } else {
    refdir = {0.0, 1.0, 0.0};
    if (axis[0] > 0)
      for (double &x : axis) x = -x;
    reference_axis = {-1, 0, 0};
    coordinate = 0;
  }

  const auto [low, high] = STL_bounding_box(part.points);
  const double f = part_unit_factor(units);
  double thickness = 0;
  // An exact match, in which the -0.0 left by a sign flip still equals 0. The bounding box then
  // gives the thickness directly; a slightly tilted axis takes the longer way below.
  if (axis == reference_axis) {
    thickness = double(high[coordinate]) - double(low[coordinate]);
  } else {
    const Matrix3 r = rotation_matrix_from_vectors(axis, reference_axis);
    Vec3 c{};
    for (int k = 0; k < 3; ++k) c[k] = (double(low[k]) + double(high[k])) / 2;
    double smallest = INFINITY, largest_value = -INFINITY;
    for (const Triangle &t : part.points)
      for (const Vec3f &p : t) {
        // The points are turned about the box's centre so that the axis falls on the chosen
        // coordinate; their extent there is the thickness. The added c[coordinate] cancels in the
        // difference.
        const Vec3 moved = apply(r, {p[0] - c[0], p[1] - c[1], p[2] - c[2]});
        const double value = moved[coordinate] + c[coordinate];
        smallest = std::min(smallest, value);
        largest_value = std::max(largest_value, value);
      }
    thickness = largest_value - smallest;
  }
  Vec3 centre{};
  // For a disk from z = 0 to 10 mm with axis (0, 0, 1), the middle is 0.005 m and the shift 10 /
  // 2.005 * 0.001 = 0.0049875 m. The centre lands at 0.0099875 m, just inside the face at 0.010 m.
  for (int k = 0; k < 3; ++k)
    centre[k] = (double(low[k]) + double(high[k])) * f / 2 + axis[k] * thickness / 2.005 * f;
  if (!finite(centre) || !std::isfinite(thickness))
    throw GeometryError("the rotor volume " + rotorVolume_stl_file + " gives no centre");

  log_info(rotorVolume_stl_file + " main direction found : " + vector_text(axis));
  log_info(rotorVolume_stl_file + " center found : ( " + pytext::repr(centre[0]) + " , " +
           pytext::repr(centre[1]) + " , " + pytext::repr(centre[2]) + " )");
  log_info(rotorVolume_stl_file + " ref direction chosen: [" + pytext::format_fixed(refdir[0], 1) +
           ", " + pytext::format_fixed(refdir[1], 1) + ", " + pytext::format_fixed(refdir[2], 1) +
           "]");
  return {axis, centre, refdir};
}

}  // namespace geometry
