#include "platform/display/sdl/sdl_video.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/display/display.h"

namespace platform {
namespace {

// The desktop to open windows on, when SDL_VIDEODRIVER does not name a video
// driver: X11 where DISPLAY is set, else Wayland where WAYLAND_DISPLAY is.
// SDL would otherwise try every driver it has, print a complaint from the
// Wayland library, and finally fall back to an invisible off-screen driver on
// which the demo would run for ever unseen.
const char* DesktopDriver() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("SDL_VIDEODRIVER")) return nullptr;  // the user's choice stands
  if (set("DISPLAY")) return "x11";
  if (set("WAYLAND_DISPLAY")) return "wayland";
  throw DisplayError("no display to open a window on (DISPLAY is not set)");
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

  if (const char* driver = DesktopDriver()) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw DisplayError(SDL_GetError());
}

void StopSdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

}  // namespace platform
