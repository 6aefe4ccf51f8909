/*
 * Serves the platform clock and sleep through one replaceable time source that defaults to the
 * monotonic system clock, so tests can install a scripted one and later restore the real one.
 */
#include "platform/timing/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

std::int32_t SystemMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  // Only the low 32 bits are kept, so the reading wraps about every 49.7 days and callers must
  // compare differences.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

void SystemSleep(std::int32_t ms) {
  if (ms <= 0) return;
  timespec request{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  timespec remaining{};
  // A signal handler may interrupt the sleep; finish the rest of it.
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &request, &remaining) == EINTR) request = remaining;
}

TimeSource& Current() {
  static TimeSource source{SystemMilliseconds, SystemSleep};
  return source;
}

}  // namespace

std::int32_t MillisecondClock() { return Current().now(); }

void SleepMillis(std::int32_t ms) {
  // Zero and negative sleeps never reach the installed source, so a scripted sleep never records a
  // zero.
  if (ms <= 0) return;
  Current().sleep(ms);
}

void SetTimeSource(TimeSource source) { Current() = std::move(source); }

void UseSystemTime() { Current() = TimeSource{SystemMilliseconds, SystemSleep}; }

}  // namespace platform
