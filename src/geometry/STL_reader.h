#pragma once
// Binary STL files as the part conversion writes them: an 80-byte header, a
// little-endian 32-bit triangle count, then 50 bytes per triangle (normal,
// three vertices as 32-bit floats, a 16-bit attribute word).
#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace geometry {

using Vec3f = std::array<float, 3>;
using Triangle = std::array<Vec3f, 3>;  // Vertex1, Vertex2, Vertex3

struct STLData {
  std::vector<Triangle> points;  // per triangle its three vertices, file order
  std::vector<Vec3f> normals;    // per triangle the stored facet normal
};

// Reads the triangles of a binary STL file, in the file's own unit.  Throws
// GeometryError when the file cannot be read, is shorter than 84 bytes, or
// declares a triangle count that is negative or larger than the file holds
// (checked against the size before anything is allocated).  Bytes after the
// declared triangles are ignored.
STLData STL_reader(const QString &filename);

// ((min x, min y, min z), (max x, max y, max z)) of every vertex; an axis
// holding a NaN has NaN bounds.  Throws GeometryError for no points.
std::pair<Vec3f, Vec3f> STL_bounding_box(const std::vector<Triangle> &STL_points);
std::pair<Vec3f, Vec3f> STL_bounding_box(const std::vector<Vec3f> &STL_points);

}  // namespace geometry
