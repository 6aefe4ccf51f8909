/*
 * Benchmark entry point that registers the three figure groups, runs them through RatioReporter,
 * and exits 1 if any output check failed.
 */
#include <benchmark/benchmark.h>

#include "figures/demo_data.h"
#include "figures/figures.h"
#include "figures/ratio_table.h"

int main(int argc, char** argv) {
  // Spawned set-up children must branch before Initialize parses arguments.
  if (bench::IsSetUpRun()) return bench::SetUpRunMain();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RegisterDrawFigures();
  bench::RegisterSetUpFigure();
  bench::RegisterWindowFigures();
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.AnyFailed() ? 1 : 0;
}
