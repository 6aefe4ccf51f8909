#pragma once

#include "platform/raster/argb_view.h"
#include "platform/raster/rect.h"
#include "platform/raster/texture.h"

namespace platform {

enum class Sampling { Nearest, Bilinear };

// Where a texture goes: its handle point (in image pixels) lands on window
// point (x, y), and it is scaled by (scale_x, scale_y) about that point.
struct TexturePlacement {
  double x = 0, y = 0;
  float scale_x = 1, scale_y = 1;
  float handle_x = 0, handle_y = 0;
};

// Draws with the alpha test: window pixel (i, j) inside `clip` is drawn when
// its centre falls on the texture and the sampled alpha is at least 128; it
// then takes the sampled colour outright. Clips and builds the sample tables
// once, then hands the rows to the kernel that fits the sampling and opacity.
void DrawTexture(ArgbView dest, const Rect& clip, const Texture& texture,
                 const TexturePlacement& at, Sampling sampling);

}  // namespace platform
