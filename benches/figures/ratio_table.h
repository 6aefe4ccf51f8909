#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Declares that the benchmark named `figure` is read against the one named
// `peer` (its floor, or another implementation of the same work). Timings on
// a shared machine drift; a ratio of two figures taken in the same run,
// interleaved, drifts far less.
void Compare(const std::string& figure, const std::string& peer);

// The usual console output, then one line per comparison: both medians and
// their ratio. Remembers whether any benchmark failed its output check.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;
  bool AnyFailed() const { return failed_; }

 private:
  struct Figure {
    double seconds = 0;
    bool median = false;
    bool failed = false;
  };
  std::map<std::string, Figure> figures_;
  bool failed_ = false;
};

}  // namespace bench
