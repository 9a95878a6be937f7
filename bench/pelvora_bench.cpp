// 3-D view speed on a 1,000,000-triangle binary STL: the geometry view's first
// frame (dialog, STL read, first paint) and its frame time while the camera
// turns, beside a bare vtkRenderWindow that reads and renders the same file at
// the same size in the same run.  Needs an X display with GLX (run it under
// xvfb-run with QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=xcb_glx).
#include <benchmark/benchmark.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSTLReader.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "pelvora/GeometryView.h"
#include "pelvora/VtkWidget.h"
#include "pelvora/make_image.h"

namespace {

// Writes one large torus file and times how fast it is shown and turned, once through GeometryView
// and once through plain VTK. main prepares the display settings, the QApplication and the file
// before it starts the benchmarks, which all read the file through stl_path. The GeometryView
// first-frame benchmark records its render window's size in window_size, and the bare windows copy
// it, so it has to run before them. Painting in the view goes through Qt's event loop, so
// wait_for_frame watches the widget's frame counter to find out when a frame is done.
QTemporaryDir *work_dir = nullptr;
QString stl_path;
// These values hold only until BM_GeometryView_FirstFrame overwrites them; if a filter leaves that
// benchmark out, the bare windows open at 700 x 700.
int window_size[2] = {700, 700};

// A torus of 1000 x 500 quads, two triangles each.
void write_torus_stl(const QString &path) {
  const int nu = 1000, nv = 500;
  const double R = 3.0, r = 1.0;
  // The index may reach nu or nv: i = 1000 gives the angle 2 pi, which lands on the point of i = 0
  // up to rounding, so the surface closes without wrapping the index.
  const auto point = [&](int i, int j, float out[3]) {
    const double u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
    out[0] = float((R + r * std::cos(v)) * std::cos(u));
    out[1] = float((R + r * std::cos(v)) * std::sin(u));
    out[2] = float(r * std::sin(v));
  };
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  // A binary STL is an 80-byte header, a 4-byte triangle count and 50 bytes per triangle; here 80
  // + 4 + 50 x 1,000,000 = 50,000,084 bytes.
  QByteArray header(80, ' ');
  file.write(header);
  const quint32 count = 2u * nu * nv;
  // The count goes out in the host's byte order, as do the floats below; the format is
  // little-endian, so this relies on a little-endian machine.
  file.write(reinterpret_cast<const char *>(&count), 4);
  // Twelve floats fill 48 bytes; the last two, the attribute count, stay zero for every facet.
  QByteArray facet(50, '\0');
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      float a[3], b[3], c[3], d[3];
      point(i, j, a);
      point(i + 1, j, b);
      point(i + 1, j + 1, c);
      point(i, j + 1, d);
      // Both triangles share the diagonal a-c and keep the same winding, so their faces point the
      // same way.
      const float *tris[2][3] = {{a, b, c}, {a, c, d}};
      for (auto &t : tris) {
        // Corner k starts at slot 3 + 3k, after the normal: corner 0 fills 3 to 5 and corner 2
        // fills 9 to 11.
        float data[12] = {0, 0, 0};  // normal: VTK computes its own
        for (int k = 0; k < 3; ++k)
          for (int m = 0; m < 3; ++m) data[3 + 3 * k + m] = t[k][m];
        memcpy(facet.data(), data, 48);
        file.write(facet);
      }
    }
}

pelvora::GeometryPartRow torus_row() {
  pelvora::GeometryPartRow row;
  row.part_source = stl_path;
  row.part_type = "Airtight";
  row.part_visibility = "faces";
  row.part_color = "grey";
  return row;
}

