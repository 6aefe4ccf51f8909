#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/pictures/picture_loader.h"

namespace platform {

// Windows and OS/2 bitmaps through SDL_LoadBMP_RW, after a header check that
// keeps SDL from allocating what a crafted header claims. A bitmap with an
// alpha mask (or a 32-bit BI_RGB one whose fourth bytes carry alpha, as SDL
// reads them) gives RGBA8888, any other RGB888.
std::shared_ptr<TPixmap> DecodeBmp(std::span<const std::uint8_t> bytes,
                                   const PictureLimits& limits);

}  // namespace platform
