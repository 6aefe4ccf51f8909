/*
 * Sizes a pixmap's zeroed storage as pitch times height; negative sizes throw before any
 * allocation, with the pitch clamped at zero until then.
 */
#include "platform/pixels/pixmap.h"

#include <stdexcept>

namespace platform {

TPixmap::TPixmap(int width, int height, PixelFormat format)
    : width_(width),
      height_(height),
      format_(format),
      pitch_(static_cast<std::size_t>(width < 0 ? 0 : width) * BytesPerPixel(format)) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative pixmap size");
  bytes_ = PixelMemory(pitch_ * static_cast<std::size_t>(height));
}

}  // namespace platform
