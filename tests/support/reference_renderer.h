#pragma once

#include "platform/raster/canvas.h"
#include "platform/raster/draw_texture.h"
#include "platform/raster/texture.h"

namespace testing_support {

// The straightforward renderer: for every pixel of the clip, compute the
// sample point from the placement rule and sample the texture directly. Slow
// and obviously right; the real renderer must match it bit for bit.
void ReferenceDraw(platform::Canvas& canvas, const platform::Rect& clip,
                   const platform::Texture& texture, const platform::TexturePlacement& at,
                   platform::Sampling sampling);

}  // namespace testing_support
