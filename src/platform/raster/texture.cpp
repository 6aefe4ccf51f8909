/*
 * Builds drawable textures from pixmaps, converting non-BGRA8888 layouts once, noting whether all
 * pixels have full alpha, and exposes the pixels as a view.
 */
#include "platform/raster/texture.h"

#include <algorithm>

#include "platform/pixels/pixel_conversion.h"

namespace platform {

std::shared_ptr<const Texture> Texture::FromPixmap(const std::shared_ptr<const TPixmap>& pixmap) {
  std::shared_ptr<const TPixmap> pixels =
      pixmap->Format() == PixelFormat::BGRA8888 ? pixmap : ConvertToBgra(*pixmap);
  // Scanning stops at the first row that holds a pixel below 0xFF alpha, and a pixmap with no rows
  // counts as opaque.
  bool opaque = true;
  for (int y = 0; y < pixels->Height() && opaque; ++y) {
    const auto* row = reinterpret_cast<const Argb*>(pixels->Row(y));
    opaque = std::all_of(row, row + pixels->Width(), [](Argb p) { return AlphaOf(p) == 0xFF; });
  }
  return std::shared_ptr<const Texture>(new Texture(std::move(pixels), opaque));
}

ConstArgbView Texture::View() const {
  return {reinterpret_cast<const Argb*>(pixels_->Row(0)), pixels_->Width(), pixels_->Height(),
          static_cast<std::ptrdiff_t>(pixels_->Pitch() / sizeof(Argb))};
}

}  // namespace platform
