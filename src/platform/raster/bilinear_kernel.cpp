#include <vector>

#include "platform/raster/bilinear_blend.h"
#include "platform/raster/draw_kernels.h"

namespace platform {

// Each window row goes in two passes. The first settles every pixel whose
// outcome is known without a blend, and lists the others; the second blends
// the listed ones in full (see bilinear_blend.h).
//
// The shortcuts give exactly what the full blend gives. The weights of a tap
// are w and 1 - w with w in [0, 1), so each blended channel is a mean of its
// four values, off by a few units in the last place of a double at most:
// - four equal pixels blend to that pixel (the error is some 1e-13, nowhere
//   near the half that RoundBlended would need to move a channel);
// - four alphas all below 128 blend to below 128 after rounding, so such a
//   pixel fails the alpha test without a blend.
// Flat areas of a picture and the outside of its outline take the shortcuts;
// only pixels that straddle a change are blended in full.
void DrawBilinearMasked(ArgbView dest, ConstArgbView image, const BilinearAxis& columns,
                        const BilinearAxis& rows) {
  const std::size_t count = columns.taps.size();
  const BilinearTap* taps = columns.taps.data();
  const BlendListedFn blend_listed = BestBlendListed();
  std::vector<std::uint32_t> listed(count);
  for (std::size_t k = 0; k < rows.taps.size(); ++k) {
    const BilinearTap& y = rows.taps[k];
    const BlendRow row{image.Row(y.i0), image.Row(y.i1), taps, y,
                       dest.Row(rows.first + static_cast<int>(k)) + columns.first};
    const Argb* const upper = row.upper;
    const Argb* const lower = row.lower;
    Argb* __restrict const out = row.out;
    std::uint32_t* __restrict const list = listed.data();
    std::size_t blends = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const BilinearTap& x = taps[i];
      const Argb a = upper[x.i0], b = upper[x.i1], c = lower[x.i0], d = lower[x.i1];
      if (((a ^ b) | (a ^ c) | (a ^ d)) == 0) {
        if (a >> 31) out[i] = a | kOpaqueBlack;
        continue;
      }
      list[blends] = static_cast<std::uint32_t>(i);
      blends += (a | b | c | d) >> 31;  // none at least 128: the alpha test fails
    }
    blend_listed(row, list, blends);
  }
}

}  // namespace platform
