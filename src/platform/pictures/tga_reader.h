#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/pictures/picture_loader.h"

namespace platform {

// Truevision TGA (colour-mapped, truecolour, greyscale; raw or RLE) through
// SDL2_image. TGA has no magic number, so a strict header check comes first:
// it declines PNG, JPEG and BMP files and headers that claim more pixels than
// the limits or the file allow. 32-bit pixels with alpha bits give RGBA8888,
// anything else RGB888.
std::shared_ptr<TPixmap> DecodeTga(std::span<const std::uint8_t> bytes,
                                   const PictureLimits& limits);

}  // namespace platform
