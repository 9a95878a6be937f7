// Speed of the vortex-lattice polars: reading AVL's force listings, summing
// them and resampling both sweeps.
#include <benchmark/benchmark.h>

#include "core/Project.h"
#include "morvix/AeroDataSetVLM.h"
#include "morvix/AeroDataSetVLM_pitch_and_yaw.h"

namespace {

project::Analysis analysis(const QString &name, const QString &type) {
  return project::Analysis(name, type, "", "p", "g", "c", "3D", "NA", "NA", "NA", "NA", "NA",
                           0.0123, 0.1, 1.0, 1.0, 1.0, false, false, 0.0, 1.225);
}

const QString fixtures = QStringLiteral(NIMBREL_FIXTURES_DIR "/avl");

// The 17 real listings of an "Aerodynamics-and-sideslip" analysis.
void BM_PitchAndYawFromSeventeenListings(benchmark::State &state) {
  const auto a = analysis("fw_aero", "Aerodynamics-and-sideslip");
  for (auto _ : state) {
    morvix::AeroDataSetVLM_pitch_and_yaw dataset(a, fixtures);
    benchmark::DoNotOptimize(dataset.interpolated_aoy_data.data());
  }
}
BENCHMARK(BM_PitchAndYawFromSeventeenListings)->Unit(benchmark::kMicrosecond);

// The 9 real listings of a "Forward long. stab. limit (VLM)" analysis.
void BM_ForwardLimitFromNineListings(benchmark::State &state) {
  const auto a = analysis("fw_fwd", "Forward long. stab. limit (VLM)");
  for (auto _ : state) {
    morvix::AeroDataSetVLM dataset(a, fixtures);
    benchmark::DoNotOptimize(dataset.interpolated_data.data());
  }
}
BENCHMARK(BM_ForwardLimitFromNineListings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
