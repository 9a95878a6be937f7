#pragma once
// Helpers of the 3-D view tests: fixtures, showing a view until VTK has drawn
// it, reading pixels back, the log.
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <array>
#include <cmath>

#include "pelvora/VtkView.h"
#include "pelvora/VtkWidget.h"
#include "support/test_support.h"

namespace view_test {

inline QString fixture(const QString &name) {
  return QStringLiteral(NIMBREL_FIXTURES_DIR "/pelvora/") + name;
}

inline QString output_path(const QString &name) {
  return QStringLiteral(NIMBREL_TEST_OUTPUT_DIR "/") + name;
}

// Shows the view and waits until VTK has drawn a frame in it.
inline bool show_and_draw(pelvora::VtkView &view) {
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) return false;
  return QTest::qWaitFor([&] { return view.vtkWidget->frames_drawn() > 0; }, 10000);
}

// The picture of the scene as it stands now.
inline QImage scene_image(pelvora::VtkView &view) {
  return view.vtkWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

inline int count_pixels(const QImage &image, const std::function<bool(QColor)> &test) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixelColor(x, y))) ++n;
  return n;
}

inline bool is_white(QColor c) {
  return c.red() > 250 && c.green() > 250 && c.blue() > 250;
}
inline bool is_strong_red(QColor c) {
  return c.red() > 180 && c.green() < 80 && c.blue() < 80;
}

inline std::array<double, 3> position(vtkRenderer *ren) {
  std::array<double, 3> p;
  ren->GetActiveCamera()->GetPosition(p.data());
  return p;
}
inline std::array<double, 3> view_up(vtkRenderer *ren) {
  std::array<double, 3> p;
  ren->GetActiveCamera()->GetViewUp(p.data());
  return p;
}
inline std::array<double, 3> focal_point(vtkRenderer *ren) {
  std::array<double, 3> p;
  ren->GetActiveCamera()->GetFocalPoint(p.data());
  return p;
}

// VTK's camera fit: the bounding sphere of the visible bounds seen under the
// 30-degree view angle.
inline double fitted_distance(const std::array<double, 6> &bounds) {
  const double dx = bounds[1] - bounds[0], dy = bounds[3] - bounds[2], dz = bounds[5] - bounds[4];
  const double radius = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
  return radius / std::sin(15.0 * M_PI / 180.0);
}

inline QByteArray release_log() {
  return test_support::read_file(qEnvironmentVariable("NIMBREL_DATA_DIR") +
                                 "/userdata/logs/nimbrel-release.log");
}

}  // namespace view_test
