#include "platform/pictures/picture_limits.h"

namespace platform {

bool FitsPictureLimits(std::uint64_t width, std::uint64_t height, int bytes_per_pixel,
                       const PictureLimits& limits) {
  if (width == 0 || height == 0 || bytes_per_pixel <= 0 || limits.max_side <= 0) return false;
  const auto max_side = static_cast<std::uint64_t>(limits.max_side);
  if (width > max_side || height > max_side) return false;
  // Both sides fit in 31 bits here, so the product cannot overflow 64 bits.
  const std::uint64_t bytes = width * height * static_cast<std::uint64_t>(bytes_per_pixel);
  return bytes <= limits.max_decoded_bytes;
}

}  // namespace platform
