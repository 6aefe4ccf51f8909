/*
 * Turns an SDL surface into a TPixmap in four steps: it checks the size against the limits, has
 * SDL convert the surface to byte-ordered RGB24 or RGBA32, locks it, and then copies the pixels
 * row by row.
 */
#include "platform/pictures/sdl_surface_pixmap.h"

#include <cstring>

#include "platform/pictures/picture_limits.h"

namespace platform {

std::shared_ptr<TPixmap> PixmapFromSurface(SDL_Surface* surface, bool keep_alpha,
                                           const PictureLimits& limits) {
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return nullptr;
  const PixelFormat format = keep_alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
  const int channels = BytesPerPixel(format);
  if (!FitsPictureLimits(static_cast<std::uint64_t>(surface->w),
                         static_cast<std::uint64_t>(surface->h), channels, limits)) {
    return nullptr;
  }

  // RGBA32 and RGB24 are the byte orders R, G, B (, A) whatever the machine.
  // Converting to RGBA32 also turns a colour key into alpha 0.
  const SurfacePtr converted(
      SDL_ConvertSurfaceFormat(surface, keep_alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0));
  // A failed conversion, or one that changed the dimensions, gives no picture rather than a
  // mismatched copy.
  if (converted == nullptr || converted->w != surface->w || converted->h != surface->h) return nullptr;

  auto pixmap = std::make_shared<TPixmap>(converted->w, converted->h, format);
  // The converted pixels are read only while the surface is locked; if locking fails, the new
  // pixmap is dropped.
  if (SDL_LockSurface(converted.get()) != 0) return nullptr;
  const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
  const std::size_t row_bytes = pixmap->Pitch();
  for (int y = 0; y < converted->h; ++y) {
    // SDL's pitch may pad each row, so every row is read from its own y * pitch offset instead of
    // as one block.
    std::memcpy(pixmap->Row(y), source + static_cast<std::size_t>(y) * static_cast<std::size_t>(converted->pitch),
                row_bytes);
  }
  SDL_UnlockSurface(converted.get());
  return pixmap;
}

}  // namespace platform
