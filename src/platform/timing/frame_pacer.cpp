/*
 * Paces frames against wrapping millisecond readings, spreading the fractional part of 1000 / rate
 * over frames with an integer accumulator.
 */
#include "platform/timing/frame_pacer.h"

namespace platform {
namespace {

// Difference of two wrapping clock readings.
std::int32_t Elapsed(std::int32_t later, std::int32_t earlier) {
  // Subtracting as unsigned and casting back gives the signed gap even across a wrap, without
  // signed overflow.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                   static_cast<std::uint32_t>(earlier));
}

std::int32_t Advance(std::int32_t t, std::int32_t by) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(t) + static_cast<std::uint32_t>(by));
}

}  // namespace

// At 60 Hz the period is 16 and remainder_step is 40; the accumulator then runs 40, 80→20, 60→0,
// so the steps are 16, 17, 17.
FramePacer::FramePacer(int refresh_rate, std::int32_t now)
    : target_(now),
      period_(1000 / refresh_rate),
      remainder_step_(1000 - period_ * refresh_rate),
      refresh_rate_(refresh_rate) {}

std::int32_t FramePacer::NextWait(std::int32_t now) {
  target_ = Advance(target_, period_);
  accumulator_ += remainder_step_;
  if (accumulator_ >= refresh_rate_) {
    accumulator_ -= refresh_rate_;
    target_ = Advance(target_, 1);
  }
  const std::int32_t wait = Elapsed(target_, now);
  if (wait > 0) return wait;
  target_ = now;
  return 0;
}

}  // namespace platform
