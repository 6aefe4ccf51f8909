#pragma once

#include <cstdint>

namespace platform {

// Layouts a pixel buffer can hold. The first three are what picture readers
// produce; BGRA8888 is the renderer's own layout (one native little-endian
// 0xAARRGGBB word per pixel), used for grabbed back-buffer pixels so that they
// become drawable without conversion.
enum class PixelFormat : std::uint8_t {
  I8,        // one intensity byte
  RGB888,    // red, green, blue bytes
  RGBA8888,  // red, green, blue, alpha bytes
  BGRA8888,  // blue, green, red, alpha bytes
};

constexpr int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::I8: return 1;
    case PixelFormat::RGB888: return 3;
    case PixelFormat::RGBA8888: return 4;
    case PixelFormat::BGRA8888: return 4;
  }
  return 0;
}

constexpr bool HasAlpha(PixelFormat format) {
  return format == PixelFormat::RGBA8888 || format == PixelFormat::BGRA8888;
}

}  // namespace platform
