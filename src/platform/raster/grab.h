#pragma once

#include <memory>

#include "platform/pixels/pixmap.h"
#include "platform/raster/canvas.h"

namespace platform {

// Copies the width × height block of `canvas` whose top-left pixel is (x, y)
// into a new BGRA8888 pixmap. The copy is opaque; the part of the block
// outside the canvas is opaque black.
std::shared_ptr<TPixmap> GrabPixels(const Canvas& canvas, int x, int y, int width, int height);

}  // namespace platform
