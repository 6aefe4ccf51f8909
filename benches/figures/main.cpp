#include <benchmark/benchmark.h>
#include <malloc.h>

#include "figures/demo_data.h"
#include "figures/figures.h"
#include "figures/ratio_table.h"

int main(int argc, char** argv) {
  // Keep glibc's threshold for serving big blocks from fresh mappings where a
  // new process has it, rather than letting the runs before raise it: the
  // forked set-up runs then allocate as the demo does at start.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RegisterDrawFigures();
  bench::RegisterSetUpFigure();
  bench::RegisterWindowFigures();
  // Made before any figure runs, so every forked set-up starts from the same
  // process state whatever order the figures run in.
  bench::Pictures();

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.AnyFailed() ? 1 : 0;
}
