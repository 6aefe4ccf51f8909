#pragma once

#include "platform/raster/argb_view.h"
#include "platform/raster/sample_axis.h"

namespace platform {

// The inner loops of a draw. They run over axes that are already clipped, so
// they check nothing per pixel beyond what their sampling needs. Every pixel
// they write is opaque: the back buffer never holds partial alpha.

// Nearest sampling of an image that is opaque everywhere: each distinct image
// row is expanded once, and window rows that repeat it are copies.
void DrawNearestOpaque(ArgbView dest, ConstArgbView image, const NearestAxis& columns,
                       const NearestAxis& rows);

// Nearest sampling with the alpha test: pixels with alpha below 128 are left
// as they were.
void DrawNearestMasked(ArgbView dest, ConstArgbView image, const NearestAxis& columns,
                       const NearestAxis& rows);

// Bilinear sampling with the alpha test on the blended alpha. Colour and alpha
// are blended separately and rounded to nearest, halves up.
void DrawBilinearMasked(ArgbView dest, ConstArgbView image, const BilinearAxis& columns,
                        const BilinearAxis& rows);

// Rounds a blended channel to nearest, halves up (channels are never negative).
inline unsigned RoundBlended(double value) { return static_cast<unsigned>(value + 0.5); }

// The canonical bilinear blend of one channel of four pixels. Draws and any
// check of them use this one order of operations, so results are bit-exact.
inline double BlendChannel(unsigned top_left, unsigned top_right, unsigned bottom_left,
                           unsigned bottom_right, const BilinearTap& x, const BilinearTap& y) {
  const double top = top_left * x.w0 + top_right * x.w1;
  const double bottom = bottom_left * x.w0 + bottom_right * x.w1;
  return top * y.w0 + bottom * y.w1;
}

}  // namespace platform
