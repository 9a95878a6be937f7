// Exchanger and rotor-disk measurements on part files.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/Geometry.h"
#include "geometry/geometry_error.h"
#include "geometry/part_measurements.h"
#include "geometry_test_support.h"

using geometry::GeometryError;
using geometry::Vec3;
using namespace geometry_test;

namespace {

// A square of side 2 in the plane x = `x`, two triangles, normal `n`.
std::vector<Facet> square_at_x(float x, geometry::Vec3f n) {
  // Both triangles wind towards +X whatever n says, so a test can store a normal that disagrees
  // with the vertices. The first vertex is (x, 0, 0) and the last (x, 0, 2), and the secondary
  // orientation is checked against their difference.
  return {Facet{n, {{{x, 0, 0}, {x, 2, 0}, {x, 2, 2}}}},
          Facet{n, {{{x, 0, 0}, {x, 2, 2}, {x, 0, 2}}}}};
}

// Writes made-up facets as binary STL files into a folder of the test and catches the geometry
// log. Using a part name twice in one test overwrites the first file.
class Measure : public ::testing::Test {
 protected:
  QString part(const QString &name, const std::vector<Facet> &facets) {
    const QString path = dir_.filePath(name);
    write(path, binary_stl(facets));
    return path;
  }
  QTemporaryDir dir_;
  LogCapture log_{geometry::logger()};
};

void expect_near(const Vec3 &got, const Vec3 &want, double tolerance = 1e-9) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "component " << k;
}

