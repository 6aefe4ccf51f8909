/*
 * Converts a pixmap between layouts row by row, reading each pixel into a common RGBA form and
 * writing it out in the target layout; when both layouts match, each row is copied whole instead.
 * Read supplies opaque alpha and equal grey channels for layouts that lack them, and Write drops
 * whatever the target layout cannot hold.
 */
#include "platform/pixels/pixel_conversion.h"

#include <cstring>

namespace platform {
namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};

Rgba Read(const std::uint8_t* p, PixelFormat format) {
  switch (format) {
    case PixelFormat::I8: return {p[0], p[0], p[0], 0xFF};
    case PixelFormat::RGB888: return {p[0], p[1], p[2], 0xFF};
    case PixelFormat::RGBA8888: return {p[0], p[1], p[2], p[3]};
    case PixelFormat::BGRA8888: return {p[2], p[1], p[0], p[3]};
  }
  // Reached only by a value outside the four layouts, and gives all zeros.
  return {};
}

void Write(std::uint8_t* p, PixelFormat format, Rgba c) {
  switch (format) {
    case PixelFormat::I8:
      // Rec. 601 luma, rounded; only reached when asked for intensity.
      p[0] = static_cast<std::uint8_t>((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
      return;
    case PixelFormat::RGB888: p[0] = c.r; p[1] = c.g; p[2] = c.b; return;
    case PixelFormat::RGBA8888: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; return;
    case PixelFormat::BGRA8888: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; return;
  }
}

}  // namespace

std::shared_ptr<TPixmap> ConvertPixmap(const TPixmap& source, PixelFormat format) {
  auto result = std::make_shared<TPixmap>(source.Width(), source.Height(), format);
  const PixelFormat from = source.Format();
  const std::size_t row_bytes = source.Pitch();
  for (int y = 0; y < source.Height(); ++y) {
    if (from == format) {
      // With the same layout the bytes are identical, so one pitch-sized copy per row replaces the
      // per-pixel loop.
      std::memcpy(result->Row(y), source.Row(y), row_bytes);
      continue;
    }
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* out = result->Row(y);
    for (int x = 0; x < source.Width(); ++x) {
      Write(out, format, Read(in, from));
      in += BytesPerPixel(from);
      out += BytesPerPixel(format);
    }
  }
  return result;
}

}  // namespace platform
