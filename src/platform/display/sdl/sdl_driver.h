#pragma once

#include "platform/display/display.h"

namespace platform {

// Real desktop windows through SDL2, drawn through the window surface (plain
// shared-memory images on X11, no OpenGL). With no display to show a window
// on, opening fails with the reason rather than running invisibly; the
// off-screen and dummy video drivers are used only when SDL_VIDEODRIVER asks.
class SdlDriver : public DisplayDriver {
 public:
  std::unique_ptr<Display> Open(const WindowRequest& request) override;
};

}  // namespace platform