// A disk whose axis is `axis` (unit), centre `c`, radius r, thickness t:
// `segments` triangles on each face and two per side segment.
std::vector<Facet> disk(const Vec3 &axis, const Vec3 &c, double r, double t, int segments) {
  // The helper vector must not be parallel to the axis. For an axis along X, starting from X would
  // leave a zero vector after the projection and a division by zero below, so Y is taken.
  Vec3 u = std::fabs(axis[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  // u made perpendicular to the axis, w = axis x u
  const double d = u[0] * axis[0] + u[1] * axis[1] + u[2] * axis[2];
  // Takes the part along the axis away. For the axis (-0.707, 0, 0.707), d is -0.707 and u goes
  // from (1, 0, 0) to (0.5, 0, 0.5).
  for (int k = 0; k < 3; ++k) u[k] -= d * axis[k];
  const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  // Without unit length the example above would shrink the disk to 0.707 of its radius.
  for (double &x : u) x /= lu;
  const Vec3 w{axis[1] * u[2] - axis[2] * u[1], axis[2] * u[0] - axis[0] * u[2],
               axis[0] * u[1] - axis[1] * u[0]};
  // side is 1 or -1 and picks the face half a thickness above or below the centre.
  const auto point = [&](double side, double angle) {
    geometry::Vec3f p;
    for (int k = 0; k < 3; ++k)
      p[k] = float(c[k] + side * t / 2 * axis[k] +
                   r * (std::cos(angle) * u[k] + std::sin(angle) * w[k]));
    return p;
  };
  const auto centre_of = [&](double side) {
    geometry::Vec3f p;
    for (int k = 0; k < 3; ++k) p[k] = float(c[k] + side * t / 2 * axis[k]);
    return p;
  };
  const geometry::Vec3f up{float(axis[0]), float(axis[1]), float(axis[2])};
  const geometry::Vec3f down{-up[0], -up[1], -up[2]};
  std::vector<Facet> facets;
  // Each segment adds four triangles, so 12 segments give 48 and 120 give 480.
  for (int s = 0; s < segments; ++s) {
    const double a = 2 * M_PI * s / segments, b = 2 * M_PI * (s + 1) / segments;
    facets.push_back({up, {centre_of(1), point(1, a), point(1, b)}});
    // The two rim points swap places compared with the upper face, so that both faces wind
    // outwards.
    facets.push_back({down, {centre_of(-1), point(-1, b), point(-1, a)}});
    // Both side triangles share the radial normal at the middle angle. These normals are
    // perpendicular to the axis and cancel out around the full circle.
    const double m = (a + b) / 2;
    geometry::Vec3f n;
    for (int k = 0; k < 3; ++k) n[k] = float(std::cos(m) * u[k] + std::sin(m) * w[k]);
    facets.push_back({n, {point(-1, a), point(1, a), point(1, b)}});
    facets.push_back({n, {point(-1, a), point(1, b), point(-1, b)}});
  }
  return facets;
}

}  // namespace

TEST_F(Measure, ExchangerBetweenTwoParallelPlanes) {
  const QString inlet = part("in.stl", square_at_x(10, {-1, 0, 0}));
  const QString outlet = part("out.stl", square_at_x(35, {1, 0, 0}));
  const auto p = geometry::find_exchanger_params(inlet, outlet, "mm");
  // The planes lie at x = 10 and x = 35, so 25 mm become 0.025 m.
  EXPECT_DOUBLE_EQ(p.thickness, 0.025);
  // The inlet's stored normal is -X and the outlet's +X; the result follows the outlet, whose path
  // the log lines also carry.
  expect_near(p.main_orientation, {1, 0, 0});
  expect_near(p.secondary_orientation,
              {0, 0, 2});  // last vertex of the last triangle - first vertex
  EXPECT_TRUE(log_.has(
      ("INFO " + outlet + " exchanger main orientation found : [1.0 0.0 0.0]").toStdString()))
      << log_.dump();
  EXPECT_TRUE(
      log_.has(("INFO " + outlet + " exchanger thickness found (m) : 0.025").toStdString()));
  // Inlet and outlet exchanged: the same thickness.
  EXPECT_DOUBLE_EQ(geometry::find_exchanger_params(outlet, inlet, "mm").thickness, 0.025);
}

TEST_F(Measure, ExchangerUnitFactors) {
  const QString inlet = part("in.stl", square_at_x(0, {1, 0, 0}));
  const QString outlet = part("out.stl", square_at_x(2, {1, 0, 0}));
  EXPECT_DOUBLE_EQ(geometry::find_exchanger_params(inlet, outlet, "in").thickness, 2 * 0.0254);
  EXPECT_DOUBLE_EQ(geometry::find_exchanger_params(inlet, outlet, "ft").thickness, 2 * 0.3048);
  EXPECT_DOUBLE_EQ(geometry::find_exchanger_params(inlet, outlet, "m").thickness, 2);
  // The unit is compared with its case: "MM" leaves the distance at 2, where "mm" would give
  // 0.002.
  EXPECT_DOUBLE_EQ(geometry::find_exchanger_params(inlet, outlet, "MM").thickness, 2);
}

// Zero or cancelling normals have no plane: refused, not a NaN stored.
TEST_F(Measure, ExchangerWithoutOrientationIsRefused) {
  const QString inlet = part("in.stl", square_at_x(0, {1, 0, 0}));
  auto cancelling = square_at_x(5, {1, 0, 0});
  // +X and -X add up to zero, so there is no direction left to normalise, although each normal is
  // valid by itself.
  cancelling[1].normal = {-1, 0, 0};
  const QString zero = part("zero.stl", square_at_x(5, {0, 0, 0}));
  const QString opposite = part("opposite.stl", cancelling);
  EXPECT_THROW(geometry::find_exchanger_params(inlet, zero, "mm"), GeometryError);
  EXPECT_THROW(geometry::find_exchanger_params(inlet, opposite, "mm"), GeometryError);
  // The refusal comes before a thickness is reported, so the log never shows a value that was not
  // returned.
  EXPECT_FALSE(log_.mentions("thickness found"));
}

TEST_F(Measure, ExchangerPartWithoutTrianglesIsRefused) {
  const QString empty = part("empty.stl", {});
  const QString outlet = part("out.stl", square_at_x(2, {1, 0, 0}));
  // An empty part is refused in either position, as inlet and as outlet.
  EXPECT_THROW(geometry::find_exchanger_params(empty, outlet, "mm"), GeometryError);
  EXPECT_THROW(geometry::find_exchanger_params(outlet, empty, "mm"), GeometryError);
}

TEST_F(Measure, RotorDiskFixtureAlongX) {
  const QString file = stl_fixture("disk_binary.stl");
  const auto p = geometry::find_rotordisk_params(file, "mm");
  expect_near(p.axis, {-1, 0, 0});
  expect_near(p.reference_direction, {0, 1, 0});
  // Box centre (100, 0, 20) mm moved by 10 / 2.005 mm towards -X.
  expect_near(p.centre, {(100 - 10 / 2.005) * 0.001, 0, 0.02}, 1e-6);
  // A zero component may come out with either sign and is printed with it, so both texts are
  // accepted.
  EXPECT_TRUE(
      log_.has(("INFO " + file + " main direction found : [-1.0 -0.0 -0.0]").toStdString()) ||
      log_.has(("INFO " + file + " main direction found : [-1.0 0.0 0.0]").toStdString()))
      << log_.dump();
  EXPECT_TRUE(log_.has(("INFO " + file + " ref direction chosen: [0.0, 1.0, 0.0]").toStdString()));
  EXPECT_TRUE(log_.has_prefix(("INFO " + file + " center found : ( ").toStdString()));
}

TEST_F(Measure, HelicopterRotorPointsUpWithReferenceX) {
  const QString file = part("rotor.stl", disk({0, 0, 1}, {1, 2, 3}, 4, 0.5, 12));
  const auto p = geometry::find_rotordisk_params(file, "m");
  expect_near(p.axis, {0, 0, 1}, 1e-7);
  // With the axis along Z the reference direction is X, while the disks along X and the tilted one
  // get Y.
  expect_near(p.reference_direction, {1, 0, 0});
  // The centre moves 0.5 / 2.005 = 0.2494 along the axis, from z = 3 to about 3.2494.
  expect_near(p.centre, {1, 2, 3 + 0.5 / 2.005}, 1e-5);
}

// A tilted disk is measured along its own axis, not along X or Z.
TEST_F(Measure, TiltedDiskThicknessAlongItsAxis) {
  // disk() needs a unit axis, and (-s, 0, s) has length 1 with this s.
  const double s = std::sqrt(0.5);
  const QString file = part("tilted.stl", disk({-s, 0, s}, {0, 0, 0}, 1, 0.2, 24));
  const auto p = geometry::find_rotordisk_params(file, "m");
  expect_near(p.axis, {-s, 0, s}, 1e-6);
  expect_near(p.reference_direction, {0, 1, 0});
  // Thickness 0.2 along the axis; along X the disk spans about 1.5.
  expect_near(p.centre, {-s * 0.2 / 2.005, 0, s * 0.2 / 2.005}, 1e-5);
}

TEST_F(Measure, SamplingAbove400TrianglesIsRepeatable) {
  const QString file = part("big.stl", disk({-1, 0, 0}, {0, 0, 0}, 1, 0.1, 120));  // 480 triangles
  const auto first = geometry::find_rotordisk_params(file, "m");
  const auto again = geometry::find_rotordisk_params(file, "m");
  // Exact equality, with no tolerance: the same file must lead to the same sample of triangles on
  // each call.
  EXPECT_EQ(first.axis, again.axis);
  EXPECT_EQ(first.centre, again.centre);
  expect_near(first.axis, {-1, 0, 0});
}

TEST_F(Measure, RotorWithZeroNormalsIsRefused) {
  auto facets = disk({-1, 0, 0}, {0, 0, 0}, 1, 0.1, 8);
  // The vertices still form a proper disk, so the refusal shows that the stored normals decide and
  // are not worked out again from the vertices.
  for (auto &f : facets) f.normal = {0, 0, 0};
  const QString file = part("zero.stl", facets);
  EXPECT_THROW(geometry::find_rotordisk_params(file, "m"), GeometryError);
  EXPECT_THROW(geometry::find_rotordisk_params(part("empty.stl", {}), "m"), GeometryError);
  EXPECT_FALSE(log_.mentions("center found"));
}

TEST(RotationMatrix, TurnsOneDirectionOntoTheOther) {
  // The first vector has length 2: only directions matter, the inputs need not be unit vectors.
  const auto r = geometry::rotation_matrix_from_vectors({0, 0, 2}, {-1, 0, 0});
  const Vec3 turned{r[0][2], r[1][2], r[2][2]};  // R applied to (0, 0, 1)
  expect_near(turned, {-1, 0, 0}, 1e-12);
  // Vectors pointing the same way have a zero cross product and so no rotation axis; the expected
  // answer is the exact identity.
  const auto same = geometry::rotation_matrix_from_vectors({0, 3, 0}, {0, 1, 0});
  EXPECT_EQ(same[0], (Vec3{1, 0, 0}));
  EXPECT_EQ(same[2], (Vec3{0, 0, 1}));
  // Opposite vectors have no cross product to turn about either, and many half turns fit. Only the
  // image of X, the first column, is therefore checked.
  const auto opposite = geometry::rotation_matrix_from_vectors({1, 0, 0}, {-1, 0, 0});
  expect_near({opposite[0][0], opposite[1][0], opposite[2][0]}, {-1, 0, 0}, 1e-12);
  EXPECT_THROW(geometry::rotation_matrix_from_vectors({0, 0, 0}, {1, 0, 0}), GeometryError);
}
