#pragma once

#include "platform/pixels/argb.h"
#include "platform/raster/rect.h"

namespace platform {

// The drawing settings that commands read. Draws always use the masked blend
// in white at full alpha, which passes sampled colours through unchanged, and
// never rotate; those settings therefore need no state here.
struct DrawState {
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  float origin_x = 0.0f;
  float origin_y = 0.0f;
  Argb clear_colour = kOpaqueBlack;
  Rect viewport;

  // The settings a freshly opened graphics starts with.
  static DrawState Initial(int width, int height) {
    DrawState state;
    state.viewport = {0, 0, width, height};
    return state;
  }
};

}  // namespace platform
