#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/pictures/picture_loader.h"

namespace platform {

// PNG through libpng's classic API. Greyscale gives I8; truecolour or palette
// gives RGB888; any alpha channel or tRNS chunk gives RGBA8888 (grey copied to
// red, green and blue). Samples below 8 bits are widened, 16-bit samples keep
// their high byte. Anything libpng finds wrong, up to a missing IEND, is
// "no picture".
std::shared_ptr<TPixmap> DecodePng(std::span<const std::uint8_t> bytes,
                                   const PictureLimits& limits);

}  // namespace platform
