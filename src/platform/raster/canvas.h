#pragma once

#include <vector>

#include "platform/raster/argb_view.h"
#include "platform/raster/rect.h"

namespace platform {

// The back buffer: 32-bit pixels, always opaque, top row first.
class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  ArgbView View() { return {pixels_.data(), width_, height_, width_}; }
  ConstArgbView View() const { return {pixels_.data(), width_, height_, width_}; }
  Argb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

  // Fills the part of `area` inside the canvas.
  void Fill(const Rect& area, Argb colour);

 private:
  int width_;
  int height_;
  std::vector<Argb> pixels_;
};

}  // namespace platform
