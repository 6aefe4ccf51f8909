#pragma once

#include <unistd.h>

namespace testing_support {

// A read that blocks (a FIFO opened for reading) or a reader stuck in a loop
// kills the test process after `seconds` instead of hanging the run.
class Watchdog {
 public:
  explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() { ::alarm(0); }
};

}  // namespace testing_support
