#pragma once

#include <SDL.h>

namespace platform {

// SDL2_image's TGA loader, or nullptr when the library cannot be loaded.
// SDL2_image drags in a dozen codec libraries (TIFF, WebP, ...) that nothing
// here uses; loading it when the first TGA file turns up, rather than at
// start, keeps them out of every run that reads a PNG.
using LoadTgaFunction = SDL_Surface* (*)(SDL_RWops* source);
LoadTgaFunction SdlImageLoadTga();

}  // namespace platform
