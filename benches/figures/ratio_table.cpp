/*
 * Gathers the pairs declared by Compare and, after the normal console report, prints one row per
 * pair with both times and their ratio. ReportRuns stores each benchmark's time by function name,
 * preferring a median aggregate over single runs, and marks failures. Finalize then reads those
 * records.
 */
#include "figures/ratio_table.h"

#include <cstdio>
#include <utility>

namespace bench {
namespace {

std::vector<std::pair<std::string, std::string>>& Comparisons() {
  // Function-local, so Compare works during registration whatever the static initialisation order.
  static std::vector<std::pair<std::string, std::string>> comparisons;
  return comparisons;
}

std::string Readable(double seconds) {
  char text[32];
  if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  else
    std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
  return text;
}

}  // namespace

void Compare(const std::string& figure, const std::string& peer) {
  Comparisons().emplace_back(figure, peer);
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    Figure& figure = figures_[run.run_name.function_name];
    if (run.error_occurred) {
      figure.failed = failed_ = true;
      continue;
    }
    const bool median = run.run_type == Run::RT_Aggregate;
    // With repetitions, only the median aggregate is kept; mean and stddev are skipped.
    if (median && run.aggregate_name != "median") continue;
    if (figure.median && !median) continue;  // a median already stands for it
    // Converts to seconds: 250 in microseconds is 250 / 1e6 = 0.00025 s.
    figure.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    figure.median = median;
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n%-34s %-30s %11s %11s %8s\n", "figure", "against", "figure", "against",
              "ratio");
  for (const auto& [figure_name, peer_name] : Comparisons()) {
    const auto figure = figures_.find(figure_name);
    const auto peer = figures_.find(peer_name);
    if (figure == figures_.end() || peer == figures_.end()) continue;  // filtered out
    if (figure->second.failed || peer->second.failed) {
      std::printf("%-34s %-30s %11s %11s %8s\n", figure_name.c_str(), peer_name.c_str(), "-", "-",
                  "FAILED");
      continue;
    }
    std::printf("%-34s %-30s %11s %11s %8.2f\n", figure_name.c_str(), peer_name.c_str(),
                Readable(figure->second.seconds).c_str(), Readable(peer->second.seconds).c_str(),
                figure->second.seconds / peer->second.seconds);
  }
  std::fflush(stdout);
}

}  // namespace bench
