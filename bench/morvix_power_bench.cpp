// Speed of the propeller power models: building each model and writing the
// rotor tables of one propeller disk.  Built as bench_power_models, linked
// with nimbrel_morvix.
#include <benchmark/benchmark.h>

#include "morvix/PowerModelConstantSpeedDataSet.h"
#include "morvix/PowerModelCustomCPCTDataSet.h"
#include "morvix/PowerModelFixedPitchDataSet.h"

namespace {

const morvix::Table full_throttle{{1000, 40}, {1500, 60}, {2000, 80},
                                  {2300, 90}, {2500, 96}, {2700, 100}};

void BM_BuildFixedPitch(benchmark::State &state) {
  for (auto _ : state) {
    morvix::PowerModelFixedPitchDataSet m(100, 3, 2700, 2400, 0.8, 1.8, 50, full_throttle);
    benchmark::DoNotOptimize(m.blade_shape.data());
  }
}
BENCHMARK(BM_BuildFixedPitch);

void BM_BuildConstantSpeed(benchmark::State &state) {
  for (auto _ : state) {
    morvix::PowerModelConstantSpeedDataSet m(180, 3, 2700, 2400, 0.85, 1.9, 40, 70, full_throttle);
    benchmark::DoNotOptimize(m.blade_shape.data());
  }
}
BENCHMARK(BM_BuildConstantSpeed);

void BM_BuildCustomCoefficients(benchmark::State &state) {
  const std::vector<double> J{0.1, 0.3, 0.5, 0.7, 0.9, 1.1};
  const std::vector<double> Cp{0.06, 0.058, 0.052, 0.042, 0.03, 0.012};
  const std::vector<double> Ct{0.1, 0.092, 0.078, 0.058, 0.034, 0.005};
  for (auto _ : state) {
    morvix::PowerModelCustomCPCTDataSet m(100, 3, 2500, 1.8, J, Cp, Ct, full_throttle);
    benchmark::DoNotOptimize(m.blade_shape.data());
  }
}
BENCHMARK(BM_BuildCustomCoefficients);

// The run start's call: one disk at one flight condition, with the engine
// overloaded so that the speed loop runs.
void BM_FvOptionsTables(benchmark::State &state) {
  const morvix::PowerModelFixedPitchDataSet m(100, 3, 2700, 2400, 0.8, 1.8, 50, full_throttle);
  for (auto _ : state) benchmark::DoNotOptimize(m.get_fvOptions_tables(1000, 45, 2700));
}
BENCHMARK(BM_FvOptionsTables);

}  // namespace

BENCHMARK_MAIN();
