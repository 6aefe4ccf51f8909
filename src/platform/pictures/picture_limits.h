#pragma once

#include <cstdint>

#include "platform/pictures/picture_loader.h"

namespace platform {

// True when a width x height picture of `bytes_per_pixel` bytes a pixel stays
// within the side and decoded-size limits. Readers call it on the size their
// header claims, before anything the size of the picture is allocated.
bool FitsPictureLimits(std::uint64_t width, std::uint64_t height, int bytes_per_pixel,
                       const PictureLimits& limits);

}  // namespace platform
