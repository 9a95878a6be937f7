// The binary STL reader: any file gives its triangles or a GeometryError, and
// never more triangles than the file holds.
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "fuzz_support.h"
#include "geometry/STL_reader.h"
#include "geometry/geometry_error.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  fuzz_support::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString path = QDir(fuzz_support::sandbox()).filePath("part.stl");
  fuzz_support::write(
      path, QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  try {
    const geometry::STLData stl = geometry::STL_reader(path);
    if (stl.points.size() != stl.normals.size() || 84 + 50 * stl.points.size() > size)
      fuzz_support::finding("more triangles than the file holds");
    if (!stl.points.empty()) geometry::STL_bounding_box(stl.points);
  } catch (const geometry::GeometryError &) {
  }
  return 0;
}
