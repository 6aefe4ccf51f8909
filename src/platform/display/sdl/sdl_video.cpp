#include "platform/display/sdl/sdl_video.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/display.h"

namespace platform {
namespace {

// Video drivers that show nothing on screen. SDL falls back to them when no
// display is reachable; a demo that runs invisibly for ever helps nobody, so
// they are taken only when asked for by name.
bool Invisible(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool AskedFor(const char* driver) {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  return requested && std::strstr(requested, driver) != nullptr;
}

}  // namespace

void StartSdlVideo() {
  // Ctrl+C and SIGTERM keep their default meaning: end the process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Plain window surfaces: without this SDL backs them with OpenGL, which
  // costs hundreds of milliseconds at start, ~100 MiB and slower presents.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Closing the window is only a request, reported once as such.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw DisplayError(SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && Invisible(driver) && !AskedFor(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError(std::string("no display to open a window on (SDL offered its ") + driver +
                       " driver)");
  }
}

void StopSdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

}  // namespace platform
