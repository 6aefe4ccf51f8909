#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds from a monotonic clock. The value wraps like a 32-bit counter,
// so compare readings by their difference, never by their order.
std::int32_t MillisecondClock();

// Sleeps `ms` milliseconds; zero or a negative value returns at once.
void SleepMillis(std::int32_t ms);

// Where the clock and the sleep come from. Tests install a scripted source so
// that pacing can be checked without sleeping for real.
struct TimeSource {
  std::function<std::int32_t()> now;
  std::function<void(std::int32_t)> sleep;
};
void SetTimeSource(TimeSource source);
void UseSystemTime();

}  // namespace platform
