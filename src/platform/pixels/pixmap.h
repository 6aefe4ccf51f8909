/*
 * Declares the pixmap, whose dimensions, layout and pitch are fixed at construction, with rows and
 * pixels addressed by byte offset into its PixelMemory.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/object.h"
#include "platform/pixels/pixel_format.h"
#include "platform/pixels/pixel_memory.h"

namespace platform {

// A block of pixels in memory: rows of `width` pixels, `pitch` bytes apart,
// top row first. Pixels start zeroed.
class TPixmap : public Object {
 public:
  TPixmap(int width, int height, PixelFormat format);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  std::size_t Pitch() const { return pitch_; }

  // Callers keep y within 0..Height()-1, since nothing checks it; with pitch 12 (width 4 in
  // RGB888), row 2 starts at byte 24.
  std::uint8_t* Row(int y) { return bytes_.data() + static_cast<std::size_t>(y) * pitch_; }
  const std::uint8_t* Row(int y) const {
    return bytes_.data() + static_cast<std::size_t>(y) * pitch_;
  }
  // x scales by the layout's bytes per pixel, so pixel (1, 2) of that RGB888 pixmap starts at byte
  // 24 + 3 = 27.
  std::uint8_t* PixelPtr(int x, int y) { return Row(y) + static_cast<std::size_t>(x) * BytesPerPixel(format_); }
  const std::uint8_t* PixelPtr(int x, int y) const {
    return Row(y) + static_cast<std::size_t>(x) * BytesPerPixel(format_);
  }

  std::span<std::uint8_t> Bytes() { return {bytes_.data(), bytes_.size()}; }
  std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), bytes_.size()}; }

 private:
  int width_;
  int height_;
  PixelFormat format_;
  std::size_t pitch_;
  PixelMemory bytes_;
};

}  // namespace platform
