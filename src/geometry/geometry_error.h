#pragma once
// The error that the geometry component's file work and measurements hand to
// their callers: a part file that cannot be read, a measurement without a
// value, a conversion script that cannot be started, a log that cannot be
// written.
#include <QString>
#include <stdexcept>

namespace geometry {

class GeometryError : public std::runtime_error {
 public:
  explicit GeometryError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

}  // namespace geometry
