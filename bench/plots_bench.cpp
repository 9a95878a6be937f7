// Plot canvas speed: a page redraws a 100k-point curve (clear, add, render)
// and saves a figure as PNG.  Needs a QApplication, hence its own main.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "plots/MplCanvas.h"

namespace {

// Times redrawing and saving on an MplCanvas with synthetic data. xs and ys make two vectors of
// equal length, which the benchmarks build before their loops so that only canvas work is
// measured. The canvases are widgets, so main creates the QApplication before it runs any
// benchmark.
std::vector<double> xs(int n) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[std::size_t(i)] = 0.001 * i;
  return x;
}

std::vector<double> ys(int n) {
  std::vector<double> y(static_cast<std::size_t>(n));
  // The angles scale with i / n, so the shape is the same for every n: nearly one slow wave (6
  // radians) with about nine and a half ripples a fifth as high.
  for (int i = 0; i < n; ++i)
    y[std::size_t(i)] = std::sin(6.0 * i / n) + 0.2 * std::sin(60.0 * i / n);
  return y;
}

void BM_RedrawCurve(benchmark::State &state) {
  const int n = int(state.range(0));
  const std::vector<double> x = xs(n), y = ys(n);
  plots::MplCanvas canvas(nullptr, {.legend = true, .width = 10, .height = 6});
  for (auto _ : state) {
    // Without the clearing, each iteration would add another curve and the canvas would grow as
    // the loop runs.
    canvas.clear_plots();
    canvas.add_curve(x, y, {.color = "blue", .label = "curve"});
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RedrawCurve)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RedrawPoints(benchmark::State &state) {
  const int n = int(state.range(0));
  const std::vector<double> x = xs(n), y = ys(n);
  plots::MplCanvas canvas(nullptr, {.width = 10, .height = 6});
  for (auto _ : state) {
    canvas.clear_plots();
    canvas.add_points(x, y, {.marker = "o", .color = "green"});
  }
  // Counts points rather than redraws, which makes the rates for 1000 and 100000 points
  // comparable.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RedrawPoints)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveFigurePng(benchmark::State &state) {
  QTemporaryDir dir;
  const std::vector<double> x = xs(100000), y = ys(100000);
  plots::MplCanvas canvas(nullptr, {.legend = true, .width = 10, .height = 6});
  // Added once before the loop; the iterations time savefig alone, each writing to the same path.
  canvas.add_curve(x, y, {.label = "curve"});
  const QString path = dir.filePath("figure.png");
  for (auto _ : state) benchmark::DoNotOptimize(canvas.fig.savefig(path));
}
BENCHMARK(BM_SaveFigurePng)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  // Lets the benchmark run without a display; it must come before QApplication, which reads the
  // variable.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
