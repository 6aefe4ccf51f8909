#include "platform/pixels/masking.h"

namespace platform {
namespace {

constexpr std::uint8_t kOpaque = 255;

// Pass 1: copy every pixel as RGBA, alpha 0 where it is of the mask colour.
void CopyWithAlpha(const TPixmap& source, MaskColour mask, TPixmap& out) {
  const bool grey = source.Format() == PixelFormat::I8;
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* px = out.Row(y);
    for (int x = 0; x < source.Width(); ++x, px += 4) {
      if (grey) {
        px[0] = px[1] = px[2] = in[x];
      } else {
        px[0] = in[3 * x];
        px[1] = in[3 * x + 1];
        px[2] = in[3 * x + 2];
      }
      const bool masked = px[0] == mask.r && px[1] == mask.g && px[2] == mask.b;
      px[3] = masked ? 0 : kOpaque;
    }
  }
}

// Pass 2: recolour masked pixels from their unmasked neighbours. Unmasked
// pixels never change, so reading them from `out` reads the source colours.
void RecolourMasked(TPixmap& out) {
  const int width = out.Width();
  const int height = out.Height();
  for (int y = 0; y < height; ++y) {
    const int y0 = y > 0 ? y - 1 : y;
    const int y1 = y + 1 < height ? y + 1 : y;
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < width; ++x) {
      if (row[4 * x + 3] != 0) continue;
      const int x0 = x > 0 ? x - 1 : x;
      const int x1 = x + 1 < width ? x + 1 : x;
      unsigned r = 0, g = 0, b = 0, count = 0;
      for (int ny = y0; ny <= y1; ++ny) {
        const std::uint8_t* n = out.Row(ny) + 4 * x0;
        for (int nx = x0; nx <= x1; ++nx, n += 4) {
          // The centre is masked, so the alpha test skips it too.
          if (n[3] == 0) continue;
          r += n[0];
          g += n[1];
          b += n[2];
          ++count;
        }
      }
      if (count == 0) continue;  // keeps the mask colour
      row[4 * x] = static_cast<std::uint8_t>(r / count);
      row[4 * x + 1] = static_cast<std::uint8_t>(g / count);
      row[4 * x + 2] = static_cast<std::uint8_t>(b / count);
    }
  }
}

}  // namespace

std::shared_ptr<TPixmap> MaskPixmap(const TPixmap& source, MaskColour mask) {
  if (source.Format() != PixelFormat::I8 && source.Format() != PixelFormat::RGB888) return nullptr;
  auto out = std::make_shared<TPixmap>(source.Width(), source.Height(), PixelFormat::RGBA8888);
  CopyWithAlpha(source, mask, *out);
  RecolourMasked(*out);
  return out;
}

}  // namespace platform
