#pragma once

#include <memory>

#include "platform/pixels/pixmap.h"
#include "platform/raster/argb_view.h"

namespace platform {

// An image frame made ready for drawing: 32-bit pixels in the renderer's own
// layout, and whether every pixel is opaque (which lets draws skip the alpha
// test).
class Texture {
 public:
  // Shares the pixels of a BGRA8888 pixmap; converts any other layout.
  static std::shared_ptr<const Texture> FromPixmap(const std::shared_ptr<const TPixmap>& pixmap);

  ConstArgbView View() const;
  int Width() const { return pixels_->Width(); }
  int Height() const { return pixels_->Height(); }
  bool Opaque() const { return opaque_; }

 private:
  Texture(std::shared_ptr<const TPixmap> pixels, bool opaque)
      : pixels_(std::move(pixels)), opaque_(opaque) {}

  std::shared_ptr<const TPixmap> pixels_;  // always BGRA8888
  bool opaque_;
};

}  // namespace platform
