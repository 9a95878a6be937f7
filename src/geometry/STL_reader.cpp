/*
 * Loads a binary triangle mesh into vertex and normal arrays and finds the smallest and largest
 * coordinates of a set of vertices. STL_reader checks the header's count against the file size,
 * then reads the records in one block and decodes each number byte by byte, so the host's byte
 * order does not matter. Both bounding box overloads share the bounds template and differ only in
 * the small function that hands it their vertices.
 */
#include "geometry/STL_reader.h"

#include <QFile>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/pytext.h"
#include "geometry/geometry_error.h"

namespace geometry {
namespace {

constexpr qint64 kHeaderBytes = 80;
constexpr qint64 kRecordBytes = 50;

// Builds the bits from the last byte down: 00 00 80 3F becomes 0x3F800000, which is 1.0. Working
// on single bytes also means the record needs no alignment.
float read_float(const char *bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int32_t read_int32(const char *bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<std::int32_t>(bits);
}

QString count_text(qint64 n) {
  return pytext::str(static_cast<std::int64_t>(n));
}

// numpy's min/max: a NaN anywhere makes the result NaN.
template <class Points, class Each>
std::pair<Vec3f, Vec3f> bounds(const Points &points, Each each_vertex) {
  // Without points the infinite start values below would come back as the bounds.
  if (points.empty()) throw GeometryError("STL bounding box of an empty point set");
  const float inf = std::numeric_limits<float>::infinity();
  Vec3f low{inf, inf, inf}, high{-inf, -inf, -inf};
  std::array<bool, 3> nan{false, false, false};
  for (const auto &item : points)
    each_vertex(item, [&](const Vec3f &p) {
      for (int k = 0; k < 3; ++k) {
        // NaN needs its own flag because std::min and std::max, called in this argument order,
        // keep the old bound when the new value is NaN.
        if (std::isnan(p[k])) nan[k] = true;
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
      }
    });
  for (int k = 0; k < 3; ++k)
    if (nan[k]) low[k] = high[k] = std::numeric_limits<float>::quiet_NaN();
  return {low, high};
}

}  // namespace

STLData STL_reader(const QString &filename) {
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly))
    throw GeometryError("cannot read STL file " + filename + " : " + file.errorString());
  const qint64 size = file.size();
  const QByteArray head = file.read(kHeaderBytes + 4);
  if (head.size() < kHeaderBytes + 4)
    throw GeometryError("not a binary STL file (shorter than 84 bytes) : " + filename);
  const std::int32_t count = read_int32(head.constData() + kHeaderBytes);
  if (count < 0)
    throw GeometryError("not a binary STL file (negative triangle count) : " + filename);
  // A damaged or ASCII header must not size the arrays beyond the file.
  const qint64 held = (size - kHeaderBytes - 4) / kRecordBytes;
  // A file of 184 bytes holds (184 - 84) / 50 = 2 triangles, so a count of 3 is refused. A count
  // of 0 passes and gives empty arrays, which STL_bounding_box then rejects.
  if (count > held)
    throw GeometryError("not a binary STL file : " + filename + " declares " + count_text(count) +
                        " triangles but holds " + count_text(held));

  STLData data;
  data.points.resize(static_cast<std::size_t>(count));
  data.normals.resize(static_cast<std::size_t>(count));
  // The count is widened before multiplying, as 50 million triangles already need 2.5 billion
  // bytes, more than 32 bits signed can hold.
  const QByteArray body = file.read(static_cast<qint64>(count) * kRecordBytes);
  if (body.size() != static_cast<qint64>(count) * kRecordBytes)
    throw GeometryError("cannot read STL file " + filename + " : " + file.errorString());
  for (std::int32_t t = 0; t < count; ++t) {
    const char *record = body.constData() + static_cast<qint64>(t) * kRecordBytes;
    for (int k = 0; k < 3; ++k) data.normals[t][k] = read_float(record + 4 * k);
    // The normal fills bytes 0 to 11 and vertex v starts at 12 + 12 * v, so the last coordinate
    // sits at 12 + 24 + 8 = 44 and the two bytes from 48 on are skipped.
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) data.points[t][v][k] = read_float(record + 12 + 12 * v + 4 * k);
  }
  return data;
}

std::pair<Vec3f, Vec3f> STL_bounding_box(const std::vector<Triangle> &STL_points) {
  return bounds(STL_points, [](const Triangle &t, auto &&take) {
    for (const Vec3f &p : t) take(p);
  });
}

std::pair<Vec3f, Vec3f> STL_bounding_box(const std::vector<Vec3f> &STL_points) {
  return bounds(STL_points, [](const Vec3f &p, auto &&take) { take(p); });
}

}  // namespace geometry
