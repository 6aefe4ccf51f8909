#include "platform/display/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>

#include "platform/display/sdl/sdl_keymap.h"
#include "platform/display/sdl/sdl_video.h"

namespace platform {

SdlWindow::SdlWindow(const WindowRequest& request) {
  StartSdlVideo();
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
    const std::string reason = SDL_GetError();
    StopSdlVideo();
    throw DisplayError(reason);
  }
  // Integer halves round toward zero; on a desktop smaller than the window
  // the corner goes negative and the window hangs over the edges.
  wanted_x_ = desktop.w / 2 - request.width / 2;
  wanted_y_ = desktop.h / 2 - request.height / 2;

  window_ = SDL_CreateWindow(request.title.c_str(), wanted_x_, wanted_y_, request.width,
                             request.height, SDL_WINDOW_SHOWN);
  if (!window_) {
    const std::string reason = SDL_GetError();
    StopSdlVideo();
    throw DisplayError(reason);
  }
  created_at_ = SDL_GetTicks();
  SDL_GetWindowSize(window_, &width_, &height_);
  cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (cursor_) SDL_SetCursor(cursor_);
  // Text input is on by default, and input methods may swallow or delay keys.
  SDL_StopTextInput();
}

SdlWindow::~SdlWindow() {
  if (cursor_) SDL_FreeCursor(cursor_);
  SDL_DestroyWindow(window_);
  StopSdlVideo();
}

void SdlWindow::Present(const Canvas& frame) {
  // The surface can be replaced when the window changes size, so fetch it
  // for every frame, and copy only what fits.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const int width = std::min(surface->w, frame.Width());
  const int height = std::min(surface->h, frame.Height());
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const ConstArgbView pixels = frame.View();
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    for (int y = 0; y < height; ++y)
      std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, pixels.Row(y),
                  static_cast<std::size_t>(width) * sizeof(Argb));
  } else {
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, pixels.pixels,
                      static_cast<int>(pixels.stride * sizeof(Argb)), format, surface->pixels,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

void SdlWindow::SettlePosition() {
  // A window manager reports the frame's borders within a few tens of
  // milliseconds; without one they never come, and asking costs a round trip
  // to the display on every poll, so stop asking after a while.
  constexpr Uint32 kBordersDeadlineMs = 2000;
  if (SDL_GetTicks() - created_at_ > kBordersDeadlineMs) {
    position_settled_ = true;
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return;  // not known yet
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  if (x != wanted_x_ || y != wanted_y_) SDL_SetWindowPosition(window_, wanted_x_, wanted_y_);
  position_settled_ = true;
}

void SdlWindow::PumpEvents(WindowEvents& events) {
  if (!position_settled_) SettlePosition();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int key = VirtualKeyFromScancode(event.key.keysym.scancode);
        if (key < 0) break;
        if (event.type == SDL_KEYDOWN)
          events.KeyDown(key, event.key.repeat != 0);
        else
          events.KeyUp(key);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST: events.ActivationChanged(); break;
          case SDL_WINDOWEVENT_CLOSE: events.CloseRequested(); break;
          default: break;
        }
        break;
      default: break;  // SDL_QUIT would only repeat a close request
    }
  }
}

}  // namespace platform
