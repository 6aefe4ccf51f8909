#pragma once

#include <SDL.h>

#include <memory>

#include "platform/pictures/picture_loader.h"

namespace platform {

// Owns an SDL surface for the span of a decode.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies a surface loaded by SDL into an RGBA8888 buffer when `keep_alpha`,
// else RGB888 (alpha dropped). nullptr when it breaks the limits or SDL
// cannot convert it.
std::shared_ptr<TPixmap> PixmapFromSurface(SDL_Surface* surface, bool keep_alpha,
                                           const PictureLimits& limits);

}  // namespace platform
