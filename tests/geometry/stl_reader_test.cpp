// Reading binary STL files and their bounding box.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "geometry/STL_reader.h"
#include "geometry/geometry_error.h"
#include "geometry_test_support.h"

using geometry::GeometryError;
using geometry::STL_bounding_box;
using geometry::STL_reader;
using namespace geometry_test;

namespace {

// The coordinates all differ, so swapped vertices or axes would show, and each is exact as a
// float, which allows comparison without a tolerance.
const Facet kFacet{{0, 0, 1}, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9.5f}}}};

// Every call of file() writes to the same path, so a second call in a test replaces the first
// file.
class StlFile : public ::testing::Test {
 protected:
  QString file(const QByteArray &content) {
    const QString path = dir_.filePath("part.stl");
    write(path, content);
    return path;
  }
  QTemporaryDir dir_;
};

}  // namespace

TEST(StlReader, ReadsTheCubeFixtureInFileOrder) {
  const auto data = STL_reader(stl_fixture("cube_binary.stl"));
  ASSERT_EQ(data.points.size(), 12u);
  ASSERT_EQ(data.normals.size(), 12u);
  EXPECT_EQ(data.normals[0], (geometry::Vec3f{-1, 0, 0}));
  EXPECT_EQ(data.points[0][1], (geometry::Vec3f{0, 1, 0}));
  const auto [low, high] = STL_bounding_box(data.points);
  EXPECT_EQ(low, (geometry::Vec3f{0, 0, 0}));
  EXPECT_EQ(high, (geometry::Vec3f{1, 1, 1}));
}

TEST_F(StlFile, KeepsNormalsAsStoredAndIgnoresBytesAfterTheDeclaredTriangles) {
  const Facet zero{{0, 0, 0}, {{{-1, -1, -1}, {0, 0, 0}, {1, 1, 1}}}};
  QByteArray content = binary_stl({kFacet, zero});
  // Two records end at byte 184 and these 50 bytes would fit a third; the reader must go by the
  // declared count, not by the file size.
  content.append(QByteArray(50, '\x7f'));  // a third record the header does not declare
  const auto data = STL_reader(file(content));
  ASSERT_EQ(data.points.size(), 2u);
  // A zero normal is passed on as stored. This triangle's vertices lie on one line, so none could
  // be worked out from them anyway.
  EXPECT_EQ(data.normals[1], (geometry::Vec3f{0, 0, 0}));
  EXPECT_EQ(data.points[0][2], (geometry::Vec3f{7, 8, 9.5f}));
}

TEST_F(StlFile, ZeroTrianglesReadAndHaveNoBoundingBox) {
  const auto data = STL_reader(file(binary_stl({})));
  EXPECT_TRUE(data.points.empty());
  EXPECT_TRUE(data.normals.empty());
  // A file without triangles is valid to read, but it has no extent, so asking for its box throws.
  EXPECT_THROW(STL_bounding_box(data.points), GeometryError);
}

struct BadFile {
  const char *name;
  QByteArray content;
};
void PrintTo(const BadFile &c, std::ostream *os) {
  *os << c.name;
}

class StlBadFile : public StlFile, public ::testing::WithParamInterface<BadFile> {};

// A count that the file cannot hold is refused before anything is
// allocated: an ASCII file or a damaged header is an error, not an
// out-of-memory or a set of zero triangles.
TEST_P(StlBadFile, IsRefused) {
  EXPECT_THROW(STL_reader(file(GetParam().content)), GeometryError);
}

// 83 bytes is one short of header and count. The byte-reversed counts are 4294967295, or -1 if
// read as signed, and 2147483647. Two declared triangles need 184 bytes where 134 exist, and the
// truncated record has 133 of 134. In the ASCII text, bytes 80 to 83 are blanks, which read as a
// count of 538976288.
INSTANTIATE_TEST_SUITE_P(
    Files, StlBadFile,
    ::testing::Values(
        BadFile{"83_bytes", QByteArray(83, '\0')},
        BadFile{"negative_count", QByteArray(80, ' ') + QByteArray::fromHex("ffffffff")},
        BadFile{"huge_count", QByteArray(80, ' ') + QByteArray::fromHex("ffffff7f")},
        BadFile{"one_missing_triangle", binary_stl({kFacet}, 2)},
        BadFile{"truncated_record", binary_stl({kFacet}).left(84 + 49)},
        BadFile{"ascii_text", QByteArray("solid x\n facet normal 0 0 1\n") + QByteArray(200, ' ')}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StlFile, ExactlyEightyFourBytesWithZeroCountIsEmpty) {
  // The smallest valid file: an 80-byte header and a 4-byte count of zero.
  EXPECT_TRUE(STL_reader(file(QByteArray(84, '\0'))).points.empty());
}

TEST(StlReader, MissingFileIsAnError) {
  EXPECT_THROW(STL_reader("/nonexistent/part.stl"), GeometryError);
}

TEST(StlBoundingBox, NanMakesItsAxisNan) {
  const float nan = std::nanf("");
  // The NaN sits in the first vertex's y. Comparisons with NaN are false, so a plain minimum would
  // depend on where it stands; the box must show NaN on that axis and leave x and z correct.
  const std::vector<geometry::Triangle> points = {{{{0, nan, 0}, {1, 2, 3}, {-1, 5, 2}}}};
  const auto [low, high] = STL_bounding_box(points);
  EXPECT_EQ(low[0], -1);
  EXPECT_TRUE(std::isnan(low[1]));
  EXPECT_TRUE(std::isnan(high[1]));
  EXPECT_EQ(high[2], 3);
}
