#pragma once

#include <cstdint>
#include <memory>

#include "platform/pixels/pixmap.h"

namespace platform {

struct MaskColour {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Makes an RGBA8888 copy of a buffer without alpha (I8 or RGB888) in which the
// pixels of exactly the mask colour get alpha 0 and every other pixel alpha
// 255. A masked pixel takes as its colour the per-channel mean, rounded down,
// of its up to eight unmasked neighbours (or keeps the mask colour when it has
// none), so that filtered draws do not bleed the mask colour into the outline.
// Neighbours are judged by their colours in `source`. Any other source format
// gives nullptr.
std::shared_ptr<TPixmap> MaskPixmap(const TPixmap& source, MaskColour mask);

}  // namespace platform
