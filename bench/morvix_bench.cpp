// Speed of the polar datasets: building from runs and resampling.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "core/interpolation.h"
#include "core/pytext.h"
#include "morvix/AeroDataSet3D.h"
#include "morvix/AeroReynoldsDataSet3D.h"
#include "morvix/morvix.h"
#include "runs/Run.h"

namespace {

// Finished runs over an angle sweep, coefficients held as text as read from
// "Results.csv".
morvix::RunList make_runs(int count, int velocities) {
  // The caller must keep count at least as large as velocities, or per_velocity becomes zero and
  // the divisions below fail.
  morvix::RunList runs;
  for (int i = 0; i < count; ++i) {
    auto run = std::make_shared<run::RunRecord>();
    run->ID = i + 1;
    run->status = "Finished";
    const int per_velocity = count / velocities;
    // Integer division groups the runs by speed: with count 200 and velocities 2, per_velocity is
    // 100, so runs 0 to 99 get 20.0 and runs 100 to 199 get 40.0.
    run->velocity = 20.0 * (1 + i / per_velocity);
    // The sweep starts again at -10 for each speed and stops one step short of 30: 100 runs per
    // speed give steps of 0.4 and a last angle of 29.6.
    const double a = -10 + 40.0 * (i % per_velocity) / per_velocity;
    run->aoa = a;
    const double six[] = {0.02 + 0.0005 * a * a, 0.001 * a, 0.3 + 0.08 * a - 0.002 * a * a,
                          0.0001 * a, -0.02 - 0.003 * a, 0.0002 * a};
    Json *fields[] = {&run->CD, &run->CY, &run->CL, &run->Cml, &run->Cmm, &run->Cmn};
    // six and fields are paired by index, so their orders must stay the same.
    for (int c = 0; c < 6; ++c) *fields[c] = pytext::repr(six[c]).toStdString();
    runs.push_back(std::move(run));
  }
  return runs;
}

void BM_AeroDataSet3D_from_200_runs(benchmark::State &state) {
  const auto runs = make_runs(200, 1);
  for (auto _ : state) {
    // Built inside the loop so that each iteration times a whole construction; the runs are made
    // once, outside the timing.
    morvix::AeroDataSet3D dataset(runs);
    benchmark::DoNotOptimize(dataset.interpolated_data.data());
  }
}
BENCHMARK(BM_AeroDataSet3D_from_200_runs)->Unit(benchmark::kMicrosecond);

void BM_AeroReynoldsDataSet3D_from_200_runs(benchmark::State &state) {
  const auto runs = make_runs(200, 2);
  for (auto _ : state) {
    morvix::AeroReynoldsDataSet3D dataset(runs);
    benchmark::DoNotOptimize(dataset.reynolds_data.data());
  }
}
BENCHMARK(BM_AeroReynoldsDataSet3D_from_200_runs)->Unit(benchmark::kMicrosecond);

// The objectives and performance results resample to 1000 rows.
void BM_resample_3D_polar_to_1000_rows(benchmark::State &state) {
  // Built once before the loop, which leaves only the resampling in the measured time.
  const morvix::AeroDataSet3D dataset(make_runs(200, 1));
  for (auto _ : state) {
    auto rows = morvix::interpolate_n_points(dataset.interpolated_data, 1000);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_resample_3D_polar_to_1000_rows)->Unit(benchmark::kMicrosecond);

void BM_reynolds_corrected_polar(benchmark::State &state) {
  const morvix::AeroReynoldsDataSet3D dataset(make_runs(200, 2));
  for (auto _ : state) {
    auto rows = dataset.reynolds_corrected_polar(10, 1000, 800);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_reynolds_corrected_polar)->Unit(benchmark::kMicrosecond);

void BM_akima_200_points_at_1000(benchmark::State &state) {
  std::vector<double> x, y;
  for (int i = 0; i < 200; ++i) {
    x.push_back(i * 0.2);
    y.push_back(std::sin(i * 0.2));
  }
  // The nodes run from 0 to 39.8, and ending at x.back() keeps all 1000 positions inside them, so
  // nothing is extrapolated.
  const auto at = interpolation::linspace(0, x.back(), 1000);
  for (auto _ : state) {
    // Constructed in the loop, so the time covers fitting the curve as well as evaluating it.
    const interpolation::Akima curve(x, y);
    auto values = curve(at);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_akima_200_points_at_1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  // The logger writes its files under the data directory: keep them out of the user's.
  QTemporaryDir data_dir;
  // A directory already set in the environment wins. This has to happen before the benchmarks run,
  // and data_dir lives until main returns, so the folder outlasts them.
  if (qEnvironmentVariableIsEmpty("NIMBREL_DATA_DIR")) qputenv("NIMBREL_DATA_DIR", data_dir.path().toUtf8());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
