#pragma once

#include <cstdint>

namespace platform {

// Spaces presents to a refresh rate in software, for windows, where the
// display's retrace is never waited for. Steps are whole milliseconds: at
// 60 Hz they run 16, 17, 17, 16, 17, 17, ... so that 60 frames take 1000 ms.
// A frame that is late moves the target to the clock instead of trying to
// catch up.
class FramePacer {
 public:
  FramePacer(int refresh_rate, std::int32_t now);

  // Advances the target by one frame and returns how long to sleep before
  // presenting (0 when the clock has already reached the target).
  std::int32_t NextWait(std::int32_t now);

 private:
  std::int32_t target_;
  std::int32_t period_;
  std::int32_t remainder_step_;
  std::int32_t refresh_rate_;
  std::int32_t accumulator_ = 0;
};

}  // namespace platform
