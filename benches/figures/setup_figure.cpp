// The demo's whole set-up: load, window (in memory), ten draws, nine grabs,
// the clears, and every allocation with its first touch. Each run is timed
// inside a freshly started copy of this program, so that, as in the demo, no
// memory or lazily bound symbol was warmed by an earlier run. Its peer is the
// plainest way to get the same memory: malloc and memset of a back buffer and
// nine copies, in a fresh process too.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo/zorvin.h"
#include "figures/demo_data.h"
#include "figures/figures.h"
#include "figures/ratio_table.h"

extern char** environ;

namespace bench {
namespace {

constexpr const char* kReportFd = "MOSAIC_BENCH_SETUP_REPORT_FD";
constexpr const char* kCheck = "MOSAIC_BENCH_SETUP_CHECK";
constexpr const char* kPlainTouch = "MOSAIC_BENCH_SETUP_PLAIN_TOUCH";

struct Report {
  double seconds = 0;
  long page_faults = 0;
  bool copies_right = false;
};

enum class Run { kDemo, kDemoChecked, kPlainTouch };

Report InFreshProcess(Run run) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  std::vector<std::string> settings = {std::string(kReportFd) + "=" + std::to_string(pipe_ends[1])};
  if (run == Run::kDemoChecked) settings.push_back(std::string(kCheck) + "=1");
  if (run == Run::kPlainTouch) settings.push_back(std::string(kPlainTouch) + "=1");
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (std::string& s : settings) env.push_back(s.data());
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()) == 0;
  close(pipe_ends[1]);
  Report report;
  const bool received =
      started && read(pipe_ends[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  close(pipe_ends[0]);
  int status = 0;
  if (started) waitpid(pid, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return report;
}

void Timed(benchmark::State& state, Run run) {
  if (run == Run::kDemo && !InFreshProcess(Run::kDemoChecked).copies_right) {
    state.SkipWithError("the copies differ from the reference renderer's");
    return;
  }
  long faults = 0;
  for (auto _ : state) {
    const Report report = InFreshProcess(run);
    if (report.seconds <= 0) {
      state.SkipWithError("the set-up process failed");
      return;
    }
    state.SetIterationTime(report.seconds);
    faults += report.page_faults;
  }
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// What a back buffer and nine copies cost when simply allocated and written.
void PlainTouch() {
  constexpr std::size_t kFrame = 1024 * 768 * 4, kCopy = 640 * 480 * 4;
  std::vector<void*> blocks = {std::malloc(kFrame)};
  for (int i = 0; i < 9; ++i) blocks.push_back(std::malloc(kCopy));
  std::memset(blocks[0], 0, kFrame);
  for (int i = 1; i <= 9; ++i) std::memset(blocks[i], 0, kCopy);
  benchmark::DoNotOptimize(blocks.data());
  benchmark::ClobberMemory();
  for (void* block : blocks) std::free(block);
}

}  // namespace

bool IsSetUpRun() { return std::getenv(kReportFd) != nullptr; }

int SetUpRunMain() {
  const int fd = std::atoi(std::getenv(kReportFd));
  PrepareHeadlessRun();
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const bool plain = std::getenv(kPlainTouch) != nullptr;
  const auto start = std::chrono::steady_clock::now();
  plain ? PlainTouch() : static_cast<void>(zorvin());
  const auto end = std::chrono::steady_clock::now();
  getrusage(RUSAGE_SELF, &after);
  Report report;
  report.seconds = std::chrono::duration<double>(end - start).count();
  report.page_faults = after.ru_minflt - before.ru_minflt;
  const char* check = std::getenv(kCheck);
  report.copies_right = !(check && *check == '1') || CopiesMatchReference();
  const bool sent = write(fd, &report, sizeof report) == static_cast<ssize_t>(sizeof report);
  return sent ? 0 : 1;
}

void RegisterSetUpFigure() {
  benchmark::RegisterBenchmark("setup/whole", [](benchmark::State& s) { Timed(s, Run::kDemo); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("setup/malloc_memset_14MiB",
                               [](benchmark::State& s) { Timed(s, Run::kPlainTouch); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  Compare("setup/whole", "setup/malloc_memset_14MiB");
}

}  // namespace bench
