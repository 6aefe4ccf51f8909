/*
 * Draws a texture onto a canvas pixel by pixel from the placement rule, with nearest or bilinear
 * sampling, as the reference result for renderer tests.
 */
#include "support/reference_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/draw_kernels.h"

namespace testing_support {

using namespace platform;

void ReferenceDraw(Canvas& canvas, const Rect& clip, const Texture& texture,
                   const TexturePlacement& at, Sampling sampling) {
  const ConstArgbView image = texture.View();
  const ArgbView out = canvas.View();
  const Rect area = Intersect(clip, canvas.Bounds());
  // Clamps to the edge, so bilinear taps past the border reuse the outermost texels.
  const auto texel = [&](long u, long v) {
    u = std::clamp(u, 0L, static_cast<long>(image.width - 1));
    v = std::clamp(v, 0L, static_cast<long>(image.height - 1));
    return image.Row(static_cast<int>(v))[u];
  };
  for (int j = area.y0; j < area.y1; ++j) {
    // Maps the pixel centre back into texture space: at y 10, scale 2 and handle 0, row 13 gives
    // (13.5 - 10) / 2 = 1.75.
    const double v = (j + 0.5 - at.y) / static_cast<double>(at.scale_y) + at.handle_y;
    // The negated test also skips NaN.
    if (!(v >= 0 && v < image.height)) continue;
    for (int i = area.x0; i < area.x1; ++i) {
      const double u = (i + 0.5 - at.x) / static_cast<double>(at.scale_x) + at.handle_x;
      if (!(u >= 0 && u < image.width)) continue;
      if (sampling == Sampling::Nearest) {
        const Argb p = texel(static_cast<long>(u), static_cast<long>(v));
        // Nearest sampling keeps texels with alpha of at least 128 and writes them fully opaque.
        if (AlphaOf(p) >= 128) out.Row(j)[i] = p | kOpaqueBlack;
        continue;
      }
      // Shifting by half a texel puts the weights between texel centres: u = 2.25 gives su = 1.75,
      // u0 = 1 and fu = 0.75.
      const double su = u - 0.5, sv = v - 0.5;
      const double fu = su - std::floor(su), fv = sv - std::floor(sv);
      const long u0 = static_cast<long>(std::floor(su)), v0 = static_cast<long>(std::floor(sv));
      const BilinearTap x{0, 0, 1.0 - fu, fu};
      const BilinearTap y{0, 0, 1.0 - fv, fv};
      const Argb a = texel(u0, v0), b = texel(u0 + 1, v0);
      const Argb c = texel(u0, v0 + 1), d = texel(u0 + 1, v0 + 1);
      const auto blend = [&](unsigned (*channel)(Argb)) {
        return RoundBlended(BlendChannel(channel(a), channel(b), channel(c), channel(d), x, y));
      };
      // A pixel is skipped when the blended alpha is below 128; otherwise it is written opaque.
      if (blend(AlphaOf) < 128) continue;
      out.Row(j)[i] = PackArgb(0xFF, blend(RedOf), blend(GreenOf), blend(BlueOf));
    }
  }
}

}  // namespace testing_support