// Returns once the counter has passed before, handling events for up to 5 ms per pass. There is no
// timeout, so a widget that never draws keeps the loop going forever.
void wait_for_frame(pelvora::VtkWidget *widget, long before) {
  while (widget->frames_drawn() <= before) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_GeometryView_FirstFrame(benchmark::State &state) {
  for (auto _ : state) {
    auto view = std::make_unique<pelvora::GeometryView>("bench", std::vector{torus_row()});
    view->show();
    wait_for_frame(view->vtkWidget, 0);
    state.PauseTiming();
    // Must be read before view.reset() destroys the window.
    const int *size = view->vtkWidget->GetRenderWindow()->GetSize();
    window_size[0] = size[0];
    window_size[1] = size[1];
    // Closing the view and handling the events left over from it happen while the timer is paused,
    // so teardown does not count as first-frame time.
    view.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_BareRenderWindow_FirstFrame(benchmark::State &state) {
  const QByteArray path = stl_path.toLocal8Bit();
  for (auto _ : state) {
    vtkNew<vtkSTLReader> reader;
    reader->SetFileName(path.constData());
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(reader->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    vtkNew<vtkRenderer> ren;
    ren->AddActor(actor);
    ren->SetBackground(1, 1, 1);
    vtkNew<vtkRenderWindow> window;
    window->SetSize(window_size[0], window_size[1]);
    window->AddRenderer(ren);
    // Fitting the camera needs the actor's bounds, which makes the reader load the file here,
    // within the timing.
    ren->ResetCamera();
    window->Render();
    state.PauseTiming();
    window->Finalize();
    state.ResumeTiming();
  }
}

void BM_GeometryView_CameraTurn(benchmark::State &state) {
  pelvora::GeometryView view("bench", std::vector{torus_row()});
  view.show();
  // Waiting for the first frame here keeps the loading of the file out of the per-turn time.
  wait_for_frame(view.vtkWidget, 0);
  vtkCamera *camera = view.ren->GetActiveCamera();
  for (auto _ : state) {
    // Three degrees per iteration, a full turn every 120; the clipping range is then fitted again
    // so that the turned model is not cut off.
    camera->Azimuth(3);
    view.ren->ResetCameraClippingRange();
    // Taken before repaint(): read afterwards, it would already include the new frame and the wait
    // would be for one more.
    const long before = view.vtkWidget->frames_drawn();
    view.vtkWidget->repaint();  // paints at once: VTK's render and Qt's composition
    wait_for_frame(view.vtkWidget, before);
  }
}

void BM_BareRenderWindow_CameraTurn(benchmark::State &state) {
  const QByteArray path = stl_path.toLocal8Bit();
  vtkNew<vtkSTLReader> reader;
  reader->SetFileName(path.constData());
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(reader->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  vtkNew<vtkRenderer> ren;
  ren->AddActor(actor);
  ren->SetBackground(1, 1, 1);
  vtkNew<vtkRenderWindow> window;
  window->SetSize(window_size[0], window_size[1]);
  window->AddRenderer(ren);
  ren->ResetCamera();
  // Loads the file and draws once before the loop, so the iterations time only redrawing.
  window->Render();
  vtkCamera *camera = ren->GetActiveCamera();
  for (auto _ : state) {
    camera->Azimuth(3);
    ren->ResetCameraClippingRange();
    window->Render();
  }
}

// First frames in the order ours, bare, ours, bare, so neither gets only a
// warm file cache.
BENCHMARK(BM_GeometryView_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareRenderWindow_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GeometryView_CameraTurn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareRenderWindow_CameraTurn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  // Checked before QApplication is made; the exit code is 0, so a machine without a display does
  // not report a failure.
  if (!pelvora::opengl_display_available()) {
    fprintf(stderr, "bench_pelvora: no X display with GLX; run it under xvfb-run\n");
    return 0;
  }
  // QApplication picks its platform plugin when constructed, so both variables must be set before
  // it; values already in the environment are kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_glx");
  QTemporaryDir data_dir;  // the views' log goes here, not to the user's data
  if (qEnvironmentVariableIsEmpty("NIMBREL_DATA_DIR"))
    qputenv("NIMBREL_DATA_DIR", data_dir.path().toUtf8());
  QApplication app(argc, argv);
  QTemporaryDir dir;
  work_dir = &dir;
  stl_path = dir.filePath("torus-1M.stl");
  // The file has to exist before the benchmarks run, and dir removes it when main returns.
  write_torus_stl(stl_path);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
