// The demo's whole set-up: load, window (in memory), ten draws, nine grabs,
// the clears, and every allocation with its first touch. Each run is made in
// a freshly forked process, so no run finds memory a previous one warmed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "demo/zorvin.h"
#include "figures/demo_data.h"
#include "figures/figures.h"

namespace bench {
namespace {

struct ChildReport {
  double seconds = 0;
  long minor_faults = 0;
  bool copies_right = false;
};

ChildReport SetUpInChild(bool check) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    PrepareHeadlessRun();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    zorvin();
    const auto end = std::chrono::steady_clock::now();
    getrusage(RUSAGE_SELF, &after);
    ChildReport report;
    report.seconds = std::chrono::duration<double>(end - start).count();
    report.minor_faults = after.ru_minflt - before.ru_minflt;
    report.copies_right = !check || CopiesMatchReference();
    const bool sent = write(pipe_ends[1], &report, sizeof report) == sizeof report;
    _exit(sent ? 0 : 1);
  }
  close(pipe_ends[1]);
  ChildReport report;
  const bool received = pid > 0 && read(pipe_ends[0], &report, sizeof report) == sizeof report;
  close(pipe_ends[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return report;
}

void WholeSetUp(benchmark::State& state) {
  if (!SetUpInChild(/*check=*/true).copies_right) {
    state.SkipWithError("the copies differ from the reference renderer's");
    return;
  }
  long faults = 0;
  for (auto _ : state) {
    const ChildReport report = SetUpInChild(/*check=*/false);
    if (report.seconds <= 0) {
      state.SkipWithError("the set-up process failed");
      return;
    }
    state.SetIterationTime(report.seconds);
    faults += report.minor_faults;
  }
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

}  // namespace

void RegisterSetUpFigure() {
  benchmark::RegisterBenchmark("setup/whole", WholeSetUp)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
