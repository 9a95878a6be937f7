#pragma once
// Measurements taken on the binary STL files of a geometry's parts: a heat
// exchanger from its inlet and outlet surfaces, a rotor from the disk-shaped
// volume of its rotor zone.  Coordinates are read in the parts' CAD unit
// ("mm", "m", "in", "ft"); the results in metres are marked so.
#include <QString>
#include <array>
#include <cstdint>

namespace geometry {

using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;  // rows; applied to column vectors

struct ExchangerParams {
  double thickness = 0;          // m
  Vec3 main_orientation{};       // mean outlet normal, not rescaled
  Vec3 secondary_orientation{};  // across the outlet, in the parts' unit
};

// Main orientation: the mean stored normal of the outlet triangles.  Secondary
// orientation: last vertex of the last outlet triangle minus the first vertex
// of the first one.  Thickness: distance from the inlet's first vertex to the
// outlet plane, made positive, in metres.  Logs three info lines.  Throws
// GeometryError for an unreadable file, a part without triangles, or outlet
// normals whose mean is the zero vector (no plane, no thickness).
ExchangerParams find_exchanger_params(const QString &inlet_stl_file, const QString &outlet_stl_file,
                                      const QString &units);

struct RotorDiskParams {
  Vec3 axis{};                 // the most common facet normal, sign fixed
  Vec3 centre{};               // m
  Vec3 reference_direction{};  // (1, 0, 0) for a rotor about Z, else (0, 1, 0)
};

// The seed of the normals' sampling when none is given: a part is measured
// the same way every time.
constexpr std::uint32_t kRotorSamplingSeed = 20240501u;

// Axis: the facet normal shared by most triangles (at most 400 sampled,
// without replacement, above 400 triangles), pointing towards +Z when nearer
// Z than X, else towards -X.  Centre: the middle of the bounding box moved
// along the axis by just under half the disk's thickness.  Logs three info
// lines.  Throws GeometryError for an unreadable file, a part without
// triangles, or an axis of zero length (stored normals all zero), which
// would give no thickness and no centre.
RotorDiskParams find_rotordisk_params(const QString &rotorVolume_stl_file, const QString &units,
                                      std::uint32_t seed = kRotorSamplingSeed);

// The rotation that turns the direction of vector1 onto that of vector2
// (Rodrigues).  Parallel vectors give the identity, opposite ones a half turn
// about an axis perpendicular to them.  Throws GeometryError for a zero vector.
Matrix3 rotation_matrix_from_vectors(const Vec3 &vector1, const Vec3 &vector2);

// Metres in one unit of a part file: "in" 0.0254, "mm" 0.001, "ft" 0.3048,
// anything else 1.
double part_unit_factor(const QString &units);

}  // namespace geometry
