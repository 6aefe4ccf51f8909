/*
 * Creates the opaque-black back buffer and fills clipped rectangles in it.
 */
#include "platform/raster/canvas.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  memory_ = PixelMemory(count * sizeof(Argb));
  // PixelMemory's zeros would read as transparent black, so every pixel is set opaque instead.
  std::fill_n(Pixels(), count, kOpaqueBlack);
}

void Canvas::Fill(const Rect& area, Argb colour) {
  const Rect r = Intersect(area, Bounds());
  if (r.Empty()) return;
  const ArgbView view = View();
  if (r.x0 == 0 && r.x1 == width_) {
    // A full-width area is one contiguous run because the stride equals the width, so rows y0 up
    // to y1 fill in a single call.
    std::fill(view.Row(r.y0), view.Row(r.y1), colour);
    return;
  }
  for (int y = r.y0; y < r.y1; ++y) std::fill(view.Row(y) + r.x0, view.Row(y) + r.x1, colour);
}

}  // namespace platform
