#include "platform/pictures/sdl_image_library.h"

#include <dlfcn.h>

namespace platform {

LoadTgaFunction SdlImageLoadTga() {
  static const LoadTgaFunction load = [] {
    void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    // Kept open for the life of the process, like a linked library.
    return library ? reinterpret_cast<LoadTgaFunction>(dlsym(library, "IMG_LoadTGA_RW")) : nullptr;
  }();
  return load;
}

}  // namespace platform
