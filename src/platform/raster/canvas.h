#pragma once

#include "platform/pixels/pixel_memory.h"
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

  ArgbView View() { return {Pixels(), width_, height_, width_}; }
  ConstArgbView View() const { return {Pixels(), width_, height_, width_}; }
  Argb At(int x, int y) const { return Pixels()[static_cast<std::size_t>(y) * width_ + x]; }

  // Fills the part of `area` inside the canvas.
  void Fill(const Rect& area, Argb colour);

 private:
  Argb* Pixels() { return reinterpret_cast<Argb*>(memory_.data()); }
  const Argb* Pixels() const { return reinterpret_cast<const Argb*>(memory_.data()); }

  int width_;
  int height_;
  PixelMemory memory_;  // from the pixel arena, beside the copies grabbed from it
};

}  // namespace platform
