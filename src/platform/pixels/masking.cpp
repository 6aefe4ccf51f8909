#include "platform/pixels/masking.h"

namespace platform {
namespace {

constexpr std::uint8_t kOpaque = 255;

// Pass 1: copy every pixel as RGBA, alpha 0 where it is of the mask colour.
void CopyRgbWithAlpha(const TPixmap& source, MaskColour mask, TPixmap& out) {
  const auto width = static_cast<std::size_t>(source.Width());
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* px = out.Row(y);
    for (std::size_t x = 0; x < width; ++x, in += 3, px += 4) {
      const std::uint8_t r = in[0], g = in[1], b = in[2];
      px[0] = r;
      px[1] = g;
      px[2] = b;
      px[3] = (r == mask.r && g == mask.g && b == mask.b) ? 0 : kOpaque;
    }
  }
}

void CopyGreyWithAlpha(const TPixmap& source, MaskColour mask, TPixmap& out) {
  const auto width = static_cast<std::size_t>(source.Width());
  // An intensity can only match a grey mask colour.
  const bool grey_mask = mask.r == mask.g && mask.g == mask.b;
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* in = source.Row(y);
    std::uint8_t* px = out.Row(y);
    for (std::size_t x = 0; x < width; ++x, px += 4) {
      const std::uint8_t v = in[x];
      px[0] = px[1] = px[2] = v;
      px[3] = (grey_mask && v == mask.r) ? 0 : kOpaque;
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
  if (source.Format() == PixelFormat::I8) {
    CopyGreyWithAlpha(source, mask, *out);
  } else {
    CopyRgbWithAlpha(source, mask, *out);
  }
  RecolourMasked(*out);
  return out;
}

}  // namespace platform
