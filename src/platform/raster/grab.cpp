/*
 * Copies a rectangle of a canvas into a new pixmap row by row, clipping it to the canvas bounds
 * and filling every pixel that falls outside with opaque black.
 */
#include "platform/raster/grab.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::shared_ptr<TPixmap> GrabPixels(const Canvas& canvas, int x, int y, int width, int height) {
  auto pixmap = std::make_shared<TPixmap>(width, height, PixelFormat::BGRA8888);
  const Rect block{x, y, x + width, y + height};
  const Rect inside = Intersect(block, canvas.Bounds());
  const ConstArgbView from = canvas.View();
  for (int row = 0; row < height; ++row) {
    auto* out = reinterpret_cast<Argb*>(pixmap->Row(row));
    const int canvas_y = y + row;
    if (inside.Empty() || canvas_y < inside.y0 || canvas_y >= inside.y1) {
      std::fill(out, out + width, kOpaqueBlack);
      continue;
    }
    // These are offsets into the output row, and since inside.x0 is at least x, left is never
    // negative: x = -3 against bounds starting at 0 gives 3 black pixels on the left.
    const int left = inside.x0 - x;
    const int right = inside.x1 - x;
    std::fill(out, out + left, kOpaqueBlack);
    std::memcpy(out + left, from.Row(canvas_y) + inside.x0,
                static_cast<std::size_t>(right - left) * sizeof(Argb));
    std::fill(out + right, out + width, kOpaqueBlack);
  }
  return pixmap;
}

}  // namespace platform
