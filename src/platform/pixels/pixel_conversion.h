#pragma once

#include <memory>

#include "platform/pixels/pixmap.h"

namespace platform {

// A copy of `source` in the given layout. Intensity becomes equal red, green
// and blue; a layout without alpha reads as opaque; converting to a layout
// without alpha drops it.
std::shared_ptr<TPixmap> ConvertPixmap(const TPixmap& source, PixelFormat format);

inline std::shared_ptr<TPixmap> ConvertToBgra(const TPixmap& source) {
  return ConvertPixmap(source, PixelFormat::BGRA8888);
}

}  // namespace platform
