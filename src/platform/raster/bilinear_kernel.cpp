#include "platform/raster/draw_kernels.h"

namespace platform {

void DrawBilinearMasked(ArgbView dest, ConstArgbView image, const BilinearAxis& columns,
                        const BilinearAxis& rows) {
  const std::size_t count = columns.taps.size();
  for (std::size_t k = 0; k < rows.taps.size(); ++k) {
    const BilinearTap& y = rows.taps[k];
    const Argb* upper = image.Row(y.i0);
    const Argb* lower = image.Row(y.i1);
    Argb* out = dest.Row(rows.first + static_cast<int>(k)) + columns.first;
    for (std::size_t i = 0; i < count; ++i) {
      const BilinearTap& x = columns.taps[i];
      const Argb a = upper[x.i0], b = upper[x.i1], c = lower[x.i0], d = lower[x.i1];
      const unsigned alpha =
          RoundBlended(BlendChannel(AlphaOf(a), AlphaOf(b), AlphaOf(c), AlphaOf(d), x, y));
      if (alpha < 128) continue;
      out[i] = PackArgb(
          0xFF, RoundBlended(BlendChannel(RedOf(a), RedOf(b), RedOf(c), RedOf(d), x, y)),
          RoundBlended(BlendChannel(GreenOf(a), GreenOf(b), GreenOf(c), GreenOf(d), x, y)),
          RoundBlended(BlendChannel(BlueOf(a), BlueOf(b), BlueOf(c), BlueOf(d), x, y)));
    }
  }
}

}  // namespace platform
